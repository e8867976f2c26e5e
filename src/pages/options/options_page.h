#pragma once
// The page "Ustawienia karty SIM/ sieci WIFI": the SIM card, GSM modem, SMS, voice-call,
// prepaid-account, WiFi/LAN, e-mail and mobile-application settings. It shows the general
// options and the WiFi settings through the general options' codec (which it owns, and
// which other pages hand views of their own fields), and the e-mail settings itself. The
// APN grid on it belongs to the monitoring settings (MonitoringPage::bindApnGrid).
//
// Driver calls (window thread):
//   new configuration: GeneralOptionsToGUI(), EmailSettingsToGUI()
//   settings to page:  GeneralOptionsToGUI(), EmailSettingsToGUI()
//   page to settings:  GUIToEmailSettings(), GUIToGeneralOptions()
//   file load:         EmptyModemNumberField()
#include <array>
#include <functional>
#include <QWidget>

#include "image/options_records.h"
#include "pages/options/general_options_codec.h"
#include "widgets/page_kit.h"
#include "widgets/page_rules.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QSpinBox;
class QToolButton;

namespace kyr {

class Feedback;
class SettingsModel;
struct SmsCentreList;
namespace kit {
class CollapsiblePanel;
class KitGrid;
}

// Rows of the e-mail grid (column 1 holds the values).
namespace SmtpRow {
constexpr int Server = 1, Port = 2, User = 3, Password = 4, SenderAddress = 5, SenderName = 6, SmsOnFailure = 7,
              Count = 8;
constexpr int SenderNameTyped = 16;
}

// Rows of the APN grid (column 1 holds the values).
namespace ApnRow {
constexpr int Name = 0, User = 1, Password = 2, Count = 3;
}

class OptionsPage : public QWidget {
    Q_OBJECT
public:
    OptionsPage(SettingsModel& model, Feedback& feedback, const SmsCentreList& smsCentres, QWidget* parent = nullptr);

    GeneralOptionsCodec& generalOptions() { return codec_; }
    void GeneralOptionsToGUI();
    void GUIToGeneralOptions();
    void EmailSettingsToGUI(const EmailSettings& settings);
    void GUIToEmailSettings(EmailSettings& settings);
    void EmailSettingsToGUI();
    void GUIToEmailSettings();
    // A configuration file is being loaded: the panel's number is not taken from it.
    void EmptyModemNumberField();
    // Refills the SMS-centre pick list from the list the main window read.
    void refreshSmsCentres();

    // Handlers.
    void showpinClick();
    void show_wpaClick();
    void centrum_comboClick(int index);
    void examplecodesChange(int index);
    void wifimodeChange();
    void wifiactiveClick();
    bool wpa_editExit();                      // false when the key was reported too short
    void sendemailviabridgeClick();
    void email_activeCheckBoxClick();
    void mobile_connection_enabledCheckBoxClick();
    void modempanelExpand();

    // The mobile-application screen editor, its settings screen and the store QR codes
    // belong to other windows; their buttons do nothing until these are set.
    std::function<void()> openMobileScreenEditor;
    std::function<void()> openAppSettingsScreen;
    std::function<void()> openStoreQrCodes;

    struct Controls {
        kit::CollapsiblePanel *simModemPanel, *simPanel, *prepaidPanel, *modemPanel, *smsPanel, *callsPanel,
            *wifiPanel, *mobileEmailPanel;
        // SIM
        QLineEdit* pinedit;
        QToolButton* showpin;
        QLineEdit* nrmodemu;
        QLineEdit* smscenter;
        QComboBox* centrum_combo;
        QCheckBox* no_sim_card;
        kit::KitGrid* apngrid;
        QToolButton* showApnPassword;
        // prepaid account
        QGroupBox* prepaidgroup;
        QLineEdit* ussdcode;
        QComboBox* examplecodes;
        QSpinBox* minmoney;
        QCheckBox* sendussdraport;
        // modem
        QCheckBox *nojamming, *nomonitlownet, *nogprsfail, *modemrestart24h;
        QSpinBox* smssendtime;
        // SMS
        QCheckBox *sms_active, *sms_control_active_check, *listtelacess, *replysms, *echo, *dontconfirmouts;
        QSpinBox* smscounter;
        // calls
        QCheckBox *call_active, *disarmcancelcall, *hashcancelcall;
        QButtonGroup* callanswerradio;
        QSpinBox *callanswertime, *calltime, *cliptime, *callcounter;
        QWidget* voiceMessages;   // the voice-message buttons go here
        // WiFi and internet
        QListWidget* wififaillist;
        QCheckBox* restartwhennointernet;
        QGroupBox* staticipgroup;
        QLineEdit *ip_edit, *ip_mask, *ip_gateway, *ip_dns1, *ip_dns2;
        QGroupBox* wifiactive;
        QButtonGroup* wifimode;
        QLineEdit* ssid_edit;
        QLineEdit* wpa_edit;
        QToolButton* show_wpa;
        QSpinBox* wifichannel;
        // e-mail and mobile application
        QGroupBox* email_active;
        kit::KitGrid* smtpgrid;
        QToolButton* showSmtpPassword;
        QGroupBox* cryptoGroup;
        QButtonGroup* email_crypto_box;
        kit::TrackEdit* emailcounter;
        QCheckBox* sendemailviabridge;
        QGroupBox* mobile_connection_enabled;
        QButtonGroup* mobile_connection_type;
        QCheckBox *dontusegprs, *bridgenofail, *push_en, *enablelocalapk;
        QPushButton *screenEditorButton, *appSettingsButton, *storeQrButton;
    };
    const Controls& controls() const { return c_; }
    const kit::BindingTable& emailBindings() const { return email_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* buildSimModemPanel();
    QWidget* buildSimPanel();
    QWidget* buildPrepaidPanel();
    QWidget* buildModemPanel();
    QWidget* buildSmsPanel();
    QWidget* buildCallsPanel();
    QWidget* buildWifiPanel();
    QWidget* buildMobileEmailPanel();
    void buildBindings();
    QCheckBox* box(const char* key);
    QCheckBox* box(const FieldRow& row);   // captioned as the row
    kit::CollapsiblePanel* panel(const char* key);
    void pinToGUI(const uint8_t* field);
    void buildRules();
    void applyEmailEnabling();

    SettingsModel& model_;
    Feedback& feedback_;
    const SmsCentreList& smsCentres_;
    kit::Captions* captions_;
    kit::Rules* rules_ = nullptr;
    Controls c_{};
    GeneralOptionsCodec codec_;
    kit::BindingTable email_;
    bool checkingKey_ = false;
};

} // namespace kyr
