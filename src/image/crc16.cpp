/*
 * Computes the checksum a byte at a time from a 256-entry table that the compiler works out, so
 * there is no start-up step.
 */
#include "image/crc16.h"

#include <array>

namespace kyr {
namespace {

constexpr std::array<uint16_t, 256> makeTable() {
    std::array<uint16_t, 256> t{};
    for (unsigned n = 0; n < 256; ++n) {
        uint16_t c = uint16_t(n << 8);
        // Entry 1 becomes 0x1021: its bit reaches the top after seven shifts and drops out on the
        // eighth.
        for (int k = 0; k < 8; ++k) c = (c & 0x8000) ? uint16_t((c << 1) ^ 0x1021) : uint16_t(c << 1);
        t[n] = c;
    }
    return t;
}
constexpr auto crcTable = makeTable();

} // namespace

uint16_t Crc16Xmodem(const uint8_t* data, int32_t length) {
    uint16_t crc = 0;
    for (int32_t k = 0; k < length; ++k)
        crc = uint16_t((crc << 8) ^ crcTable[((crc >> 8) ^ data[k]) & 0xFF]);
    return crc;
}

} // namespace kyr
