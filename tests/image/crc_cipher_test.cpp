/*
 * Pins the CRC-16 and the stream cipher to known answers and to the properties that callers can
 * rely on. The cipher tests change small buffers in place and compare two runs with each other, or
 * one run with expected bytes. They share one key, built once at namespace scope. Random input
 * comes from fixed seeds, so a failing run can be repeated exactly.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "image/cipher.h"
#include "image/crc16.h"

using namespace kyr;

TEST(Crc16Xmodem, KnownAnswers) {
    const char* check = "123456789";
    EXPECT_EQ(Crc16Xmodem(reinterpret_cast<const uint8_t*>(check), 9), 0x31C3);
    const uint8_t a = 'A';
    EXPECT_EQ(Crc16Xmodem(&a, 1), 0x58E5);
    // With no bytes to fold in, the result stays at 0, the XMODEM starting value. A negative
    // length must give the same and not be taken as a huge count.
    EXPECT_EQ(Crc16Xmodem(&a, 0), 0);
    EXPECT_EQ(Crc16Xmodem(&a, -5), 0);
}

namespace {
std::vector<uint8_t> randomBytes(size_t n, unsigned seed) {
    std::mt19937 rng(seed);
    std::vector<uint8_t> v(n);
    for (auto& b : v) b = uint8_t(rng());
    return v;
}
const auto programKey = KeyText16(ProgramKeys::defaults().keyText);
}

TEST(StreamCipher, TwiceRestoresAndSameKeysGiveSameStream) {
    const auto plain = randomBytes(5000, 1);
    auto buf = plain;
    ScrambleBuffer(buf.data(), uint32_t(buf.size()), programKey.data());
    EXPECT_NE(buf, plain);
    auto again = plain;
    ScrambleBuffer(again.data(), uint32_t(again.size()), programKey.data());
    EXPECT_EQ(buf, again);
    // The second pass has to start the stream afresh. If state carried over from the earlier
    // calls, the bytes would not return to plain.
    ScrambleBuffer(buf.data(), uint32_t(buf.size()), programKey.data());
    EXPECT_EQ(buf, plain);
}

TEST(StreamCipher, ZeroLengthChangesNothing) {
    uint8_t b[4] = {1, 2, 3, 4};
    ScrambleBuffer(b, 0, programKey.data());
    EXPECT_EQ(b[0], 1);
    EXPECT_EQ(b[3], 4);
}

TEST(StreamCipher, SeventeenCharacterKeyIsItsFirstSixteen) {
    const QByteArray long17 = ProgramKeys::defaults().keyText;
    ASSERT_EQ(long17.size(), 17);
    std::vector<uint8_t> a(100, 0x55), b(100, 0x55);
    // The raw pointer hands over all 17 characters, while the next call gets only the first 16.
    // Equal output shows that the last character has no effect.
    ScrambleBuffer(a.data(), 100, reinterpret_cast<const uint8_t*>(long17.constData()));
    ScrambleBuffer(b.data(), 100, KeyText16(long17.left(16)).data());
    EXPECT_EQ(a, b);
}

TEST(StreamCipher, KeyedVariantWithProgramSecondKeyMatches) {
    uint64_t second = 0;
    const auto& L = ProgramKeys::defaults().secondKey;
    // Packs the eight bytes with the lowest index in the lowest byte: L[7] goes in first and is
    // shifted to the top. Bytes 1 to 8 would give 0x0807060504030201, the number used below.
    for (int k = 7; k >= 0; --k) second = (second << 8) | L[size_t(k)];
    auto a = randomBytes(300, 2), b = a;
    ScrambleBuffer(a.data(), 300, programKey.data());
    ScrambleBufferKeyed(b.data(), 300, programKey.data(), second);
    EXPECT_EQ(a, b);
    uint8_t le[8];
    U64ToBytesLE(0x0807060504030201ULL, le);
    for (int k = 0; k < 8; ++k) EXPECT_EQ(le[k], k + 1);
}

TEST(StreamCipher, PrefixEnciphersAsPrefixOfWhole) {
    auto whole = randomBytes(1000, 3);
    auto prefix = whole;
    ScrambleBuffer(whole.data(), 1000, programKey.data());
    ScrambleBuffer(prefix.data(), 377, programKey.data());
    // Only the first 377 bytes are compared, as the rest of prefix is still plain. The stream must
    // not depend on the buffer length.
    EXPECT_TRUE(std::equal(prefix.begin(), prefix.begin() + 377, whole.begin()));
}

TEST(StreamCipher, KeyInsideTheBufferIsReadBeforeChange) {
    std::vector<uint8_t> buf(64, 0);
    std::memcpy(buf.data(), programKey.data(), 16);
    auto expected = buf;
    ScrambleBuffer(expected.data(), 64, programKey.data());
    // Key and data are the same memory here, so the cipher must take in the whole key before it
    // writes its first byte.
    ScrambleBuffer(buf.data(), 64, buf.data());
    EXPECT_EQ(buf, expected);
}

// Frozen key stream of the default keys: the panel firmware and every stored file rely on it.
TEST(StreamCipher, FrozenVectorsForDefaultKeys) {
    uint8_t zeros[16] = {};
    ScrambleBuffer(zeros, 16, programKey.data());
    const uint8_t expectProgram[16] = {0x2A, 0x5C, 0x5B, 0xD2, 0xE6, 0x63, 0xCC, 0x39,
                                       0xC4, 0x95, 0x35, 0x77, 0xF5, 0x5E, 0x11, 0x37};
    EXPECT_EQ(0, std::memcmp(zeros, expectProgram, 16));

    uint8_t handshake[16] = {};
    const uint8_t id[16] = {'0', '1', '2', '3', '4', '5', '6', '7', '8', '9', 'A', 'B', 'C', 'D', 'E', 'F'};
    ScrambleBufferKeyed(handshake, 16, id, ProgramKeys::defaults().handshakeConstant);
    const uint8_t expectHandshake[16] = {0x53, 0x5B, 0xA5, 0xEA, 0xE6, 0x0F, 0x91, 0xF9,
                                         0x20, 0x7C, 0xFB, 0x29, 0x69, 0x24, 0x4D, 0x43};
    EXPECT_EQ(0, std::memcmp(handshake, expectHandshake, 16));
}

// Not RC4: RC4 keyed with the same 16 bytes gives another stream.
TEST(StreamCipher, DiffersFromRc4) {
    uint8_t S[256];
    for (int n = 0; n < 256; ++n) S[n] = uint8_t(n);
    uint8_t j = 0;
    for (int i = 0; i < 256; ++i) { j = uint8_t(j + S[i] + programKey[size_t(i % 16)]); std::swap(S[i], S[j]); }
    // Both indices restart at 0 once the key schedule is done. Being uint8_t, they wrap from 255
    // to 0, which gives RC4 its arithmetic modulo 256.
    uint8_t rc4[16]; uint8_t i = 0; j = 0;
    for (int p = 0; p < 16; ++p) { ++i; j = uint8_t(j + S[i]); std::swap(S[i], S[j]); rc4[p] = S[uint8_t(S[i] + S[j])]; }
    uint8_t ours[16] = {};
    ScrambleBuffer(ours, 16, programKey.data());
    EXPECT_NE(0, std::memcmp(ours, rc4, 16));
}
