/*
 * Converts between QString and the byte fields of records, and between tick lists and 64-bit
 * masks. One table of the upper 128 code points serves both Windows-1250 directions: decoding
 * indexes it, and encoding searches a reverse map built from it. The field writers convert first
 * and cut afterwards, so their limit n counts bytes, not characters, and the buffer must hold n +
 * 1 bytes.
 */
#include "image/text_fields.h"

#include <cstring>
#include <unordered_map>

namespace kyr {
namespace {

// Code points of bytes 0x80-0xFF. Bytes Windows leaves undefined map to the C1 control
// of the same value, as Windows itself decodes them.
constexpr char16_t cp1250High[128] = {
    0x20AC, 0x0081, 0x201A, 0x0083, 0x201E, 0x2026, 0x2020, 0x2021,
    0x0088, 0x2030, 0x0160, 0x2039, 0x015A, 0x0164, 0x017D, 0x0179,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x0098, 0x2122, 0x0161, 0x203A, 0x015B, 0x0165, 0x017E, 0x017A,
    0x00A0, 0x02C7, 0x02D8, 0x0141, 0x00A4, 0x0104, 0x00A6, 0x00A7,
    0x00A8, 0x00A9, 0x015E, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x017B,
    0x00B0, 0x00B1, 0x02DB, 0x0142, 0x00B4, 0x00B5, 0x00B6, 0x00B7,
    0x00B8, 0x0105, 0x015F, 0x00BB, 0x013D, 0x02DD, 0x013E, 0x017C,
    0x0154, 0x00C1, 0x00C2, 0x0102, 0x00C4, 0x0139, 0x0106, 0x00C7,
    0x010C, 0x00C9, 0x0118, 0x00CB, 0x011A, 0x00CD, 0x00CE, 0x010E,
    0x0110, 0x0143, 0x0147, 0x00D3, 0x00D4, 0x0150, 0x00D6, 0x00D7,
    0x0158, 0x016E, 0x00DA, 0x0170, 0x00DC, 0x00DD, 0x0162, 0x00DF,
    0x0155, 0x00E1, 0x00E2, 0x0103, 0x00E4, 0x013A, 0x0107, 0x00E7,
    0x010D, 0x00E9, 0x0119, 0x00EB, 0x011B, 0x00ED, 0x00EE, 0x010F,
    0x0111, 0x0144, 0x0148, 0x00F3, 0x00F4, 0x0151, 0x00F6, 0x00F7,
    0x0159, 0x016F, 0x00FA, 0x0171, 0x00FC, 0x00FD, 0x0163, 0x02D9,
};

// Built on the first call and shared afterwards; initialisation of a local static is thread-safe.
// Position k stands for byte 0x80 + k, so the entry 0x0104 at position 37 gives byte 0xA5.
const std::unordered_map<char16_t, uint8_t>& reverseTable() {
    static const auto table = [] {
        std::unordered_map<char16_t, uint8_t> m;
        for (int k = 0; k < 128; ++k) m.emplace(cp1250High[k], uint8_t(0x80 + k));
        return m;
    }();
    return table;
}

} // namespace

QByteArray ToCp1250(const QString& text) {
    QByteArray out;
    out.reserve(text.size());
    const auto& rev = reverseTable();
    for (QChar ch : text) {
        const char16_t u = ch.unicode();
        if (u < 0x80) {
            out.append(char(u));
        } else if (auto it = rev.find(u); it != rev.end()) {
            out.append(char(it->second));
        } else if (ch.isLowSurrogate()) {
            // A character outside the basic plane is two QChars. Its high half became '?' below,
            // so skipping the low half yields one '?' and not two.
            continue; // the high half already gave the default character
        } else {
            out.append('?');
        }
    }
    return out;
}

QString FromCp1250(const char* bytes, int length) {
    QString out;
    out.reserve(length);
    for (int k = 0; k < length; ++k) {
        // Plain char may be signed; without this cast, bytes from 0x80 up could turn negative and
        // miss the table.
        const uint8_t b = uint8_t(bytes[k]);
        out.append(b < 0x80 ? QChar(b) : QChar(cp1250High[b - 0x80]));
    }
    return out;
}

QString FromCp1250(const QByteArray& bytes) { return FromCp1250(bytes.constData(), int(bytes.size())); }

// The bytes after the terminating zero keep their old content, so clear the field first if the
// whole record is compared or sent.
void TextToAnsiField(const QString& text, uint8_t* field, int n) {
    const QByteArray bytes = ToCp1250(text);
    const int len = std::min<int>(int(bytes.size()), n);
    std::memcpy(field, bytes.constData(), size_t(len));
    field[len] = 0;
}

// A field without a zero yields all n + 1 bytes.
QString AnsiFieldToText(const uint8_t* field, int n) {
    int len = 0;
    while (len <= n && field[len] != 0) ++len;
    return FromCp1250(reinterpret_cast<const char*>(field), len);
}

void TextToUtf8Field(const QString& text, uint8_t* field, int n) {
    const QByteArray bytes = text.toUtf8();
    // With n = 3 and the text "ąą" (C4 85 C4 85), len starts at 3; byte 3 is a continuation byte,
    // so len drops to 2 and one whole letter is stored.
    int len = std::min<int>(int(bytes.size()), n);
    // Back off to a character boundary: a continuation byte may not start the cut-off part.
    while (len > 0 && len < bytes.size() && (uint8_t(bytes[len]) & 0xC0) == 0x80) --len;
    std::memcpy(field, bytes.constData(), size_t(len));
    field[len] = 0;
    // Covers the last byte even when the text is shorter; the bytes between the two zeros are left
    // as they were.
    field[n] = 0;
}

QString Utf8FieldToText(const uint8_t* field, int n) {
    int len = 0;
    while (len <= n && field[len] != 0) ++len;
    return QString::fromUtf8(reinterpret_cast<const char*>(field), len);
}

// Replaces letters one for one in a copy, so the length stays the same; characters not in the
// table pass unchanged.
QString StripDiacritics(const QString& text) {
    // Ć and Ś are mapped too: the panel shows plain text only, and leaving them would send
    // code-page letters where plain ones are wanted. Č keeps its historical entry.
    static const std::pair<char16_t, char16_t> table[] = {
        {u'ą', u'a'}, {u'ć', u'c'}, {u'ę', u'e'}, {u'ś', u's'}, {u'ó', u'o'}, {u'ń', u'n'},
        {u'ł', u'l'}, {u'ź', u'z'}, {u'ż', u'z'}, {u'Ą', u'A'}, {u'Č', u'C'}, {u'Ć', u'C'},
        {u'Ę', u'E'}, {u'Ó', u'O'}, {u'Ń', u'N'}, {u'Ł', u'L'}, {u'Ż', u'Z'}, {u'Ź', u'Z'},
        {u'Ś', u'S'},
    };
    QString out = text;
    for (QChar& ch : out) {
        for (const auto& [from, to] : table) {
            if (ch.unicode() == from) { ch = QChar(to); break; }
        }
    }
    return out;
}

uint64_t CheckListToMask64(const std::vector<bool>& ticks) {
    uint64_t mask = 0;
    // Stops at 64 items because shifting a 64-bit value by 64 or more is undefined. Ticks on items
    // 0 and 2 give 1 + 4 = 5.
    for (size_t k = 0; k < ticks.size() && k < 64; ++k)
        if (ticks[k]) mask |= uint64_t(1) << k;
    return mask;
}

// Fills the list at the size it already has, so the caller must size it first; items from 64 on
// keep their ticks.
void Mask64ToCheckList(std::vector<bool>& ticks, uint64_t mask) {
    for (size_t k = 0; k < ticks.size() && k < 64; ++k) ticks[k] = (mask >> k) & 1;
}

} // namespace kyr
