// "LOGBIN" and "MACRO" as read from a panel or a file: whatever the bytes, the clamped
// model is within its tables, and the generator reads it without leaving them.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "image/logic_records.h"
#include "script_generator.h"
#include "support/fuzz_logic_words.h"

// Lays the input over a zeroed logic model and puts any bytes beyond it into a zeroed macro
// section. The generator runs first, on the raw model; both structures are then clamped in place
// and their counts, text lengths and step types checked, with an abort on any value out of range.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace kyr;
    auto model = std::make_unique<LogicModel>();
    model->fill(0);
    std::memcpy(model->data(), data, std::min(size, sizeof(LogicModel)));
    auto macros = std::make_unique<MacroSection>();
    macros->fill(0);
    // Both sizes are unsigned, so without this test a short input would make the subtraction wrap
    // round.
    if (size > sizeof(LogicModel))
        std::memcpy(macros->data(), data + sizeof(LogicModel), std::min(size - sizeof(LogicModel), sizeof(MacroSection)));

    // The generator reads the model as it came.
    const LogicWordLists& words = fuzz::FuzzLogicWords();
    ScriptGenerator generator;
    const GeneratedScript script = generator.generate(*model, words, size > 0 ? data[0] : 0, {});
    (void)CheckScriptText(script.text);

    // Clamping rewrites the model, so it has to follow the generator run, which is meant to see
    // the unclamped counts.
    ClampLogicModel(*model);
    if (model->startActionCount < 1 || model->startActionCount > LogicStartCount) std::abort();
    if (model->blockCount < 0 || model->blockCount > LogicBlockCount) std::abort();
    if (model->timerCount < 1 || model->timerCount > LogicTimerCount) std::abort();
    // Goes through the whole block array, so blocks beyond blockCount must be in range too.
    for (const LogicBlock& b : model->blocks)
        if (b.conditionCount < 1 || b.conditionCount > 4 || b.thenCount < 1 || b.thenCount > 8 || b.elseCount < 1 ||
            b.elseCount > 4)
            std::abort();
    for (int t = 0; t < LogicTextSlots; ++t)
        if (model->text(t).size() > LogicTextWidth) std::abort();

    ClampMacros(*macros);
    for (const MacroRecord& m : macros->macro) {
        // lastStep is an index, so it must stay below the step count, whereas the counts above may
        // equal their maximum.
        if (m.lastStep >= MacroStepCount) std::abort();
        for (const MacroStep& s : m.steps)
            if (s.stepType >= MacroStepTypeCount) std::abort();
    }
    ScriptText text;
    std::memcpy(text.data(), model->data(), sizeof(ScriptText));
    if (ScriptOf(text).size() > LogicScriptMaxLength) std::abort();
    return 0;
}
