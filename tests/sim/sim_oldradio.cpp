/*
 * Plays an older radio module in slot 4 of the simulated panel. A status filter writes the
 * module's record, temperatures and frames into the poll's block, and the handler of command 24
 * applies a request to the same state and answers with a status word, so a request's effect shows
 * in later polls. sampleSite, fillStatus and apply each take the module's mutex, so they must not
 * be called with it held. The option functions at the end set up the same object from the command
 * line.
 */
#include "sim/sim_oldradio.h"

#include <algorithm>
#include <cstring>

#include "protocol/status_block.h"
#include "sim/panel_simulator.h"
#include "sim/sim_settings.h"

namespace kyr::sim {

namespace {
constexpr int OldRadioSlot = 4;
// The value of a device's type byte (index 5) that marks a free place; learning searches for it
// and clearing writes it back.
constexpr uint8_t OldRadioEmpty = 2;

// Sensitivity starts at bit 2 of byte 1, so 5 is stored as 0x14. The signal level is kept as a
// signed byte: -58 becomes 0xC6.
void oldRadioDevice(std::array<uint8_t, 6>& d, int type, int sensitivity, int rssi, int lqi, int battery) {
    d = {0, uint8_t(sensitivity << 2), uint8_t(battery), uint8_t(int8_t(rssi)), uint8_t(lqi), uint8_t(type)};
}

// The temperature is a signed 16-bit number of tenths, low byte first: 215 is stored as D7 00 and
// -9990 as FA D8.
void oldRadioTemperature(std::array<uint8_t, 8>& t, int tenths, int humidity, int rssi, int battery) {
    const uint16_t v = uint16_t(int16_t(tenths));
    t = {uint8_t(v), uint8_t(v >> 8), uint8_t(humidity), uint8_t(int8_t(rssi)), 80, 1, uint8_t(battery), 0};
}
} // namespace

SimOldRadio::SimOldRadio() {
    // Zeroed records would have type 0, the type that learning gives a detector, so each place has
    // to be marked empty.
    for (auto& d : devices) oldRadioDevice(d, OldRadioEmpty, 4, 0, 0, 0);
}

void SimOldRadio::sampleSite() {
    std::lock_guard l(lock);
    oldRadioDevice(devices[0], 0, 5, -58, 92, 31);
    oldRadioDevice(devices[1], 0, 4, -77, 60, 28);
    oldRadioDevice(devices[2], 1, 4, -66, 75, 30);
    oldRadioDevice(devices[3], 10, 4, -85, 40, 32);
    flags[0] = 0x01;
    flags[1] = 0x01 | 0x10;   // weak battery
    flags[2] = 0x01 | 0x02;   // violated
    flags[3] = 0x01 | 0x08;   // no link
    event = {2, 0x80 | 0x01, 0};
    pressPolls = 8;   // reported by the first seven polls
    buttons = {0x04, 0x05, 0x06, 0x07, 0x00, 0x00};
    oldRadioTemperature(temperatures[0], 215, 45, -62, 31);
    oldRadioTemperature(temperatures[1], -9990, 255, -80, 27);
    temperatures[2][5] = 2;   // missing
}

void SimOldRadio::fillStatus(std::vector<uint8_t>& block, int firmwareVersion) {
    std::lock_guard l(lock);
    // Counted before any early return, so the alternation of frames goes on even through polls
    // that get no frame.
    ++polls;
    // The count drops before the event is written: a count of 8 reports the press in polls 1 to 7
    // and clears it in the eighth. Event bytes 1 and 2 stay.
    if (pressPolls > 0 && --pressPolls == 0) event[0] = 0;
    const size_t record = size_t(status::ModuleStatusTable + status::ModuleRecordSize * OldRadioSlot);
    if (block.size() < record + status::ModuleRecordSize) return;
    block[record] = present ? 1 : 0;
    // An absent module changes just the first byte of its record; the rest of the block stays as
    // it came.
    if (!present) return;
    block[record + 8] = uint8_t(software);
    block[record + 10] = noLink ? 1 : 0;
    if (block.size() >= size_t(status::OldRadioTemperatures + 64))
        for (int k = 0; k < 8; ++k)
            std::copy(temperatures[size_t(k)].begin(), temperatures[size_t(k)].end(),
                      block.begin() + status::OldRadioTemperatures + 8 * k);
    // Older panels do not pass the module's frames on.
    if (firmwareVersion < 30 || block.size() < size_t(status::OldRadioStatus + 120)) return;
    uint8_t* f = block.data() + status::OldRadioStatus;
    std::memset(f, 0, 120);
    // `polls` is already raised here, so the first poll carries the status frame and the second
    // the device frame.
    if (polls % 2 == 1) {
        std::copy(flags.begin(), flags.end(), f);
        std::copy(state.begin(), state.end(), f + 16);
        std::copy(event.begin(), event.end(), f + 19);
        f[117] = 's';
        return;
    }
    // 16 devices of 6 bytes fill bytes 0-95, which puts the interval at 96, the buttons at 97-102
    // and the event at 103-105.
    for (int i = 0; i < 16; ++i) std::copy(devices[size_t(i)].begin(), devices[size_t(i)].end(), f + 6 * i);
    f[96] = interval;
    // With software 25 or lower, the bytes after the interval, the mark at 117 among them, keep
    // the zeros from the memset.
    if (software > 25) {
        std::copy(buttons.begin(), buttons.end(), f + 97);
        std::copy(event.begin(), event.end(), f + 103);
        f[117] = 'f';
    }
}

// Keeps each request, even one with an unknown code, then changes the state that fillStatus
// reports. Device and sensor numbers in requests count from 1.
void SimOldRadio::apply(const std::array<uint8_t, 24>& r) {
    std::lock_guard l(lock);
    requests.push_back(r);
    auto setState = [this](uint8_t bit, bool on) { state[0] = uint8_t(on ? state[0] | bit : state[0] & ~bit); };
    auto clearDevice = [this](int i) {
        oldRadioDevice(devices[size_t(i)], OldRadioEmpty, 4, 0, 0, 0);
        flags[size_t(i)] = 0;
    };
    switch (r[0]) {
    case 0: setState(0x20, false); break;
    case 1: {
        setState(0x20, true);
        // Learn mode: the next free place learns a motion detector.
        const auto free = std::find_if(devices.begin(), devices.end(), [](const auto& d) { return d[5] == OldRadioEmpty; });
        // With all 16 places taken, learn mode is switched on but nothing is learned.
        if (free != devices.end()) {
            oldRadioDevice(*free, 0, 4, -70, 70, 31);
            flags[size_t(free - devices.begin())] = 0x01;
        }
        break;
    }
    case 2: setState(0x40, false); break;
    case 3: setState(0x40, true); break;
    case 4:
        for (int i = 0; i < 16; ++i) clearDevice(i);
        event[2] = 12;
        break;
    case 5:
        // A number outside 1-16 clears no device, yet the event byte below is set all the same.
        if (r[1] >= 1 && r[1] <= 16) clearDevice(r[1] - 1);
        event[2] = 11;
        break;
    // The 24 bytes are the code, the interval, one byte for each of the 16 devices and, from byte
    // 18, the six button bytes.
    case 6:
        interval = r[1];
        for (int i = 0; i < 16; ++i) {
            const uint8_t c = r[size_t(2 + i)];
            auto& d = devices[size_t(i)];
            // Repacks the settings byte and keeps the other bits of both device bytes. For c =
            // 0x16 the low two bits (2) put 0x80 into byte 0; bit 2 gives 0x02 and bits 3-6 (2)
            // give 0x08, so byte 1 receives 0x0A.
            d[0] = uint8_t((d[0] & 0x3F) | ((c & 3) << 6));
            d[1] = uint8_t((d[1] & 0xC1) | (((c >> 2) & 1) << 1) | (((c >> 3) & 0x0F) << 2));
        }
        std::copy(r.begin() + 18, r.end(), buttons.begin());
        event[2] = 1;
        break;
    case 8: event = {0, 0, 2}; break;
    case 9: event = {0, 0, 3}; break;
    case 10:
        if (r[1] >= 1 && r[1] <= 4) temperatures[size_t(r[1] - 1)] = {};
        break;
    case 11:
        for (auto& t : temperatures) t = {};
        break;
    default: break;
    }
}

void InstallOldRadioHandlers(PanelSimulator& sim, SimOldRadio& m) {
    SimOldRadio* module = &m;
    // Copied under the lock so that the slot is configured without holding it. This is decided
    // once, at installation; setting `present` later does not configure the slot.
    bool present = false;
    {
        std::lock_guard l(m.lock);
        present = m.present;
    }
    // The panel's settings hold the module it reports.
    if (present) ConfigureModuleSlots(sim, {OldRadioSlot});
    sim.addStatusFilter([module](std::vector<uint8_t>& block, int firmware) { module->fillStatus(block, firmware); });
    sim.setHandler(24, [module](PanelSession& s, const std::vector<uint8_t>& message) {
        // A request shorter than 24 bytes is filled up with zeros, and bytes beyond that are
        // dropped.
        std::array<uint8_t, 24> request{};
        std::copy_n(message.begin() + 1, std::min<size_t>(24, message.size() > 0 ? message.size() - 1 : 0), request.begin());
        // Applied before the status word is read, so a request is carried out and kept even when
        // the answer is a refusal or none at all.
        module->apply(request);
        int32_t word = 48;
        {
            std::lock_guard l(module->lock);
            word = module->word;
        }
        if (word >= 0) s.sendStatusWord(word);
    });
}

} // namespace kyr::sim

