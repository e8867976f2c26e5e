// The online state on the settings pages: the shown input's and output's state pictures
// and texts, and the online columns of the shutters grid, from one status poll's snapshot;
// nothing of the kind without one.
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <memory>

#include "image/bytes.h"
#include "image/line_values.h"
#include "image/texts.h"
#include "online/current_state_view.h"
#include "pages/inputs/inputs_page.h"
#include "pages/outputs/outputs_page.h"
#include "pages/sensors/shutters_page.h"
#include "protocol/online_status.h"
#include "protocol/online_texts.h"
#include "sim/sim_status.h"
#include "support/fake_command_sink.h"
#include "support/page_fixture.h"
#include "widgets/grid_kit.h"

using namespace kyr;

namespace {

// Cuts the simulated block with the firmware version the builder was made for. The result is a
// shared constant snapshot, which the inputs page can go on reading after the call, as when
// another input is selected.
std::shared_ptr<const OnlineStatus> pollOf(const sim::StatusBlockBuilder& b) {
    return std::make_shared<const OnlineStatus>(CutOnlineStatus(b.bytes(), b.firmwareVersion()));
}

// Widens to 64 bits before shifting, since shifting a plain int by 63 for the last input would be
// undefined. Valid for n from 0 to 63.
uint64_t bitOf(int n) { return uint64_t(1) << n; }

// The page refers to the model, feedback and names, and view refers to a control of the page, so
// the members must stay in this order. The constructor builds the tree for 64 inputs, because the
// tests select up to index 63.
struct InputStateFixture : ::testing::Test {
    test::TextsLoaded textsLoaded;
    test::ModelHolder h;
    ModuleNames names = test::BuiltModuleNames();
    InputsPage page{*h.model, h.feedback, names};
    CurrentStateView& view = *page.controls().onlineState;

    InputStateFixture() {
        page.ResetInputs();
        page.RebuildInputTree(64);
    }
};

// Built like the input fixture, with the tree in place before a test selects an output.
struct OutputStateFixture : ::testing::Test {
    test::TextsLoaded textsLoaded;
    test::ModelHolder h;
    ModuleNames names = test::BuiltModuleNames();
    OutputsPage page{*h.model, h.feedback, names};
    CurrentStateView& view = *page.controls().onlineState;

    OutputStateFixture() {
        page.ResetOutputs();
        page.RebuildOutputTree();
    }
};

// The sink records the requests the page sends, so a test can prove that showing a status sends
// none.
struct ShutterColumnsFixture : ::testing::Test {
    test::TextsLoaded textsLoaded;
    test::ModelHolder h;
    test::FakeCommandSink sink;
    ShuttersPage page{*h.model, h.feedback, sink, {}};
    kit::KitGrid& grid = *page.controls().grid;

    ShutterColumnsFixture() { page.InitShutterPage(); }
    // Shutter n (0-31) on a driver, stored as the page would.
    void setDriver(int n, int driver) {
        // The driver is written as 32 bits at byte 24 of the shutter's record. The channel runs
        // from 1 to 8 and repeats: shutter 10 gets 10 % 8 + 1 = 3.
        putU32(h.records().shutters.shutter[n].data() + 24, uint32_t(driver));
        h.records().shutters.shutter[n].channel = int8_t(n % 8 + 1);
    }
    // Writes the count as given, also values above the 32 shutters there are, so that the page's
    // handling of a bad count can be tested. The records reach the grid only with the call that
    // follows.
    void showRecords(int count) {
        h.records().shutters.shutterCount = uint8_t(count);
        page.ShutterGroupToGUI();
    }
};

} // namespace

