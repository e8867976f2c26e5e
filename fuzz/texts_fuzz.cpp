// The text table file (data/lang_strings.sil): blocks, language lines and escapes.
#include <cstdint>

#include <QString>

#include "image/texts.h"

using namespace kyr;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 50000) return 0;
    TextTable table;
    table.loadFromText(QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size)));
    for (Language lang : {Language::Polish, Language::English, Language::Slovak}) {
        table.setLanguage(lang);
        for (const char* id : {"IDS_4", "IDS_1", "CAP_x", ""}) {
            // Never an empty label: a missing text falls back to the identifier.
            const QString text = table.text(QString::fromLatin1(id));
            if (text.isEmpty() && *id != '\0' && !table.contains(QString::fromLatin1(id), Language::Polish) &&
                !table.contains(QString::fromLatin1(id), lang))
                __builtin_trap();
        }
    }
    return 0;
}
