// What a new configuration holds in the areas whose pages are still to come, field by
// field as the panel reads them.
#include <gtest/gtest.h>

#include "image/logic_records.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "image/bytes.h"
#include "image/new_configuration.h"
#include "image/page_codecs.h"
#include "image/settings_model.h"
#include "image/text_fields.h"
#include "support/page_fixture.h"

using namespace kyr;

namespace {

struct NewConfigurationFixture : ::testing::Test {
    test::TextsLoaded textsLoaded;
    test::RecordingFeedback feedback;
    std::unique_ptr<SettingsModel> model = std::make_unique<SettingsModel>(feedback);
    PageCodecs codecs{*model};
    SettingsRecords& r = model->records;

    const uint8_t* section(std::string_view name) { return RecordOf(r, name).data(); }
};

} // namespace

TEST_F(NewConfigurationFixture, SensorsAndAnalogInput) {
    for (const SectionLayout& l : SectionList) std::fill_n(RecordOf(r, l.name).data(), l.length, uint8_t(0x5A));
    codecs.ResetToDefaults();
    const uint8_t* t = section("WIRE") + 228 * 7;
    EXPECT_EQ(Utf8FieldToText(t, 20), QStringLiteral("czujnik 8"));
    EXPECT_EQ(getF32(t + 24), 99.0f);
    EXPECT_EQ(getF32(t + 28), 0.0f);
    EXPECT_EQ(getF32(t + 32), 10.0f);
    EXPECT_EQ(getF32(t + 36), 1.0f);
    EXPECT_EQ(t[40], 2);
    EXPECT_EQ(t[41], 2);
    EXPECT_EQ(getU16(t + 216), 30);
    EXPECT_EQ(t[43], 0);   // notifications cleared
    const uint8_t* h = section("HUMI") + 168 * 2;
    EXPECT_EQ(Utf8FieldToText(h, 20), QStringLiteral("czujnik 3"));
    EXPECT_EQ(h[21], 80);
    EXPECT_EQ(h[22], 20);
    EXPECT_EQ(h[23], 5);
    EXPECT_EQ(getU16(h + 156), 30);
    EXPECT_EQ(h[27], 0x5A);   // the humidity reset keeps the notifications
    EXPECT_EQ(h[26], 0x5A);   // and the options
    const uint8_t* co2 = section("CO2");
    EXPECT_EQ(getU16(co2 + 22), 700);
    EXPECT_EQ(getU16(co2 + 26), 200);
    EXPECT_EQ(getU16(section("TVOC") + 26), 100);
    const uint8_t* a = section("ANINP");
    EXPECT_EQ(a[0], 0);
    EXPECT_EQ(a[22], 2);
    EXPECT_EQ(getF32(a + 36), 1.0f);
    EXPECT_EQ(Utf8FieldToText(a + 40, 5), QStringLiteral("V"));
    EXPECT_EQ(getU16(a + 52), 10000);
    EXPECT_EQ(getF32(a + 56), 10.0f);
}

TEST_F(NewConfigurationFixture, ThermostatsDoorPhoneMqttAndLightModules) {
    codecs.ResetToDefaults();
    const uint8_t* th = section("TERMOST") + 132 * 4;
    EXPECT_EQ(Utf8FieldToText(th, 20), QStringLiteral("5. Termostat"));
    EXPECT_EQ(th[21], 0x80);
    EXPECT_EQ(th[22], 0x03);
    EXPECT_EQ(getF32(th + 28), 23.0f);
    EXPECT_EQ(getF32(th + 44), 10.0f);
    // Saturday: 06:00 T1, 07:30 T4, 16:00 T2, 22:00 T3.
    const uint8_t* saturday = th + 48 + 12 * 6;
    const uint8_t periods[12] = {6, 0, 0, 7, 30, 3, 16, 0, 1, 22, 0, 2};
    EXPECT_EQ(std::memcmp(saturday, periods, 12), 0);
    const uint8_t* d = section("DPX1");
    EXPECT_EQ(d[7], 0);
    EXPECT_EQ(d[8], 2);
    EXPECT_EQ(d[9], 98);
    EXPECT_EQ(d[10], 8);
    EXPECT_EQ(d[11], 50);
    const uint8_t* m = section("MQTT");
    EXPECT_EQ(getU16(m + 112), 2);
    EXPECT_EQ(getU16(m + 114), 1883);
    EXPECT_LE(m[116], 254);
    const uint8_t* light = section("ARGB") + 68 + 128 + 8 * 15;   // module 2, input I16
    EXPECT_EQ(getU16(light), 0x8000);
    EXPECT_EQ(light[4], 0);
    EXPECT_EQ(light[5], 4);
}

