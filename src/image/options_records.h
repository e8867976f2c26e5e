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

// Rows of the general options. A new configuration starts from zero and takes the rows'
// defaults; the rows marked without default leave the zero (the panel reads the SMS wait
// and the account threshold below their range as their least). Bits of a byte that no
// row names are kept as loaded.
namespace general_option_rows {
constexpr FieldRow gsm(int bit, int on, const char* key) { return BitRow(KYR_FIELD(GeneralOptions, gsmOptions), bit, on, key); }
constexpr FieldRow modem(int bit, const char* key) { return BitRow(KYR_FIELD(GeneralOptions, modemOptions), bit, 0, key); }
constexpr FieldRow network(int bit, int on, const char* key) { return BitRow(KYR_FIELD(GeneralOptions, networkOptions), bit, on, key); }
constexpr FieldRow time(int bit, int on, const char* key) { return BitRow(KYR_FIELD(GeneralOptions, timeOptions), bit, on, key); }
inline constexpr FieldRow siteName = TextRow(KYR_FIELD(GeneralOptions, siteName), SiteNameWidth, "CAP_zones_site_name");
inline constexpr FieldRow simPin = TextRow(KYR_FIELD(GeneralOptions, simPin), SimPinWidth, "CAP_opt_pin");
inline constexpr FieldRow modemNumber = TextRow(KYR_FIELD(GeneralOptions, modemNumber), ModemNumberWidth, "CAP_opt_modem_number");
inline constexpr FieldRow smsCentre = TextRow(KYR_FIELD(GeneralOptions, smsCentre), SmsCentreWidth, "CAP_opt_sms_centre");
inline constexpr FieldRow callReaction =
    NumberRow(KYR_FIELD(GeneralOptions, callReaction), 0, CallReaction::Count - 1, CallReaction::Ignore, "CAP_opt_call_reaction");
inline constexpr FieldRow callReactionTime = NumberRow(KYR_FIELD(GeneralOptions, callReactionTime), 0, 30, 0, "CAP_opt_call_reaction");
inline constexpr FieldRow callTime = NumberRow(KYR_FIELD(GeneralOptions, callTime), 10, 60, 20, "CAP_opt_call_time");
inline constexpr FieldRow clipTime = NumberRow(KYR_FIELD(GeneralOptions, clipTime), 0, 15, 0, "CAP_opt_clip_time");
inline constexpr FieldRow callLimit = NumberRow(KYR_FIELD(GeneralOptions, callLimit), 0, 100, 0, "CAP_opt_call_limit");
inline constexpr FieldRow smsLimit = NumberRow(KYR_FIELD(GeneralOptions, smsLimit), 0, 100, 0, "CAP_opt_sms_limit");
inline constexpr FieldRow smsSendWait = NumberRow(KYR_FIELD(GeneralOptions, smsSendWait), 15, 30, 15, "CAP_opt_sms_send_time").withoutDefault();
inline constexpr FieldRow ussdCode = TextRow(KYR_FIELD(GeneralOptions, ussdCode), UssdFieldSize, "CAP_opt_ussd");
inline constexpr FieldRow minMoney = NumberRow(KYR_FIELD(GeneralOptions, minMoney), 5, 100, 5, "CAP_opt_min_money").withoutDefault();
inline constexpr FieldRow counterViolations = NumberRow(KYR_FIELD(GeneralOptions, counterViolations), 0, 64, 3, "CAP_in_counter_violations");
inline constexpr FieldRow counterClearTime = NumberRow(KYR_FIELD(GeneralOptions, counterClearTime), 0, 60, 30, "CAP_in_counter_clear");
inline constexpr FieldRow clockCorrection = SignedRow(KYR_FIELD(GeneralOptions, clockCorrection), -90, 90, 0, "CAP_clock_correction");
inline constexpr FieldRow timeZone = SignedRow(KYR_FIELD(GeneralOptions, timeZone), -24, 24, 1, "CAP_clock_time_zone");
// 0 off, else on with method (value - 1).
inline constexpr FieldRow remoteAccess = NumberRow(KYR_FIELD(GeneralOptions, remoteAccess), 0, 2, 0, "CAP_opt_remote");
inline constexpr FieldRow acLossDelay = NumberRow(KYR_FIELD(GeneralOptions, acLossDelay), 0, 65000, 0, "CAP_comm_ac_delay").stepping(60);
inline constexpr FieldRow inputsInUse = NumberRow(KYR_FIELD(GeneralOptions, inputsInUse), 0, 64, 0, nullptr);
inline constexpr FieldRow outputsInUse = NumberRow(KYR_FIELD(GeneralOptions, outputsInUse), 0, 40, 0, nullptr);
inline constexpr FieldRow noSimCard = gsm(GsmOption::NoSimCard, 0, "CAP_opt_no_sim");
inline constexpr FieldRow callActive = gsm(GsmOption::CallActive, 1, "CAP_opt_call_active");
inline constexpr FieldRow disarmEndsCall = gsm(GsmOption::DisarmEndsCall, 0, "CAP_opt_disarm_ends_call");
inline constexpr FieldRow hashEndsCall = gsm(GsmOption::HashEndsCall, 0, "CAP_opt_hash_ends_call");
inline constexpr FieldRow smsActive = gsm(GsmOption::SmsActive, 1, "CAP_opt_sms_active");
inline constexpr FieldRow smsControl = gsm(GsmOption::SmsControl, 1, "CAP_opt_sms_control");
inline constexpr FieldRow smsControlPhoneBookOnly = gsm(GsmOption::SmsControlPhoneBookOnly, 0, "CAP_opt_sms_phone_book");
inline constexpr FieldRow confirmSmsCommands = gsm(GsmOption::ConfirmSmsCommands, 1, "CAP_opt_sms_confirm");
inline constexpr FieldRow echo = modem(ModemOption::Echo, "CAP_opt_sms_echo");
inline constexpr FieldRow dontConfirmOutputs = modem(ModemOption::DontConfirmOutputs, "CAP_opt_no_output_confirm");
inline constexpr FieldRow noJamming = modem(ModemOption::NoJamming, "CAP_opt_no_jamming");
inline constexpr FieldRow noLowSignal = modem(ModemOption::NoLowSignal, "CAP_opt_no_low_signal");
inline constexpr FieldRow noGprsFailure = modem(ModemOption::NoGprsFailure, "CAP_opt_no_gprs_failure");
inline constexpr FieldRow restart24h = modem(ModemOption::Restart24h, "CAP_opt_modem_restart");
inline constexpr FieldRow prepaidCheck = modem(ModemOption::PrepaidCheck, "CAP_opt_prepaid_check");
inline constexpr FieldRow sendAccountState = modem(ModemOption::SendAccountState, "CAP_opt_send_account");
// WiFi, LAN and internet failures, one list item each.
inline constexpr FieldRow networkFailures =
    MaskRow(KYR_FIELD(GeneralOptions, networkOptions), NetworkOption::WifiFailure, 3, 0, "CAP_opt_fail_list");
inline constexpr FieldRow restartNoInternet = network(NetworkOption::RestartNoInternet, 0, "CAP_opt_restart_no_internet");
inline constexpr FieldRow moduleLinkTamper = network(NetworkOption::ModuleLinkTamper, 0, "CAP_mod_link_tamper");
inline constexpr FieldRow batteryTest = network(NetworkOption::BatteryTest, 1, "CAP_comm_battery_test");
inline constexpr FieldRow impulseLine = network(NetworkOption::ImpulseLine, 0, "CAP_in_impulse_line");
inline constexpr FieldRow summerTime = time(TimeOption::SummerTime, 0, "CAP_clock_summer_time");
inline constexpr FieldRow timeServer = time(TimeOption::TimeServer, 0, "CAP_clock_time_server");
inline constexpr FieldRow gsmTime = time(TimeOption::GsmTime, 0, "CAP_clock_gsm_time");
inline constexpr FieldRow appEditsScreen = time(TimeOption::AppEditsScreen, 1, nullptr);
inline constexpr FieldRow noBridgeFailure = time(TimeOption::NoBridgeFailure, 0, "CAP_opt_no_bridge_failure");
inline constexpr FieldRow noGprs = time(TimeOption::NoGprs, 0, "CAP_opt_no_gprs");
inline constexpr FieldRow noInfoInputEvents = time(TimeOption::NoInfoInputEvents, 0, "CAP_in_no_info_events");
inline constexpr FieldRow localAppConnections = time(TimeOption::LocalAppConnections, 1, "CAP_opt_local_app");
inline constexpr FieldRow push = BitRow(KYR_FIELD(GeneralOptions, mobileOptions), MobileOption::Push, 1, "CAP_opt_push");
inline constexpr FieldRow inputGroup1 = MaskRow(KYR_FIELD(GeneralOptions, inputGroup1), 0, 64, 0, "CAP_in_group1");
inline constexpr FieldRow inputGroup2 = MaskRow(KYR_FIELD(GeneralOptions, inputGroup2), 0, 64, 0, "CAP_in_group2");
inline constexpr FieldRow lockTime1 = NumberRow(KYR_FIELD(GeneralOptions, lockTime1), 0, 60000, 0, "CAP_in_lock_time").stepping(10);
inline constexpr FieldRow lockTime2 = NumberRow(KYR_FIELD(GeneralOptions, lockTime2), 0, 60000, 0, "CAP_in_lock_time").stepping(10);
inline constexpr FieldRow all[] = {siteName, simPin, modemNumber, smsCentre, callReaction, callReactionTime, callTime, clipTime,
                                   callLimit, smsLimit, smsSendWait, ussdCode, minMoney, counterViolations,
                                   counterClearTime, clockCorrection, timeZone, remoteAccess, acLossDelay, inputsInUse,
                                   outputsInUse, noSimCard, callActive, disarmEndsCall, hashEndsCall, smsActive,
                                   smsControl, smsControlPhoneBookOnly, confirmSmsCommands, echo, dontConfirmOutputs,
                                   noJamming, noLowSignal, noGprsFailure, restart24h, prepaidCheck, sendAccountState,
                                   networkFailures, restartNoInternet, moduleLinkTamper, batteryTest, impulseLine,
                                   summerTime, timeServer, gsmTime, appEditsScreen, noBridgeFailure, noGprs,
                                   noInfoInputEvents, localAppConnections, push, inputGroup1, inputGroup2, lockTime1,
                                   lockTime2};
} // namespace general_option_rows

