// The input and output maps of the mapping windows and the scan's take-over, headless.
#include <gtest/gtest.h>

#include <vector>

#include "image/module_map.h"
#include "image/module_scan.h"

using namespace kyr;

namespace {

// Runs ModuleMap and the module scan functions on tables held in memory, without any window. The
// map tests turn short Module rows into a ModuleConfigTable or straight into MapEntry rows, load
// them with Fill or setEntries, act on the map and compare its rows with literals. Rows count
// lines from 0, while shownFirst and shownLast count from 1. The scan tests enter modules with
// detect and read the rows built by DetectedModules and AllocatedModules. DetectedModules also
// rewrites kind bits in the scan table, so the take-over test calls it before TakeOverAllocation.
struct Module {
    int slot, first, count;   // first 0-based
};

// Starts from an all-zero table, so a slot that is not listed stays unconfigured, and fills in
// only the fields of the chosen kind. First and count are narrowed to a byte, so rows must keep
// both within 0-255.
ModuleConfigTable tableOf(MapKind kind, const std::vector<Module>& modules) {
    ModuleConfigTable t{};
    for (const Module& m : modules) {
        t.slot[m.slot].configured = 1;
        if (kind == MapKind::Inputs) {
            t.slot[m.slot].firstInput = uint8_t(m.first);
            t.slot[m.slot].inputCount = uint8_t(m.count);
        } else {
            t.slot[m.slot].firstOutput = uint8_t(m.first);
            t.slot[m.slot].outputCount = uint8_t(m.count);
        }
    }
    return t;
}

// Keeps the given order and sorts nothing, so an expectation also states the order in which the
// map has to hold its rows.
std::vector<MapEntry> entries(const std::vector<Module>& modules) {
    std::vector<MapEntry> out;
    for (const Module& m : modules) out.push_back({m.slot, m.first, m.count});
    return out;
}

} // namespace

TEST(ModuleMap, FillTakesConfiguredModulesWithLinesSortedByFirst) {
    // Slot 12 is configured but has no inputs, so Fill leaves it out. The other three go in with
    // firsts 24, 40 and 16 and must come out as 16, 24, 40.
    ModuleConfigTable t = tableOf(MapKind::Inputs, {{9, 24, 8}, {8, 40, 8}, {26, 16, 8}, {12, 16, 0}});
    t.slot[13].configured = 2;   // not "configured" as the panel means it
    t.slot[13].inputCount = 8;
    ModuleMap map(MapKind::Inputs);
    map.Fill(t);
    EXPECT_EQ(map.entries(), entries({{26, 16, 8}, {9, 24, 8}, {8, 40, 8}}));
    EXPECT_EQ(map.shownFirst(0), 17);
    EXPECT_EQ(map.shownLast(0), 24);
    // Equal firsts keep slot order.
    map.Fill(tableOf(MapKind::Inputs, {{27, 16, 8}, {8, 16, 8}}));
    EXPECT_EQ(map.entries(), entries({{8, 16, 8}, {27, 16, 8}}));
}

// Renumber starts after the panel's own lines, at 16 for inputs and 8 for outputs, and gives each
// module the previous first plus the previous count. The order is by slot number, whatever the
// firsts were before.
TEST(ModuleMap, RenumberLaysModulesInSlotOrderWithoutWrapping) {
    struct Case {
        const char* what;
        MapKind kind;
        std::vector<Module> modules;
        std::vector<Module> expected;
        bool storable;
    };
    // The sums behind the two rows that cannot be stored: slot 39 starts at 16 + 16 + 8 = 40 and
    // its 32 inputs end at 72, past the 64 of the panel; in the other, 16 + 200 = 216 and 216 +
    // 100 = 316, which a byte would turn into 60.
    const Case cases[] = {
        {"8, 16 and 8 inputs in slots 8, 26, 9", MapKind::Inputs, {{8, 40, 8}, {26, 16, 16}, {9, 16, 8}},
         {{8, 16, 8}, {9, 24, 8}, {26, 32, 16}}, true},
        {"outputs start at output 9", MapKind::Outputs, {{15, 30, 8}, {14, 30, 8}}, {{14, 8, 8}, {15, 16, 8}}, true},
        {"more inputs than the panel has", MapKind::Inputs, {{39, 0, 32}, {4, 0, 16}, {8, 0, 8}},
         {{4, 16, 16}, {8, 32, 8}, {39, 40, 32}}, false},
        {"256 and more never wraps to 0", MapKind::Inputs, {{4, 0, 200}, {39, 0, 100}}, {{4, 16, 200}, {39, 216, 100}},
         false},
        {"empty map", MapKind::Outputs, {}, {}, true},
    };
    for (const Case& c : cases) {
        ModuleMap map(c.kind);
        map.Fill(tableOf(c.kind, c.modules));
        map.Renumber();
        EXPECT_EQ(map.entries(), entries(c.expected)) << c.what;
        EXPECT_EQ(map.canStore(), c.storable) << c.what;
        // Range and overlap are separate questions: a renumbered map may run past the panel and so
        // refuse storing, yet its modules still follow one another without sharing a line.
        EXPECT_FALSE(map.hasOverlap()) << c.what;
    }
    // The renumbering of the example, as shown: "Początek" 17, 25 and 33.
    ModuleMap map(MapKind::Inputs);
    // Fill sorts these rows as slots 9, 26, 8. Renumber has to bring them back to slot order,
    // which puts slot 26 last.
    map.Fill(tableOf(MapKind::Inputs, {{8, 40, 8}, {26, 16, 8}, {9, 16, 8}}));
    map.Renumber();
    EXPECT_EQ(map.shownFirst(0), 17);
    EXPECT_EQ(map.shownFirst(1), 25);
    EXPECT_EQ(map.shownFirst(2), 33);
    EXPECT_EQ(map.entries()[2].slot, 26);
}

