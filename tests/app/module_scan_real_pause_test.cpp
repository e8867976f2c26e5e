// The module bus scan as an installer first meets it: the simulated panel with the sample
// site of modules, the program's own 8 s pause before it asks for the scan answer, then
// the scan window and the take-over written to the panel with the write's own pauses.
// Runs for about fifteen seconds.
#include <gtest/gtest.h>

#include <algorithm>

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QMenu>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>

#include "app/application.h"
#include "app/connection_control.h"
#include "image/module_records.h"
#include "image/settings_image.h"
#include "pages/modules/module_map_window.h"
#include "pages/modules/modules_page.h"
#include "pages/modules/tsearchwindow.h"
#include "protocol/command_table.h"
#include "protocol/commands.h"
#include "sim/sim_modules.h"
#include "support/module_bus_session.h"
#include "support/screenshots.h"

using namespace kyr;
using namespace kyr::test;

namespace {

struct SampleSiteScan : ModuleBusSession {
    // The thread's pauses around a settings write are the program's own as well.
    void startPanel() {
        ModuleBusSession::startPanel({}, [](ConnectionControl& c) {
            c.timings.bankPauseMs = CommTimings().bankPauseMs;
            c.timings.confirmPauseMs = CommTimings().confirmPauseMs;
        });
    }
    Tsearchwindow& scanWindow() { return *windows->searchwindow; }
};

// The first action of a context menu, as a right click then a click on it gives it.
QAction* firstAction(QMenu* menu) { return menu && !menu->actions().isEmpty() ? menu->actions().first() : nullptr; }

// While the take-over runs, a mapping window it opens (modally) for clashing ranges is
// renumbered and saved, as the installer does; one still open after `limitMs` is closed.
struct MappingWindowAnswerer {
    QTimer timer;
    QElapsedTimer age;
    std::vector<MapKind> answered;

    explicit MappingWindowAnswerer(int limitMs) {
        age.start();
        timer.setInterval(50);
        QObject::connect(&timer, &QTimer::timeout, [this, limitMs] {
            for (QWidget* w : QApplication::topLevelWidgets()) {
                auto* map = qobject_cast<ModuleMapWindow*>(w);
                if (!map || !map->isVisible()) continue;
                if (age.elapsed() > limitMs) {
                    map->close();
                    continue;
                }
                answered.push_back(map->kind());
                map->controls().renumber->click();
                map->controls().save->click();
            }
        });
        timer.start();
    }
};

} // namespace

TEST_F(SampleSiteScan, IdentifyFindsTheSampleModulesAfterTheProgramsOwnPauseAndTakesThemOver) {
    bus.detectSampleSite();
    startPanel();
    if (HasFatalFailure()) return;
    // Nothing shortens the scan's pause: the answer is asked for as on a real panel.
    ASSERT_EQ(link().commandTable().timings.scanDelayMs, CommandTableTimings().scanDelayMs);
    ASSERT_GE(link().commandTable().timings.scanDelayMs, 8000);

    ModulesPage& modules = *windows->pages.modules;
    QElapsedTimer clock;
    clock.start();
    modules.controls().identify1->click();
    // The answer is asked for after the pause; the pause and the exchange fit well in 30 s.
    const QString read = Ids(596), failed = Ids(597);
    ASSERT_TRUE(waitFor([&] { return scanWindow().isVisible() || feedback.statuses.contains(failed); }, 30000))
        << feedback.statuses.join(QStringLiteral(" | ")).toStdString();
    ASSERT_TRUE(scanWindow().isVisible()) << "statuses: " << feedback.statuses.join(QStringLiteral(" | ")).toStdString()
                                          << "\npanel: " << simulator->problems().join(QStringLiteral(" | ")).toStdString();
    EXPECT_GE(clock.elapsed(), 8000) << "the scan answer came before the program's pause ended";
    EXPECT_TRUE(feedback.statuses.contains(read));
    EXPECT_FALSE(feedback.statuses.contains(failed));
    EXPECT_FALSE(simulator->problems().contains(QStringLiteral("send: the receiver did not ask")));
    {
        std::lock_guard l(bus.lock);
        EXPECT_EQ(bus.scanParameters, std::vector<int>{0});
    }

    // The sample site: a zone keypad, an input and an output expander, two NFC readers and
    // the radio hub, one row each.
    std::vector<int> slots;
    for (const auto& row : scanWindow().detectedRows()) slots.push_back(row.slot);
    std::sort(slots.begin(), slots.end());
    EXPECT_EQ(slots, (std::vector<int>{1, 8, 14, 32, 33, 39}));
    // A picture of what the installer sees, when one is asked for.
    if (const QString dir = ScreenshotDir(); !dir.isEmpty())
        GrabWidget(scanWindow(), QDir(dir).filePath(QStringLiteral("scan_window_sample_site.png")));

    // Take everything over from the context menus and the take-over button; write when asked.
    QAction* clearAllocated = firstAction(scanWindow().controls().allocatedMenu);
    QAction* takeAll = firstAction(scanWindow().controls().detectedMenu);
    ASSERT_NE(clearAllocated, nullptr);
    ASSERT_NE(takeAll, nullptr);
    clearAllocated->trigger();
    takeAll->trigger();
    EXPECT_EQ(scanWindow().allocatedRows().size(), 6u);
    feedback.answer = true;
    const int writesBefore = simulator->writesAccepted();
    MappingWindowAnswerer mapping(20000);
    scanWindow().controls().savemodules->click();
    ASSERT_TRUE(waitFor([&] { return simulator->writesAccepted() > writesBefore; }, 30000))
        << feedback.statuses.join(QStringLiteral(" | ")).toStdString() << "\npanel: "
        << simulator->problems().join(QStringLiteral(" | ")).toStdString()
        << "\nerror boxes: " << feedback.errorBoxes.join(QStringLiteral(" | ")).toStdString();
    EXPECT_FALSE(scanWindow().isVisible());
    {
        std::lock_guard l(bus.lock);
        EXPECT_EQ(bus.moduleSaves, 1);
    }

    const auto panel = simulator->records();
    ASSERT_TRUE(panel);
    const ModuleConfigTable& t = panel->moduleConfig;
    for (int slot = 0; slot < ModuleSlotCount; ++slot) {
        const bool found = std::find(slots.begin(), slots.end(), slot) != slots.end();
        EXPECT_EQ(t.slot[slot].configured != 0, found) << "slot " << slot;
    }
    // The installer resolved every clash the take-over showed before the write went out.
    EXPECT_TRUE(InputMapHasNoDuplicates(t));
    EXPECT_TRUE(OutputMapHasNoDuplicates(t));
    EXPECT_EQ(t.slot[39].bus, 1);
    EXPECT_EQ(t.slot[1].version8, ZoneKeypadVersion);
    EXPECT_EQ(t.slot[8].version8, 23);
    EXPECT_EQ(t.slot[14].version8, 22);
}
