#include "widgets/window_dialogs.h"

#include <QFileDialog>
#include <QWidget>

namespace kyr {

namespace {
WindowAction* innermostAction = nullptr;
} // namespace

QString AskSaveFileName(QWidget* owner, const QString& caption, const QString& fileName, const QString& filter,
                        const QString& defaultSuffix) {
    QFileDialog dialog(owner, caption);
    dialog.setObjectName(QStringLiteral("savedialog"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setDefaultSuffix(defaultSuffix);
    dialog.setNameFilter(filter);
    dialog.selectFile(fileName);
    return dialog.exec() == QDialog::Accepted ? dialog.selectedFiles().value(0) : QString();
}

WindowAction::WindowAction(QWidget* window) : window_(window ? window->window() : nullptr), outer_(innermostAction) {
    innermostAction = this;
}

WindowAction::~WindowAction() {
    innermostAction = outer_;
    BringToFront(window_);
}

QWidget* WindowAction::window() {
    for (WindowAction* a = innermostAction; a; a = a->outer_)
        if (a->window_) return a->window_;
    return nullptr;
}

void BringToFront(QWidget* window) {
    if (!window || !window->isVisible()) return;
    if (window->isMinimized()) window->showNormal();
    window->raise();
    window->activateWindow();
}

} // namespace kyr
