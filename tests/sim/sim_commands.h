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

#include "sim/sim_hub_backup.h"
#include "sim/sim_users.h"

namespace kyr::sim {

class PanelSimulator;

// Failures of the event log answer, at one packet.
enum class EventFault {
    None,
    LengthPastData,   // the length field claims 100 bytes more than the packet carries
    LengthOver,       // the length field says 3201
    BadData,          // data that refer back before the start of the output
    Silent,           // the panel stops answering at this packet
};

struct SimCommandPanel {
    mutable std::mutex lock;

    // Answers. words[code] overrides the status word a code gets; -1 sends none.
    std::map<int, int32_t> words;
    // The event log: `eventCount` records made by EventRecordFor, in packets of 50.
    int32_t eventCount = 120;
    int eventCountBytes = 4;              // a count block of this many bytes (3: one short)
    int badPacket = -1;                   // this packet claims more bytes than it carries
    EventFault eventFault = EventFault::None;
    int eventFaultPacket = 0;             // the packet (from 0) the fault hits
    // When not empty: sent after the count instead of the packets made from the records.
    std::vector<std::vector<uint8_t>> eventPackets;
    std::vector<uint8_t> moduleScan = std::vector<uint8_t>(1260, 0);
    std::vector<uint8_t> hubAnswer;       // the answer to an ordinary hub request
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
    std::array<std::vector<uint8_t>, 4> panelScreens;   // per touch panel: the last written, read back
    std::vector<std::vector<uint8_t>> hubRequests;
    // The hub's settings backup (sim_hub_backup.h).
    SimHubBackup hubBackup;
    // User codes and voice messages (sim_users.h).
    SimUsersPanel users;

    // Record `index` of the simulated log: a start-of-log record, then a mix of the
    // panel's events (arming by named users, line alarms with causes, temperatures,
    // humidity, CO2, logins from an address, script errors, an event with its own name,
    // a code without a name); every record's date differs.
    static std::vector<uint8_t> EventRecordFor(int index);
    // The packet of records `first`.. `first`+`count`-1: a 16-bit length and LZJB data.
    static std::vector<uint8_t> EventPacketFor(int first, int count);
};

// Installs the handlers on the simulator; `panel` must outlive it.
void InstallCommandHandlers(PanelSimulator& simulator, SimCommandPanel& panel);

} // namespace kyr::sim
