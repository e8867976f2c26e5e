// The module table: slot plan and its defaults, names, configuring slots, location texts
// and the write guards.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "image/module_records.h"
#include "support/page_fixture.h"
#include "support/random_fill.h"
#include "support/recording_feedback.h"

using namespace kyr;

namespace {

// Checks the functions on the module table: the reset to the slot plan, names and their lookup,
// configuring and unconfiguring, location texts and the checks made before a write. Each test gets
// its own fixture with a zeroed table, built names and zeroed panel kinds. Slots index the table,
// while entries number the names; the first four slots can hold a touch panel, a zone keypad or a
// seven-inch panel, so there several entries lead to one slot and version8 tells which is meant.
// Lines are 0-based in the table and 1-based in the texts. Several tests call ResetModuleTable
// first, because it supplies the ranges they compare.
struct ModuleTableFixture : ::testing::Test {
    test::TextsLoaded textsLoaded;
    ModuleConfigTable table{};
    ModuleNames names;
    PanelKinds kinds{};
    // textsLoaded is declared first and so is constructed before this body runs; the texts are
    // therefore loaded by the time the names are built.
    ModuleTableFixture() { names.Build(); }
};

// One row of the slot plan: the bus address, then count and first line for inputs and for outputs,
// with firsts counted from 0. A first of 24 is the input shown as 25.
struct Defaults {
    int slot, address, inCount, firstIn, outCount, firstOut;
};
// A byte holds 0-255, so -1 cannot be mistaken for a planned value.
constexpr int K = -1;   // kept as it was

} // namespace

TEST_F(ModuleTableFixture, ResetWritesTheSlotPlanAndKeepsEverythingElse) {
    // A 0 and a K differ: for the input expanders the reset writes an output count of 0 but leaves
    // the old first output in place. Slots not listed, such as 28-31, must come through the reset
    // unchanged.
    const Defaults plan[] = {
        {0, 0xAB, 2, 24, 0, K}, {1, 0xAC, 2, 26, 0, K}, {2, 0xAD, 2, 28, 0, K}, {3, 0xAE, 2, 30, 0, K},
        {4, 0xE0, 16, 24, 16, 16}, {5, 0xCC, K, K, K, K}, {6, 0xEE, K, K, 0, K}, {7, 0xB0, 8, 56, 8, 32},
        {8, 0x31, 8, 16, 0, K}, {9, 0x34, 8, 24, 0, K}, {10, 0x36, 8, 32, 0, K}, {11, 0x3A, 8, 40, 0, K},
        {12, 0x3C, 8, 48, 0, K}, {13, 0x3E, 8, 56, 0, K},
        {14, 0x21, 0, K, 8, 8}, {15, 0x24, 0, K, 8, 16}, {16, 0x26, 0, K, 8, 24}, {17, 0x28, 0, K, 8, 32},
        {18, 0x50, 0, K, 0, K}, {19, 0x52, 0, K, 0, K}, {20, 0x54, 0, K, 0, K}, {21, 0x56, 0, K, 0, K},
        {22, 0x58, 0, K, 0, K}, {23, 0x5A, 0, K, 0, K}, {24, 0x5C, K, K, K, K}, {25, 0x5E, K, K, K, K},
        {26, 0x70, 16, 24, 16, 8}, {27, 0x72, 16, 40, 16, 24},
        {32, 0x90, 0, K, 0, K}, {33, 0x92, 0, K, 0, K}, {34, 0x94, 0, K, 0, K}, {35, 0x96, 0, K, 0, K},
        {39, 0xA0, 32, 24, 16, 16},
    };
    // The slots whose noLink byte the reset leaves alone. Slots 6, 24 and 25 are among them
    // although the plan writes other fields there.
    const std::vector<int> byte10Kept = {6, 24, 25, 28, 29, 30, 31, 36, 37, 38, 40, 41, 42, 43, 44};
    for (unsigned seed = 1; seed <= 5; ++seed) {
        // Random content is what makes kept bytes visible: on a zeroed table a reset that cleared
        // too much would look the same as one that kept them.
        test::RandomFill(seed).bytes(table.bytes());
        const ModuleConfigTable before = table;
        ResetModuleTable(table);
        // The expectation starts as a copy of the random table, and only planned fields are
        // overwritten. A byte that the reset changes outside the plan therefore shows up as a
        // difference.
        ModuleConfigTable expected = before;
        for (const Defaults& d : plan) {
            ModuleRecord& m = expected.slot[d.slot];
            m.busAddress = uint8_t(d.address);
            if (d.inCount != K) m.inputCount = uint8_t(d.inCount);
            if (d.firstIn != K) m.firstInput = uint8_t(d.firstIn);
            if (d.outCount != K) m.outputCount = uint8_t(d.outCount);
            if (d.firstOut != K) m.firstOutput = uint8_t(d.firstOut);
        }
        for (int slot = 0; slot < ModuleSlotCount; ++slot)
            if (std::find(byte10Kept.begin(), byte10Kept.end(), slot) == byte10Kept.end()) expected.slot[slot].noLink = 0;
        // 1260 is 45 slots of 28 bytes, so k / 28 names the slot and k % 28 the byte: k = 262 is
        // slot 9, byte 10.
        for (int k = 0; k < 1260; ++k) {
            ASSERT_EQ(table[size_t(k)], expected[size_t(k)]) << "seed " << seed << " slot " << k / 28 << " byte " << k % 28;
        }
        // Configured modules stay configured, on their bus.
        for (int slot = 0; slot < ModuleSlotCount; ++slot) {
            EXPECT_EQ(table.slot[slot].configured, before.slot[slot].configured);
            EXPECT_EQ(table.slot[slot].bus, before.slot[slot].bus);
        }
    }
}

