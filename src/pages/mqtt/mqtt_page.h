#pragma once
// The page "Integracje MQTT i MODBUS": the panel's MQTT client (broker, account, what is
// published, which commands are taken), the MODBUS TCP/IP server switch and the export of
// the configuration for Home Assistant's MQTT integration.
//
// Driver calls (window thread): ResetMqttSettings and MqttSettingsToGUI of a new
// configuration, MqttSettingsToGUI of SettingsToGUI, GUIToMqttSettings of GUIToSettings.
#include <array>
#include <functional>
#include <QWidget>

#include "widgets/page_kit.h"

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

namespace kyr::kit {
class Rules;
}

namespace kyr {

class Feedback;
class PageCodecs;
class SettingsModel;

class MqttPage : public QWidget {
    Q_OBJECT
public:
    MqttPage(SettingsModel& model, Feedback& feedback, PageCodecs& codecs, QWidget* parent = nullptr);

    void MqttSettingsToGUI();
    void GUIToMqttSettings();
    // A new configuration: defaults and a pseudo-random board identifier (0-254).
    void ResetMqttSettings();
    // The status poll's broker indicator.
    void setBrokerConnected(bool connected);

    // "Wygeneruj plik YAML dla Home Assistant": stores the pages, asks for the file and
    // writes it. False when nothing was written (cancelled, refused or failed).
    bool makeYAMLButtonClick();
    // Asks for the file to write, given the suggested name; empty: cancelled. The main
    // window's save dialog by default; tests replace it.
    std::function<QString(const QString& suggestedName)> chooseSaveFile;

    struct Controls {
        QGroupBox* mqttEnabled;
        QLineEdit *mqttServer, *mqttClientID, *mqttUser, *mqttPassword;
        QToolButton* mqttshowpassw;
        QSpinBox *mqttPort, *mqttInterwal;
        QComboBox* mqttQos;
        QCheckBox *mqttCleanSession, *mqttretain, *mqttSSL, *mqttSubscribleSms, *HAneedcodeCheck,
            *partitionarmCheckbox, *sendSMSCheck, *mqttsimpleInputCheck;
        std::array<QCheckBox*, 4> mqttPartMask;
        QButtonGroup* mqttConModeRadio;
        QGroupBox* connectionPathGroup;
        QListWidget* mqttSensorsMask;
        QLineEdit* idHexEdit;
        QGroupBox* brokerGroup;
        QLabel* mqttIndicator;
        QPushButton* makeYAMLButton;
        QCheckBox* modbusCheck;
    };
    const Controls& controls() const { return c_; }

private:
    void buildBindings();
    void buildRules();

    SettingsModel& model_;
    Feedback& feedback_;
    PageCodecs& codecs_;
    kit::Captions* captions_;
    kit::Rules* rules_ = nullptr;
    Controls c_{};
    kit::BindingTable mqtt_;
    kit::BindingTable wifi_;
};

} // namespace kyr
