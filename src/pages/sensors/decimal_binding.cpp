#include "pages/sensors/decimal_binding.h"

#include <algorithm>
#include <memory>
#include <vector>
#include <QDoubleSpinBox>

namespace kyr::kit {

void ApplyRange(QDoubleSpinBox* box, const ValueRow& row) {
    box->setDecimals(row.decimals);
    box->setRange(row.minimum, row.maximum);
    box->setSingleStep(row.step);
}

Binding decimal(QDoubleSpinBox* box, const ValueRow& row) {
    ApplyRange(box, row);
    struct Shown {
        std::vector<uint8_t> loaded;   // the field's bytes when the box could not show them
        double value = 0;              // what the box showed instead
    };
    auto shown = std::make_shared<Shown>();
    // The rows read and write at the field's own offset: give them a record that starts
    // at the field.
    ValueRow local = row;
    local.field.offset = 0;
    const std::size_t size = row.field.size;
    Binding b;
    b.field = row.field;
    b.controls << box;
    b.show = [box, local, size, shown](const uint8_t* f) {
        const double v = ReadValue(local, std::span<const uint8_t>(f, size));
        box->setValue(v);   // the box limits it to its range and rounds it to its decimals
        shown->value = box->value();
        if (v == shown->value) shown->loaded.clear();
        else shown->loaded.assign(f, f + size);
    };
    b.store = [box, local, size, shown](uint8_t* f) {
        if (!shown->loaded.empty() && box->value() == shown->value)
            std::copy(shown->loaded.begin(), shown->loaded.end(), f);
        else
            WriteValue(local, std::span<uint8_t>(f, size), box->value());
    };
    return b;
}

} // namespace kyr::kit
