#pragma once
#include <memory>
#include <QString>

#include "image/settings_model.h"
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

} // namespace kyr::test
