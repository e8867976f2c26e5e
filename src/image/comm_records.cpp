#include "image/comm_records.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <QRandomGenerator>

#include "image/bytes.h"
#include "image/options_records.h"
#include "image/program_defaults.h"
#include "image/text_fields.h"

namespace kyr {

void MakeRandomHexKey(uint8_t target[17]) {
    uint32_t words[2];
    QRandomGenerator::system()->fillRange(words, 2);
    uint8_t raw[8];
    putU32(raw, words[0]);
    putU32(raw + 4, words[1]);
    char text[17];
    for (int k = 0; k < 8; ++k) std::snprintf(text + 2 * k, 3, "%02x", raw[k]);
    std::memcpy(target, text, 16);
    target[16] = 0;
}

void SetDefaultSettings(TestTransmissionSettings& test, GeneralOptions& options, CommSettings& comm,
                        WifiSettings& wifi, const ProgramDefaults& defaults) {
    test.kind = 0;
    test.schedule = 0;
    test.hour = 24;
    test.minute = 0;
    test.recipients = 0x01;
    TextToAnsiField(QStringLiteral("System ok"), test.smsText, TestSmsWidth);
    test.firstInput = 1;
    test.lastInput = 8;
    test.firstOutput = 1;
    test.lastOutput = 8;

    options.fill(0);
    ApplyRowDefaults(general_option_rows::all, options);

    MakeRandomHexKey(comm.tcpKey);
    TextToAnsiField(defaults.commPassword, comm.commPassword, CommPasswordWidth);
    TextToAnsiField(defaults.servicePassword, comm.servicePassword, ServicePasswordWidth);
    comm.options |= CommOption::SmsConfiguration;

    ApplyRowDefaults(wifi_rows::all, wifi);
    TextToAnsiField(QString::fromLatin1(DefaultSsid), wifi.ssid, 32);
    TextToAnsiField(defaults.wifiKey, wifi.key, 32);
    TextToUtf8Field(defaults.timeServerHost, wifi.timeServerHost, 60);
}

void SetDefaultEventOptions(SystemEventNotifications& events) {
    using namespace EventOption;
    auto& b = events.block;
    b[EventAlarm].options[AlarmAddZone] = 1;
    b[EventAlarm].options[AlarmOnlyOne] = 1;
    b[EventAlarm].options[AlarmZones] = 0x01;     // zone 1 only
    b[EventArming].options[ArmingAddZone] = 1;
    b[EventArming].options[ArmingAddUser] = 1;
    b[EventArming].options[ArmingZones] = 0x01;
    b[EventInputFailure].options[FailureAddInput] = 1;
    b[EventTamper].options[TamperAddSource] = 1;
    b[EventTamper].options[TamperAddZone] = 1;
    b[EventLowBattery].options[LowBatteryAddDevice] = 1;
    b[EventPanic].options[LoudAlarm] = 0;
    b[EventFire].options[LoudAlarm] = 1;
}

} // namespace kyr
