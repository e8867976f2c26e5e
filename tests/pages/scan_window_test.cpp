// The module bus scan window and the mapping windows: the grids a scan answer gives,
// allocating and removing, the take-over into the module table and what it queues, and
// the mapping windows' renumber, move and save.
#include <gtest/gtest.h>

#include <QListWidget>
#include <QPushButton>
#include <QStackedWidget>

#include "image/module_scan.h"
#include "pages/modules/module_map_window.h"
#include "pages/modules/modules_page.h"
#include "pages/modules/tsearchwindow.h"
#include "protocol/commands.h"
#include "support/fake_command_sink.h"
#include "support/page_fixture.h"
#include "widgets/grid_kit.h"

using namespace kyr;

namespace {

// Marks a slot as answered in the scan. The slot number tells which module it is, the bus counts
// from 0, and the two version bytes are stored raw. The fault and doubled-address bytes are left
// to the tests.
void detect(ModuleScanTable& scan, int slot, int bus, int v8, int v9) {
    scan.slot[slot][scan_byte::Detected] = 1;
    scan.slot[slot].bus = uint8_t(bus);
    scan.slot[slot].version8 = uint8_t(v8);
    scan.slot[slot].version9 = uint8_t(v9);
}

// The references r and table point into the model held by h and so must follow it. A test changes
// the module table or the scan directly and then lets the window read them.
struct ScanFixture : ::testing::Test {
    test::TextsLoaded textsLoaded;
    test::ModelHolder h;
    SettingsRecords& r = h.records();
    ModuleConfigTable& table = r.moduleConfig;
    ModulesPage page{*h.model, h.feedback};
    test::FakeCommandSink sink;
    Tsearchwindow window;
    ModuleScanTable scan{};
    std::vector<MapKind> mappingsOpened;
    std::function<void(MapKind)> onMapping;
    int scansPrepared = 0;

    // The name list is built and the module table reset to its defaults before the window is
    // attached; the shared-first-input test depends on those default first inputs.
    ScanFixture() {
        page.BuildModuleNameList();
        ResetModuleTable(table);
        Tsearchwindow::Parts p;
        p.model = h.model.get();
        p.feedback = &h.feedback;
        p.modules = &page;
        p.sink = &sink;
        // The window asks for the scan through this function, so a test may change the table
        // between two ShowScanResults() calls.
        p.scanTable = [this] { return scan; };
        // Takes the place of the mapping window: it records which kind was asked for and then runs
        // onMapping, where a test does what the user would do before the take-over goes on.
        p.openMapping = [this](MapKind kind, QWidget* anchor) {
            mappingsOpened.push_back(kind);
            EXPECT_EQ(anchor, window.controls().savemodules) << "opened at the take-over button";
            if (onMapping) onMapping(kind);
        };
        p.beforeScan = [this] { ++scansPrepared; };
        window.attach(p);
    }
    // The body runs before the members are destroyed, so the window is hidden while its model,
    // page and sink are still there, also after a test left early by an ASSERT.
    ~ScanFixture() override { window.hide(); }

    // Row 0 is the heading, so an empty grid has a rowCount() of 1 and gives an empty list.
    QStringList names(const kit::KitGrid* g) const {
        QStringList out;
        for (int row = 1; row < g->rowCount(); ++row) out << g->cellText(row, 1);
        return out;
    }
    // Gives the first matching row, or -1 when no row has that name. Rows shift when a module is
    // removed, so tests look a row up again before each use.
    int row(const kit::KitGrid* g, const QString& name) const {
        for (int k = 1; k < g->rowCount(); ++k)
            if (g->cellText(k, 1) == name) return k;
        return -1;
    }
    // Keeps the order in which the commands were queued, which the take-over tests compare, and
    // drops their parameters and arguments.
    std::vector<int32_t> commands() const {
        std::vector<int32_t> out;
        for (const auto& q : sink.requests) out.push_back(q.command);
        return out;
    }
};

} // namespace

