/*
 * Keeps an image of the old radio module's devices up to date from status polls, tells the caller
 * what changed, and builds the module's display texts and requests. OldRadioPollOf picks the
 * module's data out of the online status; DecodeOldRadioStatus stores it in the image and compares
 * it with what earlier decodings left there, starting from the state InitOldRadioImage sets.
 * NoteOldRadioRequest resets counters in that same image, which makes the next decodings ignore
 * frames or hold back the switches. The text and request builders keep no state.
 */
#include "protocol/old_radio.h"

#include <algorithm>
#include <cstring>

#include "image/texts.h"
#include "protocol/online_status.h"

namespace kyr {

namespace {

constexpr int OldRadioFramesTaken = 5;     // decodings after a deletion that take no frame
constexpr int OldRadioCommandSettle = 10;  // decodings after a command before the switches follow
constexpr int OldRadioCounterLimit = 1000; // the counters only need to tell "above 10"

void oldRadioCount(int& counter) { counter = std::min(counter + 1, OldRadioCounterLimit); }

// Full and Device frames share this start: 16 records of 6 bytes fill bytes 0 to 95, and the
// interval follows at 96.
void oldRadioCopyDevices(OldRadioImage& image, const std::array<uint8_t, OldRadioStatusSize>& f) {
    for (int i = 0; i < OldRadioDeviceCount; ++i)
        std::memcpy(image.devices[size_t(i)].b.data(), f.data() + 6 * i, 6);
    image.reportedInterval = f[96];
}

} // namespace

void InitOldRadioImage(OldRadioImage& image) {
    image = OldRadioImage{};
    for (OldRadioDevice& d : image.devices) {
        d.b.fill(0);
        d.b[1] = uint8_t(4 << 2);
        d.b[5] = OldRadioEmptyType;
    }
    // Both tables start alike, so the first device pass compares the module's devices with this
    // initial table.
    image.previousDevices = image.devices;
    image.deviceConfig.fill(OldRadioConfigByte(4, 0, 0, 0));
}

// A part the status lacks leaves its field of the poll at the default, and the decoder then skips
// that part.
OldRadioPoll OldRadioPollOf(const OnlineStatus& s) {
    OldRadioPoll p;
    if (const ModuleRecord* m = s.Module(4)) {
        p.noLink = (*m)[10] != 0;
        p.moduleSoftware = (*m)[8];
        p.statusByte11 = (*m)[11];
    }
    if (s.oldRadioStatus) p.frame = s.oldRadioStatus->b;
    if (s.oldRadioTemperatures) p.temperatures = s.oldRadioTemperatures->b;
    return p;
}

// A kind byte of 's' or 'f' decides alone; for any other value the module's software version tells
// which of the two layouts the frame has.
OldRadioFrame OldRadioFrameKind(uint8_t kind, int moduleSoftware) {
    if (kind == 's') return OldRadioFrame::Status;
    if (kind == 'f') return OldRadioFrame::Full;
    return moduleSoftware > OldRadioDeviceFrameSoftware ? OldRadioFrame::Status : OldRadioFrame::Device;
}

// Stores the poll in the image, then runs a device or status pass as the frame demands, and after
// it the remote, event and temperature steps, which run even without a frame. With no link it
// stops early, and the values kept for comparison stay as they were.
OldRadioPasses DecodeOldRadioStatus(OldRadioImage& image, const OldRadioPoll& poll) {
    OldRadioPasses out;
    oldRadioCount(image.pollsSinceCommand);
    oldRadioCount(image.pollsSinceDelete);
    // The temperatures come with every poll, whatever the module's state.
    if (poll.temperatures)
        for (int k = 0; k < OldRadioTempSensorCount; ++k)
            std::memcpy(image.tempSensors[size_t(k)].b.data(), poll.temperatures->data() + 8 * k, 8);
    if (poll.noLink) {
        out.noLink = true;
        return out;
    }

    // Remote means that neither the device nor the status pass runs; it also holds when no frame
    // was taken.
    enum class Next { Device, Status, Remote } next = Next::Remote;
    // The counter was raised above, so after a reset to 0 five decodings drop their frame and the
    // sixth takes it.
    if (image.pollsSinceDelete > OldRadioFramesTaken && poll.frame) {
        const auto& f = *poll.frame;
        out.frame = OldRadioFrameKind(f[OldRadioFrameKindByte], poll.moduleSoftware);
        switch (out.frame) {
        case OldRadioFrame::Full:
            oldRadioCopyDevices(image, f);
            std::copy_n(f.begin() + 97, 6, image.buttonConfig.begin());
            std::copy_n(f.begin() + 103, 3, image.remoteEvent.b.begin());
            // A remote in the frame puts off the device pass. The new records are already in the
            // image, but the comparison table is untouched, so a later pass still finds the
            // changes.
            next = image.remoteEvent.remote() != 0 ? Next::Remote : Next::Device;
            break;
        case OldRadioFrame::Device:
            oldRadioCopyDevices(image, f);
            next = Next::Device;
            break;
        case OldRadioFrame::Status:
            std::copy_n(f.begin(), OldRadioDeviceCount, image.deviceFlags.begin());
            std::copy_n(f.begin() + 16, 3, image.moduleState.b.begin());
            std::copy_n(f.begin() + 19, 3, image.remoteEvent.b.begin());
            next = Next::Status;
            break;
        case OldRadioFrame::None: break;
        }
    }

    if (next == Next::Device) {
        // Reported even when the pass below is skipped; the flag is cleared only by a pass that
        // runs, so the request can repeat.
        out.fillSettings = image.tableNeedsFill;
        if (!image.devicePassSkip) {
            out.devicePass = true;
            for (int i = 0; i < OldRadioDeviceCount; ++i) {
                const OldRadioDevice& now = image.devices[size_t(i)];
                const OldRadioDevice& before = image.previousDevices[size_t(i)];
                if (before.empty() && !now.empty()) {
                    out.appeared.push_back(i);
                    // A device that appears while the module is in program mode also raises event
                    // 20, apart from the module's own event below.
                    if (image.moduleState.programMode()) out.events.push_back(20);
                } else if (!before.empty() && now.empty()) {
                    out.vanished.push_back(i);
                }
                if (!now.empty() && now.rssi() != 0) {
                    // The flags come from the last Status frame, as Device and Full frames don't
                    // carry them. A device without link gets a gap point, one with reading 0 no
                    // point at all.
                    const bool gap = (image.deviceFlags[size_t(i)] & OldRadioFlag::NoLink) != 0;
                    out.plot.push_back({i, gap, gap ? 0 : now.rssi()});
                }
            }
            // The index after the last device marks the module's noise.
            out.plot.push_back({OldRadioDeviceCount, false, image.moduleState.noise()});
            // Taken only in a pass that runs, so changes that arrived with a skipped frame show up
            // in the next one.
            image.previousDevices = image.devices;
            image.tableNeedsFill = false;
        }
        // Every second device frame is skipped.
        image.devicePassSkip = !image.devicePassSkip;
    } else if (next == Next::Status) {
        out.statusPass = true;
        // After a command sets the counter to 0, ten decodings keep the switches still; the
        // eleventh lets them follow.
        out.slidersFollow = image.pollsSinceCommand > OldRadioCommandSettle;
        const bool program = image.moduleState.programMode();
        out.programModeChanged = program != image.lastProgramMode;
        image.lastProgramMode = program;
    }

    // The remote-control row, and the module's event when it is new.
    const int remote = image.remoteEvent.remote();
    // Clearing is reported once, on the change from a number to 0.
    if (remote != 0) out.remoteShown = true;
    else if (image.lastRemoteNumber != 0) out.remoteCleared = true;
    image.lastRemoteNumber = remote;
    // Byte 1 is left out of the comparison, so a change in it alone does not announce the event
    // again.
    const std::array<uint8_t, 2> event{image.remoteEvent.b[0], image.remoteEvent.b[2]};
    if (event != image.lastAnnounced) {
        const int code = image.remoteEvent.eventCode();
        if (code >= 1 && code <= OldRadioEventCount) out.events.push_back(code);
        // Remembered even when the code is out of range, so the same pair is not looked at again.
        image.lastAnnounced = event;
    }

    const int count = image.tempPassCount;
    // Outside program mode counts 0, 10, 20 and so on pass; in program mode the odd counts pass
    // too, so 0, 1, 3, 5, 7 and 9 of every ten. Wrapping at 1000 keeps this rhythm.
    out.tempPass = count % 10 == 0 || (image.lastProgramMode && (count + 1) % 2 == 0);
    image.tempPassCount = (count + 1) % 1000;
    if (out.tempPass) {
        for (int k = 0; k < OldRadioTempSensorCount; ++k) {
            // Only a change between states 0 and 1 counts, measured against the last temperature
            // pass, not the last poll.
            const int a = image.previousTempSensors[size_t(k)].state(), b = image.tempSensors[size_t(k)].state();
            if ((a == 0 && b == 1) || (a == 1 && b == 0)) out.tempPresenceChanged = true;
        }
        image.previousTempSensors = image.tempSensors;
    }
    return out;
}

// ---- texts -----------------------------------------------------------------------------------

QString RssiQualityText(int rssi) {
    // The limits are inclusive: -70 still gets text 441, -71 gets 442.
    if (rssi >= -50) return Ids(440);
    if (rssi >= -70) return Ids(441);
    if (rssi >= -90) return Ids(442);
    return Ids(443);
}

QString OldRadioTypeText(int type) {
    switch (type) {
    case 0: return Tr(QStringLiteral("IDS_79a"));
    case 1: return Tr(QStringLiteral("IDS_80a"));
    case 2: return Ids(186);
    case 3: return Ids(111);
    case 8: return Ids(112);
    case 10: return Ids(113);
    default: break;
    }
    return type >= 0 && type < OldRadioTypeTextCount ? QString() : QStringLiteral("???");
}

QString OldRadioEventText(int code) {
    switch (code) {
    case 1: return Ids(139);
    case 2: return Ids(630);
    case 3: return Ids(631);
    case 4: return Ids(632);
    case 5: return Ids(147);
    case 6: return Ids(148);
    case 11: return Tr(QStringLiteral("IDS_148a"));
    case 12: return Tr(QStringLiteral("IDS_148b"));
    case 13: return Tr(QStringLiteral("IDS_148c"));
    case 20: return Tr(QStringLiteral("IDS_148d"));
    default: return QString();
    }
}

QString OldRadioSignalLevelText(int level) {
    static const int ids[] = {442, 453, 441, 440};
    return level >= 0 && level < 4 ? Ids(ids[level]) : QString();
}

QStringList OldRadioPulseCountTexts() { return {Ids(444), Ids(445), Ids(446), Ids(447)}; }
QStringList OldRadioPetWeightTexts() { return {Ids(448), Ids(449)}; }

QString OldRadioNumberText(double value) { return QString::asprintf("%.2f", value); }

QString OldRadioBatteryText(int tenths) {
    return tenths >= OldRadioBatteryOkTenths ? OldRadioNumberText(tenths / 10.0) : Ids(456);
}

OldRadioDeviceCells OldRadioDeviceCellsOf(const OldRadioDevice& d, uint8_t flags) {
    OldRadioDeviceCells c;
    c.type = OldRadioTypeText(d.type());
    // An empty device or a type out of range fills only the type cell.
    c.readings = !d.empty() && d.type() < OldRadioTypeTextCount;
    if (!c.readings) return c;
    // A signal of 0 counts as no reading, as in the device pass; the battery cell then stays
    // unset.
    c.noReading = (flags & OldRadioFlag::NoLink) != 0 || d.rssi() == 0;
    if (c.noReading) {
        c.quality = c.rssi = c.lqi = QStringLiteral("---");
    } else {
        c.quality = RssiQualityText(d.rssi());
        c.rssi = QString::number(d.rssi());
        c.lqi = QString::number(d.lqi());
        c.battery = OldRadioBatteryText(d.batteryTenths());
    }
    return c;
}

// ---- device settings -------------------------------------------------------------------------

uint8_t OldRadioConfigByte(int sensitivity, int pulseIndex, int petIndex, uint8_t previous) {
    // Bit 7 is carried over from the previous byte, sensitivity takes bits 3 to 6, pet weight bit
    // 2 and pulse count bits 0 and 1. Sensitivity 5, pulse 2, pet 1 over 0x80 give 0x80 + 40 + 4 +
    // 2 = 0xAE.
    return uint8_t((previous & 0x80) | ((sensitivity & 0x0F) << 3) | ((petIndex & 1) << 2) | (pulseIndex & 3));
}

uint8_t OldRadioFixedConfigByte(uint8_t previous) { return OldRadioConfigByte(8, 0, 0, previous); }

// Pulse and pet must match an item of the lists above exactly, as their position there is the
// value stored. Sensitivity 0 is raised to 1; 9 or a text that is no number is refused.
std::optional<uint8_t> OldRadioConfigFromTexts(const QString& sensitivity, const QString& pulse, const QString& pet,
                                               uint8_t previous) {
    bool ok = false;
    int s = sensitivity.trimmed().toInt(&ok);
    if (!ok || s < 0 || s > 8) return std::nullopt;
    if (s == 0) s = 1;
    const int p = int(OldRadioPulseCountTexts().indexOf(pulse));
    const int w = int(OldRadioPetWeightTexts().indexOf(pet));
    if (p < 0 || w < 0) return std::nullopt;
    return OldRadioConfigByte(s, p, w, previous);
}

// Only the low four bits count: 0x13 gives item 3, while 0x18 gives -1, no item.
int OldRadioNibbleItem(int nibble) { return (nibble & 0x0F) >= 8 ? -1 : (nibble & 0x0F); }

// ---- requests --------------------------------------------------------------------------------

int OldRadioIntervalItem(int code) {
    for (int i = 0; i < 3; ++i)
        if (OldRadioIntervalCodes[i] == code) return i;
    return -1;
}

// Such a request is the command byte followed by zeros; commands that need a number or settings
// are refused here.
std::optional<OldRadioRequest> OldRadioPlainRequest(OldRadioCommand command) {
    switch (command) {
    case OldRadioProgramOff: case OldRadioProgramOn: case OldRadioWalkTestOff: case OldRadioWalkTestOn:
    case OldRadioDeleteAllDetectors: case OldRadioDeleteAllRemotes: case OldRadioDeleteAllTempSensors: {
        OldRadioRequest r{};
        r[0] = command;
        return r;
    }
    default: return std::nullopt;
    }
}

std::optional<OldRadioRequest> OldRadioNumberRequest(OldRadioCommand command, int number) {
    int limit = 0;
    switch (command) {
    case OldRadioDeleteDetector: limit = OldRadioDeviceCount; break;
    case OldRadioDeleteRemote: limit = OldRadioRemoteCount; break;
    case OldRadioDeleteTempSensor: limit = 4; break;
    default: return std::nullopt;
    }
    // Numbers count from 1, so 0 is refused and the limit itself is allowed.
    if (number < 1 || number > limit) return std::nullopt;
    OldRadioRequest r{};
    r[0] = command;
    r[1] = uint8_t(number);
    return r;
}

// Byte 0 holds the command, byte 1 the interval, bytes 2 to 17 the device settings and 18 to 23
// the buttons. An interval outside the three known codes gives no request.
std::optional<OldRadioRequest> OldRadioConfigRequest(int intervalSeconds,
                                                     const std::array<uint8_t, OldRadioDeviceCount>& deviceConfig,
                                                     const std::array<uint8_t, 6>& buttonConfig) {
    if (OldRadioIntervalItem(intervalSeconds) < 0) return std::nullopt;
    OldRadioRequest r{};
    r[0] = OldRadioConfiguration;
    r[1] = uint8_t(intervalSeconds);
    std::copy(deviceConfig.begin(), deviceConfig.end(), r.begin() + 2);
    std::copy(buttonConfig.begin(), buttonConfig.end(), r.begin() + 18);
    return r;
}

// Starts the waiting periods that DecodeOldRadioStatus counts: mode and configuration commands
// hold back the switches, detector deletions the frames. Deleting remotes or temperature sensors
// starts neither.
void NoteOldRadioRequest(OldRadioImage& image, OldRadioCommand command) {
    switch (command) {
    case OldRadioProgramOff: case OldRadioProgramOn: case OldRadioWalkTestOff: case OldRadioWalkTestOn:
    case OldRadioConfiguration: image.pollsSinceCommand = 0; break;
    case OldRadioDeleteAllDetectors: case OldRadioDeleteDetector: image.pollsSinceDelete = 0; break;
    default: break;
    }
}

QString OldRadioConfirmationText(int command) {
    // Indexed by the command's value, so the order matters: command 0 gives text 1005, command 1
    // text 1004.
    static const int ids[] = {1005, 1004, 1009, 1010, 1006, 1007, 1008};
    return command >= 0 && command < 7 ? Ids(ids[command]) : QString();
}

} // namespace kyr
