/*
 * Simulates a radio hub behind a panel: it keeps devices, shutters, sensors, keyfobs and settings
 * in memory and answers hub commands about them. A request to the panel goes through Handle to the
 * handler registered for its command byte; the answer returns at once and is also kept for the
 * next status poll. While none is pending, polls alternate between device status and radio data.
 * The hub's lock guards this state, and the answer builders take it again inside handlers that
 * hold it, so it has to be recursive. ApplyHubOptions fills the hub first and installs the
 * handlers last.
 */
#include "sim/sim_hub.h"

#include <algorithm>
#include <bit>
#include <memory>

#include <QCommandLineParser>

#include "image/bytes.h"
#include "image/settings_records.h"
#include "image/text_fields.h"
#include "protocol/commands.h"
#include "protocol/status_block.h"
#include "sim/panel_simulator.h"

namespace kyr::sim {

namespace {

// Counted from 0; indexes both the module status table of the poll and the module slots of the
// settings.
constexpr int SimHubSlot = 39;
// Hub command codes as the requests carry them.
enum : uint8_t {
    SimHubLearnOff = 0, SimHubLearnOn = 1, SimHubWalkOff = 2, SimHubWalkOn = 3, SimHubAdd = 4, SimHubDelete = 5,
    SimHubWriteSettings = 6, SimHubReadSettings = 7, SimHubReadSerials = 8, SimHubMoveUp = 9, SimHubMoveDown = 10,
    SimHubReadBackup = 14, SimHubWriteBackup = 15,
};
// Hub event codes the commands raise.
enum : uint8_t {
    SimEvKeyfobDeleted = 2, SimEvKeyfobsDeleted = 3, SimEvLearnOn = 7, SimEvLearnOff = 8, SimEvWalkOn = 9,
    SimEvWalkOff = 10, SimEvDeviceDeleted = 11, SimEvAllDeleted = 12, SimEvDeviceAdded = 13, SimEvSettingsSaved = 14,
    SimEvSettingsRead = 16,
};

// Appends six bytes, the serial with its lowest byte first: 0x01A0B0C1 goes out as C1 B0 A0 01,
// then sw and hw.
void simHubPutSerial(std::vector<uint8_t>& out, uint32_t serial, uint8_t sw, uint8_t hw) {
    out.push_back(uint8_t(serial));
    out.push_back(uint8_t(serial >> 8));
    out.push_back(uint8_t(serial >> 16));
    out.push_back(uint8_t(serial >> 24));
    out.push_back(sw);
    out.push_back(hw);
}

std::vector<uint8_t> simHubAnswer(char kind, const std::vector<uint8_t>& payload) {
    // The length byte stops at 255, while the payload is appended in full; callers keep their
    // payloads below that.
    std::vector<uint8_t> out{uint8_t(kind), uint8_t(std::min<size_t>(payload.size(), 255))};
    out.insert(out.end(), payload.begin(), payload.end());
    return out;
}

// The caller holds the hub's lock. There is room for one event, so a new one replaces an event no
// answer has carried yet.
void simHubRaise(SimHubPanel& hub, uint8_t code, uint8_t data0 = 0) {
    hub.eventCode = code;
    hub.eventData = {data0, 0, 0, 0};
}

// A device added by serial number: the hub learns its type from the device itself; here
// the serial's top byte stands for it.
uint8_t simHubTypeOfSerial(uint32_t serial) {
    // The result stays within 1-8, because type 0 marks an empty position: top byte 0x06 gives 6,
    // 0x0A gives 10 % 9 = 1, and 0x09 gives 0, which becomes 1.
    const uint8_t t = uint8_t((serial >> 24) % 9);
    return t == 0 ? 1 : t;
}

} // namespace

SimHubPanel::SimHubPanel() {
    // Supervision 10 for every position, interval 60 s, keyfob pairs zone 1.
    for (int k = 0; k < 32; ++k) settings[size_t(6 * k)] = 10;
    // The interval takes bytes 240 and 241, right before the two bytes set next.
    putU16(settings.data() + 240, 60);
    settings[242] = 0x5A;   // the hub's own two bytes
    settings[243] = 0xA5;

    // Learn mode and walk test: a flag of the hub's state and the event saying so.
    struct FlagCommand {
        uint8_t command, flag, event;
        bool on;
    };
    // Both modes share one handler body. Learn mode on turns flags 0x20 into 0x30 and off turns it
    // back, so the walk test bit is not disturbed.
    const FlagCommand flagCommands[] = {{SimHubLearnOff, 0x10, SimEvLearnOff, false},
                                        {SimHubLearnOn, 0x10, SimEvLearnOn, true},
                                        {SimHubWalkOff, 0x20, SimEvWalkOff, false},
                                        {SimHubWalkOn, 0x20, SimEvWalkOn, true}};
    for (const FlagCommand& f : flagCommands)
        SetHubCommand(*this, f.command, [f](SimHubPanel& h, PanelSession*, const std::vector<uint8_t>&) {
            std::lock_guard l(h.lock);
            h.flags = f.on ? uint8_t(h.flags | f.flag) : uint8_t(h.flags & ~f.flag);
            simHubRaise(h, f.event);
            return h.DeviceStatusAnswer();
        });
    // The request holds the class in byte 2, the position in byte 3 and the serial from byte 4 on,
    // hence at least 8 bytes. Whatever sat at the position is replaced. A short request, an
    // unknown class or a position outside the class's table gets the refusal '0', 0 and raises no
    // event.
    SetHubCommand(*this, SimHubAdd, [](SimHubPanel& h, PanelSession*, const std::vector<uint8_t>& r) {
        std::lock_guard l(h.lock);
        if (r.size() < 8) return std::vector<uint8_t>{'0', 0};
        const uint8_t cls = r[2], pos = r[3];
        const uint32_t serial = getU32(r.data() + 4);
        if (cls == 1 && pos < 32) h.devices[pos] = SimHubDevice{simHubTypeOfSerial(serial), serial};
        else if (cls == 2 && pos < 16) h.shutters[pos] = SimHubShutter{true, serial};
        else if (cls == 3 && pos < 8) {
            h.sensors[pos] = SimHubSensor{};
            h.sensors[pos].serial = serial;
            // The first two bytes are the temperature in tenths, low byte first: 0x00DC = 220, so
            // a new sensor shows 22.0 C.
            h.sensors[pos].status = {0xDC, 0x00, 45, uint8_t(-58), 110, 1, 30, 0, 0, 0, 0, 1, 0x13, 0};
        } else if (cls == 5 && pos < 8) h.keyfobs[pos] = serial;
        else return std::vector<uint8_t>{'0', 0};
        simHubRaise(h, SimEvDeviceAdded);
        return h.DeviceStatusAnswer();
    });
    // Byte 2 names the class and byte 3 the position; position 255 clears the whole class and
    // raises the event for "all" instead of the one for a single entry.
    SetHubCommand(*this, SimHubDelete, [](SimHubPanel& h, PanelSession*, const std::vector<uint8_t>& r) {
        std::lock_guard l(h.lock);
        if (r.size() < 4) return std::vector<uint8_t>{'0', 0};
        const uint8_t cls = r[2], pos = r[3];
        const bool all = pos == 255;
        // Each loop below runs over the full table of its class, so the same test serves one
        // position and all of them without indexing by an unchecked number.
        auto hit = [&](size_t k) { return all || k == pos; };
        for (size_t k = 0; k < 32; ++k)
            if (cls == 1 && hit(k)) h.devices[k] = SimHubDevice{};
        for (size_t k = 0; k < 16; ++k)
            if (cls == 2 && hit(k)) h.shutters[k] = SimHubShutter{};
        for (size_t k = 0; k < 8; ++k) {
            if (cls == 3 && hit(k)) h.sensors[k] = SimHubSensor{};
            if (cls == 5 && hit(k)) h.keyfobs[k] = 0;
        }
        // Keyfobs have deletion events of their own; the other classes share a pair.
        if (cls == 5) simHubRaise(h, all ? SimEvKeyfobsDeleted : SimEvKeyfobDeleted);
        else simHubRaise(h, all ? SimEvAllDeleted : SimEvDeviceDeleted);
        return h.DeviceStatusAnswer();
    });
    SetHubCommand(*this, SimHubWriteSettings, [](SimHubPanel& h, PanelSession*, const std::vector<uint8_t>& r) {
        std::lock_guard l(h.lock);
        // Two leading bytes and 253 bytes of settings make 255. A shorter request is refused
        // before anything is copied, so the settings are never half replaced.
        if (r.size() < 255) return std::vector<uint8_t>{'0', 0};
        std::copy(r.begin() + 2, r.begin() + 255, h.settings.begin());
        simHubRaise(h, SimEvSettingsSaved);
        return std::vector<uint8_t>{'5', 0};
    });
    SetHubCommand(*this, SimHubReadSettings, [](SimHubPanel& h, PanelSession*, const std::vector<uint8_t>&) {
        std::lock_guard l(h.lock);
        // This answer does not carry the event itself; it shows in the next device status answer.
        simHubRaise(h, SimEvSettingsRead);
        return h.SettingsAnswer();
    });
    SetHubCommand(*this, SimHubReadSerials, [](SimHubPanel& h, PanelSession*, const std::vector<uint8_t>& r) {
        std::lock_guard l(h.lock);
        // Without a class byte class 0 is asked for, which yields an answer with no serials.
        return h.SerialsAnswer(r.size() > 2 ? r[2] : 0);
    });
    // Builds the handler for one direction; up is copied into it, since the handler outlives this
    // call.
    auto move = [](bool up) {
        return [up](SimHubPanel& h, PanelSession*, const std::vector<uint8_t>& r) {
            std::lock_guard l(h.lock);
            if (r.size() < 4) return std::vector<uint8_t>{'0', 0};
            // Signed numbers on purpose: moving position 0 up gives -1, which the range checks
            // below reject, where an unsigned byte would wrap to 255.
            const int cls = r[2], pos = r[3], to = up ? pos - 1 : pos + 1;
            // The two positions trade their whole records, serial and state included, so moving
            // next to an empty position leaves the old one empty. At either end of the table
            // nothing moves.
            if (cls == 1 && to >= 0 && to < 32 && pos < 32) std::swap(h.devices[size_t(pos)], h.devices[size_t(to)]);
            if (cls == 2 && to >= 0 && to < 16 && pos < 16) std::swap(h.shutters[size_t(pos)], h.shutters[size_t(to)]);
            simHubRaise(h, 1);
            return h.DeviceStatusAnswer();
        };
    };
    SetHubCommand(*this, SimHubMoveUp, move(true));
    SetHubCommand(*this, SimHubMoveDown, move(false));
    // The block follows the request as a message of its own; a block the hub laid out
    // brings its devices and settings back.
    SetHubCommand(*this, SimHubWriteBackup, [](SimHubPanel& h, PanelSession* s, const std::vector<uint8_t>&) {
        // The hub's lock is not held here, so waiting for the block does not stop other users of
        // the hub. Without a session nothing is received, and the restore works from the backup
        // already stored.
        if (s && !AnswerHubBackupRequest(*s, SimHubWriteBackup, h.backup, 48)) return std::vector<uint8_t>{'0', 0};
        h.RestoreFromBackup();
        return h.DeviceStatusAnswer();
    });
}

// Byte 0 of the request is its length and byte 1 the command. The handler is copied out under the
// lock and called after it is released, so it may wait on the session and take the lock itself. A
// request without a command byte or with an unregistered command gets '0', 0.
std::vector<uint8_t> SimHubPanel::Handle(const std::vector<uint8_t>& request, PanelSession* session) {
    SimHubCommand command;
    {
        std::lock_guard l(lock);
        // Logged before the lookup, so refused requests are recorded too.
        requests.push_back(request);
        if (request.size() >= 2) {
            const auto it = commands.find(request[1]);
            if (it != commands.end()) command = it->second;
        }
    }
    return command ? command(*this, session, request) : std::vector<uint8_t>{'0', 0};
}

// Replaces the handler the command had, which lets a test put its own in place of one from the
// constructor.
void SetHubCommand(SimHubPanel& hub, uint8_t command, SimHubCommand handler) {
    std::lock_guard l(hub.lock);
    hub.commands[command] = std::move(handler);
}

uint8_t SimHubShutter::flagsAt(SimShutterTravel::Clock::time_point now) const {
    // A shutter that was not driven reports its stored flags, which is how the sample's fixed
    // fault codes get through.
    if (!travel.driven) return flags;
    // The position in steps of 5 %, bit 0 while raising, bit 1 while lowering.
    const int direction = travel.directionAt(now);
    // Adding 2 rounds to the nearest step: 37 % gives 39 / 5 = 7 and 38 % gives 8. Raising at 37 %
    // is thus 7 << 3 | 1 = 0x39.
    const int code = (travel.positionAt(now) + 2) / 5;
    return uint8_t(code << 3 | (direction > 0 ? 0x01 : 0) | (direction < 0 ? 0x02 : 0));
}

// The payload is a row of sections, each an id, a length and a body: 1 devices, 2 shutters, 5 the
// keyfob event, 6 the hub's own state. With every position taken it is 70 + 22 + 8 + 11 = 111
// bytes, so with its header it fits the first 118 bytes a poll carries.
std::vector<uint8_t> SimHubPanel::DeviceStatusAnswer() const {
    std::lock_guard l(lock);
    std::vector<uint8_t> p;
    uint32_t mask = 0;
    std::vector<uint8_t> entries;
    for (size_t k = 0; k < 32; ++k)
        if (devices[k].type != 0) {
            // Empty positions have no entry, so a reader needs the mask to place the others:
            // devices at 0 and 2 give mask 0x05 and two entries, in that order.
            mask |= 1u << k;
            entries.push_back(devices[k].state0);
            entries.push_back(devices[k].state1);
        }
    p.push_back(1);
    p.push_back(uint8_t(4 + entries.size()));
    for (int i = 0; i < 4; ++i) p.push_back(uint8_t(mask >> (8 * i)));
    p.insert(p.end(), entries.begin(), entries.end());

    uint16_t smask = 0;
    std::vector<uint8_t> flagsOf;
    // One clock reading for all shutters, so their positions belong to the same moment.
    const auto now = SimShutterTravel::Clock::now();
    for (size_t k = 0; k < 16; ++k)
        if (shutters[k].present) {
            smask = uint16_t(smask | (1u << k));
            flagsOf.push_back(shutters[k].flagsAt(now));
        }
    p.push_back(2);
    p.push_back(uint8_t(4 + flagsOf.size()));
    // The mask has 16 bits but fills four bytes, as the device mask does.
    p.insert(p.end(), {uint8_t(smask), uint8_t(smask >> 8), 0, 0});
    p.insert(p.end(), flagsOf.begin(), flagsOf.end());

    p.push_back(5);
    p.push_back(6);
    p.insert(p.end(), keyfobEvent.begin(), keyfobEvent.end());
    p.push_back(6);
    p.push_back(9);
    // Nine bytes, matching the length pushed above; a field added here has to change that number
    // too.
    p.insert(p.end(), {flags, supply, uint8_t(noise), eventCode, eventData[0], eventData[1], eventData[2],
                       eventData[3], 0});
    return simHubAnswer('1', p);
}

// Built like the device status, with six bytes per device and four per shutter, and with the same
// masks telling which positions have an entry.
std::vector<uint8_t> SimHubPanel::RadioAnswer() const {
    std::lock_guard l(lock);
    std::vector<uint8_t> p;
    uint32_t mask = 0;
    std::vector<uint8_t> entries;
    for (size_t k = 0; k < 32; ++k) {
        const SimHubDevice& d = devices[k];
        if (d.type == 0) continue;
        mask |= 1u << k;
        entries.insert(entries.end(), {d.type, d.battery, d.lqi, uint8_t(d.rssi), d.heard, uint8_t(d.reportsFault)});
    }
    p.push_back(1);
    p.push_back(uint8_t(4 + entries.size()));
    for (int i = 0; i < 4; ++i) p.push_back(uint8_t(mask >> (8 * i)));
    p.insert(p.end(), entries.begin(), entries.end());
    uint16_t smask = 0;
    std::vector<uint8_t> sentries;
    for (size_t k = 0; k < 16; ++k)
        if (shutters[k].present) {
            smask = uint16_t(smask | (1u << k));
            sentries.insert(sentries.end(), {shutters[k].lqi, uint8_t(shutters[k].rssi), shutters[k].heard, 0});
        }
    // An answer holds at most 250 payload bytes (what a poll carries): a hub full of
    // devices leaves its shutters to the next answer.
    if (p.size() + 6 + sentries.size() <= 250) {
        // The section goes in whole or not at all. 32 devices take 6 + 192 = 198 bytes, which
        // leaves room for 11 shutters (198 + 6 + 44 = 248) but not for 12.
        p.push_back(2);
        p.push_back(uint8_t(4 + sentries.size()));
        p.insert(p.end(), {uint8_t(smask), uint8_t(smask >> 8), 0, 0});
        p.insert(p.end(), sentries.begin(), sentries.end());
    }
    return simHubAnswer('2', p);
}

// Unlike the status answers, this one lists empty positions as serial 0 and needs no mask:
// position k starts at payload byte 2 + 6 * k. For 32 devices that makes 194 bytes. Other classes
// than 1-3 get the two leading bytes alone.
std::vector<uint8_t> SimHubPanel::SerialsAnswer(int deviceClass) const {
    std::lock_guard l(lock);
    std::vector<uint8_t> p{uint8_t(deviceClass), 0};
    if (deviceClass == 1)
        for (const SimHubDevice& d : devices) simHubPutSerial(p, d.type ? d.serial : 0, d.software, d.hardware);
    else if (deviceClass == 2)
        for (const SimHubShutter& s : shutters) simHubPutSerial(p, s.present ? s.serial : 0, s.software, s.hardware);
    else if (deviceClass == 3)
        for (const SimHubSensor& s : sensors) simHubPutSerial(p, s.serial, s.software, s.hardware);
    return simHubAnswer('3', p);
}

std::vector<uint8_t> SimHubPanel::SettingsAnswer() const {
    std::lock_guard l(lock);
    // The second byte is 0 here and not a length, so the reader has to know the size of the
    // settings.
    std::vector<uint8_t> out{'4', 0};
    out.insert(out.end(), settings.begin(), settings.end());
    return out;
}

// Spreads one answer over two areas of the poll block. Shorter answers are padded with zeros, so
// no tail of an earlier answer stays behind, and bytes beyond the end of the block are skipped.
void SimHubPanel::PutIntoPoll(const std::vector<uint8_t>& answer, std::vector<uint8_t>& block) {
    std::array<uint8_t, 2 + 250> whole{};
    std::copy_n(answer.begin(), std::min(answer.size(), whole.size()), whole.begin());
    auto put = [&block](int at, const uint8_t* from, int n) {
        for (int i = 0; i < n; ++i)
            if (size_t(at + i) < block.size()) block[size_t(at + i)] = from[i];
    };
    put(status::HubReplyCopy, whole.data(), 118);
    // The continuation starts at payload byte 110, answer byte 112, while the first area runs to
    // byte 117: six bytes appear in both. It ends at 112 + 140 = 252, the size of the padded
    // answer.
    put(status::HubContinuation, whole.data() + 2 + 110, 140);
}

void SimHubPanel::LoadSample() {
    std::lock_guard l(lock);
    // Resets the position to defaults with this type and serial and returns it, so the lines below
    // state only what differs.
    auto dev = [this](int p, uint8_t type, uint32_t serial) -> SimHubDevice& {
        devices[size_t(p)] = SimHubDevice{type, serial};
        return devices[size_t(p)];
    };
    dev(0, 1, 0x01A0B0C1).state0 = 0x08;                                // PIR, violated
    dev(1, 2, 0x02A0B0C2);                                              // contact
    SimHubDevice& io24 = dev(2, 6, 0x06A0B0C3);                         // two-row I/O module
    io24.state0 = 0x08 | 0x40;
    SimHubDevice& flood = dev(3, 3, 0x03A0B0C4);                        // flood detector, fault
    flood.state1 = 0x01;
    flood.reportsFault = true;
    SimHubDevice& smoke = dev(4, 4, 0x04A0B0C5);                        // smoke detector, weak battery
    smoke.state1 = 0x02 | 0x04;
    smoke.battery = 24;
    dev(5, 5, 0x05A0B0C6).state0 = 0x20;                                // battery I/O module, output on
    SimHubDevice& io230 = dev(7, 7, 0x07A0B0C7);                        // position 6 empty
    io230.state0 = 0x10 | 0x20;
    io230.rssi = -85;
    io230.lqi = 40;
    io230.state1 = 0x04;
    SimHubDevice& socket = dev(8, 8, 0x08A0B0C8);
    socket.state0 = 0x20;
    socket.software = 255;
    SimHubDevice& tampered = dev(9, 1, 0x01A0B0C9);                     // tamper
    tampered.state0 = 0x80;
    tampered.state1 = 0x08;
    shutters[0] = SimHubShutter{true, 0x0AB0C001};
    shutters[0].flags = uint8_t(7 << 3 | 0x01);                          // raising, 35 %
    shutters[1] = SimHubShutter{true, 0x0AB0C002};
    // Codes 0-20 are positions in 5 % steps, 20 being 100 %. Higher codes carry other states, here
    // 20 + 7.
    shutters[1].flags = uint8_t(27 << 3 | 0x04);                         // fault number 7
    shutters[2] = SimHubShutter{true, 0x0AB0C003};
    shutters[2].flags = uint8_t(22 << 3);                                // no shutter fitted
    shutters[2].rssi = -90;
    shutters[2].lqi = 20;
    sensors[0].serial = 0x0C000001;
    sensors[0].status = {0xE7, 0x00, 48, uint8_t(-55), 120, 1, 31, 0, 0, 0, 0, 2, 0x13, 0};        // 23.1 C, RHT
    sensors[1].serial = 0x0C000002;
    // Negative temperatures are in two's complement: 0xFF38 is -200 tenths.
    sensors[1].status = {0x38, 0xFF, 0, uint8_t(-80), 60, 1, 28, 0, 0, 0, 0, 4, 0xA9, 0};         // -20.0 C, probe, yellow
    sensors[2].serial = 0x0C000003;
    sensors[2].status = {0, 0, 0, 0, 127, 2, 0, 0, 0, 0, 0, 60, 0x10, 0};                          // no connection
    keyfobs[0] = 0x12345678;
    // The last four bytes repeat the serial of keyfob 0, highest byte first, the reverse of the
    // order in serial answers.
    keyfobEvent = {3, 0x25, 0x12, 0x34, 0x56, 0x78};
    // Position 1 (contact) has no settings: the supervision field 0 colours it orange.
    settings[6] = 0;
}

// Entry p of the list sets position p, and positions after the list's end keep what they had.
// Empty entries are skipped and do not count: "1,,2" fills positions 0 and 1, so an empty position
// has to be written as 0.
bool SimHubPanel::LoadTypes(const QString& list, QString* error) {
    std::lock_guard l(lock);
    const QStringList parts = list.split(u',', Qt::SkipEmptyParts);
    if (parts.size() > 32) {
        if (error) *error = QStringLiteral("at most 32 positions");
        return false;
    }
    for (qsizetype p = 0; p < parts.size(); ++p) {
        bool ok = false;
        const int t = parts[p].trimmed().toInt(&ok);
        if (!ok || t < 0 || t > 8) {
            if (error) *error = QStringLiteral("a device type is 0-8: ") + parts[p];
            return false;
        }
        // The type goes into the serial's top byte, where simHubTypeOfSerial would find it again:
        // type 6 at position 2 gets 0x06000102.
        devices[size_t(p)] = t == 0 ? SimHubDevice{} : SimHubDevice{uint8_t(t), uint32_t(t) << 24 | uint32_t(0x100 + p)};
    }
    return true;
}

// The handlers keep plain pointers to the hub and the simulator, so both must outlive their use.
// The poll handler wraps the one present at this call; one set afterwards would replace the hub's
// part.
void InstallHubHandlers(PanelSimulator& sim, SimHubPanel& hub) {
    SimHubPanel* h = &hub;
    sim.setHandler(CmdHubRequest, [h](PanelSession& s, const std::vector<uint8_t>& m) {
        // The length in m[1] counts itself: with m[1] = 8 the request is m[1] to m[8], eight
        // bytes. A length beyond the message is cut to what arrived.
        const size_t n = m.size() > 1 ? m[1] : 0;
        std::vector<uint8_t> request(m.begin() + 1, m.begin() + std::ptrdiff_t(std::min(m.size(), 1 + n)));
        bool linkLost = false;
        {
            std::lock_guard l(h->lock);
            linkLost = h->linkLost;
        }
        // 0xFF stands for "no command" and equals none of the hub's codes.
        const uint8_t command = request.size() >= 2 ? request[1] : 0xFF;
        // Without its hub the panel refuses the request (a backup write's block still
        // comes, and is dropped).
        if (linkLost) {
            {
                // Handle is not reached on this path, so the request is logged here; the backup
                // read below does the same.
                std::lock_guard l(h->lock);
                h->requests.push_back(request);
            }
            if (command == SimHubWriteBackup) {
                std::vector<uint8_t> dropped;
                s.receive(dropped, s.simulator().config().exchangeTimeoutMs);
            }
            s.sendStatusWord(0);
            return;
        }
        // A backup read is answered by the block itself, spoilt as the backup's fault
        // switch says; no later poll carries it.
        if (command == SimHubReadBackup) {
            {
                std::lock_guard l(h->lock);
                h->requests.push_back(request);
            }
            h->StoreIntoBackup();
            AnswerHubBackupRequest(s, command, h->backup, 48);
            return;
        }
        // Called without the lock, because a backup write waits on the session inside.
        std::vector<uint8_t> answer = h->Handle(request, &s);
        SimHubAnswerFault fault;
        {
            std::lock_guard l(h->lock);
            // The sound answer is kept before the fault switch is applied, so only the direct
            // reply is spoilt and the next poll carries the answer intact.
            h->pendingAnswer = answer;
            fault = h->answerFault;
        }
        s.sendStatusWord(48);
        // A handler that returns nothing yields the status word alone, and polls go on
        // alternating.
        if (answer.empty()) return;
        // The length byte stays as it was, so it promises more than arrives: 113 bytes shrink to
        // 56. A bare '0', 0 is left alone.
        if (fault == SimHubAnswerFault::Truncated && answer.size() > 4) answer.resize(answer.size() / 2);
        if (fault == SimHubAnswerFault::Oversized && answer.size() >= 2) {
            // The reply grows to 600 bytes, far more than its length byte can state.
            answer[1] = 255;
            answer.resize(600, 0x33);
        }
        s.send(answer);
    });

    // The hub's part of each poll, written into the block before the panel sends it.
    PanelSimulator* simulator = &sim;
    CommandHandler poll = sim.handler(CmdStatusPoll);
    sim.setHandler(CmdStatusPoll, [h, simulator, poll](PanelSession& s, const std::vector<uint8_t>& m) {
        std::vector<uint8_t> block = simulator->statusBlock();
        {
            std::lock_guard l(h->lock);
            std::vector<uint8_t> answer;
            // The swap empties pendingAnswer, so an answer rides in one poll only.
            if (!h->pendingAnswer.empty()) answer.swap(h->pendingAnswer);
            else answer = h->polls % 2 == 0 ? h->DeviceStatusAnswer() : h->RadioAnswer();
            // Counted for pending answers as well, so one of those takes the place of the status
            // or radio answer whose turn it was.
            ++h->polls;
            const size_t slot = size_t(status::ModuleStatusTable + SimHubSlot * status::ModuleRecordSize);
            // The hub's record is written only if the block has room for all of it.
            if (slot + status::ModuleRecordSize <= block.size()) {
                block[slot] = 1;
                block[slot + 8] = h->software;
                block[slot + 9] = h->hardware;
                block[slot + 10] = h->linkLost ? 1 : 0;
                block[slot + 11] = h->busLqi;
            }
            SimHubPanel::PutIntoPoll(answer, block);
            for (size_t k = 0; k < h->sensors.size(); ++k)
                for (size_t i = 0; i < 14; ++i) {
                    // Sensor k owns the 14 bytes from 14 * k on; sensor 2 starts at 28.
                    const size_t at = size_t(status::HubSensorTable) + 14 * k + i;
                    if (at < block.size()) block[at] = h->sensors[k].status[i];
                }
        }
        // The block must be stored before the earlier handler runs, since that one does the
        // sending and knows nothing of the hub.
        simulator->setStatusBlock(block);
        if (poll) poll(s, m);
    });
}

// The first input and output are counted from 0. Without settings to join, the panel is left
// unchanged.
void ConfigureHubSlot(PanelSimulator& sim, int firstInput, int inputs, int firstOutput, int outputs) {
    // The hub joins the settings the panel has.
    std::unique_ptr<SettingsRecords> records = sim.records();
    if (!records) return;
    // A reference into the records, so these assignments change what the image is built from
    // below.
    ModuleRecord& r = records->moduleConfig.slot[SimHubSlot];
    r.configured = 1;
    r.inputCount = uint8_t(inputs);
    r.firstInput = uint8_t(firstInput);
    r.outputCount = uint8_t(outputs);
    r.firstOutput = uint8_t(firstOutput);
    for (int i = 0; i < inputs && firstInput + i < 64; ++i)
        TextToUtf8Field(QStringLiteral("Radio %1").arg(i + 1), records->inputs.input[firstInput + i].name, 20);
    for (int i = 0; i < outputs && firstOutput + i < 40; ++i)
        TextToUtf8Field(QStringLiteral("Wyjście radio %1").arg(i + 1), records->outputs.output[firstOutput + i].name, 20);
    // The changes reach the panel only with this new image; until then they exist in the local
    // records alone.
    sim.setImage(PanelSimulator::BuildImage(sim.config(), records.get()));
}

// Call it before the command line is parsed. The option names are repeated in ApplyHubOptions and
// have to match there.
void AddHubOptions(QCommandLineParser& p) {
    p.addOption({QStringLiteral("hub-devices"),
                 QStringLiteral("Give the panel a radio hub (module slot 39) with devices: \"sample\" (every device type, "
                                "shutters, sensors, a keyfob, with faults, a weak battery and a tamper) or the device types "
                                "0-8 by position, comma-separated."),
                 QStringLiteral("devices")});
    p.addOption({QStringLiteral("hub-backup-fault"),
                 QStringLiteral("Spoil the radio hub's backup read: short (2000 of 3000 bytes), broken (breaks off) or silent."),
                 QStringLiteral("kind")});
    p.addOption({QStringLiteral("hub-fault"),
                 QStringLiteral("Spoil the radio hub: truncated or oversized answers to its requests, code1-code3 (the "
                                "hub reports that fault code) or link-lost (the panel has no link to the hub)."),
                 QStringLiteral("kind")});
}

// Any one of the three options is enough to give the panel a hub; with none of them the call
// succeeds and changes nothing. On a bad value it returns false before the simulator is touched,
// though the hub may already hold earlier options.
bool ApplyHubOptions(const QCommandLineParser& p, PanelSimulator& simulator, SimHubPanel& hub, QString* error) {
    const QString devices = QStringLiteral("hub-devices"), fault = QStringLiteral("hub-fault"),
                  backupFault = QStringLiteral("hub-backup-fault");
    if (!p.isSet(devices) && !p.isSet(fault) && !p.isSet(backupFault)) return true;
    if (p.isSet(backupFault) && !ParseHubBackupFault(p.value(backupFault).toLatin1().constData(), hub.backup.fault)) {
        if (error) *error = QStringLiteral("unknown hub backup fault: ") + p.value(backupFault);
        return false;
    }
    // An unset option reads as an empty text, so a hub with only a fault option starts without
    // devices.
    if (p.value(devices) == QLatin1String("sample")) hub.LoadSample();
    else if (p.isSet(devices) && !hub.LoadTypes(p.value(devices), error)) return false;
    // These switches are set without the lock, before the handlers are installed below.
    if (p.isSet(fault)) {
        const QString f = p.value(fault);
        if (f == QLatin1String("truncated")) hub.answerFault = SimHubAnswerFault::Truncated;
        else if (f == QLatin1String("oversized")) hub.answerFault = SimHubAnswerFault::Oversized;
        else if (f == QLatin1String("link-lost")) hub.linkLost = true;
        else if (f == QLatin1String("code1") || f == QLatin1String("code2") || f == QLatin1String("code3"))
            hub.setFaultCode(f.back().digitValue());
        else {
            if (error) *error = QStringLiteral("unknown hub fault: ") + f;
            return false;
        }
    }
    // The hub's range: panel inputs 33-48 and outputs 25-32.
    ConfigureHubSlot(simulator, 32, 16, 24, 8);
    // Comes last, so requests and polls meet a hub that is fully set up.
    InstallHubHandlers(simulator, hub);
    return true;
}

} // namespace kyr::sim
