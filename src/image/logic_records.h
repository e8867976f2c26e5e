#pragma once
// Records of the logic processor: the wizard's model ("LOGBIN": start actions, condition
// blocks, the text table, block names, logic timers), the script text ("LOGTXT") and the
// four macros ("MACRO").
//
// Counts and indexes come from the panel or a file and are never trusted: the accessors
// below clamp every count to its table, and a text number outside 1-19 reads as none.
// Multi-byte arrays are kept as bytes behind little-endian accessors (see record_bytes.h).
#include <cstddef>
#include <cstdint>
#include <span>
#include <QByteArray>
#include <QString>

#include "image/bytes.h"
#include "image/record_bytes.h"

namespace kyr {

constexpr int LogicBlockCount = 20;
constexpr int LogicConditionCount = 4;
constexpr int LogicThenCount = 8;
constexpr int LogicElseCount = 4;
constexpr int LogicStartCount = 8;
constexpr int LogicTimerCount = 20;
constexpr int LogicArgCount = 8;
constexpr int LogicTextSlots = 20;       // slot 0 is never used: 19 texts
constexpr int LogicTextWidth = 30;       // narrow characters, a terminator after them
constexpr int LogicBlockNameWidth = 20;
constexpr int LogicScriptSize = 4096;    // "LOGTXT": 4095 characters and a zero
constexpr int LogicScriptMaxLength = LogicScriptSize - 1;
// The most a script text file can hold: every character three bytes wide, line ends and all.
constexpr int LogicScriptFileLimit = 4 * LogicScriptSize;

constexpr int MacroCount = 4;
constexpr int MacroStepCount = 20;
constexpr int MacroStepTypeCount = 12;

// Operand codes (conditions' right operands and action arguments): 0-999 index the operand
// word list, 1000 and above are the literal code - 1000, -1000 and below the literal
// code + 1000; -999 to -1 are not codes.
enum class OperandKind { None, Word, Literal, Invalid };
OperandKind KindOfOperand(int32_t code);
// The literal's value; 0 for a code that is not a literal (-1000 reads as 0).
int64_t LiteralOfCode(int32_t code);
// The code of a literal; false when the code would leave the signed 32-bit range.
bool CodeOfLiteral(int64_t value, int32_t& code);

#pragma pack(push, 1)
struct LogicAction : RecordBytesAccess<LogicAction> {
    uint16_t result;          // index into the result words
    uint8_t spare2[2];
    uint8_t argBytes[32];     // 8 signed 32-bit operand codes, A1..A8
    uint16_t function;        // index into the function words
    int8_t textNumber;        // slot of the action's text, 0 = none
    uint8_t spare39;

    int32_t arg(int j) const { return int32_t(getU32(argBytes + 4 * j)); }
    void setArg(int j, int32_t code) { putU32(argBytes + 4 * j, uint32_t(code)); }
    // The text slot in use: 1-19, or 0 for none and for any stored number outside that.
    int textSlot() const { return textNumber >= 1 && textNumber < LogicTextSlots ? textNumber : 0; }
    bool isSet() const { return result != 0 || function != 0; }
};

struct LogicBlock : RecordBytesAccess<LogicBlock> {
    uint8_t conditionA1Bytes[8];        // 4 x unsigned 16-bit: index into the condition words
    uint8_t conditionA2Bytes[16];       // 4 x signed 32-bit operand codes
    uint8_t conditionRelationBytes[8];  // 4 x unsigned 16-bit: index into the relation words
    uint8_t conditionJoin[4];           // 0 "----", 1 "lub", 2 "i"
    LogicAction thenActions[LogicThenCount];
    LogicAction elseActions[LogicElseCount];
    int8_t conditionCount;              // 1-4
    int8_t thenCount;                   // 1-8
    int8_t elseCount;                   // 1-4
    uint8_t spare519;

    uint16_t conditionA1(int k) const { return getU16(conditionA1Bytes + 2 * k); }
    void setConditionA1(int k, uint16_t v) { putU16(conditionA1Bytes + 2 * k, v); }
    int32_t conditionA2(int k) const { return int32_t(getU32(conditionA2Bytes + 4 * k)); }
    void setConditionA2(int k, int32_t v) { putU32(conditionA2Bytes + 4 * k, uint32_t(v)); }
    uint16_t conditionRelation(int k) const { return getU16(conditionRelationBytes + 2 * k); }
    void setConditionRelation(int k, uint16_t v) { putU16(conditionRelationBytes + 2 * k, v); }
    // Rows in use, clamped to the tables (a hostile count reads as what fits, never beyond).
    int conditions() const;
    int thens() const;
    int elses() const;
    // A fresh block: zeros with one row of each kind.
    void clear();
};

struct LogicTimer : RecordBytesAccess<LogicTimer> {
    int8_t output;            // index into the result words; negative = none
    int8_t type;              // index into the timer type words; negative = none
    uint8_t trigger;          // index into the operand words
    uint8_t reset;            // index into the operand words
    int32_t seconds;
};

struct LogicModel : RecordBytesAccess<LogicModel> {
    LogicAction startActions[LogicStartCount];
    int8_t startActionCount;             // 1-8
    uint8_t spare321[3];
    LogicBlock blocks[LogicBlockCount];
    int32_t blockCount;                  // written when the model is stored
    uint8_t texts[LogicTextSlots][LogicTextWidth + 1];
    uint8_t blockNames[LogicBlockCount][LogicBlockNameWidth + 1];
    int8_t usedTextCounter;
    uint8_t spare11769[3];
    LogicTimer timers[LogicTimerCount];
    int8_t timerCount;                   // 1-20
    uint8_t spare11933[3];

