// The radio hub's device settings panel on a HubImage: what it shows for each kind of
// device, what it stores when another device is chosen or focus leaves it, the
// supervision time colours, and the rows that have no device to store into.
#include <gtest/gtest.h>

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QSpinBox>
#include <functional>

#include "radio/hub_params_panel.h"
#include "support/page_fixture.h"

using namespace kyr;
using namespace kyr::test;

namespace {

// The panel works directly on `image`: the tests write bytes there after the panel is built and
// read its stores back from there. `image` is declared before `panel`, so it is destroyed after it
// and outlives every use the panel makes of it.
struct HubParamsPanelTest : ::testing::Test {
    TextsLoaded texts;
    HubImage image;
    std::unique_ptr<HubParamsPanel> panel;

    void SetUp() override {
        // Position 0 motion detector, 1 contact, 2 I/O 24 V, 3 battery I/O, 4 empty, 5 socket.
        const uint8_t types[] = {1, 2, 6, 5, 0, 8};
        // Byte 0 of a position's radio record is the device type, which decides the settings page
        // and the label. Type 0 means no device.
        for (size_t p = 0; p < std::size(types); ++p) image.deviceRadio[p][0] = types[p];
        // One bit per position: 0x2F is binary 101111, so bit 4 is clear just where the type is 0.
        // Keep the mask and the types in step when adding a device.
        image.deviceMask = 0x2F;
        image.shutterMask = 0x0005;   // controllers 1 and 3
        panel = std::make_unique<HubParamsPanel>(image);
    }
};

} // namespace

TEST_F(HubParamsPanelTest, ShowsThePageOfEachDevice) {
    // Byte 0 joins the supervision minutes with the economy flag 0x20, so 0x23 is 3 minutes with
    // economy on. For a motion detector byte 1 is the sensitivity and byte 2 the presence tick.
    image.deviceConfig[0] = {0x23, 3, 1, 0, 0, 0};
    // Byte 1 packs both input modes: 5 in the low three bits, 6 in the next three, and 0x40 for
    // the first input's bistable tick. Bytes 2-3 and 4-5 are the output times, low byte first:
    // 0x4010 is 16 with the minutes flag 0x4000, and 0x801E is 30 seconds with the one-second
    // pulse flag 0x8000.
    image.deviceConfig[2] = {0x08, 5 | (6 << 3) | 0x40, 0x10, 0x40, 0x1E, 0x80};
    image.deviceConfig[3] = {0x04, 1, 0, 0, 0, 0};
    struct Case {
        int kind, position;
        HubParamsPage page;
        QString label;
    } const cases[] = {
        {0, 0, HubParamsPage::Motion, QStringLiteral("Czujka ruchu PIR-oru (1)")},
        {0, 1, HubParamsPage::None, QStringLiteral("Kontaktron TVL-oru (2)")},
        {0, 2, HubParamsPage::InputOutput, QStringLiteral("Moduł I/O IO-oru-24V (3)")},
        {0, 3, HubParamsPage::BatteryInputOutput, QStringLiteral("Moduł I/O Bat IO-oru (4)")},
        {0, 4, HubParamsPage::None, QString()},
        {1, 0, HubParamsPage::Shutter, QStringLiteral("VRB-W (1)")},
        {1, 1, HubParamsPage::None, QString()},   // not registered
    };
    // Each step also stores the device being left, so the values checked after the loop have been
    // through a show and a store as well.
    for (const Case& c : cases) {
        panel->showDevice(c.kind, c.position);
        EXPECT_EQ(panel->shownPage(), c.page) << c.position;
        EXPECT_EQ(panel->devLabel->text(), c.label) << c.position;
        // The target follows the request even where no page is shown, as for the empty position 4
        // and the unregistered shutter.
        EXPECT_EQ(panel->targetKind(), c.kind);
        EXPECT_EQ(panel->targetPosition(), c.position);
        // The panel itself is not shown here, so isVisible() would be false throughout;
        // isVisibleTo() asks whether the box would appear along with the panel.
        EXPECT_EQ(panel->ecomodecheck->isVisibleTo(panel.get()), c.kind == 0);
    }
    panel->showDevice(0, 0);
    EXPECT_EQ(panel->maxNoTransmTime->value(), 3);
    EXPECT_TRUE(panel->ecomodecheck->isChecked());
    EXPECT_EQ(panel->pirSens->value(), 3);
    EXPECT_TRUE(panel->presenceCheckbox->isChecked());
    panel->showDevice(0, 2);
    EXPECT_EQ(panel->i1too1mode->currentIndex(), 4);   // 5 shows "brak"
    EXPECT_EQ(panel->i2too2mode->currentIndex(), 4);
    // The loaded byte has the bistable bit set, but mode 5 is not the toggle, so the box is
    // disabled all the same.
    EXPECT_FALSE(panel->i1bimode->isEnabled());
    // 16 minutes are shown in seconds: 16 * 60 = 960.
    EXPECT_EQ(panel->o1time->value(), 960);
    EXPECT_EQ(panel->o2time->value(), 30);
    EXPECT_TRUE(panel->o2mono1s->isChecked());
    panel->showDevice(0, 3);
    EXPECT_TRUE(panel->omono1s->isChecked());
}

