// The script generator: the worked example character for character, the cases around it,
// and the word lists as the settings format pins them.
#include <gtest/gtest.h>

#include <memory>
#include <QDir>

#include "image/logic_records.h"
#include "logic/script_generator.h"

using namespace kyr;

namespace {

// The small lists of the worked example.
LogicWordLists generatorExampleWords() {
    // The model stores positions in these lists, not words, so the order matters: in results 1 is
    // "O1", in functions 1 is "=", and in relations 2 is "__|". Position 0 is "----", an empty
    // choice.
    LogicWordLists w;
    w.operands = {"----", "I1", "O1"};
    w.conditions = {"----", "I1"};
    w.relations = {"----", "==", "__|"};
    w.results = {"----", "O1"};
    w.functions = {"----", "="};
    w.timerTypes = {"----"};
    return w;
}

// Larger lists with every word the generator knows.
LogicWordLists generatorWords() {
    LogicWordLists w;
    w.operands = {"----", "I1", "I2", "I10", "O1", "O2", "O5", "O12", "aiv", "t1v", "Tk1", "M1", "0", "1"};
    w.conditions = {"----", "Zawsze", "I1", "I2", "O1", "aiv", "t1v"};
    w.relations = {"----", "==", "!=", ">", "<", ">=", "=<", "__|", "--|"};
    w.results = {"----", "O1", "O2", "O5", "M1"};
    w.functions = {"----", "=", "NOT", "AND", "OR", "XOR", "NOR", "NAND", "+", "-", "*", "/", "%",
                   "WAIT", "ARMF", "ARMN", "DISARM", "PRINT", "HINT", "SMS", "IBOX", "BEEP"};
    w.timerTypes = {"----", "TON opóźnienie", "TOF wyłączenie"};
    return w;
}

// The word goes through UTF-8 because the lists hold Polish letters, as in "TON opóźnienie".
int wordIndex(const QStringList& list, const char* word) { return LogicWordLists::indexOf(list, QString::fromUtf8(word)); }

// A fresh model with nothing chosen: one start action slot, every block cleared and one timer.
// Each test sets just the cells it is about, so whatever else appears in the script comes from the
// generator.
std::unique_ptr<LogicModel> generatorModel() {
    auto m = std::make_unique<LogicModel>();
    m->fill(0);
    m->startActionCount = 1;
    for (LogicBlock& b : m->blocks) b.clear();
    m->timerCount = 1;
    return m;
}

// An action argument is one number that holds either a position in the operand list or a literal.
// This gives the coded form of a literal, so that the number 1 is not taken for operand 1, "I1". A
// failed conversion marks the test as failed but does not stop it.
int32_t literalCode(int64_t v) {
    int32_t c = 0;
    EXPECT_TRUE(CodeOfLiteral(v, c));
    return c;
}

// An action of a result word, a function word and its first argument.
void setAction(LogicAction& a, const LogicWordLists& w, const char* result, const char* function, int32_t arg0) {
    // Only argument 0 is set here; arg0 is an operand position from wordIndex or a code from
    // literalCode. Further arguments and the text number keep what the model had.
    a.result = uint16_t(wordIndex(w.results, result));
    a.function = uint16_t(wordIndex(w.functions, function));
    a.setArg(0, arg0);
}

// One timer row with nothing chosen, which writes no timer line. The cells are the type word, two
// arguments, the output and the last number, in the order the timer test below traces.
std::vector<TimerRowCells> noTimerRows() { return {{"----", "----", "----", "----", "0"}}; }

// Script lines end in a carriage return alone, the last line included, so an expected text built
// with any other line end would not match.
QString scriptLines(std::initializer_list<const char*> lines) {
    QString out;
    for (const char* l : lines) out += QString::fromUtf8(l) + u'\r';
    return out;
}

} // namespace

