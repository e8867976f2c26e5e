#pragma once
// The communication page ("Zdarzenia systemowe, powiadomienia"): the notifications and
// options of the panel's system events, the periodic test transmission with the contents
// of the state message, and the communication passwords with the TCP/IP key.
//
// Driver calls (window thread):
//   new configuration: SetDefaultSettings(), CommPasswordsToGUI(), TestTransmissionToGUI(),
//                      later SetDefaultEventOptions(), EventOptionsToGUI()
//   settings to page:  CommPasswordsToGUI(), TestTransmissionToGUI(), ..., EventOptionsToGUI()
//   page to settings:  GUIToTestTransmission(), GUIToCommPasswords(), ..., and last of all
//                      GUIToEventOptions()
#include <functional>
#include <array>
#include <QWidget>

#include "image/comm_records.h"
#include "widgets/page_kit.h"
#include "widgets/page_rules.h"

class QButtonGroup;
class QCheckBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QSpinBox;
class QTimeEdit;
class QVBoxLayout;
class QToolButton;
class QWidget;

namespace kyr {

class Feedback;
class SettingsModel;
class Tsendreqwindow;
namespace kit {
class KitGrid;
}

class CommPage : public QWidget {
    Q_OBJECT
public:
    // The notification dialog is a secondary window created after the main window's pages,
    // so the page reaches it through an accessor called when a button is pressed.
    using DialogAccess = std::function<Tsendreqwindow&()>;
    CommPage(SettingsModel& model, Feedback& feedback, DialogAccess notificationDialog, QWidget* parent = nullptr);
    CommPage(SettingsModel& model, Feedback& feedback, Tsendreqwindow& notificationDialog, QWidget* parent = nullptr);

    // System-event options, the AC-loss delay and the battery dynamic test.
    void EventOptionsToGUI();
    void GUIToEventOptions();
    // The test transmission and the state message.
    void TestTransmissionToGUI(const TestTransmissionSettings& record);
    void GUIToTestTransmission(TestTransmissionSettings& record);
    void TestTransmissionToGUI();
    void GUIToTestTransmission();
    // Passwords, TCP/IP key and the remote-access options.
    void CommPasswordsToGUI(const CommSettings& record);
    void GUIToCommPasswords(CommSettings& record);
    void CommPasswordsToGUI();
    void GUIToCommPasswords();
    // Only the TCP/IP key field into the "COMM" record (a network connection starts with it).
    void storeTcpKey();
    // Defaults of a new configuration: test transmission, general options, passwords with
    // a new TCP/IP key, WiFi settings. Then the default system-event options.
    void SetDefaultSettings();
    void SetDefaultEventOptions();

    // Adds a panel to the page's right column: the clock and time-server controls, whose
    // fields belong to the general options and are shown and stored by their codec.
    void addPanel(QWidget* panel);

    // Handlers.
    void testintervalClick();
    void generateClick();
    void showcommpassClick();
    void servicepasswshowClick();
    void commpassshowClick();
    // A notification button: opens the dialog on the block's start or end notification.
    void notificationClick(int block, bool end);
    // The dialog's caption for that button.
    QString notificationCaption(int block, bool end) const;

    struct Controls {
        std::array<std::array<QPushButton*, 2>, SystemEventCount> notificationButtons{};  // end is null for blocks 7-9
        QCheckBox *alarmAddZone, *alarmOnlyOne, *alarmAddInputName;
        std::array<QCheckBox*, 4> alarmZones;
        QCheckBox *armingAddZone, *armingAddUser;
        std::array<QCheckBox*, 4> armingZones;
        QCheckBox *failureAddInput, *tamperAddSource, *tamperAddZone, *lowBatteryAddDevice, *panicLoud, *fireLoud;
        QSpinBox* acLossDelay;
        QCheckBox* batteryTest;

        QButtonGroup *testKind, *testMode;
        QWidget* testPeriod;            // the hour and minute spin boxes with their units
        QSpinBox *testHours, *testMinutes;
        QTimeEdit* testTime;
        QLineEdit* testSmsText;
        kit::KitGrid* testRecipients;  // row 1, columns 0-7
        std::array<QCheckBox*, 24> stateContents;
        QSpinBox *firstInput, *lastInput, *firstOutput, *lastOutput;

        QListWidget* commOptions;
        QLineEdit *commPassword, *servicePassword, *tcpKey;
        QToolButton *showCommPassword, *showServicePassword, *showTcpKey;
        QPushButton* generate;
    };
    const Controls& controls() const { return c_; }
    // The binding tables of the page's records (tests walk the rows with them).
    const kit::BindingTable& eventOptionBindings() const { return eventOptions_; }
    const kit::BindingTable& generalOptionBindings() const { return generalOptions_; }
    const kit::BindingTable& testTransmissionBindings() const { return testTransmission_; }
    const kit::BindingTable& commBindings() const { return commPasswords_; }

private:
    QWidget* buildEventsPanel();
    QWidget* buildTestPanel();
    QWidget* buildStatePanel();
    QWidget* buildPasswordsPanel();
    void buildBindings();
    void buildRules();
    QCheckBox* box(const QString& key);
    QCheckBox* box(const FieldRow& row);   // captioned as the row

    SettingsModel& model_;
    Feedback& feedback_;
    DialogAccess dialog_;
    kit::Captions* captions_;
    QVBoxLayout* rightColumn_ = nullptr;
    Controls c_{};
    kit::BindingTable eventOptions_, generalOptions_, testTransmission_, commPasswords_;
    kit::Rules* rules_ = nullptr;
};

} // namespace kyr
