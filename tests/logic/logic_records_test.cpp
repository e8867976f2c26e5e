// The logic records: byte-exact round trips through the settings image, hostile counts
// clamped, the operand-code rules and the cell rules of the wizard as tables.
#include <gtest/gtest.h>

#include <memory>
#include <random>

#include "image/logic_records.h"
#include "image/output_records.h"
#include "image/settings_image.h"
#include "image/settings_model.h"
#include "logic/logic_edit.h"
#include "support/page_fixture.h"

using namespace kyr;

namespace {

// The position of a word in its list is the number the records store, so the same word can have
// different numbers: "O1" is 2 as an operand but 1 as a result. Position 0 is "----" in each list,
// and the tables below depend on this order.
LogicWordLists recordWords() {
    LogicWordLists w;
    w.operands = {"----", "I1", "O1", "O2"};
    w.conditions = {"----", "Zawsze", "I1"};
    w.relations = {"----", "==", "__|"};
    w.results = {"----", "O1", "O2"};
    w.functions = {"----", "=", "SMS", "PRINT"};
    w.timerTypes = {"----", "TON x"};
    return w;
}

// Clears each block after the zero fill because an empty block is not all zeros: clear() is what
// gives it its starting counts. Tests that need other counts set them on top of this model.
std::unique_ptr<LogicModel> recordModel() {
    auto m = std::make_unique<LogicModel>();
    m->fill(0);
    for (LogicBlock& b : m->blocks) b.clear();
    m->startActionCount = 1;
    m->timerCount = 1;
    return m;
}

} // namespace

TEST(LogicRecords, ImageRoundTripIsByteExact) {
    test::RecordingFeedback feedback;
    auto model = std::make_unique<SettingsModel>(feedback);
    // The fixed seed gives the same bytes on each run, so a mismatch can be reproduced.
    std::mt19937 random(24);
    // Random bytes ignore the ranges of counts and text numbers, so a store or load that tidied
    // the records on the way would be likely to fail the comparison.
    for (uint8_t& b : model->records.logicModel) b = uint8_t(random());
    for (uint8_t& b : model->records.macros) b = uint8_t(random());
    const LogicModel logic = model->records.logicModel;
    const MacroSection macros = model->records.macros;
    SettingsContainer& c = model->container;
    c.ResetSettingsImage();
    c.LayoutImageSections();
    ASSERT_TRUE(c.StoreImageSection("LOGBIN", model->records.logicModel));
    ASSERT_TRUE(c.StoreImageSection("MACRO", model->records.macros));
    // Wiping both records first means that a load which reports success but copies nothing cannot
    // pass.
    model->records.logicModel.fill(0);
    model->records.macros.fill(0);
    ASSERT_TRUE(c.LoadImageSection("LOGBIN", model->records.logicModel));
    ASSERT_TRUE(c.LoadImageSection("MACRO", model->records.macros));
    EXPECT_EQ(std::memcmp(logic.data(), model->records.logicModel.data(), sizeof(LogicModel)), 0);
    EXPECT_EQ(std::memcmp(macros.data(), model->records.macros.data(), sizeof(MacroSection)), 0);
}

TEST(LogicRecords, FieldsSitWhereThePanelKeepsThem) {
    auto m = recordModel();
    m->blocks[2].thenActions[1].setArg(3, -1005);
    m->blocks[2].setConditionA2(1, 1042);
    m->blocks[2].setConditionRelation(3, 0x1234);
    // The blocks start 324 bytes into the model and take 520 bytes each, so block 2 starts at 324
    // + 1040 = 1364. Raw offsets are used on purpose: setters and getters that agreed on a wrong
    // place would still pass a test through the accessors.
    const uint8_t* b = m->data() + 324 + 520 * 2;
    // Within the block, 36 leads to the then-actions, 40 skips action 0, 4 leads to the arguments
    // of action 1 and 12 skips three 32-bit arguments. The cast brings back the sign that getU32
    // drops.
    EXPECT_EQ(int32_t(getU32(b + 36 + 40 + 4 + 12)), -1005);
    // The A2 codes are 32-bit values from offset 8, so condition 1 is 4 bytes further on.
    EXPECT_EQ(getU32(b + 8 + 4), 1042u);
    // Relations are 16-bit values from offset 24, so condition 3 is 6 bytes further on.
    EXPECT_EQ(getU16(b + 24 + 6), 0x1234);
}

