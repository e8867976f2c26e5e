/*
 * Lays the simulated hub's records into a 3000-byte block and back, and answers the two commands
 * that carry such a block over a session. A read sends a copy of the held block, spoiled as the
 * fault switch asks; a write makes the next message the held block only when it is complete.
 * Storing and restoring walk the same records in the same order with nothing in the block to tell
 * fields apart, so a change to one needs the same change in the other. The block has its own lock,
 * taken after the hub's where both are held.
 */
#include "sim/sim_hub_backup.h"

#include <algorithm>
#include <cstring>

#include "sim/panel_simulator.h"
#include "sim/sim_hub.h"

namespace kyr::sim {

namespace {

// How the simulated hub lays itself into its backup block: a mark, then every device,
// shutter, sensor and keyfob record and the settings; the rest of the block keeps what it
// held.
constexpr uint8_t SimBackupMark[5] = {'R', 'U', 'V', 'B', 1};

// Numbers go low byte first: 0x01020304 is laid down as 04 03 02 01. at() throws past the end of
// the block instead of writing there.
struct SimBackupWriter {
    std::vector<uint8_t>& b;
    size_t at = 0;
    void put(uint8_t v) { b.at(at++) = v; }
    void put32(uint32_t v) {
        for (int i = 0; i < 4; ++i) put(uint8_t(v >> (8 * i)));
    }
};

struct SimBackupReader {
    const std::vector<uint8_t>& b;
    size_t at = 0;
    uint8_t get() { return b.at(at++); }
    uint32_t get32() {
        uint32_t v = 0;
        for (int i = 0; i < 4; ++i) v |= uint32_t(get()) << (8 * i);
        return v;
    }
};

} // namespace

std::vector<uint8_t> SimHubBackup::PatternBlock() {
    std::vector<uint8_t> b(BlockSize);
    // k * 7 alone would repeat every 256 bytes; k / 256 shifts each stretch by one, so byte 0 is 1
    // and byte 256 is 2.
    for (size_t k = 0; k < b.size(); ++k) b[k] = uint8_t((k * 7 + k / 256 + 1) & 0xFF);
    return b;
}

bool AnswerHubBackupRequest(PanelSession& s, uint8_t hubCommand, SimHubBackup& hub, int32_t statusWord) {
    if (hubCommand == 15) {
        std::vector<uint8_t> incoming;
        // Received before the lock is taken, so a slow transfer holds up no other user of the
        // block. On a timeout nothing is kept or counted.
        if (!s.receive(incoming, s.simulator().config().exchangeTimeoutMs)) return false;
        std::lock_guard l(hub.lock);
        // A transfer pads its last block; the hub takes its 3000 bytes and no more.
        hub.written.assign(incoming.begin(), incoming.begin() + std::min<size_t>(incoming.size(), SimHubBackup::BlockSize));
        ++hub.writes;
        // A shorter write still shows in written and writes, but the held block stays as it was.
        if (hub.written.size() == size_t(SimHubBackup::BlockSize)) hub.block = hub.written;
        return true;
    }
    // With -1 no status word goes out, and since -1 is not 48 either, the read ends on the next
    // line.
    if (statusWord != -1) s.sendStatusWord(statusWord);
    if (statusWord != 48) return false;
    std::vector<uint8_t> block;
    HubBackupFault fault;
    {
        // Copied under the lock so that the sending below runs without it.
        std::lock_guard l(hub.lock);
        block = hub.block;
        fault = hub.fault;
    }
    switch (fault) {
    case HubBackupFault::None: s.send(block); break;
    case HubBackupFault::Short: s.send(block.data(), 2000); break;
    case HubBackupFault::Broken: s.sendBrokenOff(block.data(), int(block.size())); break;
    case HubBackupFault::Silent: break;
    }
    return false;
}

void SimHubPanel::StoreIntoBackup() {
    std::lock_guard l(lock);
    std::lock_guard b(backup.lock);
    // The records take 5 + 32*14 + 16*11 + 8*20 + 8*4 + 253 = 1074 bytes, well inside the block.
    backup.block.resize(SimHubBackup::BlockSize);
    SimBackupWriter w{backup.block};
    for (uint8_t m : SimBackupMark) w.put(m);
    for (const SimHubDevice& d : devices) {
        w.put(d.type);
        w.put32(d.serial);
        for (uint8_t v : {d.software, d.hardware, d.state0, d.state1, d.battery, d.lqi, uint8_t(d.rssi), d.heard,
                          uint8_t(d.reportsFault)})
            w.put(v);
    }
    for (const SimHubShutter& sh : shutters) {
        w.put(uint8_t(sh.present));
        w.put32(sh.serial);
        for (uint8_t v : {sh.software, sh.hardware, sh.flags, sh.lqi, uint8_t(sh.rssi), sh.heard}) w.put(v);
    }
    for (const SimHubSensor& se : sensors) {
        w.put32(se.serial);
        w.put(se.software);
        w.put(se.hardware);
        for (uint8_t v : se.status) w.put(v);
    }
    for (uint32_t k : keyfobs) w.put32(k);
    for (uint8_t v : settings) w.put(v);
}

bool SimHubPanel::RestoreFromBackup() {
    std::lock_guard l(lock);
    std::vector<uint8_t> block;
    {
        std::lock_guard b(backup.lock);
        block = backup.block;
    }
    // The size comes first because std::equal reads five bytes of the block. A PatternBlock starts
    // with 1, not 'R', so it is refused and the hub stays unchanged.
    if (block.size() != size_t(SimHubBackup::BlockSize) ||
        !std::equal(std::begin(SimBackupMark), std::end(SimBackupMark), block.begin()))
        return false;
    SimBackupReader r{block, sizeof SimBackupMark};
    for (SimHubDevice& d : devices) {
        d.type = r.get();
        d.serial = r.get32();
        d.software = r.get();
        d.hardware = r.get();
        d.state0 = r.get();
        d.state1 = r.get();
        d.battery = r.get();
        d.lqi = r.get();
        // Stored as its raw byte: -60 went in as 196 and the cast brings -60 back.
        d.rssi = int8_t(r.get());
        d.heard = r.get();
        d.reportsFault = r.get() != 0;
    }
    for (SimHubShutter& sh : shutters) {
        sh.present = r.get() != 0;
        sh.serial = r.get32();
        sh.software = r.get();
        sh.hardware = r.get();
        sh.flags = r.get();
        sh.lqi = r.get();
        sh.rssi = int8_t(r.get());
        sh.heard = r.get();
    }
    for (SimHubSensor& se : sensors) {
        se.serial = r.get32();
        se.software = r.get();
        se.hardware = r.get();
        for (uint8_t& v : se.status) v = r.get();
    }
    for (uint32_t& k : keyfobs) k = r.get32();
    for (uint8_t& v : settings) v = r.get();
    return true;
}

// The text must match whole and in lower case; fault keeps its value when none matches.
bool ParseHubBackupFault(const char* text, HubBackupFault& fault) {
    const struct {
        const char* name;
        HubBackupFault fault;
    } names[] = {{"none", HubBackupFault::None}, {"short", HubBackupFault::Short},
                 {"broken", HubBackupFault::Broken}, {"silent", HubBackupFault::Silent}};
    for (const auto& n : names)
        if (std::strcmp(text, n.name) == 0) {
            fault = n.fault;
            return true;
        }
    return false;
}

} // namespace kyr::sim
