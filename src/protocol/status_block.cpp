/*
 * Keeps the latest status bytes and gives range-checked access to them. Cut copies field by field,
 * so the buffer may hold new bytes beside ones left from an earlier poll. The spans handed out
 * point into that buffer, and the next Cut changes what they show.
 */
#include "protocol/status_block.h"

#include <cstring>

#include "image/bytes.h"

namespace kyr {

const std::array<StatusField, 19> StatusFields = {{
    {"SystemStatus", 0, 216},         {"NetworkStatus", 216, 84},       {"LineValues", 300, 128},
    {"EnvSensorReadings", 428, 156},  {"AuxiliaryStatus", 584, 48},     {"ModuleStatusTable", 632, 1260},
    {"KeyfobButtons", 1892, 4},       {"PowerSupplyStatus", 1896, 18},  {"HubReplyCopy", 1914, 118},
    {"OldRadioTemperatures", 2032, 64}, {"TouchPanelStatus", 2096, 48}, {"PlcStatus", 2144, 164},
    {"Reserved2308", 2308, 12},       {"LogicState", 2320, 6},          {"ShutterModuleStatus", 2326, 96},
    {"HubContinuation", 2422, 140},   {"OldRadioStatus", 2562, 120},    {"HubSensorTable", 2682, 112},
    {"ThermostatStates", 2794, 1},
}};

int StatusBlockLimit(int firmwareVersion) {
    if (firmwareVersion < 15) return 2400;
    if (firmwareVersion < 30) return 2600;
    return 3000;
}

int StatusBlock::Cut(const uint8_t* data, int produced) {
    int stored = 0;
    for (const StatusField& f : StatusFields) {
        // With 2400 bytes the first 14 fields are stored, up to LogicState, which ends at 2326;
        // ShutterModuleStatus would end at 2422 and keeps its old bytes.
        if (f.offset + f.length > produced) continue;
        std::memcpy(bytes_.data() + f.offset, data + f.offset, size_t(f.length));
        ++stored;
        if (f.offset == status::AuxiliaryStatus) {
            for (int t = 0; t < 4; ++t) PanelTimerStates[size_t(t)] = (data[f.offset] >> t) & 1;
            std::memcpy(NfcCardRecord.data(), data + f.offset + 3, NfcCardRecord.size());
        }
        // Cut does not clear this flag again: after a shorter block the last mask received still
        // counts as valid.
        if (f.offset == status::ThermostatStates) thermostatStatesValid = true;
    }
    return stored;
}

// Reads the first 72 bytes, passing over bytes 40 to 55 between the input and the output masks.
OnlineStateMasks StateMasksOf(const uint8_t* s) {
    OnlineStateMasks m;
    m.inputsViolated = getU64(s);
    m.inputsTamper = getU64(s + 8);
    m.inputsBlocked = getU64(s + 16);
    m.inputsFailure = getU64(s + 24);
    m.inputsAlarmMemory = getU64(s + 32);
    m.outputsOn = getU64(s + 56);
    m.outputsSecondState = getU64(s + 64);
    return m;
}

OnlineStateMasks StatusBlock::StateMasks() const { return StateMasksOf(bytes_.data()); }

// An input out of range gives 0, just like a line whose value is 0. Input 63 reads bytes 426 and
// 427, the last two of the field.
uint16_t StatusBlock::LineValue(int input) const {
    if (input < 0 || input >= 64) return 0;
    return getU16(bytes_.data() + status::LineValues + 2 * input);
}

std::span<const uint8_t> StatusBlock::ModuleStatus(int slot) const {
    if (slot < 0 || slot >= status::ModuleSlots) return {};
    return field(status::ModuleStatusTable + status::ModuleRecordSize * slot, status::ModuleRecordSize);
}

bool StatusBlock::ModulePresent(int slot) const {
    const auto r = ModuleStatus(slot);
    // The empty span of a slot out of range must be ruled out before its first byte is read.
    return !r.empty() && r[0] != 0;
}

std::span<const uint8_t> StatusBlock::ShutterStatus(int shutter) const {
    if (shutter < 0 || shutter >= status::ShutterCount) return {};
    return field(status::ShutterStatus + 3 * shutter, 3);
}

} // namespace kyr
