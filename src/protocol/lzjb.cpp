/*
 * Codes bytes in groups of up to eight items behind one flag byte: a clear bit marks a literal
 * byte, a set bit a two-byte copy of earlier output. The compressor finds copies through a table
 * of recent positions keyed by a hash of three bytes; the decompressor replays the items and
 * checks each against both buffers. Neither keeps state between calls.
 */
#include "protocol/lzjb.h"

namespace kyr {
namespace {
constexpr int MatchBits = 6;
constexpr int MatchMin = 3;
constexpr int MatchMax = (1 << MatchBits) + (MatchMin - 1); // 66
constexpr int OffsetMask = (1 << (16 - MatchBits)) - 1;     // 1023
constexpr int TableSize = 1024;
} // namespace

uint32_t LzjbCompress(const uint8_t* source, uint8_t* destination, uint32_t sourceLength, uint32_t outputLimit) {
    uint16_t stamps[TableSize] = {};
    const int64_t len = sourceLength;
    const int64_t limit = outputLimit;
    int64_t src = 0, dst = 0, copymap = 0;
    unsigned copymask = 1u << 7;

    while (src < len) {
        if ((copymask <<= 1) == (1u << 8)) {
            // A group takes at most 17 bytes, a flag byte and eight copies of two, so this one
            // test covers all writes until the next group.
            if (dst >= limit - 1 - 2 * 8) return 0;
            copymask = 1;
            copymap = dst;
            destination[dst++] = 0;
        }
        // With fewer than 66 bytes left only literals go out, so neither the hash nor the match
        // loop reads past the source.
        if (src > len - MatchMax) {
            destination[dst++] = source[src++];
            continue;
        }
        int hash = (source[src] << 16) + (source[src + 1] << 8) + source[src + 2];
        hash += hash >> 9;
        hash += hash >> 5;
        uint16_t& stamp = stamps[hash & (TableSize - 1)];
        // Stamps keep only the low 16 bits of a position and may be stale; the masked offset is
        // just a candidate, which the byte comparison below confirms.
        const int64_t offset = (src - stamp) & OffsetMask;
        stamp = uint16_t(src);
        const int64_t cpy = src - offset;
        if (cpy >= 0 && cpy != src && source[src] == source[cpy] && source[src + 1] == source[cpy + 1] &&
            source[src + 2] == source[cpy + 2]) {
            destination[copymap] |= uint8_t(copymask);
            int mlen = MatchMin;
            while (mlen < MatchMax && source[src + mlen] == source[cpy + mlen]) ++mlen;
            // Length 5 at distance 300 gives (2 << 2) | 1 = 9, then 44.
            destination[dst++] = uint8_t(((mlen - MatchMin) << (8 - MatchBits)) | (offset >> 8));
            destination[dst++] = uint8_t(offset);
            src += mlen;
        } else {
            destination[dst++] = source[src++];
        }
    }
    return uint32_t(dst);
}

int LzjbDecompress(const uint8_t* source, uint8_t* destination, uint32_t sourceLength, uint32_t& capacity) {
    const uint32_t cap = capacity;
    uint32_t src = 0, dst = 0;
    unsigned copymask = 1u << 7;
    uint8_t copymap = 0;

    while (src < sourceLength) {
        if ((copymask <<= 1) == (1u << 8)) {
            copymask = 1;
            copymap = source[src++];
            if (src >= sourceLength) return LzjbOverflow; // a flag byte with no item after it
        }
        if (dst >= cap) return LzjbOverflow;
        if (copymap & copymask) {
            if (sourceLength - src < 2) return LzjbOverflow;
            const uint32_t mlen = (source[src] >> (8 - MatchBits)) + MatchMin;
            const uint32_t offset = ((source[src] << 8) | source[src + 1]) & OffsetMask;
            src += 2;
            // Distance 0 would copy bytes not yet produced: as corrupt as one before the start.
            if (offset == 0 || offset > dst) return LzjbBadDistance;
            if (mlen > cap - dst) return LzjbOverflow;
            uint32_t from = dst - offset;
            // Copies forward byte by byte because the ranges may overlap: distance 1 with length 5
            // repeats the last byte five times.
            for (uint32_t k = 0; k < mlen; ++k) destination[dst++] = destination[from++];
        } else {
            destination[dst++] = source[src++];
        }
    }
    capacity = dst;
    return LzjbOk;
}

} // namespace kyr
