#pragma once
// The panel's side of the shutter commands: driving a shutter or a group (50) and the
// calibration of the module shutters (51). The panel answers neither; it moves the
// shutter, and the next status poll reports the new position.
#include <array>
#include <cstdint>
#include <mutex>
#include <vector>

namespace kyr::sim {

class PanelSimulator;

struct SimShutterPanel {
    mutable std::mutex lock;
    // Fault switch: the shutters are stuck (a motor failure): commands arrive, nothing moves.
    bool stuck = false;

    // What came in: the 4 argument bytes of each command 50, the 2 of each command 51.
    std::vector<std::array<uint8_t, 4>> controls;
    std::vector<std::array<uint8_t, 2>> calibrations;
};

// Installs the handlers of codes 50 and 51; `panel` must outlive the simulator.
void InstallShutterHandlers(PanelSimulator& simulator, SimShutterPanel& panel);

} // namespace kyr::sim
