#pragma once
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include <QString>

#include "image/module_records.h"
#include "image/settings_model.h"
#include "image/text_fields.h"
#include "image/texts.h"
#include "support/recording_feedback.h"

namespace kyr::test {

// The program's texts as the pages see them at run time.
inline void LoadProgramTexts(Language language = Language::Polish) {
    static const bool loaded = TextTable::instance().load(QStringLiteral(KYR_SOURCE_DIR "/data/lang_strings.sil"));
    (void)loaded;
    TextTable::instance().setLanguage(language);
}

// As the first member of a fixture: the texts are there before any page is built (a page
// sets its captions when it is built and again when the language changes).
struct TextsLoaded {
    TextsLoaded() { LoadProgramTexts(Language::Polish); }
};

// A settings model with a recording feedback, as the main window owns them.
struct ModelHolder {
    RecordingFeedback feedback;
    std::unique_ptr<SettingsModel> model = std::make_unique<SettingsModel>(feedback);
    SettingsRecords& records() { return model->records; }
};

// The module names as the main window builds them for the inputs and outputs pages.
inline ModuleNames BuiltModuleNames() {
    ModuleNames n;
    n.Build();
    return n;
}

// A record's bytes, to compare before and after.
inline std::vector<uint8_t> copyOf(std::span<const uint8_t> s) { return {s.begin(), s.end()}; }

// A narrow text field as storing it again leaves it: cut to its width, zero after it.
inline void normalizeNarrow(uint8_t* field, int n) { TextToAnsiField(AnsiFieldToText(field, n), field, n); }

} // namespace kyr::test
