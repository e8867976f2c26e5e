#pragma once
// The outputs page: one output at a time, chosen in a tree of the 40 outputs, with the
// control sources that switch it, their parameters, its zones and the two notifications.
// The technical control sources exclude each other (SelectOutputSource).
//
// The shown output's record is stored when another output is chosen, when the page is
// left and by GUIToSettings; never on every change.
// The tree, the header, the zone boxes and the notification groups are the shape it shares
// with the inputs page (pages/inputs/io_page_shape.h).
//
// Driver calls (window thread):
//   new configuration: ResetInputsOutputs (inputs_outputs.h)
//   settings to page:  DetachListawyjscChange, OutputToGUI(0), ..., AttachListawyjscChange
//   page to settings:  GUIToOutputPage()
#include <array>
#include <functional>
#include <memory>
#include <QWidget>

#include "image/output_records.h"
#include "pages/inputs/io_page_shape.h"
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
class QPushButton;
class QSpinBox;
class QTreeWidget;
class QTreeWidgetItem;

namespace kyr {

class CurrentStateView;
class Feedback;
class ModuleNames;
struct OnlineStatus;
class NotificationEditor;
class SettingsModel;

class OutputsPage : public QWidget {
    Q_OBJECT
public:
    OutputsPage(SettingsModel& model, Feedback& feedback, const ModuleNames& names, QWidget* parent = nullptr);

    // Codecs.
    void OutputToGUI(int n);
    void GUIToOutput(int n);
    void GUIToOutputPage(int n);
    void GUIToOutputPage() { GUIToOutputPage(browser_->current()); }
    void SelectOutput(int n);
    int currentOutput() const { return browser_->current(); }
    void setCurrentOutput(int n);   // without storing the shown one

    void ResetOutputs();
    // Byte 89 of the general options := 40; the tree holds outputs 1-40; output 1 shown.
    void RebuildOutputTree();
    int outputCount() const { return OutputCount; }
    int CountOutputZones();

    void setListHandlersAttached(bool attached) { browser_->setHandlersAttached(attached); }
    bool listHandlersAttached() const { return browser_->handlersAttached(); }

    QString OutputLocationText(int n) const;

    // The shown output's state in the last status poll (`outputball`); null while no panel
    // is connected. Kept to show another output at once when the user picks it.
    void ShowOnlineState(std::shared_ptr<const OnlineStatus> status);

    // Switches every other technical control source off when `sender` is on.
    void SelectOutputSource(QWidget* sender);

    // Handlers.
    void listawyjscChange(QTreeWidgetItem* item);
    void outsupClick();
    void outsdownClick();
    void out_nameKeyUp();
    void s1Click();
    void en_inputsCheckBoxClick();
    void en_keyfobCheckBoxChanged();   // also run by the keyfob groups of other pages
    void pageLeft();

    // "Alokacja wyjść" opens the output mapping window next to the button; the button is
    // disabled until there is one.
    void setOutputMappingOpener(std::function<void(QWidget* anchor)> open);

    struct Controls {
        QTreeWidget* tree;
        QLabel* caption;
        QLineEdit* location;
        QLineEdit* name;
        QButtonGroup *polarity, *mode;
        QSpinBox* onTime;
        std::array<QCheckBox*, 4> zones;
        std::array<QCheckBox*, 4> timers;
        QCheckBox *pulsing, *nightAlarm, *fullArmIndicator, *nightArmIndicator, *entryTime, *exitTime, *armPulses,
            *tamperAlarm, *mobileApp, *smokePower, *logicProcessor, *commonFailure, *noAcPower, *noInternet,
            *gsmJamming, *shutterModule, *smokeAlarm, *panicAlarm, *smsNeedsCode;
        QGroupBox *alarmGroup, *smsGroup, *clipGroup, *dtmfGroup, *keyfobGroup, *thermostatGroup, *controlInputsGroup,
            *humidityGroup, *co2Group, *hydrocarbonGroup;
        QSpinBox* alarmDelay;
        QLineEdit *smsOn, *smsOff, *dtmfOn, *dtmfOff;
        QListWidget *clipList, *controlInputList;
        QComboBox *keyfobButton, *thermostatMode, *controlLogic, *humidityThreshold, *co2Threshold, *hydrocarbonThreshold;
        QSpinBox *thermostatNumber, *humiditySensor, *co2Sensor, *hydrocarbonSensor;
        std::array<QCheckBox*, 4> nfcRelays, nfcButtons;
        NotificationEditor *switchOn, *switchOff;
        QPushButton *previous, *next, *mapping;
        CurrentStateView* onlineState;   // `outputball`
    };
    const Controls& controls() const { return c_; }
    const kit::BindingTable& bindings() const { return table_; }
    kit::RecordBrowser& browser() { return *browser_; }
    // The eleven technical control sources, in the order of their captions.
    const std::vector<QWidget*>& exclusiveSources() const { return exclusive_; }

Q_SIGNALS:
    // The name as typed, for the online outputs grid (row n+1).
    void outputNameEdited(int n, const QString& name);

private:
    QWidget* buildEditor();
    void buildBindings();
    void showOnlineState(int n);

    SettingsModel& model_;
    Feedback& feedback_;
    const ModuleNames& names_;
    IoPageShape shape_;
    kit::Captions* captions_;
    Controls c_{};
    std::vector<QWidget*> exclusive_;
    kit::BindingTable table_;
    kit::Rules* rules_ = nullptr;
    kit::RecordBrowser* browser_ = nullptr;
};

} // namespace kyr
