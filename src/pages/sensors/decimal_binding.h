#pragma once
// A decimal spin box bound to a value row (image/sensor_records.h): floats, and integers
// shown scaled (the offset in half degrees) or shifted (the 0-based sensor number). A
// stored value outside the box's range is shown at the nearest limit and stored back
// unchanged unless the user changes the box.
#include "image/sensor_records.h"
#include "widgets/page_kit.h"

class QDoubleSpinBox;

namespace kyr::kit {

// Range, step and decimals of the row onto the box.
void ApplyRange(QDoubleSpinBox* box, const ValueRow& row);
Binding decimal(QDoubleSpinBox* box, const ValueRow& row);

} // namespace kyr::kit
