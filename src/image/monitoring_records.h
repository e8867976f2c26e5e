#pragma once
// The monitoring-station settings ("GPRSCFG"): protocol, station addresses, object code and
// key, test transmission, the order of the reporting channels and the ContactID masks. The
// record also holds the three APN texts of the GSM data connection, shown on the SIM page.
#include <cstddef>
#include <cstdint>
#include <QString>

#include "image/field_rows.h"
#include "image/record_bytes.h"

namespace kyr {

#pragma pack(push, 1)
struct MonitoringConfig : RecordBytesAccess<MonitoringConfig> {
    uint8_t enabled;             // 0/1
    uint8_t apnName[32];         // narrow, width 30
    uint8_t apnUser[32];
    uint8_t apnPassword[32];
    uint8_t unused97[3];
    uint8_t objectCode[4];       // by protocol, see ObjectCodeToText
    uint8_t stationKey[18];      // text of 16 characters, or 16 bytes when keyIsHex
    uint8_t stationAddress[16];  // dotted IPv4 text, width 15
    uint8_t backupAddress[16];
    uint8_t stationPort[6];      // decimal text, width 5
    uint8_t backupPort[6];
    uint8_t eventFormat;         // 0 SIA-IP ContactID, 1 two-character codes
    uint8_t packetEncryption;    // 0/1
    uint16_t testPeriod;         // s
    uint8_t protocol;            // MonitoringProtocol
    uint8_t testCode[2];         // two characters, both 0 when none
    uint8_t channels[3];         // 'w', 'g', 's' in priority order, 0 = empty position
    uint8_t keyIsHex;            // 0/1
    uint8_t noSessionMonitoring; // 0/1 (SIA-IP)
    uint8_t smsReceiverPhone[21];// narrow, width 20
    uint8_t unused199;
    uint64_t inputMasks[8];      // ContactID input events, bit n = input n+1 (InputEvent order)
    uint32_t systemEventMask;    // ContactID system events, bit n = item n
};
#pragma pack(pop)

static_assert(sizeof(MonitoringConfig) == 268);
static_assert(offsetof(MonitoringConfig, apnUser) == 33);
static_assert(offsetof(MonitoringConfig, apnPassword) == 65);
static_assert(offsetof(MonitoringConfig, objectCode) == 100);
static_assert(offsetof(MonitoringConfig, stationKey) == 104);
static_assert(offsetof(MonitoringConfig, stationAddress) == 122);
static_assert(offsetof(MonitoringConfig, backupAddress) == 138);
static_assert(offsetof(MonitoringConfig, stationPort) == 154);
static_assert(offsetof(MonitoringConfig, backupPort) == 160);
static_assert(offsetof(MonitoringConfig, eventFormat) == 166);
static_assert(offsetof(MonitoringConfig, testPeriod) == 168);
static_assert(offsetof(MonitoringConfig, protocol) == 170);
static_assert(offsetof(MonitoringConfig, testCode) == 171);
static_assert(offsetof(MonitoringConfig, channels) == 173);
static_assert(offsetof(MonitoringConfig, keyIsHex) == 176);
static_assert(offsetof(MonitoringConfig, smsReceiverPhone) == 178);
static_assert(offsetof(MonitoringConfig, inputMasks) == 200);
static_assert(offsetof(MonitoringConfig, systemEventMask) == 264);

namespace MonitoringProtocol {
constexpr int ZorekMonix = 0, KronosNet = 1, Safestar = 2, SiaIp = 3, Count = 4;
}

namespace InputEvent {
constexpr int Alarm = 0, AlarmEnd = 1, Tamper = 2, TamperEnd = 3, Block = 4, Unblock = 5, Failure = 6, FailureEnd = 7,
              Count = 8;
}
constexpr int MonitoredInputs = 64;
constexpr int ContactIdSystemEvents = 24;

// Widths of the text fields: every text stays inside its own field.
constexpr int ApnTextWidth = 30;
constexpr int StationKeyWidth = 16;       // text key: 16 characters and a terminator
constexpr int StationKeyBytes = 16;       // hexadecimal key: 32 digits
constexpr int StationAddressWidth = 15;
constexpr int StationPortWidth = 5;
constexpr int ObjectCodeTextWidth = 4;
constexpr int SmsReceiverPhoneWidth = 20;
constexpr int SmsReceiverPhoneTyped = 15;

// The reporting channels and their letters.
namespace Channel {
constexpr char WifiLan = 'w', Gprs = 'g', Sms = 's';
}

// Rows of the monitoring settings, with the defaults of a new configuration: a test every
// 120 s, the channels WiFi/LAN, GPRS, SMS in that order, every input reporting its alarm,
// tamper, tamper end, block and unblock, and every system event.
namespace monitoring_rows {
constexpr FieldRow channel(int position, char letter) {
    return NumberRow(KYR_ELEMENT(MonitoringConfig, channels, position), 0, 255, uint8_t(letter), "CAP_mon_channels");
}
constexpr FieldRow inputMask(int event, bool all) {
    return MaskRow(KYR_ELEMENT(MonitoringConfig, inputMasks, event), 0, MonitoredInputs, all ? ~uint64_t(0) : 0,
                   "CAP_mon_input_events");
}
inline constexpr FieldRow enabled = FlagRow(KYR_FIELD(MonitoringConfig, enabled), 0, "CAP_mon_enabled");
inline constexpr FieldRow apnName = TextRow(KYR_FIELD(MonitoringConfig, apnName), ApnTextWidth, "CAP_opt_apn_name");
inline constexpr FieldRow apnUser = TextRow(KYR_FIELD(MonitoringConfig, apnUser), ApnTextWidth, "CAP_opt_apn_user");
inline constexpr FieldRow apnPassword = TextRow(KYR_FIELD(MonitoringConfig, apnPassword), ApnTextWidth, "CAP_opt_apn_password");
// Four bytes whose reading the protocol gives (ObjectCodeToText).
inline constexpr FieldRow objectCode = NumberRow(KYR_FIELD(MonitoringConfig, objectCode), 0, 0xFFFFFFFF, 0, "CAP_mon_row_code");
inline constexpr FieldRow stationKey = TextRow(KYR_FIELD(MonitoringConfig, stationKey), StationKeyWidth, "CAP_mon_row_key");
inline constexpr FieldRow stationAddress = TextRow(KYR_FIELD(MonitoringConfig, stationAddress), StationAddressWidth, "CAP_mon_row_address");
inline constexpr FieldRow backupAddress =
    TextRow(KYR_FIELD(MonitoringConfig, backupAddress), StationAddressWidth, "CAP_mon_row_backup_address");
inline constexpr FieldRow stationPort = TextRow(KYR_FIELD(MonitoringConfig, stationPort), StationPortWidth, "CAP_mon_row_port");
inline constexpr FieldRow backupPort = TextRow(KYR_FIELD(MonitoringConfig, backupPort), StationPortWidth, "CAP_mon_row_backup_port");
inline constexpr FieldRow eventFormat = NumberRow(KYR_FIELD(MonitoringConfig, eventFormat), 0, 1, 0, "CAP_mon_format");
inline constexpr FieldRow packetEncryption = FlagRow(KYR_FIELD(MonitoringConfig, packetEncryption), 0, "CAP_mon_row_encryption");
inline constexpr FieldRow testPeriod = NumberRow(KYR_FIELD(MonitoringConfig, testPeriod), 15, 600, 120, "CAP_mon_row_test_period").stepping(10);
inline constexpr FieldRow protocol =
    NumberRow(KYR_FIELD(MonitoringConfig, protocol), 0, MonitoringProtocol::Count - 1, 0, "CAP_mon_protocol");
inline constexpr FieldRow testCode = TextRow(KYR_FIELD(MonitoringConfig, testCode), 2, "CAP_mon_row_test_code");
inline constexpr FieldRow channel1 = channel(0, Channel::WifiLan);
inline constexpr FieldRow channel2 = channel(1, Channel::Gprs);
inline constexpr FieldRow channel3 = channel(2, Channel::Sms);
inline constexpr FieldRow keyIsHex = FlagRow(KYR_FIELD(MonitoringConfig, keyIsHex), 0, "CAP_mon_row_key_hex");
inline constexpr FieldRow noSessionMonitoring = FlagRow(KYR_FIELD(MonitoringConfig, noSessionMonitoring), 0, "CAP_mon_row_no_session");
inline constexpr FieldRow smsReceiverPhone =
    TextRow(KYR_FIELD(MonitoringConfig, smsReceiverPhone), SmsReceiverPhoneWidth, "CAP_mon_sms_phone");
inline constexpr FieldRow inputMasks[InputEvent::Count] = {
    inputMask(InputEvent::Alarm, true),  inputMask(InputEvent::AlarmEnd, false), inputMask(InputEvent::Tamper, true),
    inputMask(InputEvent::TamperEnd, true), inputMask(InputEvent::Block, true), inputMask(InputEvent::Unblock, true),
    inputMask(InputEvent::Failure, false), inputMask(InputEvent::FailureEnd, false)};
// Bits 0-23 are the listed events; a new configuration sets bits 24-31 as well.
inline constexpr FieldRow systemEventMask =
    MaskRow(KYR_FIELD(MonitoringConfig, systemEventMask), 0, 32, 0xFFFFFFFFu, "CAP_mon_system_events");
inline constexpr FieldRow all[] = {enabled, apnName, apnUser, apnPassword, objectCode, stationKey, stationAddress,
                                   backupAddress, stationPort, backupPort, eventFormat, packetEncryption, testPeriod,
                                   protocol, testCode, channel1, channel2, channel3, keyIsHex, noSessionMonitoring,
                                   smsReceiverPhone, inputMasks[0], inputMasks[1], inputMasks[2], inputMasks[3],
                                   inputMasks[4], inputMasks[5], inputMasks[6], inputMasks[7], systemEventMask};
} // namespace monitoring_rows

// Clears the record and sets the defaults of a new configuration.
void ResetMonitoringConfig(MonitoringConfig& config);

// The object code as the grid shows it for a protocol: protocol 0 the four bytes as a
// text of up to 4 characters, 1 the bytes read most significant first, 3 the 32-bit
// number; protocol 2 shows the panel identifier, which the caller supplies.
QString ObjectCodeToText(const MonitoringConfig& config, int protocol, const QString& panelIdentifier);
// The reverse. Protocol 2 leaves the bytes as they are; a number that cannot be read
// (protocols 1 and 3) stores 0.
void TextToObjectCode(const QString& text, int protocol, MonitoringConfig& config);

// Bytes as upper-case hexadecimal digits.
QString BytesToHexText(const uint8_t* bytes, int count);
// "0"-"9" give 0-9, "A"-"F" and "a"-"f" 10-15, any other character its own code.
int HexDigitValue(char c);
// Pairs of digits into bytes until a pair meets the end of the text or `maxBytes` are
// stored; an odd last digit is ignored. Returns the number of bytes stored.
int HexTextToBytes(const QByteArray& text, uint8_t* bytes, int maxBytes);

// The channel letter of a list text ("WIFI/LAN", "GPRS", "SMS") and back; 0 / empty for others.
char ChannelLetter(const QString& name);
QString ChannelName(char letter);

} // namespace kyr
