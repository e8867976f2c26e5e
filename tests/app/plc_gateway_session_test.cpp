// The I/O gateway tab against a simulated panel with a gateway: the tab follows the poll,
// and each button's command 77 reaches the gateway and comes back in the next poll; a
// refused command says so and changes nothing.
#include <gtest/gtest.h>

#include <QPushButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTest>

#include "app/application.h"
#include "app/connection_control.h"
#include "pages/modules/modules_page.h"
#include "pages/modules/plc_gateway_tab.h"
#include "protocol/online_texts.h"
#include "sim/sim_commands.h"
#include "sim/sim_modules.h"
#include "sim/sim_plc.h"
#include "support/module_bus_session.h"
#include "support/screenshots.h"
#include "widgets/grid_kit.h"

using namespace kyr;
using namespace kyr::test;

namespace {

struct PlcSession : ModuleBusSession {
    void startPanel(int nodes) {
        ModuleBusSession::startPanel([this, nodes](sim::PanelSimulator& sim) { sim::InstallPlcGateway(sim, bus, nodes); });
    }
    PlcGatewayTab& tab() { return *windows->pages.plc; }
    // The tab's grids are painted while it is on screen: its page and tab current.
    void showTab() {
        for (QWidget* w = tab().controls().plcgrid; w && w->parentWidget(); w = w->parentWidget())
            if (auto* stack = qobject_cast<QStackedWidget*>(w->parentWidget())) stack->setCurrentWidget(w);
        windows->okno->show();
    }
    const PlcGatewayTab::Controls& c() { return tab().controls(); }
    size_t ioCount() {
        std::lock_guard l(bus.lock);
        return bus.ioCommands.size();
    }
};

} // namespace

TEST_F(PlcSession, TabFollowsTheGatewayAndItsCommandsComeBackInThePoll) {
    startPanel(4);
    if (HasFatalFailure()) return;
    ASSERT_NE(windows->pages.plc, nullptr);
    showTab();
    ASSERT_TRUE(waitFor([&] { return c().plcgateway->cellText(plc_gateway_grid::Link, 1) == Ids(185); }));
    EXPECT_FALSE(tab().gatewayCopy().node(0).empty());
    EXPECT_TRUE(tab().gatewayCopy().node(4).empty());
    EXPECT_TRUE(c().plcgrid->isChecked(1, plc_grid::LocalControl)) << "node 1 reports local control";
    EXPECT_EQ(c().plcgrid->cellText(2, plc_grid::Mac), QStringLiteral("00:1e:c0:5a:10:02"));
    EXPECT_EQ(c().plcgrid->item(2, 1)->background().color(), QColor(255, 255, 0)) << "node 2 retransmits";
    EXPECT_EQ(c().plcgrid->item(3, 1)->background().color(), QColor(255, 0, 0)) << "node 3 has no link";
    EXPECT_EQ(c().plcgrid->item(5, 1)->background().color(), QColor(128, 128, 128));

    // Learn mode on; the next polls report it.
    c().learn_node->click();
    ASSERT_TRUE(waitFor([&] { return tab().plcLearnMode(); }));
    EXPECT_EQ(c().learn_node->text(), Ids(522));
    EXPECT_TRUE(feedback.statuses.contains(TrId("MSG_io_learn_on")));
    c().learn_node->click();
    ASSERT_TRUE(waitFor([&] { return !tab().plcLearnMode(); }));

    // Local control of nodes 2 and 4 only.
    c().plcgrid->setChecked(1, plc_grid::LocalControl, false);
    c().plcgrid->setChecked(2, plc_grid::LocalControl, true);
    c().plcgrid->setChecked(4, plc_grid::LocalControl, true);
    c().sendIO_settings->click();
    ASSERT_TRUE(waitFor([&] { return feedback.statuses.contains(TrId("MSG_io_settings_sent")); }));
    ASSERT_TRUE(waitFor([&] {
        return PlcReportedLocalControl(tab().gatewayCopy()) == std::array<bool, 8>{false, true, false, true};
    }));

    // Node 4 deleted: its row becomes an empty place.
    c().nodeNumber->setValue(4);
    c().delIOmodule->click();
    ASSERT_TRUE(waitFor([&] { return tab().gatewayCopy().node(3).empty(); }));
    ASSERT_TRUE(waitFor([&] { return c().plcgrid->cellText(4, 1) == Ids(186); }));
    EXPECT_FALSE(c().plcgrid->isCellEditable(4, plc_grid::LocalControl));

    // A gateway that refuses: the error is shown and the state stays.
    {
        std::lock_guard l(bus.lock);
        bus.words[77] = 0;
    }
    const size_t before = ioCount();
    c().learn_node->click();
    ASSERT_TRUE(waitFor([&] { return feedback.statuses.contains(Ids(592)); }));
    EXPECT_EQ(ioCount(), before + 1);
    EXPECT_TRUE(pollsGoOn(2));
    EXPECT_FALSE(tab().plcLearnMode());
}

