// LZJB data as the panel sends it (status poll, banks, event packets, touch-panel
// screens): decompression stays inside both buffers whatever the bytes, and what the
// coder packs comes back whole.
#include <cstdint>
#include <cstring>
#include <vector>

#include "protocol/lzjb.h"

using namespace kyr;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2 || size > 70000) return 0;
    // Bytes 0-1: the capacity of the output; the rest: the compressed source.
    const uint32_t capacity = uint32_t(data[0] | data[1] << 8) % 20001;
    const uint8_t* source = data + 2;
    const uint32_t length = uint32_t(size - 2);

    std::vector<uint8_t> out(capacity);   // exactly that big: a write past it is caught
    uint32_t produced = capacity;
    const int result = LzjbDecompress(source, out.data(), length, produced);
    if (result == LzjbOk && produced > capacity) __builtin_trap();
    if (result != LzjbOk && produced != capacity) __builtin_trap();   // left as it was

    if (length == 0 || length > 20000) return 0;
    std::vector<uint8_t> packed(length + length / 8 + 64);
    const uint32_t packedLength = LzjbCompress(source, packed.data(), length, uint32_t(packed.size()));
    if (packedLength == 0) return 0;
    if (packedLength > packed.size()) __builtin_trap();
    std::vector<uint8_t> back(length);
    uint32_t backLength = length;
    if (LzjbDecompress(packed.data(), back.data(), packedLength, backLength) != LzjbOk || backLength != length ||
        std::memcmp(back.data(), source, length) != 0)
        __builtin_trap();
    return 0;
}
