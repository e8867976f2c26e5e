#pragma once
// The environment sensors of a simulated panel as its status poll reports them: readings
// that move every second (temperature, humidity, CO2, TVOC; sensors 1-6 of each kind
// fitted, 7 and 8 not), alarms that come and go, the thermostats' running states and the
// analog input's value. A fault switch makes sensor 2 of every kind fail.
#include <cstdint>
#include <string>
#include <vector>

namespace kyr::sim {

enum class EnvSensorFault {
    None,
    NoSensor,        // sensor 2 of every kind: "no sensor"
    SupplyProblem,   // temperature sensor 2: a supply problem
    NoValue,         // TVOC sensor 2: no value yet
};
// "no-sensor", "supply", "no-value"; false for any other text.
bool ParseEnvSensorFault(const std::string& text, EnvSensorFault* fault);

struct SimEnvSensors {
    static constexpr int FittedSensors = 6;
    static constexpr int FaultySensor = 1;   // sensor 2
    EnvSensorFault fault = EnvSensorFault::None;

    // Writes the readings of second `step` into an expanded status block of a panel of
    // `firmwareVersion` (tenths; the thermostat states only from 3.8 on, as the panel sends them).
    void apply(std::vector<uint8_t>& block, int firmwareVersion, int step) const;

    // What apply writes, for the tests that check what the program shows.
    static float temperature(int sensor, int step);
    static uint8_t humidity(int sensor, int step);
    static uint16_t co2(int sensor, int step);
    static uint16_t tvoc(int sensor, int step);
    static uint8_t thermostatStates(int step);
    static float analogValue(int step);
    // Alarm bits (0x02 (a), 0x04 (b), 0x08 gradient) of a temperature sensor.
    static uint8_t temperatureAlarms(int sensor, int step);
};

} // namespace kyr::sim
