#pragma once
// The settings records: each is the byte-for-byte copy of one section of the settings
// image. Areas whose pages do not exist yet are plain byte arrays of the right size;
// a page replaces its array by a typed record of the same size (see record_bytes.h).
#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "image/comm_records.h"
#include "image/mobile_records.h"
#include "image/monitoring_records.h"
#include "image/mqtt_records.h"
#include "image/old_radio_records.h"
#include "image/options_records.h"
#include "image/timer_records.h"
#include "image/input_records.h"
#include "image/logic_records.h"
#include "image/module_records.h"
#include "image/output_records.h"
#include "image/sensor_records.h"
#include "image/shutter_records.h"
#include "image/thermostat_records.h"
#include "image/panel_records.h"
#include "image/zone_records.h"

namespace kyr {

template <std::size_t N>
using RecordBytes = std::array<uint8_t, N>;

struct SettingsRecords {
    InputSection inputs{};                 // "INPUT": 64 InputRecord
    AnalogInputRecord analogInput{};       // "ANINP"
    TestTransmissionSettings testTransmission{}; // "TEST"
    ZoneSection zones{};                   // "STREFY": 4 ZoneRecord
    EmailSettings emailSettings{};         // "SMTP"
    CommSettings commSettings{};           // "COMM"
    GeneralOptions generalOptions{};       // "OPT"
    MonitoringConfig monitoringConfig{};   // "GPRSCFG"
    TimerSection timers{};                 // "TIMR": 4 TimerRecord
    EmailAddresses emailAddresses{};       // "EMAIL"
    ModuleConfigTable moduleConfig{};      // "DEV": 45 ModuleRecord
    HumiditySection humiditySensors{};     // "HUMI": 8 HumiditySensor
    TempSensorSection tempSensors{};       // "WIRE": 8 TempSensorRecord
    AirSensorSection co2Sensors{};         // "CO2": 8 AirSensorSettings
    AirSensorSection tvocSensors{};        // "TVOC": 8 AirSensorSettings
    ThermostatSection thermostats{};       // "TERMOST": 8 ThermostatRecord
    OutputSection outputs{};               // "OUT": 40 OutputRecord
    WifiSettings wifiSettings{};           // "WIFI"
    OldRadioActions oldRadioActions{};     // "QHCFG"
    SystemEventNotifications systemEvents{}; // "EVNT"
    ShutterSection shutters{};             // "SHUTT"
    MacroSection macros{};                 // "MACRO": 4 MacroRecord
    ScriptText logicScript{};              // "LOGTXT"
    RecordBytes<260> smog{};               // "SMOG": carried through unchanged
    RecordBytes<266> keyfobReceiver{};     // "M_XK4"
    RecordBytes<55> doorPhone{};           // "DPX1"
    PhoneNumbers phoneNumbers{};           // "TEL"
    ModuleChannelMaps channelMaps{};       // "ARGB"
    RecordBytes<266> hubKeyfobConfig{};    // "ORUCFG"
    MqttSettings mqttSettings{};           // "MQTT"
    RecordBytes<28> nfcReaders{};          // "NFC": 4 NFCRecord
    MobileScreens mobileScreens{};         // "SCREEN": 48 MobileWidget
    PanelSettings panelSettings1{};        // "M_QVD1"
    PanelSettings panelSettings2{};        // "M_QVD2"
    PanelSettings panelSettings3{};        // "M_QVD3"
    PanelSettings panelSettings4{};        // "M_QVD4"
    PanelLabelTables panelLabelTables{};   // "M_TLAB": written, never loaded
    InfoText infoText{};                   // "NAPIS"
    LogicModel logicModel{};               // "LOGBIN"
};

// The record that a section name is tied to; an empty span for an unknown name.
std::span<uint8_t> RecordOf(SettingsRecords& records, std::string_view sectionName);

} // namespace kyr
