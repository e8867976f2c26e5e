#pragma once
// Bindings of the page kit for values that share a byte or word with others: a choice
// or a number kept in a few bits, the other bits left as they were.
#include "widgets/page_kit.h"

class QButtonGroup;
class QComboBox;
class QSpinBox;

namespace kyr::kit {

// The item index in `width` bits from `shift`. A value without an item shows nothing
// selected and is stored back unchanged; no selection stores nothing.
Binding choiceBits(QComboBox* combo, Field field, int shift, int width);
Binding choiceBits(QButtonGroup* group, Field field, int shift, int width);

// A number kept in `width` bits from `shift`: shown as the stored value plus `offset`,
// stored as the editor's value minus `offset`. With `zeroShowsAs` set, a stored 0 is shown
// as that value (a number whose top value is stored as 0, such as 8 in three bits). Bits
// the editor cannot show are kept unless it is changed (KeepingLoaded).
Binding spinBits(QSpinBox* spin, Field field, int shift, int width, int offset = 0, int zeroShowsAs = -1);

// The same from a field row: a bits row binds its bits, a whole-field row the field.
Binding choice(QComboBox* combo, const FieldRow& row);
Binding choice(QButtonGroup* group, const FieldRow& row);
Binding spinBits(QSpinBox* spin, const FieldRow& row, int offset = 0, int zeroShowsAs = -1);

} // namespace kyr::kit
