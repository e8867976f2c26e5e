/*
 * Checks the user codes file, the rules for a user's code, the wiping of secrets and the layout of
 * the user area. Encoding writes a 15-byte plain header, an enciphered copy of it, 896 bytes of
 * records and 640 bytes of tail, all enciphered parts under a key made from the program key and
 * the master code. Parsing first judges the plain header and the size, then compares the
 * enciphered header to tell whether the master code fits, and fills the caller's area only when
 * both succeed.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "image/cipher.h"
#include "image/text_fields.h"
#include "image/texts.h"
#include "image/user_codes.h"

using namespace kyr;

namespace {

// The program key has seventeen characters, of which the file key uses the first sixteen. The 6 is
// the index where the master code is laid over them.
const UserCodesKey usersTestKey{QByteArray("KQ7M2X9R4T1W8Z3P6"), 6};

UserCodeArea sampleUsers() {
    UserCodeArea a{};
    // Neighbouring bytes differ and the pattern repeats only after 256 bytes, so a part copied
    // from a slightly wrong offset shows up in the comparisons. User 0 then gets a readable name
    // and code over the pattern.
    for (size_t k = 0; k < a.size(); ++k) a[k] = uint8_t(k * 7 + 3);
    TextToUtf8Field(QStringLiteral("Łukasz Żółć"), a.user[0].name, UserNameWidth);
    TextToUtf8Field(QStringLiteral("1357"), a.user[0].code, UserCodeWidth);
    return a;
}

// Copies n bytes starting at from; nothing is clamped, so from + n must not pass the end of b.
std::vector<uint8_t> usersBytes(const QByteArray& b, int from, int n) {
    return std::vector<uint8_t>(reinterpret_cast<const uint8_t*>(b.constData()) + from,
                                reinterpret_cast<const uint8_t*>(b.constData()) + from + n);
}

} // namespace

TEST(UserCodesFile, KeyTakesTheMasterCodeAtItsPosition) {
    // Position 6 replaces characters 6 to 9: "9R4T" becomes "1234", and the rest of the program
    // key stays.
    const auto key = UserCodesFileKey(usersTestKey, MasterCodeFromText(QStringLiteral("1234")));
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(key.data()), 16), QByteArray("KQ7M2X12341W8Z3P"));
    // A position past the key's end is held inside it.
    const auto end = UserCodesFileKey(UserCodesKey{usersTestKey.programKey, 40}, MasterCodeFromText(QStringLiteral("9876")));
    // Position 40 is held at 12, the last place where four characters still fit into sixteen.
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(end.data()), 16), QByteArray("KQ7M2X9R4T1W9876"));
}

TEST(UserCodesFile, LayoutIsByteExact) {
    const UserCodeArea area = sampleUsers();
    const MasterCodeBytes master = MasterCodeFromText(QStringLiteral("1234"));
    const QByteArray file = EncodeUserCodesFile(area, master, usersTestKey);
    // 15 + 15 + 896 + 640 bytes; the parts therefore begin at offsets 0, 15, 30 and 926.
    ASSERT_EQ(file.size(), 1566);
    EXPECT_EQ(file.left(15), QByteArray("CodesKyrGSMIP64"));

    // Every enciphered part starts afresh with the file key.
    const auto key = UserCodesFileKey(usersTestKey, master);
    std::vector<uint8_t> header(UserCodesHeader, UserCodesHeader + 15);
    // ScrambleBuffer works in place and begins its key stream anew with each call. The expected
    // bytes are therefore made with three separate calls; one call running on across the parts
    // would give other bytes.
    ScrambleBuffer(header.data(), 15, key.data());
    EXPECT_EQ(usersBytes(file, 15, 15), header);
    std::vector<uint8_t> records(area.data(), area.data() + 896);
    ScrambleBuffer(records.data(), 896, key.data());
    EXPECT_EQ(usersBytes(file, 30, 896), records);
    std::vector<uint8_t> tail(area.data() + 896, area.data() + 1536);
    ScrambleBuffer(tail.data(), 640, key.data());
    EXPECT_EQ(usersBytes(file, 926, 640), tail);

    // An empty area shows the bare key stream twice, from its first byte.
    const QByteArray zero = EncodeUserCodesFile(UserCodeArea{}, master, usersTestKey);
    // Zeros enciphered by XOR leave the key stream itself. Only 640 bytes are compared, the length
    // of the shorter part.
    EXPECT_EQ(usersBytes(zero, 30, 640), usersBytes(zero, 926, 640));
    // Enciphered header XOR plain header gives the key stream too, so it must equal the first 15
    // bytes of the zero records.
    for (int k = 0; k < 15; ++k) EXPECT_EQ(uint8_t(zero[15 + k]) ^ uint8_t(UserCodesHeader[k]), uint8_t(zero[30 + k]));
}

TEST(UserCodesFile, RoundTripGivesTheSameArea) {
    const UserCodeArea area = sampleUsers();
    const MasterCodeBytes master = MasterCodeFromText(QStringLiteral("0846"));
    const QByteArray file = EncodeUserCodesFile(area, master, usersTestKey);
    UserCodeArea back{};
    ASSERT_EQ(ParseUserCodesFile(file, master, back, usersTestKey), UserCodesFileError::None);
    EXPECT_EQ(std::memcmp(back.data(), area.data(), area.size()), 0);
    EXPECT_EQ(Utf8FieldToText(back.user[0].name, UserNameWidth), QStringLiteral("Łukasz Żółć"));
}

TEST(UserCodesFile, WrongMasterCodeLeavesTheAreaAlone) {
    const QByteArray file = EncodeUserCodesFile(sampleUsers(), MasterCodeFromText(QStringLiteral("1234")), usersTestKey);
    UserCodeArea area{};
    // A known filling, checked at the first and the last of the 1536 bytes, shows that a refused
    // file writes nothing into the caller's area.
    area.fill(0xA5);
    EXPECT_EQ(ParseUserCodesFile(file, MasterCodeFromText(QStringLiteral("1235")), area, usersTestKey),
              UserCodesFileError::WrongMasterCode);
    EXPECT_EQ(area[0], 0xA5);
    EXPECT_EQ(area[1535], 0xA5);
    // Another installation's key position is another key.
    EXPECT_EQ(ParseUserCodesFile(file, MasterCodeFromText(QStringLiteral("1234")), area, UserCodesKey{usersTestKey.programKey, 2}),
              UserCodesFileError::WrongMasterCode);
}

TEST(UserCodesFile, TheWholeEncipheredHeaderIsCompared) {
    const MasterCodeBytes master = MasterCodeFromText(QStringLiteral("1234"));
    QByteArray file = EncodeUserCodesFile(sampleUsers(), master, usersTestKey);
    // One flipped bit in the enciphered header is enough, even with the right master code.
    // WrongMasterCode therefore means that the two headers disagree, not strictly that the code
    // was mistyped.
    file[15 + 7] = char(file[15 + 7] ^ 0x01);   // a byte the old check never looked at
    UserCodeArea area{};
    EXPECT_EQ(ParseUserCodesFile(file, master, area, usersTestKey), UserCodesFileError::WrongMasterCode);
}

TEST(UserCodesFile, DamagedFilesAreRefusedBeforeDeciphering) {
    const MasterCodeBytes master = MasterCodeFromText(QStringLiteral("1234"));
    const QByteArray good = EncodeUserCodesFile(sampleUsers(), master, usersTestKey);
    struct Case {
        const char* what;
        QByteArray bytes;
        UserCodesFileError expected;
    };
    // The cases fix the order of the checks: the header is judged before the size. Fifteen good
    // header bytes alone give WrongSize, while fourteen give NotCodesFile, as does a file of the
    // full 1566 bytes that starts with other text.
    QByteArray headerless = good;
    headerless[10] = 'x';   // one of the header's mark bytes
    QByteArray wrongStart = good;
    wrongStart[0] = 'K';
    const Case cases[] = {
        {"empty", QByteArray(), UserCodesFileError::NotCodesFile},
        {"shorter than a header", good.left(14), UserCodesFileError::NotCodesFile},
        {"header only", good.left(15), UserCodesFileError::WrongSize},
        {"cut inside the records", good.left(500), UserCodesFileError::WrongSize},
        {"cut inside the tail", good.left(1565), UserCodesFileError::WrongSize},
        {"one byte too many", good + QByteArray(1, '\0'), UserCodesFileError::WrongSize},
        {"a header byte wrong", headerless, UserCodesFileError::NotCodesFile},
        {"another file", QByteArray("KyrGS") + QByteArray(1561, '\0'), UserCodesFileError::NotCodesFile},
        {"wrong first byte", wrongStart, UserCodesFileError::NotCodesFile},
    };
    for (const Case& c : cases) {
        UserCodeArea area{};
        area.fill(0x5A);
        EXPECT_EQ(ParseUserCodesFile(c.bytes, master, area, usersTestKey), c.expected) << c.what;
        EXPECT_EQ(area[0], 0x5A) << c.what;
        EXPECT_EQ(area[1535], 0x5A) << c.what;
    }
    EXPECT_FALSE(UserCodesFileErrorText(UserCodesFileError::WrongSize).isEmpty());
    // Compared through TrId rather than with a literal, so the check holds in whichever language
    // is active.
    EXPECT_EQ(UserCodesFileErrorText(UserCodesFileError::NotCodesFile), TrId("IDS_USERS_not_codes_file"));
}

// A codes file is told by bytes 0, 1, 2 and 10 of its plain header; the enciphered copy
// must match the file's own plain header, whatever its other bytes hold.
TEST(UserCodesFile, TheHeaderIsToldByItsMarkBytes) {
    const MasterCodeBytes master = MasterCodeFromText(QStringLiteral("1234"));
    const UserCodeArea users = sampleUsers();
    const QByteArray good = EncodeUserCodesFile(users, master, usersTestKey);
    const auto key = UserCodesFileKey(usersTestKey, master);
    // The file as a writer with another header text would make it: both copies changed.
    auto withHeaderByte = [&](int at, char value) {
        // Changes one byte of the plain header, then enciphers all fifteen plain bytes again over
        // offsets 15 to 29, so the two copies agree. Records and tail stay as they were and still
        // decipher under the same key.
        QByteArray file = good;
        file[at] = value;
        std::vector<uint8_t> header = usersBytes(file, 0, 15);
        ScrambleBuffer(header.data(), 15, key.data());
        std::memcpy(file.data() + 15, header.data(), 15);
        return file;
    };
    QByteArray plainOnly = good;
    // Byte 5 is not a mark byte, so the file still counts as a codes file and fails only at the
    // comparison with the enciphered copy.
    plainOnly[5] = 'Z';
    struct Case {
        const char* what;
        QByteArray bytes;
        UserCodesFileError expected;
    };
    const Case cases[] = {
        {"byte 5 differs", withHeaderByte(5, 'Z'), UserCodesFileError::None},
        {"byte 3 differs", withHeaderByte(3, '#'), UserCodesFileError::None},
        {"byte 14 differs", withHeaderByte(14, '5'), UserCodesFileError::None},
        {"byte 0 differs", withHeaderByte(0, 'c'), UserCodesFileError::NotCodesFile},
        {"byte 1 differs", withHeaderByte(1, 'O'), UserCodesFileError::NotCodesFile},
        {"byte 2 differs", withHeaderByte(2, 'x'), UserCodesFileError::NotCodesFile},
        {"byte 10 differs", withHeaderByte(10, 'N'), UserCodesFileError::NotCodesFile},
        // The enciphered copy no longer matches the plain header it is compared with.
        {"byte 5 differs in the plain header only", plainOnly, UserCodesFileError::WrongMasterCode},
    };
    for (const Case& c : cases) {
        UserCodeArea area{};
        area.fill(0x5A);
        // The shape check gets no master code, yet it must agree with the full parse on which
        // files are not codes files, so it can be asked before a code is known.
        EXPECT_EQ(CheckUserCodesFileShape(c.bytes) == UserCodesFileError::NotCodesFile,
                  c.expected == UserCodesFileError::NotCodesFile)
            << c.what;
        EXPECT_EQ(ParseUserCodesFile(c.bytes, master, area, usersTestKey), c.expected) << c.what;
        if (c.expected == UserCodesFileError::None)
            EXPECT_EQ(std::memcmp(area.data(), users.data(), users.size()), 0) << c.what;
        else
            EXPECT_EQ(area[0], 0x5A) << c.what;
    }
}

// A code needs at least four characters, no ASCII letter among the first four, and no other row
// holding it. Other characters pass, as "12#4" shows. The row being edited is left out of the
// search for duplicates, so a user may keep the present code; the empty code is refused for its
// length.
TEST(UserCodes, CodeRules) {
    QStringList rows(32);
    rows[1] = QStringLiteral("1111");
    rows[5] = QStringLiteral("2222");
    struct Case {
        const char* code;
        int row;
        bool valid;
    };
    const Case cases[] = {
        {"3333", 2, true},  {"1111", 2, false},   // another row holds it
        {"1111", 1, true},                         // its own row
        {"12a4", 2, false}, {"A234", 2, false}, {"123Z", 2, false},
        {"123", 2, false},  {"", 2, false},
        {"12#4", 2, true},  {"0000", 31, true},
        {"2222", 5, true},  {"2222", 6, false},
        {"12345", 2, true},   // only the first four characters are looked at
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsValidUserCode(QString::fromLatin1(c.code), c.row, rows), c.valid) << c.code << " row " << c.row;
    }
    // Polish letters are not letters to the C library's test on the code.
    EXPECT_TRUE(HasCodeShape(QStringLiteral("12ł4")));
}

TEST(UserCodes, SecretsAreWiped) {
    MasterCodeBytes m = MasterCodeFromText(QStringLiteral("98765"));
    // Five bytes: four characters and a closing zero, so the fifth digit of "98765" is dropped.
    EXPECT_EQ(m, (MasterCodeBytes{'9', '8', '7', '6', 0}));
    WipeSecret(m);
    EXPECT_EQ(m, MasterCodeBytes{});
    QString text = QStringLiteral("1234");
    // QString shares its buffer between copies, so a wipe that wrote through the shared buffer
    // would destroy this text as well.
    const QString copy = text;   // shared: the copy keeps its characters
    WipeSecret(text);
    EXPECT_TRUE(text.isEmpty());
    EXPECT_EQ(copy, QStringLiteral("1234"));
    QByteArray bytes("1234");
    WipeSecret(bytes);
    EXPECT_TRUE(bytes.isEmpty());
}

// The area can be read as plain bytes or as records, and both views must name the same bytes. A
// record is 28 bytes long, so user 3's rights are at 3 * 28 + 26 = 110 and the flags at 111. The
// 32 records end at 896, where the tail begins.
TEST(UserCodes, RecordLayout) {
    UserCodeArea a{};
    a.user[3].rights = 0xC5;
    a.user[3].flags = 1;
    EXPECT_EQ(a[3 * 28 + 26], 0xC5);
    EXPECT_EQ(a[3 * 28 + 27], 1);
    a.tail[0] = 9;
    EXPECT_EQ(a[896], 9);
    EXPECT_EQ(user_rows::code.field.offset, 21u);
    // Bits are counted from the start of the record: bit 5 of byte 26 is 213.
    EXPECT_EQ(user_rows::rights[5].firstRecordBit(), 26u * 8 + 5);
}
