/*
 * Checks the conversions between QString and fixed-width byte fields, the stripping of diacritics,
 * and check lists packed into 64-bit masks. A field of width n takes n + 1 bytes, the last for the
 * closing zero, which is why width 5 goes with six-byte arrays.
 */
#include <gtest/gtest.h>

#include "image/text_fields.h"

using namespace kyr;

TEST(TextFields, AnsiFieldCutsToWidthInWindows1250) {
    uint8_t f[6];
    // Filled with 0xFF so that a zero found later must have been written by the conversion.
    std::memset(f, 0xFF, sizeof f);
    TextToAnsiField(QStringLiteral("abcde"), f, 5);   // exactly n: n bytes and the zero
    EXPECT_EQ(std::memcmp(f, "abcde\0", 6), 0);
    TextToAnsiField(QStringLiteral("abcdef"), f, 5);  // n + 1: cut
    EXPECT_EQ(std::memcmp(f, "abcde\0", 6), 0);
    TextToAnsiField(QString(), f, 5);
    EXPECT_EQ(f[0], 0);
    TextToAnsiField(QStringLiteral("Łódź€"), f, 5);
    // One byte per character in Windows-1250, so the five characters fill the width exactly.
    const uint8_t expected[] = {0xA3, 0xF3, 0x64, 0x9F, 0x80, 0};
    EXPECT_EQ(std::memcmp(f, expected, 6), 0);
    EXPECT_EQ(AnsiFieldToText(f, 5), QStringLiteral("Łódź€"));
    TextToAnsiField(QStringLiteral("日本"), f, 5);      // no equivalent: default character
    EXPECT_EQ(std::memcmp(f, "??\0", 3), 0);
    const uint8_t unterminated[4] = {'a', 'b', 'c', 'd'};
    EXPECT_EQ(AnsiFieldToText(unterminated, 3), QStringLiteral("abcd"));   // reads n + 1 bytes at most
}

TEST(TextFields, Cp1250RoundTripsEveryMappedByte) {
    for (int b = 1; b < 256; ++b) {
        const char c = char(b);
        const QString text = FromCp1250(&c, 1);
        EXPECT_EQ(ToCp1250(text), QByteArray(1, c)) << b;
    }
}

TEST(TextFields, Utf8FieldNeverSplitsACharacter) {
    uint8_t f[6];
    std::memset(f, 0xFF, sizeof f);
    TextToUtf8Field(QStringLiteral("abcdź"), f, 5);   // "ź" is two bytes: it does not fit whole
    EXPECT_EQ(std::memcmp(f, "abcd\0", 5), 0);
    EXPECT_EQ(f[5], 0);
    // Six bytes in UTF-8: two letters take four, and the third needs two where one is left.
    TextToUtf8Field(QStringLiteral("ąęó"), f, 5);
    EXPECT_EQ(Utf8FieldToText(f, 5), QStringLiteral("ąę"));
    EXPECT_EQ(f[5], 0);
    TextToUtf8Field(QStringLiteral("ab"), f, 5);
    EXPECT_EQ(Utf8FieldToText(f, 5), QStringLiteral("ab"));
}

TEST(TextFields, StripDiacritics) {
    EXPECT_EQ(StripDiacritics(QStringLiteral("Zażółć gęślą jaźń ŁÓDŹ ŻĄĘŃ Č Ć Ś")),
              QStringLiteral("Zazolc gesla jazn LODZ ZAEN C C S"));
    EXPECT_EQ(StripDiacritics(QStringLiteral("Wejście 1 (ok)")), QStringLiteral("Wejscie 1 (ok)"));
}

TEST(TextFields, CheckListMasks) {
    // Entry k is bit k; entry 39 lies beyond a 32-bit mask.
    std::vector<bool> list(40, false);
    list[0] = list[39] = true;
    EXPECT_EQ(CheckListToMask64(list), (uint64_t(1) << 39) | 1u);
    std::vector<bool> shown(64, true);
    // Bits 63 and 1. The list starts all true, so the other 62 entries must be actively cleared.
    Mask64ToCheckList(shown, 0x8000000000000002ULL);
    EXPECT_FALSE(shown[0]);
    EXPECT_TRUE(shown[1]);
    EXPECT_TRUE(shown[63]);
    EXPECT_EQ(std::count(shown.begin(), shown.end(), true), 2);
}
