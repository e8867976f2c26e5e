// The logic pages: the wizard's grids onto the model and back, the script methods, the
// script files, the macros, and a wizard script travelling to the simulated panel.
#include <gtest/gtest.h>

#include <QButtonGroup>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QLineEdit>
#include <cstring>
#include <unistd.h>

#include "image/config_file.h"
#include "image/logic_records.h"
#include "logic/logic_page.h"
#include "support/fifo_rescue.h"
#include "support/link_cases.h"
#include "support/page_fixture.h"
#include "support/random_fill.h"
#include "support/screenshots.h"
#include "support/settings_fixture.h"
#include "widgets/grid_kit.h"

using namespace kyr;

namespace {

struct LogicPageFixture : ::testing::Test {
    test::TextsLoaded textsLoaded;
    test::ModelHolder h;
    SettingsRecords& r = h.records();
    LogicPage page{*h.model, h.feedback, QStringLiteral(KYR_SOURCE_DIR "/data")};
    const LogicPage::Controls& c = page.controls();
    QTemporaryDir dir;

    LogicPageFixture() { page.ResetLogicModel(); }

    void setCombo(kit::KitGrid* g, int row, int col, const QStringList& list, const char* word) {
        const int i = LogicWordLists::indexOf(list, QString::fromUtf8(word));
        ASSERT_GE(i, 0) << word;
        g->setComboCell(row, col, list, i);
        Q_EMIT g->cellEdited(row, col);   // as a choice in the cell's list
    }
    // Typed into a cell, or into the script memo (lines ended by CR).
    void type(kit::KitGrid* g, int row, int col, const char* text) { g->enterText(row, col, QString::fromUtf8(text)); }
    void typeScript(QString text) { c.memo->setPlainText(text.replace(u'\r', u'\n')); }
    const LogicWordLists& w() const { return page.words(); }

    // Block 1: if I1 rises, O1 := 1; block 2: if I2 == 1, O2 := I1 else O2 := 0.
    void twoBlocks() {
        setCombo(c.conditions, 1, 1, w().conditions, "I1");
        setCombo(c.conditions, 1, 2, w().relations, "__|");
        setCombo(c.thens, 1, 1, w().results, "O1");
        setCombo(c.thens, 1, 2, w().functions, "=");
        type(c.thens, 1, 3, "1");
        type(c.blocks, 1, 1, "Brama");
        page.logiclistButtonClick(1, 2);   // "+" after block 1
        page.SelectLogicBlock(2);
        type(c.blocks, 2, 1, "Światło");
        setCombo(c.conditions, 1, 1, w().conditions, "I2");
        setCombo(c.conditions, 1, 2, w().relations, "==");
        type(c.conditions, 1, 3, "1");
        setCombo(c.thens, 1, 1, w().results, "O2");
        setCombo(c.thens, 1, 2, w().functions, "=");
        type(c.thens, 1, 3, "I1");
        setCombo(c.elses, 1, 1, w().results, "O2");
        setCombo(c.elses, 1, 2, w().functions, "=");
        type(c.elses, 1, 3, "0");
    }
};

const QString TwoBlockLoop = QStringLiteral(
    "if((I1p==0&&I1==1)){\rO1=1;\r};\rif(I2==1){\rO2=I1;\r} else {\rO2=0;\r};\rI1p=I1;\rseto(1,O1);\rseto(2,O2);\r};\r};\r");

} // namespace

TEST_F(LogicPageFixture, AfterResetEveryGridShowsOneEmptyRow) {
    EXPECT_EQ(c.blocks->rowCount(), 2);
    EXPECT_EQ(c.conditions->rowCount(), 2);
    EXPECT_EQ(c.thens->rowCount(), 2);
    EXPECT_EQ(c.elses->rowCount(), 2);
    EXPECT_EQ(c.starts->rowCount(), 2);
    EXPECT_EQ(c.timers->rowCount(), 2);
    EXPECT_EQ(c.conditions->cellText(1, 1), QStringLiteral("----"));
    EXPECT_EQ(c.thens->cellText(1, 2), QStringLiteral("----"));
    EXPECT_EQ(c.timers->cellText(1, 1), w().timerTypes.value(0));
    EXPECT_EQ(c.timers->cellText(1, 4), QStringLiteral("----"));
    EXPECT_EQ(c.timers->cellText(1, 5), QStringLiteral("0"));
    EXPECT_EQ(c.blockLabel->text(), QStringLiteral("1.----"));
    EXPECT_TRUE(h.feedback.errorBoxes.isEmpty());
}

