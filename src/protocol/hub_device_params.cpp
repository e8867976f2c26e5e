/*
 * Converts between the settings panel's values and the packed bytes of a device or shutter
 * controller. The device type decides what bytes 1 to 5 mean, so storing and reading branch on it
 * in the same way and must be changed together. An edit goes through the store that also takes the
 * values as shown: it rebuilds all bytes from the controls, then puts back the loaded bits of each
 * value the user did not change. Shutter controllers have one layout and are stored in place.
 */
#include "protocol/hub_device_params.h"

#include <algorithm>

#include "image/bytes.h"
#include "protocol/hub_device_config.h"

namespace kyr {

namespace {

constexpr int HubTypeMotion = 1, HubTypeBatteryIo = 5, HubTypeIo24 = 6, HubTypeIo230 = 7;

// Both of these types have two channels, each with a mode, a bistable flag and a time word.
bool hubParamsTwoChannel(int type) { return type == HubTypeIo24 || type == HubTypeIo230; }

int hubParamsMode(int mode) { return std::clamp(mode, 0, HubControlModeCount - 1); }

} // namespace

HubParamsPage HubParamsPageFor(HubParamsKind kind, int deviceType) {
    // A shutter controller has its page whatever the type says, so the kind is tested first.
    if (kind == HubParamsKind::Shutter) return HubParamsPage::Shutter;
    switch (deviceType) {
    case HubTypeMotion: return HubParamsPage::Motion;
    case HubTypeBatteryIo: return HubParamsPage::BatteryInputOutput;
    case HubTypeIo24:
    case HubTypeIo230: return HubParamsPage::InputOutput;
    default: return HubParamsPage::None;
    }
}

bool StoreHubDeviceParams(int type, const HubDeviceParams& p, HubDeviceConfig& c) {
    if (type == 0) return false;
    // Clearing first leaves zero in the bytes the type has no control for, also when the type at
    // this position has changed.
    c.fill(0);
    c[0] = uint8_t((std::clamp(p.supervision, 0, 31) & 0x1F) | (p.economy ? 0x20 : 0));
    if (type == HubTypeMotion) {
        c[1] = uint8_t(std::clamp(p.sensitivity, 1, 3));
        c[2] = p.presence ? 1 : 0;
    } else if (type == HubTypeBatteryIo) {
        c[1] = p.outputOneSecond ? 1 : 0;
    } else if (hubParamsTwoChannel(type)) {
        // A bistable input only goes with the toggle mode.
        const int m1 = hubParamsMode(p.mode[0]), m2 = hubParamsMode(p.mode[1]);
        const bool b1 = p.bistable[0] && m1 == HubControlModeToggle, b2 = p.bistable[1] && m2 == HubControlModeToggle;
        // Bits 0-2 and 3-5 hold the two modes, bits 6 and 7 the bistable flags. Modes 0 and 3 with
        // the first input bistable give 0 + 24 + 64 = 88. The modes are clamped to 4, so the sum
        // cannot carry into a neighbouring field.
        c[1] = uint8_t(m1 + 8 * m2 + (b1 ? 64 : 0) + (b2 ? 128 : 0));
        putU16(c.data() + 2, HubTimeWord(p.seconds[0], p.oneSecond[0]));
        putU16(c.data() + 4, HubTimeWord(p.seconds[1], p.oneSecond[1]));
    }
    return true;
}

namespace {

// Bits `mask` of byte `at` as they were in `from`.
void keepBits(HubDeviceConfig& c, const HubDeviceConfig& from, int at, uint8_t mask) {
    c[size_t(at)] = uint8_t((c[size_t(at)] & ~mask) | (from[size_t(at)] & mask));
}

} // namespace

bool StoreHubDeviceParams(int type, const HubDeviceParams& p, const HubDeviceParams& shown, HubDeviceConfig& c) {
    if (type == 0) return false;
    if (p == shown) return true;
    // The copy has to be taken before the store below, which clears the bytes.
    const HubDeviceConfig loaded = c;
    StoreHubDeviceParams(type, p, c);
    if (p.supervision == shown.supervision) keepBits(c, loaded, 0, 0x1F);
    if (p.economy == shown.economy) keepBits(c, loaded, 0, 0x20);
    if (type == HubTypeMotion) {
        if (p.sensitivity == shown.sensitivity) keepBits(c, loaded, 1, 0xFF);
        if (p.presence == shown.presence) keepBits(c, loaded, 2, 0x01);
    } else if (type == HubTypeBatteryIo) {
        if (p.outputOneSecond == shown.outputOneSecond) keepBits(c, loaded, 1, 0xFF);
    } else if (hubParamsTwoChannel(type)) {
        for (int n = 0; n < 2; ++n) {
            // Mode n occupies three bits from bit 3 * n: mask 0x07 for the first channel, 0x38 for
            // the second.
            if (p.mode[n] == shown.mode[n]) keepBits(c, loaded, 1, uint8_t(7 << (3 * n)));
            if (p.bistable[n] == shown.bistable[n]) keepBits(c, loaded, 1, uint8_t(0x40 << n));
            // The time word: bits 0-14 the time and its unit, bit 15 the 1-s output.
            if (p.seconds[n] == shown.seconds[n]) {
                // A word of 0x4005 is shown as 300 s, and a fresh store would write 300 as plain
                // seconds, 0x012C. Taking the loaded bits back keeps the 5 minutes as they were.
                keepBits(c, loaded, 2 + 2 * n, 0xFF);
                keepBits(c, loaded, 3 + 2 * n, 0x7F);
            }
            if (p.oneSecond[n] == shown.oneSecond[n]) keepBits(c, loaded, 3 + 2 * n, 0x80);
        }
    }
    return true;
}

HubDeviceParams HubDeviceParamsOf(int type, const HubDeviceConfig& c) {
    // Fields the type does not use keep their defaults, so they compare equal between the shown
    // and the edited values.
    HubDeviceParams p;
    p.supervision = c[0] & 0x1F;
    p.economy = (c[0] & 0x20) != 0;
    if (type == HubTypeMotion) {
        p.sensitivity = std::clamp(int(c[1]), 1, 3);
        p.presence = (c[2] & 1) != 0;
    } else if (type == HubTypeBatteryIo) {
        p.outputOneSecond = c[1] != 0;
    } else if (hubParamsTwoChannel(type)) {
        // Three bits can hold 5 to 7, which the mode list lacks; they show as its last item, 4.
        p.mode[0] = std::min(c[1] & 7, HubControlModeCount - 1);
        p.mode[1] = std::min((c[1] >> 3) & 7, HubControlModeCount - 1);
        p.bistable[0] = (c[1] & 0x40) != 0;
        p.bistable[1] = (c[1] & 0x80) != 0;
        for (int n = 0; n < 2; ++n) {
            const uint16_t word = getU16(c.data() + 2 + 2 * n);
            p.seconds[n] = HubTimeWordSeconds(word);
            p.oneSecond[n] = HubTimeWordOneSecond(word);
        }
    }
    return p;
}

void StoreHubShutterParams(const HubShutterParams& p, HubShutterConfig& c) {
    c[0] = uint8_t((c[0] & 0xC0) | 0x20 | (std::clamp(p.supervision, 0, 31) & 0x1F));
    // Blind type in bit 0, local control in bits 1-2, toff from bit 3 up: 1, 2 and 3 give 1 + 4 +
    // 24 = 29, which the reader below splits back into the same three values.
    c[1] = uint8_t(std::clamp(p.blindType, 0, 1) + 2 * std::clamp(p.localControl, 0, 2) + 8 * std::clamp(p.toff, 0, HubToffMax));
    c[2] = uint8_t(std::clamp(p.tmov, 0, HubTmovMax) & 0x7F);
}

HubShutterParams HubShutterParamsOf(const HubShutterConfig& c) {
    HubShutterParams p;
    p.supervision = c[0] & 0x1F;
    p.blindType = c[1] & 1;
    p.localControl = (c[1] >> 1) & 3;
    p.toff = c[1] >> 3;
    p.tmov = c[2] & 0x7F;
    return p;
}

QString HubDeviceSettingsText(const HubDeviceConfig& c) {
    // Bytes 1 to 5 appear as stored, so an I/O module's packed mode byte shows as one number.
    return QStringLiteral("%1,%2,%3,%4,%5,%6,%7")
        .arg(c[0] & 0x1F).arg((c[0] >> 5) & 1).arg(c[1]).arg(c[2]).arg(c[3]).arg(c[4]).arg(c[5]);
}

QString HubShutterSettingsText(const HubShutterConfig& c) {
    return QStringLiteral("%1,%2,%3").arg(c[0] & 0x1F).arg(c[1]).arg(c[2]);
}

} // namespace kyr