#include <QCommandLineParser>

namespace kyr::sim {

void AddOldRadioOptions(QCommandLineParser& p) {
    p.addOption({QStringLiteral("old-radio"),
                 QStringLiteral("Report the older radio module in slot 4 with software <tenths> (25 or below: device frames), "
                                "with a few detectors, a remote and two temperature sensors."),
                 QStringLiteral("tenths")});
    p.addOption({QStringLiteral("old-radio-fault"),
                 QStringLiteral("Spoil the older radio module: no-link (the panel does not reach it), refuse (command 24 "
                                "answered 0) or silent (no answer to command 24)."),
                 QStringLiteral("kind")});
}

// Without --old-radio the module stays untouched and the fault option is not looked at.
bool ApplyOldRadioOptions(const QCommandLineParser& p, SimOldRadio& m, bool& wanted, QString& error) {
    wanted = p.isSet(QStringLiteral("old-radio"));
    if (!wanted) return true;
    bool ok = false;
    // Whole tenths are expected: "30" is accepted, while "3.0" does not parse and ends in the
    // error.
    const int software = p.value(QStringLiteral("old-radio")).toInt(&ok);
    if (!ok || software < 1 || software > 255) {
        error = QStringLiteral("--old-radio takes the module's software version in tenths (1-255)");
        return false;
    }
    // Must come before the lock below, because sampleSite takes the same mutex.
    m.sampleSite();
    std::lock_guard l(m.lock);
    m.software = software;
    if (p.isSet(QStringLiteral("old-radio-fault"))) {
        const QString f = p.value(QStringLiteral("old-radio-fault"));
        if (f == QLatin1String("no-link")) m.noLink = true;
        else if (f == QLatin1String("refuse")) m.word = 0;
        else if (f == QLatin1String("silent")) m.word = -1;
        else {
            // By now the sample site and the software version are already set, so a false result
            // does not mean an unchanged module.
            error = QStringLiteral("unknown old radio fault: ") + f;
            return false;
        }
    }
    return true;
}

} // namespace kyr::sim
