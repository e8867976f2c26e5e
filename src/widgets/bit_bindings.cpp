/*
 * Binds combo boxes, button groups and spin boxes to a few bits inside a larger field. Each
 * binding pairs a show function, which extracts the bits and sets the control, with a store
 * function, which rereads the field and replaces just those bits. Bindings that share a field can
 * therefore store one after another without undoing each other's work.
 */
#include "widgets/bit_bindings.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QComboBox>
#include <QSpinBox>
#include <algorithm>

namespace kyr::kit {

namespace {

// Width 3 gives 7. Width 64 is handled apart because shifting a 64-bit value by 64 is undefined.
uint64_t fieldMask(int width) { return width >= 64 ? ~uint64_t(0) : (uint64_t(1) << width) - 1; }

uint64_t readBits(const uint8_t* f, const Field& field, int shift, int width) {
    return (ReadUnsigned(f, field.size) >> shift) & fieldMask(width);
}

// Excess high bits of the value are cut off by the mask. Storing 6 in three bits from bit 2 of
// 0xB5 clears them to 0xA1, then adds 0x18, giving 0xB9.
void writeBits(uint8_t* f, const Field& field, int shift, int width, uint64_t value) {
    const uint64_t mask = fieldMask(width) << shift;
    const uint64_t word = (ReadUnsigned(f, field.size) & ~mask) | ((value << shift) & mask);
    WriteUnsigned(f, field.size, word);
}

} // namespace

Binding choiceBits(QComboBox* combo, Field field, int shift, int width) {
    return Binding{field, {combo},
                   [=](const uint8_t* f) {
                       const uint64_t v = readBits(f, field, shift, width);
                       // A value beyond the last item selects -1, and the store function then
                       // leaves the bits alone.
                       combo->setCurrentIndex(v < uint64_t(combo->count()) ? int(v) : -1);
                   },
                   [=](uint8_t* f) {
                       if (combo->currentIndex() >= 0) writeBits(f, field, shift, width, uint64_t(combo->currentIndex()));
                   }};
}

// The stored number is the button's id in the group, not its position.
Binding choiceBits(QButtonGroup* group, Field field, int shift, int width) {
    Binding b{field, {group}, {}, {}};
    for (auto* button : group->buttons()) b.controls << button;
    b.show = [=](const uint8_t* f) {
        const uint64_t v = readBits(f, field, shift, width);
        if (QAbstractButton* button = group->button(int(v))) {
            button->setChecked(true);
        } else if (QAbstractButton* checked = group->checkedButton()) {
            // An exclusive group does not let its checked button be unchecked, so exclusivity is
            // lifted for a moment and then restored.
            const bool exclusive = group->exclusive();
            group->setExclusive(false);
            checked->setChecked(false);
            group->setExclusive(exclusive);
        }
    };
    b.store = [=](uint8_t* f) {
        if (group->checkedId() >= 0) writeBits(f, field, shift, width, uint64_t(group->checkedId()));
    };
    return b;
}

Binding spinBits(QSpinBox* spin, Field field, int shift, int width, int offset, int zeroShowsAs) {
    return KeepingLoaded(Binding{field, {spin},
                                 [=](const uint8_t* f) {
                                     const int stored = int(readBits(f, field, shift, width));
                                     // With zeroShowsAs 8 and three bits, a stored 0 shows as 8;
                                     // storing 8 with offset 0 masks it back to 0. A negative
                                     // zeroShowsAs turns this off.
                                     const int shown = stored == 0 && zeroShowsAs >= 0 ? zeroShowsAs : stored + offset;
                                     spin->setValue(std::clamp(shown, spin->minimum(), spin->maximum()));
                                 },
                                 [=](uint8_t* f) { writeBits(f, field, shift, width, uint64_t(int64_t(spin->value() - offset))); }},
                         [spin] { return QVariant(spin->value()); }, fieldMask(width) << shift);
}

Binding choice(QComboBox* combo, const FieldRow& row) {
    return WithRow(row.isBits() ? choiceBits(combo, row.field, row.firstBit, row.bitCount) : choice(combo, row.field), row);
}

Binding choice(QButtonGroup* group, const FieldRow& row) {
    return WithRow(row.isBits() ? choiceBits(group, row.field, row.firstBit, row.bitCount) : choice(group, row.field), row);
}

Binding spinBits(QSpinBox* spin, const FieldRow& row, int offset, int zeroShowsAs) {
    // The row must describe bits: unlike choice, there is no whole-field form to fall back on.
    Q_ASSERT(row.isBits());
    return WithRow(spinBits(spin, row.field, row.firstBit, row.bitCount, offset, zeroShowsAs), row);
}

} // namespace kyr::kit
