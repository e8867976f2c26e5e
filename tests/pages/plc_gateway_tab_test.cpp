// The I/O gateway tab: its gateway copy refreshed by the poll, the local-control boxes
// filled once from the nodes, the cell colours and locks, and the bytes each button queues.
#include <gtest/gtest.h>

#include <QPushButton>
#include <QSpinBox>

#include "image/module_records.h"
#include "pages/modules/modules_page.h"
#include "pages/modules/plc_gateway_tab.h"
#include "protocol/commands.h"
#include "protocol/online_texts.h"
#include "support/fake_command_sink.h"
#include "support/page_fixture.h"
#include "widgets/grid_kit.h"

using namespace kyr;

namespace {

// The declared order matters: the tab is built from the feedback and the modules page, and c
// refers to the tab's own controls, so it must follow the tab.
struct PlcTabFixture : ::testing::Test {
    test::TextsLoaded textsLoaded;
    test::ModelHolder h;
    ModulesPage page{*h.model, h.feedback};
    test::FakeCommandSink sink;
    PlcGatewayTab tab{h.feedback, page};
    const PlcGatewayTab::Controls& c = tab.controls();
    bool present = true;
    int reloads = 0;
    ModuleRecord slot{};

    // The tab reports outward through the sink and two callbacks, which tests steer with present
    // and count with reloads. In the slot record, byte 11 holds the 77 that the Lqi cell must
    // show, and byte 10 stays 0, which the tab reads as a working link; the first test sets it to
    // 1 to lose the link.
    PlcTabFixture() {
        tab.setCommandSink(&sink);
        tab.gatewayPresent = [this] { return present; };
        tab.nodeFlagsReloaded = [this] { ++reloads; };
        slot[0] = 1;
        slot[11] = 77;
    }
    // Nodes 1-4 in place: node 1 linked with local control, node 2 retransmits, node 3
    // without link, node 4 linked; nodes 5-8 empty.
    static PlcGatewayStatus gateway(bool learn) {
        // Starting from the nothing-known status leaves nodes 5-8 as empty nodes, since only the
        // first four are written below.
        PlcGatewayStatus g = PlcGatewayNothingKnown();
        g.b[0] = 12;
        // Bit 0x02 of byte 2 is what the tab reads as learn mode.
        g.b[2] = learn ? 0x02 : 0;
        // Bit 0x04 is the link and bit 0x08 the retransmission: node 2 has 0x0C, which is both,
        // and node 3 has neither.
        const uint8_t flags[4] = {0x04, 0x0C, 0x00, 0x04};
        for (int n = 0; n < 4; ++n) {
            // Each node takes 20 bytes after a head of 4, so node 3 (n = 2) starts at 4 + 40 = 44.
            // Within a node, byte 0 is the version shown in the grid and byte 15 the reported
            // local-control state, set for node 1 only.
            uint8_t* d = g.b.data() + 4 + 20 * n;
            d[0] = 10;
            d[1] = uint8_t(n + 1);
            d[2] = flags[n];
            d[15] = n == 0 ? 1 : 0;
        }
        return g;
    }
    // A node's number is also its grid row, so tests pass node numbers straight to the grid.
    bool box(int node) const { return c.plcgrid->isChecked(node, plc_grid::LocalControl); }
    QColor colour(int row, int column) const { return c.plcgrid->item(row, column)->background().color(); }
};

} // namespace

