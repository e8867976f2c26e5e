// The I/O gateway tab's rules over its copy of the gateway status: cell colours, fixed and
// editable cells, the learn-mode row, the nodes' local-control flags, the node row texts.
#include <gtest/gtest.h>

#include "image/texts.h"
#include "protocol/online_texts.h"
#include "protocol/plc_gateway.h"
#include "support/page_fixture.h"

using namespace kyr;

namespace {

// A gateway copy whose node n (0-7) has address `address` and flags byte `flags`.
PlcGatewayStatus plcWithNode(int n, uint8_t address, uint8_t flags) {
    // The nothing-known status has its nodes empty, so afterwards node n is the only one that can
    // be in place. An address of 255 leaves it empty as well.
    PlcGatewayStatus g = PlcGatewayNothingKnown();
    // Node records are 20 bytes apart and start at byte 4, with the address in byte 1 and the
    // flags in byte 2 of a record. For node 7 the address lands at 4 + 140 + 1 = 145.
    g.b[size_t(4 + 20 * n + 1)] = address;
    g.b[size_t(4 + 20 * n + 2)] = flags;
    return g;
}

} // namespace

TEST(PlcGatewayRules, NodeCellColoursFollowAddressAndFlags) {
    struct Case {
        uint8_t address, flags;
        PlcCellColour colour;
        const char* what;
    };
    // The rules apply in order. Address 255 gives Grey whatever the flags say, then a missing 0x04
    // gives Red, and only a linked node can turn Yellow through 0x08. So 0x0C is Yellow while 0x08
    // alone stays Red.
    const Case cases[] = {
        {255, 0x04, PlcCellColour::Grey, "empty place, even with flags"},
        {255, 0x08, PlcCellColour::Grey, "empty place before retransmission"},
        {3, 0x00, PlcCellColour::Red, "not linked"},
        {3, 0x08, PlcCellColour::Red, "not linked before retransmission"},
        {3, 0x0C, PlcCellColour::Yellow, "linked, retransmits"},
        {3, 0x04, PlcCellColour::Window, "linked"},
        {3, 0x14, PlcCellColour::Window, "linked, input active"},
        {0, 0x04, PlcCellColour::Window, "address 0 is a node"},
    };
    for (const Case& c : cases) {
        // The first and the last node are tried, so a wrong record offset or row shift shows at
        // either end.
        for (int n : {0, 7}) {
            const PlcGatewayStatus g = plcWithNode(n, c.address, c.flags);
            for (int column = 1; column < plc_grid::Columns; ++column)
                EXPECT_EQ(PlcNodeCellColour(g, n + 1, column), c.colour) << c.what << ", node " << n << ", column " << column;
            EXPECT_EQ(PlcNodeCellColour(g, n + 1, plc_grid::Id), PlcCellColour::Window) << "the ID column keeps its look";
            // Other rows are the empty places around it.
            const int other = n == 0 ? 2 : 1;
            EXPECT_EQ(PlcNodeCellColour(g, other, 1), PlcCellColour::Grey);
        }
    }
    // This node is in place but not linked, so the cells of row 1 from column 1 on are Red. The
    // Window results below therefore come from the row or column lying outside the node cells, not
    // from the node's state.
    const PlcGatewayStatus g = plcWithNode(0, 1, 0);
    EXPECT_EQ(PlcNodeCellColour(g, 0, 3), PlcCellColour::Window) << "header row";
    EXPECT_EQ(PlcNodeCellColour(g, 9, 3), PlcCellColour::Window) << "past the last node";
    EXPECT_EQ(PlcNodeCellColour(g, -1, 3), PlcCellColour::Window);
    EXPECT_EQ(PlcNodeCellColour(g, 1, 10), PlcCellColour::Window);
}

TEST(PlcGatewayRules, FixedAndEditableCells) {
    const PlcGatewayStatus g = plcWithNode(2, 7, 0x04);   // node 3 in place, the others empty
    for (int row = 0; row < plc_grid::Rows; ++row)
        for (int column = 0; column < plc_grid::Columns; ++column) {
            // Row 0 is the header, so node index 2 sits in row 3.
            const bool nodeInPlace = row == 3;
            const bool fixed = row == 0 || column == 0 || !nodeInPlace;
            EXPECT_EQ(PlcNodeCellFixed(g, row, column), fixed) << row << "," << column;
            // Fixed and editable are not opposites: in row 3 the cells of columns 1 to 7 are
            // neither, and only columns 8 and up can be edited.
            EXPECT_EQ(PlcNodeCellEditable(g, row, column), !fixed && column >= 8) << row << "," << column;
        }
    // Positions outside the grid count as fixed and can't be edited, even in a column that is
    // editable elsewhere.
    EXPECT_TRUE(PlcNodeCellFixed(g, 9, 8));
    EXPECT_FALSE(PlcNodeCellEditable(g, 9, 8));
    EXPECT_FALSE(PlcNodeCellEditable(g, 3, 10));
    // Before any poll no node is known: nothing can be changed.
    const PlcGatewayStatus none = PlcGatewayNothingKnown();
    for (int n = 0; n < PlcNodes; ++n) {
        EXPECT_TRUE(none.node(n).empty());
        EXPECT_FALSE(PlcNodeCellEditable(none, n + 1, plc_grid::LocalControl));
    }
}

