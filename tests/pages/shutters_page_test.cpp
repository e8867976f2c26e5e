// The shutters page and the shutter and light module tabs against "SHUTT", "ARGB" and the
// outputs' control bit; the commands the page queues.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <cstring>

#include "image/bytes.h"
#include "image/text_fields.h"
#include "pages/sensors/channel_module_tabs.h"
#include "pages/sensors/shutters_page.h"
#include "protocol/commands.h"
#include "support/fake_command_sink.h"
#include "support/page_fixture.h"
#include "support/random_fill.h"
#include "widgets/grid_kit.h"

using namespace kyr;
using test::copyOf;

namespace {

// The offsets where two byte strings differ (empty when equal), for readable failures.
std::vector<int> shutterDiff(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    // Collection stops at eight offsets, so a section that differs everywhere still gives a short
    // failure message. Offsets count from the start of the section.
    std::vector<int> out;
    for (size_t k = 0; k < std::min(a.size(), b.size()) && out.size() < 8; ++k)
        if (a[k] != b[k]) out.push_back(int(k));
    return out;
}


// Decodes the field and encodes it again in place. Expected names go through it because a name the
// page shows and stores makes the same trip, and random bytes need not come back identical.
void normalizeShutterText(uint8_t* field, int n) { TextToUtf8Field(Utf8FieldToText(field, n), field, n); }
// The driver number sits in the four bytes at offset 24 and is read as signed, so a lost list
// choice stored as -1 would show up as -1 and not as a huge number.
int shutterDriverOf(const ShutterRecord& s) { return int32_t(getU32(s.data() + 24)); }

// Members are built in the order they stand here: the page takes the model, the feedback and the
// sink, so these must be declared before it.
struct ShuttersFixture : ::testing::Test {
    test::TextsLoaded textsLoaded;
    test::ModelHolder h;
    test::FakeCommandSink sink;
    ShuttersPage page{*h.model, h.feedback, sink, {}};
    SettingsRecords& r = h.records();
    kit::KitGrid* grid() const { return page.controls().grid; }
    int cleared = 0;
    // The hook only counts. Tests compare the counter to tell which commands empty the queue
    // before adding their own request.
    void SetUp() override { page.clearQueue = [this] { ++cleared; }; }
};

} // namespace

// Fills three sections with random bytes, works out the expected bytes beforehand, then shows and
// stores the page once. Any byte the page changes without owning it appears as an offset in the
// failure.
TEST_F(ShuttersFixture, RandomRoundTripChangesOnlyWhatItOwns) {
    for (unsigned seed = 1; seed <= 20; ++seed) {
        test::RandomFill fill(seed);
        fill.bytes(r.shutters.bytes());
        fill.bytes(r.channelMaps.bytes());
        fill.bytes(r.outputs.bytes());
        for (auto& s : r.shutters.shutter) fill.utf8Field(s.name, 20);
        for (auto& g : r.shutters.group) fill.utf8Field(g.name, 20);
        // Some rows on drivers from the list, so that the grid holds them.
        for (int n = 0; n < ShutterCount; n += 3) putU32(r.shutters.shutter[n].data() + 24, uint32_t(fill.number(0, 6)));
        // The expected copy must be taken before the page runs, since storing writes into the same
        // records.
        ShutterSection expected = r.shutters;
        for (auto& s : expected.shutter) normalizeShutterText(s.name, 20);
        // Only the chosen group is shown and stored, so only its name is re-encoded. The names of
        // the other groups must keep their raw bytes.
        normalizeShutterText(expected.group[page.selectedGroup()].name, 20);
        // The two flag bytes are kept as loaded, whatever they hold, while their boxes are untouched.
        expected.shutterCount = uint8_t(LastShutterWithDriver(expected));
        const ModuleChannelMaps maps = r.channelMaps;
        auto outputs = std::make_unique<OutputSection>(r.outputs);
        // Storing also brings the outputs' control bits into line with the shutters. The expected
        // outputs therefore get the same step, with the loaded section passed for both shutter
        // arguments because nothing was edited.
        ApplyShutterOutputBits(r.shutters, r.shutters, *outputs);

        page.ShutterGroupToGUI();
        page.GUIToShutterGroup();
        EXPECT_EQ(shutterDiff(copyOf(r.shutters.bytes()), copyOf(expected.bytes())), std::vector<int>{}) << "seed " << seed;
        EXPECT_EQ(shutterDiff(copyOf(r.channelMaps.bytes()), copyOf(maps.bytes())), std::vector<int>{}) << "seed " << seed;
        EXPECT_EQ(shutterDiff(copyOf(r.outputs.bytes()), copyOf(outputs->bytes())), std::vector<int>{}) << "seed " << seed;
    }
}