TEST_F(ScanFixture, ScanResultsShowFoundMissingAndExtraModules) {
    // Configured: expanders 1 and 2 and the radio hub; found: expander 1, an extra output
    // expander with a fault, a keypad at address 2 and expander 3 with a doubled address.
    for (int slot : {8, 9, 39}) table.slot[slot].configured = 1;
    table.slot[39].bus = 1;
    table.slot[9].version8 = 21;
    detect(scan, 8, 0, 23, 10);
    detect(scan, 14, 1, 22, 10);
    scan.slot[14][19] = 1;
    detect(scan, 1, 0, 50, 15);
    detect(scan, 10, 0, 20, 10);
    scan.slot[10][scan_byte::DuplicateAddress] = 1;
    window.ShowScanResults();
    const auto& c = window.controls();
    EXPECT_TRUE(window.isVisible());
    // The order is neither that of the detect() calls nor that of the slots: the expanders in
    // slots 8, 10 and 14 come first and the keypad in slot 1 last.
    EXPECT_EQ(names(c.deviceslist), (QStringList{"KM-I8-ZN:1", "KM-I8-ZN:3", "KM-O8x-ZN:1", "Klawiatura strefowa KBZ:2"}));
    // The allocation starts as the configured modules, found or not: expander 2 and the hub are
    // listed although the scan did not see them.
    EXPECT_EQ(names(c.allocatedlist), (QStringList{"KM-I8-ZN:1", "KM-I8-ZN:2", "QHm-ORU"}));
    EXPECT_EQ(c.deviceslist->cellText(1, 0), QStringLiteral("1"));
    EXPECT_EQ(c.deviceslist->cellText(4, 0), QStringLiteral("4"));
    const int extra = row(c.deviceslist, QStringLiteral("KM-O8x-ZN:1"));
    EXPECT_EQ(c.deviceslist->cellText(extra, 2), QStringLiteral("2"));
    // Expander version byte 22 is shown as 2.2, the tens before the point and the units after it.
    EXPECT_EQ(c.deviceslist->cellText(extra, 3), QStringLiteral("2.2"));
    EXPECT_EQ(c.deviceslist->cellText(extra, 5), Tr(QStringLiteral("CAP_scan_fault")));
    // This module is not configured either, so the fault colour has to win over the colour for
    // unconfigured modules. The doubled expander below is the same case with its own colour.
    EXPECT_EQ(c.deviceslist->item(extra, 1)->background().color(), QColor(255, 165, 0));
    const int doubled = row(c.deviceslist, QStringLiteral("KM-I8-ZN:3"));
    EXPECT_EQ(c.deviceslist->cellText(doubled, 5), Tr(QStringLiteral("CAP_scan_duplicate")));
    EXPECT_EQ(c.deviceslist->item(doubled, 1)->background().color(), QColor(255, 127, 80));
    const int keypad = row(c.deviceslist, QStringLiteral("Klawiatura strefowa KBZ:2"));
    EXPECT_EQ(c.deviceslist->item(keypad, 1)->background().color(), QColor(122, 180, 155)) << "not configured";
    EXPECT_EQ(c.deviceslist->cellText(keypad, 3), QStringLiteral("1.5")) << "software version of a panel is byte 9";
    // For a panel, byte 8 goes to the next column instead: 50 is shown as 5.0.
    EXPECT_EQ(c.deviceslist->cellText(keypad, 4), QStringLiteral("5.0"));
    EXPECT_EQ(c.deviceslist->cellKind(keypad, 6), kit::CellKind::Button);
    EXPECT_EQ(c.allocatedlist->cellText(3, 2), QStringLiteral("2"));

    // Allocating twice adds once; "take all" adds the rest.
    window.AllocateModuleRow(keypad);
    window.AllocateModuleRow(keypad);
    EXPECT_EQ(names(c.allocatedlist).count(QStringLiteral("Klawiatura strefowa KBZ:2")), 1);
    EXPECT_EQ(c.allocatedlist->item(4, 1)->background().color(), QColor(122, 180, 155));
    window.P1Click();
    // Three configured modules, the keypad allocated above, and the two found ones still missing,
    // slots 10 and 14, make 6. Expander 1 was already allocated and is not added again.
    EXPECT_EQ(window.allocatedRows().size(), 6u);
    // Removing numbers the rest 1, 2, ...
    window.allocatedlistButtonClick(row(c.allocatedlist, QStringLiteral("QHm-ORU")));
    window.allocatedlistButtonClick(row(c.allocatedlist, QStringLiteral("KM-I8-ZN:3")));
    EXPECT_EQ(names(c.allocatedlist),
              (QStringList{"KM-I8-ZN:1", "KM-I8-ZN:2", "Klawiatura strefowa KBZ:2", "KM-O8x-ZN:1"}));
    // The keypad stands before the output expander because it was allocated earlier: new rows go
    // to the end. After the two removals the last row is numbered 4.
    EXPECT_EQ(c.allocatedlist->cellText(4, 0), QStringLiteral("4"));
    window.MenuItem1Click();
    EXPECT_EQ(c.allocatedlist->rowCount(), 1);
}

