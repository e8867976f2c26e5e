/*
 * Shows the result of a 2EOL/NC detection as a list with check boxes and, once the user agrees to
 * a question, passes two sets of flags to onApply. showDetection() fills the list and the
 * conclusive flags together, so it has to run before applyClick() has anything to hand over. The
 * ticks live in the list's items and are read back on demand, while the conclusive flags are kept
 * beside the list.
 */
#include "pages/inputs/search2eolc_window.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "image/feedback.h"
#include "image/texts.h"
#include "widgets/page_kit.h"

namespace kyr {

Tsearch2EOLCWindow::Tsearch2EOLCWindow(Feedback& feedback, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::WindowStaysOnTopHint), feedback_(feedback) {
    captions_ = new kit::Captions(this);
    captions_->windowTitle(this, QStringLiteral("CAP_win_Tsearch2EOLCWindow"));

    warning_ = new QLabel(this);
    warning_->setObjectName(QStringLiteral("warning"));
    warning_->setStyleSheet(QStringLiteral("QLabel { color: #b00000; font-weight: bold; }"));
    captions_->text(warning_, QStringLiteral("CAP_detect_warning"));

    list_ = new QListWidget(this);
    list_->setObjectName(QStringLiteral("detectionList"));
    list_->setMinimumSize(560, 420);

    applyButton_ = new QPushButton(this);
    applyButton_->setObjectName(QStringLiteral("applyButton"));
    captions_->text(applyButton_, QStringLiteral("CAP_detect_apply"));
    cancelButton_ = new QPushButton(this);
    cancelButton_->setObjectName(QStringLiteral("cancelButton"));
    captions_->text(cancelButton_, QStringLiteral("CAP_detect_cancel"));
    connect(applyButton_, &QPushButton::clicked, this, &Tsearch2EOLCWindow::applyClick);
    connect(cancelButton_, &QPushButton::clicked, this, &QWidget::close);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(applyButton_);
    buttons->addWidget(cancelButton_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(warning_);
    layout->addWidget(list_, 1);
    layout->addLayout(buttons);
}

void Tsearch2EOLCWindow::showDetection(const std::vector<Item>& items) {
    list_->clear();
    // An input left out of the new items would otherwise keep its flag from the previous
    // detection.
    conclusive_.fill(false);
    for (const Item& i : items) {
        if (i.input < 0 || i.input >= LineValueCount) continue;
        auto* item = new QListWidgetItem(i.text, list_);
        // The row cannot stand for the input, because items with an input out of range are
        // skipped.
        item->setData(Qt::UserRole, i.input);
        item->setCheckState(i.detected ? Qt::Checked : Qt::Unchecked);
        // A row without ItemIsEnabled cannot be ticked by the user, so inputs that were not
        // detected stay out of the selection; a detected one starts ticked and may be cleared.
        Qt::ItemFlags flags = Qt::ItemIsUserCheckable;
        if (i.detected) flags |= Qt::ItemIsEnabled;
        item->setFlags(flags);
        if (!i.conclusive) item->setToolTip(Tr(QStringLiteral("CAP_detect_kept")));
        conclusive_[size_t(i.input)] = i.conclusive;
    }
    show();
    raise();
    activateWindow();
}

Tsearch2EOLCWindow::Selection Tsearch2EOLCWindow::checkedInputs() const {
    Selection s{};
    for (int k = 0; k < list_->count(); ++k) {
        const QListWidgetItem* item = list_->item(k);
        const int n = item->data(Qt::UserRole).toInt();
        if (n >= 0 && n < LineValueCount && item->checkState() == Qt::Checked && (item->flags() & Qt::ItemIsEnabled))
            s[size_t(n)] = true;
    }
    return s;
}

Tsearch2EOLCWindow::Selection Tsearch2EOLCWindow::conclusiveInputs() const { return conclusive_; }

void Tsearch2EOLCWindow::applyClick() {
    // The question comes first and is asked even when onApply is not set. Either answer hides the
    // window, but No leaves the receiver uncalled.
    if (feedback_.askQuestion(Tr(QStringLiteral("CAP_detect_question"))) && onApply)
        onApply(checkedInputs(), conclusiveInputs());
    hide();
}

} // namespace kyr