// The argument cells (A1-A8 of every action grid, the condition's A2, a timer's seconds)
// are edited with an editable list offering the operand words; the cell keeps the text.
TEST_F(LogicPageFixture, ArgumentCellsOfferTheOperandWords) {
    struct Cell {
        kit::KitGrid* grid;
        int column;
    };
    std::vector<Cell> cells{{c.conditions, 3}, {c.timers, 5}};
    for (kit::KitGrid* g : {c.thens, c.elses, c.starts})
        for (int col = 3; col <= 10; ++col) cells.push_back({g, col});
    const int word = LogicWordLists::indexOf(w().operands, QStringLiteral("I2"));
    ASSERT_GT(word, 0);
    for (const Cell& cell : cells) {
        SCOPED_TRACE(qPrintable(cell.grid->objectName() + QStringLiteral(" column ") + QString::number(cell.column)));
        EXPECT_EQ(cell.grid->cellKind(1, cell.column), kit::CellKind::Text);
        const QModelIndex at = cell.grid->model()->index(1, cell.column);
        cell.grid->setCurrentIndex(at);
        cell.grid->edit(at);
        auto* list = qobject_cast<QComboBox*>(cell.grid->indexWidget(at));
        ASSERT_NE(list, nullptr);
        EXPECT_TRUE(list->isEditable());
        QStringList offered;
        for (int i = 0; i < list->count(); ++i) offered << list->itemText(i);
        EXPECT_EQ(offered, w().operands);
        // The shown text is what the editor starts with.
        EXPECT_EQ(list->currentText(), cell.grid->cellText(1, cell.column));
        // A word picked from the list becomes the cell's text.
        list->setCurrentIndex(word);
        cell.grid->closeEditor();
        EXPECT_EQ(cell.grid->cellText(1, cell.column), QStringLiteral("I2"));
        // Free text stays allowed.
        cell.grid->edit(at);
        list = qobject_cast<QComboBox*>(cell.grid->indexWidget(at));
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(list->currentText(), QStringLiteral("I2"));
        list->setEditText(QStringLiteral("25"));
        cell.grid->closeEditor();
        EXPECT_EQ(cell.grid->cellText(1, cell.column), QStringLiteral("25"));
    }
    // What the cells hold is stored by the rules of typed cells.
    page.GUIToLogicBlock(0);
    page.GUIToLogicTimers();
    EXPECT_EQ(r.logicModel.blocks[0].conditionA2(0), 1025);
    EXPECT_EQ(r.logicModel.blocks[0].thenActions[0].arg(0), 1025);
    EXPECT_EQ(int(r.logicModel.timers[0].seconds), 25);
    // The pick lists stay pick lists.
    EXPECT_EQ(c.thens->cellKind(1, 1), kit::CellKind::Combo);
    EXPECT_EQ(c.conditions->cellKind(1, 1), kit::CellKind::Combo);
    EXPECT_EQ(c.timers->cellKind(1, 2), kit::CellKind::Combo);
}

TEST_F(LogicPageFixture, WizardBecomesTheScript) {
    twoBlocks();
    page.PodgladClick();
    const QString script = FromCp1250(ScriptOf(r.logicScript));
    EXPECT_TRUE(script.endsWith(TwoBlockLoop)) << qPrintable(script);
    EXPECT_TRUE(script.startsWith(QStringLiteral("int I1;\rint I1p;\rint I2;\rint O1;\rint O2;\rmain(){\rgbenv();\rI1p=geti(1);\r")));
    EXPECT_TRUE(c.sizeLabel->text().startsWith(QStringLiteral("Rozmiar skryptu:%1 bajtów, pozostało").arg(script.size())));
    EXPECT_EQ(page.memoText() + u'\r', script);
    // The outputs the script sets carry their mark.
    EXPECT_NE(r.outputs.output[0].options & 0x80000u, 0u);
    EXPECT_NE(r.outputs.output[1].options & 0x80000u, 0u);
    EXPECT_EQ(r.outputs.output[2].options & 0x80000u, 0u);

    page.GUIToLogicModel();
    EXPECT_FALSE(page.scriptRefused());
    EXPECT_EQ(+r.logicModel.blockCount, 2);
    EXPECT_EQ(r.logicModel.blockName(1), QStringLiteral("Światło"));
    EXPECT_EQ(+r.generalOptions.logicMethod, 0u);

    // Stored, shown again from the records: the same script.
    const LogicModel stored = r.logicModel;
    page.ResetLogicModel();
    r.logicModel = stored;
    StoreScript(r.logicScript, ToCp1250(script));
    page.LogicModelToGUI();
    EXPECT_EQ(c.blocks->rowCount(), 3);
    EXPECT_EQ(c.blocks->cellText(2, 1), QStringLiteral("Światło"));
    page.PodgladClick();
    EXPECT_EQ(FromCp1250(ScriptOf(r.logicScript)), script);
}

TEST_F(LogicPageFixture, AnIncompleteWizardKeepsTheLastGoodScriptAndStopsTheWrite) {
    twoBlocks();
    page.GUIToLogicModel();
    const QByteArray good = ScriptOf(r.logicScript);
    ASSERT_FALSE(page.scriptRefused());
    // A result without a function leaves the placeholder in the script.
    setCombo(c.thens, 1, 2, w().functions, "----");
    page.GUIToLogicModel();
    EXPECT_TRUE(page.scriptRefused());
    EXPECT_EQ(ScriptOf(r.logicScript), good);
    EXPECT_TRUE(h.feedback.errorBoxes.contains(Tr(QStringLiteral("IDS_679"))));
    EXPECT_TRUE(page.memoText().contains(Tr(QStringLiteral("IDS_810"))));
}

TEST_F(LogicPageFixture, TypedScriptOverTheLimitIsRefusedWhole) {
    c.method->button(1)->click();
    QString text = QStringLiteral("main(){\r");
    while (text.size() < 4200) text += QStringLiteral("O1=1;\r");
    typeScript(text);
    StoreScript(r.logicScript, DefaultLogicScript());
    page.GUIToLogicModel();
    EXPECT_TRUE(page.scriptRefused());
    EXPECT_EQ(ScriptOf(r.logicScript), DefaultLogicScript());
    EXPECT_TRUE(h.feedback.errorBoxes.contains(Tr(QStringLiteral("IDS_813"))));

    // Exactly 4095 characters, CRs counted, are stored whole (memo lines hold 255 at most).
    QString fits = QStringLiteral("main(){\r");
    while (fits.size() < 4095 - 200) fits += QStringLiteral("O1=1;\r");
    fits += QString(4095 - fits.size() - 1, u'x') + u'\r';
    ASSERT_EQ(fits.size(), 4095);
    typeScript(fits);
    page.GUIToLogicModel();
    EXPECT_FALSE(page.scriptRefused());
    EXPECT_EQ(ScriptOf(r.logicScript).size(), 4095);

    // No "main()": the default script, with the box.
    typeScript(QStringLiteral("while(1){};"));
    page.GUIToLogicModel();
    EXPECT_EQ(ScriptOf(r.logicScript), DefaultLogicScript());
    EXPECT_TRUE(h.feedback.errorBoxes.contains(QStringLiteral("Niepoprawny skrypt logiki, przyjmuję dafault")));
}