TEST(ScriptGenerator, WorkedExampleCharacterForCharacter) {
    const LogicWordLists w = generatorExampleWords();
    auto m = generatorModel();
    // Raw positions into the small lists: result 1 is "O1" and function 1 is "=". The argument
    // code -1000 comes out as the number 0, and 1001 further down as 1.
    m->startActions[0].result = 1;
    m->startActions[0].function = 1;
    m->startActions[0].setArg(0, -1000);
    LogicBlock& b = m->blocks[0];
    // Condition 1 is "I1" and relation 2 is "__|", the change from 0 to 1, which needs no second
    // operand.
    b.setConditionA1(0, 1);
    b.setConditionRelation(0, 2);
    b.thenActions[0].result = 1;
    b.thenActions[0].function = 1;
    b.thenActions[0].setArg(0, 1001);

    ScriptGenerator g;
    const GeneratedScript s = g.generate(*m, w, 1, noTimerRows());
    // The edge compares I1 with I1p, its value from the pass before, so "I1p=I1;" must come after
    // the block. I1p is also read once before the loop: if I1 is already 1 at the start, I1p is 1
    // too, the condition is false and O1 stays 0 until I1 drops and rises again.
    EXPECT_EQ(s.text, scriptLines({"int I1;", "int I1p;", "int O1;", "main(){", "gbenv();", "I1p=geti(1);", "O1=geto(1);",
                            "O1=0;", "seto(1,O1);", "while(1){", "gbenv();", "I1=geti(1);", "O1=geto(1);",
                            "if((I1p==0&&I1==1)){", "O1=1;", "};", "I1p=I1;", "seto(1,O1);", "};", "};"}));
    EXPECT_EQ(s.timerCount, 1);
    EXPECT_EQ(CheckScriptText(s.text), ScriptProblem::Valid);
}

TEST(ScriptGenerator, SameModelSameScriptWhateverCameBefore) {
    const LogicWordLists w = generatorWords();
    auto m = generatorModel();
    // The start part alone uses I2: it is declared and read like any other.
    setAction(m->startActions[0], w, "M1", "=", wordIndex(w.operands, "I2"));
    // One generator object serves all three runs, because the test is about what a run might leave
    // behind in it.
    ScriptGenerator g;
    const QString first = g.generate(*m, w, 1, noTimerRows()).text;
    auto other = generatorModel();
    other->blocks[0].setConditionA1(0, uint16_t(wordIndex(w.conditions, "aiv")));
    other->blocks[0].setConditionRelation(0, uint16_t(wordIndex(w.relations, ">")));
    other->blocks[0].setConditionA2(0, literalCode(7));
    g.generate(*other, w, 1, noTimerRows());
    // The run in between used "aiv" and a block condition that this model lacks. Any name or line
    // carried over from it would make this text differ from the first.
    EXPECT_EQ(g.generate(*m, w, 1, noTimerRows()).text, first);
    EXPECT_TRUE(first.contains(QStringLiteral("int I2;\r")));
    EXPECT_TRUE(first.contains(QStringLiteral("main(){\rgbenv();\rI2=geti(2);\rM1=I2;\r")));
}

TEST(ScriptGenerator, BlockWithoutConditionsWritesNothing) {
    const LogicWordLists w = generatorWords();
    auto m = generatorModel();
    // The action is complete, so only the missing condition keeps it out of the script. With no
    // assignment of O1 left in the text, no "seto(" line is written either.
    setAction(m->blocks[0].thenActions[0], w, "O1", "=", literalCode(1));
    const QString text = ScriptGenerator().generate(*m, w, 1, noTimerRows()).text;
    EXPECT_FALSE(text.contains(QStringLiteral("O1=1;")));
    EXPECT_FALSE(text.contains(QStringLiteral("seto(")));
}

TEST(ScriptGenerator, AlwaysBlockStandsAlone) {
    const LogicWordLists w = generatorWords();
    auto m = generatorModel();
    LogicBlock& b = m->blocks[0];
    b.setConditionA1(0, uint16_t(wordIndex(w.conditions, "Zawsze")));
    setAction(b.thenActions[0], w, "O2", "=", wordIndex(w.operands, "I1"));
    // The else action repeats the then action, so a written else part would show up as a second
    // "O2=I1;" or as the word "else".
    b.elseActions[0] = b.thenActions[0];
    const QString text = ScriptGenerator().generate(*m, w, 1, noTimerRows()).text;
    EXPECT_TRUE(text.contains(QStringLiteral("O2=geto(2);\rO2=I1;\rseto(2,O2);\r};\r};\r"))) << qPrintable(text);
    EXPECT_FALSE(text.contains(QStringLiteral("if(")));
    EXPECT_FALSE(text.contains(QStringLiteral("else")));
}

