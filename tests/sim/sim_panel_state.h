#pragma once
// What a simulated panel keeps by itself and changes on its own commands, as its status
// poll shows it: the clock runs (from the host's local time; the clock command sets it),
// the four partitions are armed and disarmed by the SMS commands "zal" and "wyl" (with the
// exit time of the zone's settings; "stan" reports them), and the service mode follows the
// service switch; lines the poll leaves at 0 V read as at rest. Other SMS texts get
// SimCommandPanel::smsReply.
//
// SMS commands take the panel's master code (SimUsersPanel::masterCode) or a user code the
// panel holds, whose rights choose the partitions it may arm and disarm.
#include <array>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <vector>

#include <QByteArray>
#include <QDateTime>
#include <QString>

namespace kyr::sim {

class PanelSimulator;
struct SimCommandPanel;

// Partition state codes of the status block.
namespace partition_code {
constexpr uint8_t Armed = 2, Disarmed = 3, ExitTime = 5;
} // namespace partition_code

struct SimPanelState {
    using Clock = std::chrono::steady_clock;
    mutable std::mutex lock;

    // The panel's clock runs this far ahead of the host's local time.
    qint64 clockOffsetMs = 0;
    struct Partition {
        bool armed = false;
        Clock::time_point exitEnds{};   // armed, its exit time runs until then
    };
    std::array<Partition, 4> partitions{};
    bool serviceMode = false;

    // The panel's clock now.
    QDateTime clock() const;
    // Sets it from the 8 bytes of a clock command; false (and nothing changes) for a date
    // or time that does not exist.
    bool setClock(const uint8_t* record);
    // The state code of partition 0-3 now.
    uint8_t partitionCode(int partition) const;
    // Writes the clock, the partitions and the service mode into a poll's block.
    void fillStatus(std::vector<uint8_t>& block) const;
};

// Carries out an SMS command text for the panel: the reply for "zal", "wyl" and "stan", or
// an empty text for any other command. `zoneNames` name the partitions (an empty name:
// "Strefa n"), `exitTimes` are their exit times in seconds.
QByteArray AnswerPanelSms(SimPanelState& state, const SimCommandPanel& commands, const QString& text,
                          const std::array<QString, 4>& zoneNames, const std::array<int, 4>& exitTimes);

// Installs the state's part of every poll and its commands over those of
// InstallCommandHandlers (the clock 13, the SMS 25, the service mode 49; each keeps its
// status word, and a refused command changes nothing). `commands` and `state` must outlive
// the simulator.
void InstallPanelState(PanelSimulator& simulator, SimCommandPanel& commands, SimPanelState& state);

} // namespace kyr::sim