TEST_F(ShuttersFixture, InitGivesChannelsAndTheFirstGroup) {
    // Every byte starts as 0xAA, so a default that passes below was really written by the init and
    // is not a zero left over.
    r.shutters.fill(0xAA);
    page.InitShutterPage();
    // The default channel is the row number plus 2 at both ends of the grid: row 1 gives 3 and row
    // 32 gives 34.
    EXPECT_EQ(grid()->intValue(1, ShutterColumn::Channel), 3);
    EXPECT_EQ(grid()->intValue(32, ShutterColumn::Channel), 34);
    EXPECT_EQ(grid()->intValue(5, ShutterColumn::Control), 50);
    EXPECT_EQ(getU32(r.shutters.group[0].data() + 24), 7u);
    EXPECT_EQ(grid()->cellText(1, ShutterColumn::Driver), QStringLiteral("Brak"));
}

TEST_F(ShuttersFixture, CountByteToffAndOutputBit) {
    page.InitShutterPage();
    auto setRow = [&](int row, int driver, int channel) {
        grid()->setIntValue(row, ShutterColumn::Driver, driver);
        grid()->setIntValue(row, ShutterColumn::Channel, channel);
    };
    setRow(1, ShutterDriver::PanelOutput, 5);
    setRow(2, ShutterDriver::Controller, 1);
    setRow(7, 3, 3);   // "VRB8-ZN:2", motor 3
    grid()->setIntValue(7, ShutterColumn::Toff, 12);
    page.GUIToShutterGroup();
    // The count byte is the number of the last row with a driver, not how many rows have one: rows
    // 1, 2 and 7 are in use, so it is 7 and not 3.
    EXPECT_EQ(r.shutters.shutterCount, 7);
    // The Toff of a shutter on a module ends up in the module channel maps. For driver 3, motor 3
    // it is byte 27.
    EXPECT_EQ(r.channelMaps[27], 12);
    // Outputs are numbered from 1 in the grid and from 0 in the array, so output 5 is read from
    // element 4.
    auto bit25 = [&](int out) { return (getU32(r.outputs.output[out - 1].data() + 24) >> 25) & 1u; };
    EXPECT_EQ(bit25(5), 1u);
    // The shutter goes to output 1, then is removed.
    setRow(1, ShutterDriver::PanelOutput, 1);
    // A store has to clear the bit of the output the shutter left as well as set the new one,
    // otherwise output 5 would stay marked as shutter controlled.
    page.GUIToShutterGroup();
    EXPECT_EQ(bit25(5), 0u);
    EXPECT_EQ(bit25(1), 1u);
    // The row keeps channel 1 but has no driver any more, so output 1 must lose its bit. The count
    // stays 7 because row 7 still has a driver.
    setRow(1, ShutterDriver::None, 1);
    page.GUIToShutterGroup();
    EXPECT_EQ(bit25(1), 0u);
    EXPECT_EQ(r.shutters.shutterCount, 7);
}

TEST_F(ShuttersFixture, DriverOutsideTheListIsKept) {
    page.InitShutterPage();
    // Writes the driver straight into the record, as a loaded image would: element 3 is grid row
    // 4, and 9 is not a driver the list offers.
    putU32(r.shutters.shutter[3].data() + 24, 9);
    page.ShutterGroupToGUI();
    EXPECT_EQ(grid()->cellText(4, ShutterColumn::Driver), QString());
    EXPECT_EQ(grid()->cellText(4, ShutterColumn::Toff), QString());
    // The driver cell is empty here, so the store has to keep the number from the record and not
    // take one from the list.
    page.GUIToShutterGroup();
    EXPECT_EQ(shutterDriverOf(r.shutters.shutter[3]), 9) << "never -1";
}

