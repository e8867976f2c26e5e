/*
 * Computes the environment readings of a simulated panel from a second counter and writes them
 * into its status block. The static value functions depend on nothing but the sensor number and
 * the step, so a test can call them and compare the result with what apply wrote for the same
 * step. The one stored state is the chosen fault, which apply turns into flag bits. Writes that do
 * not fit the block are dropped, so a short block is filled as far as it goes.
 */
#include "sim/sim_env.h"

#include <cstring>

#include "image/bytes.h"
#include "protocol/status_block.h"

namespace kyr::sim {

namespace {

void simEnvPut(std::vector<uint8_t>& block, int offset, const void* value, int size) {
    // A value that would cross the end of the block is left out whole, so no half-written float
    // can appear.
    if (offset < 0 || offset + size > int(block.size())) return;
    std::memcpy(block.data() + offset, value, size_t(size));
}

int simEnvPositive(int step) { return step < 0 ? -step : step; }

} // namespace

// On an unknown text *fault keeps its earlier value; None has no text of its own.
bool ParseEnvSensorFault(const std::string& text, EnvSensorFault* fault) {
    if (text == "no-sensor") *fault = EnvSensorFault::NoSensor;
    else if (text == "supply") *fault = EnvSensorFault::SupplyProblem;
    else if (text == "no-value") *fault = EnvSensorFault::NoValue;
    else return false;
    return true;
}

float SimEnvSensors::temperature(int sensor, int step) {
    // A slow saw of +-1 degree around 20.5 + the sensor's number, in tenths.
    const int k = simEnvPositive(step) % 20;
    // Sensor 1 at step 13: k is past the peak at 10, so 20 - 13 = 7 tenths are added, 21.5 + 0.7 -
    // 0.5 = 21.7.
    return 20.5f + float(sensor) + float(k < 10 ? k : 20 - k) / 10.0f - 0.5f;
}
uint8_t SimEnvSensors::humidity(int sensor, int step) { return uint8_t(40 + 3 * sensor + simEnvPositive(step) % 5); }
uint16_t SimEnvSensors::co2(int sensor, int step) { return uint16_t(600 + 50 * sensor + 7 * (simEnvPositive(step) % 30)); }
uint16_t SimEnvSensors::tvoc(int sensor, int step) { return uint16_t(120 + 10 * sensor + simEnvPositive(step) % 25); }
uint8_t SimEnvSensors::thermostatStates(int step) {
    // Thermostat 1 heats all the time, thermostat 3 switches every three seconds.
    return uint8_t((simEnvPositive(step) / 3) % 2 ? 0x05 : 0x01);
}
float SimEnvSensors::analogValue(int step) { return 2.5f + 0.5f * float(simEnvPositive(step) % 10); }

uint8_t SimEnvSensors::temperatureAlarms(int sensor, int step) {
    const int k = simEnvPositive(step);
    uint8_t bits = 0;
    // Clear for steps 0-4, set for 5-9, clear again from 10.
    if (sensor == 0 && (k / 5) % 2) bits |= 0x02;   // alarm (a) comes and goes
    if (sensor == 3) bits |= 0x04;                  // alarm (b) stays
    if (sensor == 4 && k % 7 == 0) bits |= 0x08;    // a gradient alarm now and then
    return bits;
}

void SimEnvSensors::apply(std::vector<uint8_t>& block, int firmwareVersion, int step) const {
    // From base on: eight 2-byte humidity records at 0, eight 8-byte temperature records at 16,
    // eight 4-byte CO2 records at 80 and eight 4-byte TVOC records at 112.
    const int base = status::EnvSensorReadings;
    for (int i = 0; i < 8; ++i) {
        const bool fitted = i < FittedSensors;
        const bool faulty = i == FaultySensor;
        // Humidity: flags, percent.
        uint8_t flags = fitted ? 0x01 : 0x00;
        // A fault only adds a flag; the reading beside it is still written. The bit for a missing
        // sensor differs by kind: 0x08 here, 0x10 for temperature.
        if (fitted && faulty && fault == EnvSensorFault::NoSensor) flags |= 0x08;
        if (fitted && i == 2) flags |= 0x02;          // humidity sensor 3 above its level (a)
        uint8_t percent = fitted ? humidity(i, step) : 0;
        simEnvPut(block, base + 2 * i, &flags, 1);
        simEnvPut(block, base + 2 * i + 1, &percent, 1);
        // Temperature: flags, 3 spare bytes, float.
        flags = fitted ? uint8_t(0x01 | temperatureAlarms(i, step)) : 0x00;
        if (fitted && faulty && fault == EnvSensorFault::NoSensor) flags |= 0x10;
        if (fitted && faulty && fault == EnvSensorFault::SupplyProblem) flags |= 0x20;
        const float celsius = fitted ? temperature(i, step) : 0.0f;
        simEnvPut(block, base + 16 + 8 * i, &flags, 1);
        uint8_t le[4];
        putF32(le, celsius);
        simEnvPut(block, base + 16 + 8 * i + 4, le, 4);
        // CO2 and TVOC: flags, 1 spare byte, 16-bit value.
        flags = fitted ? 0x01 : 0x00;
        if (fitted && faulty && fault == EnvSensorFault::NoSensor) flags |= 0x08;
        if (fitted && i == 4) flags |= 0x04;          // CO2 sensor 5 below its level (b)
        putU16(le, fitted ? co2(i, step) : 0);
        simEnvPut(block, base + 80 + 4 * i, &flags, 1);
        simEnvPut(block, base + 80 + 4 * i + 2, le, 2);
        flags = fitted ? 0x01 : 0x00;
        if (fitted && faulty && fault == EnvSensorFault::NoSensor) flags |= 0x08;
        if (fitted && faulty && fault == EnvSensorFault::NoValue) flags |= 0x10;
        putU16(le, fitted ? tvoc(i, step) : 0);
        simEnvPut(block, base + 112 + 4 * i, &flags, 1);
        simEnvPut(block, base + 112 + 4 * i + 2, le, 2);
    }
    uint8_t le[4];
    putF32(le, analogValue(step));
    simEnvPut(block, status::SystemStatus + 80, le, 4);   // the analog input
    // Below 38 the byte keeps what the block already held.
    if (firmwareVersion >= 38) {
        const uint8_t mask = thermostatStates(step);
        simEnvPut(block, status::ThermostatStates, &mask, 1);
    }
}

} // namespace kyr::sim
