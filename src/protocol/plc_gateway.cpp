/*
 * Derives cell colours and edit rules for the PLC grids from a gateway status, and converts the
 * local-control flags to and from their settings bytes. Grid rows count from 1 and nodes from 0,
 * so row 1 shows node 0. The functions keep no state.
 */
#include "protocol/plc_gateway.h"

namespace kyr {

namespace {
bool plcNodeRow(int row) { return row >= 1 && row <= PlcNodes; }
} // namespace

PlcGatewayStatus PlcGatewayNothingKnown() {
    PlcGatewayStatus g;
    // Node records start at offset 4; this sets the second byte of each, b[5] for node 0.
    for (int n = 0; n < PlcNodes; ++n) g.b[size_t(4 + IoNodeStatus::Size * n + 1)] = 255;
    return g;
}

PlcCellColour PlcNodeCellColour(const PlcGatewayStatus& g, int row, int column) {
    // The row is checked first because it becomes a node index below.
    if (!plcNodeRow(row) || column <= plc_grid::Id || column >= plc_grid::Columns) return PlcCellColour::Window;
    const IoNodeStatus d = g.node(row - 1);
    // The order sets the priority: an unlinked node with a warning is red, not yellow.
    if (d.empty()) return PlcCellColour::Grey;
    if (!d.linked()) return PlcCellColour::Red;
    if (d.warning()) return PlcCellColour::Yellow;
    return PlcCellColour::Window;
}

bool PlcNodeCellFixed(const PlcGatewayStatus& g, int row, int column) {
    if (!plcNodeRow(row) || column == plc_grid::Id) return true;
    return g.node(row - 1).empty();
}

bool PlcNodeCellEditable(const PlcGatewayStatus& g, int row, int column) {
    return !PlcNodeCellFixed(g, row, column) && column >= plc_grid::FirstEditable && column < plc_grid::Columns;
}

PlcCellColour PlcGatewayCellColour(bool learnMode, int row, int column) {
    return learnMode && row == plc_gateway_grid::LearnMode && column == 1 ? PlcCellColour::Red : PlcCellColour::Window;
}

std::array<bool, PlcNodes> PlcNodeSettingsFlags(const PlcNodeSettings& s) {
    std::array<bool, PlcNodes> out{};
    // Each node has four bytes and the first holds the flag, so node 3 is read from s[12].
    for (int n = 0; n < PlcNodes; ++n) out[size_t(n)] = s[size_t(4 * n)] != 0;
    return out;
}

// The other three bytes of each node are written as zero, so a round trip through the flags keeps
// only the flag itself.
PlcNodeSettings PlcNodeSettingsOf(const std::array<bool, PlcNodes>& localControl) {
    PlcNodeSettings s{};
    for (int n = 0; n < PlcNodes; ++n) s[size_t(4 * n)] = localControl[size_t(n)] ? 1 : 0;
    return s;
}

std::array<bool, PlcNodes> PlcReportedLocalControl(const PlcGatewayStatus& g) {
    std::array<bool, PlcNodes> out{};
    for (int n = 0; n < PlcNodes; ++n) out[size_t(n)] = g.node(n).localControl();
    return out;
}

} // namespace kyr