TEST(LogicRecords, HostileCountsAreClamped) {
    auto m = recordModel();
    m->startActionCount = 100;
    m->blocks[0].conditionCount = -3;
    m->blocks[1].thenCount = 9;
    m->blocks[2].elseCount = 0;
    m->blockCount = 5000;
    m->timerCount = 21;
    m->startActions[0].textNumber = 20;
    m->startActions[1].textNumber = -1;
    m->blocks[0].thenActions[7].textNumber = 127;
    m->blocks[0].elseActions[0].textNumber = 19;
    // Fills the texts to the last byte, so none of them has a terminator and text() has to find
    // its own end.
    for (auto& t : m->texts) std::memset(t, 'x', sizeof t);

    // The reading accessors limit what they return but leave the stored field alone: starts()
    // answers 8 while startActionCount still holds 100. Code that reads a model before
    // ClampLogicModel has run relies on this.
    EXPECT_EQ(m->starts(), 8);
    EXPECT_EQ(m->blocks[0].conditions(), 0);
    EXPECT_EQ(m->blocksInUse(), 20);
    EXPECT_EQ(m->startActions[0].textSlot(), 0);
    EXPECT_GT(ClampLogicModel(*m), 0);
    EXPECT_EQ(m->startActionCount, 8);
    // The stored count is raised to 1, although conditions() returned 0 for the same -3 above.
    // Clamping and reading have different lower limits here.
    EXPECT_EQ(m->blocks[0].conditionCount, 1);
    EXPECT_EQ(m->blocks[1].thenCount, 8);
    EXPECT_EQ(m->blocks[2].elseCount, 1);
    EXPECT_EQ(m->blockCount, 20);
    EXPECT_EQ(m->timerCount, 20);
    EXPECT_EQ(m->startActions[0].textNumber, 0);
    EXPECT_EQ(m->startActions[1].textNumber, 0);
    EXPECT_EQ(m->blocks[0].thenActions[7].textNumber, 0);
    // 19 is the highest valid text number and stays, while 20, 127 and -1 above all fall back to
    // 0, which means no text.
    EXPECT_EQ(m->blocks[0].elseActions[0].textNumber, 19);
    EXPECT_EQ(m->text(19).size(), 30);
    m->blockCount = -7;
    ClampLogicModel(*m);
    // Unlike the condition and else counts, the number of blocks may be 0.
    EXPECT_EQ(m->blockCount, 0);
}

TEST(LogicRecords, MacroStepTypesAndLastStepClamped) {
    auto s = std::make_unique<MacroSection>();
    s->fill(0);
    // lastStep is the index of the last step, not a count, so its upper limit is 19 for twenty
    // steps.
    s->macro[1].lastStep = 200;
    s->macro[2].steps[4].stepType = 12;
    s->macro[2].steps[4].setArgument(77);
    EXPECT_EQ(s->macro[1].last(), 19);
    EXPECT_EQ(s->macro[2].steps[4].type(), 0);
    // One correction for lastStep and one for the step. The bad type and the argument cleared
    // along with it count once.
    EXPECT_EQ(ClampMacros(*s), 2);
    EXPECT_EQ(s->macro[1].lastStep, 19);
    EXPECT_EQ(s->macro[2].steps[4].stepType, 0);
    EXPECT_EQ(s->macro[2].steps[4].argument(), 0u);
}