TEST_F(LogicPageFixture, AnUntouchedPageLeavesTheRecordsAsTheyCame) {
    test::RandomFill fill(5);
    fill.bytes(r.logicModel);
    fill.bytes(r.macros);
    fill.bytes(r.logicScript);
    std::memcpy(r.logicScript.text, "main()", 6);   // a script the panel can run
    const LogicModel model = r.logicModel;
    const MacroSection macros = r.macros;
    const ScriptText script = r.logicScript;
    page.LogicModelToGUI();
    page.SelectLogicBlock(2);
    page.macrolist3SelectItem(2);
    page.GUIToLogicModel();
    EXPECT_EQ(std::memcmp(&model, &r.logicModel, sizeof model), 0);
    EXPECT_EQ(std::memcmp(&macros, &r.macros, sizeof macros), 0);
    EXPECT_EQ(std::memcmp(&script, &r.logicScript, sizeof script), 0);
}

TEST_F(LogicPageFixture, AScriptWithoutMainNeverStaysWhateverTheStore) {
    // A new configuration starts with the default script, not an empty one.
    EXPECT_EQ(ScriptOf(r.logicScript), DefaultLogicScript());

    // A panel's script the logic processor cannot run: the untouched page does not keep it.
    for (const QByteArray& script : {QByteArray(), QByteArrayLiteral("while(1){\r};\r")}) {
        h.feedback.errorBoxes.clear();
        StoreScript(r.logicScript, script);
        page.LogicModelToGUI();
        page.GUIToLogicModel();
        EXPECT_EQ(ScriptOf(r.logicScript), DefaultLogicScript()) << script.constData();
        EXPECT_TRUE(h.feedback.errorBoxes.contains(QStringLiteral("Niepoprawny skrypt logiki, przyjmuję dafault")));
    }

    // Nor does a store the wizard refuses, which keeps the last script.
    StoreScript(r.logicScript, QByteArray());
    page.LogicModelToGUI();
    twoBlocks();
    setCombo(c.thens, 1, 2, w().functions, "----");   // a result without a function
    page.GUIToLogicModel();
    EXPECT_TRUE(page.scriptRefused());
    EXPECT_EQ(ScriptOf(r.logicScript), DefaultLogicScript());
}

TEST_F(LogicPageFixture, ScriptFileSaveAndLoad) {
    const QString file = dir.filePath(QStringLiteral("logika.txt"));
    page.hooks.saveFileDialog = [&](const QString& name, const QString&) {
        EXPECT_EQ(name, QStringLiteral("logika.txt"));
        return file;
    };
    page.hooks.openFileDialog = [&](const QString&, const QString&) { return file; };
    page.setMemoText(QStringLiteral("main(){\rPRINT(\"Zażółć\");\r};"));
    page.savescriptClick();
    page.setMemoText(QString());
    page.loadscriptClick();
    EXPECT_EQ(page.memoText(), QStringLiteral("main(){\rPRINT(\"Zażółć\");\r};"));
    page.hooks.openFileDialog = [&](const QString&, const QString&) { return dir.filePath(QStringLiteral("missing.txt")); };
    page.loadscriptClick();
    EXPECT_FALSE(h.feedback.errorBoxes.isEmpty());
}

TEST_F(LogicPageFixture, AScriptFileIsReplacedWholeAndReadWithinAScriptsSize) {
    const QString file = dir.filePath(QStringLiteral("logika.txt"));
    const QString link = dir.filePath(QStringLiteral("old.txt"));
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("main(){old};\n");
    }
    // A second name of the old file sees it unchanged: the save never truncated it in place,
    // so a save that fails halfway cannot lose it.
    ASSERT_EQ(::link(QFile::encodeName(file).constData(), QFile::encodeName(link).constData()), 0);
    page.hooks.saveFileDialog = [&](const QString&, const QString&) { return file; };
    page.setMemoText(QStringLiteral("main(){new};"));
    page.savescriptClick();
    const auto content = [](const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
    };
    EXPECT_EQ(content(file), QByteArray("main(){new};\n"));
    EXPECT_EQ(content(link), QByteArray("main(){old};\n"));
    EXPECT_TRUE(h.feedback.errorBoxes.isEmpty());

    // The longest script the panel holds, in two-byte letters, still loads; a larger file is
    // refused and leaves the memo as it was.
    page.hooks.openFileDialog = [&](const QString&, const QString&) { return file; };
    const QString longest = QStringLiteral("main(){") + QString(LogicScriptMaxLength - 9, QChar(u'\u017c')) + QStringLiteral("};");
    ASSERT_TRUE(WriteFileAtomically(file, longest.toUtf8()));
    page.loadscriptClick();
    EXPECT_EQ(page.memoText(), longest);
    EXPECT_TRUE(h.feedback.errorBoxes.isEmpty());
    ASSERT_TRUE(WriteFileAtomically(file, QByteArray(LogicScriptFileLimit + 1, 'x')));
    page.loadscriptClick();
    EXPECT_EQ(page.memoText(), longest);
    ASSERT_EQ(h.feedback.errorBoxes.size(), 1);
    EXPECT_TRUE(h.feedback.errorBoxes.first().endsWith(file)) << h.feedback.errorBoxes.first().toStdString();
}

