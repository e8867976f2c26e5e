#pragma once
// The inputs page: one input at a time, chosen in a tree of the inputs in use (16, or 64
// when a configured module covers inputs), with its line kind, type, times, options,
// zones and the two notifications. Also the bulk operations (line kind of all inputs,
// copy and paste of one input's settings) and the 2EOL/NC detection from the line values
// of the status poll.
//
// The shown input's record is stored when another input is chosen, when the page is left
// and by GUIToSettings; never on every change.
// The tree, the header, the zone boxes and the notification groups are the shape it shares
// with the outputs page (io_page_shape.h).
//
// Driver calls (window thread):
//   new configuration: ResetInputsOutputs (inputs_outputs.h)
//   settings to page:  DetachListawejscChange, InputToGUI(0), ..., AttachListawejscChange
//   page to settings:  GUIToInputPage()
#include <array>
#include <functional>
#include <memory>
#include <QPointer>
#include <QWidget>

#include "image/input_records.h"
#include "image/line_values.h"
#include "pages/inputs/io_page_shape.h"
#include "pages/options/general_options_codec.h"
#include "widgets/page_kit.h"
#include "widgets/page_rules.h"
#include "widgets/record_browser.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QPushButton;
class QSpinBox;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace kyr {

class CurrentStateView;
class Feedback;
class ModuleNames;
struct OnlineStatus;
class NotificationEditor;
class SettingsModel;
class Tsearch2EOLCWindow;

class InputsPage : public QWidget {
    Q_OBJECT
public:
    InputsPage(SettingsModel& model, Feedback& feedback, const ModuleNames& names, QWidget* parent = nullptr);
    // The detection window is a secondary window, created after the main window's pages.
    void setDetectionWindow(Tsearch2EOLCWindow* window);
    // Opens the analog input window (its button on this page); unset: the button does nothing.
    std::function<void()> showAnalogWindow;

    // Codecs.
    void InputToGUI(int n);
    void GUIToInput(int n);
    void GUIToInputPage(int n);
    void GUIToInputPage() { GUIToInputPage(browser_->current()); }
    // Stores the shown input, makes n current and shows it.
    void SelectInput(int n);
    int currentInput() const { return browser_->current(); }
    // Makes n current without storing the shown one (the drivers, after new records came).
    void setCurrentInput(int n);

    // All 64 records to their defaults.
    void ResetInputs();
    // Byte 88 of the general options := count; the tree holds inputs 1..count; input 1 shown.
    void RebuildInputTree(int count);
    // 64 when a configured module covers inputs, else 16; rebuilds both trees.
    void UpdateInputCount();
    int inputCount() const { return inputCount_; }
    int CountInputZones();

    // The input clipboard: line kind and type, times, lock, options 0-4, zones and both
    // notifications of the shown page.
    void CopyInputSettings();
    void PasteInputSettings();
    const InputRecord& clipboard() const { return clipboard_; }
    // Asks, then gives every input the line kind.
    void SetAllInputsType(int kind);

    // SettingsToGUI detaches the tree's change handler so that its selections store nothing.
    void setListHandlersAttached(bool attached) { browser_->setHandlersAttached(attached); }
    bool listHandlersAttached() const { return browser_->handlersAttached(); }

    QString InputLocationText(int n) const;

    // Line values from the status poll. Detection is refused until a poll has delivered
    // them on the open connection: the communication thread calls connectionOpened() when
    // a connection starts and setLineValues(values, true) after every good poll.
    void connectionOpened();
    void connectionClosed();
    void setLineValues(const LineValues& values, bool freshSinceConnect);
    bool lineValuesFresh() const { return lineValuesFresh_; }
    // The shown input's state in the last status poll (`inputball`, `input_R`); null while
    // no panel is connected. Kept to show another input at once when the user picks it.
    void ShowOnlineState(std::shared_ptr<const OnlineStatus> status);
    // "Identyfikacja typu wejść": lists the readings in the detection window.
    void I1Click();
    // The detection window's confirmation.
    void applyDetection(const std::array<bool, LineValueCount>& checked,
                        const std::array<bool, LineValueCount>& conclusive);

