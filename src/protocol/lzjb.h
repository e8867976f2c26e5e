#pragma once
// LZJB, the Lempel-Ziv coder of the ZFS file system, as the panel speaks it.
#include <cstdint>

namespace kyr {

// Returns the number of bytes written, or 0 when the output could pass `outputLimit`
// (checked before each group: 17 bytes or fewer left) or the source is empty.
uint32_t LzjbCompress(const uint8_t* source, uint8_t* destination, uint32_t sourceLength, uint32_t outputLimit);

enum LzjbResult : int {
    LzjbOk = 0,            // the whole source was consumed; capacity holds the produced length
    LzjbBadDistance = 1,   // a copy refers to a position before the start of the output
    LzjbOverflow = 2,      // output full, a copy that does not fit, or the source ends inside an item
};

// Runs until the whole source is consumed. `capacity` is the destination's size on entry
// and the produced length on success; it is left as it was on failure. Never reads or
// writes outside the two buffers.
int LzjbDecompress(const uint8_t* source, uint8_t* destination, uint32_t sourceLength, uint32_t& capacity);

} // namespace kyr