TEST_F(ScanFixture, TakeOverConfiguresTheAllocationAndOffersTheWrite) {
    // The hub is configured but not found. Emptying the allocation and then taking all found
    // modules leaves it out, so the take-over must clear its configured mark.
    table.slot[39].configured = 1;
    detect(scan, 8, 1, 23, 10);
    detect(scan, 14, 0, 22, 10);
    window.ShowScanResults();
    window.MenuItem1Click();
    window.P1Click();
    h.feedback.answer = true;
    window.savemodulesClick();
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(table.slot[39].configured, 0);
    EXPECT_EQ(table.slot[8].configured, 1);
    EXPECT_EQ(table.slot[8].bus, 1);
    EXPECT_EQ(table.slot[8].version8, 23);
    EXPECT_EQ(table.slot[14].configured, 1);
    // Slot 14 was found with bus byte 0 and goes to the first list, slot 8 with bus byte 1 to the
    // second.
    EXPECT_EQ(page.controls().bus1->count(), 1);
    EXPECT_EQ(page.controls().bus2->item(0)->text(), QStringLiteral("KM-I8-ZN:1"));
    EXPECT_TRUE(mappingsOpened.empty());
    // The order counts: the module save is queued first, and the write of the settings follows
    // only after a Yes to the question.
    EXPECT_EQ(commands(), (std::vector<int32_t>{CmdSaveModules, CmdWriteSettings}));
    ASSERT_EQ(h.feedback.questions.size(), 1);
    EXPECT_EQ(h.feedback.questions[0], Tr(QStringLiteral("MSG_scan_write_question")));

    // Nothing allocated: the page shows its empty tab; No to the write question.
    sink.requests.clear();
    window.ShowScanResults();
    window.MenuItem1Click();
    h.feedback.answer = false;
    window.savemodulesClick();
    EXPECT_EQ(page.controls().bus1->count() + page.controls().bus2->count(), 0);
    EXPECT_EQ(page.currentTab(), TabEmpty);
    // The module save does not depend on the answer; a No leaves out only the settings write.
    EXPECT_EQ(commands(), (std::vector<int32_t>{CmdSaveModules}));
}

// The bus column is the bus number alone, the bus byte plus one, in both grids; the take-over
// keeps that byte and lists a module on any bus other than the first under bus 2.
TEST_F(ScanFixture, BusColumnShowsTheBusBytePlusOne) {
    table.slot[9].configured = 1;
    // Bus byte 3 must be shown as 4, and byte 4 on the found module as 5. Neither is one of the
    // first two buses, so a column that only told bus 1 from bus 2 would fail.
    table.slot[9].bus = 3;
    detect(scan, 8, 4, 23, 10);
    window.ShowScanResults();
    const auto& c = window.controls();
    EXPECT_EQ(c.deviceslist->cellText(row(c.deviceslist, QStringLiteral("KM-I8-ZN:1")), 2), QStringLiteral("5"));
    EXPECT_EQ(c.allocatedlist->cellText(row(c.allocatedlist, QStringLiteral("KM-I8-ZN:2")), 2), QStringLiteral("4"));
    // The cell is read again after each language switch, because the bus must remain a bare number
    // in both. Polish comes last, so the shared text table is left in the language the module
    // names of these tests are written in.
    for (Language lang : {Language::English, Language::Polish}) {
        TextTable::instance().setLanguage(lang);
        EXPECT_EQ(c.deviceslist->cellText(row(c.deviceslist, QStringLiteral("KM-I8-ZN:1")), 2), QStringLiteral("5"))
            << (lang == Language::English ? "en" : "pl");
    }
    window.P1Click();
    h.feedback.answer = false;
    window.savemodulesClick();
    EXPECT_EQ(table.slot[8].bus, 4);
    EXPECT_EQ(table.slot[9].bus, 3);
    EXPECT_EQ(page.controls().bus1->count(), 0);
    // Bytes 3 and 4 both land in the second list, while the table keeps the exact bytes checked
    // above.
    EXPECT_EQ(page.controls().bus2->count(), 2);
}

