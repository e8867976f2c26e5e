#pragma once
// The decompressed answer to the status poll, cut into its fields. Each good poll
// overwrites the fields that lie wholly within the bytes it produced; a field the panel's
// firmware does not send (or a shorter block leaves out) keeps its last value.
#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string_view>

namespace kyr {

struct OnlineStatus;

// Length limit of the block for a panel firmware version (tenths).
int StatusBlockLimit(int firmwareVersion);

struct StatusField {
    std::string_view name;
    int offset;
    int length;
};
// The fields in their fixed order, without gaps.
extern const std::array<StatusField, 19> StatusFields;

namespace status {
constexpr int SystemStatus = 0, SystemStatusSize = 216;
constexpr int NetworkStatus = 216, NetworkStatusSize = 84;
constexpr int LineValues = 300;
constexpr int EnvSensorReadings = 428, EnvSensorReadingsSize = 156;
constexpr int AuxiliaryStatus = 584, AuxiliaryStatusSize = 48;
constexpr int ModuleStatusTable = 632, ModuleRecordSize = 28, ModuleSlots = 45;
constexpr int KeyfobButtons = 1892;
constexpr int PowerSupplyStatus = 1896;
constexpr int HubReplyCopy = 1914;
constexpr int OldRadioTemperatures = 2032;
constexpr int TouchPanelStatus = 2096;
constexpr int PlcStatus = 2144;
constexpr int LogicState = 2320;
constexpr int ShutterStatus = 2326, ShutterCount = 32;
constexpr int HubContinuation = 2422;
constexpr int OldRadioStatus = 2562;
constexpr int HubSensorTable = 2682;
constexpr int ThermostatStates = 2794;
constexpr int End = 2795;
// Bytes of SystemStatus read outside the online view.
constexpr int TroubleFullWriteByte = 91;    // bit 0x10: the panel asks for a full settings write
constexpr int PanelBitsByte = 153;
constexpr int ModemBitsByte = 154;
constexpr int UplinkBitsByte = 156;         // bit 0x02: a cell-information text follows
} // namespace status

// The five input masks and the two output masks at the head of SystemStatus.
struct OnlineStateMasks {
    uint64_t inputsViolated = 0, inputsTamper = 0, inputsBlocked = 0, inputsFailure = 0, inputsAlarmMemory = 0;
    uint64_t outputsOn = 0, outputsSecondState = 0;
};
// The masks at the head of the 216 bytes of SystemStatus.
OnlineStateMasks StateMasksOf(const uint8_t* systemStatus);

class StatusBlock {
public:
    static constexpr int Capacity = 3000;

    // Stores every field lying wholly within `produced` bytes of `data`; returns how many.
    int Cut(const uint8_t* data, int produced);

    const std::array<uint8_t, Capacity>& bytes() const { return bytes_; }
    std::span<const uint8_t> SystemStatus() const { return field(status::SystemStatus, status::SystemStatusSize); }
    std::span<const uint8_t> NetworkStatus() const { return field(status::NetworkStatus, status::NetworkStatusSize); }
    std::span<const uint8_t> EnvSensorReadings() const { return field(status::EnvSensorReadings, status::EnvSensorReadingsSize); }
    std::span<const uint8_t> AuxiliaryStatus() const { return field(status::AuxiliaryStatus, status::AuxiliaryStatusSize); }
    OnlineStateMasks StateMasks() const;
    // Line value of input n (0-63) in millivolts.
    uint16_t LineValue(int input) const;
    // The ModuleRecord of a slot (0-44) in ModuleStatusTable.
    std::span<const uint8_t> ModuleStatus(int slot) const;
    bool ModulePresent(int slot) const;
    // Shutter n (0-31): its three status bytes.
    std::span<const uint8_t> ShutterStatus(int shutter) const;

    bool FullWriteRequested() const { return (bytes_[status::TroubleFullWriteByte] & 0x10) != 0; }
    bool CellInfoFollows() const { return (bytes_[status::UplinkBitsByte] & 0x02) != 0; }

    // Bits 0-3 of AuxiliaryStatus byte 0: panel timers 1-4 running.
    std::array<bool, 4> PanelTimerStates{};
    // AuxiliaryStatus bytes 3-14.
    std::array<uint8_t, 12> NfcCardRecord{};
    bool thermostatStatesValid = false;
    uint8_t ThermostatStatesMask() const { return bytes_[status::ThermostatStates]; }

    // The last good poll cut into the online records, with absent records where the block
    // ended (protocol/online_status.h). Windows keep and read this snapshot; it is never
    // written after it was made. Null until the first good poll.
    std::shared_ptr<const OnlineStatus> online;

private:
    std::span<const uint8_t> field(int offset, int length) const {
        return std::span<const uint8_t>(bytes_.data() + offset, size_t(length));
    }
    std::array<uint8_t, Capacity> bytes_{};
};

} // namespace kyr
