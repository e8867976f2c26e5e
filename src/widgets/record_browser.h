#pragma once
// The record browser: a page that edits one of N records at a time (inputs, outputs, and
// the sensor, thermostat, shutter-group, touch-panel, NFC and macro pages to come). It
// owns the tree (or list) of the records in use with "n. name" captions, the
// previous/next buttons, the current index, storing the shown record when another is
// chosen or the page is left, and the copy and paste of the copyable rows.
//
// The page keeps its codec pair and hands it over:
//
//     browser_ = new kit::RecordBrowser(tree, caption, this);
//     browser_->show  = [this](int n) { ZoneToGUI(n); };      // the page's own load
//     browser_->store = [this](int n) { GUIToZone(n); };
//     browser_->name  = [this](int n) { return zoneName(n); };
//     browser_->setNavigation(previous, next);
//     browser_->setClipboard(table_.copyable(), clipboard_.bytes(), copy, paste);
//     browser_->rebuild(count);
//
// The page's load (show) calls markShown(); until a record was shown nothing is stored.
// The drivers detach the tree's handler (setHandlersAttached(false)) while they put
// records that came from elsewhere onto the page, so that nothing is stored over them.
#include <functional>
#include <span>
#include <QObject>
#include <QPointer>
#include <QString>

#include "widgets/page_kit.h"

class QAbstractButton;
class QLabel;
class QTreeWidget;
class QTreeWidgetItem;

namespace kyr::kit {

class RecordBrowser : public QObject {
    Q_OBJECT
public:
    RecordBrowser(QTreeWidget* tree, QLabel* caption, QObject* parent);

    // The page's parts. show and store are the page's codec pair for record n.
    std::function<void(int n)> show;
    std::function<void(int n)> store;
    std::function<QString(int n)> name;
    // Extra decoration of a new top-level node (icon, child nodes), optional.
    std::function<void(QTreeWidgetItem* node, int n)> decorateNode;
    // Run after a paste put the clipboard onto the page (rules, notifications), optional.
    std::function<void()> afterPaste;
    // Run after a copy took the page into the clipboard (notifications), optional.
    std::function<void()> afterCopy;

    // Previous and next move by one within the records in use; with `focusTree` the tree
    // takes the focus first.
    void setNavigation(QAbstractButton* previous, QAbstractButton* next, bool focusTree = false);
    // Copy takes the copyable rows from the page into `clipboard`, paste puts them back;
    // paste is disabled until the first copy (an empty clipboard would wipe the record).
    void setClipboard(BindingTable copyTable, std::span<uint8_t> clipboard, QAbstractButton* copy,
                      QAbstractButton* paste);
    void copy();
    void paste();

    // The tree holds records 1..count; record 1 becomes current and is shown.
    void rebuild(int count);
    int count() const { return count_; }
    int current() const { return current_; }

    // Stores the shown record, makes n current and shows it.
    void select(int n);
    // Makes n current without storing the shown one (the drivers, after new records came).
    void setCurrent(int n);
    void next();
    void previous();

    // The page's load calls this: from now on leaving the record stores it.
    void markShown() { holdsRecord_ = true; }
    bool holdsRecord() const { return holdsRecord_; }
    // Stores the shown record when one was shown.
    void storeShown();
    // The page was left: the shown record is stored (unless the drivers detached the handlers).
    void pageLeft();

    void setHandlersAttached(bool attached) { handlersAttached_ = attached; }
    bool handlersAttached() const { return handlersAttached_; }

    // "n. name" of record n, and the same on the caption and on the record's node.
    QString captionText(int n) const;
    void showCaption(int n);
    void setNodeText(int n, const QString& text);
    QTreeWidgetItem* node(int n) const;

    QTreeWidget* tree() const { return tree_; }

private:
    void nodeChanged(QTreeWidgetItem* item);
    void selectNodeQuietly(int n);
    void addNode(int n);

    QTreeWidget* tree_;
    QLabel* caption_;
    BindingTable copyTable_;
    std::span<uint8_t> clipboard_;
    QPointer<QAbstractButton> paste_;
    bool focusTree_ = false;
    int count_ = 0;
    int current_ = 0;
    bool holdsRecord_ = false;
    bool handlersAttached_ = true;
};

} // namespace kyr::kit
