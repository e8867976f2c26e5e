#include "logic/logic_page.h"

#include <QButtonGroup>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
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
#include <QTextStream>
#include <QVBoxLayout>

#include "image/config_file.h"
#include "image/feedback.h"
#include "image/new_configuration.h"
#include "image/settings_model.h"
#include "image/text_fields.h"
#include "image/texts.h"
#include "widgets/grid_kit.h"
#include "widgets/page_kit.h"

namespace kyr {

namespace {

void sizeColumns(kit::KitGrid* g, std::initializer_list<int> widths) {
    int column = 0;
    for (int w : widths) g->setColumnWidth(column++, w);
}

// A grid as tall as its most rows, so that the page does not move while rows come and go.
void fitRows(kit::KitGrid* g, int rows) {
    g->setFixedHeight(g->rowHeight(0) * (rows + 1) + 2 * g->frameWidth() + 18);
}

const QString None = QStringLiteral("----");
constexpr int ActionColumns = 13;     // Lp, result, function, A1..A8, "+", "-"
constexpr int ConditionColumns = 7;   // Lp, A1, relation, A2, join, "+", "-"
constexpr int TimerColumns = 8;       // Lp, type, T, R, O, seconds, "+", "-"
constexpr int BlockColumns = 4;       // Lp, name, "+", "-"

// Most rows a grid may hold.
int maxRowsOf(const kit::KitGrid* g, const LogicPage::Controls& c) {
    if (g == c.conditions || g == c.elses) return 4;
    if (g == c.thens || g == c.starts) return 8;
    return LogicTimerCount;
}


// The memo's text as the script: one line per memo line, CR after each.
QStringList memoLines(const QPlainTextEdit* memo) {
    QStringList lines = memo->toPlainText().split(u'\n');
    // A line break after the last line starts no line of its own.
    if (lines.size() > 1 && lines.last().isEmpty()) lines.removeLast();
    return lines;
}

} // namespace

LogicPage::LogicPage(SettingsModel& model, Feedback& feedback, QString dataDir, QWidget* parent)
    : QWidget(parent), model_(model), feedback_(feedback), dataDir_(std::move(dataDir)) {
    setObjectName(QStringLiteral("logicPage"));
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
    connect(c_.method, &QButtonGroup::idClicked, this, [this] { edited_ = true; });
    connect(c_.blocks, &kit::KitGrid::cellEdited, this, [this](int row) {
        if (row == shownBlock_ + 1) updateBlockLabel(row);
    });
    connect(c_.memo, &QPlainTextEdit::textChanged, this, [this] { edited_ = true; });
    connect(c_.argList, &QListWidget::itemChanged, this, [this] { macroEdited_ = true; });
    connect(c_.macroTime, &QSpinBox::valueChanged, this, [this] { macroEdited_ = true; });
}

kit::KitGrid* LogicPage::makeActionGrid(const QString& name, int rows) {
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
    c_.blocks->setFixedWidth(34 + 170 + 28 + 28 + 2 * c_.blocks->frameWidth() + 20);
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
        c_.method->addButton(b, m);
        gh->addWidget(b);
    }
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
    for (int m = 0; m < MacroCount; ++m) c_.macroList->addItem(QString());
    captions_->custom([this] {
        for (int m = 0; m < MacroCount; ++m)
            c_.macroList->item(m)->setText(Tr(QStringLiteral("CAP_logic_macro")) + u' ' + QString::number(m + 1));
    });
    c_.macroList->setMaximumWidth(140);
    connect(c_.macroList, &QListWidget::currentRowChanged, this, [this](int row) {
        if (row >= 0 && row != shownMacro_) macrolist3SelectItem(row);
    });
    h->addWidget(c_.macroList);