TEST_F(NewConfigurationFixture, FullResetAreas) {
    for (const SectionLayout& l : SectionList) std::fill_n(RecordOf(r, l.name).data(), l.length, uint8_t(0xA5));
    model->screens.fill(0xA5);
    codecs.ResetAllSettings();
    // Touch panels: panel 1 shows zone 1, panel 2 zone 2, the saver after 10 minutes.
    EXPECT_EQ(section("M_QVD1")[18], 1);
    EXPECT_EQ(section("M_QVD2")[19], 2);
    EXPECT_EQ(section("M_QVD3")[18], 0);
    EXPECT_EQ(section("M_QVD4")[99], 10);
    EXPECT_EQ(section("M_QVD1")[2], 1);
    EXPECT_EQ(section("M_QVD1")[5], 0);
    EXPECT_EQ(section("M_TLAB")[100], 0);
    // NFC reader 3: zones 1 and 2, relay 2 s, output 9, relay mode 1 with housing tamper, buzzer.
    const uint8_t* nfc = section("NFC") + 14;
    EXPECT_EQ(nfc[0], 3);
    EXPECT_EQ(nfc[1], 2);
    EXPECT_EQ(nfc[3], 9);
    EXPECT_EQ(nfc[4], 0x81);
    EXPECT_EQ(nfc[5], 0x02);
    // Shutters: channel = number + 2; group 1 holds shutters 1-3 under local control.
    EXPECT_EQ(section("SHUTT")[32 * 31 + 28], 34);
    EXPECT_EQ(getU32(section("SHUTT") + 1024 + 24), 7u);
    EXPECT_EQ(section("SHUTT")[1024 + 35], 0x04);
    EXPECT_EQ(section("ARGB")[17 * 3 + 7], 0x80);
    EXPECT_EQ(section("ARGB")[330], 0);   // type rows
    // Older radio module: buttons A-D arm night, disarm, panic, status; SMS to phone 1.
    EXPECT_EQ(section("QHCFG")[64 * 3], 7);
    EXPECT_EQ(section("QHCFG")[64 * 4], 0);
    EXPECT_EQ(section("QHCFG")[320], 1);
    EXPECT_EQ(section("ORUCFG")[0], 0);
    EXPECT_EQ(section("M_XK4")[257], 0);
    // Logic: one condition, then- and else-action per block, one timer, one start action.
    EXPECT_EQ(section("LOGBIN")[320], 1);
    EXPECT_EQ(section("LOGBIN")[324 + 520 * 19 + 516], 1);
    EXPECT_EQ(getU32(section("LOGBIN") + 10724), 0u);
    EXPECT_EQ(section("LOGBIN")[11932], 1);
    EXPECT_EQ(section("LOGBIN")[11348], 0);   // block names
    // The logic script is the default one, so that a write never sends an empty script.
    const QByteArray defaultScript = DefaultLogicScript();
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(section("LOGTXT")), defaultScript.size() + 1),
              defaultScript + '\0');
    EXPECT_EQ(section("MACRO")[0], 0);
    EXPECT_EQ(section("SMOG")[0], 0);
    // Mobile screens: arming, disarming, USSD codes ... on page 1; tiles 24-47 on page 2.
    const uint8_t* tiles = section("SCREEN");
    EXPECT_EQ(tiles[0], 1);
    EXPECT_EQ(tiles[35], 1);
    EXPECT_EQ(tiles[51 * 2], 40);
    EXPECT_EQ(tiles[51 * 9 + 35], 4);
    EXPECT_EQ(tiles[51 * 11], 0);
    EXPECT_EQ(tiles[51 * 24 + 3], 1);
    EXPECT_EQ(tiles[51 * 23 + 3], 0);
    // Touch-panel screens: the twelve default widgets of every panel.
    for (int n = 0; n < 4; ++n) {
        const uint8_t* set = model->screens.data() + 3888 * n;
        EXPECT_EQ(set[54 * 11], 15) << n;
        EXPECT_EQ(set[54 * 3 + 38], 252) << n;
        EXPECT_EQ(set[54 * 8 + 41], 255) << n;
        EXPECT_EQ(set[54 * 12], 0) << n;
    }
}
