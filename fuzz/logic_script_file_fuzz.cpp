// A logic script file as the logic page loads it (UTF-8, or Windows-1250 from the older
// program), then checked, searched for the outputs it sets and scanned for identifiers as
// the generator does. Whatever the bytes: only the "set by the script" flag of the outputs
// changes, and only for outputs 1-40.
#include <cstdint>
#include <cstring>
#include <memory>

#include "image/logic_records.h"
#include "image/output_records.h"
#include "image/text_fields.h"
#include "script_generator.h"
#include "support/fuzz_logic_words.h"

using namespace kyr;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 200000) return 0;
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const QString text = DecodeScriptFileText(bytes);
    (void)CheckScriptText(text);

    auto outputs = std::make_unique<OutputSection>();
    for (size_t k = 0; k < sizeof(OutputSection); ++k) outputs->data()[k] = uint8_t(k * 131 + size);
    const auto before = std::make_unique<OutputSection>(*outputs);
    FlagScriptOutputs(*outputs, ToCp1250(text));
    for (int n = 0; n < OutputCount; ++n) {
        const OutputRecord& now = outputs->output[n];
        const OutputRecord& was = before->output[n];
        if (std::memcmp(&now, &was, offsetof(OutputRecord, options)) != 0) __builtin_trap();
        if (((now.options ^ was.options) & ~uint32_t(0x80000)) != 0) __builtin_trap();
        if (std::memcmp(reinterpret_cast<const uint8_t*>(&now) + offsetof(OutputRecord, options) + 4,
                        reinterpret_cast<const uint8_t*>(&was) + offsetof(OutputRecord, options) + 4,
                        sizeof(OutputRecord) - offsetof(OutputRecord, options) - 4) != 0)
            __builtin_trap();
    }

    const LogicWordLists& words = fuzz::FuzzLogicWords();
    ScriptGenerator generator;
    const QString part = text.left(20000);
    (void)generator.CollectScriptIdentifiers(part, words);
    (void)generator.GenerateScriptPrologue(part);
    (void)ScriptGenerator::CountOccurrences(part, QStringLiteral("seto("));
    return 0;
}
