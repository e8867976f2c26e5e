/*
 * Moves a page between numbered records and keeps tree, caption and current index in step. A click
 * in the tree or on a button ends in select, which stores the old record through the page's
 * callback before it shows the new one. Indexes count from 0 and captions from 1. Changes the code
 * itself makes to the tree run with its signals blocked, so they don't come back as user choices.
 */
#include "widgets/record_browser.h"

#include <algorithm>
#include <QAbstractButton>
#include <QLabel>
#include <QSignalBlocker>
#include <QTreeWidget>

namespace kyr::kit {

RecordBrowser::RecordBrowser(QTreeWidget* tree, QLabel* caption, QObject* parent)
    : QObject(parent), tree_(tree), caption_(caption) {
    connect(tree_, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* item, QTreeWidgetItem*) { nodeChanged(item); });
}

void RecordBrowser::setNavigation(QAbstractButton* previousButton, QAbstractButton* nextButton, bool focusTree) {
    focusTree_ = focusTree;
    connect(previousButton, &QAbstractButton::clicked, this, &RecordBrowser::previous);
    connect(nextButton, &QAbstractButton::clicked, this, &RecordBrowser::next);
}

void RecordBrowser::setClipboard(BindingTable copyTable, std::span<uint8_t> clipboard, QAbstractButton* copyButton,
                                 QAbstractButton* pasteButton) {
    copyTable_ = std::move(copyTable);
    clipboard_ = clipboard;
    paste_ = pasteButton;
    pasteButton->setEnabled(false);
    connect(copyButton, &QAbstractButton::clicked, this, &RecordBrowser::copy);
    connect(pasteButton, &QAbstractButton::clicked, this, &RecordBrowser::paste);
}

void RecordBrowser::copy() {
    copyTable_.store(clipboard_);
    if (afterCopy) afterCopy();
    if (paste_) paste_->setEnabled(true);
}

// Fills only the page's controls; nothing is stored here, so the record takes the pasted values
// with the next store.
void RecordBrowser::paste() {
    copyTable_.load(clipboard_);
    if (afterPaste) afterPaste();
}

QString RecordBrowser::captionText(int n) const {
    return QString::number(n + 1) + QStringLiteral(". ") + (name ? name(n) : QString());
}

void RecordBrowser::showCaption(int n) {
    if (caption_) caption_->setText(captionText(n));
}

QTreeWidgetItem* RecordBrowser::node(int n) const { return tree_->topLevelItem(n); }

void RecordBrowser::setNodeText(int n, const QString& text) {
    if (QTreeWidgetItem* item = node(n)) item->setText(0, text);
}

void RecordBrowser::addNode(int n) {
    auto* item = new QTreeWidgetItem;
    item->setText(0, captionText(n));
    // nodeChanged reads the record number back from this role.
    item->setData(0, Qt::UserRole, n);
    if (decorateNode) decorateNode(item, n);
    // Each node goes in at the front, so rebuild adds them from last to first: for 3 records 2, 1,
    // 0 end up as rows 0, 1, 2. node() relies on row and record number being equal.
    tree_->insertTopLevelItem(0, item);
}

void RecordBrowser::rebuild(int count) {
    // The page may hold edits of the shown record: they go to it first (the drivers detach
    // the handlers while they show records that came from elsewhere).
    if (handlersAttached_) storeShown();
    count_ = count;
    {
        // Clearing and filling the tree can change its current item; unblocked, that would reach
        // nodeChanged and store or show records halfway through the rebuild.
        QSignalBlocker blocker(tree_);
        tree_->clear();
        for (int n = count - 1; n >= 0; --n) addNode(n);
    }
    current_ = 0;
    selectNodeQuietly(0);
    if (show) show(0);
    showCaption(0);
}

void RecordBrowser::storeShown() {
    // A page that never showed a record holds nothing to store.
    if (holdsRecord_ && store) store(current_);
}

// The store must come before current_ changes, or the page's values would be written into record
// n. The tree is moved last and quietly, so nodeChanged doesn't start a second selection.
void RecordBrowser::select(int n) {
    storeShown();
    current_ = n;
    if (show) show(n);
    showCaption(n);
    selectNodeQuietly(n);
}

// Doesn't call show either: the caller has to fill the page itself.
void RecordBrowser::setCurrent(int n) {
    current_ = n;
    showCaption(n);
    selectNodeQuietly(n);
}

void RecordBrowser::next() {
    if (focusTree_) tree_->setFocus();
    if (current_ < count_ - 1) select(current_ + 1);
}

void RecordBrowser::previous() {
    if (focusTree_) tree_->setFocus();
    if (current_ > 0) select(current_ - 1);
}

void RecordBrowser::pageLeft() {
    if (handlersAttached_) storeShown();
}

void RecordBrowser::nodeChanged(QTreeWidgetItem* item) {
    // The item is null when the tree loses its current node.
    if (!handlersAttached_ || !item) return;
    const int n = item->data(0, Qt::UserRole).toInt();
    if (n >= 0 && n != current_) select(n);
}

void RecordBrowser::selectNodeQuietly(int n) {
    QSignalBlocker blocker(tree_);
    if (QTreeWidgetItem* item = node(n)) tree_->setCurrentItem(item);
}

} // namespace kyr::kit