TEST_F(ModuleTableFixture, NamesBySlotAndByEntry) {
    EXPECT_EQ(names.at(0), QStringLiteral("Panel dotykowy QVD:1"));
    EXPECT_EQ(names.at(3), QStringLiteral("Panel dotykowy QVD:4"));
    EXPECT_EQ(names.at(4), QStringLiteral("QHx-Nimb"));
    EXPECT_EQ(names.at(6), QStringLiteral("XK-4 sterownik radiowy"));
    EXPECT_EQ(names.at(7), QStringLiteral("HUB PWL"));
    EXPECT_EQ(names.at(13), QStringLiteral("KM-I8-ZN:6"));
    EXPECT_EQ(names.at(17), QStringLiteral("KM-O8x-ZN:4"));
    EXPECT_EQ(names.at(25), QStringLiteral("AIR-SENSOR:8"));
    EXPECT_EQ(names.at(27), QStringLiteral("KM-LIGHT16-ZN:2"));
    EXPECT_EQ(names.at(31), QStringLiteral("KM-VRB8-ZN:4"));
    EXPECT_EQ(names.at(32), QStringLiteral("Czytnik KM-NFC-ZN:1"));
    EXPECT_EQ(names.at(39), QStringLiteral("QHm-ORU"));
    EXPECT_EQ(names.at(41), QStringLiteral("DPX-1 bramka domofon"));
    EXPECT_EQ(names.at(43), QStringLiteral("Dust sensor"));
    EXPECT_EQ(names.at(52), QStringLiteral("Klawiatura strefowa KBZ:2"));
    EXPECT_EQ(names.at(61), QStringLiteral("Panel dotykowy QVD7:3"));
    // Numbers without a name and numbers outside the list both give an empty text, so callers need
    // no range check of their own.
    for (int empty : {36, 37, 38, 40, 42, 44, 51, 59, 62, 99, -1, 100, 1000}) EXPECT_TRUE(names.at(empty).isEmpty()) << empty;

    // The numbering of entries has holes: 60 and 61 are seven-inch panels, 62 is empty and 63
    // leads to slot 3. A slot has to be taken from SlotOfEntry and not worked out from the entry
    // number. Entry 40 has no slot here although the table does have a slot 40.
    EXPECT_EQ(SlotOfEntry(52), 1);
    EXPECT_EQ(SlotOfEntry(63), 3);
    EXPECT_EQ(SlotOfEntry(2), 2);
    EXPECT_EQ(SlotOfEntry(39), 39);
    EXPECT_EQ(SlotOfEntry(40), -1);
    EXPECT_EQ(SlotOfEntry(51), -1);
    EXPECT_EQ(PanelKindOfEntry(1), TouchPanelKind);
    EXPECT_EQ(PanelKindOfEntry(54), ZoneKeypadKind);
    EXPECT_EQ(PanelKindOfEntry(60), SevenInchPanelKind);
    EXPECT_EQ(PanelKindOfEntry(8), -1);
    // Part of a name is enough, as "KBZ:3" finds "Klawiatura strefowa KBZ:3". An empty text is
    // contained in every name, so it needs its own answer, -1, and must not match the first entry.
    EXPECT_EQ(names.FindEntry(QStringLiteral("KBZ:3")), 54);
    EXPECT_EQ(names.FindEntry(QString()), -1);
}

