#pragma once
// The panel's radio hub (module slot 39): its device list, the hub's part of every status
// poll and the answers to the hub requests of command 22. Each hub command has its own
// handler in a table, so a command is added by one SetHubCommand line; the backup read is
// the one request answered outside it (the block itself follows the status word, and no
// poll carries it again).
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <vector>

#include <QString>

#include "sim/sim_hub_backup.h"
#include "sim/sim_shutters.h"

class QCommandLineParser;

namespace kyr::sim {

class PanelSimulator;
class PanelSession;

struct SimHubDevice {
    uint8_t type = 0;              // 0 none, 1-8 the alarm device types
    uint32_t serial = 0;
    uint8_t software = 12, hardware = 10;   // tenths; 255 not reported
    uint8_t state0 = 0;            // inputs, outputs, tamper bits
    uint8_t state1 = 0x0C;         // bit 0 fault, bit 1 weak battery, bits 2-3 level class
    uint8_t battery = 30;          // tenths of a volt; 0 no reading, 1 battery fault
    uint8_t lqi = 100;
    int8_t rssi = -60;
    uint8_t heard = 2;             // units of 5 seconds
    bool reportsFault = false;
};

struct SimHubShutter {
    bool present = false;
    uint32_t serial = 0;
    uint8_t software = 11, hardware = 10;
    uint8_t flags = 0;             // bit 0 raising, bit 1 lowering, bit 2 fault, bits 3-7 position code
    uint8_t lqi = 100;
    int8_t rssi = -60;
    uint8_t heard = 1;
    // Its run once the panel has driven it (Open, Stop, Close of a VRB-W shutter).
    SimShutterTravel travel{};

    // A controller in one of its positions (not a named state, no fault) can be driven.
    bool drivable() const { return present && (flags & 0x04) == 0 && (flags >> 3) <= 20; }
    // The flags the hub reports now: those it was given, or those of its run.
    uint8_t flagsAt(SimShutterTravel::Clock::time_point now) const;
};

struct SimHubSensor {
    uint32_t serial = 0;
    uint8_t software = 10, hardware = 10;
    std::array<uint8_t, 14> status{};   // the poll's sensor record
};

// Failures of the hub's answers to command 22.
enum class SimHubAnswerFault {
    None,
    Truncated,   // the answer stops after half its bytes; its length byte still claims them all
    Oversized,   // the length byte claims more than any answer of its kind can hold
};

struct SimHubPanel;
// One hub command: given the request ([L][command][data]), changes the hub and returns
// the answer the panel sends after its status word 48 (empty: none). Runs without the
// hub's lock (take it to touch the hub); it may receive further messages on the session,
// which is null when a test hands the request to the hub directly.
using SimHubCommand = std::function<std::vector<uint8_t>(SimHubPanel& hub, PanelSession* session,
                                                         const std::vector<uint8_t>& request)>;

struct SimHubPanel {
    SimHubPanel();

    mutable std::recursive_mutex lock;

    std::array<SimHubDevice, 32> devices;
    std::array<SimHubShutter, 16> shutters;
    std::array<SimHubSensor, 8> sensors;
    std::array<uint32_t, 8> keyfobs{};
    std::array<uint8_t, 6> keyfobEvent{};
    // HubState: flags (bits 0-1 fault code, 3 tamper, 4 learn, 5 walk test, 6 jamming),
    // supply in tenths of a volt, noise in dBm, the event code and its data.
    uint8_t flags = 0;
    uint8_t supply = 124;
    int8_t noise = -100;
    uint8_t eventCode = 0;
    std::array<uint8_t, 4> eventData{};
    // The hub as a module: versions in tenths and its link quality on the module bus.
    uint8_t software = 12, hardware = 10, busLqi = 80;
    // The settings answer from its byte 2 on (bytes 2-254): device and shutter
    // configurations, interval, the hub's own two bytes, keyfob pairs, double click.
    std::array<uint8_t, 253> settings{};

    // Fault switches.
    SimHubAnswerFault answerFault = SimHubAnswerFault::None;
    bool linkLost = false;          // the panel has no link to the hub (slot 39 byte 10)
    void setFaultCode(int code) { flags = uint8_t((flags & ~0x03) | (code & 0x03)); }

    // The settings backup the backup commands move, with its fault switch. A read lays the
    // hub's devices and settings into the block; a write of a block the hub laid out
    // brings them back (any other block is kept and changes nothing).
    SimHubBackup backup;
    void StoreIntoBackup();
    bool RestoreFromBackup();

    // What came in: every hub request as sent ([L][command][data]).
    std::vector<std::vector<uint8_t>> requests;
    int polls = 0;

    // The answers as the hub builds them.
    std::vector<uint8_t> DeviceStatusAnswer() const;   // kind '1'
    std::vector<uint8_t> RadioAnswer() const;          // kind '2'
    std::vector<uint8_t> SerialsAnswer(int deviceClass) const;   // kind '3'
    std::vector<uint8_t> SettingsAnswer() const;       // kind '4', 255 bytes
    // The 250 payload bytes of a poll's two hub fields from an answer: field 1 (118 bytes)
    // and the continuation (140 bytes, payload 110-249).
    static void PutIntoPoll(const std::vector<uint8_t>& answer, std::vector<uint8_t>& block);

    // Devices of several types and faults: detectors, two-row I/O modules, a socket, an
    // empty position, a fault, a weak battery, a tamper, shutters with positions and a
    // fault, three sensors (one without link), a keyfob event.
    void LoadSample();
    // Device types by position ("1,6,0,2,..."); false with `error` when a type is not 0-8.
    bool LoadTypes(const QString& list, QString* error);

    // Records the request and runs its command: the answer the panel would send.
    std::vector<uint8_t> Handle(const std::vector<uint8_t>& request, PanelSession* session = nullptr);

    // The table of hub commands: SetHubCommand(hub, 14, ...) adds one.
    std::map<uint8_t, SimHubCommand> commands;
    // The answer a poll carries next: the last command's answer once, then device status
    // and radio quality by turns.
    std::vector<uint8_t> pendingAnswer;
};

void SetHubCommand(SimHubPanel& hub, uint8_t command, SimHubCommand handler);

// Installs command 22 (replacing any handler before it) and the hub's part of the status
// poll (module slot 39 present, its answer fields, the sensor table); `hub` must outlive
// the simulator.
void InstallHubHandlers(PanelSimulator& simulator, SimHubPanel& hub);

// The settings image's module slot 39 for a hub with `positions` inputs and outputs from
// panel input `firstInput` and output `firstOutput` (0-based).
void ConfigureHubSlot(PanelSimulator& simulator, int firstInput, int inputs, int firstOutput, int outputs);

// The simulator program's hub options: --hub-devices sample|<types by position>,
// --hub-fault truncated|oversized|code1|code2|code3|link-lost and
// --hub-backup-fault short|broken|silent.
void AddHubOptions(QCommandLineParser& parser);
// Installs the hub when any of them is given; false with `error` on a bad value.
bool ApplyHubOptions(const QCommandLineParser& parser, PanelSimulator& simulator, SimHubPanel& hub, QString* error);

} // namespace kyr::sim