// A code is 0 for none, 1 to 999 for a position in the word list, and 1000 or more, or -1000 or
// less, for a literal moved 1000 away from zero. So 1005 is 5, -1001 is -1, and -1 to -999 mean
// nothing.
TEST(LogicRecords, OperandCodes) {
    struct Case { int32_t code; OperandKind kind; int64_t literal; };
    const Case cases[] = {
        {0, OperandKind::None, 0},        {1, OperandKind::Word, 0},           {999, OperandKind::Word, 0},
        {1000, OperandKind::Literal, 0},  {1005, OperandKind::Literal, 5},     {-1000, OperandKind::Literal, 0},
        {-1001, OperandKind::Literal, -1},{-1, OperandKind::Invalid, 0},       {-999, OperandKind::Invalid, 0},
        {INT32_MAX, OperandKind::Literal, int64_t(INT32_MAX) - 1000},
        {INT32_MIN, OperandKind::Literal, int64_t(INT32_MIN) + 1000},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(KindOfOperand(c.code), c.kind) << c.code;
        // LiteralOfCode also returns 0 for codes that are no literal, so a caller has to ask
        // KindOfOperand to tell those from a real zero.
        EXPECT_EQ(LiteralOfCode(c.code), c.literal) << c.code;
    }
    int32_t code = 0;
    EXPECT_TRUE(CodeOfLiteral(0, code));
    // Both 1000 and -1000 read as zero, but zero is written as 1000.
    EXPECT_EQ(code, 1000);
    EXPECT_TRUE(CodeOfLiteral(-5, code));
    EXPECT_EQ(code, -1005);
    // The largest literal is 2147482647, whose code is exactly INT32_MAX. One more, or one below
    // the matching negative limit, no longer fits in 32 bits and is refused, which is why literals
    // are passed as 64-bit values.
    EXPECT_TRUE(CodeOfLiteral(int64_t(INT32_MAX) - 1000, code));
    EXPECT_FALSE(CodeOfLiteral(int64_t(INT32_MAX) - 999, code));
    EXPECT_FALSE(CodeOfLiteral(int64_t(INT32_MIN) + 999, code));

    const LogicWordLists w = recordWords();
    // Code 0 shows as an empty cell, not as the "----" at position 0 of the list.
    EXPECT_EQ(OperandCodeText(w, 0), QString());
    EXPECT_EQ(OperandCodeText(w, 2), QStringLiteral("O1"));
    EXPECT_EQ(OperandCodeText(w, 1005), QStringLiteral("5"));
    EXPECT_EQ(OperandCodeText(w, -1003), QStringLiteral("-3"));
    EXPECT_EQ(OperandCodeText(w, -1000), QStringLiteral("0"));
    EXPECT_EQ(OperandCodeText(w, 500), QStringLiteral("----"));   // beyond the list
    EXPECT_EQ(OperandCodeText(w, -4), QStringLiteral("----"));    // not a code
}

TEST(LogicEdit, ConditionCellsAsTable) {
    const LogicWordLists w = recordWords();
    struct Case { const char* a1; const char* relation; const char* a2; const char* join; uint16_t a1Index, relIndex; int32_t a2Code; uint8_t joinIndex; };
    const Case cases[] = {
        {"I1", "==", "0", "i", 2, 1, 1000, 2},
        {"i1", "==", "-5", "LUB", 2, 1, -1005, 1},     // letter case ignored
        {"I1", "__|", "abc", "----", 2, 2, 1000, 0},   // no number: literal 0
        {"I1", "==", "", "----", 2, 1, 1000, 0},       // empty: literal 0, not code 0
        {"I1", "==", "o2", "", 2, 1, 3, 0},
        {"nonsense", "??", " 7 ", "x", 0, 0, 1007, 0}, // unknown words: "----", never 65535
    };
    for (const Case& c : cases) {
        // A new model for each row keeps a value from the row before from hiding a cell that was
        // not stored.
        auto m = recordModel();
        EditProblems p;
        StoreCondition(m->blocks[0], 1, {c.a1, c.relation, c.a2, c.join}, w, p);
        EXPECT_EQ(m->blocks[0].conditionA1(1), c.a1Index) << c.a1;
        EXPECT_EQ(m->blocks[0].conditionRelation(1), c.relIndex) << c.relation;
        EXPECT_EQ(m->blocks[0].conditionA2(1), c.a2Code) << c.a2;
        EXPECT_EQ(m->blocks[0].conditionJoin[1], c.joinIndex) << c.join;
        // Unknown words and text that is no number are replaced silently. Only the out-of-range
        // literal below is reported.
        EXPECT_FALSE(p.any());
    }
    auto m = recordModel();
    EditProblems p;
    // Plants the code of literal 3 so that the refused store has an earlier value to keep.
    // 2147483647 is a valid 32-bit number, but adding 1000 for its code would overflow.
    m->blocks[0].setConditionA2(0, 1003);
    StoreCondition(m->blocks[0], 0, {"I1", "==", "2147483647", "----"}, w, p);
    EXPECT_TRUE(p.literalOutOfRange);
    EXPECT_EQ(m->blocks[0].conditionA2(0), 1003);   // kept, not wrapped
}