TEST_F(ModuleTableFixture, FamiliesAndTheirIndexes) {
    // Slots 0-3 share one place among three kinds of panel, and version8 decides. Slot 1 keeps
    // version 0 and so counts as a touch panel.
    table.slot[2].version8 = ZoneKeypadVersion;
    EXPECT_EQ(FamilyOfSlot(1, table), ModuleFamily::TouchPanel);
    EXPECT_EQ(FamilyOfSlot(2, table), ModuleFamily::ZoneKeypad);
    EXPECT_EQ(FamilyOfSlot(10, table), ModuleFamily::InputExpander);
    EXPECT_EQ(FamilyOfSlot(17, table), ModuleFamily::OutputExpander);
    EXPECT_EQ(FamilyOfSlot(38, table), ModuleFamily::None);
    // The index counts from the first slot of the family: the input expanders start at slot 8, so
    // slot 10 gives 2; the readers start at slot 32, so slot 35 gives 3.
    EXPECT_EQ(IndexInFamily(10), 2);
    EXPECT_EQ(IndexInFamily(35), 3);
    EXPECT_EQ(IndexInFamily(39), 0);
    EXPECT_EQ(ListEntryOfSlot(2, table), 54);
    table.slot[3].version8 = SevenInchPanelVersion;
    EXPECT_EQ(ModuleListName(3, table, names), QStringLiteral("Panel dotykowy QVD7:4"));
    EXPECT_EQ(ModuleListName(0, table, names), QStringLiteral("Panel dotykowy QVD:1"));
}

TEST_F(ModuleTableFixture, NameLookupsFollowTheirPatterns) {
    // The index is the number after the colon minus one, so ":4" gives 3. A name that does not fit
    // the pattern gives -1.
    EXPECT_EQ(InputExpanderIndex(QStringLiteral("KM-I8-ZN:4")), 3);
    EXPECT_EQ(OutputExpanderIndex(QStringLiteral("KM-O8x-ZN:2")), 1);
    EXPECT_EQ(AirSensorIndex(QStringLiteral("AIR-SENSOR:8")), 7);
    EXPECT_EQ(ShutterModuleIndex(QStringLiteral("KM-VRB8-ZN:1")), 0);
    EXPECT_EQ(LightModuleIndex(QStringLiteral("KM-LIGHT16-ZN:2")), 1);
    EXPECT_EQ(NfcReaderIndex(QStringLiteral("Czytnik KM-NFC-ZN:3")), 2);
    EXPECT_EQ(InputExpanderIndex(QString()), -1);
    EXPECT_EQ(NfcReaderIndex(QStringLiteral("QHm-ORU")), -1);
    // The panel lookups do two things: they return the index and also store the kind in kinds at
    // that index, so the array changes with each successful lookup here.
    EXPECT_EQ(ZoneKeypadIndex(QStringLiteral("Klawiatura strefowa KBZ:3"), &kinds), 2);
    EXPECT_EQ(kinds[2], ZoneKeypadKind);
    EXPECT_EQ(TouchPanelIndex(QStringLiteral("Panel dotykowy QVD7:2"), &kinds), 1);
    EXPECT_EQ(kinds[1], SevenInchPanelKind);
    // The digit before the colon belongs to the name and not to the index: "QVD4:4" is panel 4,
    // index 3, and an ordinary touch panel, while "QVD7" means the seven-inch kind.
    EXPECT_EQ(TouchPanelIndex(QStringLiteral("QVD4:4"), &kinds), 3);
    EXPECT_EQ(kinds[3], TouchPanelKind);
    // Only keypad and seven-inch names yield an address, counted from 1 as in the name. Names of
    // other modules here, the ordinary touch panel included, yield 0.
    EXPECT_EQ(ModuleAddressFromName(QStringLiteral("Klawiatura strefowa KBZ:2")), 2);
    EXPECT_EQ(ModuleAddressFromName(QStringLiteral("Panel dotykowy QVD7:4")), 4);
    EXPECT_EQ(ModuleAddressFromName(QStringLiteral("Panel dotykowy QVD:2")), 0);
    EXPECT_EQ(ModuleAddressFromName(QStringLiteral("KM-I8-ZN:1")), 0);
}

