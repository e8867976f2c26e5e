// Pictures of the modules, inputs and outputs pages and of the detection window, with a
// configuration read from the simulated panel, for a person to look at: run with
// KYR_SCREENSHOT_DIR set (under xvfb-run with QT_QPA_PLATFORM=xcb for real fonts).
// Skipped otherwise.
#include <gtest/gtest.h>

#include <QDir>
#include <QListWidget>
#include <QScrollArea>
#include <QStackedWidget>

#include "app/application.h"
#include "image/text_fields.h"
#include "pages/inputs/inputs_page.h"
#include "pages/inputs/search2eolc_window.h"
#include "pages/modules/modules_page.h"
#include "pages/outputs/outputs_page.h"
#include "support/screenshots.h"
#include "support/module_site.h"
#include "support/shell_fixture.h"

using namespace kyr;
using namespace kyr::test;

TEST_F(ShellFixture, ModulePagesScreenshots) {
    const QString dir = test::ScreenshotDir();
    if (dir.isEmpty()) GTEST_SKIP() << "KYR_SCREENSHOT_DIR not set";
    for (Language lang : {Language::Polish, Language::English}) {
        ApplicationWindows windows(environment());
        Tokno& w = *windows.okno;
        TextTable::instance().setLanguage(lang);
        w.codecs().ResetAllSettings();
        const QString suffix = lang == Language::Polish ? QStringLiteral("pl") : QStringLiteral("en");
        // The site comes from the simulated panel by a settings read.
        SimConnection link;
        link.open(AllLinkCases[0], false);
        auto site = std::make_unique<SettingsRecords>(w.model().records);
        FillModuleSite(*site);
        link.simulator->setImage(sim::PanelSimulator::BuildImage(link.simulator->config(), site.get()));
        ReadSettingsFromPanel(w, link);
        w.resize(1280, 800);
        w.show();

        w.showPage(windows.pages.inputs);
        windows.pages.inputs->SelectInput(0);
        GrabWidget(w, dir + QStringLiteral("/inputs_%1.png").arg(suffix));
        windows.pages.inputs->SelectInput(6);
        GrabWidget(w, dir + QStringLiteral("/inputs_driven_%1.png").arg(suffix));
        {
            // The whole inputs page, the global input options at its foot included.
            auto* scroll = windows.pages.inputs->findChild<QScrollArea*>();
            QWidget* content = scroll->widget();
            content->resize(1090, content->sizeHint().height());
            GrabWidget(*content, dir + QStringLiteral("/inputs_whole_%1.png").arg(suffix));
        }

        w.showPage(windows.pages.outputs);
        GrabWidget(w, dir + QStringLiteral("/outputs_%1.png").arg(suffix));
        // The whole outputs page, as tall as it needs.
        {
            OutputsPage& page = *windows.pages.outputs;
            auto* scroll = page.findChild<QScrollArea*>();
            QWidget* content = scroll->widget();
            content->resize(1090, content->sizeHint().height());
            GrabWidget(*content, dir + QStringLiteral("/outputs_whole_%1.png").arg(suffix));
        }

        w.showPage(windows.pages.modules);
        ModulesPage& modules = *windows.pages.modules;
        GrabWidget(w, dir + QStringLiteral("/modules_%1.png").arg(suffix));
        modules.listamoduly1Click(modules.controls().bus1->item(1));
        GrabWidget(w, dir + QStringLiteral("/modules_expander_%1.png").arg(suffix));

        LineValues values{};
        values.fill(5000);
        values[0] = 1200;
        values[1] = 2100;
        values[2] = 0;
        windows.pages.inputs->connectionOpened();
        windows.pages.inputs->setLineValues(values, true);
        windows.pages.inputs->I1Click();
        windows.search2EOLCWindow->resize(640, 520);
        GrabWidget(*windows.search2EOLCWindow, dir + QStringLiteral("/detection_%1.png").arg(suffix));
        windows.search2EOLCWindow->hide();
    }
    TextTable::instance().setLanguage(Language::Polish);
}
