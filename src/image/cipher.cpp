/*
 * Produces a keystream from two keys and XORs it over a buffer, which is why a second call with
 * the same keys restores the data. The other entry points only prepare the second key for
 * ScrambleBufferWith(). Its state is rebuilt on each call, so a block must be deciphered from the
 * same start it was enciphered from.
 */
#include "image/cipher.h"

#include <mutex>
#include <utility>

namespace kyr {

ProgramKeys ProgramKeys::defaults() {
    return ProgramKeys{QByteArray("KQ7M2X9R4T1W8Z3P6"),
                       SecondKey{0x5A, 0x3C, 0x96, 0xE1, 0x0F, 0x78, 0xB4, 0x2D},
                       0x88796A5B4C3D2E1FULL};
}

namespace {
ProgramKeys& currentKeys() {
    static ProgramKeys keys = ProgramKeys::defaults();
    return keys;
}
} // namespace

const ProgramKeys& ProgramKeys::current() { return currentKeys(); }
void ProgramKeys::setCurrent(const ProgramKeys& keys) { currentKeys() = keys; }

void U64ToBytesLE(uint64_t value, uint8_t out[8]) {
    // 0x0102030405060708 gives 08 first and 01 last.
    for (int k = 0; k < 8; ++k) out[k] = uint8_t(value >> (8 * k));
}

void ScrambleBufferWith(uint8_t* buffer, uint32_t length, const uint8_t keyText[16], const uint8_t secondKey[8]) {
    if (length == 0) return;
    // Keys are read whole before any buffer byte changes: a key may lie inside the buffer.
    uint8_t K[16], L[8];
    for (int n = 0; n < 16; ++n) K[n] = keyText[n];
    for (int n = 0; n < 8; ++n) L[n] = secondKey[n];

    uint8_t S[256];
    for (int n = 0; n < 256; ++n) S[n] = uint8_t(n);
    // Carried through both key loops into the keystream without a reset, so the loops cannot be
    // swapped or merged.
    uint8_t j = 0;
    // Three passes over the table, using each key text byte 48 times.
    for (int r = 0; r < 768; ++r) {
        const uint8_t i = uint8_t(r);
        j = S[uint8_t(j + S[i] + K[r % 16])];
        std::swap(S[i], S[j]);
    }
    for (int r = 0; r < 768; ++r) {
        const uint8_t i = uint8_t(r);
        j = S[uint8_t(j + S[i] + L[r % 8])];
        std::swap(S[i], S[j]);
    }
    uint8_t i = 0;
    for (uint32_t p = 0; p < length; ++p) {
        j = S[uint8_t(j + S[i])];
        // Taken before the swap below; the other order would give a different stream.
        const uint8_t t = S[uint8_t(S[S[j]] + 1)];
        buffer[p] ^= t;
        std::swap(S[i], S[j]);
        ++i;
    }
}

void ScrambleBuffer(uint8_t* buffer, uint32_t length, const uint8_t keyText[16]) {
    ScrambleBufferWith(buffer, length, keyText, ProgramKeys::current().secondKey.data());
}

void ScrambleBufferKeyed(uint8_t* buffer, uint32_t length, const uint8_t keyText[16], uint64_t secondKey) {
    uint8_t L[8];
    U64ToBytesLE(secondKey, L);
    ScrambleBufferWith(buffer, length, keyText, L);
}

std::array<uint8_t, 16> KeyText16(const QByteArray& text) {
    std::array<uint8_t, 16> key{};
    // A 5-byte text leaves key[5] to key[15] zero.
    for (int n = 0; n < 16 && n < text.size(); ++n) key[n] = uint8_t(text[n]);
    return key;
}

} // namespace kyr