// The summary sent with the signal lists the minutes, the economy flag as 0 or 1, then bytes 1-5
// in decimal. A byte 0 of 12 | 0x20 therefore begins "12,1".
TEST_F(HubParamsPanelTest, StoresIntoTheShownDeviceBeforeTheNextIsShown) {
    QSignalSpy changed(panel.get(), &HubParamsPanel::changed);
    struct Case {
        const char* name;
        int position;
        std::function<void(HubParamsPanel&)> edit;
        HubDeviceConfig stored;
        QString summary;
    } const cases[] = {
        {"motion", 0, [](HubParamsPanel& p) { p.maxNoTransmTime->setValue(8); p.pirSens->setValue(2); p.presenceCheckbox->setChecked(true); },
         {8, 2, 1, 0, 0, 0}, QStringLiteral("8,0,2,1,0,0,0")},
        {"contact keeps time and economy", 1, [](HubParamsPanel& p) { p.ecomodecheck->click(); },
         {12 | 0x20, 0, 0, 0, 0, 0}, QStringLiteral("12,1,0,0,0,0,0")},
        {"I/O module", 2,
         [](HubParamsPanel& p) {
             p.maxNoTransmTime->setValue(6);
             p.i1too1mode->setCurrentIndex(0);
             p.i1bimode->setChecked(true);
             p.i2too2mode->setCurrentIndex(3);
             // One second above 14400 no longer goes out in seconds: it is stored as 240 minutes,
             // 0x4000 | 240 = 0x40F0, giving the bytes 0xF0, 0x40. The odd second is lost.
             p.o1time->setValue(14401);
             // 14400 is still kept in seconds, 0x3840. With the pulse flag 0x8000 it becomes
             // 0xB840, giving the bytes 0x40, 0xB8.
             p.o2time->setValue(14400);
             p.o2mono1s->setChecked(true);
         },
         {6, 0x40 | 24, 0xF0, 0x40, 0x40, 0xB8}, QStringLiteral("6,0,88,240,64,64,184")},
        {"battery I/O", 3, [](HubParamsPanel& p) { p.omono1s->setChecked(true); }, {0, 1, 0, 0, 0, 0}, QStringLiteral("0,0,1,0,0,0,0")},
    };
    for (const Case& c : cases) {
        panel->showDevice(0, c.position);
        // Showing this device stored the one before it, so signals from that store are dropped
        // before the edit. The first one left then belongs to this case.
        changed.clear();
        c.edit(*panel);
        panel->showDevice(0, 5);   // storing the shown one first
        EXPECT_EQ(image.deviceConfig[size_t(c.position)], c.stored) << c.name;
        // ASSERT rather than EXPECT, because first() on an empty list is not allowed.
        ASSERT_GE(changed.size(), 1) << c.name;
        EXPECT_EQ(changed.first().at(1).toInt(), c.position) << c.name;
        EXPECT_EQ(changed.first().at(2).toString(), c.summary) << c.name;
    }
    // An empty position shows its time, stores nothing.
    image.deviceConfig[4] = {3, 9, 9, 9, 9, 9};
    // Type 0 has no page, yet byte 0 still fills the time field. The edit to 14 must not reach the
    // image, even when storeParams() is called directly.
    panel->showDevice(0, 4);
    EXPECT_EQ(panel->maxNoTransmTime->value(), 3);
    panel->maxNoTransmTime->setValue(14);
    panel->storeParams();
    EXPECT_EQ(image.deviceConfig[4], (HubDeviceConfig{3, 9, 9, 9, 9, 9}));
}

