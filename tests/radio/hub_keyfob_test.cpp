// The radio hub's keyfob buttons: the section "ORUCFG" through the keyfob tab and back,
// the hub's copy of the buttons that the settings write sends, and the function field
// whose value the list does not have.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

#include "image/new_configuration.h"
#include "image/text_fields.h"
#include "protocol/hub_keyfob_config.h"
#include "protocol/hub_requests.h"
#include "radio/hub_keyfob_tab.h"
#include "support/page_fixture.h"
#include "support/random_fill.h"

using namespace kyr;
using namespace kyr::test;

TEST(HubKeyfobConfig, FunctionFieldAndPairs) {
    struct Case {
        uint8_t field;
        int item;
    } const cases[] = {{0, 0}, {7, 7}, {0x37, 7}, {8, -1}, {9, -1}, {15, -1}, {0xF3, 3}};
    for (const Case& c : cases) EXPECT_EQ(HubKeyfobFunctionItem(c.field), c.item) << int(c.field);
    EXPECT_EQ(HubKeyfobFunctionField(-1), 15);
    EXPECT_EQ(HubKeyfobFunctionField(7), 7);

    std::array<uint8_t, HubKeyfobConfigSize> section{};
    section[0] = 0x13;     // A: function 3, zone 1
    section[64] = 0xA6;    // B: function 6, zones 2 and 4
    section[128] = 0x0F;   // C: nothing chosen
    section[192] = 0xF7;   // D: check status, all zones
    EXPECT_EQ(HubKeyfobPairsOf(section), (std::array<uint8_t, 8>{3, 1, 6, 0x0A, 15, 0, 7, 0x0F}));
    HubImage image;
    ApplyHubKeyfobConfig(section, true, image);
    EXPECT_EQ(image.keyfobPairs[3], 0x0A);
    EXPECT_EQ(image.keyfobDoubleClick, 1);
    // The settings write carries them at bytes 246-254.
    image.settingsRead = true;
    const auto request = HubWriteSettingsRequest(image, 60);
    ASSERT_TRUE(request);
    EXPECT_EQ(std::vector<uint8_t>(request->begin() + 246, request->end()), (std::vector<uint8_t>{3, 1, 6, 0x0A, 15, 0, 7, 0x0F, 1}));
}

struct HubKeyfobTabTest : ::testing::Test {
    TextsLoaded texts;
    ModelHolder h;
    HubImage image;
    HubKeyfobTab tab{*h.model, image};
    std::array<uint8_t, HubKeyfobConfigSize>& section() { return h.records().hubKeyfobConfig; }
};

TEST_F(HubKeyfobTabTest, DefaultsRoundTrip) {
    test::RandomFill(7).bytes(section());
    ResetHubKeyfobRecord(h.records());
    int shown = 0;
    QObject::connect(&tab, &HubKeyfobTab::shown, [&] { ++shown; });
    tab.HubKeyfobConfigToGUI();
    EXPECT_EQ(shown, 1);
    for (const auto& b : tab.buttons) {
        EXPECT_EQ(b.function->currentIndex(), 0);
        EXPECT_TRUE(b.smsOn->text().isEmpty());
        EXPECT_FALSE(b.addNumber->isChecked());
    }
    EXPECT_EQ(tab.buttons[0].function->count(), HubKeyfobFunctionCount);
    tab.GUIToHubKeyfobConfig();
    EXPECT_TRUE(std::all_of(section().begin(), section().end(), [](uint8_t b) { return b == 0; }));
    EXPECT_EQ(image.keyfobPairs, (std::array<uint8_t, 8>{}));
    EXPECT_EQ(image.keyfobDoubleClick, 0);
}

TEST_F(HubKeyfobTabTest, EveryByteRoundTrips) {
    // Valid values in every field: functions 0-7, any zones, texts of 30 characters.
    test::RandomFill(11).bytes(section());
    for (int b = 0; b < 4; ++b) {
        uint8_t* p = section().data() + 64 * b;
        p[0] = uint8_t((p[0] & 0xF0) | (b * 2 + 1) % 8);
        p[1] = b % 2;
        std::fill(p + 2, p + 64, 0);
        TextToAnsiField(QStringLiteral("Włączono %1 ąęśćżź").arg(b), p + 2, 30);
        TextToAnsiField(QString(30, QLatin1Char('x')), p + 33, 30);
    }
    image.keyfobDoubleClick = 1;
    const auto before = section();
    tab.HubKeyfobConfigToGUI();
    EXPECT_TRUE(tab.doubleClick->isChecked());
    section().fill(0);
    tab.GUIToHubKeyfobConfig();
    // The eight unused bytes are carried in the section, not shown.
    for (size_t k = 0; k < 258; ++k) EXPECT_EQ(section()[k], before[k]) << k;
    EXPECT_EQ(image.keyfobPairs, HubKeyfobPairsOf(before));
    EXPECT_EQ(image.keyfobDoubleClick, 1);
}

TEST_F(HubKeyfobTabTest, FunctionWithoutAnItemAndIndependentRecipients) {
    section()[0] = 0x29;   // function 9: no item; zone 2
    tab.HubKeyfobConfigToGUI();
    EXPECT_EQ(tab.buttons[0].function->currentIndex(), -1);
    EXPECT_TRUE(tab.buttons[0].zones[1]->isChecked());
    tab.qh_sendmaskn[2]->setChecked(true);
    tab.GUIToHubKeyfobConfig();
    EXPECT_EQ(section()[0], 0x2F);   // written back as 15
    EXPECT_EQ(section()[256], 0x04);
    EXPECT_EQ(section()[257], 0x00);
    EXPECT_EQ(image.keyfobPairs[0], 15);
    EXPECT_EQ(image.keyfobPairs[1], 2);
}

TEST_F(HubKeyfobTabTest, DoubleClickFollowsTheHub) {
    tab.HubKeyfobConfigToGUI();
    EXPECT_FALSE(tab.doubleClick->isChecked());
    image.keyfobDoubleClick = 1;
    tab.ShowHubDoubleClick();
    EXPECT_TRUE(tab.doubleClick->isChecked());
}