// "Wczytaj skrypt z pliku" with a FIFO chosen: refused at once with the reason, the memo
// as it was; a folder likewise.
TEST_F(LogicPageFixture, AFifoOrAFolderIsNotLoadedAsAScript) {
    page.setMemoText(QStringLiteral("main(){kept};"));
    const QString fifoPath = dir.filePath(QStringLiteral("logika.txt"));
    test::FifoRescue fifo(fifoPath);
    ASSERT_TRUE(fifo.made());
    for (const QString& chosen : {fifoPath, dir.path()}) {
        SCOPED_TRACE(chosen.toStdString());
        h.feedback.errorBoxes.clear();
        page.hooks.openFileDialog = [&](const QString&, const QString&) { return chosen; };
        page.loadscriptClick();
        ASSERT_EQ(h.feedback.errorBoxes.size(), 1);
        EXPECT_EQ(h.feedback.errorBoxes[0], Tr(QStringLiteral("MSG_file_not_regular")).replace(QStringLiteral("%s"), chosen));
        EXPECT_EQ(page.memoText(), QStringLiteral("main(){kept};"));
    }
    EXPECT_FALSE(fifo.release());
}

// "Zapisz skrypt do pliku" through a chain of links writes the file at its end; through a
// link to nothing it writes nothing and says why.
TEST_F(LogicPageFixture, AScriptIsSavedThroughLinksOrNotAtAll) {
    const test::LinkChain chain(dir.path(), QStringLiteral("logika.txt"));
    QString chosen = chain.first;
    page.hooks.saveFileDialog = [&](const QString&, const QString&) { return chosen; };
    page.setMemoText(QStringLiteral("main(){};"));
    page.savescriptClick();
    EXPECT_TRUE(h.feedback.errorBoxes.isEmpty());
    chain.expectWritten(10);
    const test::DanglingLink dangling(dir.path(), QStringLiteral("logika.txt"));
    chosen = dangling.link;
    page.savescriptClick();
    ASSERT_EQ(h.feedback.errorBoxes.size(), 1);
    EXPECT_TRUE(h.feedback.errorBoxes[0].endsWith(Tr(QStringLiteral("MSG_file_link_dangling")))) << h.feedback.errorBoxes[0].toStdString();
    dangling.expectNothingWritten();
}

TEST_F(LogicPageFixture, DiagramEditorStartedByItsPathOrAsked) {
    QStringList started;
    bool starts = false;
    QString path;
    page.hooks.startProgram = [&](const QString& program, const QString& folder) {
        started << program + u'|' + folder;
        return starts;
    };
    page.hooks.editorPath = [&] { return path; };
    page.hooks.setEditorPath = [&](const QString& p) { path = p; };
    page.hooks.openFileDialog = [&](const QString&, const QString&) { return QStringLiteral("/opt/editor/Schemix.exe"); };
    h.feedback.answer = true;

    // Not there: asked, the chosen program is tried, it does not start either; declined.
    int asked = 0;
    page.hooks.openFileDialog = [&](const QString&, const QString&) {
        ++asked;
        if (asked == 1) h.feedback.answer = false;
        return QStringLiteral("/opt/editor/Schemix.exe");
    };
    c.method->button(2)->click();
    EXPECT_EQ(started, QStringList{QStringLiteral("/opt/editor/Schemix.exe|/opt/editor")});
    EXPECT_EQ(path, QStringLiteral("/opt/editor/Schemix.exe"));
    EXPECT_TRUE(c.logicTab->isEnabled());

    starts = true;
    c.method->button(0)->click();
    c.method->button(2)->click();
    EXPECT_FALSE(c.logicTab->isEnabled());
    EXPECT_FALSE(c.codeTab->isEnabled());
    EXPECT_TRUE(h.feedback.popUps.contains(QStringLiteral("Uruchomiono aplikację Schemix")));

    // A file that is not the editor clears the path.
    starts = false;
    h.feedback.answer = true;
    page.setLogicTabsEnabled(true);
    page.hooks.openFileDialog = [&](const QString&, const QString&) { return QStringLiteral("/bin/sh"); };
    c.method->button(2)->click();
    EXPECT_TRUE(path.isEmpty());
    EXPECT_TRUE(h.feedback.popUps.contains(QStringLiteral("Niewłaściwy program.")));
}

