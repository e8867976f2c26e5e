// The logic page: its tabs and grids as built, and the calls that reset it, show the
// records on it and store it back (the wizard's, the script's and the macros' parts live in
// logic_wizard.cpp, logic_script.cpp and logic_macros.cpp).
#include "logic/logic_page.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

#include "image/feedback.h"
#include "image/new_configuration.h"
#include "image/settings_model.h"
#include "image/text_fields.h"
#include "image/texts.h"
#include "logic/logic_page_cells.h"
#include "widgets/grid_kit.h"
#include "widgets/page_kit.h"

namespace kyr {

namespace {

using logic_page_cells::None;

// The widths go to the columns from 0 on, so each list must follow the column order of its grid.
void sizeColumns(kit::KitGrid* g, std::initializer_list<int> widths) {
    int column = 0;
    for (int w : widths) g->setColumnWidth(column++, w);
}

// A grid as tall as its most rows, so that the page does not move while rows come and go.
void fitRows(kit::KitGrid* g, int rows) {
    // Counts the header as one more row and takes its height for all rows, so it holds only while
    // the data rows are as tall as the header.
    g->setFixedHeight(g->rowHeight(0) * (rows + 1) + 2 * g->frameWidth() + 18);
}

// Eight arguments from column 3 on fill columns 3 to 10 and leave 11 and 12 for the buttons;
// makeActionGrid writes these numbers out, so a new column has to be added there too.
constexpr int ActionColumns = 13;     // Lp, result, function, A1..A8, "+", "-"
constexpr int ConditionColumns = 7;   // Lp, A1, relation, A2, join, "+", "-"
constexpr int TimerColumns = 8;       // Lp, type, T, R, O, seconds, "+", "-"
// Shared by the block list and the macro step list, both made by makeListGrid;
// macrolistsheetButtonClick tells "+" from "-" by columns 2 and 3.
constexpr int BlockColumns = 4;       // Lp, name, "+", "-"

// The memo's text as the script: one line per memo line, CR after each.
QStringList memoLines(const QPlainTextEdit* memo) {
    // "a\nb\n" splits into "a", "b" and an empty text, and the last is dropped. An empty memo
    // gives one empty line, which the size check below keeps.
    QStringList lines = memo->toPlainText().split(u'\n');
    // A line break after the last line starts no line of its own.
    if (lines.size() > 1 && lines.last().isEmpty()) lines.removeLast();
    return lines;
}

} // namespace

LogicPage::LogicPage(SettingsModel& model, Feedback& feedback, QString dataDir, QWidget* parent)
    : QWidget(parent), model_(model), feedback_(feedback), dataDir_(std::move(dataDir)) {
    setObjectName(QStringLiteral("logicPage"));
    // Made before the tabs, since their build functions register every caption through it.
    captions_ = new kit::Captions(this);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(captions_->pageTitle(QStringLiteral("CAP_page_logic")));
    c_.message = new QLabel;
    c_.message->setObjectName(QStringLiteral("logicmessage"));
    c_.message->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
    c_.message->setTextFormat(Qt::PlainText);
    layout->addWidget(c_.message);

    c_.editorTabs = new QTabWidget;
    c_.editorTabs->setObjectName(QStringLiteral("logiceditorpage"));
    c_.logicTab = buildWizardTab();
    c_.codeTab = buildCodeTab();
    c_.macroTab = buildMacroTab();
    c_.editorTabs->addTab(c_.logicTab, QString());
    c_.editorTabs->addTab(c_.codeTab, QString());
    c_.editorTabs->addTab(c_.macroTab, QString());
    // The tabs are added with empty titles and get them here. The callback also uses wizardTabs,
    // so it is registered after buildWizardTab has made them.
    captions_->custom([this] {
        c_.editorTabs->setTabText(0, Tr(QStringLiteral("CAP_logic_tab_logic")));
        c_.editorTabs->setTabText(1, Tr(QStringLiteral("CAP_logic_tab_code")));
        c_.editorTabs->setTabText(2, Tr(QStringLiteral("CAP_logic_tab_macros")));
        c_.wizardTabs->setTabText(0, Tr(QStringLiteral("CAP_logic_tab_wizard")));
        c_.wizardTabs->setTabText(1, Tr(QStringLiteral("CAP_logic_tab_timers")));
        c_.wizardTabs->setTabText(2, Tr(QStringLiteral("CAP_logic_tab_start")));
    });
    layout->addWidget(c_.editorTabs, 1);
    captions_->applyAll();

    // What the user changes marks the page for the next store.
    for (kit::KitGrid* g : {c_.blocks, c_.conditions, c_.thens, c_.elses, c_.starts, c_.timers})
        connect(g, &kit::KitGrid::cellEdited, this, [this] { edited_ = true; });
    // idClicked comes from clicks and not from setChecked, so a method set by the program does not
    // mark the page. buildCodeTab connected scriptcreationmethodClick to the same signal earlier,
    // so that handler runs before this one.
    connect(c_.method, &QButtonGroup::idClicked, this, [this] { edited_ = true; });
    // Row n holds block n - 1: the label above the list follows a name only when the edited row is
    // that of the shown block.
    connect(c_.blocks, &kit::KitGrid::cellEdited, this, [this](int row) {
        if (row == shownBlock_ + 1) updateBlockLabel(row);
    });
    // textChanged also fires when the program fills the memo, which is why the reset, show and
    // store calls clear edited_ as their last steps.
    connect(c_.memo, &QPlainTextEdit::textChanged, this, [this] { edited_ = true; });
    // Macro edits have a flag of their own, so using the step editor alone does not make the next
    // store generate the script again.
    connect(c_.argList, &QListWidget::itemChanged, this, [this] { macroEdited_ = true; });
    connect(c_.macroTime, &QSpinBox::valueChanged, this, [this] { macroEdited_ = true; });
}

kit::KitGrid* LogicPage::makeActionGrid(const QString& name, int rows) {
    // Row 0 is the header, hence one row more than asked for; data rows count from 1 while the
    // records count from 0.
    auto* g = new kit::KitGrid(rows + 1, ActionColumns, 1, 1);
    g->setObjectName(name);
    captions_->cell(g, 0, 0, QStringLiteral("CAP_logic_col_lp"));
    captions_->cell(g, 0, 1, QStringLiteral("CAP_logic_col_result"));
    captions_->cell(g, 0, 2, QStringLiteral("CAP_logic_col_function"));
    for (int j = 0; j < LogicArgCount; ++j) g->setFixedCell(0, 3 + j, QStringLiteral("A%1").arg(j + 1));
    g->setFixedCell(0, 11, QString());
    g->setFixedCell(0, 12, QString());
    sizeColumns(g, {34, 70, 80, 130, 64, 64, 64, 64, 64, 64, 64, 28, 28});
    return g;
}

// A list of numbered rows with one text column and the "+" and "-" of each row.
kit::KitGrid* LogicPage::makeListGrid(const QString& name, const QString& captionKey, int width) {
    // Starts with the header and one data row; whoever fills the list sets the real row count.
    auto* g = new kit::KitGrid(2, BlockColumns, 1, 1);
    g->setObjectName(name);
    captions_->cell(g, 0, 0, QStringLiteral("CAP_logic_col_lp"));
    captions_->cell(g, 0, 1, captionKey);
    g->setFixedCell(0, 2, QString());
    g->setFixedCell(0, 3, QString());
    sizeColumns(g, {34, width, 28, 28});
    return g;
}

QWidget* LogicPage::buildWizardTab() {
    auto* tab = new QWidget;
    tab->setObjectName(QStringLiteral("logicpage"));
    auto* v = new QVBoxLayout(tab);
    c_.wizardTabs = new QTabWidget;
    v->addWidget(c_.wizardTabs);

    // Wizard: the block list on the left, the block's grids on the right.
    auto* wizard = new QWidget;
    auto* h = new QHBoxLayout(wizard);
    auto* left = new QVBoxLayout;
    c_.blockLabel = new QLabel;
    c_.blockLabel->setObjectName(QStringLiteral("Labellogic"));
    kit::SetTitleFont(c_.blockLabel);
    left->addWidget(c_.blockLabel);
    c_.blocks = makeListGrid(QStringLiteral("logiclist"), QStringLiteral("CAP_logic_col_comment"), 170);
    // Repeats the four column widths set by makeListGrid, 170 being the one passed above, so the
    // two lines must change together. The rest leaves room for the frame and a scroll bar.
    c_.blocks->setFixedWidth(34 + 170 + 28 + 28 + 2 * c_.blocks->frameWidth() + 20);
    // Reacts only to a move to another data row: the header, no current cell (-1), a move within
    // the row and the block already shown are passed over, so the grids are not loaded again over
    // what was typed.
    connect(c_.blocks, &QTableWidget::currentCellChanged, this, [this](int row, int, int previousRow, int) {
        if (row >= 1 && row != previousRow && row - 1 != shownBlock_) SelectLogicBlock(row);
    });
    left->addWidget(c_.blocks, 1);
    h->addLayout(left);

    // The block's three grids scroll where the window is low (a 1280 x 800 screen) rather
    // than making the main window taller than the screen.
    auto* rightHost = new QWidget;
    rightHost->setObjectName(QStringLiteral("logicBlockGrids"));
    auto* right = new QVBoxLayout(rightHost);
    right->setContentsMargins(0, 0, 0, 0);
    auto heading = [this, right](const char* key) {
        auto* l = new QLabel;
        captions_->text(l, QString::fromLatin1(key));
        l->setStyleSheet(QStringLiteral("font-weight: bold"));
        right->addWidget(l);
    };
    heading("CAP_logic_if");
    c_.conditions = new kit::KitGrid(2, ConditionColumns, 1, 1);
    c_.conditions->setObjectName(QStringLiteral("Stringwarunek"));
    captions_->cell(c_.conditions, 0, 0, QStringLiteral("CAP_logic_col_lp"));
    c_.conditions->setFixedCell(0, 1, QStringLiteral("A1"));
    captions_->cell(c_.conditions, 0, 2, QStringLiteral("CAP_logic_col_function"));
    c_.conditions->setFixedCell(0, 3, QStringLiteral("A2"));
    captions_->cell(c_.conditions, 0, 4, QStringLiteral("CAP_logic_col_join"));
    c_.conditions->setFixedCell(0, 5, QString());
    c_.conditions->setFixedCell(0, 6, QString());
    sizeColumns(c_.conditions, {34, 90, 70, 90, 60, 28, 28});
    // Sized for the largest number of conditions although the grid starts with one data row; the
    // then- and else-grids below are sized the same way.
    fitRows(c_.conditions, LogicConditionCount);
    right->addWidget(c_.conditions);
    heading("CAP_logic_then");
    c_.thens = makeActionGrid(QStringLiteral("StringFunkcja"), 1);
    fitRows(c_.thens, LogicThenCount);
    right->addWidget(c_.thens);
    heading("CAP_logic_else");
    c_.elses = makeActionGrid(QStringLiteral("logicelse"), 1);
    fitRows(c_.elses, LogicElseCount);
    right->addWidget(c_.elses);
    right->addStretch(1);
    auto* rightScroll = new QScrollArea;
    // Lets the host take the width of the scroll area, so that the grids use the space there is
    // and scroll only where it runs short.
    rightScroll->setWidgetResizable(true);
    rightScroll->setFrameShape(QFrame::NoFrame);
    rightScroll->setWidget(rightHost);
    h->addWidget(rightScroll, 1);
    c_.wizardTabs->addTab(wizard, QString());

    // Logic timers.
    auto* timersTab = new QWidget;
    auto* tv = new QVBoxLayout(timersTab);
    c_.timers = new kit::KitGrid(2, TimerColumns, 1, 1);
    c_.timers->setObjectName(QStringLiteral("ltimersgrid"));
    const char* timerKeys[] = {"CAP_logic_col_lp", "CAP_logic_timer_type", "CAP_logic_timer_trigger",
                               "CAP_logic_timer_reset", "CAP_logic_timer_output", "CAP_logic_timer_seconds"};
    // The keys stand in column order for columns 0 to 5; the two button columns after them have
    // empty headers.
    for (int col = 0; col < 6; ++col) captions_->cell(c_.timers, 0, col, QString::fromLatin1(timerKeys[col]));
    c_.timers->setFixedCell(0, 6, QString());
    c_.timers->setFixedCell(0, 7, QString());
    sizeColumns(c_.timers, {34, 220, 90, 90, 90, 80, 28, 28});
    tv->addWidget(c_.timers, 1);
    c_.wizardTabs->addTab(timersTab, QString());

    // Start actions.
    auto* startTab = new QWidget;
    auto* sv = new QVBoxLayout(startTab);
    c_.starts = makeActionGrid(QStringLiteral("initgrid"), 1);
    sv->addWidget(c_.starts, 1);
    c_.wizardTabs->addTab(startTab, QString());
    return tab;
}

QWidget* LogicPage::buildCodeTab() {
    auto* tab = new QWidget;
    tab->setObjectName(QStringLiteral("logiccode"));
    auto* v = new QVBoxLayout(tab);
    auto* group = new QGroupBox;
    captions_->title(group, QStringLiteral("CAP_logic_method"));
    auto* gh = new QHBoxLayout(group);
    c_.method = new QButtonGroup(this);
    c_.method->setObjectName(QStringLiteral("scriptcreationmethod"));
    for (int m = 0; m < 3; ++m) {
        auto* b = new QRadioButton;
        b->setObjectName(QStringLiteral("scriptcreationmethod%1").arg(m));
        captions_->text(b, QStringLiteral("CAP_logic_method_%1").arg(m));
        // The button's id is the method number itself: GUIToLogicModel stores checkedId in the
        // record, and the caption key is built from the same number.
        c_.method->addButton(b, m);
        gh->addWidget(b);
    }
    // Checked before the click handler is connected, so the page starts with method 0 without
    // running scriptcreationmethodClick. The memo is read-only from the start to match, as a
    // generated script is not edited by hand.
    c_.method->button(0)->setChecked(true);
    connect(c_.method, &QButtonGroup::idClicked, this, &LogicPage::scriptcreationmethodClick);
    v->addWidget(group);

    c_.memo = new QPlainTextEdit;
    c_.memo->setObjectName(QStringLiteral("programview"));
    c_.memo->setReadOnly(true);
    c_.memo->setFont(QFont(QStringLiteral("monospace")));
    c_.memo->setLineWrapMode(QPlainTextEdit::NoWrap);
    v->addWidget(c_.memo, 1);
    c_.sizeLabel = new QLabel;
    c_.sizeLabel->setObjectName(QStringLiteral("codesizelabel"));
    v->addWidget(c_.sizeLabel);

    auto* buttons = new QHBoxLayout;
    c_.preview = new QPushButton;
    c_.preview->setObjectName(QStringLiteral("AdvGlassButton7"));
    captions_->text(c_.preview, QStringLiteral("CAP_logic_preview"));
    connect(c_.preview, &QPushButton::clicked, this, &LogicPage::PodgladClick);
    c_.saveScript = new QPushButton;
    c_.saveScript->setObjectName(QStringLiteral("savescript"));
    captions_->text(c_.saveScript, QStringLiteral("CAP_logic_save_script"));
    connect(c_.saveScript, &QPushButton::clicked, this, &LogicPage::savescriptClick);
    c_.loadScript = new QPushButton;
    c_.loadScript->setObjectName(QStringLiteral("loadscript"));
    captions_->text(c_.loadScript, QStringLiteral("CAP_logic_load_script"));
    connect(c_.loadScript, &QPushButton::clicked, this, &LogicPage::loadscriptClick);
    buttons->addWidget(c_.preview);
    buttons->addStretch(1);
    buttons->addWidget(c_.saveScript);
    buttons->addWidget(c_.loadScript);
    v->addLayout(buttons);
    return tab;
}

QWidget* LogicPage::buildMacroTab() {
    auto* tab = new QWidget;
    auto* h = new QHBoxLayout(tab);
    c_.macroList = new QListWidget;
    c_.macroList->setObjectName(QStringLiteral("macrolist3"));
    // The items are made without text because the callback below writes it, so their number must
    // stay MacroCount for item(m) to find each one.
    for (int m = 0; m < MacroCount; ++m) c_.macroList->addItem(QString());
    captions_->custom([this] {
        for (int m = 0; m < MacroCount; ++m)
            c_.macroList->item(m)->setText(Tr(QStringLiteral("CAP_logic_macro")) + u' ' + QString::number(m + 1));
    });
    c_.macroList->setMaximumWidth(140);
    // The row is -1 when the list has no current item, and that must not reach the macro records
    // as an index.
    connect(c_.macroList, &QListWidget::currentRowChanged, this, [this](int row) {
        if (row >= 0 && row != shownMacro_) macrolist3SelectItem(row);
    });
    h->addWidget(c_.macroList);

    c_.macroSteps = makeListGrid(QStringLiteral("macrolistsheet"), QStringLiteral("CAP_logic_macro_action"), 240);
    // Only the type column has an editor to follow; intValue is passed on as the index of the
    // chosen step type.
    connect(c_.macroSteps, &kit::KitGrid::cellEdited, this, [this](int row, int column) {
        if (column == 1) macrolistsheetComboChange(row, c_.macroSteps->intValue(row, 1));
    });
    // Passes over the step already shown, so that moving between cells of its row does not store
    // and load it again.
    connect(c_.macroSteps, &QTableWidget::currentCellChanged, this, [this](int row, int, int previousRow, int) {
        if (row >= 1 && row != previousRow && row - 1 != shownMacroStep_) macrolistsheetSelectCell(row);
    });
    h->addWidget(c_.macroSteps, 1);

    auto* group = new QGroupBox;
    captions_->title(group, QStringLiteral("CAP_logic_macro_actions"));
    auto* gv = new QVBoxLayout(group);
    c_.param = new QLabel;
    c_.param->setObjectName(QStringLiteral("param"));
    gv->addWidget(c_.param);
    c_.argList = new QListWidget;
    c_.argList->setObjectName(QStringLiteral("arg1checklist"));
    // Up to 64 items side by side in rows.
    c_.argList->setFlow(QListView::LeftToRight);
    // Wrapping with a fixed cell size turns the left-to-right flow into a table, so 64 short
    // numbers fit without one long row.
    c_.argList->setWrapping(true);
    c_.argList->setUniformItemSizes(true);
    c_.argList->setGridSize(QSize(52, 22));
    gv->addWidget(c_.argList, 1);
    c_.macroTime = new QSpinBox;
    c_.macroTime->setObjectName(QStringLiteral("macrotime"));
    gv->addWidget(c_.macroTime);
    gv->addStretch(0);
    group->setMinimumWidth(300);
    h->addWidget(group);
    return tab;
}

// ---- drivers ----------------------------------------------------------------------------

void LogicPage::ResetLogicModel() {
    // Starts from empty lists so that no words of an earlier load stay behind. A failed load is
    // only reported; the reset goes on with what was read.
    words_ = LogicWordLists{};
    if (!LoadLogicWordLists(words_, dataDir_).isEmpty()) feedback_.errorBox(Tr(QStringLiteral("IDS_807")));
    // A new configuration starts from an empty model: blocks, start actions, texts, names,
    // timers, the script and the macros.
    ResetLogicRecords(model_.records);
    pipeScript_.clear();
    scriptRefused_ = false;
    // From here on the page is set to match the emptied records: block 0 is the shown one and the
    // key block is back on row 1.
    shownBlock_ = 0;
    keyBlockRow_ = 1;
    {
        // Cutting the rows can move the current cell, and that signal would call SelectLogicBlock
        // in the middle of the reset.
        QSignalBlocker quiet(c_.blocks);
        c_.blocks->setRowCount(2);
        setBlockRow(1, None);
    }
    // Reads block 0 from the model, so it has to come after ResetLogicRecords; before it, the old
    // block would be shown again.
    LogicBlockToGUI(0);
    updateBlockLabel(1);
    showScriptMethod(0);
    c_.memo->clear();
    c_.sizeLabel->clear();
    shownMacro_ = 0;
    shownMacroStep_ = 0;
    {
        QSignalBlocker quiet(c_.macroList);
        c_.macroList->setCurrentRow(0);
    }
    LogicTimersToGUI();
    // Cleared at the end, because clearing the memo above can raise textChanged and set edited_
    // again.
    edited_ = false;
    macroEdited_ = false;
}

void LogicPage::LogicModelToGUI() {
    const LogicModel& m = model_.records.logicModel;
    // A model with no block in use still shows one row, so there is a block to edit: 0 in use
    // gives two grid rows with the header, 3 give four.
    const int blocks = std::max(m.blocksInUse(), 1);
    {
        // Blocked for the whole refill: setCurrentCell would otherwise call SelectLogicBlock while
        // shownBlock_ still names a block from before the read.
        QSignalBlocker quiet(c_.blocks);
        c_.blocks->setRowCount(blocks + 1);
        for (int i = 0; i < blocks; ++i) setBlockRow(i + 1, m.blockName(i));
        c_.blocks->setCurrentCell(1, 1);
    }
    // The radio group, the memo and the tabs as the method's click leaves them: a typed
    // script can be edited, a generated one cannot.
    showScriptMethod(int(model_.records.generalOptions.logicMethod));
    updateBlockLabel(1);
    // Set together with the grids below, since the next store writes what they hold into the block
    // that shownBlock_ names.
    shownBlock_ = 0;
    keyBlockRow_ = 1;
    LogicBlockToGUI(0);
    LogicTimersToGUI();
    // The record holds the script as CP1250 bytes, so it is converted for the memo here and back
    // with ToCp1250 when the memo is stored.
    setMemoText(FromCp1250(ScriptOf(model_.records.logicScript)));
    // What is shown is what the records hold: storing it untouched changes nothing.
    edited_ = false;
    macroEdited_ = false;
}

void LogicPage::GUIToLogicModel() {
    LogicModel& m = model_.records.logicModel;
    scriptRefused_ = false;
    // An untouched page leaves the records as they came (a panel's script is not made anew
    // on every write); only the macro step being edited is stored. A script the panel
    // cannot run never goes out, though, whichever way the store goes.
    if (!edited_) {
        // Runs even on an untouched page, because the record may have come in with a script that
        // has no "main()".
        keepScriptRunnable();
        StoreMacroStep(shownMacro_, shownMacroStep_, shownStepType_);
        return;
    }
    // The method picks the source of the script: 0 generates it from the grids, 1 takes the memo,
    // 2 takes the script from the pipe while the editor is linked and the memo otherwise.
    // checkedId is -1 when no button is checked, which max turns into 0.
    const int method = std::max(c_.method->checkedId(), 0);
    model_.records.generalOptions.logicMethod = uint32_t(method);
    if (method == 0) {
        // The generator reads the blocks from the model, so what is still only in the grids of the
        // shown block must be stored first.
        GUIToLogicBlock(shownBlock_);
        GUIToLogicTimers();
        // One row is the header, so four rows mean three blocks. The cap keeps the loop below
        // inside blockNames.
        const int blocks = std::min(c_.blocks->rowCount() - 1, LogicBlockCount);
        m.blockCount = blocks;
        for (int r = 1; r <= blocks; ++r) TextToAnsiField(c_.blocks->cellText(r, 1), m.blockNames[r - 1], LogicBlockNameWidth);
        // Texts no action refers to any more are freed.
        SweepLogicTexts(m, blocks);
        m.usedTextCounter = 0;
        const GeneratedScript s = generator_.generate(m, words_, blocks, timerRows());
        // At least one timer is stored: a script that uses none gives 0, which becomes 1. The
        // clamp also comes before the narrowing to int8_t.
        m.timerCount = int8_t(std::clamp(s.timerCount, 1, LogicTimerCount));
        // The blocks, names and timers are already in the model at this point; a refusal holds
        // back only the script text.
        if (!storeGeneratedScript(s.text, true)) {
            // The last good script stays; the write waits until the wizard is fixed.
            scriptRefused_ = true;
            if (CheckScriptText(s.text) == ScriptProblem::TooLong) {
                // With method 0 the memo only displays the generated text, so replacing it with
                // the message loses nothing the user typed.
                c_.memo->clear();
                c_.memo->appendPlainText(Tr(QStringLiteral("IDS_813")));
                feedback_.errorBox(Tr(QStringLiteral("IDS_813")));
            } else {
                c_.memo->appendPlainText(Tr(QStringLiteral("IDS_810")));
            }
            keepScriptRunnable();
            // This branch leaves early, so it repeats the last two steps of the normal way out.
            // edited_ stays true, and the next store generates again.
            StoreMacroStep(shownMacro_, shownMacroStep_, shownStepType_);
            return;
        }
        c_.sizeLabel->setText(Tr(QStringLiteral("IDS_683")) + QString::number(s.text.size()) + Tr(QStringLiteral("IDS_242")));
        // Filling the memo can raise textChanged and mark the page as edited; the line at the end
        // of the method clears that.
        setMemoText(s.text);
    } else if (method == 1 || !(hooks.editorLinked && hooks.editorLinked())) {
        // Also the way for method 2 when the link hook is unset or reports no link: the memo is
        // then the only source of the script.
        QByteArray script;
        bool tooLong = false;
        for (const QString& line : memoLines(c_.memo)) {
            // Converted before it is cut, so that 255 counts bytes of the stored script. A line of
            // 300 characters keeps its first 255 and takes 256 bytes with its CR.
            const QByteArray narrow = ToCp1250(line).left(255);
            // The 1 is the CR added below. The check comes before the append, so script never
            // grows past the limit, and a script of exactly LogicScriptMaxLength bytes still
            // passes.
            if (script.size() + narrow.size() + 1 > LogicScriptMaxLength) {
                tooLong = true;
                break;
            }
            script += narrow + '\r';
        }
        if (tooLong) {
            // Refused whole: a cut script would stop mid-statement.
            scriptRefused_ = true;
            c_.memo->appendPlainText(Tr(QStringLiteral("IDS_813")));
            feedback_.errorBox(Tr(QStringLiteral("IDS_813")));
        } else {
            // Reached only when every line fitted; after a refusal the record keeps the script it
            // had.
            StoreScript(model_.records.logicScript, script);
        }
    } else if (!pipeScript_.isEmpty()) {
        if (pipeScript_.size() > LogicScriptMaxLength) {
            scriptRefused_ = true;
            feedback_.errorBox(Tr(QStringLiteral("IDS_813")));
        } else {
            StoreScript(model_.records.logicScript, pipeScript_);
        }
    }
    // Placed after all three sources, so that whichever script now stands in the record is checked
    // for "main()".
    keepScriptRunnable();
    StoreMacroStep(shownMacro_, shownMacroStep_, shownStepType_);
    // After a refusal the page stays marked as edited. Otherwise the next store would take the
    // untouched path at the top, clear scriptRefused_ and let the write go out with the older
    // script.
    if (!scriptRefused_) edited_ = false;
}

} // namespace kyr
