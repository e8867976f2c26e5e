// Pictures of the module bus scan window after a scan, the mapping windows and the module
// tabs, for a person to look at: run with KYR_SCREENSHOT_DIR set (under xvfb-run with
// QT_QPA_PLATFORM=xcb for real fonts). Skipped otherwise.
#include <gtest/gtest.h>

#include <QListWidget>

#include "app/application.h"
#include "app/connection_control.h"
#include "protocol/command_table.h"
#include "image/module_scan.h"
#include "pages/modules/modules_page.h"
#include "support/screenshots.h"
#include "support/shell_fixture.h"

using namespace kyr;
using namespace kyr::test;

namespace {
void shoot(QWidget& widget, const QString& path) {
    QCoreApplication::processEvents();
    ASSERT_TRUE(widget.grab().save(path)) << path.toStdString();
}
} // namespace

TEST_F(ShellFixture, ScanWindowAndModuleTabsScreenshots) {
    const QString dir = test::ScreenshotDir();
    if (dir.isEmpty()) GTEST_SKIP() << "KYR_SCREENSHOT_DIR not set";
    for (Language lang : {Language::Polish, Language::English}) {
        ApplicationWindows windows(environment());
        Tokno& w = *windows.okno;
        TextTable::instance().setLanguage(lang);
        w.codecs().ResetAllSettings();
        const QString suffix = lang == Language::Polish ? QStringLiteral("pl") : QStringLiteral("en");
        ModuleConfigTable& table = w.model().records.moduleConfig;
        for (int slot : {6, 8, 9, 32, 39, 41}) table.slot[slot].configured = 1;
        table.slot[39].bus = 1;
        w.codecs().SettingsToGUI();

        // A scan: expander 1 found, an extra faulty output expander, a keypad, an NFC reader
        // with a doubled address; expander 2 and the hub not found.
        auto& scan = w.connection().commandTable().data.moduleScan;
        scan.fill(0);
        auto detect = [&scan](int slot, int bus, int v8, int v9) {
            uint8_t* r = scan.data() + 28 * slot;
            r[1] = uint8_t(bus);
            r[8] = uint8_t(v8);
            r[9] = uint8_t(v9);
            r[12] = 1;
        };
        detect(8, 0, 23, 10);
        detect(14, 1, 22, 10);
        scan[28 * 14 + 18] = 1;
        detect(1, 0, 50, 15);
        detect(32, 0, 12, 10);
        scan[28 * 32 + 16] = 1;
        Tsearchwindow& search = *windows.searchwindow;
        search.ShowScanResults();
        search.AllocateModuleRow(4);
        shoot(search, dir + QStringLiteral("/scan_window_%1.png").arg(suffix));
        search.hide();

        table.slot[39].firstInput = 20;   // overlaps expanders 1 and 2
        table.slot[8].firstInput = 60;    // past input 64
        windows.inp_window->showFilled();
        shoot(*windows.inp_window, dir + QStringLiteral("/input_map_%1.png").arg(suffix));
        windows.inp_window->hide();
        windows.out_window->showFilled();
        shoot(*windows.out_window, dir + QStringLiteral("/output_map_%1.png").arg(suffix));
        windows.out_window->hide();

        w.resize(1280, 800);
        w.show();
        w.showPage(windows.pages.modules);
        ModulesPage& modules = *windows.pages.modules;
        for (int slot : {6, 41, 32}) {
            modules.ShowModulePage(slot, modules.names().at(slot));
            shoot(w, dir + QStringLiteral("/module_tab_%1_%2.png").arg(slot).arg(suffix));
        }
        w.hide();
    }
    TextTable::instance().setLanguage(Language::Polish);
}
