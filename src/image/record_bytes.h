#pragma once
// Typed settings records are packed structs that mirror the panel's memory byte for byte.
// This mixin lets code that only moves bytes (image sections, files, the link) treat a
// typed record as it treated the byte array it replaced: data(), size(), [], fill(),
// begin()/end() and a std::span of its bytes.
//
// Rules for a record type (UndefinedBehaviorSanitizer enforces the second):
//  - #pragma pack(push, 1), one static_assert on sizeof and on the key offsets;
//  - never take a pointer or reference to a multi-byte member: read and write such
//    fields through the little-endian helpers of bytes.h at offsetof(Record, member).
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>

namespace kyr {

template <typename Record>
struct RecordBytesAccess {
    uint8_t* data() { return reinterpret_cast<uint8_t*>(static_cast<Record*>(this)); }
    const uint8_t* data() const { return reinterpret_cast<const uint8_t*>(static_cast<const Record*>(this)); }
    static constexpr std::size_t size() { return sizeof(Record); }
    uint8_t& operator[](std::size_t i) { return data()[i]; }
    uint8_t operator[](std::size_t i) const { return data()[i]; }
    uint8_t* begin() { return data(); }
    uint8_t* end() { return data() + sizeof(Record); }
    const uint8_t* begin() const { return data(); }
    const uint8_t* end() const { return data() + sizeof(Record); }
    void fill(uint8_t value) { std::memset(data(), value, sizeof(Record)); }
    std::span<uint8_t> bytes() { return {data(), sizeof(Record)}; }
    std::span<const uint8_t> bytes() const { return {data(), sizeof(Record)}; }
    operator std::span<uint8_t>() { return bytes(); }
    operator std::span<const uint8_t>() const { return bytes(); }
};

} // namespace kyr