TEST_F(ModuleTableFixture, ConfiguringSetsKindAndDefaultsOnlyWhereDue) {
    test::RandomFill(3).bytes(table.bytes());
    // Random bytes could leave a slot flagged as configured, and the hub gets its default ranges
    // only when it was not configured before, so the flags are cleared first.
    for (auto& m : table.slot) m.configured = 0;
    const ModuleConfigTable before = table;

    ASSERT_TRUE(ConfigureModuleSlot(table, kinds, 52, 1));   // zone keypad 2
    EXPECT_EQ(table.slot[1].configured, 1);
    EXPECT_EQ(table.slot[1].bus, 1);
    EXPECT_EQ(table.slot[1].version8, ZoneKeypadVersion);
    EXPECT_EQ(kinds[1], ZoneKeypadKind);
    ASSERT_TRUE(ConfigureModuleSlot(table, kinds, 60, 0));   // seven-inch panel 2, same slot
    EXPECT_EQ(table.slot[1].version8, SevenInchPanelVersion);
    EXPECT_EQ(kinds[1], SevenInchPanelKind);
    // The version left by the seven-inch panel has to go, or FamilyOfSlot would still take slot 1
    // for that kind. A version such as 80 marks neither special kind and is kept.
    ASSERT_TRUE(ConfigureModuleSlot(table, kinds, 1, 0));    // touch panel 2: the kind byte goes
    EXPECT_EQ(table.slot[1].version8, 0);
    EXPECT_EQ(kinds[1], TouchPanelKind);
    table.slot[2].version8 = 80;                             // a touch panel's version read from it stays
    ASSERT_TRUE(ConfigureModuleSlot(table, kinds, 2, 0));
    EXPECT_EQ(table.slot[2].version8, 80);

    ASSERT_TRUE(ConfigureModuleSlot(table, kinds, 39, 0));   // radio hub, not configured before
    EXPECT_EQ(table.slot[39].busAddress, 0xA0);
    EXPECT_EQ(table.slot[39].inputCount, 32);
    EXPECT_EQ(table.slot[39].firstInput, 24);
    EXPECT_EQ(table.slot[39].outputCount, 16);
    EXPECT_EQ(table.slot[39].firstOutput, 16);
    EXPECT_EQ(table.slot[39].noLink, 0);
    ASSERT_TRUE(ConfigureModuleSlot(table, kinds, 4, 0));
    EXPECT_EQ(table.slot[4].busAddress, 0xE0);
    EXPECT_EQ(table.slot[4].firstOutput, 16);

    // Removing and adding again keeps what the slot held.
    table.slot[39].firstInput = 40;
    // Unconfiguring clears the flag and leaves first input 40 in place. The next configuring finds
    // the flag clear and writes 24; with the flag already set, a further call changes the bus but
    // not the ranges.
    ASSERT_TRUE(UnconfigureModuleSlot(table, 39));
    EXPECT_EQ(table.slot[39].configured, 0);
    EXPECT_EQ(table.slot[39].firstInput, 40);
    ASSERT_TRUE(ConfigureModuleSlot(table, kinds, 39, 1));
    EXPECT_EQ(table.slot[39].firstInput, 24) << "a slot that was not configured gets the hub's defaults";
    table.slot[39].firstInput = 40;
    ASSERT_TRUE(ConfigureModuleSlot(table, kinds, 39, 1));
    EXPECT_EQ(table.slot[39].firstInput, 40) << "a configured slot keeps its ranges";

    // Other slots: only bytes 0 and 1.
    ASSERT_TRUE(ConfigureModuleSlot(table, kinds, 10, 1));
    // The comparison starts at byte 2 because the flag and the bus are meant to change. The copy
    // in before is still valid for slot 10, which no earlier step has touched.
    for (int k = 2; k < ModuleRecordSize; ++k) EXPECT_EQ(table.slot[10][size_t(k)], before.slot[10][size_t(k)]) << k;
    // Entries without a slot and slots past the table's end, 45 being the first, are refused with
    // false.
    EXPECT_FALSE(ConfigureModuleSlot(table, kinds, 40, 0));
    EXPECT_FALSE(ConfigureModuleSlot(table, kinds, -1, 0));
    EXPECT_FALSE(UnconfigureModuleSlot(table, 45));
}

