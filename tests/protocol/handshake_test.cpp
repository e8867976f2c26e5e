// Reading the connect reply.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "protocol/handshake.h"

using namespace kyr;

namespace {
// Builds a reply of the given size: six header bytes and a 16-byte panel id make up the full 22. A
// shorter one carries just the kind byte and zeros, and size 0 gives an empty reply.
std::vector<uint8_t> reply(char kind, uint8_t firmware, int size = 22) {
    std::vector<uint8_t> r(size_t(std::max(size, 0)), 0);
    if (size > 0) r[0] = uint8_t(kind);
    if (size >= 22) {
        r[1] = firmware;
        r[2] = 20;
        r[3] = 27;
        r[4] = 1;
        r[5] = 1;
        std::memcpy(r.data() + 6, "ABCDEFGHIJKLMNOP", 16);
    }
    return r;
}
} // namespace

TEST(HandshakeReplyParse, ReadsEveryField) {
    auto r = reply('y', 38, 22);
    // The first text fills a fixed field of 11 bytes, padded with zeros, so the second begins at
    // byte 22 + 11 = 33. sizeof t2 includes the closing zero, which separates the text from the
    // padding after it.
    const char t1[11] = "MODEM1";
    const char t2[] = "second text";
    r.insert(r.end(), t1, t1 + 11);
    r.insert(r.end(), t2, t2 + sizeof t2);
    r.resize(128, 0x1A);   // XMODEM padding
    HandshakeReply out;
    ASSERT_EQ(ParseHandshakeReply(r.data(), int(r.size()), out), HandshakeParse::Ok);
    EXPECT_TRUE(out.lte());
    EXPECT_EQ(out.firmwareVersion, 38);
    EXPECT_EQ(out.hardwareVersion, 20);
    EXPECT_EQ(out.formatVersion, 27);
    EXPECT_EQ(out.language, 1);
    EXPECT_EQ(out.uplink, 1);
    EXPECT_EQ(std::memcmp(out.panelId.data(), "ABCDEFGHIJKLMNOP", 16), 0);
    EXPECT_EQ(out.text1, QByteArray("MODEM1"));
    EXPECT_EQ(out.text2, QByteArray("second text"));
}

TEST(HandshakeReplyParse, ShortOrForeignRepliesChangeNothing) {
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        HandshakeParse expected;
    } cases[] = {
        {"empty", {}, HandshakeParse::TooShort},
        {"21 bytes", reply('z', 38, 21), HandshakeParse::TooShort},
        {"kind x", reply('x', 38), HandshakeParse::UnknownKind},
        {"kind zero", reply('\0', 38), HandshakeParse::UnknownKind},
        {"2G", reply('z', 15), HandshakeParse::Ok},
    };
    for (const Case& c : cases) {
        HandshakeReply out;
        // A mark to show that a refused reply leaves the caller's structure as it was, even where
        // the reply carries firmware 38.
        out.firmwareVersion = 99;
        EXPECT_EQ(ParseHandshakeReply(c.bytes.data(), int(c.bytes.size()), out), c.expected) << c.name;
        if (c.expected != HandshakeParse::Ok) { EXPECT_EQ(out.firmwareVersion, 99) << c.name; }
    }
}

TEST(HandshakeReplyParse, FirmwareBefore23HasNoTexts) {
    auto r = reply('z', 22, 22);
    // The bytes after the fixed part are filled with letters, so a parser that ignored the
    // firmware number would return texts here instead of empty ones.
    r.resize(64, 'x');
    HandshakeReply out;
    ASSERT_EQ(ParseHandshakeReply(r.data(), int(r.size()), out), HandshakeParse::Ok);
    EXPECT_TRUE(out.text1.isEmpty());
    EXPECT_FALSE(out.lte());
}
