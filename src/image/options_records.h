#pragma once
// Records of the SIM card, modem, SMS, call, WiFi/LAN and e-mail settings: the general
// options ("OPT"), which several pages show, the WiFi/LAN settings ("WIFI") and the e-mail
// settings ("SMTP").
#include <cstddef>
#include <cstdint>
#include <QString>

#include "image/comm_records.h"
#include "image/field_rows.h"
#include "image/record_bytes.h"

namespace kyr {

#pragma pack(push, 1)
struct GeneralOptions : RecordBytesAccess<GeneralOptions> {
    uint8_t siteName[21];        // UTF-8, width 20 (shown on the zones page)
    uint8_t simPin[5];           // narrow, 4 digits or empty
    uint8_t modemNumber[17];     // narrow, width 16: the phone number of the panel's SIM card
    uint8_t smsCentre[17];       // narrow, width 16
    uint8_t callReaction;        // incoming calls from the phone book: CallReaction
    uint8_t callReactionTime;    // s, 0-30
    uint8_t callTime;            // ringing time of a notification call, s, 10-60
    uint8_t clipTime;            // s, 0-15
    uint8_t callLimit;           // calls a day, 0-100
    uint8_t smsLimit;            // SMS a day, 0-100
    uint8_t mobileScreenGrid;    // owned by the mobile-application screen editor
    uint8_t smsSendWait;         // s, 15-30: wait for the confirmation that an SMS went out
    uint8_t ussdCode[10];        // narrow, up to 10 characters, zero-terminated when shorter
    uint8_t minMoney;            // PLN, 5-100: account warning threshold
    uint8_t counterViolations;   // inputs page
    uint8_t counterClearTime;    // inputs page
    int8_t clockCorrection;      // s per 24 h, -90..90 (communication page)
    int8_t timeZone;             // hours from GMT, -24..24 (communication page)
    uint8_t remoteAccess;        // 0 off, 1 permanent bridge connection, 2 on the application's demand
    uint8_t unused84[2];
    uint16_t acLossDelay;        // communication page
    uint8_t inputsInUse;         // inputs page
    uint8_t outputsInUse;        // outputs page
    uint8_t unused90[2];
    uint32_t logicMethod;        // logic pages
    uint8_t panelTamperCopies;   // touch-panel settings
    uint8_t gsmOptions;          // GsmOption bits
    uint8_t modemOptions;        // ModemOption bits
    uint8_t networkOptions;      // NetworkOption bits
    uint8_t timeOptions;         // TimeOption bits
    uint8_t mobileOptions;       // MobileOption bits
    uint8_t unused102[2];
    uint64_t inputGroup1;        // inputs page: bit n = input n+1
    uint64_t inputGroup2;
    uint64_t lockTime1;          // inputs page: seconds
    uint64_t lockTime2;
    uint8_t hubOptions;          // radio hub tab
    uint8_t nfcPush[4];          // NFC tab
    uint8_t unused141[3];
};

struct WifiSettings : RecordBytesAccess<WifiSettings> {
    uint8_t unused0[4];
    uint32_t interfaceMode;      // 0 off, 1 access point, 2 client
    uint8_t ssid[32];            // narrow, up to 32 characters, zero-terminated when shorter
    uint8_t key[64];             // narrow, width 32 in this program
    uint8_t channel;             // 1-15
    uint8_t unused105[3];
    uint8_t staticIp;            // 0/1
    uint8_t ip[4];               // first dotted part first
    uint8_t mask[4];
    uint8_t gateway[4];
    uint8_t dns1[4];
    uint8_t dns2[4];
    uint8_t modbusServer;        // integration page
    uint8_t timeServerHost[61];  // UTF-8, width 60 (communication page)
    uint8_t unused191;
    uint16_t timeServerPort;     // not shown
    uint8_t unused194[450];
};

struct EmailSettings : RecordBytesAccess<EmailSettings> {
    uint8_t server[32];          // narrow, width 30
    uint8_t user[32];            // narrow, width 30
    uint8_t password[32];        // narrow, width 30
    uint8_t senderAddress[32];   // narrow, width 30
    uint8_t senderName[32];      // UTF-8, width 30, blanks stored as "_"
    uint16_t port;
    uint8_t active;              // 0/1
    uint8_t viaBridge;           // 0/1: through the cloud bridge's mail account
    uint8_t smsOnFailure;        // 0/1
    uint8_t security;            // 0 none, 1 TLS, 2 STARTTLS
    uint16_t dailyLimit;         // 0-500 in steps of 10
    uint8_t unused168[4];
};
#pragma pack(pop)

static_assert(sizeof(GeneralOptions) == 144);
static_assert(offsetof(GeneralOptions, simPin) == 21);
static_assert(offsetof(GeneralOptions, modemNumber) == 26);
static_assert(offsetof(GeneralOptions, smsCentre) == 43);
static_assert(offsetof(GeneralOptions, callReaction) == 60);
static_assert(offsetof(GeneralOptions, smsSendWait) == 67);
static_assert(offsetof(GeneralOptions, ussdCode) == 68);
static_assert(offsetof(GeneralOptions, minMoney) == 78);
static_assert(offsetof(GeneralOptions, clockCorrection) == 81);
static_assert(offsetof(GeneralOptions, remoteAccess) == 83);
static_assert(offsetof(GeneralOptions, counterViolations) == 79);
static_assert(offsetof(GeneralOptions, acLossDelay) == 86);
static_assert(offsetof(GeneralOptions, inputsInUse) == 88);
static_assert(offsetof(GeneralOptions, logicMethod) == 92);
static_assert(offsetof(GeneralOptions, gsmOptions) == 97);
static_assert(offsetof(GeneralOptions, networkOptions) == 99);
static_assert(offsetof(GeneralOptions, mobileOptions) == 101);
static_assert(offsetof(GeneralOptions, inputGroup1) == 104);
static_assert(offsetof(GeneralOptions, lockTime2) == 128);
static_assert(offsetof(GeneralOptions, hubOptions) == 136);
static_assert(offsetof(GeneralOptions, nfcPush) == 137);

static_assert(sizeof(WifiSettings) == 644);
static_assert(offsetof(WifiSettings, interfaceMode) == 4);
static_assert(offsetof(WifiSettings, ssid) == 8);
static_assert(offsetof(WifiSettings, key) == 40);
static_assert(offsetof(WifiSettings, channel) == 104);
static_assert(offsetof(WifiSettings, staticIp) == 108);
static_assert(offsetof(WifiSettings, ip) == 109);
static_assert(offsetof(WifiSettings, dns2) == 125);
static_assert(offsetof(WifiSettings, modbusServer) == 129);
static_assert(offsetof(WifiSettings, timeServerHost) == 130);
static_assert(offsetof(WifiSettings, timeServerPort) == 192);

static_assert(sizeof(EmailSettings) == 172);
static_assert(offsetof(EmailSettings, senderName) == 128);
static_assert(offsetof(EmailSettings, port) == 160);
static_assert(offsetof(EmailSettings, security) == 165);
static_assert(offsetof(EmailSettings, dailyLimit) == 166);


// Widths of the text fields, in characters (narrow) or bytes (UTF-8).
constexpr int SiteNameWidth = 20;
constexpr int SimPinWidth = 4;
constexpr int ModemNumberWidth = 16;
constexpr int SmsCentreWidth = 16;
constexpr int UssdFieldSize = 10;       // no terminator when full
constexpr int SsidFieldSize = 32;       // no terminator when full: the key follows at once
constexpr int WifiKeyWidth = 32;
constexpr int WifiKeyMinimum = 8;
constexpr int TimeServerHostWidth = 60;
constexpr int TimeServerHostMinimum = 5;
constexpr int SmtpTextWidth = 30;
constexpr int IpTextMaximum = 20;

// Byte 60: what the panel does with a call from a phone-book number.
namespace CallReaction {
constexpr int Ignore = 0, RejectAndCallBack = 1, Reject = 2, Answer = 3, Count = 4;
}

// Bits of byte 97.
namespace GsmOption {
constexpr int NoSimCard = 0, CallActive = 1, DisarmEndsCall = 2, HashEndsCall = 3, SmsActive = 4,
              SmsControl = 5, SmsControlPhoneBookOnly = 6, ConfirmSmsCommands = 7;
}
// Bits of byte 98.
namespace ModemOption {
constexpr int Echo = 0, DontConfirmOutputs = 1, NoJamming = 2, NoLowSignal = 3, NoGprsFailure = 4,
              Restart24h = 5, PrepaidCheck = 6, SendAccountState = 7;
}
// Bits of byte 99.
namespace NetworkOption {
constexpr int WifiFailure = 0, LanFailure = 1, InternetFailure = 2, RestartNoInternet = 3, ModuleLinkTamper = 4,
              BatteryTest = 5, ImpulseLine = 6, OldRadioLinkLossIsFailure = 7;
}
// Bits of byte 100.
namespace TimeOption {
constexpr int SummerTime = 0, TimeServer = 1, GsmTime = 2, AppEditsScreen = 3, NoBridgeFailure = 4, NoGprs = 5,
              NoInfoInputEvents = 6, LocalAppConnections = 7;
}
// Bits of byte 101.
namespace MobileOption {
constexpr int Push = 0, NoGatewayNodeFailure = 1;
}

// Rows of the general options that the program gives a default or that pages other than
// the SIM/WiFi page show. Bits of a byte that no row names are kept as loaded.
namespace general_option_rows {
constexpr FieldRow gsm(int bit, int on, const char* key) { return BitRow(KYR_FIELD(GeneralOptions, gsmOptions), bit, on, key); }
constexpr FieldRow network(int bit, int on, const char* key) { return BitRow(KYR_FIELD(GeneralOptions, networkOptions), bit, on, key); }
constexpr FieldRow time(int bit, int on, const char* key) { return BitRow(KYR_FIELD(GeneralOptions, timeOptions), bit, on, key); }
inline constexpr FieldRow callTime = NumberRow(KYR_FIELD(GeneralOptions, callTime), 10, 60, 20, "CAP_opt_call_time");
inline constexpr FieldRow counterViolations = NumberRow(KYR_FIELD(GeneralOptions, counterViolations), 0, 64, 3, "CAP_in_counter_violations");
inline constexpr FieldRow counterClearTime = NumberRow(KYR_FIELD(GeneralOptions, counterClearTime), 0, 60, 30, "CAP_in_counter_clear");
inline constexpr FieldRow timeZone = SignedRow(KYR_FIELD(GeneralOptions, timeZone), -24, 24, 1, "CAP_clock_time_zone");
inline constexpr FieldRow inputsInUse = NumberRow(KYR_FIELD(GeneralOptions, inputsInUse), 0, 64, 0, nullptr);
inline constexpr FieldRow outputsInUse = NumberRow(KYR_FIELD(GeneralOptions, outputsInUse), 0, 40, 0, nullptr);
inline constexpr FieldRow callActive = gsm(GsmOption::CallActive, 1, "CAP_opt_call_active");
inline constexpr FieldRow smsActive = gsm(GsmOption::SmsActive, 1, "CAP_opt_sms_active");
inline constexpr FieldRow smsControl = gsm(GsmOption::SmsControl, 1, "CAP_opt_sms_control");
inline constexpr FieldRow confirmSmsCommands = gsm(GsmOption::ConfirmSmsCommands, 1, "CAP_opt_sms_confirm");
inline constexpr FieldRow moduleLinkTamper = network(NetworkOption::ModuleLinkTamper, 0, "CAP_mod_link_tamper");
inline constexpr FieldRow batteryTest = network(NetworkOption::BatteryTest, 1, "CAP_comm_battery_test");
inline constexpr FieldRow impulseLine = network(NetworkOption::ImpulseLine, 0, "CAP_in_impulse_line");
inline constexpr FieldRow appEditsScreen = time(TimeOption::AppEditsScreen, 1, nullptr);
inline constexpr FieldRow noInfoInputEvents = time(TimeOption::NoInfoInputEvents, 0, "CAP_in_no_info_events");
inline constexpr FieldRow localAppConnections = time(TimeOption::LocalAppConnections, 1, "CAP_opt_local_app");
inline constexpr FieldRow push = BitRow(KYR_FIELD(GeneralOptions, mobileOptions), MobileOption::Push, 1, "CAP_opt_push");
inline constexpr FieldRow inputGroup1 = MaskRow(KYR_FIELD(GeneralOptions, inputGroup1), 0, 64, 0, "CAP_in_group1");
inline constexpr FieldRow inputGroup2 = MaskRow(KYR_FIELD(GeneralOptions, inputGroup2), 0, 64, 0, "CAP_in_group2");
inline constexpr FieldRow lockTime1 = NumberRow(KYR_FIELD(GeneralOptions, lockTime1), 0, 60000, 0, "CAP_in_lock_time").stepping(10);
inline constexpr FieldRow lockTime2 = NumberRow(KYR_FIELD(GeneralOptions, lockTime2), 0, 60000, 0, "CAP_in_lock_time").stepping(10);
inline constexpr FieldRow all[] = {callTime, counterViolations, counterClearTime, timeZone, inputsInUse, outputsInUse,
                                   callActive, smsActive, smsControl, confirmSmsCommands, moduleLinkTamper, batteryTest,
                                   impulseLine, appEditsScreen, noInfoInputEvents, localAppConnections, push,
                                   inputGroup1, inputGroup2, lockTime1, lockTime2};
} // namespace general_option_rows

// Rows of the WiFi settings that a new configuration sets.
namespace wifi_rows {
inline constexpr FieldRow interfaceMode = NumberRow(KYR_FIELD(WifiSettings, interfaceMode), 0, 2, 1, "CAP_opt_wifi_active");
inline constexpr FieldRow channel = NumberRow(KYR_FIELD(WifiSettings, channel), 1, 15, 13, "CAP_opt_wifi_channel").withoutDefault();
inline constexpr FieldRow timeServerPort = NumberRow(KYR_FIELD(WifiSettings, timeServerPort), 0, 65535, 123, nullptr);
inline constexpr FieldRow all[] = {interfaceMode, channel, timeServerPort};
} // namespace wifi_rows
constexpr const char* DefaultSsid = "KyrGSMIP64";

struct ProgramDefaults;

// Defaults of a new configuration for the test transmission, the general options (all
// zero, then the rows' defaults), the passwords (with a new TCP/IP key) and the WiFi
// settings. Other bytes keep their values as the panel's defaults leave them.
void SetDefaultSettings(TestTransmissionSettings& test, GeneralOptions& generalOptions, CommSettings& comm,
                        WifiSettings& wifiSettings, const ProgramDefaults& defaults);

// WiFi interface (32-bit word at byte 4 of "WIFI").
namespace WifiMode {
constexpr uint32_t Off = 0, AccessPoint = 1, Client = 2;
}

namespace EmailSecurity {
constexpr int None = 0, Tls = 1, StartTls = 2, Count = 3;
}
constexpr int EmailLimitMaximum = 500;
constexpr int EmailLimitStep = 10;

// The four bytes of an IPv4 address as "a.b.c.d".
QString IpToText(const uint8_t bytes[4]);
// A dotted address "a.b.c.d" (image/ipv4_address.h; blanks around the text allowed) into
// four bytes, first part first. Anything else stores 255.255.255.255, the
// value the panel takes for "no address".
void TextToIp(const QString& text, uint8_t bytes[4]);
// True when TextToIp reads the text as an address of its own (255.255.255.255 included).
bool IsDottedAddress(const QString& text);

// A narrow text into a field of `size` bytes that needs no terminator when full: at most
// `size` bytes of text, followed by a zero when shorter. Nothing is written past the field.
void TextToFullWidthField(const QString& text, uint8_t* field, int size);
// Reads such a field: up to the first zero, never past its `size` bytes.
QString FullWidthFieldToText(const uint8_t* field, int size);

// Every blank of a stored sender name, up to its terminator, as "_" (the panel's mail
// header takes no blanks there).
void BlanksToUnderscores(uint8_t* field, int size);

} // namespace kyr