TEST(ModuleMap, MovesExchangeModulesAndLayTheRestAfterThem) {
    ModuleMap map(MapKind::Inputs);
    // There is a gap before the last row: slot 9 ends at 48 while slot 26 starts at 56. A move
    // lays out the rows after it again, so the gap closes and slot 26 lands on 48.
    map.setEntries(entries({{8, 16, 8}, {39, 24, 16}, {9, 40, 8}, {26, 56, 4}}));
    ASSERT_TRUE(map.MoveUp(1));
    // The module now in row 1 takes row 1's first input, the one in row 2 follows it.
    EXPECT_EQ(map.entries(), entries({{39, 16, 16}, {8, 32, 8}, {9, 40, 8}, {26, 48, 4}}));
    // Slot 26 takes over first 40 from slot 9. It has only 4 inputs, so slot 9 follows at 44 and
    // not at its old distance of 8.
    ASSERT_TRUE(map.MoveDown(2));
    EXPECT_EQ(map.entries(), entries({{39, 16, 16}, {8, 32, 8}, {26, 40, 4}, {9, 44, 8}}));
    // The ends do not move.
    const auto before = map.entries();
    EXPECT_FALSE(map.MoveUp(0));
    EXPECT_FALSE(map.MoveDown(3));
    // Rows that do not exist are refused in the same way as the ends: the call returns false and
    // the map stays as it was.
    EXPECT_FALSE(map.MoveUp(7));
    EXPECT_FALSE(map.MoveDown(-1));
    EXPECT_EQ(map.entries(), before);
}

TEST(ModuleMap, MarksOverlapsAndLinesPastThePanel) {
    struct Case {
        const char* what;
        MapKind kind;
        std::vector<Module> modules;   // as the rows stand
        int row;
        MapRowMarks expected;
    };
    const Case cases[] = {
        {"no overlap", MapKind::Inputs, {{8, 16, 8}, {9, 24, 8}}, 0, {}},
        {"running into the next row: its end", MapKind::Inputs, {{8, 16, 8}, {9, 20, 8}}, 0, {false, true}},
        {"running into the next row: the next one's start", MapKind::Inputs, {{8, 16, 8}, {9, 20, 8}}, 1, {true, false}},
        {"shared first: both ends of both rows", MapKind::Inputs, {{8, 16, 8}, {9, 16, 8}}, 1, {true, true}},
        {"outputs mark both ends", MapKind::Outputs, {{14, 8, 8}, {15, 12, 8}}, 0, {true, true}},
        {"overlap two rows apart", MapKind::Inputs, {{39, 16, 32}, {8, 48, 8}, {9, 24, 8}}, 2, {true, true}},
        {"input 65 is past the panel", MapKind::Inputs, {{8, 56, 9}}, 0, {false, false, false, true, false}},
        {"output 41 is past the panel", MapKind::Outputs, {{14, 40, 8}}, 0, {false, false, true, true, false}},
        {"output 40 is the last one", MapKind::Outputs, {{14, 32, 8}}, 0, {}},
        {"a count past the panel", MapKind::Inputs, {{4, 0, 70}}, 0, {false, false, false, true, true}},
    };
    for (const Case& c : cases) {
        ModuleMap map(c.kind);
        // The rows go in through setEntries because Fill would sort them, and the row index of a
        // case would then point at another module.
        map.setEntries(entries(c.modules));
        const MapRowMarks m = map.marks(c.row);
        EXPECT_EQ(m.firstOverlap, c.expected.firstOverlap) << c.what;
        EXPECT_EQ(m.lastOverlap, c.expected.lastOverlap) << c.what;
        EXPECT_EQ(m.firstOutOfRange, c.expected.firstOutOfRange) << c.what;
        EXPECT_EQ(m.lastOutOfRange, c.expected.lastOutOfRange) << c.what;
        EXPECT_EQ(m.countOutOfRange, c.expected.countOutOfRange) << c.what;
    }
}