// Without a pipe to reach this program the diagram editor is not started: the installer is
// told why, and the typed script and the tabs stay as they were.
TEST_F(LogicPageFixture, NoDiagramEditorWithoutItsPipe) {
    QStringList started;
    page.hooks.startProgram = [&](const QString& program, const QString&) {
        started << program;
        return true;
    };
    page.hooks.editorPath = [] { return QStringLiteral("/opt/editor/Schemix"); };
    QString problem = QStringLiteral("ścieżka folderu tymczasowego jest za długa");
    page.hooks.editorPipeProblem = [&] { return problem; };
    c.method->button(1)->click();
    page.setMemoText(QStringLiteral("main(){\rgbenv();\r};"));
    c.method->button(2)->click();
    EXPECT_TRUE(started.isEmpty());
    ASSERT_EQ(h.feedback.errorBoxes.size(), 1);
    EXPECT_EQ(h.feedback.errorBoxes[0], Tr(QStringLiteral("MSG_logic_editor_not_started")).replace(QStringLiteral("%s"), problem));
    EXPECT_TRUE(h.feedback.errorBoxes[0].startsWith(QStringLiteral("Nie uruchomiono aplikacji Schemix")));
    EXPECT_EQ(h.feedback.errorBeeps, 1);
    EXPECT_TRUE(h.feedback.questions.isEmpty());
    EXPECT_FALSE(h.feedback.popUps.contains(QStringLiteral("Uruchomiono aplikację Schemix")));
    EXPECT_EQ(page.memoText(), QStringLiteral("main(){\rgbenv();\r};"));
    EXPECT_TRUE(c.logicTab->isEnabled());
    EXPECT_TRUE(c.codeTab->isEnabled());

    // Served again: started as before.
    problem.clear();
    c.method->button(1)->click();
    c.method->button(2)->click();
    EXPECT_EQ(started, QStringList{QStringLiteral("/opt/editor/Schemix")});
    EXPECT_TRUE(h.feedback.popUps.contains(QStringLiteral("Uruchomiono aplikację Schemix")));
}

TEST_F(LogicPageFixture, PipeScriptIsStoredWhileLinked) {
    bool linked = true;
    page.hooks.editorLinked = [&] { return linked; };
    page.ShowPipeLinked(true);
    EXPECT_EQ(c.method->checkedId(), 2);
    EXPECT_FALSE(c.logicTab->isEnabled());
    page.ApplyPipeScript(QByteArrayLiteral("main(){\rwhile(1){\rseto(5,O5);\r};\r};"));
    EXPECT_NE(r.outputs.output[4].options & 0x80000u, 0u);
    page.GUIToLogicModel();
    EXPECT_EQ(ScriptOf(r.logicScript), QByteArrayLiteral("main(){\rwhile(1){\rseto(5,O5);\r};\r};"));
    EXPECT_EQ(+r.generalOptions.logicMethod, 2u);
}

// A script handed over by the diagram editor with no panel connected (the tabs stay
// usable): the memo shows it read-only, since the editor's script is what is stored.
TEST_F(LogicPageFixture, APipeScriptTakesNoTypingOverIt) {
    page.hooks.editorLinked = [] { return true; };
    c.method->button(1)->click();
    ASSERT_FALSE(c.memo->isReadOnly());
    page.ApplyPipeScript(QByteArrayLiteral("main(){\rwhile(1){\r};\r};"));
    EXPECT_EQ(c.method->checkedId(), 2);
    EXPECT_TRUE(c.memo->isReadOnly());
    QTest::keyClicks(c.memo, QStringLiteral("typed"));
    EXPECT_EQ(page.memoText().toStdString(), "main(){\rwhile(1){\r};\r};");
    page.GUIToLogicModel();
    EXPECT_EQ(ScriptOf(r.logicScript), QByteArrayLiteral("main(){\rwhile(1){\r};\r};"));
}

TEST_F(LogicPageFixture, ButtonsReportTheRowTheyAreInAfterRowsMoved) {
    auto button = [](kit::KitGrid* g, int row, int column) { return qobject_cast<QPushButton*>(g->cellWidget(row, column)); };
    type(c.blocks, 1, 1, "A");
    button(c.blocks, 1, 2)->click();   // "+" after 1: rows A, ----
    type(c.blocks, 2, 1, "B");
    button(c.blocks, 1, 2)->click();   // "+" after 1 again: A, ----, B
    ASSERT_EQ(c.blocks->rowCount(), 4);
    EXPECT_EQ(c.blocks->cellText(3, 1), QStringLiteral("B"));
    button(c.blocks, 3, 3)->click();   // "-" of B, which moved from row 2 to row 3
    ASSERT_EQ(c.blocks->rowCount(), 3);
    EXPECT_EQ(c.blocks->cellText(1, 1), QStringLiteral("A"));
    EXPECT_EQ(c.blocks->cellText(2, 1), QStringLiteral("----"));
}

TEST_F(LogicPageFixture, BlockListInsertRemoveAndLimits) {
    for (int k = 0; k < 25; ++k) page.logiclistButtonClick(1, 2);
    EXPECT_EQ(c.blocks->rowCount(), 21);   // 20 blocks at most
    for (int k = 0; k < 25; ++k) page.logiclistButtonClick(1, 3);
    EXPECT_EQ(c.blocks->rowCount(), 2);    // the only block stays
    for (int k = 0; k < 6; ++k) page.actionGridButtonClick(c.conditions, 1, 5);
    EXPECT_EQ(c.conditions->rowCount(), 5);
    for (int k = 0; k < 10; ++k) page.actionGridButtonClick(c.thens, 1, 11);
    EXPECT_EQ(c.thens->rowCount(), 9);
    for (int k = 0; k < 25; ++k) page.actionGridButtonClick(c.timers, 1, 6);
    EXPECT_EQ(c.timers->rowCount(), 21);
}

TEST_F(LogicPageFixture, TextTableFullShowsTheRealLimit) {
    for (int t = 1; t < 20; ++t) r.logicModel.setText(t, QStringLiteral("t%1").arg(t));
    setCombo(c.thens, 1, 2, w().functions, "PRINT");
    type(c.thens, 1, 3, "Dwudziesty");
    page.GUIToLogicBlock(0);
    ASSERT_EQ(h.feedback.errorBoxes.size(), 1);
    EXPECT_TRUE(h.feedback.errorBoxes[0].contains(QStringLiteral("19")));
}

