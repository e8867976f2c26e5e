#pragma once
// The shape the inputs and outputs pages share: the tree of the records in use above its
// navigation buttons, beside the scrolled editor; the editor's header (the record's
// caption, its module location and its state in the last poll); the four zone boxes; the
// notification groups; the mapping button; and the codec and navigation calls around the
// record browser (range checks, the location line, the location node of a module's record,
// the typed name on the caption and the node, the kept poll). Each page keeps its own
// record, controls, bindings and rules and gives the shape its names.
#include <array>
#include <functional>
#include <initializer_list>
#include <memory>
#include <QChar>
#include <QString>

#include "widgets/page_kit.h"
#include "widgets/record_browser.h"

class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLayout;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class QVBoxLayout;
class QWidget;

namespace kyr {

class CurrentStateView;
struct EventNotification;
class Feedback;
class NotificationEditor;
struct OnlineStatus;

// The names that tell the two pages apart.
struct IoPageNames {
    const char* tree;
    int treeWidth;
    const char* caption;    // the record's caption label
    const char* location;   // its module location
    const char* previous;
    const char* previousKey;
    const char* next;
    const char* nextKey;
    const char* mapping;
    const char* mappingKey;
    QChar letter;           // after a module location: "-> I5", "-> O5"
    int count;              // records the page edits
    int boardCount;         // records of the panel's board; those above show their module
};

class IoPageShape {
public:
    // Makes the common controls (without a parent until the page places them) and the
    // page's captions.
    IoPageShape(QWidget* page, Feedback& feedback, const IoPageNames& names);

    kit::Captions* captions = nullptr;
    QTreeWidget* tree = nullptr;
    QLabel* caption = nullptr;
    QLineEdit* location = nullptr;
    QPushButton *previous = nullptr, *next = nullptr, *mapping = nullptr;
    kit::RecordBrowser* browser = nullptr;   // made by makeBrowser()

    // The tree above `navigation`, staying in view while the editor scrolls.
    void placeBeside(QLayout* navigation, QWidget* editor);
    // A new editor column with the header (caption and location) and the state view; the
    // page adds the rest to the layout returned.
    QVBoxLayout* editorColumn(QWidget*& editor, CurrentStateView* state);
    // "Strefa 1" .. "Strefa 4", named by `namePattern` ("%1" the zone), each click runs `clicked`.
    QGroupBox* zoneGroup(const char* titleKey, const char* namePattern, std::array<QCheckBox*, 4>& boxes,
                         std::function<void()> clicked);
    // A named check box with its caption.
    QCheckBox* checkBox(const char* name, const char* key);
    // Radio buttons in a titled box, the first checked; side by side (with a stretch after
    // them) or one above the other.
    QGroupBox* radioGroup(const char* titleKey, std::initializer_list<const char*> keys, QButtonGroup*& buttons,
                          Qt::Orientation orientation);
    // A notification editor in a titled box; its messages come as pop-ups.
    QGroupBox* notificationGroup(const char* titleKey, NotificationEditor*& editor, const char* name);

    // The browser over the tree and caption; a record of a module gets a child node with
    // its location. `decorate` adds the page's own decoration first (optional).
    void makeBrowser(std::function<void(int)> show, std::function<void(int)> store, std::function<QString(int)> name,
                     std::function<QString(int)> locationOf,
                     std::function<void(QTreeWidgetItem*, int)> decorate = {});

    bool inRange(int n) const { return n >= 0 && n < names_.count; }
    // The header's location line of record n ("module -> I5"; empty on the board).
    void showLocation(int n, const QString& moduleLocation);
    // Both notifications into their records; voice messages that cannot go are reported.
    void storeNotifications(EventNotification& first, NotificationEditor& firstEditor, EventNotification& second,
                            NotificationEditor& secondEditor);
    // Ticks zone 1 when no zone is ticked (quietly); the count before.
    static int countZones(const std::array<QCheckBox*, 4>& boxes);
    static int nodeRecord(const QTreeWidgetItem* item);

    // Navigation: store the shown record and show n; make n current without storing; the
    // tree's change; the shown record to its record when one was shown.
    void select(int n);
    void setCurrent(int n);
    void treeChanged(QTreeWidgetItem* item);
    void storePage(int n);

    // The typed name on the caption and on the node: `prefix` "n. name" ("I7. Hall" on the
    // inputs page, "7. Hall" on the outputs page).
    void showTypedName(int n, const QString& name, const QString& prefix);

    // The mapping button opens the window beside itself; disabled until there is one.
    void setMappingOpener(std::function<void(QWidget* anchor)> open);
    void openMapping();

    // The last poll, kept to show another record's state at once when the user picks it.
    std::shared_ptr<const OnlineStatus> online;

private:
    QWidget* page_;
    Feedback& feedback_;
    IoPageNames names_;
    std::function<void(QWidget* anchor)> openMapping_;
};

} // namespace kyr
