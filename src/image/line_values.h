#pragma once
// Line values of the inputs (millivolts, input 1 first) as the last status poll gave
// them, and the detection of 2EOL/NC detectors from them.
#include <array>
#include <cstdint>
#include <QString>

namespace kyr {

struct InputSection;

constexpr int LineValueCount = 64;
using LineValues = std::array<uint16_t, LineValueCount>;

// "zwarcie" up to 99 mV, "przerwa" from 10000 mV, else volts with one decimal in the
// user's number format.
QString LineValueText(uint16_t millivolts);

enum class TwoWireReading { Ok, Violated, OutOfRange };
// 800-1600 mV (exclusive): a 2EOL/NC detector at rest; 1800-2700 mV: one that is violated.
TwoWireReading ClassifyTwoWireLine(uint16_t millivolts);
// A short or open line says nothing about the kind of detector (it is a fault of the
// line), so such a reading never changes an input's line kind.
bool IsConclusiveLineValue(uint16_t millivolts);

// The status text of a reading: "[OK] 2EOLNC", "[naruszony] 2EOLNC" or "[Poza zakresem]".
QString TwoWireReadingText(TwoWireReading reading);

// Applies a detection: every input whose reading was conclusive and whose line kind is
// 2EOL/NC becomes "Brak", then every checked input with a conclusive reading becomes
// 2EOL/NC. Other inputs stay as they are. Returns the number of records changed.
int ApplyTwoWireDetection(InputSection& inputs, const std::array<bool, LineValueCount>& checked,
                          const std::array<bool, LineValueCount>& conclusive);

} // namespace kyr