// Rows of the WiFi settings. A new configuration sets the interface and the time server's
// port here, and the network name, key and time server in the reset; the rows without
// default keep what the panel's defaults leave.
namespace wifi_rows {
constexpr FieldRow address(Field field, const char* key) { return NumberRow(field, 0, 0xFFFFFFFF, 0, key).withoutDefault(); }
inline constexpr FieldRow interfaceMode = NumberRow(KYR_FIELD(WifiSettings, interfaceMode), 0, 2, 1, "CAP_opt_wifi_active");
inline constexpr FieldRow ssid = TextRow(KYR_FIELD(WifiSettings, ssid), SsidFieldSize, "CAP_opt_ssid");
inline constexpr FieldRow key = TextRow(KYR_FIELD(WifiSettings, key), WifiKeyWidth, "CAP_opt_wpa");
inline constexpr FieldRow channel = NumberRow(KYR_FIELD(WifiSettings, channel), 1, 15, 13, "CAP_opt_wifi_channel").withoutDefault();
inline constexpr FieldRow staticIp = FlagRow(KYR_FIELD(WifiSettings, staticIp), 0, "CAP_opt_static_ip").withoutDefault();
inline constexpr FieldRow ip = address(KYR_FIELD(WifiSettings, ip), "CAP_opt_ip");
inline constexpr FieldRow mask = address(KYR_FIELD(WifiSettings, mask), "CAP_opt_mask");
inline constexpr FieldRow gateway = address(KYR_FIELD(WifiSettings, gateway), "CAP_opt_gateway");
inline constexpr FieldRow dns1 = address(KYR_FIELD(WifiSettings, dns1), "CAP_opt_dns1");
inline constexpr FieldRow dns2 = address(KYR_FIELD(WifiSettings, dns2), "CAP_opt_dns2");
inline constexpr FieldRow timeServerHost = TextRow(KYR_FIELD(WifiSettings, timeServerHost), TimeServerHostWidth, "CAP_clock_server_host");
inline constexpr FieldRow timeServerPort = NumberRow(KYR_FIELD(WifiSettings, timeServerPort), 0, 65535, 123, nullptr);
inline constexpr FieldRow all[] = {interfaceMode, ssid, key, channel, staticIp, ip, mask, gateway, dns1, dns2,
                                   timeServerHost, timeServerPort};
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

// Rows of the e-mail settings; a new configuration leaves them as the panel's defaults do.
namespace email_rows {
constexpr FieldRow text(Field field, const char* key) { return TextRow(field, SmtpTextWidth, key); }
inline constexpr FieldRow server = text(KYR_FIELD(EmailSettings, server), "CAP_opt_smtp_server");
inline constexpr FieldRow user = text(KYR_FIELD(EmailSettings, user), "CAP_opt_smtp_user");
inline constexpr FieldRow password = text(KYR_FIELD(EmailSettings, password), "CAP_opt_smtp_password");
inline constexpr FieldRow senderAddress = text(KYR_FIELD(EmailSettings, senderAddress), "CAP_opt_sender_address");
inline constexpr FieldRow senderName = text(KYR_FIELD(EmailSettings, senderName), "CAP_opt_sender_name");
inline constexpr FieldRow port = NumberRow(KYR_FIELD(EmailSettings, port), 0, 65535, 0, "CAP_opt_smtp_port").withoutDefault();
inline constexpr FieldRow active = FlagRow(KYR_FIELD(EmailSettings, active), 0, "CAP_opt_email_active").withoutDefault();
inline constexpr FieldRow viaBridge = FlagRow(KYR_FIELD(EmailSettings, viaBridge), 0, "CAP_opt_email_bridge").withoutDefault();
inline constexpr FieldRow smsOnFailure = FlagRow(KYR_FIELD(EmailSettings, smsOnFailure), 0, "CAP_opt_sms_on_failure").withoutDefault();
inline constexpr FieldRow security =
    NumberRow(KYR_FIELD(EmailSettings, security), 0, EmailSecurity::Count - 1, 0, "CAP_opt_security").withoutDefault();
inline constexpr FieldRow dailyLimit = NumberRow(KYR_FIELD(EmailSettings, dailyLimit), 0, EmailLimitMaximum, 100, "CAP_opt_email_limit")
                                           .stepping(EmailLimitStep)
                                           .withoutDefault();
inline constexpr FieldRow all[] = {server, user, password, senderAddress, senderName, port,
                                   active, viaBridge, smsOnFailure, security, dailyLimit};
} // namespace email_rows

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