TEST(ScriptGenerator, ElseOnlyWhenTheFirstElseIsSetAndJoinsOfTheLastRowNever) {
    const LogicWordLists w = generatorWords();
    auto m = generatorModel();
    LogicBlock& b = m->blocks[0];
    b.conditionCount = 3;
    b.setConditionA1(0, uint16_t(wordIndex(w.conditions, "I1")));
    b.setConditionRelation(0, uint16_t(wordIndex(w.relations, "==")));
    b.setConditionA2(0, literalCode(1));
    b.conditionJoin[0] = 2;   // "i"
    b.setConditionA1(1, uint16_t(wordIndex(w.conditions, "I2")));
    b.setConditionRelation(1, uint16_t(wordIndex(w.relations, "!=")));
    b.setConditionA2(1, literalCode(0));
    b.conditionJoin[1] = 0;   // "----": nothing
    b.setConditionA1(2, uint16_t(wordIndex(w.conditions, "O1")));
    b.setConditionRelation(2, uint16_t(wordIndex(w.relations, "=<")));
    b.setConditionA2(2, literalCode(-3));
    b.conditionJoin[2] = 1;   // the last row's join is never written
    b.thenActions[0].function = uint16_t(wordIndex(w.functions, "WAIT"));
    b.thenActions[0].setArg(0, literalCode(5));
    b.elseCount = 2;
    b.elseActions[1].function = uint16_t(wordIndex(w.functions, "WAIT"));   // hidden: else 0 is empty
    b.elseActions[1].setArg(0, literalCode(9));
    const QString text = ScriptGenerator().generate(*m, w, 1, noTimerRows()).text;
    // Join 2 becomes "&&", while the empty join after the second row puts nothing between "I2!=0"
    // and "O1=<-3", so the two run together. The third row's join is set as well, yet the closing
    // bracket follows -3 directly.
    EXPECT_TRUE(text.contains(QStringLiteral("if(I1==1&&I2!=0O1=<-3){\rWAIT(5);\r};\r"))) << qPrintable(text);
    EXPECT_FALSE(text.contains(QStringLiteral("WAIT(9)")));
    // "O1=<" counts as an assignment of O1.
    EXPECT_TRUE(text.contains(QStringLiteral("seto(1,O1);\r};\r};\r")));

    // With else action 0 filled, the one behind it at position 1 is written as well, without
    // having been changed.
    b.elseActions[0].function = uint16_t(wordIndex(w.functions, "WAIT"));
    b.elseActions[0].setArg(0, literalCode(8));
    const QString withElse = ScriptGenerator().generate(*m, w, 1, noTimerRows()).text;
    EXPECT_TRUE(withElse.contains(QStringLiteral("){\rWAIT(5);\r} else {\rWAIT(8);\rWAIT(9);\r};\r")));
}

TEST(ScriptGenerator, EdgesOnOneLineOncePerInput) {
    const LogicWordLists w = generatorWords();
    auto m = generatorModel();
    // Block 0 waits for the rise of I1 and block 1 for its fall. Both need the copy I1p, which
    // must still be declared and updated just once.
    for (int b = 0; b < 2; ++b) {
        m->blocks[b].setConditionA1(0, uint16_t(wordIndex(w.conditions, "I1")));
        m->blocks[b].setConditionRelation(0, uint16_t(wordIndex(w.relations, b == 0 ? "__|" : "--|")));
        m->blocks[b].thenActions[0].function = uint16_t(wordIndex(w.functions, "ARMF"));
        m->blocks[b].thenActions[0].setArg(0, literalCode(1));
    }
    m->blocks[2].setConditionA1(0, uint16_t(wordIndex(w.conditions, "aiv")));
    m->blocks[2].setConditionRelation(0, uint16_t(wordIndex(w.relations, "__|")));
    m->blocks[2].thenActions[0].function = uint16_t(wordIndex(w.functions, "DISARM"));
    m->blocks[2].thenActions[0].setArg(0, literalCode(1));
    const QString text = ScriptGenerator().generate(*m, w, 3, noTimerRows()).text;
    EXPECT_TRUE(text.contains(QStringLiteral("if((I1p==1&&I1==0)){\rARMF(1);\r};\r")));
    // The copies share one line, with aivp before I1p, and I1p stands there once although two
    // blocks use it.
    EXPECT_TRUE(text.contains(QStringLiteral("\raivp=aiv;I1p=I1;\r")));
    // A copy of a value that is no input or output: set up without a line end.
    EXPECT_TRUE(text.contains(QStringLiteral("gbenv();\rI1p=geti(1);\raivp=aiv;while(1){"))) << qPrintable(text);
}