// A device the installer did not change keeps the hub's bytes when the panel stores it:
// a bistable input of a mode other than the toggle, modes beyond the list, times kept in
// minutes, bits no control shows. What the installer changed is stored; the rest stays.
TEST_F(HubParamsPanelTest, WhatTheInstallerLeftKeepsTheHubsBytes) {
    // The loaded bytes are ones a plain re-encoding of the controls would alter. Modes 5 and 7
    // both appear as the last list entry, and 0x4064 is 100 minutes, shown as 6000 seconds, which
    // a newly entered time of that size would store in seconds. A field must be written only when
    // its control was changed.
    struct Case {
        const char* name;
        int position;
        HubDeviceConfig loaded;
        std::function<void(HubParamsPanel&)> edit;
        HubDeviceConfig stored;
    } const cases[] = {
        {"I/O module, modes ON and OFF with bistable inputs", 2, {0x05, 1 | (2 << 3) | 0x40 | 0x80, 0x10, 0x40, 0x1E, 0x80},
         [](HubParamsPanel&) {}, {0x05, 1 | (2 << 3) | 0x40 | 0x80, 0x10, 0x40, 0x1E, 0x80}},
        {"I/O module, modes beyond the list, times in minutes, spare bits", 2, {0xC7, 5 | (7 << 3), 0x64, 0x40, 0x0A, 0x40},
         [](HubParamsPanel&) {}, {0xC7, 5 | (7 << 3), 0x64, 0x40, 0x0A, 0x40}},
        {"motion detector, sensitivity 0 and spare bytes", 0, {0x45, 0, 0xFE, 7, 8, 9}, [](HubParamsPanel&) {},
         {0x45, 0, 0xFE, 7, 8, 9}},
        {"battery I/O, byte 1 beyond 0/1", 3, {0x04, 9, 0, 0, 0, 0}, [](HubParamsPanel&) {}, {0x04, 9, 0, 0, 0, 0}},
        {"I/O module, only the second time edited", 2, {0x05, 1 | 0x40, 0x64, 0x40, 0x1E, 0x80},
         [](HubParamsPanel& p) { p.o2time->setValue(40); }, {0x05, 1 | 0x40, 0x64, 0x40, 40, 0x80}},
        {"I/O module, a mode changed from the toggle clears its tick", 2, {0x05, 0x40, 5, 0, 5, 0},
         [](HubParamsPanel& p) { p.i1too1mode->setCurrentIndex(2); }, {0x05, 2, 5, 0, 5, 0}},
    };
    for (const Case& c : cases) {
        // Written while another position, or none, is shown; otherwise leaving this position would
        // store the old controls over the new bytes.
        image.deviceConfig[size_t(c.position)] = c.loaded;
        panel->showDevice(0, c.position);
        c.edit(*panel);
        panel->showDevice(0, 5);   // stores the shown one first
        EXPECT_EQ(image.deviceConfig[size_t(c.position)], c.stored) << c.name;
        panel->showDevice(0, c.position);   // stored again untouched: the same bytes
        panel->storeParams();
        EXPECT_EQ(image.deviceConfig[size_t(c.position)], c.stored) << c.name;
        // Moves away again because the next case may load the same position, as the first two do.
        panel->showDevice(0, 5);
    }
}

