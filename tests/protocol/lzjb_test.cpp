/*
 * Round trips, limits and damaged streams for LzjbCompress and LzjbDecompress. The two helpers
 * wrap the raw pointer calls in vectors: compress turns a return of 0, a result that does not fit,
 * into an empty vector, and decompress hands on the result code. A stream is made of groups, a
 * flag byte and up to eight items, lowest bit first: a clear bit is a literal byte, a set bit a
 * two-byte copy holding length minus 3 in six bits and the distance in ten. The generators have
 * fixed seeds, so runs repeat exactly.
 */
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "protocol/lzjb.h"

using namespace kyr;

namespace {
std::vector<uint8_t> compress(const std::vector<uint8_t>& in, uint32_t limit) {
    std::vector<uint8_t> out(limit + 64);
    const uint32_t n = LzjbCompress(in.data(), out.data(), uint32_t(in.size()), limit);
    out.resize(n);
    return out;
}
// The capacity goes in through c and the unpacked length comes back in it. After an error out
// keeps all cap bytes, with 0xEE where nothing was written.
int decompress(const std::vector<uint8_t>& in, std::vector<uint8_t>& out, uint32_t cap) {
    out.assign(cap, 0xEE);
    uint32_t c = cap;
    const int r = LzjbDecompress(in.data(), out.data(), uint32_t(in.size()), c);
    if (r == LzjbOk) out.resize(c);
    return r;
}
}

TEST(Lzjb, TwentyThousandZerosGive647Bytes) {
    const std::vector<uint8_t> zeros(20000, 0);
    const auto packed = compress(zeros, 4000);
    // One literal, 303 copies of 66 zeros and a closing literal make 1 + 19998 + 1 bytes. Those
    // 305 items need 39 flag bytes, so 39 + 606 + 2 = 647.
    ASSERT_EQ(packed.size(), 647u);
    std::vector<uint8_t> back;
    ASSERT_EQ(decompress(packed, back, 20000), LzjbOk);
    EXPECT_EQ(back, zeros);
}

TEST(Lzjb, RoundTrips) {
    std::mt19937 rng(7);
    std::vector<std::vector<uint8_t>> cases;
    std::vector<uint8_t> random(3000);
    for (auto& b : random) b = uint8_t(rng());
    cases.push_back(random);
    std::vector<uint8_t> repetitive;
    for (int k = 0; k < 5000; ++k) repetitive.push_back(uint8_t("ABCABD"[k % 6]));
    cases.push_back(repetitive);
    std::vector<uint8_t> imageLike(20000, 0);   // sparse records: names, small numbers, gaps
    for (int k = 0; k + 124 <= 20000; k += 124) {
        for (int c = 0; c < 10; ++c) imageLike[size_t(k + c)] = uint8_t('a' + (k / 124 + c) % 26);
        imageLike[size_t(k + 40)] = uint8_t(k / 124);
    }
    cases.push_back(imageLike);
    cases.push_back({1, 2, 3});
    // 67 equal bytes are one literal and one copy of the greatest length, 66.
    cases.push_back(std::vector<uint8_t>(67, 9));
    for (const auto& in : cases) {
        const auto packed = compress(in, uint32_t(in.size() * 2 + 64));
        ASSERT_GT(packed.size(), 0u);
        std::vector<uint8_t> back;
        ASSERT_EQ(decompress(packed, back, uint32_t(in.size())), LzjbOk);
        EXPECT_EQ(back, in);
    }
}

TEST(Lzjb, LimitsAndEmptyInput) {
    std::mt19937 rng(9);
    std::vector<uint8_t> random(2000);
    for (auto& b : random) b = uint8_t(rng());
    EXPECT_EQ(compress(random, 1500).size(), 0u);   // 0, not the source length
    EXPECT_EQ(LzjbCompress(random.data(), random.data(), 0, 100), 0u);
    std::vector<uint8_t> tiny(8);
    EXPECT_EQ(LzjbCompress(random.data(), tiny.data(), 10, 8), 0u);   // limit below one group

    std::vector<uint8_t> out;
    EXPECT_EQ(decompress({}, out, 100), LzjbOk);
    EXPECT_TRUE(out.empty());
}

TEST(Lzjb, CorruptStreamsGiveErrorCodes) {
    struct Case { const char* what; std::vector<uint8_t> stream; uint32_t cap; int result; };
    // A stream may stop inside a group, as the exactly full case does, but not right after a flag
    // byte or halfway through a copy.
    const Case cases[] = {
        {"copy before start", {0x01, 0x00, 0x05}, 100, LzjbBadDistance},
        {"distance zero", {0x02, 'a', 0x00, 0x00}, 100, LzjbBadDistance},
        {"copy longer than room", {0x02, 'a', 0xFC, 0x01}, 10, LzjbOverflow},
        {"copy cut after first byte", {0x02, 'a', 0x00}, 100, LzjbOverflow},
        {"flag byte last", {0x00, 'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h', 0x00}, 100, LzjbOverflow},
        {"exactly full", {0x00, 'a', 'b', 'c'}, 3, LzjbOk},
        {"one literal more than room", {0x00, 'a', 'b', 'c', 'd'}, 3, LzjbOverflow},
    };
    for (const auto& c : cases) {
        std::vector<uint8_t> out(c.cap, 0xEE);
        uint32_t cap = c.cap;
        EXPECT_EQ(LzjbDecompress(c.stream.data(), out.data(), uint32_t(c.stream.size()), cap), c.result) << c.what;
        if (c.result != LzjbOk) {
            EXPECT_EQ(cap, c.cap) << c.what;
        }
    }
    // A copy that does not fit writes none of its bytes.
    std::vector<uint8_t> out(10, 0xEE);
    uint32_t cap = 10;
    // The literal leaves room for 9 bytes; the copy is 63 + 3 = 66 long at distance 1.
    const uint8_t s[] = {0x02, 'a', 0xFC, 0x01};
    ASSERT_EQ(LzjbDecompress(s, out.data(), 4, cap), LzjbOverflow);
    EXPECT_EQ(out[0], 'a');
    EXPECT_EQ(out[1], 0xEE);
}

TEST(Lzjb, TruncatedAndRandomStreamsNeverCrash) {
    std::mt19937 rng(11);
    std::vector<uint8_t> data(20000);
    for (size_t k = 0; k < data.size(); ++k) data[k] = uint8_t((k % 97 < 40) ? 0 : rng() % 4);
    const auto packed = compress(data, 20000);
    ASSERT_GT(packed.size(), 0u);
    // A cut that falls between two items leaves a valid shorter stream, so no particular result is
    // expected here.
    for (size_t cut = 0; cut < packed.size(); cut += 37) {
        std::vector<uint8_t> part(packed.begin(), packed.begin() + long(cut));
        std::vector<uint8_t> out(20000);
        uint32_t cap = 20000;
        LzjbDecompress(part.data(), out.data(), uint32_t(part.size()), cap);
    }
    for (int round = 0; round < 200; ++round) {
        // Both the stream and the output may come out with length 0, which must also end in one of
        // the three codes.
        std::vector<uint8_t> junk(size_t(rng() % 600));
        for (auto& b : junk) b = uint8_t(rng());
        std::vector<uint8_t> out(size_t(rng() % 3000));
        uint32_t cap = uint32_t(out.size());
        const int r = LzjbDecompress(junk.data(), out.data(), uint32_t(junk.size()), cap);
        EXPECT_TRUE(r == LzjbOk || r == LzjbBadDistance || r == LzjbOverflow);
        if (r == LzjbOk) {
            EXPECT_LE(cap, out.size());
        }
    }
}