TEST_F(PlcSession, WithoutTheGatewayTheButtonsSendNothing) {
    startPanel(0);
    if (HasFatalFailure()) return;
    // The gateway is reported without nodes; take it out of the status.
    std::vector<uint8_t> block = simulator->statusBlock();
    block[size_t(632 + 28 * 7)] = 0;
    simulator->setStatusBlock(block);
    ASSERT_TRUE(pollsGoOn(2));
    c().learn_node->click();
    c().sendIO_settings->click();
    EXPECT_TRUE(pollsGoOn(2));
    EXPECT_EQ(ioCount(), 0u);
    EXPECT_TRUE(feedback.statuses.contains(TrId("IDS_PLC_ABSENT")));
}

TEST_F(PlcSession, Screenshots) {
    const QString dir = ScreenshotDir();
    if (dir.isEmpty()) GTEST_SKIP() << "KYR_SCREENSHOT_DIR not set";
    startPanel(6);
    if (HasFatalFailure()) return;
    Tokno& w = *windows->okno;
    ModulesPage& modules = *windows->pages.modules;
    modules.UpdateModuleLists(modules.names().at(ModuleSlot::PowerlineHub), 0);
    for (const Language lang : {Language::Polish, Language::English}) {
        if (lang == Language::English) w.EnglishClick();
        modules.ShowModulePage(ModuleSlot::PowerlineHub, modules.names().at(ModuleSlot::PowerlineHub));
        ASSERT_EQ(modules.currentTab(), TabPowerlineHub);
        showTab();
        ASSERT_TRUE(waitFor([&] { return c().plcgateway->cellText(plc_gateway_grid::Link, 1) == Ids(185); }));
        ASSERT_TRUE(pollsGoOn(2));
        w.showPage(&modules);
        w.show();
        // The connection's pop-up has gone (it stays 2000 ms).
        QTest::qWait(2500);
        const QString tag = lang == Language::Polish ? QStringLiteral("pl") : QStringLiteral("en");
        GrabWidget(w, dir + QStringLiteral("/plc_gateway_tab_%1.png").arg(tag));
    }
}

// Not on screen, the tab keeps the gateway's copy and its learn mode from every poll and
// paints nothing; shown, it shows the last poll at once.
TEST_F(PlcSession, TheTabNotShownIsPaintedWhenShown) {
    startPanel(4);
    if (HasFatalFailure()) return;
    ASSERT_NE(windows->pages.plc, nullptr);
    ASSERT_TRUE(waitFor([&] { return !tab().gatewayCopy().node(0).empty(); }));
    ASSERT_TRUE(pollsGoOn(2));
    EXPECT_FALSE(c().plcgrid->isVisible());
    EXPECT_TRUE(c().plcgateway->cellText(plc_gateway_grid::Link, 1).isEmpty());
    EXPECT_TRUE(c().plcgrid->cellText(2, plc_grid::Mac).isEmpty());
    EXPECT_TRUE(c().plcgrid->isChecked(1, plc_grid::LocalControl)) << "the settings box follows every poll";

    showTab();
    // No wait: shown, the tab is brought up to date from the last poll.
    EXPECT_EQ(c().plcgateway->cellText(plc_gateway_grid::Link, 1), Ids(185));
    EXPECT_EQ(c().plcgrid->cellText(2, plc_grid::Mac), QStringLiteral("00:1e:c0:5a:10:02"));
    EXPECT_EQ(c().plcgrid->item(3, 1)->background().color(), QColor(255, 0, 0)) << "node 3 has no link";
}