TEST_F(ShuttersFixture, ModuleChannelOutsideOneToEightIsRefused) {
    page.InitShutterPage();
    grid()->setIntValue(4, ShutterColumn::Driver, 2);
    // The text is entered as a user would type it, which runs the range check. The refusal leaves
    // 4 in the cell and gives one beep.
    grid()->enterText(4, ShutterColumn::Channel, QStringLiteral("9"));
    EXPECT_EQ(grid()->intValue(4, ShutterColumn::Channel), 4);
    EXPECT_EQ(h.feedback.errorBeeps, 1);
}

TEST_F(ShuttersFixture, GroupsAreStoredWhenAnotherIsChosen) {
    page.InitShutterPage();
    page.controls().groupName->setText(QStringLiteral("Parter"));
    // Choosing another radio button first stores the fields of group 1 and then loads those of
    // group 2, whose name is empty after the init.
    page.controls().groups[1]->click();
    EXPECT_EQ(page.selectedGroup(), 1);
    EXPECT_EQ(Utf8FieldToText(r.shutters.group[0].name, 20), QStringLiteral("Parter"));
    EXPECT_EQ(page.controls().groupName->text(), QString());
    // This flag belongs to the whole section, so it is stored with group 2 chosen just as it would
    // be with group 1.
    page.controls().openWhenFire->setChecked(true);
    page.GUIToShutterGroup();
    EXPECT_EQ(r.shutters.openWhenFire, 1);
}

TEST_F(ShuttersFixture, CommandsTheButtonsQueue) {
    page.InitShutterPage();
    // Shutter 3 to 80 %.
    grid()->setIntValue(3, ShutterColumn::Control, 80);
    page.positionEdited(3);
    ASSERT_EQ(sink.requests.size(), 1u);
    EXPECT_EQ(sink.requests[0].command, CmdShutterControl);
    EXPECT_EQ(sink.requests[0].parameter, 2);
    // The first byte is 0 for a single shutter and 1 for a group, the second is the action (4
    // position, 5 stop, 3 raise), the third counts from 0, and the last is the position.
    EXPECT_EQ(sink.requests[0].arguments, (std::vector<uint8_t>{0, 4, 2, 80}));
    EXPECT_TRUE(h.feedback.popUps.contains(QStringLiteral("Ustawienie pozycji rolety na 80%")));
    EXPECT_EQ(cleared, 0) << "the position command does not empty the queue";
    // Again 80 while the panel reports 80: nothing.
    page.reportedPosition = [](int) { return 80; };
    // The edit is compared with the position the panel reports, so the number of requests stays at
    // one.
    page.positionEdited(3);
    EXPECT_EQ(sink.requests.size(), 1u);
    // The group "Stop" with group 2.
    page.groupsradioClick(1);
    page.controls().groupStop->click();
    ASSERT_EQ(sink.requests.size(), 2u);
    // Group 2 is sent as 1. The last byte is still the 80 from the earlier position command,
    // although a stop sets no position.
    EXPECT_EQ(sink.requests[1].arguments, (std::vector<uint8_t>{1, 5, 1, 80}));
    EXPECT_EQ(sink.requests[1].parameter, 1);
    // A row's raise button.
    page.gridButtonClick(32, ShutterColumn::Open);
    EXPECT_EQ(sink.requests[2].arguments, (std::vector<uint8_t>{0, 3, 31, 80}));
    page.controls().calibrate->click();
    EXPECT_EQ(sink.requests[3].command, CmdCalibrateShutters);
    EXPECT_EQ(sink.requests[3].arguments, (std::vector<uint8_t>{255, 0}));
    // The stop, the raise and the calibration each emptied the queue once. The two position edits
    // added nothing.
    EXPECT_EQ(cleared, 3);
    // A refused request is reported.
    sink.accept = false;
    page.controls().groupOpen->click();
    EXPECT_GE(h.feedback.errorBeeps, 1);
}

// ---- module tabs ------------------------------------------------------------------------

