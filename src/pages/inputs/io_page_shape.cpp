/*
 * Builds the widgets shared by two settings pages, each a tree of numbered records beside an
 * editor for one of them, and carries the control flow between tree, editor and record. The
 * constructor makes the tree, buttons and header without placing them; editorColumn and
 * placeBeside put them into layouts. makeBrowser then ties the tree and caption to the page's own
 * show, store, name and location functions, and must run before a record is selected, stored or
 * renamed here. From then on a tree change passes through treeChanged and select to the browser.
 * Record numbers start at 0 throughout, while the texts shown count from 1.
 */
#include "pages/inputs/io_page_shape.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "image/feedback.h"
#include "image/texts.h"
#include "online/current_state_view.h"
#include "pages/notify/notification_editor.h"

namespace kyr {

namespace {

QPushButton* namedButton(kit::Captions* captions, const char* name, const char* key) {
    auto* b = new QPushButton;
    b->setObjectName(QString::fromLatin1(name));
    captions->text(b, QString::fromLatin1(key));
    return b;
}

} // namespace

IoPageShape::IoPageShape(QWidget* page, Feedback& feedback, const IoPageNames& names)
    : page_(page), feedback_(feedback), names_(names) {
    captions = new kit::Captions(page);

    tree = new QTreeWidget;
    tree->setObjectName(QString::fromLatin1(names.tree));
    tree->setHeaderHidden(true);
    tree->setColumnCount(1);
    tree->setMinimumWidth(names.treeWidth);
    previous = namedButton(captions, names.previous, names.previousKey);
    next = namedButton(captions, names.next, names.nextKey);

    caption = new QLabel;
    caption->setObjectName(QString::fromLatin1(names.caption));
    kit::SetTitleFont(caption);
    location = new QLineEdit;
    location->setObjectName(QString::fromLatin1(names.location));
    location->setReadOnly(true);
    location->setFocusPolicy(Qt::NoFocus);

    mapping = namedButton(captions, names.mapping, names.mappingKey);
    mapping->setEnabled(false);   // until the mapping window exists
}

// Takes the tree into a layout here, so the page calls this once, with the editor that
// editorColumn created.
void IoPageShape::placeBeside(QLayout* navigation, QWidget* editor) {
    auto* left = new QVBoxLayout;
    left->addWidget(tree, 1);
    left->addLayout(navigation);
    // The list stays in view while the record's settings scroll.
    kit::PlaceScrolledBeside(page_, left, editor);
}

// Creates the editor widget and hands it back through the reference. The returned layout already
// holds the header and the state view, and the page appends its own groups below them.
QVBoxLayout* IoPageShape::editorColumn(QWidget*& editor, CurrentStateView* state) {
    auto* header = new QHBoxLayout;
    header->addWidget(caption, 1);
    header->addWidget(location, 1);
    editor = new QWidget;
    auto* v = new QVBoxLayout(editor);
    v->setContentsMargins(0, 0, 0, 0);
    v->addLayout(header);
    v->addWidget(state, 0, Qt::AlignLeft);
    return v;
}

// The boxes go into the array in zone order, index 0 for zone 1. The callback runs on the user's
// clicks but not on setChecked, so loading a record does not trigger it. It is called without a
// test, so it must not be empty.
QGroupBox* IoPageShape::zoneGroup(const char* titleKey, const char* namePattern, std::array<QCheckBox*, 4>& boxes,
                                  std::function<void()> clicked) {
    auto* group = new QGroupBox;
    captions->title(group, QString::fromLatin1(titleKey));
    auto* layout = new QHBoxLayout(group);
    for (int z = 0; z < 4; ++z) {
        auto* b = new QCheckBox;
        b->setObjectName(QString::fromLatin1(namePattern).arg(z + 1));
        captions->custom([b, z] { b->setText(TrNumbered("CAP_in_zone", z + 1)); });
        QObject::connect(b, &QCheckBox::clicked, page_, [clicked] { clicked(); });
        boxes[size_t(z)] = b;
        layout->addWidget(b);
    }
    layout->addStretch(1);
    return group;
}

QCheckBox* IoPageShape::checkBox(const char* name, const char* key) {
    auto* b = new QCheckBox;
    b->setObjectName(QString::fromLatin1(name));
    captions->text(b, QString::fromLatin1(key));
    return b;
}

// Button ids follow the order of the keys from 0, so reordering the keys changes which id each
// choice has. At least one key is needed, because button 0 is checked at the end.
QGroupBox* IoPageShape::radioGroup(const char* titleKey, std::initializer_list<const char*> keys,
                                   QButtonGroup*& buttons, Qt::Orientation orientation) {
    auto* g = new QGroupBox;
    captions->title(g, QString::fromLatin1(titleKey));
    buttons = new QButtonGroup(g);
    // The casts give both branches one type; the two layout pointers have no common type that the
    // conditional operator would find by itself.
    QBoxLayout* layout = orientation == Qt::Horizontal ? static_cast<QBoxLayout*>(new QHBoxLayout(g))
                                                       : static_cast<QBoxLayout*>(new QVBoxLayout(g));
    int id = 0;
    for (const char* key : keys) {
        auto* r = new QRadioButton;
        captions->text(r, QString::fromLatin1(key));
        buttons->addButton(r, id++);
        layout->addWidget(r);
    }
    buttons->button(0)->setChecked(true);
    if (orientation == Qt::Horizontal) layout->addStretch(1);
    return g;
}

QGroupBox* IoPageShape::notificationGroup(const char* titleKey, NotificationEditor*& editor, const char* name) {
    auto* g = new QGroupBox;
    captions->title(g, QString::fromLatin1(titleKey));
    editor = new NotificationEditor;
    editor->setObjectName(QString::fromLatin1(name));
    QObject::connect(editor, &NotificationEditor::message, page_,
                     [&feedback = feedback_](const QString& text) { feedback.showPopUp(text); });
    auto* v = new QVBoxLayout(g);
    v->addWidget(editor);
    return g;
}

void IoPageShape::makeBrowser(std::function<void(int)> show, std::function<void(int)> store,
                              std::function<QString(int)> name, std::function<QString(int)> locationOf,
                              std::function<void(QTreeWidgetItem*, int)> decorate) {
    browser = new kit::RecordBrowser(tree, caption, page_);
    browser->show = std::move(show);
    browser->store = std::move(store);
    browser->name = std::move(name);
    // The lambda takes its own copy of the board count and owns both functions, so it does not
    // reach back into this object.
    browser->decorateNode = [board = names_.boardCount, decorate = std::move(decorate),
                             locationOf = std::move(locationOf)](QTreeWidgetItem* item, int n) {
        if (decorate) decorate(item, n);
        // Records below the board count get no location child: with a count of 16, record 15 stops
        // here and record 16 goes on.
        if (n < board) return;
        const QString where = locationOf(n);
        if (where.isEmpty()) return;
        auto* child = new QTreeWidgetItem(item);
        child->setText(0, where);
        // The child carries its parent's record number, so choosing the location line leads to the
        // same record.
        child->setData(0, Qt::UserRole, n);
    };
}

void IoPageShape::showLocation(int n, const QString& moduleLocation) {
    location->setText(moduleLocation.isEmpty()
                          ? QString()
                          : moduleLocation + QStringLiteral("-> ") + names_.letter + QString::number(n + 1));
}

// Both notifications are stored before anything is shown, so the voice messages dropped from
// either are reported in one pop-up.
void IoPageShape::storeNotifications(EventNotification& first, NotificationEditor& firstEditor,
                                     EventNotification& second, NotificationEditor& secondEditor) {
    QStringList dropped = GUIToNotification(first, firstEditor);
    dropped += GUIToNotification(second, secondEditor);
    if (!dropped.isEmpty()) feedback_.showPopUp(VoiceMessagesDroppedText(dropped));
}

// Keeps at least one zone checked by ticking the first when none is. The result is the count found
// before that, so 0 tells the caller that the tick was added.
int IoPageShape::countZones(const std::array<QCheckBox*, 4>& boxes) {
    int count = 0;
    for (QCheckBox* b : boxes) count += b->isChecked() ? 1 : 0;
    if (count == 0) {
        // Keeps the forced tick from emitting toggled signals to listeners.
        QSignalBlocker blocker(boxes[0]);
        boxes[0]->setChecked(true);
    }
    return count;
}

int IoPageShape::nodeRecord(const QTreeWidgetItem* item) { return item ? item->data(0, Qt::UserRole).toInt() : -1; }

void IoPageShape::select(int n) {
    if (inRange(n)) browser->select(n);
}

void IoPageShape::setCurrent(int n) {
    if (inRange(n)) browser->setCurrent(n);
}

// Ignores changes while the handlers are detached, as when code fills the tree, and moves within
// the current record, such as from its node to its location child.
void IoPageShape::treeChanged(QTreeWidgetItem* item) {
    if (!browser->handlersAttached() || !item) return;
    const int n = nodeRecord(item);
    if (n >= 0 && n != browser->current()) select(n);
}

void IoPageShape::storePage(int n) {
    if (!browser->holdsRecord()) return;
    browser->store(n);   // the record and its two notifications
}

// Updates the caption and tree node only, leaving the record alone. With an empty prefix, n = 4
// and the name Hall, both read "5. Hall".
void IoPageShape::showTypedName(int n, const QString& name, const QString& prefix) {
    const QString text = prefix + QString::number(n + 1) + QStringLiteral(". ") + name;
    caption->setText(text);
    browser->setNodeText(n, text);
}

// Passing an empty function disables the button again.
void IoPageShape::setMappingOpener(std::function<void(QWidget* anchor)> open) {
    openMapping_ = std::move(open);
    mapping->setEnabled(bool(openMapping_));
}

void IoPageShape::openMapping() {
    if (openMapping_) openMapping_(mapping);
}

} // namespace kyr