TEST(ModuleMap, StoreWritesCountsAndFirstsOnlyWhenAllFit) {
    // Both modules start at output 8, so the duplicate check fails until Renumber has moved slot
    // 15 to 16 and StoreInto has written that back.
    ModuleConfigTable t = tableOf(MapKind::Outputs, {{14, 8, 8}, {15, 8, 8}});
    t.slot[14].firstInput = 99;
    ModuleMap map(MapKind::Outputs);
    map.Fill(t);
    EXPECT_FALSE(OutputMapHasNoDuplicates(t));
    map.Renumber();
    ASSERT_TRUE(map.StoreInto(t));
    EXPECT_EQ(t.slot[14].firstOutput, 8);
    EXPECT_EQ(t.slot[15].firstOutput, 16);
    EXPECT_EQ(t.slot[14].firstInput, 99) << "an output map leaves the inputs";
    EXPECT_TRUE(OutputMapHasNoDuplicates(t));

    // Slot 14 would fit, but slot 15 ends at 36 + 8 = 44, past output 40. Storing is all or
    // nothing, so the comparison covers the whole table and not just slot 15.
    map.setEntries(entries({{14, 8, 8}, {15, 36, 8}}));
    const ModuleConfigTable before = t;
    EXPECT_FALSE(map.StoreInto(t));
    EXPECT_EQ(0, std::memcmp(t.data(), before.data(), sizeof t));
}

// ---- the scan -------------------------------------------------------------------------------

namespace {

// The two version bytes change roles with the slot. For the panels in slots 0-3 version8 is the
// hardware and version9 the software version; for the expander in slot 8 it is the other way
// round, so 21 and 10 there read as software 21, hardware 10.
void detect(ModuleScanTable& scan, int slot, int bus, int v8, int v9) {
    scan.slot[slot][scan_byte::Detected] = 1;
    scan.slot[slot].bus = uint8_t(bus);
    scan.slot[slot].version8 = uint8_t(v8);
    scan.slot[slot].version9 = uint8_t(v9);
}

} // namespace

TEST(ModuleScan, DetectedRowsNameTouchPanelsByTheirHardwareVersion) {
    ModuleScanTable scan{};
    ModuleConfigTable config{};
    config.slot[8].configured = 1;
    detect(scan, 0, 0, 80, 12);
    scan.slot[0].kindBits = 1;    // an earlier scan took it for a keypad
    detect(scan, 1, 1, 50, 13);
    detect(scan, 2, 0, 90, 14);
    detect(scan, 8, 1, 21, 10);
    scan.slot[8][scan_byte::DuplicateAddress] = 1;
    detect(scan, 14, 0, 22, 11);
    // This byte alone gives slot 14 its Fault status, as nothing else sets it apart from an
    // ordinary detected module.
    scan.slot[14][19] = 1;
    scan.slot[15].version8 = 30;  // not detected
    // The call also edits the scan: hardware 80 clears bit 0 of kindBits and hardware 90 sets bit
    // 1. Six slots hold data but only five are flagged as detected, so slot 15 gives no row.
    const auto rows = DetectedModules(scan, config);
    ASSERT_EQ(rows.size(), 5u);
    EXPECT_EQ(rows[0].entry, 0);
    EXPECT_EQ(scan.slot[0].kindBits & 1, 0) << "hardware 80 loses the keypad bit";
    EXPECT_EQ(rows[0].softwareVersion, 12);
    EXPECT_EQ(rows[0].hardwareVersion, 80);
    EXPECT_EQ(rows[1].entry, ZoneKeypadEntry(1));
    EXPECT_EQ(rows[1].bus, 1);
    EXPECT_EQ(rows[2].entry, SevenInchPanelEntry(2));
    EXPECT_EQ(scan.slot[2].kindBits & 2, 2);
    EXPECT_EQ(rows[3].slot, 8);
    EXPECT_EQ(rows[3].status, ScanStatus::DuplicateAddress);
    EXPECT_TRUE(rows[3].configured);
    EXPECT_EQ(rows[3].softwareVersion, 21);
    EXPECT_EQ(rows[3].hardwareVersion, 10);
    EXPECT_EQ(rows[4].status, ScanStatus::Fault);
    EXPECT_FALSE(rows[4].configured);
}

