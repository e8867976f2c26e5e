#pragma once
// Rules of the radio hub's per-device settings bytes that need no window: the output time
// words of the I/O modules and how the supervision time compares with the polling.
#include <cstdint>

namespace kyr {

constexpr int HubTimeMaxSeconds = 900000;
constexpr int HubTimeSecondsLimit = 14400;   // longer times are kept in whole minutes

// Time word of an output: bits 0-13 the time, bit 14 set for minutes, bit 15 set when the
// output is on for 1 s only. Seconds beyond 0-900000 are held to that range.
uint16_t HubTimeWord(int seconds, bool oneSecond);
// The time the word stands for, in seconds.
int HubTimeWordSeconds(uint16_t word);
inline bool HubTimeWordOneSecond(uint16_t word) { return (word & 0x8000) != 0; }

// How the supervision time field is coloured.
enum class SupervisionLook { Normal, TooShort, Off };
// `intervalItem` is the item of the polling list (0 "30", 1 "60", 2 "90" seconds); the
// economy mode polls every 180 s. Off for 0 minutes; too short below four polling periods.
SupervisionLook ColourSupervisionTime(int minutes, bool economy, int intervalItem);

} // namespace kyr
