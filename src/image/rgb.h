#pragma once
// A colour as three 8-bit channels (alarm colours of the online view, touch-panel widget
// colours), without the widget library.
#include <cstdint>

namespace kyr {

struct Rgb {
    uint8_t red = 0, green = 0, blue = 0;
    bool operator==(const Rgb&) const = default;
};

} // namespace kyr
