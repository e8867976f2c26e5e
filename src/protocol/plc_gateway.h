#pragma once
// The powerline I/O gateway tab's rules over its copy of the gateway's status: which node
// cells are coloured, fixed or editable, the gateway grid's learn-mode row, and the
// nodes' local-control flags between the settings kept in memory, the reported state and
// the node grid's check boxes. No widgets: the tab asks these for every cell.
#include <array>
#include <cstdint>

#include "protocol/online_status.h"

namespace kyr {

constexpr int PlcNodes = PlcGatewayStatus::NodeCount;

// The node grid: row 0 the header, rows 1-8 the nodes; columns "ID", "SV", "MAC",
// "Wyjście", "Uout[V]", "Iout[A]", "Pout[W]", "Wejście event", "Sterowanie lokalne", "BER".
namespace plc_grid {
constexpr int Rows = PlcNodes + 1, Columns = 10;
constexpr int Id = 0, Version = 1, Mac = 2, Output = 3, Volts = 4, Current = 5, Power = 6, InputEvent = 7,
              LocalControl = 8, BitErrorRate = 9;
constexpr int FirstEditable = LocalControl;
}
// The gateway grid: rows "Połączony", "SV", "Tamper", "Tryb nauki", "LQI"; column 0 the
// captions, column 1 the values.
namespace plc_gateway_grid {
constexpr int Rows = 5;
constexpr int Link = 0, Version = 1, Tamper = 2, LearnMode = 3, Lqi = 4;
}

enum class PlcCellColour { Window, Grey, Red, Yellow };

// The copy before any poll: no node is known in any place.
PlcGatewayStatus PlcGatewayNothingKnown();

// A node cell: grey for an empty place (address 255), red for a node without link
// (flags bit 2 clear), yellow for a node that retransmits (flags bit 3), else the window
// colour. The header row and the ID column keep their fixed look (Window).
PlcCellColour PlcNodeCellColour(const PlcGatewayStatus& g, int row, int column);
// The header row, the ID column and every cell of an empty place are fixed.
bool PlcNodeCellFixed(const PlcGatewayStatus& g, int row, int column);
// Editing only from the local-control column on, and only for nodes in place.
bool PlcNodeCellEditable(const PlcGatewayStatus& g, int row, int column);
// The gateway grid: the learn-mode row's value is red while the gateway learns.
PlcCellColour PlcGatewayCellColour(bool learnMode, int row, int column);

// The nodes' settings as the program keeps them (in memory only): 4 bytes per node,
// byte 0 the local-control flag, the rest 0.
using PlcNodeSettings = std::array<uint8_t, 4 * PlcNodes>;
// Node n (0-7) locally controlled in the settings kept.
std::array<bool, PlcNodes> PlcNodeSettingsFlags(const PlcNodeSettings& s);
PlcNodeSettings PlcNodeSettingsOf(const std::array<bool, PlcNodes>& localControl);
// The local-control state each node reports (byte 15 of its status).
std::array<bool, PlcNodes> PlcReportedLocalControl(const PlcGatewayStatus& g);

} // namespace kyr
