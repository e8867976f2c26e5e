#pragma once
// The settings of single modules beyond their module record: the four-channel keyfob
// receiver ("M_XK4"), the door-phone gate ("DPX1"), the four NFC readers ("NFC"), and the
// argument blocks of the commands their tabs queue (keyfob receiver 21, I/O gateway 77).
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "image/field_rows.h"
#include "image/notification_record.h"
#include "image/record_bytes.h"

namespace kyr {

constexpr int KeyfobButtonCount = 4;
constexpr int KeyfobFunctionCount = 7;   // "brak funkcji" .. "panik głośny"
constexpr int KeyfobSmsWidth = 30;
constexpr int NfcReaderCount = 4;
constexpr int DoorPhoneMakerCount = 10;
constexpr int PlcNodeCount = 8;

#pragma pack(push, 1)
struct KeyfobButtonConfig : RecordBytesAccess<KeyfobButtonConfig> {
    uint8_t functionZones;   // bits 0-3 function (0-6), bits 4-7 zones 1-4
    uint8_t addNumber;       // 1: the keyfob's number goes into the texts
    uint8_t smsOn[31];       // narrow, width 30
    uint8_t smsOff[31];
};

struct KeyfobReceiverConfig : RecordBytesAccess<KeyfobReceiverConfig> {
    KeyfobButtonConfig button[KeyfobButtonCount];
    uint8_t smsRecipients;     // bit n: phone n+1
    uint8_t emailRecipients;   // bit n: address n+1
    uint8_t unused258[8];
};

struct DoorPhoneSettings : RecordBytesAccess<DoorPhoneSettings> {
    uint8_t redirection;       // 0 always, 1 while I8 is violated, 2 zone 1 armed, 3 zone 2 armed
    uint8_t redirectionDelay;  // seconds, 0-30
    uint8_t dtmf[5];           // up to 4 characters
    uint8_t maker;             // preset index 0-9
    uint8_t impedance;         // 0 very low, 1 low, 2 high
    uint8_t echoLevel;         // 0-255
    uint8_t microphoneGain;    // 0-16
    uint8_t earphoneGain;      // 1-100
    EventNotification notification;
};

struct NFCRecord : RecordBytesAccess<NFCRecord> {
    uint8_t zonesArming;   // bits 0-3 zones, bits 4-7 arming control 0-4
    uint8_t relayTime;     // seconds, 0: until switched off
    uint8_t alarmSoundTime;
    uint8_t output;        // controlling output 1-40
    uint8_t relay;         // bits 0-2 relay mode, bits 3-7 options
    uint8_t options;       // bits 0-5
    uint8_t unused6;
};

struct NfcSection : RecordBytesAccess<NfcSection> {
    NFCRecord reader[NfcReaderCount];
};
#pragma pack(pop)

static_assert(sizeof(KeyfobButtonConfig) == 64);
static_assert(offsetof(KeyfobButtonConfig, smsOff) == 33);
static_assert(sizeof(KeyfobReceiverConfig) == 266);
static_assert(offsetof(KeyfobReceiverConfig, smsRecipients) == 256);
static_assert(sizeof(DoorPhoneSettings) == 55);
static_assert(offsetof(DoorPhoneSettings, maker) == 7);
static_assert(offsetof(DoorPhoneSettings, notification) == 12);
static_assert(sizeof(NFCRecord) == 7);
static_assert(sizeof(NfcSection) == 28);

// ---- keyfob buttons -------------------------------------------------------------------------
int KeyfobFunction(uint8_t functionZones);
int KeyfobZones(uint8_t functionZones);   // bit i: zone i+1
// Functions 1 and 2 switch one zone on and off.
bool KeyfobFunctionTogglesOneZone(int function);
// The zone rule: a toggle function controls exactly one zone. Given the function and the
// zones the user just set, the zones to keep (zone 1 alone when a toggle got more than one
// zone); `functionChanged`: the function itself was just changed (a toggle then takes
// zone 1 alone, whatever was set).
int KeyfobZonesAfterChange(int function, int zones, bool functionChanged);

namespace keyfob_rows {
inline constexpr FieldRow function = BitsRow(KYR_FIELD(KeyfobButtonConfig, functionZones), 0, 4, 0, 6, 0, "CAP_xk4_function");
inline constexpr FieldRow zones = MaskRow(KYR_FIELD(KeyfobButtonConfig, functionZones), 4, 4, 0, "CAP_xk4_zones");
inline constexpr FieldRow addNumber = FlagRow(KYR_FIELD(KeyfobButtonConfig, addNumber), 0, "CAP_xk4_add_number");
inline constexpr FieldRow smsOn = TextRow(KYR_FIELD(KeyfobButtonConfig, smsOn), KeyfobSmsWidth, "CAP_xk4_sms_on");
inline constexpr FieldRow smsOff = TextRow(KYR_FIELD(KeyfobButtonConfig, smsOff), KeyfobSmsWidth, "CAP_xk4_sms_off");
inline constexpr FieldRow all[] = {function, zones, addNumber, smsOn, smsOff};
} // namespace keyfob_rows

namespace keyfob_receiver_rows {
inline constexpr FieldRow smsRecipients = MaskRow(KYR_FIELD(KeyfobReceiverConfig, smsRecipients), 0, 8, 0, "CAP_xk4_sms_recipients");
inline constexpr FieldRow emailRecipients = MaskRow(KYR_FIELD(KeyfobReceiverConfig, emailRecipients), 0, 8, 0, "CAP_xk4_email_recipients");
inline constexpr FieldRow all[] = {smsRecipients, emailRecipients};
} // namespace keyfob_receiver_rows

// Zeroes all 266 bytes.
void ResetKeyfobReceiverConfig(KeyfobReceiverConfig& r);

// Sub-commands of command 21 and their argument block (10 bytes, zeroed, then filled).
enum KeyfobSubCommand : uint8_t { KeyfobLearn = 1, KeyfobDeleteOne = 2, KeyfobDeleteAll = 3, KeyfobWriteOutputs = 4 };
using KeyfobArgs = std::array<uint8_t, 10>;
KeyfobArgs KeyfobLearnArgs();
// Keyfob 1-40; false for a number outside.
bool KeyfobDeleteArgs(int keyfob, KeyfobArgs& out);
KeyfobArgs KeyfobDeleteAllArgs();
struct KeyfobOutput {
    int mode = 0;      // list index: 0 "Wyłączone", 1 "Monostabilne", 2 "Bistabilne", 3 "Real"
    int seconds = 1;   // output 1: 1-255, outputs 2-4: 1-40
};
// The receiver's four outputs; times are held within their ranges.
KeyfobArgs KeyfobOutputsArgs(const std::array<KeyfobOutput, 4>& outputs);

// ---- door phone ---------------------------------------------------------------------------------
struct DoorPhonePreset {
    const char* maker;
    uint8_t impedance, echoLevel, earphoneGain, microphoneGain;
};
extern const std::array<DoorPhonePreset, DoorPhoneMakerCount> DoorPhonePresets;

namespace door_phone_rows {
inline constexpr FieldRow redirection = NumberRow(KYR_FIELD(DoorPhoneSettings, redirection), 0, 3, 0, "CAP_dpx_redirection");
inline constexpr FieldRow redirectionDelay = NumberRow(KYR_FIELD(DoorPhoneSettings, redirectionDelay), 0, 30, 0, "CAP_dpx_delay");
inline constexpr FieldRow dtmf = TextRow(KYR_FIELD(DoorPhoneSettings, dtmf), 4, "CAP_dpx_dtmf");
inline constexpr FieldRow maker = NumberRow(KYR_FIELD(DoorPhoneSettings, maker), 0, DoorPhoneMakerCount - 1, 0, "CAP_dpx_maker");
inline constexpr FieldRow impedance = NumberRow(KYR_FIELD(DoorPhoneSettings, impedance), 0, 2, 2, "CAP_dpx_impedance");
inline constexpr FieldRow echoLevel = NumberRow(KYR_FIELD(DoorPhoneSettings, echoLevel), 0, 255, 98, "CAP_dpx_echo");
inline constexpr FieldRow microphoneGain = NumberRow(KYR_FIELD(DoorPhoneSettings, microphoneGain), 0, 16, 8, "CAP_dpx_microphone");
inline constexpr FieldRow earphoneGain = NumberRow(KYR_FIELD(DoorPhoneSettings, earphoneGain), 1, 100, 50, "CAP_dpx_earphone");
inline constexpr FieldRow all[] = {redirection, redirectionDelay, dtmf, maker, impedance, echoLevel, microphoneGain, earphoneGain};
} // namespace door_phone_rows

// Zeroes all 55 bytes, then the first maker's impedance, echo level and gains.
void ResetDoorPhoneSettings(DoorPhoneSettings& r);
// The preset of a maker into the impedance, echo level and gains; false for an index outside.
bool ApplyDoorPhonePreset(int maker, DoorPhoneSettings& r);
// What the door phone expects in bytes 41 and 42 of its notification after the dialog's OK.
constexpr uint8_t DoorPhoneNotifyData[2] = {107, 60};

// ---- NFC readers -------------------------------------------------------------------------------
namespace NfcOption {   // byte 4 from bit 3, then byte 5 from bit 0
constexpr int NightArm = 3, ExitButton = 4, DoorContact = 5, TamperAfterAttempts = 6, HousingTamper = 7;
constexpr int LedOff = 0, Buzzer = 1, EntryExitSound = 2, Timer1Access = 3, Bluetooth = 4, BluetoothProximity = 5;
}

namespace nfc_rows {
inline constexpr FieldRow zones = MaskRow(KYR_FIELD(NFCRecord, zonesArming), 0, 4, 0, "CAP_nfc_zones");
inline constexpr FieldRow arming = BitsRow(KYR_FIELD(NFCRecord, zonesArming), 4, 4, 0, 4, 0, "CAP_nfc_arming");
inline constexpr FieldRow relayTime = NumberRow(KYR_FIELD(NFCRecord, relayTime), 0, 255, 2, "CAP_nfc_relay_time");
inline constexpr FieldRow alarmSoundTime = NumberRow(KYR_FIELD(NFCRecord, alarmSoundTime), 0, 255, 0, "CAP_nfc_sound_time");
inline constexpr FieldRow output = NumberRow(KYR_FIELD(NFCRecord, output), 1, 40, 7, "CAP_nfc_output");
inline constexpr FieldRow relayMode = BitsRow(KYR_FIELD(NFCRecord, relay), 0, 3, 0, 3, 1, "CAP_nfc_relay_mode");
inline constexpr FieldRow nightArm = BitRow(KYR_FIELD(NFCRecord, relay), NfcOption::NightArm, 0, "CAP_nfc_night");
inline constexpr FieldRow exitButton = BitRow(KYR_FIELD(NFCRecord, relay), NfcOption::ExitButton, 0, "CAP_nfc_exit_button");
inline constexpr FieldRow doorContact = BitRow(KYR_FIELD(NFCRecord, relay), NfcOption::DoorContact, 0, "CAP_nfc_door_contact");
inline constexpr FieldRow tamperAttempts = BitRow(KYR_FIELD(NFCRecord, relay), NfcOption::TamperAfterAttempts, 0, "CAP_nfc_attempts");
inline constexpr FieldRow housingTamper = BitRow(KYR_FIELD(NFCRecord, relay), NfcOption::HousingTamper, 1, "CAP_nfc_housing");
inline constexpr FieldRow ledOff = BitRow(KYR_FIELD(NFCRecord, options), NfcOption::LedOff, 0, "CAP_nfc_led_off");
inline constexpr FieldRow buzzer = BitRow(KYR_FIELD(NFCRecord, options), NfcOption::Buzzer, 1, "CAP_nfc_buzzer");
inline constexpr FieldRow entryExitSound = BitRow(KYR_FIELD(NFCRecord, options), NfcOption::EntryExitSound, 0, "CAP_nfc_entry_exit");
inline constexpr FieldRow timer1Access = BitRow(KYR_FIELD(NFCRecord, options), NfcOption::Timer1Access, 0, "CAP_nfc_timer1");
inline constexpr FieldRow bluetooth = BitRow(KYR_FIELD(NFCRecord, options), NfcOption::Bluetooth, 0, "CAP_nfc_bluetooth");
inline constexpr FieldRow proximity = BitRow(KYR_FIELD(NFCRecord, options), NfcOption::BluetoothProximity, 0, "CAP_nfc_proximity");
inline constexpr FieldRow all[] = {zones, arming, relayTime, alarmSoundTime, output, relayMode, nightArm, exitButton,
                                   doorContact, tamperAttempts, housingTamper, ledOff, buzzer, entryExitSound,
                                   timer1Access, bluetooth, proximity};
} // namespace nfc_rows

// Zeroes the section; reader i: relay time 2, relay mode 1, output 7+i, housing tamper and
// buzzer on, zone bits i+1 (reader 3 takes zones 1 and 2).
void ResetNfcSection(NfcSection& r);

// ---- I/O gateway -------------------------------------------------------------------------------
using IoArgs = std::array<uint8_t, 32>;
// Node 1-8 (255: all nodes); false for any other.
bool IoDeleteArgs(int node, IoArgs& out);
IoArgs IoLearnArgs(bool switchOn);
// Byte 0 of each node's 4-byte record is its local-control flag.
IoArgs IoSettingsArgs(const std::array<bool, PlcNodeCount>& localControl);

} // namespace kyr
