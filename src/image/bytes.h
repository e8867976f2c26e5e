#pragma once
// Little-endian access to byte buffers. The panel's memory is little-endian and so
// is every supported host; records are copied as bytes, never through packed pointers.
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

static_assert(std::endian::native == std::endian::little, "records mirror little-endian panel memory");

namespace kyr {

inline uint16_t getU16(const uint8_t* p) { return uint16_t(p[0] | (p[1] << 8)); }
inline uint32_t getU32(const uint8_t* p) {
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}
inline uint64_t getU64(const uint8_t* p) { return uint64_t(getU32(p)) | (uint64_t(getU32(p + 4)) << 32); }
inline void putU16(uint8_t* p, uint16_t v) { p[0] = uint8_t(v); p[1] = uint8_t(v >> 8); }
inline void putU32(uint8_t* p, uint32_t v) {
    for (int k = 0; k < 4; ++k) p[k] = uint8_t(v >> (8 * k));
}
inline void putU64(uint8_t* p, uint64_t v) {
    for (int k = 0; k < 8; ++k) p[k] = uint8_t(v >> (8 * k));
}
inline float getF32(const uint8_t* p) { uint32_t u = getU32(p); float f; std::memcpy(&f, &u, 4); return f; }
inline void putF32(uint8_t* p, float f) { uint32_t u; std::memcpy(&u, &f, 4); putU32(p, u); }

// A field of `width` bits starting at bit `shift` of a byte.
constexpr unsigned bits(unsigned value, unsigned shift, unsigned width) {
    return (value >> shift) & ((1u << width) - 1u);
}
constexpr uint8_t withBits(uint8_t byte, unsigned shift, unsigned width, unsigned value) {
    const unsigned mask = ((1u << width) - 1u) << shift;
    return uint8_t((byte & ~mask) | ((value << shift) & mask));
}

} // namespace kyr
