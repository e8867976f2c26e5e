/*
 * Gives a new configuration its starting values: the row tables supply the fixed ones, while
 * texts, passwords and the random network key are written separately. Each record is changed in
 * place.
 */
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
    // Each round writes two digits and a terminator that the next round overwrites; the last
    // terminator lands on text[16], so 17 bytes suffice.
    for (int k = 0; k < 8; ++k) std::snprintf(text + 2 * k, 3, "%02x", raw[k]);
    std::memcpy(target, text, 16);
    target[16] = 0;
}

void SetDefaultSettings(TestTransmissionSettings& test, GeneralOptions& options, CommSettings& comm,
                        WifiSettings& wifi, const ProgramDefaults& defaults) {
    ApplyRowDefaults(test_transmission_rows::all, test);
    TextToAnsiField(QStringLiteral("System ok"), test.smsText, TestSmsWidth);

    // Cleared first, so that bytes no row covers start at zero.
    options.fill(0);
    ApplyRowDefaults(general_option_rows::all, options);

    MakeRandomHexKey(comm.tcpKey);
    TextToAnsiField(defaults.commPassword, comm.commPassword, CommPasswordWidth);
    TextToAnsiField(defaults.servicePassword, comm.servicePassword, ServicePasswordWidth);
    ApplyRowDefaults(comm_rows::all, comm);

    ApplyRowDefaults(wifi_rows::all, wifi);
    TextToAnsiField(QString::fromLatin1(DefaultSsid), wifi.ssid, 32);
    TextToAnsiField(defaults.wifiKey, wifi.key, 32);
    TextToUtf8Field(defaults.timeServerHost, wifi.timeServerHost, 60);
}

// For example, the arming zones (block 1, option 2) land at byte 94 + 86 + 2 = 182.
void SetDefaultEventOptions(SystemEventNotifications& events) { ApplyRowDefaults(event_option_rows::all, events); }

} // namespace kyr
