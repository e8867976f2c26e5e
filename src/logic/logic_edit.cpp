/*
 * Translates grid cell texts into the logic model's numeric records and back, and shifts blocks
 * and macro steps within their fixed arrays. The Show functions turn stored indexes and codes into
 * words. The Store functions look a cell up in the word lists first and only then try it as a
 * number or a text, so a list word wins over any other reading. What cannot be stored sets a flag
 * in EditProblems, which is only ever raised here, so the caller supplies a fresh one for each
 * store. Text slot 0 means "no text" throughout.
 */
#include "logic/logic_edit.h"

#include <algorithm>
#include <cstring>
#include <set>

namespace kyr {

// On failure `value` keeps what it held, and callers rely on that by presetting it to 0. Empty
// cells and numbers beyond 64 bits fail as well.
bool ReadCellInteger(const QString& cell, int64_t& value) {
    bool ok = false;
    const qlonglong v = cell.trimmed().toLongLong(&ok, 10);
    if (!ok) return false;
    value = v;
    return true;
}

// A missing word comes back from the lookup as a negative index, which the maximum lifts to 0.
int WordIndexOrNone(const QStringList& list, const QString& cell) {
    return std::max(LogicWordLists::indexOf(list, cell), 0);
}

namespace {
// A cell shows code 0 as the list's first line, "----", which stores back as 0.
QString operandCell(const LogicWordLists& words, int32_t code) {
    return code == 0 ? LogicWordLists::wordAt(words.operands, 0) : OperandCodeText(words, code);
}
} // namespace

ConditionCells ShowCondition(const LogicBlock& block, int k, const LogicWordLists& words) {
    return {LogicWordLists::wordAt(words.conditions, block.conditionA1(k)),
            LogicWordLists::wordAt(words.relations, block.conditionRelation(k)),
            operandCell(words, block.conditionA2(k)),
            LogicWordLists::wordAt(words.joins, block.conditionJoin[k])};
}

namespace {
// A literal into `code`; a number outside what a code can hold leaves the code as it was.
void storeLiteral(int64_t value, uint8_t* codeBytes, EditProblems& problems) {
    int32_t code = 0;
    // The bytes are written only after the conversion has succeeded, so a refused number leaves
    // the previous code in place and only raises the flag.
    if (!CodeOfLiteral(value, code)) {
        problems.literalOutOfRange = true;
        return;
    }
    putU32(codeBytes, uint32_t(code));
}

// The cell becomes the action's text, in its own slot or a free one.
void takeText(LogicModel& model, LogicAction& action, const QString& cell, EditProblems& problems) {
    if (!IsScriptSafeText(cell)) {
        problems.unsafeText = true;
        return;
    }
    // An action that already has a text is rewritten in its own slot; a new slot is taken only
    // when it has none. The number is recorded after the search succeeds, so a full table leaves
    // the action without a text.
    int slot = action.textSlot();
    if (slot == 0) {
        slot = FindFreeLogicText(model);
        if (slot == 0) {
            problems.textTableFull = true;
            return;
        }
        action.textNumber = int8_t(slot);
    }
    model.setText(slot, cell.left(LogicTextWidth));
}
} // namespace

void StoreCondition(LogicBlock& block, int k, const ConditionCells& cells, const LogicWordLists& words,
                    EditProblems& problems) {
    block.setConditionA1(k, uint16_t(WordIndexOrNone(words.conditions, cells.a1)));
    block.setConditionRelation(k, uint16_t(WordIndexOrNone(words.relations, cells.relation)));
    block.conditionJoin[k] = uint8_t(WordIndexOrNone(words.joins, cells.join));
    const int word = LogicWordLists::indexOf(words.operands, cells.a2);
    if (word >= 0) {
        block.setConditionA2(k, word);
        return;
    }
    // Anything else is a literal; an empty cell or one that is no number is 0.
    int64_t value = 0;
    if (!ReadCellInteger(cells.a2, value)) value = 0;
    // Each operand code takes four bytes, so condition k starts at byte 4 * k; k = 2 writes bytes
    // 8 to 11.
    storeLiteral(value, block.conditionA2Bytes + 4 * k, problems);
}

ActionCells ShowAction(const LogicModel& model, const LogicAction& action, const LogicWordLists& words) {
    ActionCells cells;
    cells.result = LogicWordLists::wordAt(words.results, action.result);
    cells.function = LogicWordLists::wordAt(words.functions, action.function);
    for (int j = 0; j < LogicArgCount; ++j) cells.args[j] = operandCell(words, action.arg(j));
    // The text takes the first argument's cell, whichever column it was typed in, and hides the
    // code stored there.
    if (action.textSlot() != 0) cells.args[0] = model.text(action.textSlot());
    return cells;
}

void StoreAction(LogicModel& model, LogicAction& action, const ActionCells& cells, bool startAction,
                 const LogicWordLists& words, EditProblems& problems) {
    action.result = uint16_t(WordIndexOrNone(words.results, cells.result));
    action.function = uint16_t(WordIndexOrNone(words.functions, cells.function));
    for (int j = 0; j < LogicArgCount; ++j) {
        const QString& cell = cells.args[j];
        const int word = LogicWordLists::indexOf(words.operands, cell);
        if (word >= 0) {
            action.setArg(j, word);
            continue;
        }
        int64_t value = 0;
        if (startAction) {
            // Start actions take a literal in every argument; an empty cell is 0.
            if (cell.trimmed().isEmpty() || ReadCellInteger(cell, value)) {
                storeLiteral(value, action.argBytes + 4 * j, problems);
                continue;
            }
            // Typing over an existing text replaces it here, since takeText reuses the slot; the
            // rule for then- and else-actions below differs.
            takeText(model, action, cell, problems);
            continue;
        }
        // A cell showing "----" was already stored as 0 by the word lookup. A really empty one
        // also gives up the action's text: the slot is blanked first, because clearing textNumber
        // loses the way to it.
        if (cell.isEmpty()) {
            action.setArg(j, 0);
            if (action.textSlot() != 0) model.texts[action.textSlot()][0] = 0;
            action.textNumber = 0;
            continue;
        }
        // Only the first argument can hold a typed number, and not for "SMS", where digits are
        // text: "123" becomes a literal under another function but a message under "SMS". A number
        // in a later column falls through to the text rule too.
        if (j == 0 && cells.function != u"SMS" && ReadCellInteger(cell, value)) {
            storeLiteral(value, action.argBytes, problems);
            continue;
        }
        action.setArg(j, 0);
        // A text, once the action has one, is not replaced by later typing.
        if (action.textSlot() == 0) takeText(model, action, cell, problems);
    }
}

TimerCells ShowTimer(const LogicTimer& timer, const LogicWordLists& words) {
    const QString none = QStringLiteral("----");
    return {timer.type < 0 ? none : LogicWordLists::wordAt(words.timerTypes, timer.type),
            LogicWordLists::wordAt(words.operands, timer.trigger), LogicWordLists::wordAt(words.operands, timer.reset),
            timer.output < 0 ? none : LogicWordLists::wordAt(words.results, timer.output),
            QString::number(timer.seconds)};
}

void StoreTimer(LogicTimer& timer, const TimerCells& cells, const LogicWordLists& words) {
    // Type and output are signed bytes with -1 for "none", which ShowTimer turns back into "----".
    // Trigger and reset are unsigned bytes with 0 as their fallback, so index 200 fits there but
    // would become -1 here.
    auto smallIndex = [](int index) { return int8_t(index >= 0 && index <= 127 ? index : -1); };
    timer.type = smallIndex(LogicWordLists::indexOf(words.timerTypes, cells.type));
    timer.output = smallIndex(LogicWordLists::indexOf(words.results, cells.output));
    auto operand = [&words](const QString& cell) {
        const int i = LogicWordLists::indexOf(words.operands, cell);
        return uint8_t(i >= 0 && i <= 255 ? i : 0);
    };
    timer.trigger = operand(cells.trigger);
    timer.reset = operand(cells.reset);
    int64_t seconds = 0;
    if (!ReadCellInteger(cells.seconds, seconds)) seconds = 0;
    // Clamping before the narrowing keeps a large entry from wrapping: 3000000000 is stored as
    // 2147483647.
    timer.seconds = int32_t(std::clamp<int64_t>(seconds, INT32_MIN, INT32_MAX));
}

// An `after` of -1 inserts at the front. Copying runs from the top down so that each block is read
// before it is overwritten.
void InsertLogicBlock(LogicModel& model, int after) {
    const int at = std::clamp(after + 1, 0, LogicBlockCount - 1);
    for (int b = LogicBlockCount - 1; b > at; --b) model.blocks[b] = model.blocks[b - 1];
    model.blocks[at].clear();
}

void RemoveLogicBlock(LogicModel& model, int index) {
    if (index < 0 || index >= LogicBlockCount) return;
    for (int b = index; b < LogicBlockCount - 1; ++b) model.blocks[b] = model.blocks[b + 1];
}

// Blocks from index `blocks` on do not count as users, so a text only they refer to is wiped.
// Actions without a text add 0 to the set, which is why slot 0 is tested separately and always
// cleared.
void SweepLogicTexts(LogicModel& model, int blocks) {
    std::set<int> used;
    for (const LogicAction& a : model.startActions) used.insert(a.textSlot());
    for (int b = 0; b < std::clamp(blocks, 0, LogicBlockCount); ++b) {
        for (const LogicAction& a : model.blocks[b].thenActions) used.insert(a.textSlot());
        for (const LogicAction& a : model.blocks[b].elseActions) used.insert(a.textSlot());
    }
    for (int t = 0; t < LogicTextSlots; ++t)
        if (t == 0 || !used.count(t)) std::memset(model.texts[t], 0, LogicTextWidth);
}

// A type's position in this list is the number MacroEditorOf switches on, so the two must change
// together.
const QStringList& MacroStepTypes() {
    static const QStringList types = {
        QStringLiteral("----"),
        QStringLiteral("1 Uzbrojenie pełne"),
        QStringLiteral("2 Uzbrojenie nocne"),
        QStringLiteral("3 Rozbrojenie"),
        QStringLiteral("4 Załączenie  grupy wyjść"),
        QStringLiteral("5 Wyłączenie grupy wyjść"),
        QStringLiteral("6 Zablokowanie grupy wejść"),
        QStringLiteral("7 Odblokowanie grupy wejść"),
        QStringLiteral("8 Opuszczenie grupy rolet"),
        QStringLiteral("9 Podniesienie grupy rolet"),
        QStringLiteral("10 Zatrzymanie grupy rolet"),
        QStringLiteral("11 Pauza"),
    };
    return types;
}

MacroEditor MacroEditorOf(int type) {
    switch (type) {
    case 1: case 2: case 3: return {4, 0, 0, "CAP_logic_macro_zones"};
    case 4: case 5: return {40, 0, 0, "CAP_logic_macro_outputs"};
    case 6: case 7: return {64, 0, 0, "CAP_logic_macro_inputs"};
    case 8: case 9: case 10: return {0, 1, 4, "CAP_logic_macro_group"};
    case 11: return {0, 1, 100000, "CAP_logic_macro_time"};
    default: return {};
    }
}

// `lastStep` is the index of the last step, not a count, so a macro always has at least one. With
// last = 2 and after = 0, steps 2 and 1 move to 3 and 2, step 1 is zeroed and lastStep becomes 3.
bool InsertMacroStep(MacroRecord& macro, int after) {
    const int last = macro.last();
    if (last >= MacroStepCount - 1) return false;
    const int at = std::clamp(after + 1, 0, last + 1);
    for (int s = last + 1; s > at; --s) macro.steps[s] = macro.steps[s - 1];
    macro.steps[at].fill(0);
    macro.lastStep = uint8_t(last + 1);
    return true;
}

void RemoveMacroStep(MacroRecord& macro, int index) {
    const int last = macro.last();
    // Tested before the range check, so with a single step left any index clears it, and lastStep
    // never drops below 0.
    if (last == 0) {
        macro.lastStep = 0;
        macro.steps[0].fill(0);
        return;
    }
    if (index < 0 || index > last) return;
    for (int s = index; s < MacroStepCount - 1; ++s) macro.steps[s] = macro.steps[s + 1];
    macro.lastStep = uint8_t(last - 1);
}

} // namespace kyr
