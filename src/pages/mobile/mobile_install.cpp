/*
 * Connects the three mobile windows to the model, the feedback, the codec steps and the openers of
 * the options page; the callbacks keep plain window pointers, so the windows must outlive them.
 */
#include "pages/mobile/mobile_install.h"

#include "image/page_codecs.h"
#include "image/step_names.h"
#include "pages/mobile/tapkqrform.h"
#include "pages/mobile/twinscreen.h"
#include "pages/options/options_page.h"

namespace kyr {

namespace {
void raise(QWidget* w) {
    w->show();
    w->raise();
    w->activateWindow();
}
} // namespace

void InstallMobileWindows(SettingsModel& model, Feedback& feedback, PageCodecs& codecs, OptionsPage* options,
                          const MobileWindows& windows, MobileSiteSources sources) {
    Twinscreen* editor = windows.editor;
    editor->attach(model, feedback);
    codecs.install(step::MobileScreenToGUI, [editor] { editor->MobileScreenToGUI(); });
    windows.site->attach(std::move(sources), feedback);
    windows.store->attach(feedback);
    // The windows are attached by now, so a missing options page costs just the three openers.
    if (!options) return;
    options->openMobileScreenEditor = [editor] { raise(editor); };
    options->openAppSettingsScreen = [site = windows.site] { raise(site); };
    options->openStoreQrCodes = [store = windows.store] { raise(store); };
}

} // namespace kyr
