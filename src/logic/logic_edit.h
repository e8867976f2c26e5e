#pragma once
// The wizard's rules between cell texts and the model, without widgets: what a typed cell
// becomes (a word of a list, a literal, the action's text) and what a record shows, the
// insert and remove of blocks and of macro steps. The pages call these for their grids.
#include <array>
#include <QString>

#include "image/logic_records.h"
#include "logic/script_generator.h"

namespace kyr {

struct ConditionCells {
    QString a1, relation, a2, join;   // columns 1-4
};

struct ActionCells {
    QString result, function;         // columns 1, 2
    std::array<QString, LogicArgCount> args;   // columns 3-10
};

struct TimerCells {
    QString type, trigger, reset, output, seconds;   // columns 1-5
};

// What a store could not take; the page tells the user once per store.
struct EditProblems {
    bool textTableFull = false;    // a text found no free slot
    bool unsafeText = false;       // a text with a quote, "#" or a line break
    bool literalOutOfRange = false;// a number whose code leaves the 32-bit range
    bool any() const { return textTableFull || unsafeText || literalOutOfRange; }
};

// Reads a cell as a decimal integer (blanks around it allowed); false when it is none.
bool ReadCellInteger(const QString& cell, int64_t& value);

// An index of a word list for a typed cell: a word the list does not hold is "----" (0).
int WordIndexOrNone(const QStringList& list, const QString& cell);

ConditionCells ShowCondition(const LogicBlock& block, int k, const LogicWordLists& words);
void StoreCondition(LogicBlock& block, int k, const ConditionCells& cells, const LogicWordLists& words,
                    EditProblems& problems);

// Then- and else-actions (`startAction` false) and start actions (true) store their
// arguments by different rules.
ActionCells ShowAction(const LogicModel& model, const LogicAction& action, const LogicWordLists& words);
void StoreAction(LogicModel& model, LogicAction& action, const ActionCells& cells, bool startAction,
                 const LogicWordLists& words, EditProblems& problems);

TimerCells ShowTimer(const LogicTimer& timer, const LogicWordLists& words);
void StoreTimer(LogicTimer& timer, const TimerCells& cells, const LogicWordLists& words);

// Blocks: a fresh block after index `after` (the later ones move up, the last is lost),
// or block `index` removed (the later ones move down, the last slot keeps its bytes).
void InsertLogicBlock(LogicModel& model, int after);
void RemoveLogicBlock(LogicModel& model, int index);

// Texts no action of the model refers to (start actions, actions of the first `blocks`
// blocks) are freed.
void SweepLogicTexts(LogicModel& model, int blocks);

// The macro step types, in the stored order.
const QStringList& MacroStepTypes();
// Editor of a step type: items of its check list (0 for a spin or none), spin range.
struct MacroEditor {
    int checkItems = 0;
    int spinMinimum = 0, spinMaximum = 0;   // both 0: no spin
    const char* labelKey = "";              // text identifier of the editor's label
};
MacroEditor MacroEditorOf(int type);
// A step after `after` (the later ones move up); false when the macro has 20 steps.
bool InsertMacroStep(MacroRecord& macro, int after);
// Step `index` removed; the only step is cleared instead.
void RemoveMacroStep(MacroRecord& macro, int index);

} // namespace kyr