TEST_F(InputStateFixture, NothingIsShownWithoutAPoll) {
    // No poll has been passed in yet, so this is the state the page starts in: the word for
    // offline, no picture and no line value.
    EXPECT_TRUE(view.offline());
    EXPECT_EQ(view.image(), StateImage::None);
    EXPECT_TRUE(view.picture()->pixmap().isNull());
    EXPECT_EQ(view.word()->text(), TrId("CAP_online_state_offline"));
    EXPECT_EQ(view.line()->objectName(), QStringLiteral("input_R"));
    EXPECT_EQ(view.picture()->objectName(), QStringLiteral("inputball"));
    EXPECT_TRUE(view.lineText().isEmpty());
}

TEST_F(InputStateFixture, TheShownInputFollowsThePoll) {
    struct Case {
        const char* what;
        int input;
        uint64_t violated, tamper, blocked, failure;
        uint16_t millivolts;
        StateImage image;
        QString word, line;
    };
    // The default locale, so that the expected decimal separator is the one the page uses.
    const QLocale l;
    // The table fixes the precedence: blocked wins over violated, and tamper over failure. The
    // line shows volts with one decimal, so 4700 gives 4.7 and 9999 rounds to 10.0, while 10000
    // already reads as an open line and 99 as a short one. A failure replaces the line value, even
    // when tamper decides the picture.
    const Case cases[] = {
        {"quiet", 0, 0, 0, 0, 0, 4700, StateImage::Normal, TrId("MSG_online_ok"), l.toString(4.7, 'f', 1)},
        {"violated", 0, bitOf(0), 0, 0, 0, 9999, StateImage::Active, Ids(382), l.toString(10.0, 'f', 1)},
        {"blocked before violated", 0, bitOf(0), 0, bitOf(0), 0, 100, StateImage::Inactive, Ids(375), l.toString(0.1, 'f', 1)},
        {"tamper before failure", 0, 0, bitOf(0), 0, bitOf(0), 99, StateImage::Tamper, Ids(376),
         TrId("MSG_online_failure_lower")},
        {"failure alone", 0, 0, 0, 0, bitOf(0), 5000, StateImage::Warning, Ids(291), TrId("MSG_online_failure_lower")},
        {"short line", 0, 0, 0, 0, 0, 99, StateImage::Normal, TrId("MSG_online_ok"), Ids(363)},
        {"open line", 0, 0, 0, 0, 0, 10000, StateImage::Normal, TrId("MSG_online_ok"), Ids(362)},
        {"another input's bits", 0, bitOf(1), bitOf(1), bitOf(1), bitOf(1), 3000, StateImage::Normal,
         TrId("MSG_online_ok"), l.toString(3.0, 'f', 1)},
        {"input 64", 63, bitOf(63), 0, 0, 0, 1200, StateImage::Active, Ids(382), l.toString(1.2, 'f', 1)},
        {"input 64 blocked", 63, bitOf(63), 0, bitOf(63), 0, 1200, StateImage::Inactive, Ids(375), l.toString(1.2, 'f', 1)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        page.SelectInput(c.input);
        // A new builder for each case, so no mask or line value carries over from the case before.
        sim::StatusBlockBuilder b(38);
        b.inputMasks(c.violated, c.tamper, c.blocked, c.failure, 0).lineValue(c.input, c.millivolts);
        page.ShowOnlineState(pollOf(b));
        EXPECT_FALSE(view.offline());
        EXPECT_EQ(view.image(), c.image);
        EXPECT_FALSE(view.picture()->pixmap().isNull());
        EXPECT_EQ(view.stateText(), c.word);
        EXPECT_EQ(view.lineText(), c.line);
    }
}

TEST_F(InputStateFixture, AnotherInputIsShownAtOnceFromTheSamePoll) {
    sim::StatusBlockBuilder b(38);
    b.inputMasks(bitOf(4), 0, 0, 0, 0).lineValue(0, 1500).lineValue(4, 2500);
    page.SelectInput(0);
    page.ShowOnlineState(pollOf(b));
    EXPECT_EQ(view.image(), StateImage::Normal);
    EXPECT_EQ(view.lineText(), QLocale().toString(1.5, 'f', 1));
    // Only the selection changes here, no new poll arrives: state and value of input 4 must come
    // from the snapshot the page kept.
    page.SelectInput(4);
    EXPECT_EQ(view.image(), StateImage::Active);
    EXPECT_EQ(view.lineText(), QLocale().toString(2.5, 'f', 1));
    // The link ended: back to nothing, also for the next input chosen.
    page.ShowOnlineState(nullptr);
    EXPECT_TRUE(view.offline());
    EXPECT_TRUE(view.lineText().isEmpty());
    // Selecting an input must not bring back the old snapshot, so passing null has to drop it and
    // not just blank the view.
    page.SelectInput(0);
    EXPECT_TRUE(view.offline());
}

TEST_F(InputStateFixture, APollWithoutTheRecordsShowsNoState) {
    // A block too short to carry even the system status.
    sim::StatusBlockBuilder b(38);
    // Cut to 100 bytes, the block yields a snapshot without input states; the page gets a valid
    // pointer and must still show offline.
    page.ShowOnlineState(std::make_shared<const OnlineStatus>(CutOnlineStatus(b.truncated(100), 38)));
    EXPECT_TRUE(view.offline());
    // One with the system status but no line values: the state, no stale value.
    b.inputMasks(bitOf(0), 0, 0, 0, 0);
    page.SelectInput(0);
    // 300 bytes reach past the system status but not to the line values, so the picture is known
    // while the line stays empty.
    page.ShowOnlineState(std::make_shared<const OnlineStatus>(CutOnlineStatus(b.truncated(300), 38)));
    EXPECT_EQ(view.image(), StateImage::Active);
    EXPECT_TRUE(view.lineText().isEmpty());
    // The failure comes from the masks and not from the line values, so its text appears even
    // though the block is cut at the same place.
    b.inputMasks(0, 0, 0, bitOf(0), 0);
    page.ShowOnlineState(std::make_shared<const OnlineStatus>(CutOnlineStatus(b.truncated(300), 38)));
    EXPECT_EQ(view.lineText(), TrId("MSG_online_failure_lower"));
}

TEST_F(InputStateFixture, TheWordsFollowTheLanguage) {
    sim::StatusBlockBuilder b(38);
    b.inputMasks(bitOf(0), 0, 0, 0, 0);
    page.SelectInput(0);
    page.ShowOnlineState(nullptr);
    // The page is not told about the new language by the test; the view has to change its words by
    // itself while it is open.
    test::LoadProgramTexts(Language::English);
    EXPECT_EQ(view.word()->text(), QStringLiteral("panel not connected"));
    EXPECT_EQ(view.title(), QStringLiteral("Input state (online)"));
    page.ShowOnlineState(pollOf(b));
    EXPECT_EQ(view.stateText(), Ids(382));
    // Loading texts takes no page and works for the whole program, so Polish is put back before
    // the test ends.
    test::LoadProgramTexts(Language::Polish);
}

TEST_F(OutputStateFixture, TheShownOutputFollowsThePoll) {
    EXPECT_TRUE(view.offline());
    EXPECT_EQ(view.picture()->objectName(), QStringLiteral("outputball"));
    // An output has no line to measure, so its view is built without that field and the pointer is
    // null.
    EXPECT_EQ(view.line(), nullptr);
    struct Case {
        const char* what;
        int output;
        uint64_t on, second;
        StateImage image;
        QString word;
    };
    // Only the first mask decides between on and off: the second state alone still shows off, and
    // together with the first it changes nothing.
    const Case cases[] = {
        {"off", 0, 0, 0, StateImage::Normal, Ids(627)},
        {"on", 0, bitOf(0), 0, StateImage::Active, Ids(628)},
        {"on in its second state", 0, bitOf(0), bitOf(0), StateImage::Active, Ids(628)},
        {"second state alone", 0, 0, bitOf(0), StateImage::Normal, Ids(627)},
        {"another output on", 0, bitOf(1), 0, StateImage::Normal, Ids(627)},
        {"output 40", 39, bitOf(39), 0, StateImage::Active, Ids(628)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        page.SelectOutput(c.output);
        sim::StatusBlockBuilder b(38);
        b.outputMasks(c.on, c.second);
        page.ShowOnlineState(pollOf(b));
        EXPECT_EQ(view.image(), c.image);
        EXPECT_EQ(view.stateText(), c.word);
    }
    page.ShowOnlineState(nullptr);
    EXPECT_TRUE(view.offline());
    EXPECT_TRUE(view.picture()->pixmap().isNull());
}

TEST_F(ShutterColumnsFixture, RowsShowTheirDriversOnlineValues) {
    // The status entries below are numbered by shutter, so shutter n is shown in row n + 1. The
    // driver decides which of the entry's values the row shows. Shutter 4 keeps no driver although
    // the poll carries an entry for it.
    setDriver(0, 2);   // module 1
    setDriver(1, 6);   // radio controller
    setDriver(2, 1);   // panel output
    setDriver(3, 5);   // module 4, no shutter
    setDriver(5, 3);   // module 2, a fault
    showRecords(6);
    sim::StatusBlockBuilder b(38);
    // The entries of shutters 1 and 3 lack 0x40 in their first byte and are expected to read as
    // having no shutter, whatever position follows. In shutter 5 the position byte is 0x80 | 30,
    // of which the bar shows 30.
    b.shutter(0, 0x40 | 0x80 | 4, 57, 0)
        .shutter(1, 0x00, 22, 0)
        .shutter(2, 0x40, 80, 0)
        .shutter(3, 0x00, 40, 0)
        .shutter(4, 0x40, 50, 0)
        .shutter(5, 0x40, 0x80 | 30, 0x08)
        .shutter(6, 0x40, 60, 0);
    // The snapshot is a temporary that ends with this statement, so the page must take all it
    // shows during the call.
    page.ShowShutterStatus(*pollOf(b));
    namespace col = ShutterColumn;
    // Module channel, rising.
    EXPECT_EQ(grid.cellText(1, col::Current), QStringLiteral("200"));
    EXPECT_EQ(grid.cellProgress(1, col::Position), 57);
    EXPECT_EQ(grid.cellText(1, col::State), TrId("MSG_online_ok"));
    EXPECT_EQ(page.stateImage(1), StateImage::UpArrow);
    // Radio controller with no shutter: no current, no bar.
    EXPECT_EQ(grid.cellText(2, col::Current), QString());
    EXPECT_EQ(grid.cellProgress(2, col::Position), -1);
    EXPECT_EQ(grid.cellText(2, col::State), TrId("MSG_shutter_none"));
    EXPECT_EQ(page.stateImage(2), StateImage::None);
    // Panel output: nothing online, "Toff" empty too.
    for (int c : {col::Toff, col::Current, col::Position, col::State}) EXPECT_EQ(grid.cellText(3, c), QString()) << c;
    // The poll does hold position 80 for this shutter; it stays hidden because of the driver.
    EXPECT_EQ(grid.cellProgress(3, col::Position), -1);
    // Module without its shutter: "???" and no bar, whatever the position says.
    EXPECT_EQ(grid.cellText(4, col::Position), QStringLiteral("???"));
    EXPECT_EQ(grid.cellProgress(4, col::Position), -1);
    EXPECT_EQ(grid.cellText(4, col::State), TrId("MSG_shutter_none"));
    // No driver.
    EXPECT_EQ(grid.cellText(5, col::State), QString());
    // A fault: its text and the warning sign before the arrow.
    EXPECT_EQ(grid.cellText(6, col::State), TrId("MSG_shutter_no_230v"));
    EXPECT_EQ(grid.cellProgress(6, col::Position), 30);
    EXPECT_EQ(page.stateImage(6), StateImage::Warning);
    // Past the number of shutters: nothing.
    EXPECT_EQ(grid.cellText(7, col::State), QString());
    EXPECT_EQ(grid.cellProgress(7, col::Position), -1);

    // The driver as the grid shows it counts, before it is stored.
    grid.setIntValue(3, col::Driver, 6);
    // The stored record still names the panel output. The position 80 that was hidden before now
    // appears, because the page reads the driver cell of the grid.
    page.ShowShutterStatus(*pollOf(b));
    EXPECT_EQ(grid.cellProgress(3, col::Position), 80);
    EXPECT_EQ(grid.cellText(3, col::State), TrId("MSG_online_ok"));

    // Without a link the columns empty.
    page.ClearShutterStatus();
    // Goes through all rows and not just the six in use, so leftovers anywhere in the grid are
    // found.
    for (int row = 1; row <= ShutterCount; ++row) {
        EXPECT_EQ(grid.cellText(row, col::Current), QString()) << row;
        EXPECT_EQ(grid.cellText(row, col::Position), QString()) << row;
        EXPECT_EQ(grid.cellProgress(row, col::Position), -1) << row;
        EXPECT_EQ(grid.cellText(row, col::State), QString()) << row;
        EXPECT_EQ(page.stateImage(row), StateImage::None) << row;
    }
}

TEST_F(ShutterColumnsFixture, NoShuttersOrABadCountShowsNothing) {
    setDriver(0, 2);
    sim::StatusBlockBuilder b(38);
    b.shutter(0, 0x40, 57, 0);
    // None, one above the limit of 32, and the largest value a byte holds. Shutter 0 has a driver
    // and a status entry throughout, so only the count can keep its row empty.
    for (int count : {0, 33, 255}) {
        SCOPED_TRACE(count);
        showRecords(count);
        page.ShowShutterStatus(*pollOf(b));
        EXPECT_EQ(grid.cellText(1, ShutterColumn::State), QString());
        EXPECT_EQ(grid.cellProgress(1, ShutterColumn::Position), -1);
    }
    // A poll too short to carry the shutters leaves the columns as they were.
    showRecords(1);
    // The same poll with a count of 1 fills the row, which proves that the emptiness above came
    // from the count.
    page.ShowShutterStatus(*pollOf(b));
    EXPECT_EQ(grid.cellProgress(1, ShutterColumn::Position), 57);
    page.ShowShutterStatus(CutOnlineStatus(b.truncated(2000), 38));
    // The value 57 remains: a block that is too short is not treated like a lost link, for which
    // ClearShutterStatus empties the columns.
    EXPECT_EQ(grid.cellProgress(1, ShutterColumn::Position), 57);
}

TEST_F(ShutterColumnsFixture, ThePollWritesNoSetting) {
    // n % 7 spreads driver values 0 to 6 over the shutters, so rows with and without online values
    // take part.
    for (int n = 0; n < ShutterCount; ++n) setDriver(n, n % 7);
    showRecords(ShutterCount);
    // Stores once before the copies are taken. Whatever storing itself settles in the records is
    // then part of the baseline, and a later difference can come only from the poll.
    page.GUIToShutterGroup();
    const std::vector<uint8_t> before = test::copyOf(h.records().shutters.bytes());
    const std::vector<uint8_t> maps = test::copyOf(h.records().channelMaps.bytes());
    page.ShowShutterStatus(CutOnlineStatus(sim::BusyPanelBlock(38, 5), 38));
    page.GUIToShutterGroup();
    EXPECT_EQ(test::copyOf(h.records().shutters.bytes()), before);
    EXPECT_EQ(test::copyOf(h.records().channelMaps.bytes()), maps);
    // Showing a status must not send anything to the panel either.
    EXPECT_TRUE(sink.requests.empty());
}