TEST_F(ScanFixture, TakeOverWithSharedFirstInputOpensTheMappingFirst) {
    // Expander 2 and the radio hub both from input 25 (the defaults).
    detect(scan, 9, 0, 20, 10);
    detect(scan, 39, 0, 31, 20);
    window.ShowScanResults();
    window.P1Click();
    // The user closes the mapping window without fixing it: no module save, no question.
    window.savemodulesClick();
    EXPECT_EQ(mappingsOpened, (std::vector<MapKind>{MapKind::Inputs})) << "the outputs do not clash";
    // A clash still there when the mapping window returns stops the take-over before its first
    // command, and the user gets an error box instead of the write question.
    EXPECT_TRUE(sink.requests.empty());
    EXPECT_TRUE(h.feedback.questions.isEmpty());
    ASSERT_FALSE(h.feedback.errorBoxes.isEmpty());
    EXPECT_EQ(h.feedback.errorBoxes.last(), Tr(QStringLiteral("IDS_9096")));

    // This time the user renumbers and saves in each window.
    mappingsOpened.clear();
    // Fills a map from the table, renumbers it and stores it back before openMapping returns, so
    // the take-over finds the clash gone when it goes on.
    onMapping = [this](MapKind kind) {
        ModuleMap map(kind);
        map.Fill(table);
        map.Renumber();
        ASSERT_TRUE(map.StoreInto(table));
    };
    window.ShowScanResults();
    // There is no second P1Click(): the modules of the first attempt are still allocated when the
    // results are shown again.
    window.savemodulesClick();
    // Only the first window is checked here. The test does not fix whether the outputs window
    // opens after it.
    EXPECT_EQ(mappingsOpened.front(), MapKind::Inputs);
    EXPECT_EQ(commands(), (std::vector<int32_t>{CmdSaveModules, CmdWriteSettings}));
    EXPECT_TRUE(InputMapHasNoDuplicates(table));
}

TEST_F(ScanFixture, RescanAsksForTheScanAndEmptiesTheGrids) {
    detect(scan, 8, 0, 23, 10);
    window.ShowScanResults();
    window.rescanbuttonClick();
    // beforeScan has to run once for the accepted scan request.
    EXPECT_EQ(scansPrepared, 1);
    ASSERT_EQ(sink.requests.size(), 1u);
    EXPECT_EQ(sink.requests[0].command, CmdScanModules);
    EXPECT_EQ(sink.requests[0].parameter, 0);
    EXPECT_EQ(window.controls().deviceslist->rowCount(), 1);
    // The button stays disabled from the request until results are shown, which keeps a second
    // scan from being asked for meanwhile.
    EXPECT_FALSE(window.controls().rescanbutton->isEnabled());
    window.ShowScanResults();
    EXPECT_TRUE(window.controls().rescanbutton->isEnabled());
    // A full queue: said so, and the grids stay.
    sink.accept = false;
    window.rescanbuttonClick();
    // The heading and one module: a refused request must not empty the grid, unlike the accepted
    // one above.
    EXPECT_EQ(window.controls().deviceslist->rowCount(), 2);
    EXPECT_GE(h.feedback.errorBeeps, 1);
    sink.accept = true;
    window.checkNETButtonClick();
    EXPECT_EQ(sink.requests.back().command, CmdBusDiagnostics);
}

// ---- the mapping windows ---------------------------------------------------------------------

namespace {

// Both mapping windows work on the same module table, and stored counts the saves of either one.
struct MapWindowFixture : ::testing::Test {
    test::TextsLoaded textsLoaded;
    test::ModelHolder h;
    ModuleConfigTable& table = h.records().moduleConfig;
    ModuleNames names = test::BuiltModuleNames();
    Tinp_window inputs;
    Tout_window outputs;
    int stored = 0;
    MapWindowFixture() {
        // The casts give the list a single element type; pointers to two different classes would
        // not deduce one.
        for (ModuleMapWindow* w : {static_cast<ModuleMapWindow*>(&inputs), static_cast<ModuleMapWindow*>(&outputs)}) {
            w->attach(*h.model, names, h.feedback);
            w->afterStore = [this] { ++stored; };
        }
    }
    // First lines are stored counting from 0 and shown counting from 1: a firstInput of 16 appears
    // in the grid as 17. Only the chosen kind is written, so the other side of the slot keeps its
    // values.
    void configure(int slot, int first, int count, bool inputsKind = true) {
        table.slot[slot].configured = 1;
        if (inputsKind) {
            table.slot[slot].firstInput = uint8_t(first);
            table.slot[slot].inputCount = uint8_t(count);
        } else {
            table.slot[slot].firstOutput = uint8_t(first);
            table.slot[slot].outputCount = uint8_t(count);
        }
    }
};

} // namespace