TEST(ScriptGenerator, StatementForms) {
    const LogicWordLists w = generatorWords();
    // An entry of args is an operand position or a literal code. A text of 0 means no text; 1
    // picks the text "Alarm" set in the loop below.
    struct Case { const char* result; const char* function; std::vector<int32_t> args; int text; const char* expected; };
    const int I1 = wordIndex(w.operands, "I1"), I2 = wordIndex(w.operands, "I2"), O5 = wordIndex(w.operands, "O5");
    const Case cases[] = {
        {"O1", "=", {literalCode(5)}, 0, "O1=5;\r"},
        {"O1", "=", {-1000}, 0, "O1=0;\r"},
        {"O1", "NOT", {I1}, 0, "O1=!I1;\r"},
        {"O1", "AND", {I1, I2, O5}, 0, "O1=I1&I2&O5;\r"},
        {"O1", "OR", {I1, I2}, 0, "O1=I1|I2;\r"},
        {"O1", "XOR", {I1, I2}, 0, "O1=I1^I2;\r"},
        {"O1", "NOR", {I1, I2}, 0, "O1=!(I1|I2);\r"},
        {"O1", "NAND", {I1, I2}, 0, "O1=!(I1&I2);\r"},
        // A literal in a joined form is its number, never a list index.
        {"O1", "AND", {I1, literalCode(1)}, 0, "O1=I1&1;\r"},
        {"M1", "+", {literalCode(2)}, 0, "M1=M1+2;\r"},
        {"M1", "%", {I2}, 0, "M1=M1%I2;\r"},
        {"----", "WAIT", {literalCode(30)}, 0, "WAIT(30);\r"},
        {"----", "PRINT", {0, I1}, 1, "PRINT(\"Alarm\",I1);\r"},
        {"----", "SMS", {}, 1, "SMS(\"Alarm\");\r"},
        {"M1", "IBOX", {}, 1, "M1=IBOX(\"Alarm\");\r"},
        {"----", "BEEP", {literalCode(1), literalCode(2)}, 0, "BEEP(1,2);\r"},
    };
    // Each case has its own model and is generated with a block count of 0, so the statement can
    // come only from the start action. The check does not end the loop, so one run reports every
    // form that fails.
    for (const Case& c : cases) {
        auto m = generatorModel();
        m->setText(1, QStringLiteral("Alarm"));
        LogicAction& a = m->startActions[0];
        a.result = uint16_t(wordIndex(w.results, c.result));
        a.function = uint16_t(wordIndex(w.functions, c.function));
        for (size_t j = 0; j < c.args.size(); ++j) a.setArg(int(j), c.args[j]);
        a.textNumber = int8_t(c.text);
        const QString text = ScriptGenerator().generate(*m, w, 0, noTimerRows()).text;
        EXPECT_TRUE(text.contains(QString::fromUtf8(c.expected))) << c.function << ": " << qPrintable(text);
    }
}

