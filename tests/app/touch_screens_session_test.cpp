// The touch-panel screens through the real main window, connected over USB to the
// simulated panel: screens sent to a panel come back equal from it, and an answer that
// does not decode leaves the editor's screens as they were and says so.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QListWidget>
#include <QStackedWidget>
#include <QTest>
#include <vector>

#include "app/application.h"
#include "app/connection_control.h"
#include "image/panel_widgets.h"
#include "pages/modules/modules_page.h"
#include "pages/touch/panel_screen_editor.h"
#include "pages/touch/touch_panel_tab.h"
#include "sim/panel_simulator.h"
#include "sim/sim_commands.h"
#include "support/shell_fixture.h"
#include "support/touch_widgets.h"
#include "support/usb_session.h"

using namespace kyr;
using namespace kyr::test;

namespace {

std::vector<uint8_t> bytesOf(std::span<const uint8_t> s) { return {s.begin(), s.end()}; }

} // namespace

TEST_F(ShellFixture, TouchPanelScreensTravelToTheSimulatedPanelAndBack) {
    sim::PanelSimulator simulator(QuickXmodemConfig());
    sim::SimCommandPanel panel;
    sim::InstallCommandHandlers(simulator, panel);
    QString error;
    const QString port = simulator.startPty(&error);
    ASSERT_FALSE(port.isEmpty()) << error.toStdString();

    {
        ApplicationWindows windows(environment());
        Tokno& w = *windows.okno;
        ModulesPage& modules = *windows.pages.modules;
        TouchPanelTab* tab = windows.pages.touch;
        ASSERT_NE(tab, nullptr);
        PanelScreenEditor& editor = tab->editor();
        SettingsRecords& r = w.model().records;

        // A smaller panel at address 1 and a seven-inch panel at address 2.
        r.moduleConfig.slot[0].configured = 1;
        r.moduleConfig.slot[0].version8 = 80;
        r.moduleConfig.slot[1].configured = 1;
        r.moduleConfig.slot[1].version8 = SevenInchPanelVersion;
        modules.FillModuleLists();

        ConnectionControl& c = w.connection();
        ASSERT_NO_FATAL_FAILURE(ConnectOverUsb(c, port));

        for (int slot : {0, 1}) {
            modules.ShowModulePage(slot, ModuleListName(slot, r.moduleConfig, modules.names()));
            ASSERT_EQ(editor.panel(), slot);
            PlaceSampleWidgets(editor);
            if (slot == 1) {
                editor.ekranyTileClick(2);
                editor.controls().look.opacity->setValue(200);
                editor.ekranyTileClick(0);
            }
            feedback.statuses.clear();
            editor.sendscreensClick();
            ASSERT_TRUE(QTest::qWaitFor([&] { return feedback.statuses.contains(Ids(543)); }, 30000)) << slot;
            const int bytes = ScreenSetBytesOfPanelKind(editor.kind());
            const std::vector<uint8_t> sent = bytesOf(ScreenSetOf(w.model().screens, slot).first(size_t(bytes)));
            {
                std::lock_guard l(panel.lock);
                EXPECT_EQ(panel.writtenScreens, sent) << slot;
            }

            // The editor starts from the defaults; the panel's screens come back whole.
            editor.defaultscreensClick();
            ASSERT_NE(bytesOf(ScreenSetOf(w.model().screens, slot).first(size_t(bytes))), sent);
            feedback.statuses.clear();
            editor.readscreensClick();
            ASSERT_TRUE(QTest::qWaitFor([&] { return feedback.statuses.contains(Ids(566)); }, 30000)) << slot;
            EXPECT_EQ(bytesOf(ScreenSetOf(w.model().screens, slot).first(size_t(bytes))), sent) << slot;
            EXPECT_EQ(WidgetCaption(WidgetOf(ScreenSetOf(w.model().screens, slot), 4)), QStringLiteral("Brama"));
        }

        // A damaged answer: the editor's screens stay, and the status line says why.
        const std::vector<uint8_t> before = bytesOf(ScreenSetOf(w.model().screens, 1));
        {
            std::lock_guard l(panel.lock);
            panel.screenLengthExtra = 3000;
        }
        feedback.statuses.clear();
        editor.readscreensClick();
        ASSERT_TRUE(QTest::qWaitFor([&] { return feedback.statuses.contains(TrId("MSG_screens_read_failed")); }, 30000));
        EXPECT_EQ(bytesOf(ScreenSetOf(w.model().screens, 1)), before);

        c.openCommAction()->trigger();   // closes the connection
        EXPECT_TRUE(QTest::qWaitFor([&] { return !c.state().commThreadRunning.load(); }, 20000));
    }
    simulator.stop();
}
