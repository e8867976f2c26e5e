// The mobile application's screens: layout, the default screens, captions and the
// connection text its QR code carries.
#include <gtest/gtest.h>

#include "image/mobile_records.h"
#include "image/settings_image.h"
#include "image/settings_records.h"
#include "image/text_fields.h"
#include "image/texts.h"
#include "support/page_fixture.h"
#include "support/random_fill.h"

using namespace kyr;

TEST(MobileScreens, SectionIsTheRecord) {
    SettingsRecords r;
    const std::span<uint8_t> bytes = RecordOf(r, "SCREEN");
    ASSERT_EQ(bytes.size(), 2448u);
    EXPECT_EQ(bytes.data(), r.mobileScreens.data());
    EXPECT_EQ(reinterpret_cast<uint8_t*>(&r.mobileScreens.tile[5]) - bytes.data(), 5 * 51);
}

TEST(MobileScreens, DefaultScreensHoldTheElevenTiles) {
    MobileScreens s;
    s.fill(0xEE);
    ResetMobileScreens(s);
    struct Expected { int type, byte35, byte36; };
    const Expected tiles[] = {{1, 1, 1}, {3, 1, 1}, {40, 0, 0}, {7, 255, 0}, {9, 0, 0}, {13, 0, 0},
                              {17, 3, 0}, {6, 0, 0}, {11, 0, 0}, {15, 4, 0}, {12, 0, 0}};
    for (int t = 0; t < MobileTileCount; ++t) {
        const MobileWidget& w = s.tile[t];
        if (t < 11) {
            EXPECT_EQ(w.type, tiles[t].type) << t;
            EXPECT_EQ(w.parameter[0], tiles[t].byte35) << t;
            EXPECT_EQ(w.parameter[1], tiles[t].byte36) << t;
        } else {
            EXPECT_EQ(w.type, 0) << t;
        }
        EXPECT_EQ(w.page, t < 24 ? 0 : 1) << t;
        EXPECT_EQ(w.x, 0);
        EXPECT_EQ(w.y, 0);
        EXPECT_EQ(w.caption[0], 0);
        for (int p = 2; p < 16; ++p) EXPECT_EQ(w.parameter[p], 0) << t << ' ' << p;
    }
}

TEST(MobileScreens, ANewConfigurationResetsTheScreensAsWell) {
    SettingsRecords r;
    r.mobileScreens.fill(0x5A);
    ResetMobileScreens(r.mobileScreens);
    MobileScreens expected;
    ResetMobileScreens(expected);
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), r.mobileScreens.begin()));
}

TEST(MobileScreens, CaptionsKeepOneWidth) {
    MobileWidget w;
    w.fill(0x41);
    // 25 letters are stored as 20: typing is limited to that, so nothing is cut later.
    SetMobileCaption(w, QString(25, u'x'));
    EXPECT_EQ(MobileCaption(w), QString(20, u'x'));
    EXPECT_EQ(w.caption[20], 0);
    EXPECT_EQ(w.caption[21], 0x41);   // bytes past the stored width stay as they are
    // A multi-byte letter is never split.
    SetMobileCaption(w, QString(19, u'a') + QString::fromUtf8("ż"));
    EXPECT_EQ(MobileCaption(w), QString(19, u'a'));
    // A caption read from a file with 30 bytes is shown with the stored width.
    TextToUtf8Field(QString(30, u'b'), w.caption, MobileCaptionFieldWidth);
    EXPECT_EQ(MobileCaption(w), QString(20, u'b'));
    // A file whose 20th byte cuts a letter in two shows the letters before it.
    TextToUtf8Field(QString(19, u'c') + QString::fromUtf8("łłł"), w.caption, MobileCaptionFieldWidth);
    EXPECT_EQ(MobileCaption(w), QString(19, u'c'));
}

TEST(MobileScreens, PropertyPagesByType) {
    EXPECT_EQ(MobilePropertiesOf(0), MobileProperties::None);
    EXPECT_EQ(MobilePropertiesOf(2), MobileProperties::Zones);
    EXPECT_EQ(MobilePropertiesOf(4), MobileProperties::OutputList);
    EXPECT_EQ(MobilePropertiesOf(7), MobileProperties::InputList);
    EXPECT_EQ(MobilePropertiesOf(5), MobileProperties::Input);
    EXPECT_EQ(MobilePropertiesOf(14), MobileProperties::AnalogInput);
    for (int t : {15, 20, 33, 54, 60, 76}) EXPECT_EQ(MobilePropertiesOf(t), MobileProperties::Control) << t;
    for (int t : {46, 48, 50}) EXPECT_EQ(MobilePropertiesOf(t), MobileProperties::SensorValue) << t;
    for (int t : {47, 49, 51}) EXPECT_EQ(MobilePropertiesOf(t), MobileProperties::SensorThresholds) << t;
    EXPECT_EQ(MobilePropertiesOf(45), MobileProperties::Thresholds);
    EXPECT_EQ(MobilePropertiesOf(34), MobileProperties::GroupOn);
    EXPECT_EQ(MobilePropertiesOf(35), MobileProperties::GroupOff);
    EXPECT_EQ(MobilePropertiesOf(36), MobileProperties::WirelessClimate);
    for (int t : {8, 10, 37, 44, 52, 53, 77, 255}) EXPECT_EQ(MobilePropertiesOf(t), MobileProperties::None) << t;
}

TEST(MobileScreens, EveryTypeHasANameInEveryLanguage) {
    for (Language language : {Language::Polish, Language::English}) {
        test::LoadProgramTexts(language);
        for (int t = 0; t < MobileWidgetTypeCount; ++t) {
            const QString id = MobileTypeNameId(t);
            EXPECT_FALSE(Tr(id).isEmpty()) << t;
            EXPECT_NE(Tr(id), id) << t;   // a missing text shows its identifier
        }
    }
    test::LoadProgramTexts(Language::Polish);
}

TEST(MobileConnection, TextJoinsTheFiveFields) {
    EXPECT_EQ(MobileConnectionText("0123456789abcdef", "+48600100200", "ABCDEF0123456789", "192.168.1.20", "Dom"),
              QStringLiteral("0123456789abcdef;+48600100200;ABCDEF0123456789;192.168.1.20;Dom"));
    // An empty panel identifier leaves an empty field between the second and third ";".
    EXPECT_EQ(MobileConnectionText("k", "1", "", "ip", "s"), QStringLiteral("k;1;;ip;s"));
}

TEST(MobileConnection, QrPayloadIsNarrowAndAtMost512Characters) {
    EXPECT_EQ(QrPayload(QString::fromUtf8("Łódź")), QByteArray("\xA3\xF3" "d\x9F"));
    EXPECT_EQ(QrPayload(QString(600, u'a')).size(), 512);
    EXPECT_EQ(QrPayload(QStringLiteral("a") + QChar(0) + QStringLiteral("b")), QByteArray("ab"));
}