TEST(ScriptGenerator, TimerLinesCountWrittenLinesOnly) {
    const LogicWordLists w = generatorWords();
    auto m = generatorModel();
    const std::vector<TimerRowCells> rows = {
        {"TON opóźnienie", "I1", "0", "O5", "10"},
        {"----", "----", "----", "----", "0"},
        {"TOF", "I2", "0", "O2", "3"},           // no blank: no line
        {"TOF wyłączenie", "I2", "I1", "O12", "7"},
    };
    const GeneratedScript s = ScriptGenerator().generate(*m, w, 0, rows);
    // The first argument numbers the lines written, not the rows: the fourth row gets 1 because
    // the two rows before it write nothing. The type is the part of the word before the blank,
    // which is why a bare "TOF" gives no line.
    EXPECT_TRUE(s.text.contains(QStringLiteral("O5=TON(0,I1,0,10);\rO12=TOF(1,I2,I1,7);\r")));
    // Timer outputs are sent like assigned ones. O12 is sent although the result list lacks it;
    // only the operand list has it. O2 is absent because its row wrote no line.
    EXPECT_TRUE(s.text.contains(QStringLiteral("seto(5,O5);\rseto(12,O12);\r};\r};\r")));
    // The count follows the four rows passed in, not the two lines written nor the model's own
    // timerCount of 1.
    EXPECT_EQ(s.timerCount, 4);
}

TEST(ScriptGenerator, IndexOutsideItsListIsRefusedByTheCheck) {
    const LogicWordLists w = generatorWords();
    auto m = generatorModel();
    m->startActions[0].result = 999;
    m->startActions[0].function = 1;
    m->startActions[0].setArg(0, literalCode(1));
    // The generator still returns a text for a position outside its list. Callers learn of the
    // problem from CheckScriptText, so that check has to come before the script is used.
    const QString text = ScriptGenerator().generate(*m, w, 0, noTimerRows()).text;
    EXPECT_EQ(CheckScriptText(text), ScriptProblem::Placeholder);
}

TEST(ScriptGenerator, HostileCountsReadNoFurtherThanTheTables) {
    const LogicWordLists w = generatorWords();
    auto m = generatorModel();
    m->startActionCount = 127;
    // Counts above the table sizes and one below zero, so both ends of the range are tried,
    // together with a block count of 500 in the call.
    for (LogicBlock& b : m->blocks) { b.conditionCount = 100; b.thenCount = -5; b.elseCount = 99; }
    for (LogicAction& a : m->startActions) a.textNumber = 120;
    const GeneratedScript s = ScriptGenerator().generate(*m, w, 500, noTimerRows());
    EXPECT_TRUE(s.text.startsWith(QStringLiteral("int O1;")) || s.text.startsWith(QStringLiteral("main(){")));
}

TEST(ScriptGenerator, CountOccurrencesDoesNotOverlap) {
    // Matches start at 0, 4 and 8. A comparison such as "O1==" counts too, since it begins with
    // the same characters as an assignment.
    EXPECT_EQ(ScriptGenerator::CountOccurrences(QStringLiteral("O1==O1==O1="), QStringLiteral("O1=")), 3);
    EXPECT_EQ(ScriptGenerator::CountOccurrences(QStringLiteral("aaaa"), QStringLiteral("aa")), 2);
    EXPECT_EQ(ScriptGenerator::CountOccurrences(QStringLiteral("o1="), QStringLiteral("O1=")), 0);
}

TEST(ScriptGenerator, IdentifiersSortedIgnoringCaseAndOnlyFromTheLists) {
    const LogicWordLists w = generatorWords();
    ScriptGenerator g;
    const QString decl = g.CollectScriptIdentifiers(QStringLiteral("I2=I10+x1;I1p=foo;Xp=I1;PRINT(\"I2 t1v\");"), w);
    // x1 and foo are in no list, and Xp is dropped because X is not a listed word, while I1p stays
    // because I1 is. Names inside quotes count, as t1v shows. The order goes character by
    // character, so I10 comes before I2.
    EXPECT_EQ(decl, QStringLiteral("int I1;\rint I10;\rint I1p;\rint I2;\rint t1v;\r"));
}

TEST(ScriptGenerator, CheckRefusesPlaceholdersAndOversizedScripts) {
    EXPECT_EQ(CheckScriptText(QStringLiteral("main(){\r----\r};")), ScriptProblem::Placeholder);
    // The limit itself is still accepted. A row of x's passes, so the check does not look at
    // whether the text is a proper script.
    EXPECT_EQ(CheckScriptText(QString(LogicScriptMaxLength, u'x')), ScriptProblem::Valid);
    EXPECT_EQ(CheckScriptText(QString(LogicScriptMaxLength + 1, u'x')), ScriptProblem::TooLong);
}