TEST(PlcGatewayRules, LearnModeRowIsRedWhileLearning) {
    for (int row = 0; row < plc_gateway_grid::Rows; ++row)
        for (int column = 0; column < 2; ++column) {
            // Only the value cell of the learn-mode row changes colour; its label in column 0
            // stays as it is.
            const bool red = row == plc_gateway_grid::LearnMode && column == 1;
            EXPECT_EQ(PlcGatewayCellColour(true, row, column), red ? PlcCellColour::Red : PlcCellColour::Window);
            EXPECT_EQ(PlcGatewayCellColour(false, row, column), PlcCellColour::Window);
        }
}

TEST(PlcGatewayRules, NodeSettingsAndReportedLocalControl) {
    // Byte 0 of each node's 4 bytes; any non-zero value is on.
    PlcNodeSettings s{};
    s[0] = 1;
    s[4 * 3] = 1;
    s[4 * 7] = 2;
    // If the flags were read one byte apart, this byte would wrongly switch on node 1.
    s[1] = 1;   // not a flag byte
    EXPECT_EQ(PlcNodeSettingsFlags(s), (std::array<bool, 8>{true, false, false, true, false, false, false, true}));
    const std::array<bool, 8> flags{false, true, false, false, true, false, true, false};
    const PlcNodeSettings made = PlcNodeSettingsOf(flags);
    // Byte 4k carries flag k as exactly 1 or 0 and the other three bytes stay 0. With flags[1]
    // set, byte 4 is 1 and bytes 5 to 7 are 0.
    for (int k = 0; k < 32; ++k) EXPECT_EQ(made[size_t(k)], k % 4 == 0 && flags[size_t(k / 4)] ? 1 : 0) << k;
    EXPECT_EQ(PlcNodeSettingsFlags(made), flags);

    PlcGatewayStatus g = PlcGatewayNothingKnown();
    // The reported flag is byte 15 of the node's 20-byte record, here byte 39 of the status. As in
    // the settings, any non-zero value counts, so the 9 below is on too.
    g.b[4 + 20 * 1 + 15] = 1;
    g.b[4 + 20 * 6 + 15] = 9;
    EXPECT_EQ(PlcReportedLocalControl(g), (std::array<bool, 8>{false, true, false, false, false, false, true, false}));
}

TEST(PlcGatewayRules, NodeRowCells) {
    test::LoadProgramTexts();
    IoNodeStatus d;
    d.b[0] = 15;
    d.b[1] = 4;
    d.b[2] = 0x14;
    const uint8_t mac[6] = {0x00, 0x1e, 0xc0, 0xab, 0x01, 0xff};
    for (int k = 0; k < 6; ++k) d.b[size_t(3 + k)] = mac[k];
    d.b[9] = 1;
    d.b[10] = 25;
    d.b[11] = 230;
    // The power is a little-endian word: 0x2C + 256 * 0x01 = 300.
    d.b[12] = 0x2C;
    d.b[13] = 0x01;   // 300 W
    d.b[14] = 161;
    d.b[18] = 7;
    PlcNodeCells c = PlcNodeRowCells(d);
    EXPECT_EQ(c.text[1], VersionText(15));
    EXPECT_EQ(c.text[2], QStringLiteral("00:1e:c0:ab:01:ff"));
    EXPECT_EQ(c.output, StateImage::Active);
    EXPECT_EQ(c.text[4], QStringLiteral("230"));
    // Byte 10 counts tenths, so 25 shows as 2.5, with the decimal sign of the default locale.
    EXPECT_EQ(c.text[5], QLocale().toString(2.5, 'f', 1));
    EXPECT_EQ(c.text[6], QStringLiteral("300"));
    EXPECT_EQ(c.input, StateImage::Active);
    EXPECT_EQ(c.text[7], Ids(539));
    EXPECT_TRUE(c.text[8].isEmpty()) << "the local-control box is the grid's";
    EXPECT_EQ(c.text[9], QStringLiteral("7"));
    // Power not measured: three dashes.
    d.b[12] = d.b[13] = 0xFF;
    c = PlcNodeRowCells(d);
    for (int k = 4; k <= 6; ++k) EXPECT_EQ(c.text[size_t(k)], QStringLiteral("---"));
    // An empty place: "Brak" and nothing else.
    d.b[1] = 255;
    // The power word is still 0xFFFF and the output byte still 1, so this also shows that the
    // empty-place check comes before the dashes and the pictures.
    c = PlcNodeRowCells(d);
    EXPECT_EQ(c.text[1], Ids(186));
    for (int k = 2; k < 10; ++k) EXPECT_TRUE(c.text[size_t(k)].isEmpty()) << k;
    EXPECT_EQ(c.output, StateImage::None);
    EXPECT_EQ(c.input, StateImage::None);
}
