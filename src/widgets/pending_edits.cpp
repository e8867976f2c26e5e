#include "widgets/pending_edits.h"

#include <QAbstractItemDelegate>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QLineEdit>
#include <QMetaObject>
#include <QPointer>
#include <QWidget>

#include "widgets/grid_kit.h"

namespace kyr::kit {

namespace {

// Whether a view is editing a cell: its state is protected, reached as a derived class may.
struct EditingStateReader : QAbstractItemView {
    static bool editing(const QAbstractItemView* view) {
        const auto state = &EditingStateReader::state;   // a member of QAbstractItemView
        return (view->*state)() == EditingState;
    }
};

// The view's open editor takes its text into the model and closes, as Enter would do.
void commitViewEditor(QAbstractItemView* view) {
    if (auto* grid = qobject_cast<KitGrid*>(view)) grid->closeEditor();
    if (!EditingStateReader::editing(view)) return;
    // The edited cell is the current one (a widget placed in a cell for good, such as a
    // button, is no editor and is never committed: the view is not editing then).
    const QModelIndex current = view->currentIndex();
    QWidget* editor = current.isValid() ? view->indexWidget(current) : nullptr;
    if (!editor) return;
    // Both are protected slots of every view: reached through the meta-object.
    QMetaObject::invokeMethod(view, "commitData", Qt::DirectConnection, Q_ARG(QWidget*, editor));
    QMetaObject::invokeMethod(view, "closeEditor", Qt::DirectConnection, Q_ARG(QWidget*, editor),
                              Q_ARG(QAbstractItemDelegate::EndEditHint, QAbstractItemDelegate::NoHint));
}

// The control that has the window's focus takes what was typed, as leaving it would.
void commitFocusedEdit(QWidget* root) {
    QWidget* focused = root->window()->focusWidget();
    if (!focused || focused->isHidden() || (focused != root && !root->isAncestorOf(focused))) return;
    // A cell editor is its view's business (committed above).
    for (QWidget* w = focused->parentWidget(); w && w != root->window(); w = w->parentWidget())
        if (qobject_cast<QAbstractItemView*>(w)) return;
    if (auto* spin = qobject_cast<QAbstractSpinBox*>(focused)) {
        spin->interpretText();
        return;
    }
    auto* edit = qobject_cast<QLineEdit*>(focused);
    if (!edit) return;
    // The line edit of a spin box is the spin box's business.
    if (auto* spin = qobject_cast<QAbstractSpinBox*>(edit->parentWidget())) {
        spin->interpretText();
        return;
    }
    // Once for each change, as leaving it would: the text last finished is remembered.
    static const char* const finishedText = "kyrFinishedText";
    if (!edit->isModified() || edit->property(finishedText) == QVariant(edit->text())) return;
    edit->setProperty(finishedText, edit->text());
    Q_EMIT edit->editingFinished();
}

} // namespace

void CommitPendingEdits(QWidget* root) {
    if (!root) return;
    const QPointer<QWidget> guard(root);
    // Views first: closing a cell editor moves the focus back to its grid.
    QList<QPointer<QAbstractItemView>> views;
    if (auto* view = qobject_cast<QAbstractItemView*>(root)) views << view;
    for (QAbstractItemView* view : root->findChildren<QAbstractItemView*>()) views << view;
    for (const QPointer<QAbstractItemView>& view : views)
        if (view) commitViewEditor(view);
    if (!guard) return;
    commitFocusedEdit(root);
}

void CommitPendingEdits() {
    QList<QPointer<QWidget>> windows;
    for (QWidget* w : QApplication::topLevelWidgets()) windows << w;
    for (const QPointer<QWidget>& w : windows)
        if (w) CommitPendingEdits(w);
}

} // namespace kyr::kit
