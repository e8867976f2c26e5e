#pragma once
// The panel's side of the powerline I/O gateway (module slot 7): the gateway and its
// nodes in the status poll, and command 77 acting on them: learn mode on and off, a node
// or all nodes deleted, the nodes' local control set. The next poll reports the change.
// The status word of 77 follows SimModuleBus::words (48 otherwise; 0 refuses, -1 sends
// none), and a refused or unanswered command changes nothing.
#include <cstdint>
#include <vector>

namespace kyr::sim {

class PanelSimulator;
struct SimModuleBus;

// Offsets of the gateway in a status block.
int PlcNodeOffset(int node);   // node 0-7: its 20-byte record

// Puts the gateway with `nodes` nodes (0-8) into the simulator's status block: node 1
// retransmits, node 2 has lost its link, the others are linked; node n has address n+1.
void PutPlcGateway(std::vector<uint8_t>& block, int nodes);
// Applies an accepted command 77 (its 32 argument bytes) to a status block.
void ApplyPlcCommand(std::vector<uint8_t>& block, const std::vector<uint8_t>& arguments);

// Puts the gateway into the simulator's status block and installs the handler of 77 over
// that of InstallModuleHandlers; `bus` must outlive the simulator.
void InstallPlcGateway(PanelSimulator& simulator, SimModuleBus& bus, int nodes);

} // namespace kyr::sim
