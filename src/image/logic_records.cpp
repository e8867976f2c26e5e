/*
 * Converts operand codes to and from literal numbers, and keeps the logic model, the macros and
 * the script text within their fixed tables. The const accessors clamp a count on reading and
 * leave the record alone, while the Clamp functions rewrite the record and count what they
 * changed. The script is copied to and from its section as bytes, and output marks are derived by
 * searching that text for calls.
 */
#include "image/logic_records.h"

#include <algorithm>
#include <limits>

#include "image/output_records.h"
#include "image/text_fields.h"

namespace kyr {

OperandKind KindOfOperand(int32_t code) {
    if (code == 0) return OperandKind::None;
    if (code > 0 && code < 1000) return OperandKind::Word;
    if (code >= 1000 || code <= -1000) return OperandKind::Literal;
    return OperandKind::Invalid;
}

int64_t LiteralOfCode(int32_t code) {
    if (code >= 1000) return int64_t(code) - 1000;
    if (code <= -1000) return int64_t(code) + 1000;
    return 0;
}

// The offset of 1000 keeps literals clear of the word indexes: 5 is stored as 1005, -5 as -1005
// and 0 as 1000. The sum is formed in 64 bits so that the range test comes before the narrowing;
// on false, code keeps its old value.
bool CodeOfLiteral(int64_t value, int32_t& code) {
    const int64_t stored = value >= 0 ? value + 1000 : value - 1000;
    if (stored > std::numeric_limits<int32_t>::max() || stored < std::numeric_limits<int32_t>::min()) return false;
    code = int32_t(stored);
    return true;
}

namespace {
int clampCount(int value, int maximum) { return std::clamp(value, 0, maximum); }

// A count the pages show at least one row of: 0 or less becomes 1, above the table its size.
bool clampRows(int8_t& count, int maximum) {
    const int8_t fixed = int8_t(std::clamp(int(count), 1, maximum));
    if (fixed == count) return false;
    count = fixed;
    return true;
}
} // namespace

int LogicBlock::conditions() const { return clampCount(conditionCount, LogicConditionCount); }
int LogicBlock::thens() const { return clampCount(thenCount, LogicThenCount); }
int LogicBlock::elses() const { return clampCount(elseCount, LogicElseCount); }

void LogicBlock::clear() {
    fill(0);
    // One row of each kind, since ClampLogicModel would raise a 0 and count it as a change.
    conditionCount = thenCount = elseCount = 1;
}

int LogicModel::starts() const { return clampCount(startActionCount, LogicStartCount); }
int LogicModel::blocksInUse() const {
    const int32_t count = blockCount;   // a copy: the packed field is not aligned
    return std::clamp(count, int32_t(0), int32_t(LogicBlockCount));
}
int LogicModel::timersInUse() const { return clampCount(timerCount, LogicTimerCount); }

QString LogicModel::text(int slot) const {
    if (slot < 1 || slot >= LogicTextSlots) return {};
    return AnsiFieldToText(texts[slot], LogicTextWidth);
}

void LogicModel::setText(int slot, const QString& value) {
    if (slot < 1 || slot >= LogicTextSlots) return;
    TextToAnsiField(value, texts[slot], LogicTextWidth);
}

QString LogicModel::blockName(int b) const {
    if (b < 0 || b >= LogicBlockCount) return {};
    return AnsiFieldToText(blockNames[b], LogicBlockNameWidth);
}

// A slot is free when its first byte is zero, so storing an empty text frees it. The search starts
// at 1, which leaves 0 to mean a full table.
int FindFreeLogicText(const LogicModel& model) {
    for (int t = 1; t < LogicTextSlots; ++t)
        if (model.texts[t][0] == 0) return t;
    return 0;
}

int ClampLogicModel(LogicModel& model) {
    int changed = 0;
    // A stored number that textSlot() reads as 0, such as 25 or -1, is rewritten and counted; a
    // stored 0 is left alone.
    auto fixText = [&changed](LogicAction& a) {
        if (a.textNumber != 0 && a.textSlot() == 0) {
            a.textNumber = 0;
            ++changed;
        }
    };
    changed += clampRows(model.startActionCount, LogicStartCount);
    for (LogicAction& a : model.startActions) fixText(a);
    // Covers the actions past the stored counts too, so raising a count later cannot bring a bad
    // text number into use.
    for (LogicBlock& b : model.blocks) {
        changed += clampRows(b.conditionCount, LogicConditionCount);
        changed += clampRows(b.thenCount, LogicThenCount);
        changed += clampRows(b.elseCount, LogicElseCount);
        for (LogicAction& a : b.thenActions) fixText(a);
        for (LogicAction& a : b.elseActions) fixText(a);
    }
    const int32_t blocks = model.blockCount;
    if (blocks < 0 || blocks > LogicBlockCount) {
        model.blockCount = std::clamp(blocks, int32_t(0), int32_t(LogicBlockCount));
        ++changed;
    }
    changed += clampRows(model.timerCount, LogicTimerCount);
    // Every text and name keeps its terminator, whatever the file held.
    for (auto& t : model.texts) t[LogicTextWidth] = 0;
    // These terminators are not counted, so a result of 0 does not prove that the bytes are
    // unchanged.
    for (auto& n : model.blockNames) n[LogicBlockNameWidth] = 0;
    return changed;
}

int ClampMacros(MacroSection& macros) {
    int changed = 0;
    for (MacroRecord& m : macros.macro) {
        if (m.lastStep >= MacroStepCount) {
            m.lastStep = MacroStepCount - 1;
            ++changed;
        }
        for (MacroStep& s : m.steps) {
            // Type and argument are reset together as one change, so no argument outlives the type
            // it was stored for.
            if (s.stepType >= MacroStepTypeCount) {
                s.stepType = 0;
                s.setArgument(0);
                ++changed;
            }
        }
    }
    return changed;
}

QByteArray ScriptOf(const ScriptText& section) {
    const auto* begin = reinterpret_cast<const char*>(section.text);
    // Without a zero in the first 4095 bytes, find returns the end of that range and all 4095 are
    // taken.
    const auto* end = std::find(begin, begin + LogicScriptMaxLength, '\0');
    return QByteArray(begin, end - begin);
}

bool StoreScript(ScriptText& section, const QByteArray& narrowText) {
    if (narrowText.size() > LogicScriptMaxLength) return false;
    // Clearing the whole section supplies the zero after the text, even at 4095 characters, and
    // leaves no tail of a longer earlier script.
    section.fill(0);
    std::copy(narrowText.begin(), narrowText.end(), section.text);
    return true;
}

QByteArray DefaultLogicScript() { return QByteArrayLiteral("main(){\rgbenv();\rwhile(1){\rgbenv();\r};\r};"); }

bool IsScriptSafeText(const QString& text) {
    for (QChar c : text)
        if (c == u'"' || c == u'#' || c == u'\r' || c == u'\n') return false;
    return true;
}

void FlagScriptOutputs(OutputSection& outputs, const QByteArray& script) {
    constexpr uint32_t scriptSet = 1u << 19;
    // Clearing first drops the mark of outputs the script no longer names; other option bits stay.
    for (OutputRecord& o : outputs.output) o.options = o.options & ~scriptSet;
    static const QByteArray call = QByteArrayLiteral("seto(");
    qsizetype from = 0;
    while (true) {
        const qsizetype hit = script.indexOf(call, from);
        if (hit < 0) break;
        // The number: up to three characters after the call, leading blanks skipped.
        const qsizetype start = hit + call.size();
        const qsizetype stop = std::min(start + 3, script.size());
        qsizetype i = start;
        while (i < stop && script[i] == ' ') ++i;
        // For "seto( 7)" the three characters are " 7)": the blank is skipped, 7 is read and ")"
        // ends the number, so output[6] is marked. Without digits n stays 0 and the range test
        // drops it.
        int n = 0;
        while (i < stop && script[i] >= '0' && script[i] <= '9') n = n * 10 + (script[i++] - '0');
        if (n >= 1 && n <= OutputCount) outputs.output[n - 1].options = outputs.output[n - 1].options | scriptSet;
        from = hit + 1;
    }
}

} // namespace kyr
