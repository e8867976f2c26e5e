#pragma once
// The older radio module behind a simulated panel (module slot 4): its part of every status
// poll (the module's record, the temperature field and, from panel firmware 3.0 on, its
// frames, status and device or full frames in turn by the module's software version) and
// its answers to command 24. What came in is kept for the tests.
#include <array>
#include <cstdint>
#include <mutex>
#include <vector>

namespace kyr::sim {

class PanelSimulator;

struct SimOldRadio {
    mutable std::mutex lock;

    // The module as the poll reports it.
    bool present = true;
    bool noLink = false;            // fault switch: the panel does not reach the module
    int software = 30;              // tenths; 2.5 and older sends device frames
    std::array<std::array<uint8_t, 6>, 16> devices{};
    std::array<uint8_t, 16> flags{};
    std::array<uint8_t, 3> state{0, 124, uint8_t(-101)};
    std::array<uint8_t, 3> event{};
    // Polls for which a remote's press (event byte 0) is still reported; 0: until changed.
    int pressPolls = 0;
    std::array<std::array<uint8_t, 8>, 8> temperatures{};
    uint8_t interval = 60;
    std::array<uint8_t, 6> buttons{};
    // Fault switch: the status word to command 24 (48 accepts; -1 sends none).
    int32_t word = 48;

    // What came in: the 24 bytes of every command 24.
    std::vector<std::array<uint8_t, 24>> requests;
    int polls = 0;

    SimOldRadio();
    // A site to try by hand: two motion detectors, a contact, a smoke detector, a remote's
    // last press and two temperature sensors.
    void sampleSite();
    // Writes the module's part into a poll's block.
    void fillStatus(std::vector<uint8_t>& block, int firmwareVersion);
    // Carries out a request as the module would.
    void apply(const std::array<uint8_t, 24>& request);
};

// Installs the handler of code 24 and the module's part of the status poll; `module` must
// outlive the simulator.
void InstallOldRadioHandlers(PanelSimulator& simulator, SimOldRadio& module);

} // namespace kyr::sim

class QCommandLineParser;
class QString;

namespace kyr::sim {

// The simulator program's options of the module: --old-radio <software> and
// --old-radio-fault no-link|refuse|silent.
void AddOldRadioOptions(QCommandLineParser& parser);
// False (with `error`) for a bad value; `wanted` tells whether the module was asked for.
bool ApplyOldRadioOptions(const QCommandLineParser& parser, SimOldRadio& module, bool& wanted, QString& error);

} // namespace kyr::sim