// Leaving a device for a row without a position still stores the edit. After that there is no
// target, and storing must not fall back to the last device shown.
TEST_F(HubParamsPanelTest, ARowWithoutAPositionHasNoTarget) {
    image.deviceConfig[0] = {5, 1, 0, 0, 0, 0};
    panel->showDevice(0, 0);
    panel->maxNoTransmTime->setValue(9);
    panel->showDevice(0, -1);   // stores position 0 once, then has no target
    EXPECT_EQ(image.deviceConfig[0][0], 9);
    EXPECT_EQ(panel->targetPosition(), -1);
    EXPECT_TRUE(panel->devLabel->text().isEmpty());
    EXPECT_FALSE(panel->maxNoTransmTime->isEnabled());
    const auto before = image.deviceConfig;
    const auto shuttersBefore = image.shutterConfig;
    panel->storeParams();
    // Three ways to miss: a device position far beyond the list, the first shutter position after
    // 0-15, and a kind that does not exist.
    panel->showDevice(0, 99);
    panel->showDevice(1, 16);
    panel->showDevice(7, 0);
    EXPECT_EQ(image.deviceConfig, before);
    EXPECT_EQ(image.shutterConfig, shuttersBefore);
}

TEST_F(HubParamsPanelTest, ShutterControllers) {
    // Byte 0 holds 4 minutes plus the top bits 0xC0, which no control shows. Byte 1 is the type
    // plus 2 times the local control choice plus 8 times the `tOff` value: 1 + 2 + 24 = 27. Byte 2
    // is the `tupSpin` value.
    image.shutterConfig[2] = {0xC4, 1 + 2 * 1 + 8 * 3, 45};
    // Settings never read or stored: the controller shows 10 minutes.
    panel->showDevice(1, 0);
    EXPECT_EQ(panel->maxNoTransmTime->value(), HubShutterSupervisionUnread);
    panel->showDevice(1, 2);
    EXPECT_EQ(panel->shutterType->currentIndex(), 1);
    EXPECT_EQ(panel->localcontrolRadio->checkedId(), 1);
    EXPECT_EQ(panel->tOff->value(), 3);
    EXPECT_EQ(panel->tupSpin->value(), 45);
    // Controller 1 was stored with 10 when left; bit 5 always set.
    EXPECT_EQ(image.shutterConfig[0][0], 0x20 | 10);
    panel->tupSpin->setValue(0);
    panel->localcontrolRadio->button(2)->setChecked(true);
    panel->showDevice(1, 1);   // not registered: shows nothing, stores nothing later
    // The loaded 4 minutes became 10, because the settings were not read from the hub and this
    // controller had not been stored before. The bits 0xC0 survive, and choice 2 adds 4 to byte 1.
    EXPECT_EQ(image.shutterConfig[2], (HubShutterConfig{0xC0 | 0x20 | 10, 1 + 4 + 24, 0}));
    panel->showDevice(1, 0);
    EXPECT_EQ(panel->maxNoTransmTime->value(), 10);   // now stored: its own value
    EXPECT_EQ(image.shutterConfig[1], (HubShutterConfig{}));
    // After a settings answer every controller shows what the hub gave.
    image.settingsRead = true;
    // Puts back the 4 minutes that the store above replaced with 10. Controller 1 is the one
    // shown, so this direct write is not overwritten.
    image.shutterConfig[2][0] = 0xC4;
    panel->showDevice(1, 2);
    EXPECT_EQ(panel->maxNoTransmTime->value(), 4);
}

