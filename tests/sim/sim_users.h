#pragma once
// The panel's side of the user codes (commands 29, 30, 53, 72, 73) and the voice-message
// upload (41). The panel keeps a master code and answers the codes' commands with 1 only
// to it; what it received is kept for the tests. Guarded by SimCommandPanel::lock.
#include <array>
#include <cstdint>
#include <vector>

#include <QByteArray>

namespace kyr::sim {

class PanelSimulator;
struct SimCommandPanel;

constexpr char SimFactoryMasterCode[] = "1234";

struct SimUsersPanel {
    QByteArray masterCode = SimFactoryMasterCode;   // 4 characters
    // Failure switches.
    int readBytes = 924;              // the codes answer carries this many bytes (less: a short block)
    bool refuseReset = false;         // answer the reset of codes with 0 and keep them
    bool refuseMasterChange = false;  // answer the change of the master code with 0
    bool dropVoiceAfterFirstPart = false;   // after the first part of a voice file the panel falls silent
    // What came in.
    std::vector<std::array<uint8_t, 2>> nfcRequests;   // action, user number
    int resets = 0;
    std::vector<QByteArray> masterCodesTried;          // as sent with 29, 72 and 73 (current code)
    std::vector<std::vector<uint8_t>> voiceRequests;   // the 11 bytes after the code byte
};

// Installs the handlers; `panel` must outlive the simulator.
void InstallUserCodeHandlers(PanelSimulator& simulator, SimCommandPanel& panel);

} // namespace kyr::sim