TEST_F(ShuttersFixture, ShutterModuleRoundTripTouchesNothingPastTheSection) {
    ShutterModuleTab tab(*h.model);
    for (unsigned seed = 1; seed <= 10; ++seed) {
        test::RandomFill fill(seed);
        fill.bytes(r.channelMaps.bytes());
        for (int m = 0; m < ShutterModuleCount; ++m) {
            // Taken anew for each module, because storing the earlier modules has already
            // rewritten their own facade bytes.
            ModuleChannelMaps expected = r.channelMaps;
            tab.ShutterModuleToGUI(m);
            // Byte 16 follows the kinds: set for a facade blind, clear otherwise.
            uint8_t facade = 0;
            // One bit for each motor, the first motor lowest: facade blinds on motors 1 and 3 give
            // 0x05. The kinds are read from the tab, so the module must have been shown already.
            for (int i = 0; i < ShutterMotors; ++i)
                if (tab.typeRows().kind(m, i) == MotorKind::FacadeBlind) facade = uint8_t(facade | (1u << i));
            expected.shutterModule[m].facade = facade;
            tab.GUIToShutterModule(m);
            EXPECT_EQ(shutterDiff(copyOf(r.channelMaps.bytes()), copyOf(expected.bytes())), std::vector<int>{}) << "seed " << seed << " module " << m;
        }
    }
}

TEST_F(ShuttersFixture, FacadeKindSetsTheModuleBitAndTheShutterFlag) {
    ShutterModuleTab tab(*h.model);
    r.channelMaps.fill(0);
    page.InitShutterPage();
    tab.ShutterModuleToGUI(0);
    // Grid row 3 is motor 3, and the kind's column is 1 plus its number. The old kind's box is
    // cleared too, so that one kind is left.
    tab.typeGrid()->setChecked(3, 1 + MotorKind::FacadeBlind, true);
    tab.typeGrid()->setChecked(3, 1 + MotorKind::Shutter, false);
    tab.GUIToShutterModule(0);
    EXPECT_EQ(r.channelMaps.shutterModule[0].facade, 0x04);
    EXPECT_EQ(r.channelMaps.typeRows[2], 1);
    // Driver 2 is the first module, so shutter 6 now hangs on the motor made a facade blind above,
    // and the update copies that kind into its flag.
    putU32(r.shutters.shutter[5].data() + 24, 2);
    r.shutters.shutter[5].channel = 3;
    page.UpdateShutterChannelFlags();
    EXPECT_EQ(r.shutters.shutter[5].facade, 1);
    // Module 4's kinds live beside the section.
    tab.ShutterModuleToGUI(3);
    tab.typeGrid()->setChecked(1, 1 + MotorKind::NoCurrentControl, true);
    tab.typeGrid()->setChecked(1, 1 + MotorKind::Shutter, false);
    tab.typeGrid()->setIntValue(1, 1 + MotorKind::Count, 45);
    // Copied after the edits and before the store, so the comparison of bytes 68 to 373 shows what
    // the store alone changed.
    const ModuleChannelMaps before = r.channelMaps;
    tab.GUIToShutterModule(3);
    EXPECT_EQ(std::memcmp(r.channelMaps.data() + 68, before.data() + 68, 374 - 68), 0);
    // Showing module 1 in between replaces the cells, so the 45 read afterwards comes from where
    // the store put it and not from a cell left as typed.
    tab.ShutterModuleToGUI(0);
    tab.ShutterModuleToGUI(3);
    EXPECT_EQ(tab.typeGrid()->intValue(1, 1 + MotorKind::Count), 45);
}

TEST_F(ShuttersFixture, LightModuleRoundTripAndTimes) {
    LightModuleTab tab(*h.model);
    for (unsigned seed = 1; seed <= 10; ++seed) {
        test::RandomFill fill(seed);
        fill.bytes(r.channelMaps.bytes());
        // Unlike the shutter modules, nothing is derived here: showing and storing each light
        // module must give back the random bytes exactly.
        const ModuleChannelMaps expected = r.channelMaps;
        for (int l = 0; l < LightModuleCount; ++l) {
            tab.LightModuleToGUI(l);
            tab.GUIToLightModule(l);
        }
        EXPECT_EQ(shutterDiff(copyOf(r.channelMaps.bytes()), copyOf(expected.bytes())), std::vector<int>{}) << "seed " << seed;
    }
    r.channelMaps.fill(0);
    tab.LightModuleToGUI(1);
    tab.grid()->enterText(LightChannels + 1, 4, QStringLiteral("70000"));
    tab.GUIToLightModule(1);
    // Cut to 16 bits, 70000 would have become 4464. The cap keeps the longest time the field can
    // hold.
    EXPECT_EQ(getU16(r.channelMaps.light[1][3].data() + 2), 65535) << "capped at the field's range";
}
