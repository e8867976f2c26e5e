// The logic page's wizard: the block list and the grids of the shown block (conditions,
// then- and else-actions, start actions) and the logic timers, with their "+" and "-"
// buttons, and the moves between the grids and the logic records.
#include "logic/logic_page.h"

#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>

#include "image/feedback.h"
#include "image/settings_model.h"
#include "image/texts.h"
#include "logic/logic_page_cells.h"
#include "widgets/grid_kit.h"

namespace kyr {

namespace {

using logic_page_cells::None;

// Most rows a grid may hold.
int maxRowsOf(const kit::KitGrid* g, const LogicPage::Controls& c) {
    // The limits count data rows only: the caller takes row 0 off the row count before it
    // compares. A grid not named here gets the timers' limit.
    if (g == c.conditions || g == c.elses) return 4;
    if (g == c.thens || g == c.starts) return 8;
    return LogicTimerCount;
}

} // namespace

// ---- grids ------------------------------------------------------------------------------

// The "+" and "-" of a row. The buttons move with their rows and are told their row anew
// by every renumbering, so that a click reports the row it sits in now.
void LogicPage::setButtons(kit::KitGrid* grid, int row) {
    // The buttons sit in the last two columns whatever the grid's width, so the same code serves
    // the block list, the action grids and the timers.
    for (int column : {grid->columnCount() - 2, grid->columnCount() - 1}) {
        auto* button = qobject_cast<QPushButton*>(grid->cellWidget(row, column));
        // A button already in the cell is kept and only told its row below. The click is connected
        // just once, when the button is made; connecting again on each renumbering would handle
        // one click several times.
        if (!button) {
            button = new QPushButton(column == grid->columnCount() - 2 ? QStringLiteral("+") : QStringLiteral("-"));
            grid->setCellText(row, column, QString());
            grid->setCellEditable(row, column, false);
            grid->setCellWidget(row, column, button);
            // The column is captured because it never changes for a button. The row is read from
            // the property at the moment of the click, since rows inserted or removed above may
            // have moved the button.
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

// Sets the number of data rows; row 0 is extra and holds no data. Rows that were there keep their
// cells, and only added ones are blanked: going from 2 data rows to 4, before is 3 and rows 3 and
// 4 are blanked. When the grid shrinks the loop does not run. Starting at 1 at the least keeps row
// 0 untouched in a grid that had no rows.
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

// Fills a row with "----", and a timer's seconds with 0. Any grid other than the conditions and
// the timers is filled as an action grid, so a grid with other columns needs its own branch here.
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

// The two word cells are chosen by index: a negative result of the search is raised to 0, so a
// word the list does not hold shows the list's first entry. The column order here must match
// actionRow, which reads the same cells back.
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
    // This operand may be typed freely, so its text is passed on as it is instead of being looked
    // up as an index like the other three cells.
    g->setTextChoices(row, 3, cells.a2, words_.operands, 12);
    g->setComboCell(row, 4, words_.joins, std::max(LogicWordLists::indexOf(words_.joins, cells.join), 0));
}

// Trigger and reset are picked from the operands, the output from the results. LogicTimersToGUI
// checks the stored indexes against these same lists, so a list changed here must be changed there
// too.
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
    // A number out of range shows the nearest block, while GUIToLogicBlock ignores one: showing
    // the wrong block does no harm to the records, storing into it would.
    n = std::clamp(n, 0, LogicBlockCount - 1);
    const LogicBlock& b = m.blocks[n];
    // Counts as the tables hold them, at least one row each; the record is not changed by
    // showing it (a count of 0 becomes 1 when the block is stored).
    const int conditions = std::max(b.conditions(), 1), thens = std::max(b.thens(), 1);
    const int elses = std::max(b.elses(), 1), starts = std::max(m.starts(), 1);
    // The rows must exist before they are filled. Records count from 0 and grid rows from 1, hence
    // the k + 1 below.
    setGridRows(c_.conditions, conditions);
    setGridRows(c_.thens, thens);
    setGridRows(c_.elses, elses);
    setGridRows(c_.starts, starts);
    for (int k = 0; k < conditions; ++k) setConditionRow(k + 1, ShowCondition(b, k, words_));
    for (int k = 0; k < thens; ++k) setActionRow(c_.thens, k + 1, ShowAction(m, b.thenActions[k], words_));
    for (int k = 0; k < elses; ++k) setActionRow(c_.elses, k + 1, ShowAction(m, b.elseActions[k], words_));
    // The start actions belong to the whole model and not to the block, so they are the same
    // whichever block is shown.
    for (int k = 0; k < starts; ++k) setActionRow(c_.starts, k + 1, ShowAction(m, m.startActions[k], words_));
}

// Moves the grids of the shown block into block n, the reverse of LogicBlockToGUI. The grids do
// not know which block they show, so the caller must pass the block they were filled from; another
// number would overwrite that block with these cells.
void LogicPage::GUIToLogicBlock(int n) {
    LogicModel& m = model_.records.logicModel;
    if (n < 0 || n >= LogicBlockCount) return;
    for (kit::KitGrid* g : {c_.blocks, c_.conditions, c_.thens, c_.elses, c_.starts}) g->closeEditor();
    LogicBlock& b = m.blocks[n];
    // The counts are stored first because the loops below take their bounds from the record. Row 0
    // is not counted: a grid of 4 rows gives 3 conditions.
    b.conditionCount = int8_t(c_.conditions->rowCount() - 1);
    b.thenCount = int8_t(c_.thens->rowCount() - 1);
    b.elseCount = int8_t(c_.elses->rowCount() - 1);
    m.startActionCount = int8_t(c_.starts->rowCount() - 1);
    // Problems are gathered over all four loops and reported once at the end, so ten bad cells of
    // one kind raise one box and not ten.
    EditProblems problems;
    for (int k = 0; k < b.conditions(); ++k) {
        ConditionCells cells{c_.conditions->cellText(k + 1, 1), c_.conditions->cellText(k + 1, 2),
                             c_.conditions->cellText(k + 1, 3), c_.conditions->cellText(k + 1, 4)};
        StoreCondition(b, k, cells, words_, problems);
    }
    for (int k = 0; k < b.thens(); ++k) StoreAction(m, b.thenActions[k], actionRow(c_.thens, k + 1), false, words_, problems);
    for (int k = 0; k < b.elses(); ++k) StoreAction(m, b.elseActions[k], actionRow(c_.elses, k + 1), false, words_, problems);
    // Storing any block also stores the start actions; they alone are passed with true.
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
    // At least one row is shown, so with no timer in use the first record is still read and
    // displayed.
    const int count = std::max(m.timersInUse(), 1);
    setGridRows(c_.timers, count);
    bool outside = false;
    for (int i = 0; i < count; ++i) {
        const LogicTimer& t = m.timers[i];
        // Valid indexes run from 0 to the list's size less one: with 5 words, 5 is already
        // outside. The result is gathered over all timers, so the message comes once, after every
        // row is filled.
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
    // The limit keeps the loop inside the timer records. Records past the last row are left as
    // they were. PodgladClick later replaces the count stored here with the generator's.
    const int rows = std::min(c_.timers->rowCount() - 1, LogicTimerCount);
    m.timerCount = int8_t(rows);
    for (int i = 0; i < rows; ++i) {
        const TimerCells cells{c_.timers->cellText(i + 1, 1), c_.timers->cellText(i + 1, 2), c_.timers->cellText(i + 1, 3),
                               c_.timers->cellText(i + 1, 4), c_.timers->cellText(i + 1, 5)};
        StoreTimer(m.timers[i], cells, words_);
    }
}

// Takes a grid row, so row 3 shows block 2, and row 0 is ignored. The grids are stored under the
// old shownBlock_ before it changes; in the other order the previous block's cells would land in
// the newly chosen one. Without edits nothing is stored.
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
    // Counted before any change, and the "-" branch relies on it: after the removal blocks - 1 is
    // the number of blocks left.
    const int blocks = c_.blocks->rowCount() - 1;
    if (column == 2 || column == 3) edited_ = true;
    // The list stays silent while its rows and the block records are out of step.
    QSignalBlocker quiet(c_.blocks);
    if (column == 2) {
        if (blocks >= LogicBlockCount) return;
        // What is shown is stored first and stays shown where its block moves to.
        GUIToLogicBlock(shownBlock_);
        c_.blocks->insertRow(row + 1);
        setBlockRow(row + 1, None);
        InsertLogicBlock(m, row - 1);
        // Only a block below the clicked row moves: with block 3 shown, "+" in row 2 makes it 4. A
        // click in the shown block's own row puts the new one beneath it and the index stays.
        if (row - 1 < shownBlock_) {
            ++shownBlock_;
            LogicBlockToGUI(shownBlock_);
        }
    } else if (column == 3) {
        // The last block cannot be removed, so there is always one to show.
        if (blocks < 2) return;
        // What is shown is stored first, so that the blocks move with what was typed.
        GUIToLogicBlock(shownBlock_);
        c_.blocks->removeRow(row);
        RemoveLogicBlock(m, row - 1);
        // Of 5 blocks with 3 shown, removing row 2 makes it 2. With the last one, 4, shown and
        // removed, it becomes 3. Removing a shown block in the middle leaves the index alone, and
        // the block that followed is shown.
        if (row - 1 < shownBlock_ || shownBlock_ >= blocks - 1) shownBlock_ = std::max(shownBlock_ - 1, 0);
        LogicBlockToGUI(shownBlock_);
    } else {
        return;
    }
    // Every row is written again with its own name, which gives the moved rows their new numbers
    // and their buttons the new row.
    for (int r = 1; r < c_.blocks->rowCount(); ++r) setBlockRow(r, c_.blocks->cellText(r, 1));
    updateBlockLabel(shownBlock_ + 1);
}

void LogicPage::actionGridButtonClick(kit::KitGrid* grid, int row, int column) {
    const int rows = grid->rowCount() - 1;
    // Rows are added and removed in the grid; their counts and cells reach the record when
    // GUIToLogicBlock or GUIToLogicTimers runs. This flag makes SelectLogicBlock store them before
    // it shows another block.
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
        // The only row is blanked and not removed, so a grid keeps at least one row and with it a
        // "+" to add more.
        if (rows <= 1) blankRow(grid, row);
        else grid->removeRow(row);
    } else {
        return;
    }
    // An inserted row has no number or buttons until this call, and the rows beneath a change
    // still carry their old ones.
    renumber(grid);
}

// Reads the timers as shown words, not from the model, for PodgladClick to hand to the generator.
// The first element is grid row 1.
std::vector<TimerRowCells> LogicPage::timerRows() const {
    std::vector<TimerRowCells> rows;
    for (int r = 1; r < c_.timers->rowCount(); ++r)
        rows.push_back({c_.timers->cellText(r, 1), c_.timers->cellText(r, 2), c_.timers->cellText(r, 3),
                        c_.timers->cellText(r, 4), c_.timers->cellText(r, 5)});
    return rows;
}

} // namespace kyr
