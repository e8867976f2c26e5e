#pragma once
// The panel's side of the commands besides the settings: status words, the event log,
// the module scan, the radio hub, user codes, voice files, screens, firmware information.
// What the panel answers can be changed per test; what it received is kept.
#include <array>
#include <cstdint>
#include <map>
#include <mutex>
#include <vector>

#include <QByteArray>

namespace kyr::sim {

class PanelSimulator;

struct SimCommandPanel {
    mutable std::mutex lock;

    // Answers. words[code] overrides the status word a code gets; -1 sends none.
    std::map<int, int32_t> words;
    int32_t eventCount = 120;
    int eventCountBytes = 4;              // a short count block when below 4
    int badPacket = -1;                   // this packet claims more bytes than it carries
    std::vector<uint8_t> moduleScan = std::vector<uint8_t>(1260, 0);
    std::vector<uint8_t> hubAnswer;       // the answer to an ordinary hub request
    std::vector<uint8_t> hubBackup = std::vector<uint8_t>(3000, 0);
    std::vector<uint8_t> userCodes = std::vector<uint8_t>(924, 0);
    std::vector<uint8_t> screenSet;       // the screens a read returns (uncompressed)
    int screenLengthExtra = 0;            // added to the length word of the screens answer
    std::vector<uint8_t> firmwareInfo;
    QByteArray pingText = "LTE OK";
    QByteArray smsReply = "ODP: OK";
    QByteArray busText = "bus: 0 errors";

    // What came in.
    std::vector<uint8_t> clock;
    std::vector<std::vector<uint8_t>> voiceParts;
    std::vector<uint8_t> writtenUserCodes;
    std::vector<uint8_t> writtenScreens;  // decompressed
    std::vector<uint8_t> writtenHubBackup;
    std::vector<std::vector<uint8_t>> hubRequests;

    static std::vector<uint8_t> EventRecordFor(int index);
};

// Installs the handlers on the simulator; `panel` must outlive it.
void InstallCommandHandlers(PanelSimulator& simulator, SimCommandPanel& panel);

} // namespace kyr::sim
