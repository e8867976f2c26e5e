#pragma once
// The settings tabs of single modules on the modules page: the keyfob receiver ("M_XK4"),
// the door phone ("DPX1") and the NFC readers ("NFC", with each reader's push flag in the
// general options and its tamper zone in the module table). Each tab is a binding table
// over its record; the buttons queue the module's commands.
#include <array>
#include <functional>

#include <QObject>

#include "image/module_tab_records.h"
#include "widgets/page_kit.h"

class QComboBox;
class QCheckBox;
class QLineEdit;
class QPushButton;
class QSpinBox;

namespace kyr {

class CommandSink;
class Feedback;
class ModulesPage;
class SettingsModel;
enum ModuleTab : int;
namespace kit {
class Rules;
}

class ModuleTabs : public QObject {
    Q_OBJECT
public:
    ModuleTabs(SettingsModel& model, Feedback& feedback, ModulesPage& page);
    void setCommandSink(CommandSink* sink) { sink_ = sink; }

    // The codecs the drivers run.
    void ResetKeyfobReceiver();
    void GUIToKeyfobReceiver();
    void KeyfobReceiverToGUI();
    void GUIToDoorPhone();
    void DoorPhoneToGUI();
    // Reader 0-3; any other value does nothing.
    void GUIToNFC(int reader);
    void NFCToGUI(int reader);

    // Handlers.
    void KeyfobCommand(int subCommand);
    void doorphone_typeClick(int maker);
    void rygielopenClick();
    // "Powiadomienie": the door phone's notification in the notification dialog.
    void varpowiadomienieClick();
    // Runs the notification dialog on a record; true when the user confirmed it.
    std::function<bool(const QString& caption, EventNotification& record)> editNotification;
    void nfcRelayOnButtonClick();
    void delateBondingButtonClick();

    struct KeyfobButton {
        QComboBox* function;
        std::array<QCheckBox*, 4> zones;
        QCheckBox* addNumber;
        QLineEdit *smsOn, *smsOff;
    };
    struct Controls {
        std::array<KeyfobButton, KeyfobButtonCount> buttons;
        std::array<QCheckBox*, 8> smsRecipients, emailRecipients;
        std::array<QComboBox*, 4> outputModes;
        std::array<QSpinBox*, 4> outputTimes;
        QSpinBox* keyfobNumber;
        QPushButton *addnewpilot, *deletepilotnb, *deleteallpilots, *sendoutsconfig;
        QComboBox *redirection, *maker, *impedance;
        QSpinBox *delay, *echo, *microphone, *earphone;
        QLineEdit* dtmf;
        QPushButton *rygielopen, *varpowiadomienie;
        std::array<QCheckBox*, 4> nfcZones;
        QComboBox *nfcArming, *nfcRelayMode;
        QSpinBox *nfcRelayTime, *nfcSoundTime, *nfcOutput;
        QCheckBox *nfcNight, *nfcExit, *nfcDoor, *nfcAttempts, *nfcHousing;
        QCheckBox *nfcLedOff, *nfcBuzzer, *nfcEntryExit, *nfcTimer1, *nfcBluetooth, *nfcProximity, *nfcPush;
        QPushButton *nfcRelayOnButton, *delateBondingButton;
    };
    const Controls& controls() const { return c_; }
    int lastNfcReader() const { return lastReader_; }

private:
    void buildKeyfob(ModuleTab tab);
    void buildDoorPhone(ModuleTab tab);
    void buildNfc(ModuleTab tab);
    void zoneRule(int button, bool functionChanged);
    int shownNfcReader() const;

    SettingsModel& model_;
    Feedback& feedback_;
    ModulesPage& page_;
    CommandSink* sink_ = nullptr;
    kit::Captions* captions_;
    kit::Rules* nfcRules_;
    Controls c_{};
    std::array<kit::BindingTable, KeyfobButtonCount> buttonTables_;
    kit::BindingTable receiverTable_, doorTable_, nfcTable_;
    int lastReader_ = -1;
};

struct PageSite;
// Builds the tabs into the modules page and installs their codec steps.
ModuleTabs* InstallModuleTabs(PageSite& site, ModulesPage& modules, CommandSink* sink,
                              std::function<bool(const QString&, EventNotification&)> editNotification);

} // namespace kyr