TEST_F(MapWindowFixture, RenumberMoveAndSaveTheInputMap) {
    configure(8, 40, 8);
    configure(26, 16, 8);
    configure(9, 16, 8);
    inputs.FillMapGrid();
    const kit::KitGrid* g = inputs.controls().grid;
    ASSERT_EQ(g->rowCount(), 4);
    // Filling sorts by first line: slots 9 and 26 at 16 come before slot 8 at 40. Of the two that
    // share a first line the lower slot comes first, although slot 26 was configured earlier.
    EXPECT_EQ(g->cellText(1, 1), QStringLiteral("KM-I8-ZN:2"));
    EXPECT_EQ(g->cellText(2, 1), QStringLiteral("KM-LIGHT16-ZN:1"));
    EXPECT_EQ(g->item(2, 2)->background().color(), QColor(255, 165, 0)) << "shared first input";
    inputs.RenumbuttonClick();
    // Renumbering puts the modules in slot order 8, 9, 26 and gives each the line after the
    // previous one's last: 17, then 17 + 8 = 25, then 33. That moves the light module from row 2
    // to row 3.
    EXPECT_EQ(g->cellText(1, 2), QStringLiteral("17"));
    EXPECT_EQ(g->cellText(2, 2), QStringLiteral("25"));
    EXPECT_EQ(g->cellText(3, 2), QStringLiteral("33"));
    EXPECT_EQ(g->cellText(3, 1), QStringLiteral("KM-LIGHT16-ZN:1"));
    EXPECT_EQ(table.slot[26].firstInput, 16) << "only the save changes the table";
    // Row 2 now holds expander 2. Moving it up swaps it with expander 1 and the selection follows,
    // but the numbers belong to the positions: row 1 still starts at 17 and row 2 at 25.
    inputs.selectRow(2);
    inputs.uplistbuttonClick();
    EXPECT_EQ(g->cellText(1, 1), QStringLiteral("KM-I8-ZN:2"));
    EXPECT_EQ(inputs.selectedRow(), 1);
    EXPECT_EQ(g->cellText(1, 2), QStringLiteral("17"));
    EXPECT_EQ(g->cellText(2, 2), QStringLiteral("25"));
    // Shown first, so that being invisible after the save proves the save closed it.
    inputs.show();
    ASSERT_TRUE(inputs.savedevicesbuttonClick());
    EXPECT_FALSE(inputs.isVisible());
    // The saved values count from 0 again and follow the new order: slot 9 gets 16, slot 8 gets 24
    // and slot 26 gets 32.
    EXPECT_EQ(table.slot[9].firstInput, 16);
    EXPECT_EQ(table.slot[8].firstInput, 24);
    EXPECT_EQ(table.slot[26].firstInput, 32);
    EXPECT_EQ(stored, 1);
    EXPECT_TRUE(InputMapHasNoDuplicates(table));
}

TEST_F(MapWindowFixture, LinesPastThePanelAreYellowAndCannotBeSaved) {
    configure(14, 36, 8, false);   // outputs 37-44
    configure(15, 8, 8, false);
    outputs.FillMapGrid();
    const kit::KitGrid* g = outputs.controls().grid;
    EXPECT_EQ(outputs.selectedRow(), 1);
    // Slot 15 starts lower and takes row 1, so the module past the panel is in row 2. Its last
    // output is 36 + 8 = 44; its first, 37, is still within the panel, so only the last cell turns
    // yellow.
    EXPECT_EQ(g->cellText(2, 3), QStringLiteral("44"));
    EXPECT_EQ(g->item(2, 3)->background().color(), QColor(Qt::yellow));
    EXPECT_NE(g->item(2, 2)->background().color(), QColor(Qt::yellow));
    EXPECT_FALSE(outputs.controls().save->isEnabled());
    const ModuleConfigTable before = table;
    // The save is called directly although its button is disabled, so the handler must refuse by
    // itself. The copy made before it shows that a refused save changes no byte of the table.
    EXPECT_FALSE(outputs.savedevicesbuttonClick());
    EXPECT_EQ(h.feedback.errorBoxes.last(), Tr(QStringLiteral("MSG_map_outputs_past_panel")));
    EXPECT_EQ(0, std::memcmp(before.data(), table.data(), sizeof table));
    outputs.RenumbuttonClick();
    EXPECT_TRUE(outputs.controls().save->isEnabled());
    EXPECT_TRUE(outputs.savedevicesbuttonClick());
    // Slot 14 now comes first with its eight outputs, so slot 15 begins at 16, right behind it.
    EXPECT_EQ(table.slot[15].firstOutput, 16);
}