TEST(LogicEdit, ActionArgumentsAsTable) {
    const LogicWordLists w = recordWords();
    struct Case {
        bool start; const char* function; const char* a1; const char* a2;
        int32_t code1, code2; const char* text;   // text: expected text of the action, "" none
    };
    const Case cases[] = {
        {false, "=", "5", "", 1005, 0, ""},
        {false, "SMS", "123", "----", 0, 0, "123"},           // digits of an SMS are its text
        {false, "=", "O1", "", 2, 0, ""},
        {false, "=", "", "", 0, 0, ""},                   // block action: empty is code 0
        {false, "PRINT", "", "7", 0, 0, "7"},             // a number in A2 becomes the text
        {true, "=", "", "", 1000, 1000, ""},              // start action: empty is literal 0
        {true, "=", "-2", "9", -1002, 1009, ""},
        {true, "PRINT", "Hello", "", 0, 1000, "Hello"},
    };
    for (const Case& c : cases) {
        auto m = recordModel();
        // Start actions and block actions share one record type. The flag passed to StoreAction
        // decides what an empty argument means, so it has to match where the action lives.
        LogicAction& a = c.start ? m->startActions[0] : m->blocks[0].thenActions[0];
        ActionCells cells{"O1", c.function, {}};
        cells.args[0] = c.a1;
        cells.args[1] = c.a2;
        for (int j = 2; j < 8; ++j) cells.args[j] = c.start ? "0" : "----";
        EditProblems p;
        StoreAction(*m, a, cells, c.start, w, p);
        // The unary plus hands the macro a promoted temporary value instead of the field itself.
        EXPECT_EQ(+a.result, 1);
        EXPECT_EQ(a.arg(0), c.code1) << c.function << " " << c.a1;
        EXPECT_EQ(a.arg(1), c.code2) << c.function << " " << c.a2;
        // Rows without a text end up at slot 0, which must read as empty. For the SMS row the
        // digits land here and the argument stays 0 instead of becoming 1123.
        EXPECT_EQ(m->text(a.textSlot()), QString::fromUtf8(c.text)) << c.a1;
        EXPECT_FALSE(p.any());
    }
}

TEST(LogicEdit, TextOnceTakenIsKeptUntilAnEmptyCellReleasesIt) {
    const LogicWordLists w = recordWords();
    auto m = recordModel();
    LogicAction& a = m->blocks[0].thenActions[0];
    EditProblems p;
    ActionCells cells{"----", "PRINT", {}};
    // The unused cells hold "----" rather than nothing, because an empty cell is what releases a
    // text.
    cells.args.fill("----");
    cells.args[0] = "first";
    StoreAction(*m, a, cells, false, w, p);
    // Slot 0 stands for no text, so the first text taken goes to slot 1.
    EXPECT_EQ(a.textSlot(), 1);
    cells.args[0] = "second";
    StoreAction(*m, a, cells, false, w, p);
    // A second text neither overwrites the first nor takes another slot. To change a text, the
    // cell has to be stored empty first.
    EXPECT_EQ(m->text(1), QStringLiteral("first"));
    cells.args[0] = "";   // an empty cell releases it
    StoreAction(*m, a, cells, false, w, p);
    EXPECT_EQ(a.textNumber, 0);
    // Releasing also zeroes the first byte of the text, so the slot reads as empty again.
    EXPECT_EQ(m->texts[1][0], 0);
}

TEST(LogicEdit, TextsThatWouldBreakTheScriptAreRefused) {
    const LogicWordLists w = recordWords();
    // A double quote, a hash, a line feed and a carriage return, one in each sample, so each
    // character is shown to be refused by itself.
    for (const char* bad : {"say \"hi\"", "a#b", "two\nlines", "cr\rhere"}) {
        auto m = recordModel();
        LogicAction& a = m->blocks[0].thenActions[0];
        EditProblems p;
        ActionCells cells{"----", "PRINT", {}};
        cells.args[0] = QString::fromUtf8(bad);
        StoreAction(*m, a, cells, false, w, p);
        EXPECT_TRUE(p.unsafeText) << bad;
        EXPECT_EQ(a.textNumber, 0);
        // The refused text must not use up a slot either: the first one is still free.
        EXPECT_EQ(FindFreeLogicText(*m), 1);
    }
}

TEST(LogicEdit, FullTextTableRefusesTheTwentiethText) {
    const LogicWordLists w = recordWords();
    auto m = recordModel();
    // Fills slots 1 to 19, all that can hold a text since 0 means none. FindFreeLogicText can
    // therefore return 0 for a full table.
    for (int t = 1; t < 20; ++t) m->setText(t, QStringLiteral("t%1").arg(t));
    const auto before = *m;
    EXPECT_EQ(FindFreeLogicText(*m), 0);
    EditProblems p;
    ActionCells cells{"----", "PRINT", {}};
    cells.args[0] = "one more";
    StoreAction(*m, m->blocks[3].thenActions[0], cells, false, w, p);
    EXPECT_TRUE(p.textTableFull);
    EXPECT_EQ(std::memcmp(before.texts, m->texts, sizeof m->texts), 0);
    // The block names are compared too, so a text written outside its table into them would show.
    EXPECT_EQ(std::memcmp(before.blockNames, m->blockNames, sizeof m->blockNames), 0);
}