TEST_F(LogicPageFixture, MacroEditors) {
    page.macrolist3SelectItem(1);
    EXPECT_EQ(c.macroSteps->rowCount(), 2);
    EXPECT_EQ(c.macroSteps->cellText(1, 1), QStringLiteral("----"));
    EXPECT_TRUE(c.argList->isHidden());
    EXPECT_TRUE(c.macroTime->isHidden());

    page.macrolistsheetComboChange(1, 11);
    EXPECT_FALSE(c.macroTime->isHidden());
    EXPECT_EQ(c.macroTime->minimum(), 1);
    EXPECT_EQ(c.macroTime->maximum(), 100000);
    EXPECT_EQ(c.param->text(), QStringLiteral("Czas[s]"));
    c.macroTime->setValue(90);
    c.macroSteps->setComboCell(1, 1, MacroStepTypes(), 11);

    page.macrolistsheetButtonClick(1, 2);   // "+": the shown step is stored first
    EXPECT_EQ(r.macros.macro[1].steps[0].stepType, 11);
    EXPECT_EQ(r.macros.macro[1].steps[0].argument(), 90u);
    EXPECT_EQ(r.macros.macro[1].lastStep, 1);
    EXPECT_EQ(page.shownMacroStep(), 1);

    page.macrolistsheetComboChange(2, 4);
    ASSERT_EQ(c.argList->count(), 40);
    c.argList->item(0)->setCheckState(Qt::Checked);
    c.argList->item(39)->setCheckState(Qt::Checked);
    c.macroSteps->setComboCell(2, 1, MacroStepTypes(), 4);
    page.macrolist3SelectItem(0);
    EXPECT_EQ(r.macros.macro[1].steps[1].stepType, 4);
    EXPECT_EQ(r.macros.macro[1].steps[1].argument(), (uint64_t(1) << 39) | 1u);

    // "Nowy" clears the macros too.
    page.ResetLogicModel();
    EXPECT_EQ(r.macros.macro[1].lastStep, 0);
    EXPECT_EQ(r.macros.macro[1].steps[0].stepType, 0);
    EXPECT_EQ(page.shownMacro(), 0);
}

TEST_F(LogicPageFixture, HostileCountsFromAFileAreShownWithinTheTables) {
    r.logicModel.fill(0x7F);
    r.macros.fill(0xFF);
    page.LogicModelToGUI();
    EXPECT_EQ(c.blocks->rowCount(), 21);
    EXPECT_EQ(c.conditions->rowCount(), 5);
    EXPECT_EQ(c.thens->rowCount(), 9);
    EXPECT_EQ(c.elses->rowCount(), 5);
    EXPECT_EQ(c.starts->rowCount(), 9);
    EXPECT_EQ(c.timers->rowCount(), 21);
    EXPECT_EQ(c.macroSteps->rowCount(), 21);
    EXPECT_TRUE(h.feedback.errorCaptions.contains(Tr(QStringLiteral("IDS_816"))));
    page.PodgladClick();   // indexes beyond the lists: refused, nothing read beyond them
    EXPECT_TRUE(h.feedback.errorBoxes.contains(Tr(QStringLiteral("IDS_679"))));
}

TEST_F(LogicPageFixture, Screenshots) {
    const QString out = test::ScreenshotDir();
    if (out.isEmpty()) GTEST_SKIP() << "KYR_SCREENSHOT_DIR not set";
    twoBlocks();
    for (Language lang : {Language::Polish, Language::English}) {
        TextTable::instance().setLanguage(lang);
        const QString suffix = lang == Language::Polish ? QStringLiteral("pl") : QStringLiteral("en");
        c.editorTabs->setCurrentIndex(0);
        test::GrabWholePage(page, out + QStringLiteral("/logic_wizard_%1.png").arg(suffix));
        page.PodgladClick();
        c.editorTabs->setCurrentIndex(1);
        test::GrabWholePage(page, out + QStringLiteral("/logic_script_%1.png").arg(suffix));
        c.editorTabs->setCurrentIndex(2);
        c.macroSteps->setComboCell(1, 1, MacroStepTypes(), 4);
        page.macrolistsheetComboChange(1, 4);
        c.argList->item(2)->setCheckState(Qt::Checked);
        test::GrabWholePage(page, out + QStringLiteral("/logic_macros_%1.png").arg(suffix));
    }
    TextTable::instance().setLanguage(Language::Polish);
}

namespace {
struct LogicWriteFixture : test::SettingsFixture {};
} // namespace

