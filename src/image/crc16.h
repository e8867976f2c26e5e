#pragma once
#include <cstdint>

namespace kyr {

// CRC-16/XMODEM: polynomial 0x1021, initial 0, no reflection, no final XOR.
// A length of zero or less gives 0. Stateless, safe on any thread.
uint16_t Crc16Xmodem(const uint8_t* data, int32_t length);

} // namespace kyr