TEST(LogicEdit, TimerCellsUnknownWordsAreNone) {
    const LogicWordLists w = recordWords();
    LogicTimer t{};
    StoreTimer(t, {"TON x", "I1", "nonsense", "O2", "15"}, w);
    EXPECT_EQ(t.type, 1);
    EXPECT_EQ(t.trigger, 1);
    // An unknown trigger or reset word becomes 0, while an unknown type or output below becomes
    // -1. Both -1 values are shown as "----" again.
    EXPECT_EQ(t.reset, 0);
    EXPECT_EQ(t.output, 2);
    EXPECT_EQ(+t.seconds, 15);
    StoreTimer(t, {"???", "I1", "I1", "???", "x"}, w);
    EXPECT_EQ(t.type, -1);
    EXPECT_EQ(t.output, -1);
    EXPECT_EQ(+t.seconds, 0);
    const TimerCells shown = ShowTimer(t, w);
    EXPECT_EQ(shown.type, QStringLiteral("----"));
    EXPECT_EQ(shown.output, QStringLiteral("----"));
}

TEST(LogicEdit, BlocksInsertAndRemove) {
    auto m = recordModel();
    // Tags each block with its index plus 1, so the checks can tell which block moved where.
    for (int b = 0; b < 20; ++b) m->blocks[b].setConditionA1(0, uint16_t(b + 1));
    // The new block goes in after the given index. Blocks 1 to 18 move up one place and the old
    // block 19, tagged 20, drops off the end.
    InsertLogicBlock(*m, 0);
    EXPECT_EQ(m->blocks[0].conditionA1(0), 1);
    EXPECT_EQ(m->blocks[1].conditionA1(0), 0);
    EXPECT_EQ(m->blocks[1].conditionCount, 1);
    EXPECT_EQ(m->blocks[2].conditionA1(0), 2);
    RemoveLogicBlock(*m, 1);
    EXPECT_EQ(m->blocks[1].conditionA1(0), 2);
    // Removal moves blocks 2 to 19 down one place and does not clear the last slot, so blocks 18
    // and 19 both carry tag 19 afterwards.
    EXPECT_EQ(m->blocks[19].conditionA1(0), 19);   // the last slot keeps its bytes
}

TEST(LogicEdit, SweepFreesUnreferencedTexts) {
    auto m = recordModel();
    for (int t = 1; t < 20; ++t) m->setText(t, QStringLiteral("t%1").arg(t));
    // This action lies past startActionCount, which is 1, yet its text survives: the sweep does
    // not stop at the start actions in use.
    m->startActions[2].textNumber = 3;
    m->blocks[0].elseActions[1].textNumber = 5;
    m->blocks[4].thenActions[0].textNumber = 7;   // beyond the blocks in use
    // The number of blocks to search is passed in and not taken from blockCount, which is 0 here.
    // With 2, only blocks 0 and 1 can keep a text, so the reference in block 4 does not save text
    // 7.
    SweepLogicTexts(*m, 2);
    EXPECT_EQ(m->text(3), QStringLiteral("t3"));
    EXPECT_EQ(m->text(5), QStringLiteral("t5"));
    EXPECT_EQ(m->text(7), QString());
    EXPECT_EQ(m->text(1), QString());
}