// The whole road: the main window's wizard, the settings write, the simulated panel.
TEST_F(LogicWriteFixture, WizardScriptTravelsToThePanel) {
    Tokno& w = startWindow();
    (void)w;
    ASSERT_NE(pages.logic, nullptr);
    LogicPage& logic = *pages.logic;
    const LogicPage::Controls& c = logic.controls();
    const LogicWordLists& words = logic.words();
    startSimulator(sim::SimConfig(), sim::SimFraming::Xmodem);
    ASSERT_TRUE(connectUsb());
    ASSERT_TRUE(readSettings());

    c.conditions->setComboCell(1, 1, words.conditions, LogicWordLists::indexOf(words.conditions, QStringLiteral("I3")));
    c.conditions->setComboCell(1, 2, words.relations, LogicWordLists::indexOf(words.relations, QStringLiteral("==")));
    c.conditions->enterText(1, 3, QStringLiteral("1"));
    c.thens->setComboCell(1, 1, words.results, LogicWordLists::indexOf(words.results, QStringLiteral("O4")));
    c.thens->setComboCell(1, 2, words.functions, LogicWordLists::indexOf(words.functions, QStringLiteral("=")));
    c.thens->enterText(1, 3, QStringLiteral("1"));
    ASSERT_TRUE(writeSettings());
    EXPECT_TRUE(banksEqualSimulator());
    const ImageBytes panel = simulator->image();
    const SectionLocation at = FindImageSection(panel.data() + HeaderOffsetInImage, "LOGTXT");
    ASSERT_TRUE(at.found);
    const char* text = reinterpret_cast<const char*>(panel.data() + BankOffsetInImage(at.bank) + at.entry.offset);
    const QByteArray script(text, qsizetype(strnlen(text, 4096)));
    EXPECT_TRUE(script.contains("if(I3==1){\rO4=1;\r};\rseto(4,O4);\r};\r};\r")) << script.constData();

    // A wizard row left incomplete: the write stops, the panel keeps the last script.
    c.thens->setComboCell(1, 2, words.functions, 0);
    Q_EMIT c.thens->cellEdited(1, 2);
    const int before = simulator->writesAccepted();
    connection().writeAction()->trigger();
    EXPECT_TRUE(waitFor([&] { return feedback.errorBoxes.contains(Tr(QStringLiteral("IDS_679"))); }));
    EXPECT_TRUE(waitFor([&] { return transferEnded(); }));
    EXPECT_EQ(simulator->writesAccepted(), before);
    EXPECT_EQ(simulator->image(), panel);
}

// A wizard cell still in its editor (typed, no Enter) when the write is pressed: the typed
// value is what the panel gets, not "nothing changed" and the old value.
TEST_F(LogicWriteFixture, ACellStillInItsEditorIsWritten) {
    Tokno& w = startWindow();
    ASSERT_NE(pages.logic, nullptr);
    LogicPage& logic = *pages.logic;
    const LogicPage::Controls& c = logic.controls();
    const LogicWordLists& words = logic.words();
    // The panel holds a block: if I3 == 1, O4 := 1.
    c.conditions->setComboCell(1, 1, words.conditions, LogicWordLists::indexOf(words.conditions, QStringLiteral("I3")));
    c.conditions->setComboCell(1, 2, words.relations, LogicWordLists::indexOf(words.relations, QStringLiteral("==")));
    c.conditions->enterText(1, 3, QStringLiteral("1"));
    c.thens->setComboCell(1, 1, words.results, LogicWordLists::indexOf(words.results, QStringLiteral("O4")));
    c.thens->setComboCell(1, 2, words.functions, LogicWordLists::indexOf(words.functions, QStringLiteral("=")));
    c.thens->enterText(1, 3, QStringLiteral("1"));
    w.codecs().GUIToSettings();
    ASSERT_TRUE(ScriptOf(w.model().records.logicScript).contains("O4=1;"));
    startSimulator(sim::SimConfig(), sim::SimFraming::Xmodem);
    ASSERT_TRUE(connectUsb());
    ASSERT_TRUE(readSettings());

    // "To wykonaj", A1 of the block: 5 typed into the cell's editor, no Enter.
    w.showPage(&logic);
    c.editorTabs->setCurrentWidget(c.logicTab);
    c.wizardTabs->setCurrentIndex(0);
    const QModelIndex a1 = c.thens->model()->index(1, 3);
    c.thens->setCurrentIndex(a1);
    c.thens->edit(a1);
    auto* list = qobject_cast<QComboBox*>(c.thens->indexWidget(a1));
    ASSERT_NE(list, nullptr);
    QLineEdit* editor = list->lineEdit();
    ASSERT_NE(editor, nullptr);
    editor->selectAll();
    QTest::keyClicks(editor, QStringLiteral("5"));
    ASSERT_EQ(c.thens->cellText(1, 3), QStringLiteral("1"));

    ASSERT_TRUE(writeSettings());
    EXPECT_FALSE(feedback.questions.contains(Ids(559) + u'\n' + Ids(421)));
    EXPECT_EQ(c.thens->cellText(1, 3), QStringLiteral("5"));
    EXPECT_EQ(w.model().records.logicModel.blocks[0].thenActions[0].arg(0), 1005);
    const ImageBytes panel = simulator->image();
    const SectionLocation at = FindImageSection(panel.data() + HeaderOffsetInImage, "LOGTXT");
    ASSERT_TRUE(at.found);
    const char* text = reinterpret_cast<const char*>(panel.data() + BankOffsetInImage(at.bank) + at.entry.offset);
    const QByteArray script(text, qsizetype(strnlen(text, 4096)));
    EXPECT_TRUE(script.contains("if(I3==1){\rO4=5;\r};")) << script.constData();
    EXPECT_TRUE(banksEqualSimulator());
}

// "Nowy" and a write with the logic pages untouched: the panel gets a script it can run.
TEST_F(LogicWriteFixture, AfterNowyAnUntouchedLogicPageSendsARunnableScript) {
    Tokno& w = startWindow();
    startSimulator(sim::SimConfig(), sim::SimFraming::Xmodem);
    ASSERT_TRUE(connectUsb());
    ASSERT_TRUE(readSettings());
    w.Nowy1Click();
    ASSERT_TRUE(writeSettings());
    const ImageBytes panel = simulator->image();
    const SectionLocation at = FindImageSection(panel.data() + HeaderOffsetInImage, "LOGTXT");
    ASSERT_TRUE(at.found);
    const char* text = reinterpret_cast<const char*>(panel.data() + BankOffsetInImage(at.bank) + at.entry.offset);
    const QByteArray script(text, qsizetype(strnlen(text, 4096)));
    EXPECT_TRUE(script.contains("main()")) << script.constData();
    EXPECT_EQ(script, DefaultLogicScript());
    // A new configuration's default is no wrong script: nothing to tell the installer.
    EXPECT_FALSE(feedback.errorBoxes.contains(QStringLiteral("Niepoprawny skrypt logiki, przyjmuję dafault")));
}