// The order of the lines of each word list is part of the stored settings: a stored
// index means a line number. This pins every line of the files as shipped.
TEST(LogicWordListFiles, LineOrderIsPinned) {
    QStringList I, O, M, T;
    for (int n = 1; n <= 64; ++n) I << QStringLiteral("I%1").arg(n);
    for (int n = 1; n <= 40; ++n) O << QStringLiteral("O%1").arg(n);
    for (int n = 1; n <= 32; ++n) M << QStringLiteral("M%1").arg(n);
    for (int n = 1; n <= 20; ++n) T << QStringLiteral("Tk%1").arg(n);
    const QStringList values = {"aiv", "t1v", "t2v", "t3v", "t4v"};
    const QString none = QStringLiteral("----");
    LogicWordLists expected;
    expected.timerTypes = {none, QStringLiteral("TON Opóźnione załączenie"), QStringLiteral("TOF Opóźnione wyłączenie"),
                           QStringLiteral("TP Impuls o stałym czasie")};
    expected.results = QStringList{none} + O + M;
    // Position 0 is empty, I1 to I64 take 1 to 64 and O1 starts at 65. An extra word after I64
    // would move O1 to 66, and a stored 65 would then mean the new word. Words added at the very
    // end shift nothing.
    expected.operands = QStringList{none} + I + O + M + values + T + QStringList{"0", "1"};
    expected.functions = {none, "=", "NOT", "AND", "OR", "XOR", "NOR", "NAND", "+", "-", "*", "/", "%",
                          "WAIT", "ARMF", "ARMN", "DISARM", "PRINT", "HINT", "SMS", "IBOX"};
    expected.relations = {none, "==", "!=", ">", "<", ">=", "=<", "__|", "--|"};
    expected.conditions = QStringList{none, QStringLiteral("Zawsze")} + I + O + M + values + T;

    LogicWordLists loaded;
    // An empty result means that every file was read; otherwise the name of the file that failed
    // comes back.
    EXPECT_EQ(LoadLogicWordLists(loaded, QStringLiteral(KYR_SOURCE_DIR "/data")), QString());
    for (const LogicWordFile& f : LogicWordFiles) EXPECT_EQ(loaded.*(f.list), expected.*(f.list)) << f.fileName;
    // These positions are the join codes stored with a condition row: 2, "i", is the one written
    // as "&&" in the test of the joins above.
    EXPECT_EQ(loaded.joins, (QStringList{none, "lub", "i"}));
}

TEST(LogicWordListFiles, MissingFileStopsTheLoadingThere) {
    LogicWordLists lists;
    // A value set beforehand shows that a failed load leaves this list alone instead of emptying
    // it first.
    lists.conditions = {"kept"};
    EXPECT_EQ(LoadLogicWordLists(lists, QDir::tempPath() + QStringLiteral("/no-such-folder")),
              QStringLiteral("logictimers.txt"));
    EXPECT_EQ(lists.conditions, QStringList{"kept"});
}

TEST(ScriptFile, TextOfUtf8AndOlderWindows1250Files) {
    // The last case is not valid UTF-8: byte EA would need continuation bytes, but the letter c
    // follows, so it is read as Windows-1250, where EA is "ę". Its literal is split in two because
    // c is a hex digit and would otherwise be taken into the escape.
    const struct {
        QByteArray bytes;
        QString text;
    } cases[] = {
        {QByteArray(), QString()},
        {QByteArray("main(){\rseto(3,O3);\r};"), QStringLiteral("main(){\rseto(3,O3);\r};")},
        {QStringLiteral("// zamknięcie bramy").toUtf8(), QStringLiteral("// zamknięcie bramy")},
        {QByteArray("// zamkni\xea" "cie bramy"), QStringLiteral("// zamknięcie bramy")},   // Windows-1250
    };
    for (const auto& c : cases) EXPECT_EQ(DecodeScriptFileText(c.bytes), c.text) << c.bytes.constData();
}