TEST(LogicMacros, InsertAndRemoveSteps) {
    auto s = std::make_unique<MacroSection>();
    s->fill(0);
    MacroRecord& m = s->macro[0];
    // A zeroed macro already has one step, with lastStep 0, so four insertions make five.
    for (int k = 1; k < 5; ++k) ASSERT_TRUE(InsertMacroStep(m, k - 1));
    for (int k = 0; k < 5; ++k) m.steps[k].stepType = uint8_t(k + 1);
    EXPECT_EQ(m.lastStep, 4);
    RemoveMacroStep(m, 2);   // row 3 of five
    EXPECT_EQ(m.lastStep, 3);
    EXPECT_EQ(m.steps[0].stepType, 1);
    EXPECT_EQ(m.steps[1].stepType, 2);
    EXPECT_EQ(m.steps[2].stepType, 4);
    EXPECT_EQ(m.steps[3].stepType, 5);

    // Twenty steps: "+" does nothing and the next macro never changes.
    std::memset(s->macro[1].data(), 0x5A, sizeof(MacroRecord));
    const MacroRecord next = s->macro[1];
    // Starts with four steps and stops at the first refusal, after sixteen more.
    while (InsertMacroStep(m, m.last())) {}
    EXPECT_EQ(m.lastStep, 19);
    EXPECT_FALSE(InsertMacroStep(m, 3));
    EXPECT_EQ(std::memcmp(next.data(), s->macro[1].data(), sizeof(MacroRecord)), 0);

    MacroRecord& single = s->macro[2];
    single.steps[0].stepType = 11;
    single.steps[0].setArgument(60);
    // A macro keeps at least one step, so removing the only one resets its type and argument
    // instead of taking lastStep below 0.
    RemoveMacroStep(single, 0);
    EXPECT_EQ(single.lastStep, 0);
    EXPECT_EQ(single.steps[0].stepType, 0);
    EXPECT_EQ(single.steps[0].argument(), 0u);
}

TEST(LogicMacros, StepTypesAndEditors) {
    const QStringList& types = MacroStepTypes();
    // Types run from 0 to 11 and are positions in this list, and the texts checked begin with that
    // same number. This is also why type 12 is clamped above.
    ASSERT_EQ(types.size(), 12);
    EXPECT_EQ(types[4], QStringLiteral("4 Załączenie  grupy wyjść"));
    EXPECT_EQ(types[11], QStringLiteral("11 Pauza"));
    EXPECT_EQ(MacroEditorOf(1).checkItems, 4);
    EXPECT_EQ(MacroEditorOf(4).checkItems, 40);
    EXPECT_EQ(MacroEditorOf(7).checkItems, 64);
    EXPECT_EQ(MacroEditorOf(9).spinMaximum, 4);
    EXPECT_EQ(MacroEditorOf(11).spinMinimum, 1);
    EXPECT_EQ(MacroEditorOf(11).spinMaximum, 100000);
    // Type 0 has neither check boxes nor a number range.
    EXPECT_EQ(MacroEditorOf(0).checkItems + MacroEditorOf(0).spinMaximum, 0);
}

TEST(LogicScript, FlagScriptOutputs) {
    auto outs = std::make_unique<OutputSection>();
    outs->fill(0);
    // Sets the script flag on every output beforehand, so the test shows that outputs the script
    // does not name lose it. The two low bits must come through unchanged.
    for (OutputRecord& o : outs->output) o.options = 0x80000 | 0x3;
    // Covers a space before the number, the numbers 41 and 0 just outside 1 to 40, and a call cut
    // off at the end of the text.
    FlagScriptOutputs(*outs, QByteArrayLiteral("seto(5,O5);\rseto( 12,O12);seto(41,x);seto(0,y);seto("));
    for (int n = 1; n <= 40; ++n) {
        const uint32_t options = outs->output[n - 1].options;
        EXPECT_EQ((options & 0x80000) != 0, n == 5 || n == 12) << n;
        EXPECT_EQ(options & 0x3, 0x3u);
    }
    // A call at the very start of the text counts too.
    FlagScriptOutputs(*outs, QByteArrayLiteral("seto(1,O1);"));
    // The first pass cleared this flag, so finding it set proves that the second pass set it.
    EXPECT_NE(outs->output[0].options & 0x80000, 0u);
}

TEST(LogicScript, StoreRefusesWhatDoesNotFit) {
    auto s = std::make_unique<ScriptText>();
    ASSERT_TRUE(StoreScript(*s, DefaultLogicScript()));
    EXPECT_EQ(ScriptOf(*s), DefaultLogicScript());
    EXPECT_TRUE(StoreScript(*s, QByteArray(4095, 'x')));
    EXPECT_EQ(ScriptOf(*s).size(), 4095);
    EXPECT_FALSE(StoreScript(*s, QByteArray(4096, 'y')));
    // A refused script leaves the stored one whole; nothing is cut to fit.
    EXPECT_EQ(ScriptOf(*s), QByteArray(4095, 'x'));
    s->fill('z');   // no terminator at all: still read no further than 4095
    EXPECT_EQ(ScriptOf(*s).size(), 4095);
}
