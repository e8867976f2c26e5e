#pragma once
// The panel's side of the shutter commands: driving a shutter or a group (50) and the
// calibration of the module shutters (51). The panel answers neither; it runs the motor,
// and the status polls report the shutter on its way (position, arrow, motor current)
// until it is fully open (100 %), fully closed (0 %), at the asked position or stopped.
// A shutter that the panel's settings put on a radio controller (VRB-W) of the radio hub
// runs that controller too, as the hub's own answers report it.
#include <array>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <vector>

namespace kyr::sim {

class PanelSimulator;
struct SimHubPanel;

// One shutter's run, worked out from the time: where it stood when last commanded, where
// it is going and since when. Positions are percent, 100 open.
struct SimShutterTravel {
    using Clock = std::chrono::steady_clock;
    bool driven = false;   // commanded since the panel started; until then it reports what it had
    int from = 0, to = 0;
    int travelMs = 20000;  // a whole run from closed to open
    Clock::time_point since{};

    int positionAt(Clock::time_point now) const;
    // +1 opening, -1 closing, 0 at rest.
    int directionAt(Clock::time_point now) const;
    // Runs from where it stands now (`standing` when it has not been driven yet) to `target`.
    void runTo(int target, int standing, int travel, Clock::time_point now);
    // Stops where it is now.
    void stop(int standing, Clock::time_point now);
};

struct SimShutterPanel {
    mutable std::mutex lock;
    // Fault switch: the shutters are stuck (a motor failure): commands arrive, nothing moves.
    bool stuck = false;
    // A whole run from closed to open, as a roller shutter of a window takes it.
    int travelMs = 20000;
    // The radio hub whose controllers the VRB-W shutters run (null: no hub).
    SimHubPanel* hub = nullptr;

    std::array<SimShutterTravel, 32> shutters{};
    // The hub's controller (0-15) that each shutter is on as the panel's settings have it,
    // -1 none: such a shutter is reported as its controller goes, and its status byte never
    // takes a value that names a controller's state while it runs.
    std::array<int8_t, 32> controllers = noControllers();
    int settingsSeen = -1;   // the image generation the controllers were read from

    // What came in: the 4 argument bytes of each command 50, the 2 of each command 51.
    std::vector<std::array<uint8_t, 4>> controls;
    std::vector<std::array<uint8_t, 2>> calibrations;

private:
    static std::array<int8_t, 32> noControllers() {
        std::array<int8_t, 32> a{};
        a.fill(-1);
        return a;
    }
};

// Installs the handlers of codes 50 and 51 and the shutters' part of every status poll;
// `panel` (and its hub) must outlive the simulator.
void InstallShutterHandlers(PanelSimulator& simulator, SimShutterPanel& panel);

} // namespace kyr::sim