TEST_F(MapWindowFixture, OutputWindowClosesOnLosingTheFocusUnlessItHoldsAnUnsavedMap) {
    configure(14, 8, 8, false);
    configure(15, 24, 8, false);
    // Nothing changed: losing the focus closes it.
    outputs.showFilled();
    ASSERT_TRUE(outputs.isVisible());
    EXPECT_FALSE(outputs.unsavedChanges());
    // The handler is called directly, so the result does not depend on the window system really
    // moving the focus.
    outputs.FormDeactivate();
    EXPECT_FALSE(outputs.isVisible());
    // A renumbered map not yet saved keeps the window open.
    outputs.showFilled();
    // The gap between the modules makes this a real change: slot 15 moves from 24 to 16 in the
    // grid, while the table still has 24.
    outputs.RenumbuttonClick();
    EXPECT_TRUE(outputs.unsavedChanges());
    outputs.FormDeactivate();
    EXPECT_TRUE(outputs.isVisible());
    EXPECT_EQ(table.slot[15].firstOutput, 24) << "nothing stored behind the user's back";
    ASSERT_TRUE(outputs.savedevicesbuttonClick());
    EXPECT_FALSE(outputs.unsavedChanges());
    // The inputs window is closed only by the user.
    inputs.showFilled();
    inputs.FormDeactivate();
    EXPECT_TRUE(inputs.isVisible());
    inputs.hide();
}

TEST_F(MapWindowFixture, OutputWindowStaysUnderItsOwnMessageBox) {
    configure(14, 36, 8, false);   // past the panel: the save is refused with a box
    outputs.showFilled();
    bool closedUnderBox = false;
    // Runs a hook from inside errorBox(), at the moment a real box would be on the screen and
    // would have taken the focus from the window.
    struct BoxFeedback : test::RecordingFeedback {
        std::function<void()> whileShown;
        void errorBox(const QString& t) override {
            RecordingFeedback::errorBox(t);
            if (whileShown) whileShown();
        }
    } feedback;
    feedback.whileShown = [&] {
        outputs.FormDeactivate();
        closedUnderBox = !outputs.isVisible();
    };
    // Attaching again makes the window use this feedback in place of the fixture's, so that its
    // save refusal goes through the hook.
    outputs.attach(*h.model, names, feedback);
    // The map is as filled: only the box could keep the window open.
    EXPECT_FALSE(outputs.unsavedChanges());
    EXPECT_FALSE(outputs.savedevicesbuttonClick());
    EXPECT_EQ(feedback.errorBoxes.size(), 1);
    // The hook has run by now: if the window had closed on losing the focus to its own box, the
    // user would come back to find the map gone.
    EXPECT_FALSE(closedUnderBox);
    EXPECT_TRUE(outputs.isVisible());
    outputs.FormDeactivate();
    EXPECT_FALSE(outputs.isVisible()) << "once the box is gone, losing the focus closes it";
}

// The map is as filled and no box is shown, so only the modality can keep the window open here.
// The same call closes the window when it is not modal, as the earlier test shows.
TEST_F(MapWindowFixture, OutputWindowRunModallyIsNotClosedByLosingTheFocus) {
    configure(14, 8, 8, false);
    outputs.setWindowModality(Qt::ApplicationModal);
    outputs.showFilled();
    outputs.FormDeactivate();
    EXPECT_TRUE(outputs.isVisible());
    outputs.hide();
    outputs.setWindowModality(Qt::NonModal);
}