    c_.macroSteps = makeListGrid(QStringLiteral("macrolistsheet"), QStringLiteral("CAP_logic_macro_action"), 240);
    connect(c_.macroSteps, &kit::KitGrid::cellEdited, this, [this](int row, int column) {
        if (column == 1) macrolistsheetComboChange(row, c_.macroSteps->intValue(row, 1));
    });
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

// ---- grids ------------------------------------------------------------------------------

// The "+" and "-" of a row. The buttons move with their rows and are told their row anew
// by every renumbering, so that a click reports the row it sits in now.
void LogicPage::setButtons(kit::KitGrid* grid, int row) {
    for (int column : {grid->columnCount() - 2, grid->columnCount() - 1}) {
        auto* button = qobject_cast<QPushButton*>(grid->cellWidget(row, column));
        if (!button) {
            button = new QPushButton(column == grid->columnCount() - 2 ? QStringLiteral("+") : QStringLiteral("-"));
            grid->setCellText(row, column, QString());
            grid->setCellEditable(row, column, false);
            grid->setCellWidget(row, column, button);
            connect(button, &QPushButton::clicked, this, [this, grid, button, column] {
                const int r = button->property("gridRow").toInt();
                if (grid == c_.blocks) logiclistButtonClick(r, column);
                else if (grid == c_.macroSteps) macrolistsheetButtonClick(r, column);
                else actionGridButtonClick(grid, r, column);
            });
        }
        button->setProperty("gridRow", row);
    }
}

void LogicPage::setGridRows(kit::KitGrid* grid, int dataRows) {
    const int before = grid->rowCount();
    grid->setRowCount(dataRows + 1);
    for (int r = std::max(before, 1); r <= dataRows; ++r) blankRow(grid, r);
    renumber(grid);
}

// Row numbers, and the "+" and "-" of every row made anew: a button reports the row it
// was made for, and rows move when one is inserted or removed.
void LogicPage::renumber(kit::KitGrid* grid) {
    for (int r = 1; r < grid->rowCount(); ++r) {
        grid->setFixedCell(r, 0, QString::number(r));
        setButtons(grid, r);
    }
}

void LogicPage::blankRow(kit::KitGrid* grid, int row) {
    if (grid == c_.conditions) {
        setConditionRow(row, {None, None, None, None});
    } else if (grid == c_.timers) {
        setTimerRow(row, {None, None, None, None, QStringLiteral("0")});
    } else {
        ActionCells cells{None, None, {}};
        cells.args.fill(None);
        setActionRow(grid, row, cells);
    }
}

void LogicPage::setActionRow(kit::KitGrid* grid, int row, const ActionCells& cells) {
    grid->setComboCell(row, 1, words_.results, std::max(LogicWordLists::indexOf(words_.results, cells.result), 0));
    grid->setComboCell(row, 2, words_.functions, std::max(LogicWordLists::indexOf(words_.functions, cells.function), 0));
    // Arguments: the operand words offered, a number or a text typed freely.
    for (int j = 0; j < LogicArgCount; ++j) grid->setTextChoices(row, 3 + j, cells.args[j], words_.operands, LogicTextWidth);
}

ActionCells LogicPage::actionRow(const kit::KitGrid* grid, int row) const {
    ActionCells cells;
    cells.result = grid->cellText(row, 1);
    cells.function = grid->cellText(row, 2);
    for (int j = 0; j < LogicArgCount; ++j) {
        cells.args[j] = grid->cellText(row, 3 + j);
    }
    return cells;
}

void LogicPage::setConditionRow(int row, const ConditionCells& cells) {
    auto* g = c_.conditions;
    g->setComboCell(row, 1, words_.conditions, std::max(LogicWordLists::indexOf(words_.conditions, cells.a1), 0));
    g->setComboCell(row, 2, words_.relations, std::max(LogicWordLists::indexOf(words_.relations, cells.relation), 0));
    g->setTextChoices(row, 3, cells.a2, words_.operands, 12);
    g->setComboCell(row, 4, words_.joins, std::max(LogicWordLists::indexOf(words_.joins, cells.join), 0));
}

void LogicPage::setTimerRow(int row, const TimerCells& cells) {
    auto* g = c_.timers;
    g->setComboCell(row, 1, words_.timerTypes, std::max(LogicWordLists::indexOf(words_.timerTypes, cells.type), 0));
    g->setComboCell(row, 2, words_.operands, std::max(LogicWordLists::indexOf(words_.operands, cells.trigger), 0));
    g->setComboCell(row, 3, words_.operands, std::max(LogicWordLists::indexOf(words_.operands, cells.reset), 0));
    g->setComboCell(row, 4, words_.results, std::max(LogicWordLists::indexOf(words_.results, cells.output), 0));
    g->setTextChoices(row, 5, cells.seconds, words_.operands, 10);
}

void LogicPage::setBlockRow(int row, const QString& name) {
    c_.blocks->setFixedCell(row, 0, QString::number(row));
    c_.blocks->setTextCell(row, 1, name, LogicBlockNameWidth);
    setButtons(c_.blocks, row);
}

void LogicPage::updateBlockLabel(int row) {
    c_.blockLabel->setText(QString::number(row) + u'.' + c_.blocks->cellText(row, 1));
}

// ---- model and grids --------------------------------------------------------------------

void LogicPage::LogicBlockToGUI(int n) {
    const LogicModel& m = model_.records.logicModel;
    n = std::clamp(n, 0, LogicBlockCount - 1);
    const LogicBlock& b = m.blocks[n];
    // Counts as the tables hold them, at least one row each; the record is not changed by
    // showing it (a count of 0 becomes 1 when the block is stored).
    const int conditions = std::max(b.conditions(), 1), thens = std::max(b.thens(), 1);
    const int elses = std::max(b.elses(), 1), starts = std::max(m.starts(), 1);
    setGridRows(c_.conditions, conditions);
    setGridRows(c_.thens, thens);
    setGridRows(c_.elses, elses);
    setGridRows(c_.starts, starts);
    for (int k = 0; k < conditions; ++k) setConditionRow(k + 1, ShowCondition(b, k, words_));
    for (int k = 0; k < thens; ++k) setActionRow(c_.thens, k + 1, ShowAction(m, b.thenActions[k], words_));
    for (int k = 0; k < elses; ++k) setActionRow(c_.elses, k + 1, ShowAction(m, b.elseActions[k], words_));
    for (int k = 0; k < starts; ++k) setActionRow(c_.starts, k + 1, ShowAction(m, m.startActions[k], words_));
}

void LogicPage::GUIToLogicBlock(int n) {
    LogicModel& m = model_.records.logicModel;
    if (n < 0 || n >= LogicBlockCount) return;
    for (kit::KitGrid* g : {c_.blocks, c_.conditions, c_.thens, c_.elses, c_.starts}) g->closeEditor();
    LogicBlock& b = m.blocks[n];
    b.conditionCount = int8_t(c_.conditions->rowCount() - 1);
    b.thenCount = int8_t(c_.thens->rowCount() - 1);
    b.elseCount = int8_t(c_.elses->rowCount() - 1);
    m.startActionCount = int8_t(c_.starts->rowCount() - 1);
    EditProblems problems;
    for (int k = 0; k < b.conditions(); ++k) {
        ConditionCells cells{c_.conditions->cellText(k + 1, 1), c_.conditions->cellText(k + 1, 2),
                             c_.conditions->cellText(k + 1, 3), c_.conditions->cellText(k + 1, 4)};
        StoreCondition(b, k, cells, words_, problems);
    }
    for (int k = 0; k < b.thens(); ++k) StoreAction(m, b.thenActions[k], actionRow(c_.thens, k + 1), false, words_, problems);
    for (int k = 0; k < b.elses(); ++k) StoreAction(m, b.elseActions[k], actionRow(c_.elses, k + 1), false, words_, problems);
    for (int k = 0; k < m.starts(); ++k) StoreAction(m, m.startActions[k], actionRow(c_.starts, k + 1), true, words_, problems);
    reportProblems(problems);
}

void LogicPage::reportProblems(const EditProblems& problems) {
    if (problems.textTableFull) feedback_.errorBox(Tr(QStringLiteral("IDS_791")));
    if (problems.unsafeText) feedback_.errorBox(Tr(QStringLiteral("IDS_LOGIC_unsafe_text")));
    if (problems.literalOutOfRange) feedback_.errorBox(Tr(QStringLiteral("IDS_LOGIC_number_range")));
}

void LogicPage::LogicTimersToGUI() {
    LogicModel& m = model_.records.logicModel;
    const int count = std::max(m.timersInUse(), 1);
    setGridRows(c_.timers, count);
    bool outside = false;
    for (int i = 0; i < count; ++i) {
        const LogicTimer& t = m.timers[i];
        outside |= t.type >= words_.timerTypes.size() || t.output >= words_.results.size() ||
                   t.trigger >= words_.operands.size() || t.reset >= words_.operands.size();
        setTimerRow(i + 1, ShowTimer(t, words_));
    }
    // A timer naming a word its list does not hold (shown as "----").
    if (outside) {
        feedback_.errorBeep();
        feedback_.captionedErrorBox(Tr(QStringLiteral("IDS_816")), Tr(QStringLiteral("IDS_815")));
    }
    ShowMacro(shownMacro_);
}

void LogicPage::GUIToLogicTimers() {
    LogicModel& m = model_.records.logicModel;
    c_.timers->closeEditor();
    const int rows = std::min(c_.timers->rowCount() - 1, LogicTimerCount);
    m.timerCount = int8_t(rows);
    for (int i = 0; i < rows; ++i) {
        const TimerCells cells{c_.timers->cellText(i + 1, 1), c_.timers->cellText(i + 1, 2), c_.timers->cellText(i + 1, 3),
                               c_.timers->cellText(i + 1, 4), c_.timers->cellText(i + 1, 5)};
        StoreTimer(m.timers[i], cells, words_);
    }
}

void LogicPage::SelectLogicBlock(int row) {
    if (row < 1 || row >= c_.blocks->rowCount()) return;
    updateBlockLabel(row);
    if (edited_) GUIToLogicBlock(shownBlock_);
    shownBlock_ = row - 1;
    keyBlockRow_ = row;
    LogicBlockToGUI(shownBlock_);
}

void LogicPage::logiclistButtonClick(int row, int column) {
    LogicModel& m = model_.records.logicModel;
    const int blocks = c_.blocks->rowCount() - 1;
    if (column == 2 || column == 3) edited_ = true;
    QSignalBlocker quiet(c_.blocks);
    if (column == 2) {
        if (blocks >= LogicBlockCount) return;
        // What is shown is stored first and stays shown where its block moves to.
        GUIToLogicBlock(shownBlock_);
        c_.blocks->insertRow(row + 1);
        setBlockRow(row + 1, None);
        InsertLogicBlock(m, row - 1);
        if (row - 1 < shownBlock_) {
            ++shownBlock_;
            LogicBlockToGUI(shownBlock_);
        }
    } else if (column == 3) {
        if (blocks < 2) return;
        // What is shown is stored first, so that the blocks move with what was typed.
        GUIToLogicBlock(shownBlock_);
        c_.blocks->removeRow(row);
        RemoveLogicBlock(m, row - 1);
        if (row - 1 < shownBlock_ || shownBlock_ >= blocks - 1) shownBlock_ = std::max(shownBlock_ - 1, 0);
        LogicBlockToGUI(shownBlock_);
    } else {
        return;
    }
    for (int r = 1; r < c_.blocks->rowCount(); ++r) setBlockRow(r, c_.blocks->cellText(r, 1));
    updateBlockLabel(shownBlock_ + 1);
}

void LogicPage::actionGridButtonClick(kit::KitGrid* grid, int row, int column) {
    const int rows = grid->rowCount() - 1;
    edited_ = true;
    if (column == grid->columnCount() - 2) {
        if (rows >= maxRowsOf(grid, c_)) return;
        grid->insertRow(row + 1);
        blankRow(grid, row + 1);
    } else if (column == grid->columnCount() - 1) {
        if (grid == c_.thens) {
            LogicAction& a = model_.records.logicModel.blocks[shownBlock_].thenActions[row - 1];
            if (a.textSlot() != 0) model_.records.logicModel.texts[a.textSlot()][0] = 0;
            a.textNumber = 0;
        }
        if (rows <= 1) blankRow(grid, row);
        else grid->removeRow(row);
    } else {
        return;
    }
    renumber(grid);
}

std::vector<TimerRowCells> LogicPage::timerRows() const {
    std::vector<TimerRowCells> rows;
    for (int r = 1; r < c_.timers->rowCount(); ++r)
        rows.push_back({c_.timers->cellText(r, 1), c_.timers->cellText(r, 2), c_.timers->cellText(r, 3),
                        c_.timers->cellText(r, 4), c_.timers->cellText(r, 5)});
    return rows;
}

// ---- drivers ----------------------------------------------------------------------------

void LogicPage::ResetLogicModel() {
    words_ = LogicWordLists{};
    if (!LoadLogicWordLists(words_, dataDir_).isEmpty()) feedback_.errorBox(Tr(QStringLiteral("IDS_807")));
    // A new configuration starts from an empty model: blocks, start actions, texts, names,
    // timers, the script and the macros.
    ResetLogicRecords(model_.records);
    pipeScript_.clear();
    scriptRefused_ = false;
    shownBlock_ = 0;
    keyBlockRow_ = 1;
    {
        QSignalBlocker quiet(c_.blocks);
        c_.blocks->setRowCount(2);
        setBlockRow(1, None);
    }
    LogicBlockToGUI(0);
    updateBlockLabel(1);
    {
        QSignalBlocker quiet(c_.method);
        c_.method->button(0)->setChecked(true);
    }
    scriptcreationmethodClick(0);
    c_.memo->clear();
    c_.sizeLabel->clear();
    shownMacro_ = 0;
    shownMacroStep_ = 0;
    {
        QSignalBlocker quiet(c_.macroList);
        c_.macroList->setCurrentRow(0);
    }
    LogicTimersToGUI();
    edited_ = false;
    macroEdited_ = false;
}

void LogicPage::LogicModelToGUI() {
    const LogicModel& m = model_.records.logicModel;
    const int blocks = std::max(m.blocksInUse(), 1);
    {
        QSignalBlocker quiet(c_.blocks);
        c_.blocks->setRowCount(blocks + 1);
        for (int i = 0; i < blocks; ++i) setBlockRow(i + 1, m.blockName(i));
        c_.blocks->setCurrentCell(1, 1);
    }
    const int method = int(model_.records.generalOptions.logicMethod);
    {
        QSignalBlocker quiet(c_.method);
        if (QAbstractButton* b = c_.method->button(method >= 0 && method <= 2 ? method : 0)) b->setChecked(true);
    }
    updateBlockLabel(1);
    shownBlock_ = 0;
    keyBlockRow_ = 1;
    LogicBlockToGUI(0);
    LogicTimersToGUI();
    setMemoText(FromCp1250(ScriptOf(model_.records.logicScript)));
    // What is shown is what the records hold: storing it untouched changes nothing.
    edited_ = false;
    macroEdited_ = false;
}

void LogicPage::flagOutputs(const QByteArray& script) {
    if (hooks.storeShownOutput) hooks.storeShownOutput();
    FlagScriptOutputs(model_.records.outputs, script);
    if (hooks.showShownOutput) hooks.showShownOutput();
}

bool LogicPage::storeGeneratedScript(const QString& text, bool quietSize) {
    switch (CheckScriptText(text)) {
    case ScriptProblem::Placeholder:
        feedback_.errorBox(Tr(QStringLiteral("IDS_679")));
        return false;
    case ScriptProblem::TooLong:
        if (!quietSize) feedback_.errorBox(Tr(QStringLiteral("IDS_813")));
        return false;
    case ScriptProblem::Valid:
        break;
    }
    const QByteArray narrow = ToCp1250(text);
    flagOutputs(narrow);
    StoreScript(model_.records.logicScript, narrow);
    return true;
}

void LogicPage::keepScriptRunnable() {
    if (ScriptOf(model_.records.logicScript).contains("main()")) return;
    feedback_.errorBox(QStringLiteral("Niepoprawny skrypt logiki, przyjmuję dafault"));
    StoreScript(model_.records.logicScript, DefaultLogicScript());
}

void LogicPage::GUIToLogicModel() {
    LogicModel& m = model_.records.logicModel;
    scriptRefused_ = false;
    // An untouched page leaves the records as they came (a panel's script is not made anew
    // on every write); only the macro step being edited is stored. A script the panel
    // cannot run never goes out, though, whichever way the store goes.
    if (!edited_) {
        keepScriptRunnable();
        StoreMacroStep(shownMacro_, shownMacroStep_, shownStepType_);
        return;
    }
    const int method = std::max(c_.method->checkedId(), 0);
    model_.records.generalOptions.logicMethod = uint32_t(method);
    if (method == 0) {
        GUIToLogicBlock(shownBlock_);
        GUIToLogicTimers();
        const int blocks = std::min(c_.blocks->rowCount() - 1, LogicBlockCount);
        m.blockCount = blocks;
        for (int r = 1; r <= blocks; ++r) TextToAnsiField(c_.blocks->cellText(r, 1), m.blockNames[r - 1], LogicBlockNameWidth);
        // Texts no action refers to any more are freed.
        SweepLogicTexts(m, blocks);
        m.usedTextCounter = 0;
        const GeneratedScript s = generator_.generate(m, words_, blocks, timerRows());
        m.timerCount = int8_t(std::clamp(s.timerCount, 1, LogicTimerCount));
        if (!storeGeneratedScript(s.text, true)) {
            // The last good script stays; the write waits until the wizard is fixed.
            scriptRefused_ = true;
            if (CheckScriptText(s.text) == ScriptProblem::TooLong) {
                c_.memo->clear();
                c_.memo->appendPlainText(Tr(QStringLiteral("IDS_813")));
                feedback_.errorBox(Tr(QStringLiteral("IDS_813")));
            } else {
                c_.memo->appendPlainText(Tr(QStringLiteral("IDS_810")));
            }
            keepScriptRunnable();
            StoreMacroStep(shownMacro_, shownMacroStep_, shownStepType_);
            return;
        }
        c_.sizeLabel->setText(Tr(QStringLiteral("IDS_683")) + QString::number(s.text.size()) + Tr(QStringLiteral("IDS_242")));
        setMemoText(s.text);
    } else if (method == 1 || !(hooks.editorLinked && hooks.editorLinked())) {
        QByteArray script;
        bool tooLong = false;
        for (const QString& line : memoLines(c_.memo)) {
            const QByteArray narrow = ToCp1250(line).left(255);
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
    keepScriptRunnable();
    StoreMacroStep(shownMacro_, shownMacroStep_, shownStepType_);
    if (!scriptRefused_) edited_ = false;
}

// ---- script side ------------------------------------------------------------------------

QString LogicPage::memoText() const { return c_.memo->toPlainText().replace(u'\n', u'\r'); }

void LogicPage::setMemoText(const QString& text) {
    QSignalBlocker quiet(c_.memo);
    QString shown = text;
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
    if (shown.endsWith(u'\n')) shown.chop(1);
    c_.memo->setPlainText(shown);
}

void LogicPage::PodgladClick() {
    LogicModel& m = model_.records.logicModel;
    GUIToLogicBlock(shownBlock_);
    GUIToLogicTimers();
    const int blocks = std::min(c_.blocks->rowCount() - 1, LogicBlockCount);
    const GeneratedScript s = generator_.generate(m, words_, blocks, timerRows());
    m.timerCount = int8_t(std::clamp(s.timerCount, 1, LogicTimerCount));
    if (!storeGeneratedScript(s.text, false)) return;
    const int n = int(s.text.size());
    c_.sizeLabel->setText(Tr(QStringLiteral("IDS_683")) + QString::number(n) + Tr(QStringLiteral("IDS_684")) +
                          QString::number(LogicScriptSize - n) + Tr(QStringLiteral("IDS_242")));
    setMemoText(s.text);
}

bool LogicPage::editorMethodChosen() const { return c_.method->checkedId() == 2; }

void LogicPage::scriptcreationmethodClick(int method) {
    const bool linked = hooks.editorLinked && hooks.editorLinked();
    if (method == 0) {
        c_.memo->setReadOnly(true);
        c_.logicTab->setEnabled(true);
        c_.editorTabs->setCurrentWidget(c_.logicTab);
    } else if (method == 1) {
        c_.memo->setReadOnly(false);
        c_.logicTab->setEnabled(true);
        c_.editorTabs->setCurrentWidget(c_.codeTab);
    } else if (method == 2 && !linked) {
        setMemoText(QStringLiteral("main(){\rwhile(1){\r};\r};"));
        QString program = hooks.editorPath ? hooks.editorPath() : QString();
        while (true) {
            if (!program.isEmpty() && hooks.startProgram &&
                hooks.startProgram(program, QFileInfo(program).absolutePath())) {
                c_.memo->setReadOnly(true);
                setLogicTabsEnabled(false);
                feedback_.showPopUp(QStringLiteral("Uruchomiono aplikację Schemix"));
                return;
            }
            feedback_.errorBeep();
            if (!feedback_.askQuestion(Tr(QStringLiteral("IDS_664")) + u'\n' +
                                       QStringLiteral("Czy chcesz wybrać plik programu ręcznie?")))
                return;
            const QString chosen = hooks.openFileDialog
                                       ? hooks.openFileDialog(QStringLiteral("Schemix"), QStringLiteral("Plik edytora logiki (*)"))
                                       : QString();
            if (chosen.isEmpty()) return;
            if (!QFileInfo(chosen).fileName().contains(QStringLiteral("Schemix"))) {
                if (hooks.setEditorPath) hooks.setEditorPath(QString());
                feedback_.errorBeep();
                feedback_.showPopUp(QStringLiteral("Niewłaściwy program."));
                return;
            }
            if (hooks.setEditorPath) hooks.setEditorPath(chosen);
            program = chosen;
        }
    }
}

void LogicPage::savescriptClick() {
    if (!hooks.saveFileDialog) return;
    const QString path = hooks.saveFileDialog(QStringLiteral("logika.txt"), Tr(QStringLiteral("IDS_739")) + QStringLiteral(" (*.txt)"));
    if (path.isEmpty()) return;
    // Written whole or not at all: a full disk must not cost the script already in the file.
    if (!WriteFileAtomically(path, c_.memo->toPlainText().toUtf8() + '\n'))
        feedback_.errorBox(Tr(QStringLiteral("IDS_LOGIC_file_error")) + u' ' + path);
}

void LogicPage::loadscriptClick() {
    if (!hooks.openFileDialog) return;
    const QString path = hooks.openFileDialog(QStringLiteral("logika.txt"), Tr(QStringLiteral("IDS_818")) + QStringLiteral(" (*.txt)"));
    if (path.isEmpty()) return;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        feedback_.errorBox(Tr(QStringLiteral("IDS_LOGIC_file_error")) + u' ' + path);
        return;
    }
    // A script is at most LogicScriptMaxLength characters, none wider than three bytes in
    // UTF-8; anything much longer is not a script and is not read into memory.
    const QByteArray bytes = f.read(qint64(LogicScriptFileLimit) + 1);
    if (bytes.size() > LogicScriptFileLimit) {
        feedback_.errorBox(Tr(QStringLiteral("MSG_logic_file_too_big")) + u' ' + path);
        return;
    }
    setMemoText(DecodeScriptFileText(bytes));
    edited_ = true;
}

// ---- pipe -------------------------------------------------------------------------------

void LogicPage::setLogicTabsEnabled(bool enabled) {
    c_.logicTab->setEnabled(enabled);
    c_.codeTab->setEnabled(enabled);
}

void LogicPage::ShowPipeLinked(bool firstId) {
    setLogicTabsEnabled(false);
    {
        QSignalBlocker quiet(c_.method);
        c_.method->button(2)->setChecked(true);
    }
    if (firstId) feedback_.showPopUp(QStringLiteral("Połączono aplikacje Schemix i KyrGSMIPManger64"));
}

void LogicPage::ShowPipeMessage(const QString& text) {
    feedback_.showPopUp(text);
    c_.message->clear();
}

void LogicPage::ApplyPipeScript(const QByteArray& script) {
    pipeScript_ = script;
    edited_ = true;
    flagOutputs(script);
    {
        QSignalBlocker quiet(c_.method);
        c_.method->button(2)->setChecked(true);
    }
    setMemoText(FromCp1250(script));
}

// ---- macros -----------------------------------------------------------------------------

void LogicPage::SetupMacroStepEditor(int type, uint64_t argument) {
    const MacroEditor e = MacroEditorOf(type);
    QSignalBlocker quietList(c_.argList);
    QSignalBlocker quietTime(c_.macroTime);
    c_.param->setText(*e.labelKey ? Tr(QString::fromLatin1(e.labelKey)) : QString());
    if (e.checkItems > 0) {
        if (c_.argList->count() != e.checkItems) {
            c_.argList->clear();
            for (int i = 0; i < e.checkItems; ++i) {
                auto* item = new QListWidgetItem(QString::number(i + 1), c_.argList);
                item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
                item->setCheckState(Qt::Unchecked);
            }
        }
        for (int i = 0; i < e.checkItems; ++i)
            c_.argList->item(i)->setCheckState((argument >> i) & 1 ? Qt::Checked : Qt::Unchecked);
        c_.argList->show();
        c_.macroTime->hide();
    } else if (e.spinMaximum > 0) {
        c_.argList->hide();
        c_.macroTime->setRange(e.spinMinimum, e.spinMaximum);
        c_.macroTime->setValue(int(uint32_t(argument)));
        c_.macroTime->show();
    } else {
        c_.argList->hide();
        c_.macroTime->hide();
    }
}

int LogicPage::stepTypeOfRow(int row) const {
    if (row < 1 || row >= c_.macroSteps->rowCount()) return -1;
    return MacroStepTypes().indexOf(c_.macroSteps->cellText(row, 1));
}

void LogicPage::ShowMacroStep(int macro, int step) {
    const MacroStep& s = model_.records.macros.macro[macro].steps[step];
    SetupMacroStepEditor(s.type(), s.argument());
    QSignalBlocker quiet(c_.macroSteps);
    c_.macroSteps->setComboCell(step + 1, 1, MacroStepTypes(), s.type());
    c_.macroSteps->setCurrentCell(step + 1, 1);
    shownStepType_ = s.type();
    macroEdited_ = false;
}

void LogicPage::StoreMacroStep(int macro, int step, int type) {
    // The shown step's bytes stay as loaded until its editor was used.
    if (!macroEdited_) return;
    if (macro < 0 || macro >= MacroCount || step < 0 || step >= MacroStepCount) return;
    MacroStep& s = model_.records.macros.macro[macro].steps[step];
    const MacroEditor e = MacroEditorOf(type);
    s.stepType = uint8_t(std::clamp(type, 0, MacroStepTypeCount - 1));
    uint64_t argument = 0;
    if (e.checkItems > 0) {
        for (int i = 0; i < std::min(e.checkItems, int(c_.argList->count())); ++i)
            if (c_.argList->item(i)->checkState() == Qt::Checked) argument |= uint64_t(1) << i;
    } else if (e.spinMaximum > 0) {
        argument = uint64_t(c_.macroTime->value());
    }
    s.setArgument(argument);
}

void LogicPage::ShowMacro(int macro) {
    const MacroRecord& m = model_.records.macros.macro[macro];
    QSignalBlocker quiet(c_.macroSteps);
    c_.macroSteps->setRowCount(m.last() + 2);
    for (int s = 0; s <= m.last(); ++s) {
        c_.macroSteps->setFixedCell(s + 1, 0, QString::number(s + 1));
        c_.macroSteps->setComboCell(s + 1, 1, MacroStepTypes(), m.steps[s].type());
        setButtons(c_.macroSteps, s + 1);
    }
    shownMacroStep_ = 0;
    ShowMacroStep(macro, 0);
}

void LogicPage::macrolist3SelectItem(int macro) {
    if (macro < 0 || macro >= MacroCount) return;
    StoreMacroStep(shownMacro_, shownMacroStep_, shownStepType_);
    shownMacroStep_ = 0;
    shownMacro_ = macro;
    ShowMacro(shownMacro_);
}

void LogicPage::macrolistsheetSelectCell(int row) {
    const int type = stepTypeOfRow(shownMacroStep_ + 1);
    if (type < 0 || row < 1 || row >= c_.macroSteps->rowCount()) return;
    StoreMacroStep(shownMacro_, shownMacroStep_, type);
    shownMacroStep_ = row - 1;
    ShowMacroStep(shownMacro_, shownMacroStep_);
}

void LogicPage::macrolistsheetComboChange(int row, int type) {
    if (row < 1 || type < 0) return;
    if (row - 1 != shownMacroStep_) macrolistsheetSelectCell(row);
    shownStepType_ = type;
    SetupMacroStepEditor(type, 0);
    macroEdited_ = true;
}

void LogicPage::macrolistsheetButtonClick(int row, int column) {
    MacroRecord& m = model_.records.macros.macro[shownMacro_];
    if (column == 2) {
        const int type = stepTypeOfRow(shownMacroStep_ + 1);
        if (type < 0 || m.last() >= MacroStepCount - 1) return;
        StoreMacroStep(shownMacro_, shownMacroStep_, type);
        InsertMacroStep(m, row - 1);
        ShowMacro(shownMacro_);
        shownMacroStep_ = row;
        ShowMacroStep(shownMacro_, row);
    } else if (column == 3) {
        const bool last = row - 1 == m.last();
        RemoveMacroStep(m, row - 1);
        const int shown = m.last() == 0 && last && row == 1 ? 0 : (last ? row - 2 : std::min(shownMacroStep_, m.last()));
        ShowMacro(shownMacro_);
        shownMacroStep_ = std::clamp(shown, 0, m.last());
        ShowMacroStep(shownMacro_, shownMacroStep_);
    }
}

} // namespace kyr