namespace {

// What a click on a script method leaves on the page.
struct MethodState {
    int method = -1;
    bool memoReadOnly = false;
    bool wizardTabEnabled = false;
    bool scriptTabEnabled = false;
    QString frontTab;
    bool operator==(const MethodState&) const = default;
};

std::ostream& operator<<(std::ostream& os, const MethodState& s) {
    return os << "method " << s.method << (s.memoReadOnly ? ", memo read-only" : ", memo editable")
              << (s.wizardTabEnabled ? ", wizard tab on" : ", wizard tab off")
              << (s.scriptTabEnabled ? ", script tab on" : ", script tab off") << ", front " << s.frontTab.toStdString();
}

MethodState MethodStateOf(const LogicPage::Controls& c) {
    return {c.method->checkedId(), c.memo->isReadOnly(), c.logicTab->isEnabled(), c.codeTab->isEnabled(),
            c.editorTabs->currentWidget()->objectName()};
}

// A script of the method's own, so that the memo shows which one came.
QByteArray ScriptOfMethod(int method) {
    return "main(){\rwhile(1){\rseto(" + QByteArray::number(method + 1) + ",1);\r};\r};\r";
}

} // namespace

// After a read, a file load and "Nowy", the radio group, the script memo and the tabs are
// what a click on the method gives: a typed script can be typed in, a generated one cannot.
TEST_F(LogicWriteFixture, TheScriptBoxFollowsTheMethodAfterAReadALoadAndNowy) {
    Tokno& w = startWindow();
    ASSERT_NE(pages.logic, nullptr);
    LogicPage& logic = *pages.logic;
    const LogicPage::Controls& c = logic.controls();
    logic.hooks.editorLinked = [] { return false; };
    logic.hooks.editorPath = [] { return QStringLiteral("/opt/editor/Schemix.exe"); };
    int editorsStarted = 0;
    logic.hooks.startProgram = [&](const QString&, const QString&) {
        ++editorsStarted;
        return true;
    };
    startSimulator(sim::SimConfig(), sim::SimFraming::Xmodem);
    ASSERT_TRUE(connectUsb());
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.filePath(QStringLiteral("site.kzc"));
    w.openFileDialog = [&](const QString&, const QString&) { return file; };

    // The installer's click; method 2 starts the diagram editor, which locks both tabs.
    auto click = [&](int m) { c.method->button(m)->click(); };
    // Settings holding method m and a script of its own.
    auto recordsOf = [&](int m) {
        std::unique_ptr<SettingsRecords> rec = simulator->records();
        rec->generalOptions.logicMethod = uint32_t(m);
        StoreScript(rec->logicScript, ScriptOfMethod(m));
        return rec;
    };

    enum class Action { Read, Load, Nowy };
    const struct {
        Action action;
        const char* name;
    } actions[] = {{Action::Read, "read from the panel"}, {Action::Load, "file loaded"}, {Action::Nowy, "Nowy"}};
    for (const auto& a : actions) {
        for (int m = 0; m < 3; ++m) {
            SCOPED_TRACE(std::string(a.name) + ", method " + std::to_string(m));
            int shown = m;   // the method the page shows afterwards
            const int startedBefore = editorsStarted;
            switch (a.action) {
            case Action::Read: {
                click(m == 1 ? 0 : 1);   // the page came from another method
                simulator->setImage(sim::PanelSimulator::BuildImage(simulator->config(), recordsOf(m).get()));
                ASSERT_TRUE(readSettings());
                break;
            }
            case Action::Load: {
                click(m == 1 ? 0 : 1);
                const auto rec = recordsOf(m);
                ASSERT_TRUE(WriteFileAtomically(file, EncodeConfigurationFile(sim::PanelSimulator::BuildImage(simulator->config(), rec.get()),
                                                                              w.model().panelId, w.model().screens)));
                w.Wczytaj1Click();
                ASSERT_EQ(+w.model().records.generalOptions.logicMethod, uint32_t(m));
                break;
            }
            case Action::Nowy:
                // The page was in method m, the diagram editor started for method 2.
                click(m == 1 ? 0 : 1);
                click(m);
                if (m == 2) ASSERT_FALSE(c.codeTab->isEnabled());
                w.Nowy1Click();
                shown = 0;
                break;
            }
            const MethodState after = MethodStateOf(c);
            EXPECT_EQ(editorsStarted, startedBefore + (a.action == Action::Nowy && m == 2 ? 1 : 0));
            if (a.action != Action::Nowy)
                EXPECT_EQ((logic.memoText() + u'\r').toStdString(), ScriptOfMethod(m).toStdString());   // never the editor's blank
            // Only a typed script takes typing.
            const QString before = logic.memoText();
            QTest::keyClicks(c.memo, QStringLiteral("typed"));
            EXPECT_EQ(logic.memoText() != before, shown == 1);

            if (shown == 2) {
                // As the click leaves it, less the editor it starts: the memo keeps the panel's
                // script, read-only; the method group stays within reach.
                EXPECT_EQ(after, (MethodState{2, true, true, true, QStringLiteral("logiccode")}));
            } else {
                ASSERT_TRUE(after.scriptTabEnabled);   // the method group within reach
                click(shown == 1 ? 0 : 1);
                click(shown);
                EXPECT_EQ(after, MethodStateOf(c));
            }
        }
    }
}