TEST(ModuleScan, AllocatedRowsKeepTheConfiguredKindOfPanelsNotFound) {
    ModuleScanTable scan{};
    ModuleConfigTable config{}, status{};
    config.slot[1].configured = 1;
    // Slot 1 is missing from the scan, so its kind can only come from the configured version byte.
    // Slot 2 was found, and there the scan's kind bits decide although its configured version is
    // 0.
    config.slot[1].version8 = ZoneKeypadVersion;
    config.slot[2].configured = 1;
    detect(scan, 2, 0, 90, 11);
    // Set by hand because DetectedModules, which derives this bit from hardware 90, is not called
    // in this test.
    scan.slot[2].kindBits = 2;
    config.slot[39].configured = 1;
    status.slot[39].noLink = 1;
    const auto rows = AllocatedModules(config, scan, &status);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].entry, ZoneKeypadEntry(1));
    EXPECT_EQ(rows[1].entry, SevenInchPanelEntry(2));
    EXPECT_FALSE(rows[1].noLink);
    EXPECT_TRUE(rows[2].noLink);
}

TEST(ModuleScan, TakeOverCopiesFromTheScanOnlyWhatTheScanFound) {
    ModuleScanTable scan{};
    ModuleConfigTable config{};
    // The reset supplies the line counts and the first inputs of the slots not changed below;
    // without them the duplicate check at the end would have no ranges to compare.
    ResetModuleTable(config);
    PanelKinds kinds{};
    // Configured before: expanders 1 and 2 (moved to inputs 41 and 49), the radio hub.
    for (int slot : {8, 9, 39}) config.slot[slot].configured = 1;
    config.slot[8].firstInput = 40;
    config.slot[9].firstInput = 48;
    config.slot[9].version8 = 14;
    config.slot[9].bus = 1;
    config.slot[9].kindBits = 0x40;
    config.slot[39].firstOutput = 20;
    // Found: expander 1 on bus 2, output expander 1, a keypad at address 2.
    detect(scan, 8, 1, 23, 10);
    scan.slot[8].kindBits = 0x80;
    detect(scan, 14, 0, 24, 10);
    detect(scan, 1, 0, 50, 15);
    // The returned rows are not needed. The call is made for the kind bits it writes into the
    // scan, which the take-over then copies for the keypad in slot 1.
    DetectedModules(scan, config);

    // The user keeps expander 2 (not found) and takes the found ones; the hub goes.
    TakeOverAllocation(config, kinds, scan,
                       {{8, 1}, {9, 1}, {14, 0}, {ZoneKeypadEntry(1), 0}, {-1, 0}});
    // The hub is not in the list handed over, and that alone unconfigures it. Its other values
    // remain in the table.
    EXPECT_EQ(config.slot[39].configured, 0);
    EXPECT_EQ(config.slot[39].firstOutput, 20) << "an unconfigured slot keeps its values";
    for (int slot : {8, 9, 14, 1}) EXPECT_EQ(config.slot[slot].configured, 1) << slot;
    EXPECT_EQ(config.slot[8].version8, 23);
    EXPECT_EQ(config.slot[8].bus, 1);
    EXPECT_EQ(config.slot[8].kindBits, 0x80);
    EXPECT_EQ(config.slot[8].firstInput, 40) << "first inputs stay";
    EXPECT_EQ(config.slot[9].version8, 14) << "not found: versions stay";
    EXPECT_EQ(config.slot[9].kindBits, 0x40);
    EXPECT_EQ(config.slot[9].bus, 1);
    EXPECT_EQ(config.slot[9].firstInput, 48);
    EXPECT_EQ(config.slot[1].version8, ZoneKeypadVersion);
    EXPECT_EQ(config.slot[1].kindBits & 1, 1);
    EXPECT_EQ(kinds[1], ZoneKeypadKind);
    // The configured input ranges are now 26-27 for slot 1, 40-47 for slot 8 and 48-55 for slot 9.
    // The hub's default range, 24-55, would have met all three had it stayed configured.
    EXPECT_TRUE(InputMapHasNoDuplicates(config));
}

// The bus column shows the bus byte itself plus one, whatever the panel sent; a module the
// panel reports on an unknown bus is not shown as if it were on bus 2.
TEST(ModuleScan, RowsCarryTheRawBusByte) {
    struct Case { int bus; };
    for (const Case c : {Case{0}, Case{1}, Case{2}, Case{7}, Case{255}}) {
        ModuleScanTable scan{};
        ModuleConfigTable config{};
        detect(scan, 8, c.bus, 21, 10);
        // Slot 8 is only detected and slot 9 only configured, so each function returns exactly one
        // row and the bus byte is checked separately from the scan table and from the
        // configuration.
        config.slot[9].configured = 1;
        config.slot[9].bus = uint8_t(c.bus);
        const auto found = DetectedModules(scan, config);
        ASSERT_EQ(found.size(), 1u);
        EXPECT_EQ(found[0].bus, c.bus);
        // The status table is optional: a null pointer is accepted when no link state is at hand.
        const auto allocated = AllocatedModules(config, scan, nullptr);
        ASSERT_EQ(allocated.size(), 1u);
        EXPECT_EQ(allocated[0].bus, c.bus);
    }
}
