#pragma once
// The program's own symmetric stream cipher. It is a wire format shared with the panel
// firmware and the bridge: it must stay exactly as it is (it is not RC4).
#include <array>
#include <cstdint>
#include <QByteArray>

namespace kyr {

using SecondKey = std::array<uint8_t, 8>;

// Program-wide key material. Built-in defaults; config.ini [KEYS] may override them at
// start, before any worker thread runs. Never logged or shown.
struct ProgramKeys {
    QByteArray keyText;        // ProgramKeyText; the cipher reads its first 16 bytes
    SecondKey secondKey;       // ProgramSecondKey
    uint64_t handshakeConstant; // HandshakeConstant of the bridge handshake
    // Where the master code's four bytes replace the key text's in a user-codes file key.
    int userCodesKeyPosition = 6;

    static ProgramKeys defaults();
    static const ProgramKeys& current();
    static void setCurrent(const ProgramKeys& keys);
};

void U64ToBytesLE(uint64_t value, uint8_t out[8]);

// Enciphers or deciphers `length` bytes in place with a 16-byte key text and an explicit
// 8-byte second key. Enciphering and deciphering are the same call.
void ScrambleBufferWith(uint8_t* buffer, uint32_t length, const uint8_t keyText[16], const uint8_t secondKey[8]);

// Keyed by the key text and ProgramSecondKey.
void ScrambleBuffer(uint8_t* buffer, uint32_t length, const uint8_t keyText[16]);

// Keyed by the key text and a 64-bit second key taken least significant byte first.
void ScrambleBufferKeyed(uint8_t* buffer, uint32_t length, const uint8_t keyText[16], uint64_t secondKey);

// The first 16 bytes of a key text, zero-padded when shorter.
std::array<uint8_t, 16> KeyText16(const QByteArray& text);

} // namespace kyr
