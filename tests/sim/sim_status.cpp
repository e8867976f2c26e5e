/*
 * Lays out a status block as a zeroed byte vector whose length comes from the firmware version,
 * then overwrites fields at fixed offsets. The setters write through raw(), which drops offsets
 * outside the block, and return the builder, so calls chain and a later call wins over an earlier
 * one. Wider values are split low byte first by the put helpers. BusyPanelBlock() shows the
 * intended order: build, fill in the module families, then overlay the fields that depend on the
 * step, and copy the bytes out.
 */
#include "sim/sim_status.h"

#include <algorithm>
#include <cstring>

#include "image/bytes.h"
#include "protocol/status_block.h"

namespace kyr::sim {

// The defaults go through the ordinary setters, so a test replaces one by calling the same setter
// again. Bytes not set here stay zero.
StatusBlockBuilder::StatusBlockBuilder(int firmwareVersion)
    : firmware_(firmwareVersion), bytes_(size_t(StatusBlockLimit(firmwareVersion)), 0) {
    supplies(13800, 12000, 4000);
    panelBits(0x40);
    modemBits(0x03, 0);
    csq(20);
    // 255 puts 0xFF in byte 72 and zeros in bytes 73 to 75.
    alarmWord(255);
}

std::vector<uint8_t> StatusBlockBuilder::truncated(int length) const {
    // A negative length gives an empty vector and one beyond the block gives a full copy; nothing
    // is padded.
    const size_t n = size_t(std::clamp(length, 0, size()));
    return std::vector<uint8_t>(bytes_.begin(), bytes_.begin() + ptrdiff_t(n));
}

StatusBlockBuilder& StatusBlockBuilder::raw(int offset, uint8_t value) {
    // The bound is checked per byte, so a wider value that straddles the end keeps its low bytes
    // and loses the rest.
    if (offset >= 0 && offset < size()) bytes_[size_t(offset)] = value;
    return *this;
}

void StatusBlockBuilder::put16(int offset, uint16_t v) {
    // 13800 is 0x35E8, so 0xE8 goes to offset and 0x35 to offset + 1.
    raw(offset, uint8_t(v));
    raw(offset + 1, uint8_t(v >> 8));
}
void StatusBlockBuilder::put32(int offset, uint32_t v) {
    // Shifting, rather than copying memory, gives the same byte order on any host.
    for (int k = 0; k < 4; ++k) raw(offset + k, uint8_t(v >> (8 * k)));
}
void StatusBlockBuilder::put64(int offset, uint64_t v) {
    for (int k = 0; k < 8; ++k) raw(offset + k, uint8_t(v >> (8 * k)));
}

StatusBlockBuilder& StatusBlockBuilder::inputMasks(uint64_t violated, uint64_t tamper, uint64_t blocked,
                                                   uint64_t failure, uint64_t alarmMemory) {
    // The five masks fill bytes 0 to 39 and are all replaced on each call, so a zero argument
    // clears its mask. Bytes 40 to 55, before the output masks, are not touched.
    put64(0, violated);
    put64(8, tamper);
    put64(16, blocked);
    put64(24, failure);
    put64(32, alarmMemory);
    return *this;
}

StatusBlockBuilder& StatusBlockBuilder::outputMasks(uint64_t on, uint64_t secondState) {
    put64(56, on);
    put64(64, secondState);
    return *this;
}

StatusBlockBuilder& StatusBlockBuilder::alarmWord(uint32_t word) {
    put32(72, word);
    return *this;
}

StatusBlockBuilder& StatusBlockBuilder::alarm(int code, int zone) {
    // alarm(65, 1) gives 0x00010041: 65 in byte 72, 1 in byte 74, zeros in 73 and 75. Both
    // arguments are cut to eight bits.
    return alarmWord(uint32_t(code & 0xFF) | (uint32_t(zone & 0xFF) << 16));
}

StatusBlockBuilder& StatusBlockBuilder::analogValue(float value) {
    uint32_t u;
    // Copies the float's bit pattern instead of converting its value; 21.5 becomes 0x41AC0000.
    std::memcpy(&u, &value, 4);
    put32(80, u);
    return *this;
}

StatusBlockBuilder& StatusBlockBuilder::troubleByte(int index, uint8_t value) {
    // The limit of 24 keeps the write in bytes 88 to 111; the next byte already belongs to
    // partition 0.
    if (index >= 0 && index < 24) raw(88 + index, value);
    return *this;
}

StatusBlockBuilder& StatusBlockBuilder::partition(int p, uint8_t stateCode, uint8_t flags) {
    // Four records of eight bytes fill 112 to 143, and the supplies start at 144. Only the first
    // two bytes of a record are written here.
    if (p < 0 || p > 3) return *this;
    raw(112 + 8 * p, stateCode);
    raw(112 + 8 * p + 1, flags);
    return *this;
}

StatusBlockBuilder& StatusBlockBuilder::supplies(uint16_t dc, uint16_t sensor, uint16_t modem) {
    put16(144, dc);
    put16(146, sensor);
    put16(148, modem);
    return *this;
}

// The single-byte setters replace the whole byte, so bits from two calls do not add up; pass them
// together.
StatusBlockBuilder& StatusBlockBuilder::remoteBits(uint8_t b) { return raw(150, b); }
StatusBlockBuilder& StatusBlockBuilder::panelBits(uint8_t b) { return raw(153, b); }
StatusBlockBuilder& StatusBlockBuilder::modemBits(uint8_t b, uint8_t activity) {
    raw(154, b);
    return raw(155, activity);
}
StatusBlockBuilder& StatusBlockBuilder::uplinkBits(uint8_t b) { return raw(156, b); }
// The cast keeps the two's complement pattern: -1 is stored as 0xFF.
StatusBlockBuilder& StatusBlockBuilder::csq(int8_t v) { return raw(158, uint8_t(v)); }
StatusBlockBuilder& StatusBlockBuilder::sendingEmail(bool s) { return raw(160, s ? 1 : 0); }

StatusBlockBuilder& StatusBlockBuilder::operatorName(const std::string& name) {
    // All eight bytes are written, so a shorter name also erases the tail of an earlier one:
    // "SIMNET" is followed by two zeros. A name of eight characters has no terminator, as byte 169
    // is the tag event.
    for (int k = 0; k < 8; ++k) raw(161 + k, k < int(name.size()) ? uint8_t(name[size_t(k)]) : 0);
    return *this;
}

StatusBlockBuilder& StatusBlockBuilder::nfcTagEvent(uint8_t v) { return raw(169, v); }

StatusBlockBuilder& StatusBlockBuilder::clock(int year, int month, int day, int hour, int minute, int second) {
    // The year is stored as an offset from 2000 in one byte, so 2026 becomes 26. The values are
    // not range-checked, only cut to eight bits.
    const int v[] = {year - 2000, month, day, hour, minute, second};
    for (int k = 0; k < 6; ++k) raw(170 + k, uint8_t(v[k]));
    return *this;
}

StatusBlockBuilder& StatusBlockBuilder::wifi(int32_t mode, bool connected, int8_t level, const std::array<uint8_t, 6>& mac) {
    // Mode and connection take four bytes each, then come the level at 8 and the MAC at 9 to 14.
    // The lan() fields start at 16, so both can be set in either order.
    const int n = status::NetworkStatus;
    put32(n, uint32_t(mode));
    put32(n + 4, connected ? 1 : 0);
    raw(n + 8, uint8_t(level));
    for (int k = 0; k < 6; ++k) raw(n + 9 + k, mac[size_t(k)]);
    return *this;
}

StatusBlockBuilder& StatusBlockBuilder::lan(bool present, bool cable, const std::array<uint8_t, 6>& mac) {
    const int n = status::NetworkStatus;
    put32(n + 16, present ? 1 : 0);
    put32(n + 20, cable ? 1 : 0);
    for (int k = 0; k < 6; ++k) raw(n + 24 + k, mac[size_t(k)]);
    return *this;
}

StatusBlockBuilder& StatusBlockBuilder::ipAddress(const std::array<uint8_t, 4>& ip) {
    for (int k = 0; k < 4; ++k) raw(status::NetworkStatus + 32 + k, ip[size_t(k)]);
    return *this;
}

StatusBlockBuilder& StatusBlockBuilder::internet(bool r) {
    put32(status::NetworkStatus + 60, r ? 1 : 0);
    return *this;
}

StatusBlockBuilder& StatusBlockBuilder::networkVersion(uint16_t tenths) {
    put16(status::NetworkStatus + 80, tenths);
    return *this;
}

StatusBlockBuilder& StatusBlockBuilder::lineValue(int input, uint16_t mv) {
    // Two bytes per input: input 63 is at LineValues + 126.
    if (input >= 0 && input < 64) put16(status::LineValues + 2 * input, mv);
    return *this;
}

StatusBlockBuilder& StatusBlockBuilder::humidity(int i, uint8_t flags, uint8_t percent) {
    // The four kinds of sensor share one table with eight entries each: humidity from 0 (2 bytes
    // each), temperature from 16 (8 bytes), CO2 from 80 and TVOC from 112 (4 bytes each). An index
    // above 7 would run into the next kind, which raw() could not notice.
    if (i < 0 || i > 7) return *this;
    raw(status::EnvSensorReadings + 2 * i, flags);
    return raw(status::EnvSensorReadings + 2 * i + 1, percent);
}

StatusBlockBuilder& StatusBlockBuilder::temperature(int i, uint8_t flags, float celsius) {
    if (i < 0 || i > 7) return *this;
    // For sensor 2 the flags are at 32 and the float at 36; the three bytes between them are left
    // as they were.
    const int at = status::EnvSensorReadings + 16 + 8 * i;
    raw(at, flags);
    uint32_t u;
    std::memcpy(&u, &celsius, 4);
    put32(at + 4, u);
    return *this;
}

StatusBlockBuilder& StatusBlockBuilder::co2(int i, uint8_t flags, uint16_t ppm) {
    if (i < 0 || i > 7) return *this;
    raw(status::EnvSensorReadings + 80 + 4 * i, flags);
    put16(status::EnvSensorReadings + 80 + 4 * i + 2, ppm);
    return *this;
}

StatusBlockBuilder& StatusBlockBuilder::tvoc(int i, uint8_t flags, uint16_t ppb) {
    if (i < 0 || i > 7) return *this;
    raw(status::EnvSensorReadings + 112 + 4 * i, flags);
    put16(status::EnvSensorReadings + 112 + 4 * i + 2, ppb);
    return *this;
}

StatusBlockBuilder& StatusBlockBuilder::panelTimers(uint8_t b) {
    // The upper four bits survive: 0xA0 with b = 0x1F becomes 0xAF. This read bypasses raw(), so
    // AuxiliaryStatus must lie inside the block for the firmware in use.
    const uint8_t keep = bytes_[size_t(status::AuxiliaryStatus)] & 0xF0;
    return raw(status::AuxiliaryStatus, uint8_t(keep | (b & 0x0F)));
}

StatusBlockBuilder& StatusBlockBuilder::nfcCard(uint64_t id, uint8_t who) {
    put64(status::AuxiliaryStatus + 3, id);
    return raw(status::AuxiliaryStatus + 3 + 8, who);
}

StatusBlockBuilder& StatusBlockBuilder::module(int slot, uint8_t sv, uint8_t hv, uint8_t lqi) {
    // Byte 0 marks the slot as present. Bytes 8, 9 and 11 are overwritten, so call this before
    // moduleByte() changes any of them; the rest of the record is kept.
    moduleByte(slot, 0, 1);
    moduleByte(slot, 8, sv);
    moduleByte(slot, 9, hv);
    return moduleByte(slot, 11, lqi);
}

StatusBlockBuilder& StatusBlockBuilder::moduleByte(int slot, int byte, uint8_t value) {
    // The byte index needs its own limit, since a larger one would land in the next slot's record,
    // still inside the block.
    if (slot < 0 || slot >= status::ModuleSlots || byte < 0 || byte >= status::ModuleRecordSize) return *this;
    return raw(status::ModuleStatusTable + status::ModuleRecordSize * slot + byte, value);
}

StatusBlockBuilder& StatusBlockBuilder::keyfob(int8_t last, uint8_t buttons, uint8_t outputs, uint8_t event) {
    raw(status::KeyfobButtons, uint8_t(last));
    raw(status::KeyfobButtons + 1, buttons);
    raw(status::KeyfobButtons + 2, outputs);
    return raw(status::KeyfobButtons + 3, event);
}

StatusBlockBuilder& StatusBlockBuilder::powerSupply(bool ac, uint16_t outMv, uint16_t outMa, uint16_t batMa,
                                                    uint16_t batMv, int16_t chargeMah, int16_t temperature,
                                                    uint8_t state) {
    const int p = status::PowerSupplyStatus;
    raw(p + 1, ac ? 1 : 0);
    put16(p + 4, outMv);
    put16(p + 6, outMa);
    put16(p + 8, batMa);
    put16(p + 10, batMv);
    // Negative values keep their bit pattern: -200 is stored as 0xFF38.
    put16(p + 12, uint16_t(chargeMah));
    put16(p + 14, uint16_t(temperature));
    return raw(p + 16, state);
}

StatusBlockBuilder& StatusBlockBuilder::touchPanel(int n, uint16_t l1, uint16_t l2, uint16_t supplyMv, uint8_t tamper) {
    if (n < 0 || n > 3) return *this;
    // Records are 12 bytes apart, and the last five bytes of each are not written.
    const int at = status::TouchPanelStatus + 12 * n;
    put16(at, l1);
    put16(at + 2, l2);
    put16(at + 4, supplyMv);
    return raw(at + 6, tamper);
}

StatusBlockBuilder& StatusBlockBuilder::plcGateway(uint8_t version, bool learn) {
    raw(status::PlcStatus, version);
    return raw(status::PlcStatus + 2, learn ? 0x02 : 0);
}

StatusBlockBuilder& StatusBlockBuilder::plcNode(int i, const std::array<uint8_t, 20>& node) {
    if (i < 0 || i > 7) return *this;
    // The nodes follow a four-byte header, so node 7 starts at PlcStatus + 144.
    for (int k = 0; k < 20; ++k) raw(status::PlcStatus + 4 + 20 * i + k, node[size_t(k)]);
    return *this;
}

StatusBlockBuilder& StatusBlockBuilder::logicError(bool stopped, uint16_t type, uint16_t line) {
    raw(status::LogicState, stopped ? 1 : 0);
    put16(status::LogicState + 2, type);
    put16(status::LogicState + 4, line);
    return *this;
}

StatusBlockBuilder& StatusBlockBuilder::shutter(int i, uint8_t b0, uint8_t b1, uint8_t faults) {
    if (i < 0 || i >= status::ShutterCount) return *this;
    raw(status::ShutterStatus + 3 * i, b0);
    raw(status::ShutterStatus + 3 * i + 1, b1);
    return raw(status::ShutterStatus + 3 * i + 2, faults);
}

StatusBlockBuilder& StatusBlockBuilder::oldRadioStatusByte(int index, uint8_t v) {
    // Firmware versions are in tenths, so 30 means 3.0. The index limit keeps the write inside
    // this table's 120 bytes.
    if (firmware_ < 30 || index < 0 || index >= 120) return *this;
    return raw(status::OldRadioStatus + index, v);
}

StatusBlockBuilder& StatusBlockBuilder::hubSensorByte(int index, uint8_t v) {
    if (firmware_ < 30 || index < 0 || index >= 112) return *this;
    return raw(status::HubSensorTable + index, v);
}

StatusBlockBuilder& StatusBlockBuilder::thermostatStates(uint8_t mask) {
    if (firmware_ < 38) return *this;
    return raw(status::ThermostatStates, mask);
}

StatusBlockBuilder& StatusBlockBuilder::everyModuleFamily() {
    // Touch panels, older radio, power supply, keyfobs, PLC, expanders, sensors, lights,
    // shutters, NFC readers and the radio hub.
    const int slots[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20,
                         21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35, 39};
    // The values vary with the slot so that mixed-up slots show: slot 39 gets software version 49
    // and link quality 89. Slots 36 to 38 stay absent.
    for (int s : slots) module(s, uint8_t(10 + s), 20, uint8_t(50 + s));
    // These refinements must follow the loop, as module() would set byte 8 of slot 3 back to 13.
    moduleByte(3, 8, 50);                       // slot 3 a keypad
    moduleByte(9, 10, 1);                       // an expander without link
    moduleByte(12, 21, 1);                      // ... and one with a battery problem
    moduleByte(15, 17, 1);                      // an output expander with its tamper open
    moduleByte(20, 27, 0x07);                   // sensor module flags
    moduleByte(32, 27, 0x05);                   // NFC reader inputs
    keyfob(3, 0x01, 0x05, 0);
    powerSupply(true, 13700, 850, 120, 13300, -200, 31, 0);
    for (int n = 0; n < 4; ++n) touchPanel(n, 1200, 10001, 12100, 0);
    plcGateway(12, false);
    for (int i = 0; i < 8; ++i) {
        std::array<uint8_t, 20> node{};
        node[0] = 11;
        // Nodes 0 to 5 carry 1 to 6 here and the last two carry 255. The array is new on each
        // pass, so the bytes not named are zero.
        node[1] = i < 6 ? uint8_t(i + 1) : 255;
        node[2] = 0x04;
        node[9] = 1;
        node[12] = 100;
        plcNode(i, node);
    }
    for (int i = 0; i < status::ShutterCount; ++i) shutter(i, uint8_t(0x40 | (i % 8)), uint8_t(i * 3), 0);
    for (int i = 0; i < 8; ++i) {
        humidity(i, 0x01, uint8_t(40 + i));
        temperature(i, 0x01, 21.5f + float(i));
        co2(i, 0x01, uint16_t(600 + i));
        tvoc(i, 0x01, uint16_t(100 + i));
    }
    // Runs from 1000 for input 0 to 4150 for input 63.
    for (int k = 0; k < 64; ++k) lineValue(k, uint16_t(1000 + 50 * k));
    troubleByte(0, 0x20).troubleByte(2, 0x08).troubleByte(5, 0x40);
    nfcCard(0x0123456789ABCDEFull, 5);
    logicError(false, 0, 0);
    // Has no effect below firmware 3.8, so the same call serves all versions.
    thermostatStates(0x05);
    return *this;
}

std::vector<uint8_t> BusyPanelBlock(int firmwareVersion, int step) {
    StatusBlockBuilder b(firmwareVersion);
    // Comes first because it also sets shutters and trouble bytes that the steps below replace.
    // The result depends on the arguments alone, so a step can be reproduced.
    b.everyModuleFamily();
    // Step -7 gives the same block as 7. A negative k would make the remainders negative, and with
    // them the shift counts below.
    const int k = step < 0 ? -step : step;
    // The 1 is widened before the shift so that it can reach bit 63. At step 65 input 1 is
    // violated and in alarm memory, input 20 has its tamper set and no input fails; input 62 is
    // always blocked.
    b.inputMasks(uint64_t(1) << (k % 64), (k % 5 == 0) ? uint64_t(1) << 20 : 0, uint64_t(1) << 62,
                 (k % 3 == 0) ? uint64_t(1) << 17 : 0, uint64_t(1) << (k % 64));
    // The mask keeps the low 40 bits of the counter, outputs 0 to 39.
    b.outputMasks(uint64_t(k) & 0xFFFFFFFFFFull, (k % 4 == 0) ? uint64_t(1) << 39 : 0);
    b.troubleByte(0, (k % 2) ? 0x20 : 0x00).troubleByte(1, (k % 6 == 0) ? 0x08 : 0);
    // Even steps carry code 65, odd ones 0, both with zone 1.
    b.alarm(k % 2 ? 0 : 65, 1);
    // State codes cycle through 1 to 6. At step 4 the partitions get 5, 6, 1 and 2, and only
    // partition 2 has its flag set.
    for (int p = 0; p < 4; ++p) b.partition(p, uint8_t(1 + (k + p) % 6), (k + p) % 3 == 0 ? 0x01 : 0);
    for (int i = 0; i < status::ShutterCount; ++i) {
        // Most shutters rise and fall; a few show each kind of trouble.
        const uint8_t position = uint8_t((k * 5 + i * 7) % 101);
        // The position stays within 0 to 100, which leaves bit 7 free for the 0x80 of case 5:
        // shutter 5 at step 0 has position 35 and sends 0xA3.
        switch (i % 8) {
        case 3: b.shutter(i, 0x40, position, 0x08); break;                        // no 230 V
        case 5: b.shutter(i, uint8_t(0x40 | (k % 8)), uint8_t(0x80 | position), 0); break;   // going down
        case 6: b.shutter(i, 0x00, 0, 0); break;                                   // no shutter
        case 7: b.shutter(i, 0x40, position, 0x40); break;                         // calibrating
        default: b.shutter(i, uint8_t(0x40 | 0x80 | (3 + i % 5)), position, 0); break;   // going up
        }
    }
    // Step 125 reads 10:02:05. The hour is fixed, so the time repeats after 3600 steps.
    b.clock(2026, 12, 17, 10, (k / 60) % 60, k % 60).csq(int8_t(k % 32)).ipAddress({192, 168, 1, 20});
    b.wifi(2, true, int8_t(k % 5), {0x24, 0x0a, 0xc4, 0, 0x11, 0x22}).operatorName("SIMNET");
    // bytes() refers into the local builder; returning by value copies it before the builder is
    // destroyed.
    return b.bytes();
}

} // namespace kyr::sim