TEST_F(HubParamsPanelTest, SupervisionColoursAndControls) {
    panel->showDevice(0, 0);
    // The time must cover four polls: at 60 s that is 4 minutes, so 3 is too short and 4 is
    // enough. Zero is a case of its own, supervision off.
    panel->setPollIntervalItem(1);   // 60 s
    struct Case {
        int minutes;
        SupervisionLook look;
    } const cases[] = {{0, SupervisionLook::Off}, {1, SupervisionLook::TooShort}, {3, SupervisionLook::TooShort},
                       {4, SupervisionLook::Normal}, {16, SupervisionLook::Normal}};
    for (const Case& c : cases) {
        panel->maxNoTransmTime->setValue(c.minutes);
        EXPECT_EQ(panel->supervisionLook(), c.look) << c.minutes;
    }
    panel->maxNoTransmTime->setValue(2);
    // click() acts as the user would and emits clicked(), which setChecked() does not.
    panel->ecomodecheck->click();   // ticking sets 12 minutes: four polls of 180 s
    EXPECT_EQ(panel->maxNoTransmTime->value(), 12);
    EXPECT_EQ(panel->supervisionLook(), SupervisionLook::Normal);
    // Economy triples the poll interval, so the limit is 4 * 180 s = 12 minutes and 11 falls just
    // below it. Without economy the same 11 is plenty.
    panel->maxNoTransmTime->setValue(11);
    EXPECT_EQ(panel->supervisionLook(), SupervisionLook::TooShort);
    panel->ecomodecheck->click();   // unticking keeps the time
    EXPECT_EQ(panel->maxNoTransmTime->value(), 11);
    EXPECT_EQ(panel->supervisionLook(), SupervisionLook::Normal);
    panel->setPollIntervalItem(2);
    EXPECT_EQ(panel->supervisionLook(), SupervisionLook::Normal);
    // Five minutes would do at 60 s, but the longer interval of item 2 raises the limit above it.
    // The colour must follow the interval as well as the time.
    panel->maxNoTransmTime->setValue(5);
    EXPECT_EQ(panel->supervisionLook(), SupervisionLook::TooShort);

    // A control mode other than "ON<->OFF" clears and disables its bistable box.
    panel->showDevice(0, 2);
    panel->i1too1mode->setCurrentIndex(0);
    panel->i1bimode->setChecked(true);
    EXPECT_TRUE(panel->i1bimode->isEnabled());
    // Only the change of mode is made here; the panel itself must drop the tick, or a bistable
    // flag could be stored with a mode that does not use it.
    panel->i1too1mode->setCurrentIndex(1);
    EXPECT_FALSE(panel->i1bimode->isEnabled());
    EXPECT_FALSE(panel->i1bimode->isChecked());
    panel->i1too1mode->setCurrentIndex(0);
    EXPECT_TRUE(panel->i1bimode->isEnabled());
}

TEST_F(HubParamsPanelTest, FocusLeavingThePanelStores) {
    QWidget window;
    auto* outside = new QLineEdit(&window);
    panel->setParent(&window);
    // Shown after the panel has its parent, so the panel appears with the window; a hidden widget
    // cannot take the focus.
    window.show();
    panel->showDevice(0, 0);
    // Focus has to be inside the panel first, since only a move from inside to outside triggers
    // the store. The value is set afterwards, so that nothing but this move can write 15 to the
    // image: neither storeParams() nor another showDevice() is called.
    panel->maxNoTransmTime->setFocus();
    QCoreApplication::processEvents();
    panel->maxNoTransmTime->setValue(15);
    outside->setFocus();
    QCoreApplication::processEvents();
    if (QApplication::focusWidget() != outside) GTEST_SKIP() << "no focus changes on this platform";
    EXPECT_EQ(image.deviceConfig[0][0], 15);
    panel->setParent(nullptr);
}