TEST_F(PlcTabFixture, PollFillsTheCopyAndTheBoxesOnce) {
    EXPECT_TRUE(tab.gatewayCopy().node(0).empty()) << "nothing known before a poll";
    EXPECT_FALSE(c.plcgrid->isCellEditable(1, plc_grid::LocalControl));
    tab.ShowPlcStatus(slot, gateway(false));
    EXPECT_EQ(tab.gatewayCopy(), gateway(false));
    // This flag is what makes the filling happen once: while it is set, polls renew the copy and
    // the texts but leave the boxes alone.
    EXPECT_TRUE(tab.plcNodeFlagsLoaded());
    EXPECT_TRUE(box(1));
    for (int n = 2; n <= 8; ++n) EXPECT_FALSE(box(n)) << n;
    EXPECT_EQ(c.plcgateway->cellText(plc_gateway_grid::Link, 1), Ids(185));
    EXPECT_EQ(c.plcgateway->cellText(plc_gateway_grid::LearnMode, 1), Ids(183));
    EXPECT_EQ(c.plcgateway->cellText(plc_gateway_grid::Lqi, 1), QStringLiteral("77"));
    EXPECT_EQ(c.plcgrid->cellText(1, plc_grid::Version), VersionText(10));
    // An empty node shows Ids(186) in place of a version, the same text the Link cell shows when
    // the link is lost.
    EXPECT_EQ(c.plcgrid->cellText(5, plc_grid::Version), Ids(186));

    // The user's boxes stay on later polls, whatever the nodes report.
    c.plcgrid->setChecked(2, plc_grid::LocalControl, true);
    // Both boxes now disagree with what the nodes report: node 1 reports local control and node 2
    // does not. A poll that refilled them would turn both back.
    c.plcgrid->setChecked(1, plc_grid::LocalControl, false);
    tab.ShowPlcStatus(slot, gateway(true));
    EXPECT_FALSE(box(1));
    EXPECT_TRUE(box(2));
    EXPECT_TRUE(tab.plcLearnMode());
    EXPECT_EQ(c.learn_node->text(), Ids(522));
    EXPECT_EQ(c.plcgateway->cellText(plc_gateway_grid::LearnMode, 1), Ids(461));
    EXPECT_EQ(c.plcgateway->item(plc_gateway_grid::LearnMode, 1)->background().color(), QColor(255, 0, 0));

    // No link: the copy stays, and the boxes take the nodes' states once the link is back.
    ModuleRecord lost = slot;
    lost[10] = 1;
    PlcGatewayStatus other = gateway(false);
    // Byte 4 + 60 + 15 = 79 is node 4's local-control state. It makes this status differ from the
    // earlier ones, so the test can tell whether the poll without link was ignored and the next
    // one taken.
    other.b[4 + 20 * 3 + 15] = 1;
    tab.ShowPlcStatus(lost, other);
    EXPECT_EQ(c.plcgateway->cellText(plc_gateway_grid::Link, 1), Ids(186));
    EXPECT_EQ(tab.gatewayCopy(), gateway(true));
    // Losing the link clears the loaded flag, so the next poll with a link fills the boxes again.
    // The user's tick on node 2 is then dropped, and node 4 gets the tick reported in byte 79.
    EXPECT_FALSE(tab.plcNodeFlagsLoaded());
    tab.ShowPlcStatus(slot, other);
    EXPECT_TRUE(box(1));
    EXPECT_FALSE(box(2));
    EXPECT_TRUE(box(4));
    EXPECT_FALSE(tab.plcLearnMode());
    EXPECT_EQ(c.learn_node->text(), Ids(523));
    EXPECT_EQ(c.plcgateway->item(plc_gateway_grid::LearnMode, 1)->background().color(),
              c.plcgrid->palette().color(QPalette::Base));
}

TEST_F(PlcTabFixture, CellColoursAndLocksFollowTheCopy) {
    tab.ShowPlcStatus(slot, gateway(false));
    const QColor window = c.plcgrid->palette().color(QPalette::Base);
    // Rows 1, 2, 3 and 6 stand for the four cases in turn: linked, retransmitting, without link,
    // and empty. Column 0 is left out of the colour rule.
    for (int column = 1; column < plc_grid::Columns; ++column) {
        EXPECT_EQ(colour(1, column), window) << column;
        EXPECT_EQ(colour(2, column), QColor(255, 255, 0)) << column;
        EXPECT_EQ(colour(3, column), QColor(255, 0, 0)) << column;
        EXPECT_EQ(colour(6, column), QColor(128, 128, 128)) << column;
    }
    // Being in place is what unlocks a row, not having a link: node 3 has no link but its boxes
    // can still be edited. Rows 5-8 hold empty nodes and stay locked, as do the columns before
    // LocalControl.
    for (int row = 1; row < plc_grid::Rows; ++row)
        for (int column = 1; column < plc_grid::Columns; ++column)
            EXPECT_EQ(c.plcgrid->isCellEditable(row, column), row <= 4 && column >= plc_grid::LocalControl)
                << row << "," << column;
}

TEST_F(PlcTabFixture, NodeFlagsToGuiShowsTheKeptSettingsAndAsksForTheNodesAgain) {
    tab.ShowPlcStatus(slot, gateway(false));
    // Sent settings are kept; a reset of all settings shows them.
    c.plcgrid->setChecked(1, plc_grid::LocalControl, false);
    // The gateway still reports node 3 without local control, so this tick can later come only
    // from the kept settings.
    c.plcgrid->setChecked(3, plc_grid::LocalControl, true);
    c.plcgrid->setChecked(4, plc_grid::LocalControl, true);
    c.sendIO_settings->click();
    ASSERT_EQ(sink.requests.size(), 1u);
    // This change is made after the send and is not sent, so PlcNodeFlagsToGUI() must replace it
    // with the kept tick.
    c.plcgrid->setChecked(3, plc_grid::LocalControl, false);
    tab.PlcNodeFlagsToGUI();
    EXPECT_FALSE(box(1));
    EXPECT_TRUE(box(3));
    EXPECT_TRUE(box(4));
    // The loaded flag is cleared too, so the kept settings stay in the boxes only until the next
    // poll with a link, which then puts node 1 back on and node 3 off.
    EXPECT_FALSE(tab.plcNodeFlagsLoaded());
    EXPECT_EQ(reloads, 1);
    // The next poll takes the nodes' reported states.
    tab.ShowPlcStatus(slot, gateway(false));
    EXPECT_TRUE(box(1));
    EXPECT_FALSE(box(3));
}

