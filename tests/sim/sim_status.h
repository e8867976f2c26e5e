#pragma once
// Builds the expanded status block a simulated panel sends for its firmware version, with
// chosen values at the panel's offsets. Give the result to PanelSimulator::setStatusBlock.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace kyr::sim {

class StatusBlockBuilder {
public:
    // The block's length follows the firmware (tenths): 2400 below 1.5, 2600 below 3.0,
    // else 3000. A quiet panel on mains power, modem logged in, clock set.
    explicit StatusBlockBuilder(int firmwareVersion);

    int firmwareVersion() const { return firmware_; }
    int size() const { return int(bytes_.size()); }
    const std::vector<uint8_t>& bytes() const { return bytes_; }
    // Only the first `length` bytes (a panel that sends less than its limit).
    std::vector<uint8_t> truncated(int length) const;

    // SystemStatus.
    StatusBlockBuilder& inputMasks(uint64_t violated, uint64_t tamper, uint64_t blocked, uint64_t failure,
                                   uint64_t alarmMemory);
    StatusBlockBuilder& outputMasks(uint64_t on, uint64_t secondState);
    StatusBlockBuilder& alarmWord(uint32_t word);
    StatusBlockBuilder& alarm(int code, int zone);                 // byte 0 code, byte 2 zone
    StatusBlockBuilder& analogValue(float value);
    StatusBlockBuilder& troubleByte(int index, uint8_t value);     // TroubleFlags byte 0-23
    StatusBlockBuilder& partition(int p, uint8_t stateCode, uint8_t flags);
    StatusBlockBuilder& supplies(uint16_t dcMv, uint16_t sensorMv, uint16_t modemMv);
    StatusBlockBuilder& remoteBits(uint8_t bits);
    StatusBlockBuilder& panelBits(uint8_t bits);
    StatusBlockBuilder& modemBits(uint8_t bits, uint8_t activity);
    StatusBlockBuilder& uplinkBits(uint8_t bits);
    StatusBlockBuilder& csq(int8_t value);
    StatusBlockBuilder& sendingEmail(bool sending);
    StatusBlockBuilder& operatorName(const std::string& name);     // at most 8 characters kept
    StatusBlockBuilder& nfcTagEvent(uint8_t value);
    StatusBlockBuilder& clock(int year, int month, int day, int hour, int minute, int second);

    // NetworkStatus.
    StatusBlockBuilder& wifi(int32_t mode, bool connected, int8_t level, const std::array<uint8_t, 6>& mac);
    StatusBlockBuilder& lan(bool present, bool cable, const std::array<uint8_t, 6>& mac);
    StatusBlockBuilder& ipAddress(const std::array<uint8_t, 4>& ip);
    StatusBlockBuilder& internet(bool reachable);
    StatusBlockBuilder& networkVersion(uint16_t tenths);

    StatusBlockBuilder& lineValue(int input, uint16_t millivolts);
    StatusBlockBuilder& humidity(int sensor, uint8_t flags, uint8_t percent);
    StatusBlockBuilder& temperature(int sensor, uint8_t flags, float celsius);
    StatusBlockBuilder& co2(int sensor, uint8_t flags, uint16_t ppm);
    StatusBlockBuilder& tvoc(int sensor, uint8_t flags, uint16_t ppb);

    StatusBlockBuilder& panelTimers(uint8_t bits);                 // bits 0-3 timers 1-4
    StatusBlockBuilder& nfcCard(uint64_t id, uint8_t who);

    // A module slot (0-44) present; then single bytes of its record.
    StatusBlockBuilder& module(int slot, uint8_t softwareVersion = 10, uint8_t hardwareVersion = 10, uint8_t lqi = 90);
    StatusBlockBuilder& moduleByte(int slot, int byte, uint8_t value);

    StatusBlockBuilder& keyfob(int8_t lastKeyfob, uint8_t buttons, uint8_t outputs, uint8_t event);
    StatusBlockBuilder& powerSupply(bool ac, uint16_t outMv, uint16_t outMa, uint16_t batMa, uint16_t batMv,
                                    int16_t chargeMah, int16_t temperature, uint8_t state);
    StatusBlockBuilder& touchPanel(int n, uint16_t lineI1, uint16_t lineI2, uint16_t supplyMv, uint8_t tamper);
    StatusBlockBuilder& plcGateway(uint8_t version, bool learnMode);
    StatusBlockBuilder& plcNode(int i, const std::array<uint8_t, 20>& node);
    StatusBlockBuilder& logicError(bool stopped, uint16_t type, uint16_t line);
    StatusBlockBuilder& shutter(int i, uint8_t b0, uint8_t b1, uint8_t faults);
    // Sent only by firmware 3.0 on (3.8 for the thermostats); ignored below, as the panel would.
    StatusBlockBuilder& oldRadioStatusByte(int index, uint8_t value);
    StatusBlockBuilder& hubSensorByte(int index, uint8_t value);
    StatusBlockBuilder& thermostatStates(uint8_t mask);

    // Every module family present with plausible values (for benchmarks and screenshots).
    StatusBlockBuilder& everyModuleFamily();

    // A byte at any offset inside the block (ignored outside it).
    StatusBlockBuilder& raw(int offset, uint8_t value);

private:
    void put16(int offset, uint16_t v);
    void put32(int offset, uint32_t v);
    void put64(int offset, uint64_t v);
    int firmware_;
    std::vector<uint8_t> bytes_;
};

// A panel with every module family whose state moves with `step` (one step a second by
// hand): one violated input walks along the 64, outputs count up, an input fails, the
// troubles, an alarm word and the partition states change, the shutters move.
std::vector<uint8_t> BusyPanelBlock(int firmwareVersion, int step);

} // namespace kyr::sim
