// Shutter, thermostat and sensor sections as a panel or a file delivers them: every byte
// value goes through the headless codecs, which stay inside their records.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>

#include "image/settings_records.h"

using namespace kyr;

namespace {
// Gives the record the next sizeof(Record) input bytes and moves `at` past them, so consecutive
// calls cut the input into consecutive records. Input that runs out leaves zeros: with 10 bytes
// left, a 16-byte record gets those 10 and 6 zeros, and later records are all zero.
template <typename Record>
void fillFrom(Record& r, const uint8_t* data, size_t size, size_t& at) {
    r.fill(0);
    const size_t n = std::min(sizeof(Record), size > at ? size - at : 0);
    if (n) std::memcpy(r.data(), data + at, n);
    at += n;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto r = std::make_unique<SettingsRecords>();
    size_t at = 0;
    fillFrom(r->shutters, data, size, at);
    fillFrom(r->channelMaps, data, size, at);
    fillFrom(r->thermostats, data, size, at);
    fillFrom(r->tempSensors, data, size, at);

    // Copied first because the flags are updated in place and the output step takes both the old
    // and the new section.
    const ShutterSection before = r->shutters;
    UpdateShutterChannelFlags(r->shutters, r->channelMaps);
    ApplyShutterOutputBits(before, r->shutters, r->outputs);
    if (LastShutterWithDriver(r->shutters) > ShutterCount) __builtin_trap();
    for (const ShutterRecord& s : r->shutters.shutter) {
        // A null result is accepted; any other pointer must fall in the first 68 bytes of the
        // channel maps.
        if (const uint8_t* toff = ToffOf(s, r->channelMaps))
            if (toff < r->channelMaps.data() || toff >= r->channelMaps.data() + 68) __builtin_trap();
    }
    ShutterTypeRows rows;
    rows.loadFrom(r->channelMaps);
    // Rows loaded and stored without an edit must reproduce the maps byte for byte, whatever
    // values they held.
    const ModuleChannelMaps maps = r->channelMaps;
    rows.storeInto(r->channelMaps);
    if (std::memcmp(maps.data(), r->channelMaps.data(), sizeof maps) != 0) __builtin_trap();

    for (int n = 0; n < ThermostatCount; ++n) {
        (void)ThermostatListCaption(r->thermostats, n);
        for (int d = 0; d < ScheduleDays; ++d) (void)ReadPeriod(r->thermostats.thermostat[n], d, 0);
    }
    // The remainder keeps the source index between 0 and ThermostatCount - 1.
    CopyThermostatToOthers(r->thermostats, int(size % ThermostatCount));
    const EnvSensorKind& kind = SensorKindOf(SensorKind::Temperature);
    for (int n = 0; n < EnvSensorCount; ++n) {
        std::span<uint8_t> rec = SensorRecord(kind, r->tempSensors, n);
        for (const ValueRow* row : {&kind.levelA, &kind.levelB, &kind.hysteresis, &kind.gradient, &kind.offset, &kind.number})
            WriteValue(*row, rec, ReadValue(*row, rec));
    }
    return 0;
}
