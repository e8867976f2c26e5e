// The global input options on the inputs page (input groups with their lock times,
// counting inputs, impulse line, INFO events) and the module-link tamper option on the
// modules page: their bytes and bits in the general options, and a round trip that keeps
// every byte.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QListWidget>
#include <QSpinBox>
#include <cstring>
#include <vector>

#include "image/bytes.h"
#include "image/module_records.h"
#include "image/options_records.h"
#include "pages/inputs/inputs_page.h"
#include "pages/modules/modules_page.h"
#include "pages/options/general_options_codec.h"
#include "support/page_fixture.h"
#include "support/random_fill.h"

using namespace kyr;

namespace {

// Drives one options codec with two pages attached as views, so GeneralOptionsToGUI fills the
// controls of both pages from the same raw option bytes and GUIToGeneralOptions gathers them back
// into that record. Each test either writes bytes and reads controls or edits controls and
// compares bytes. Members are built in declaration order: the model holder comes first because the
// pages and the codec take the model from it, and the constructor can register the views only once
// pages and codec exist.
struct InputOptionsFixture : ::testing::Test {
    test::TextsLoaded textsLoaded;
    test::ModelHolder h;
    SettingsRecords& r = h.records();
    ModuleNames names = test::BuiltModuleNames();
    InputsPage inputs{*h.model, h.feedback, names};
    ModulesPage modules{*h.model, h.feedback};
    GeneralOptionsCodec codec{*h.model};
    const InputsPage::Controls& c = inputs.controls();

    InputOptionsFixture() {
        codec.addView(inputs.globalOptionsView());
        codec.addView(modules.generalOptionsView());
    }
    // Returns a copy, so a snapshot taken before storing is not altered when the codec writes the
    // record.
    std::vector<uint8_t> options() const { return {r.generalOptions.begin(), r.generalOptions.end()}; }
};

// Random eight-byte lock times seldom fit a spin box, which holds an int. The bytes survive only
// if a control that nobody edited leaves its field as loaded instead of writing back a clipped
// value.
TEST_F(InputOptionsFixture, ShowingAndStoringKeepsEveryByte) {
    test::RandomFill fill(15);
    for (int round = 0; round < 20; ++round) {
        fill.bytes(r.generalOptions.bytes());
        const std::vector<uint8_t> before = options();
        codec.GeneralOptionsToGUI();
        codec.GUIToGeneralOptions();
        EXPECT_EQ(options(), before) << "round " << round;
    }
}

TEST_F(InputOptionsFixture, ControlsShowTheirBytes) {
    r.generalOptions.fill(0);
    // One bit per list item, counted from the lowest: bits 0, 1 and 63 tick items 0, 1 and 63 of
    // the first group, and 0x10 below ticks item 4 of the second.
    putU64(r.generalOptions.data() + 104, 0x8000000000000003ull);
    putU64(r.generalOptions.data() + 112, 0x10ull);
    putU64(r.generalOptions.data() + 120, 1230);
    putU64(r.generalOptions.data() + 128, 60000);
    r.generalOptions[79] = 7;
    r.generalOptions[80] = 45;
    r.generalOptions[99] = uint8_t(1u << 6 | 1u << 4);
    r.generalOptions[100] = uint8_t(1u << 6);
    codec.GeneralOptionsToGUI();
    EXPECT_EQ(c.group1->item(0)->checkState(), Qt::Checked);
    EXPECT_EQ(c.group1->item(1)->checkState(), Qt::Checked);
    EXPECT_EQ(c.group1->item(2)->checkState(), Qt::Unchecked);
    EXPECT_EQ(c.group1->item(63)->checkState(), Qt::Checked);
    EXPECT_EQ(c.group2->item(4)->checkState(), Qt::Checked);
    EXPECT_EQ(c.lockTime1->value(), 1230);
    EXPECT_EQ(c.lockTime2->value(), 60000);
    EXPECT_EQ(c.counterViolations->value(), 7);
    EXPECT_EQ(c.counterClearTime->value(), 45);
    EXPECT_TRUE(c.impulseLine->isChecked());
    EXPECT_TRUE(c.noInfoEvents->isChecked());
    EXPECT_TRUE(modules.controls().nocommtamper->isChecked());
}

TEST_F(InputOptionsFixture, EditsGoToTheirBytesAndBitsOnly) {
    // Starting from all ones makes a wrongly cleared neighbouring bit visible in the comparison of
    // the whole record.
    r.generalOptions.fill(0xFF);
    codec.GeneralOptionsToGUI();
    c.group1->item(5)->setCheckState(Qt::Unchecked);
    c.group2->item(63)->setCheckState(Qt::Unchecked);
    c.lockTime1->setValue(50);
    c.lockTime2->setValue(20);
    c.counterViolations->setValue(12);
    c.counterClearTime->setValue(0);
    c.impulseLine->setChecked(false);
    c.noInfoEvents->setChecked(false);
    modules.controls().nocommtamper->setChecked(false);
    codec.GUIToGeneralOptions();
    std::vector<uint8_t> expected(sizeof(GeneralOptions), 0xFF);
    expected[104 + 0] = uint8_t(~(1u << 5));
    // The 64-bit groups lie low byte first: item 63 is bit 7 of byte 7, hence 0x7F, while item 5
    // above is bit 5 of byte 0, hence 0xDF.
    expected[112 + 7] = 0x7F;
    // A lock time fills eight bytes, low byte first, so storing 50 must also clear the seven upper
    // bytes that held 0xFF.
    for (int k = 0; k < 8; ++k) {
        expected[size_t(120 + k)] = k == 0 ? 50 : 0;
        expected[size_t(128 + k)] = k == 0 ? 20 : 0;
    }
    expected[79] = 12;
    expected[80] = 0;
    expected[99] = uint8_t(0xFF & ~(1u << 6) & ~(1u << 4));
    expected[100] = uint8_t(0xFF & ~(1u << 6));
    EXPECT_EQ(options(), expected);
}

TEST_F(InputOptionsFixture, ANewConfigurationShowsTheDefaults) {
    // The defaults go into the record and reach the controls through the codec, so the default
    // rows and the view are checked together.
    r.generalOptions.fill(0);
    ApplyRowDefaults(general_option_rows::all, r.generalOptions);
    codec.GeneralOptionsToGUI();
    EXPECT_EQ(c.counterViolations->value(), 3);
    EXPECT_EQ(c.counterClearTime->value(), 30);
    EXPECT_FALSE(c.impulseLine->isChecked());
    EXPECT_EQ(c.lockTime1->value(), 0);
}

} // namespace
