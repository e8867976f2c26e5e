/*
 * Turns line readings in millivolts into display text and a two-wire state, and carries the
 * outcome of a detection into the line kinds of the inputs.
 */
#include "image/line_values.h"

#include <QLocale>

#include "image/input_records.h"
#include "image/texts.h"

namespace kyr {

QString LineValueText(uint16_t millivolts) {
    if (millivolts <= 99) return Tr(QStringLiteral("IDS_363"));
    if (millivolts >= 10000) return Tr(QStringLiteral("IDS_362"));
    // Shown in volts with the locale's decimal sign: 2480 gives 2.5.
    return QLocale().toString(double(float(millivolts) / 1000.0f), 'f', 1);
}

// All four limits are exclusive, so 800, 1600 and the gap up to 1800 are out of range.
TwoWireReading ClassifyTwoWireLine(uint16_t mv) {
    if (mv > 800 && mv < 1600) return TwoWireReading::Ok;
    if (mv > 1800 && mv < 2700) return TwoWireReading::Violated;
    return TwoWireReading::OutOfRange;
}

// True for exactly the readings that LineValueText shows as a number, 100 to 9999.
bool IsConclusiveLineValue(uint16_t mv) { return mv > 99 && mv < 10000; }

QString TwoWireReadingText(TwoWireReading reading) {
    switch (reading) {
    case TwoWireReading::Ok: return Tr(QStringLiteral("CAP_detect_ok"));
    case TwoWireReading::Violated: return Tr(QStringLiteral("CAP_detect_violated"));
    case TwoWireReading::OutOfRange: break;
    }
    return Tr(QStringLiteral("CAP_detect_out_of_range"));
}

int ApplyTwoWireDetection(InputSection& inputs, const std::array<bool, LineValueCount>& checked,
                          const std::array<bool, LineValueCount>& conclusive) {
    int changed = 0;
    for (int n = 0; n < InputCount; ++n) {
        if (!conclusive[size_t(n)]) continue;
        InputRecord& r = inputs.input[n];
        const int before = LineKindOf(r);
        // An unchecked input loses its kind only if it was Line2EolNc; other kinds stay. Inputs
        // without a conclusive reading were skipped above.
        int after = before == Line2EolNc ? LineNone : before;
        if (checked[size_t(n)]) after = Line2EolNc;
        if (after != before) {
            SetLineKind(r, after);
            ++changed;
        }
    }
    return changed;
}

} // namespace kyr