TEST_F(PlcTabFixture, ButtonsQueueCommand77WithTheirBytes) {
    tab.ShowPlcStatus(slot, gateway(false));
    // Only the last request is compared. Its arguments must be 32 bytes long with zeros after the
    // given head: {0xF4, 1} stands for those two bytes and 30 zeros. An ASSERT that fails here
    // leaves the lambda, not the test.
    auto expectLast = [this](std::initializer_list<uint8_t> head) {
        ASSERT_FALSE(sink.requests.empty());
        const auto& r = sink.requests.back();
        EXPECT_EQ(r.command, CmdIoModule);
        EXPECT_EQ(r.parameter, 0);
        ASSERT_EQ(r.arguments.size(), 32u);
        std::vector<uint8_t> expected(32, 0);
        std::copy(head.begin(), head.end(), expected.begin());
        EXPECT_EQ(r.arguments, expected);
    };
    // Learn mode: the opposite of what the gateway reports.
    c.learn_node->click();
    expectLast({0xF4, 1});
    // This poll reports learn mode on, so the same button now has to send 0 instead of 1.
    tab.ShowPlcStatus(slot, gateway(true));
    c.learn_node->click();
    expectLast({0xF4, 0});
    // Delete node n.
    c.nodeNumber->setValue(6);
    c.delIOmodule->click();
    expectLast({0xF5, 6});
    // Delete all, after the question; No sends nothing.
    h.feedback.answer = false;
    const size_t before = sink.requests.size();
    c.deleteAllIOmodules->click();
    EXPECT_EQ(sink.requests.size(), before);
    h.feedback.answer = true;
    c.deleteAllIOmodules->click();
    expectLast({0xF5, 0xFF});
    // One question for the refused and one for the accepted delete-all; deleting a single node and
    // switching learn mode ask nothing.
    EXPECT_EQ(h.feedback.questions.size(), 2);
    // Settings: byte 0 of each node's 4 bytes from its box.
    c.plcgrid->setChecked(1, plc_grid::LocalControl, true);
    c.plcgrid->setChecked(2, plc_grid::LocalControl, false);
    c.plcgrid->setChecked(4, plc_grid::LocalControl, true);
    c.sendIO_settings->click();
    // Node n's four bytes start at 1 + 4 * (n - 1): node 1 at byte 1, node 2 at 5 and node 4 at
    // 13, which is why eleven zeros stand between the two ones.
    expectLast({0xF3, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1});
    EXPECT_EQ(PlcNodeSettingsFlags(tab.nodeSettings()), (std::array<bool, 8>{true, false, false, true}));
    EXPECT_EQ(h.feedback.errorBeeps, 0);
}

TEST_F(PlcTabFixture, WithoutTheGatewayInTheStatusNothingIsSentAndTheUserIsTold) {
    present = false;
    // The four clicks must give four beeps and four status texts. Delete-all is among them, so the
    // presence check has to come before its question.
    for (QPushButton* b : {c.learn_node, c.delIOmodule, c.deleteAllIOmodules, c.sendIO_settings}) b->click();
    EXPECT_TRUE(sink.requests.empty());
    EXPECT_EQ(h.feedback.errorBeeps, 4);
    EXPECT_EQ(h.feedback.statuses.count(TrId("IDS_PLC_ABSENT")), 4);
    EXPECT_TRUE(h.feedback.questions.isEmpty()) << "no question before a refusal";
    EXPECT_EQ(tab.nodeSettings(), PlcNodeSettings{}) << "settings not sent are not kept";
    // A full queue is said too.
    present = true;
    sink.accept = false;
    // The gateway is present again but the sink refuses the request, so the fifth beep comes with
    // a different status text.
    c.learn_node->click();
    EXPECT_EQ(h.feedback.errorBeeps, 5);
    EXPECT_EQ(h.feedback.statuses.last(), Tr(QStringLiteral("MSG_command_refused")));
}

TEST_F(PlcTabFixture, APollWithUnchangedTextsMeasuresNoColumn) {
    tab.ShowPlcStatus(slot, gateway(false));
    // The counts are taken after the first poll, which may measure columns as it fills the cells.
    // From here on, polls that bring the same texts must leave the sum as it is.
    const int measured = c.plcgateway->columnRefits() + c.plcgrid->columnRefits();
    for (int k = 0; k < 3; ++k) tab.ShowPlcStatus(slot, gateway(false));
    EXPECT_EQ(c.plcgateway->columnRefits() + c.plcgrid->columnRefits(), measured);
    // A change is measured.
    tab.ShowPlcStatus(slot, gateway(true));
    EXPECT_GT(c.plcgateway->columnRefits() + c.plcgrid->columnRefits(), measured);
    EXPECT_EQ(c.plcgateway->cellText(plc_gateway_grid::LearnMode, 1), Ids(461));
}