    // Handlers.
    void listawejscChange(QTreeWidgetItem* item);
    void nextinputbuttonClick();
    void previnputbuttonClick();
    void in_nameKeyUp();
    void in_polChange();
    void in_typeClick();
    void s1checkboxClick();
    void in_typeChange();
    void impulselineClick();
    void inputsassignClick();
    void analog_inputClick() {
        if (showAnalogWindow) showAnalogWindow();
    }
    void wejsciapageShow();
    // Stores the shown input when the user leaves the page.
    void pageLeft();

    // Hooks into work that owns them (each does nothing while unset).
    std::function<void()> rebuildOutputTree;     // the outputs page's tree, before this one
    std::function<void()> refreshHubDeviceGrid;  // after the count changed, when the hub is present
    // The global input options of the general options (input groups with their lock
    // times, counting inputs, impulse line, INFO events), shown and stored by the general
    // options' codec with the other views of that record.
    GeneralOptionsCodec::View globalOptionsView();

    // "Alokacja wejść" opens the input mapping window next to the button; the button is
    // disabled until there is one.
    void setInputMappingOpener(std::function<void(QWidget* anchor)> open);

    struct Controls {
        QTreeWidget* tree;
        QLabel* caption;
        QLineEdit* location;
        QLineEdit* name;
        QComboBox* lineKind;
        QComboBox* type;
        QSpinBox *sensitivity, *maxViolation, *maxQuiet, *delay, *lock, *outputNumber;
        QLabel* outputNumberLabel;
        std::array<QCheckBox*, 4> zones;
        QGroupBox* zoneLogicGroup;
        QButtonGroup* zoneLogic;
        QCheckBox *nightLine, *checkWhenArming, *userCannotLock, *onlyThreeAlarms, *mqtt;
        QButtonGroup* radioLoss;
        NotificationEditor *violation, *restore;
        QPushButton *previous, *next, *copy, *paste, *mapping;
        QPushButton* analogInput;   // "Wejście analogowe": the analog input window
        QToolButton* detect;
        QMenu* detectMenu;
        QMenu* treeMenu;
        QWidget* globalOptions;   // the shared input options of the general options
        QListWidget *group1, *group2;
        kit::TrackEdit *lockTime1, *lockTime2;
        QSpinBox *counterViolations, *counterClearTime;
        QCheckBox *impulseLine, *noInfoEvents;
        CurrentStateView* onlineState;   // `inputball` and `input_R`
    };
    const Controls& controls() const { return c_; }
    const kit::BindingTable& bindings() const { return table_; }
    kit::RecordBrowser& browser() { return *browser_; }

Q_SIGNALS:
    // The name as typed, for the online inputs grid (row n+1).
    void inputNameEdited(int n, const QString& name);

private:
    QWidget* buildEditor();
    QMenu* buildLineKindMenu(QWidget* parent);
    QWidget* buildGlobalOptions();
    void buildBindings();
    void buildRules();
    void refreshNodeIcons();
    void applyImpulseLineRule();
    int checkedZoneCount() const;
    bool impulseLine() const;
    void storeShownInput();
    void showOnlineState(int n);

    SettingsModel& model_;
    Feedback& feedback_;
    const ModuleNames& names_;
    QPointer<Tsearch2EOLCWindow> detectionWindow_;
    IoPageShape shape_;
    kit::Captions* captions_;
    Controls c_{};
    kit::BindingTable table_;
    kit::BindingTable globalTable_;   // fields of the general options
    kit::RecordBrowser* browser_ = nullptr;
    kit::Rules* rules_ = nullptr;

    int inputCount_ = BoardInputCount;
    InputRecord clipboard_{};
    LineValues lineValues_{};
    bool lineValuesFresh_ = false;
};

} // namespace kyr