TEST_F(ModuleTableFixture, LocationTexts) {
    // The panel's own lines are inputs 0-15 and outputs 0-7, and they need no configured module.
    // From 16 and from 8 on, a line has a location only if a configured module covers it.
    EXPECT_EQ(InputLocationText(0, table, names), QStringLiteral("Centrala"));
    EXPECT_EQ(InputLocationText(15, table, names), QStringLiteral("Centrala"));
    EXPECT_EQ(InputLocationText(16, table, names), QString());
    EXPECT_EQ(OutputLocationText(7, table, names), QStringLiteral("Centrala"));
    EXPECT_EQ(OutputLocationText(8, table, names), QString());

    ResetModuleTable(table);
    table.slot[9].configured = 1;    // KM-I8-ZN:2, inputs 25-32
    table.slot[39].configured = 1;   // QHm-ORU, inputs 25-56 and outputs 17-32
    table.slot[1].configured = 1;    // a zone keypad in slot 1: inputs 27-28
    table.slot[1].version8 = ZoneKeypadVersion;
    table.slot[9].configured = 1;
    // Input 24 lies in slot 9 (24-31) and in slot 39 (24-55), and the lower slot gives the text.
    EXPECT_EQ(InputLocationText(24, table, names), QStringLiteral("KM-I8-ZN:2 I1")) << "the first slot in slot order";
    // Only the hub covers input 40; 40 - 24 + 1 = 17 is the number within the module.
    EXPECT_EQ(InputLocationText(40, table, names), QStringLiteral("QHm-ORU I17"));
    table.slot[39].configured = 0;
    // Slots 1 (26-27) and 9 (24-31) both cover input 26; slot 1 comes first, and 26 is its first
    // input.
    EXPECT_EQ(InputLocationText(26, table, names), QStringLiteral("Klawiatura strefowa KBZ:2 I1"));
    EXPECT_EQ(InputLocationText(31, table, names), QStringLiteral("KM-I8-ZN:2 I8"));
    // Slot 9 ends at 31 and the hub has just been switched off, so 32 is one past the last covered
    // input.
    EXPECT_EQ(InputLocationText(32, table, names), QString());
    table.slot[14].configured = 1;
    EXPECT_EQ(OutputLocationText(15, table, names), QStringLiteral("KM-O8x-ZN:1 O8"));
    EXPECT_EQ(OutputLocationText(16, table, names), QString());
    table.slot[14].configured = 2;   // only 1 means configured
    EXPECT_EQ(OutputLocationText(15, table, names), QString());
}

