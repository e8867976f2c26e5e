// Pictures of the touch-panel tab with its screen editor, for the smaller and the
// seven-inch panel, with widgets of several types placed: run with KYR_SCREENSHOT_DIR set
// (under xvfb-run with QT_QPA_PLATFORM=xcb for real fonts). Skipped otherwise.
#include <gtest/gtest.h>

#include "app/application.h"
#include "image/panel_widgets.h"
#include "image/text_fields.h"
#include "pages/modules/modules_page.h"
#include "pages/touch/panel_screen_editor.h"
#include "pages/touch/touch_panel_tab.h"
#include "support/screenshots.h"
#include "support/shell_fixture.h"
#include "support/touch_widgets.h"

using namespace kyr;
using namespace kyr::test;

// A full run leaves twelve pictures: two languages times two panel slots, each with the main
// window, the whole tab and the editor alone. With no output folder the test skips before any
// window is built.
TEST_F(ShellFixture, TouchPanelTabScreenshots) {
    const QString dir = test::ScreenshotDir();
    if (dir.isEmpty()) GTEST_SKIP() << "KYR_SCREENSHOT_DIR not set";
    for (Language lang : {Language::Polish, Language::English}) {
        ApplicationWindows windows(environment());
        Tokno& w = *windows.okno;
        TextTable::instance().setLanguage(lang);
        w.codecs().ResetAllSettings();
        const QString suffix = lang == Language::Polish ? QStringLiteral("pl") : QStringLiteral("en");
        SettingsRecords& r = w.model().records;
        TextToUtf8Field(QStringLiteral("Drzwi wejściowe"), r.inputs.input[0].name, 20);
        TextToUtf8Field(QStringLiteral("Brama garażu"), r.outputs.output[2].name, 20);
        r.moduleConfig.slot[0].configured = 1;
        // Slot 0 at version 80 gives the files named "small", and slot 1 at SevenInchPanelVersion
        // those named "seven". Both slots are set before the module lists are filled and the page
        // names looked up.
        r.moduleConfig.slot[0].version8 = 80;
        r.moduleConfig.slot[1].configured = 1;
        r.moduleConfig.slot[1].version8 = SevenInchPanelVersion;
        ModulesPage& modules = *windows.pages.modules;
        modules.FillModuleLists();
        w.resize(1280, 800);
        w.show();
        w.showPage(&modules);
        PanelScreenEditor& editor = windows.pages.touch->editor();
        for (int slot : {0, 1}) {
            modules.ShowModulePage(slot, ModuleListName(slot, r.moduleConfig, modules.names()));
            // One editor serves both slots, so the samples are placed again after each slot's page
            // is shown.
            PlaceSampleWidgets(editor);
            const QString kind = slot == 0 ? QStringLiteral("small") : QStringLiteral("seven");
            GrabWidget(w, dir + QStringLiteral("/touch_%1_%2.png").arg(kind, suffix));
            QWidget* content = windows.pages.touch;
            // Stretched to its hinted height, so that the picture holds the whole page and not
            // just what fits in the 800 pixel window.
            content->resize(1090, content->sizeHint().height());
            GrabWidget(*content, dir + QStringLiteral("/touch_whole_%1_%2.png").arg(kind, suffix));
            editor.resize(1060, editor.sizeHint().height());
            GrabWidget(editor, dir + QStringLiteral("/touch_editor_%1_%2.png").arg(kind, suffix));
        }
    }
    // The text table is one instance for the whole process; left in English, it would change the
    // texts met by tests that run later.
    TextTable::instance().setLanguage(Language::Polish);
}
