/*
 * Works on the shutter section and the module channel tables, which are tied together by each
 * shutter's driver and channel: the driver selects a module row or the panel outputs, the channel
 * a motor or output in it. Some values are derived from others, so the facade flags and output
 * bits have to be recomputed after a change. The type rows and the command builder keep state of
 * their own between calls.
 */
#include "image/shutter_records.h"

#include <algorithm>
#include <cstring>

#include "image/bytes.h"

namespace kyr {

namespace {

// Signed, so a negative driver stays negative and matches neither None nor a module.
int driverOf(const ShutterRecord& s) { return int32_t(getU32(s.data() + offsetof(ShutterRecord, driver))); }

// The output numbers (1-40) that the shutters of a section drive.
std::array<bool, MaxShutterOutput + 1> drivenOutputs(const ShutterSection& s) {
    // Indexed by output number directly; slot 0 stays false.
    std::array<bool, MaxShutterOutput + 1> used{};
    for (const ShutterRecord& r : s.shutter)
        if (const int out = ShutterOutput(r)) used[size_t(out)] = true;
    return used;
}

} // namespace

int LastShutterWithDriver(const ShutterSection& s) {
    // Gaps count: with drivers on shutters 1 and 5 only, the result is 5.
    for (int n = ShutterCount; n > 0; --n)
        if (driverOf(s.shutter[n - 1]) != ShutterDriver::None) return n;
    return 0;
}

void UpdateShutterChannelFlags(ShutterSection& s, const ModuleChannelMaps& maps) {
    for (ShutterRecord& r : s.shutter) {
        const int driver = driverOf(r);
        if (!IsModuleDriver(driver)) continue;
        const int channel = r.channel;
        const uint8_t facade = maps.shutterModule[driver - ShutterDriver::FirstModule].facade;
        // The range test comes before the shift, since channel 0 would shift by -1. Driver 3,
        // channel 4 and a facade byte of 0x08 give (0x08 >> 3) & 1 = 1.
        r.facade = channel >= 1 && channel <= ShutterMotors ? uint8_t((facade >> (channel - 1)) & 1u) : 0;
    }
}

const uint8_t* ToffOf(const ShutterRecord& shutter, const ModuleChannelMaps& maps) {
    const int driver = driverOf(shutter);
    const int channel = shutter.channel;
    if (!IsModuleDriver(driver) || channel < 1 || channel > ShutterMotors) return nullptr;
    // Points into maps, so it lives no longer than they do. Driver 5 with channel 8 gives
    // shutterModule[3].toff[7].
    return &maps.shutterModule[driver - ShutterDriver::FirstModule].toff[channel - 1];
}

uint8_t* ToffOf(const ShutterRecord& shutter, ModuleChannelMaps& maps) {
    // The cast to const picks the other overload; without it this function would call itself
    // forever. Dropping const again is sound because the caller's maps are not const.
    return const_cast<uint8_t*>(ToffOf(shutter, static_cast<const ModuleChannelMaps&>(maps)));
}

int ShutterOutput(const ShutterRecord& shutter) {
    const int channel = shutter.channel;
    return driverOf(shutter) == ShutterDriver::PanelOutput && channel >= 1 && channel <= MaxShutterOutput ? channel : 0;
}

void ApplyShutterOutputBits(const ShutterSection& before, const ShutterSection& after, OutputSection& outputs) {
    const auto was = drivenOutputs(before);
    const auto now = drivenOutputs(after);
    constexpr uint32_t bit = 1u << 25;   // OutputOption::ShutterModule
    for (int out = 1; out <= MaxShutterOutput && out <= OutputCount; ++out) {
        // Moving a shutter from output 5 to 7 clears the bit on 5 and sets it on 7, but 5 keeps it
        // while another shutter still drives it.
        if (!now[size_t(out)] && !was[size_t(out)]) continue;
        uint8_t* options = outputs.output[out - 1].data() + offsetof(OutputRecord, options);
        const uint32_t v = getU32(options);
        putU32(options, now[size_t(out)] ? (v | bit) : (v & ~bit));
    }
}

void InitShutterRecords(ShutterSection& s, int group) {
    s.fill(0);
    for (int n = 0; n < ShutterCount; ++n) s.shutter[n].channel = int8_t(n + 3);
    // The group is zero-based; an index outside 0-3 leaves all groups cleared.
    if (group < 0 || group >= ShutterGroupCount) return;
    putU32(s.group[group].data() + offsetof(ShutterGroupRecord, members), 0x07);
    s.group[group].options = 0x04;
}

void ResetShutterModules(ModuleChannelMaps& maps) {
    for (ShutterModuleRow& row : maps.shutterModule) {
        row.fill(0);
        // Input 3 gets 0x04. Clearing the row also drops its facade bits, which shutter records
        // follow only after UpdateShutterChannelFlags.
        for (int i = 0; i < ShutterMotors; ++i) row.inputMotors[i] = uint8_t(1u << i);
    }
}

void ResetLightModules(ModuleChannelMaps& maps) {
    for (auto& module : maps.light) {
        for (int r = 0; r < LightChannels; ++r) {
            LightChannelRecord& c = module[r];
            uint8_t* outputs = c.data() + offsetof(LightChannelRecord, outputs);
            putU16(outputs, uint16_t(getU16(outputs) | (1u << r)));
            putU16(c.data() + offsetof(LightChannelRecord, time), 0);
            c.shortPress = LightFunction::Toggle;
            c.longPress = LightFunction::None;
        }
    }
}

void ShutterTypeRows::loadFrom(const ModuleChannelMaps& maps) {
    for (int m = 0; m < ShutterModuleCount; ++m) {
        const int n = bytesInSection(m);
        // Row 2 starts at 324 + 36 = 360, so 14 bytes remain of 374: eight kinds and six times.
        // Row 3 would start at 378, past the end, and is skipped.
        if (n > 0) std::memcpy(rows_[size_t(m)].data(), maps.data() + 324 + ShutterTypeRowSize * m, size_t(n));
    }
}

void ShutterTypeRows::storeInto(ModuleChannelMaps& maps) const {
    for (int m = 0; m < ShutterModuleCount; ++m) {
        const int n = bytesInSection(m);
        if (n > 0) std::memcpy(maps.data() + 324 + ShutterTypeRowSize * m, rows_[size_t(m)].data(), size_t(n));
    }
}

std::span<const uint8_t> ShutterTypeRows::row(int module) const {
    if (module < 0 || module >= ShutterModuleCount) return {};
    return rows_[size_t(module)];
}

int ShutterTypeRows::at(int module, int byte) const {
    // The check covers the whole 18-byte row, not its halves, so callers must keep motor within
    // 0-7: kind() with motor 8 would read the first movement time.
    if (module < 0 || module >= ShutterModuleCount || byte < 0 || byte >= ShutterTypeRowSize) return 0;
    return rows_[size_t(module)][size_t(byte)];
}

void ShutterTypeRows::set(int module, int byte, int value) {
    if (module < 0 || module >= ShutterModuleCount || byte < 0 || byte >= ShutterTypeRowSize) return;
    rows_[size_t(module)][size_t(byte)] = uint8_t(std::clamp(value, 0, 255));
}

ShutterControl::Args ShutterControl::move(uint8_t target, uint8_t action, int index) {
    args_[0] = target;
    args_[1] = action;
    // Byte 3 is left alone, and so is targets_.
    args_[2] = uint8_t(index);
    return args_;
}

std::optional<ShutterControl::Args> ShutterControl::position(int index, int v, int reportedPosition) {
    if (index < 0 || index >= ShutterCount) return std::nullopt;
    v = std::clamp(v, 0, 100);
    // Both must match: if 40 was asked and the shutter has since moved to 0, asking for 40 again
    // still yields a command.
    if (v == targets_[size_t(index)] && v == reportedPosition) return std::nullopt;
    args_ = {ShutterTarget::One, ShutterAction::Position, uint8_t(index), uint8_t(v)};
    targets_[size_t(index)] = v;
    return args_;
}

std::array<uint8_t, 2> ShutterControl::calibrate() {
    args_[0] = ShutterTarget::All;
    args_[1] = ShutterAction::Calibrate;
    return {args_[0], args_[1]};
}

} // namespace kyr