    int starts() const;                  // clamped to 0-8
    int blocksInUse() const;             // clamped to 0-20
    int timersInUse() const;             // clamped to 0-20
    // The text of slot 1-19 (empty for 0 or any other number).
    QString text(int slot) const;
    void setText(int slot, const QString& text);
    QString blockName(int b) const;
};

struct ScriptText : RecordBytesAccess<ScriptText> {
    uint8_t text[LogicScriptSize];       // narrow, CR line ends, zero-terminated
};

struct MacroStep : RecordBytesAccess<MacroStep> {
    uint8_t stepType;                    // 0-11
    uint8_t spare1[3];
    uint8_t argumentBytes[8];            // 64-bit mask or value
    uint64_t argument() const { return getU64(argumentBytes); }
    void setArgument(uint64_t v) { putU64(argumentBytes, v); }
    // A type outside the list reads as "----".
    int type() const { return stepType < MacroStepTypeCount ? stepType : 0; }
};

struct MacroRecord : RecordBytesAccess<MacroRecord> {
    MacroStep steps[MacroStepCount];
    uint8_t lastStep;                    // index of the last step in use, 0-19
    uint8_t spare241[3];
    int last() const { return lastStep < MacroStepCount ? lastStep : MacroStepCount - 1; }
};

struct MacroSection : RecordBytesAccess<MacroSection> {
    MacroRecord macro[MacroCount];
};
#pragma pack(pop)

static_assert(sizeof(LogicAction) == 40);
static_assert(offsetof(LogicAction, argBytes) == 4);
static_assert(offsetof(LogicAction, function) == 36);
static_assert(offsetof(LogicAction, textNumber) == 38);
static_assert(sizeof(LogicBlock) == 520);
static_assert(offsetof(LogicBlock, conditionA2Bytes) == 8);
static_assert(offsetof(LogicBlock, conditionRelationBytes) == 24);
static_assert(offsetof(LogicBlock, conditionJoin) == 32);
static_assert(offsetof(LogicBlock, thenActions) == 36);
static_assert(offsetof(LogicBlock, elseActions) == 356);
static_assert(offsetof(LogicBlock, conditionCount) == 516);
static_assert(sizeof(LogicTimer) == 8);
static_assert(offsetof(LogicModel, startActionCount) == 320);
static_assert(offsetof(LogicModel, blocks) == 324);
static_assert(offsetof(LogicModel, blockCount) == 10724);
static_assert(offsetof(LogicModel, texts) == 10728);
static_assert(offsetof(LogicModel, blockNames) == 11348);
static_assert(offsetof(LogicModel, usedTextCounter) == 11768);
static_assert(offsetof(LogicModel, timers) == 11772);
static_assert(offsetof(LogicModel, timerCount) == 11932);
static_assert(sizeof(LogicModel) == 11936);
static_assert(sizeof(ScriptText) == 4096);
static_assert(sizeof(MacroStep) == 12);
static_assert(sizeof(MacroRecord) == 244);
static_assert(offsetof(MacroRecord, lastStep) == 240);
static_assert(sizeof(MacroSection) == 976);

// The first text number from 1 to 19 whose slot is free; 0 when all are taken.
int FindFreeLogicText(const LogicModel& model);

// What a model read from the panel or a file may hold is made safe to show and to edit:
// every count lies within its table (a count of 0 or less becomes 1 where a table always
// shows a row, as the pages do), every text number outside 1-19 becomes 0, and the block
// count lies in 0-20. Returns the number of fields that were changed.
int ClampLogicModel(LogicModel& model);
// Step types outside the list become "----" with a zero argument; lastStep above 19 becomes 19.
int ClampMacros(MacroSection& macros);

// The script section: its text up to the first zero (never past 4095 characters), and
// the text stored whole with a zero after it. Storing refuses a text over 4095 characters
// (false, the section unchanged): a cut script would stop mid-statement.
QByteArray ScriptOf(const ScriptText& section);
bool StoreScript(ScriptText& section, const QByteArray& narrowText);

// The default script and what the diagram editor method starts from.
QByteArray DefaultLogicScript();

// Clears the "set by the logic script" mark of all 40 outputs and sets it on every output
// n (1-40) that a "seto(" call of the script names. The call's number is read from the
// three characters after it, leading blanks skipped.
struct OutputSection;
void FlagScriptOutputs(OutputSection& outputs, const QByteArray& narrowScript);

// Texts that would break the script when written between its quotes: a double quote,
// the placeholder "#" and line breaks.
bool IsScriptSafeText(const QString& text);

} // namespace kyr