TEST_F(ModuleTableFixture, WriteGuardsFindSharedFirstLines) {
    struct Case {
        const char* what;
        int slotA, firstA, countA, slotB, firstB, countB;
        uint8_t configuredB;
        bool ok;
    };
    // Whole ranges are compared, not just the firsts: 16-23 and 20-27 start on different lines but
    // share 20-23, so they fail. 16-23 and 24-31 only touch and pass. A single module can fail
    // too, as 60 + 8 = 68 is past the last line. The numbers are reused for outputs, so cases
    // expected to pass stay below output 40 as well.
    const Case cases[] = {
        {"distinct firsts", 8, 16, 8, 9, 24, 8, 1, true},
        {"shared first", 8, 16, 8, 39, 16, 32, 1, false},
        {"overlap without a shared first", 8, 16, 8, 9, 20, 8, 1, false},
        {"ranges that touch", 8, 16, 8, 9, 24, 8, 1, true},
        {"second inside the first", 39, 16, 32, 9, 20, 4, 1, false},
        {"first runs past the last line", 8, 60, 8, 9, 16, 8, 1, false},
        {"second has no inputs", 8, 16, 8, 9, 16, 0, 1, true},
        {"second not configured", 8, 16, 8, 9, 16, 8, 0, true},
        {"second flagged otherwise", 8, 16, 8, 9, 16, 8, 2, true},
    };
    for (const Case& c : cases) {
        ModuleConfigTable t{};
        t.slot[c.slotA] = {};
        t.slot[c.slotA].configured = 1;
        t.slot[c.slotA].firstInput = uint8_t(c.firstA);
        t.slot[c.slotA].inputCount = uint8_t(c.countA);
        t.slot[c.slotB].configured = c.configuredB;
        t.slot[c.slotB].firstInput = uint8_t(c.firstB);
        t.slot[c.slotB].inputCount = uint8_t(c.countB);
        EXPECT_EQ(InputMapHasNoDuplicates(t), c.ok) << c.what;
        // Every output count in this table is 0, and a module without lines takes no part in the
        // check, even though all first outputs are equal.
        EXPECT_TRUE(OutputMapHasNoDuplicates(t)) << c.what;
        // The same with outputs.
        ModuleConfigTable o{};
        o.slot[c.slotA].configured = 1;
        o.slot[c.slotA].firstOutput = uint8_t(c.firstA);
        o.slot[c.slotA].outputCount = uint8_t(c.countA);
        o.slot[c.slotB].configured = c.configuredB;
        o.slot[c.slotB].firstOutput = uint8_t(c.firstB);
        o.slot[c.slotB].outputCount = uint8_t(c.countB);
        EXPECT_EQ(OutputMapHasNoDuplicates(o), c.ok) << c.what;
    }
    // The defaults of a new configuration with the hub and an input expander clash on input 25.
    ResetModuleTable(table);
    table.slot[39].configured = 1;
    table.slot[9].configured = 1;
    // By default the hub covers inputs 24-55 and slot 9 covers 24-31, so a freshly reset table
    // cannot be written with both until the inputs are renumbered.
    EXPECT_FALSE(InputMapHasNoDuplicates(table));
}

TEST_F(ModuleTableFixture, WriteGuardReportsAndOpensTheMappingWindow) {
    test::RecordingFeedback feedback;
    int inputsOpened = 0, outputsOpened = 0;
    auto openInputs = [&] { ++inputsOpened; };
    auto openOutputs = [&] { ++outputsOpened; };
    // With no module configured neither map can clash, so writing is allowed without a message.
    EXPECT_TRUE(ModuleMapsAllowWrite(table, feedback, openInputs, openOutputs));
    EXPECT_TRUE(feedback.errorBoxes.isEmpty());

    ResetModuleTable(table);
    table.slot[14].configured = 1;   // outputs from 9
    table.slot[26].configured = 1;   // outputs from 9 as well
    // Slot 14 covers outputs 8-15 and slot 26 covers 8-23. The inputs are in order, since only
    // slot 26 has inputs, and so the check goes on to the outputs and opens their window.
    EXPECT_FALSE(ModuleMapsAllowWrite(table, feedback, openInputs, openOutputs));
    ASSERT_EQ(feedback.errorBoxes.size(), 1);
    EXPECT_EQ(feedback.errorCaptions[0], QStringLiteral("Error"));
    EXPECT_EQ(feedback.errorBoxes[0], Tr(QStringLiteral("IDS_9097")));
    EXPECT_EQ(outputsOpened, 1);
    EXPECT_EQ(inputsOpened, 0);

    table.slot[27].configured = 1;   // inputs from 41 ...
    table.slot[12].configured = 1;   // ... and 49; with slot 26 from 25
    table.slot[9].configured = 1;    // inputs from 25 as slot 26
    // Inputs and outputs both clash now. The call stops at the inputs, so the last message is the
    // input one and the empty second callback is not needed.
    EXPECT_FALSE(ModuleMapsAllowWrite(table, feedback, openInputs, {}));
    EXPECT_EQ(feedback.errorBoxes.last(), Tr(QStringLiteral("IDS_9096")));
    EXPECT_EQ(inputsOpened, 1);
    EXPECT_EQ(outputsOpened, 1) << "the inputs are checked first; one window at a time";
}
