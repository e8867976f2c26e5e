/*
 * Checks the byte layout of the settings records, the defaults written for a new configuration,
 * and the conversions between typed text and fixed-size fields. Records and fields are often
 * filled with a marker byte first, so a test can tell a byte that was written from one that was
 * left alone. Layout tests write through a typed member and read through the raw section, or the
 * other way round. Conversion tests look at both the stored bytes and the text shown again.
 */
#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QTemporaryDir>
#include <cstring>
#include <memory>
#include <set>

#include "image/bytes.h"
#include "image/comm_records.h"
#include "image/notification_record.h"
#include "image/program_defaults.h"
#include "image/settings_image.h"
#include "image/text_fields.h"
#include "image/zone_records.h"

using namespace kyr;

TEST(PageRecords, TypedRecordsKeepTheirSectionsSizes) {
    auto records = std::make_unique<SettingsRecords>();
    // Ties each typed record to its entry in SectionList: a member added or resized without
    // changing the section's length fails here under the section's name.
    for (const auto& s : SectionList) EXPECT_EQ(RecordOf(*records, s.name).size(), s.length) << s.name;
    // Byte access of a typed record reaches the same bytes as its members.
    records->commSettings[13] = 'a';
    // Byte 13 of the section is where the TCP key begins.
    EXPECT_EQ(records->commSettings.tcpKey[0], 'a');
    records->systemEvents.block[EventTamper].options[EventOption::TamperAddZone] = 7;
    // Event blocks are 94 bytes long and the tamper block is number 4, so the option lies at 4 *
    // 94 + 87 = 463.
    EXPECT_EQ(RecordOf(*records, "EVNT")[4 * 94 + 87], 7);
    records->zones.zone[2].entryTime = 0x1234;
    // Zones take 34 bytes each with the entry time at byte 22, so the third zone's value is read
    // at 2 * 34 + 22 = 90.
    EXPECT_EQ(getU16(RecordOf(*records, "STREFY").data() + 2 * 34 + 22), 0x1234);
    TextToAnsiField(QStringLiteral("Ala"), records->infoText.phoneName[7], 20);
    // The names start at byte 360 and take 21 bytes each, 20 characters and a terminator, which
    // puts name 7 at 360 + 147 = 507.
    EXPECT_EQ(RecordOf(*records, "NAPIS")[360 + 7 * 21], 'A');
}

TEST(PageRecords, RandomHexKeyIsSixteenLowerCaseHexDigits) {
    std::set<std::string> seen;
    for (int k = 0; k < 50; ++k) {
        uint8_t key[17];
        // The marker in all 17 bytes makes the zero in key[16] proof that the function writes the
        // terminator itself.
        std::memset(key, 0xEE, sizeof key);
        MakeRandomHexKey(key);
        EXPECT_EQ(key[16], 0);
        const std::string text(reinterpret_cast<const char*>(key), 16);
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9a-f]{16}$")).match(QString::fromStdString(text)).hasMatch()) << text;
        seen.insert(text);
    }
    // The set drops repeats, so 50 entries mean 50 different keys. Sixteen hex digits give 64
    // bits, so a chance repeat is not a practical concern.
    EXPECT_EQ(seen.size(), 50u);   // two keys in a row differ
}

TEST(PageRecords, NewConfigurationDefaults) {
    auto records = std::make_unique<SettingsRecords>();
    auto& r = *records;
    // Each record gets its own marker, so a byte that should stay can be checked against the exact
    // value it had before the call.
    r.testTransmission.fill(0x77);
    r.generalOptions.fill(0x55);
    r.commSettings.fill(0x66);
    r.wifiSettings.fill(0x44);
    ProgramDefaults d{QStringLiteral("abc123"), QStringLiteral("9876"), QStringLiteral("wifikey99"), QStringLiteral("time.example.org")};
    SetDefaultSettings(r.testTransmission, r.generalOptions, r.commSettings, r.wifiSettings, d);

    const auto& t = r.testTransmission;
    EXPECT_EQ(t.kind, 0);
    EXPECT_EQ(t.schedule, 0);
    EXPECT_EQ(t.hour, 24);
    EXPECT_EQ(t.minute, 0);
    EXPECT_EQ(t.recipients, 1);
    EXPECT_EQ(AnsiFieldToText(t.smsText, 20), QStringLiteral("System ok"));
    EXPECT_EQ(t.firstInput, 1);
    EXPECT_EQ(t.lastInput, 8);
    EXPECT_EQ(t.firstOutput, 1);
    EXPECT_EQ(t.lastOutput, 8);
    for (int k = 30; k < 37; ++k) EXPECT_EQ(t[size_t(k)], 0x77) << k;   // contents and unused bytes stay

    // All 144 bytes are compared. A byte without a case must be 0, so none of the 0x55 fill may
    // survive; byte 97, for example, combines four bits to 0xB2.
    for (int k = 0; k < 144; ++k) {
        uint8_t expected = 0;
        switch (k) {
        case 62: expected = 20; break;
        case 79: expected = 3; break;
        case 80: expected = 30; break;
        case 82: expected = 1; break;
        case 97: expected = 0x02 | 0x10 | 0x20 | 0x80; break;
        case 99: expected = 0x20; break;
        case 100: expected = 0x08 | 0x80; break;
        case 101: expected = 0x01; break;
        }
        EXPECT_EQ(r.generalOptions[size_t(k)], expected) << k;
    }

    const auto& c = r.commSettings;
    // 0x66 has bit 0 clear, so setting that bit alone gives 0x67.
    EXPECT_EQ(c.options, 0x67);   // bit 0 set, the others as they were
    EXPECT_EQ(AnsiFieldToText(c.commPassword, 6), QStringLiteral("abc123"));
    EXPECT_EQ(AnsiFieldToText(c.servicePassword, 4), QStringLiteral("9876"));
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9a-f]{16}$")).match(AnsiFieldToText(c.tcpKey, 16)).hasMatch());
    for (int k = 30; k < 40; ++k) EXPECT_EQ(c[size_t(k)], 0x66) << k;   // timer 1's astronomical settings stay

    const uint8_t* w = r.wifiSettings.data();
    EXPECT_EQ(getU32(w + 4), 1u);
    EXPECT_EQ(AnsiFieldToText(w + 8, 32), QStringLiteral("KyrGSMIP64"));
    EXPECT_EQ(AnsiFieldToText(w + 40, 32), QStringLiteral("wifikey99"));
    EXPECT_EQ(Utf8FieldToText(w + 130, 60), QStringLiteral("time.example.org"));
    EXPECT_EQ(getU16(w + 192), 123);
    // These offsets lie outside the fields checked above. Bytes 0 to 3 come before the number at
    // 4, 129 just before the host name, 191 between the host's 60 characters with terminator and
    // the number at 192, and 194 right after that number.
    for (int k : {0, 1, 2, 3, 104, 108, 129, 191, 194, 643}) EXPECT_EQ(w[k], 0x44) << k;
}

TEST(PageRecords, DefaultEventOptionsLeaveTheNotifications) {
    SystemEventNotifications e;
    e.fill(0xAB);
    SetDefaultEventOptions(e);
    const uint8_t* b = e.data();
    // The ten blocks are 94 bytes apart and their options start at byte 86 of a block: 368 is 3 *
    // 94 + 86 and 932 is 9 * 94 + 86.
    for (int k : {86, 87, 180, 181, 368, 462, 463, 744, 932}) EXPECT_EQ(b[k], 1) << k;
    EXPECT_EQ(b[88], 1);
    EXPECT_EQ(b[182], 1);
    // Written as 0, not skipped: an untouched byte would still read 0xAB.
    EXPECT_EQ(b[838], 0);
    EXPECT_EQ(b[89], 0xAB);
    const std::set<int> set = {86, 87, 88, 180, 181, 182, 368, 462, 463, 744, 838, 932};
    for (int k = 0; k < 940; ++k) {
        // Everything outside the twelve option bytes belongs to the caller and must keep the
        // marker, so resetting the options cannot wipe notifications already entered.
        if (!set.count(k)) {
            EXPECT_EQ(b[k], 0xAB) << k;
        }
    }
}

TEST(PageRecords, ProgramDefaultsFromTheSettingsFile) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("config.ini"));
    const ProgramDefaults builtIn = ProgramDefaults::builtIn();
    // The built-in values replace refused ones, so they must pass the same validators as values
    // from the file.
    EXPECT_TRUE(ProgramDefaults::validPassword(builtIn.commPassword, 6));
    EXPECT_TRUE(ProgramDefaults::validPassword(builtIn.servicePassword, 4));
    EXPECT_TRUE(ProgramDefaults::validWifiKey(builtIn.wifiKey));
    EXPECT_TRUE(ProgramDefaults::validTimeServerHost(builtIn.timeServerHost));

    // No file, no section: the built-in values.
    QStringList problems;
    // The directory is new and the file is not written yet. A missing file is a normal case and
    // adds nothing to problems.
    ProgramDefaults d = ProgramDefaults::fromIni(path, &problems);
    EXPECT_EQ(d.commPassword, builtIn.commPassword);
    EXPECT_TRUE(problems.isEmpty());

    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("[LANGID]\nID=1\n[DEFAULTS]\nCOMMPASSWORD=Qw12er\nSERVICEPASSWORD=12\nWIFIKEY=longenough1\nNTPSERVER=ntp.example.net\n");
    // QFile buffers what is written, so the file has to be closed before fromIni reads it through
    // its path.
    f.close();
    d = ProgramDefaults::fromIni(path, &problems);
    EXPECT_EQ(d.commPassword, QStringLiteral("Qw12er"));
    EXPECT_EQ(d.servicePassword, builtIn.servicePassword);   // too short: refused and named
    // Only the key's name is reported, and one refused value does not stop the others from being
    // taken.
    EXPECT_EQ(problems, QStringList{QStringLiteral("SERVICEPASSWORD")});
    EXPECT_EQ(d.wifiKey, QStringLiteral("longenough1"));
    EXPECT_EQ(d.timeServerHost, QStringLiteral("ntp.example.net"));

    // This text has the required six characters, so it is not its length that gets it refused.
    EXPECT_FALSE(ProgramDefaults::validPassword(QStringLiteral("12345ą"), 6));
    EXPECT_FALSE(ProgramDefaults::validWifiKey(QStringLiteral("short")));
    // A bare name without a dot is refused, while ntp.example.net was taken from the file above.
    EXPECT_FALSE(ProgramDefaults::validTimeServerHost(QStringLiteral("ntp")));
}

TEST(PageRecords, VoiceMessageListKeepsMessageIdentifiers) {
    // stored is the text up to the first zero byte; dropped lists the refused characters in the
    // order they were typed.
    struct Case { const char* text; const char* stored; QStringList dropped; };
    const Case cases[] = {
        {"1,2,3,4", "123", {"4"}},                      // the first three
        {"a, m", "am", {}},                             // a and m, then zero
        {"x,y,z", "", {"x", "y", "z"}},                 // letters after f other than m: nothing
        {"1,0,G,:,B", "1B", {"0", "G", ":"}},           // no file has these names
        {"F f 9", "Ff9", {}},
        {"", "", {}},
        {"1;2", "12", {";"}},
    };
    for (const auto& c : cases) {
        // With 0xEE in the field, the zeros expected after a short list must come from the parser.
        uint8_t field[3] = {0xEE, 0xEE, 0xEE};
        const QStringList dropped = ParseVoiceMessageList(QString::fromLatin1(c.text), field);
        // A full field has no terminator, so the length is taken with a limit of three bytes.
        const std::string stored(reinterpret_cast<const char*>(field), strnlen(reinterpret_cast<const char*>(field), 3));
        EXPECT_EQ(stored, c.stored) << c.text;
        for (size_t k = stored.size(); k < 3; ++k) EXPECT_EQ(field[k], 0) << c.text;
        EXPECT_EQ(dropped, c.dropped) << c.text;
    }
    // Formatting stops at the first zero byte: {'1', 0, '3'} gives "1", and the 3 behind the gap
    // is not shown.
    const uint8_t three[3] = {'1', '2', '3'}, two[3] = {'1', '2', 0}, gap[3] = {'1', 0, '3'}, none[3] = {};
    EXPECT_EQ(FormatVoiceMessageList(three), QStringLiteral("1,2,3"));
    EXPECT_EQ(FormatVoiceMessageList(two), QStringLiteral("1,2"));
    EXPECT_EQ(FormatVoiceMessageList(gap), QStringLiteral("1"));
    EXPECT_EQ(FormatVoiceMessageList(none), QString());
}

TEST(PageRecords, TcpCode) {
    uint8_t code[2] = {0xEE, 0xEE};
    TextToTcpCode(QStringLiteral("7"), code);   // one character: no code
    EXPECT_EQ(code[0], 0);
    EXPECT_EQ(code[1], 0);
    EXPECT_EQ(TcpCodeToText(code), QString());
    TextToTcpCode(QStringLiteral("A5X"), code);  // further characters are ignored
    EXPECT_EQ(code[0], 'A');
    EXPECT_EQ(code[1], '5');
    EXPECT_EQ(TcpCodeToText(code), QStringLiteral("A5"));
    // Every pair of non-zero bytes survives a show and a store.
    for (int a = 1; a < 256; a += 7)
        for (int b = 1; b < 256; b += 11) {
            // The strides try 37 * 24 = 888 pairs, many with bytes above 127, so one byte must
            // become exactly one character and turn back into the same byte. Both loops start at 1
            // because zero bytes stand for no code.
            uint8_t in[2] = {uint8_t(a), uint8_t(b)}, out[2] = {};
            TextToTcpCode(TcpCodeToText(in), out);
            EXPECT_EQ(out[0], a);
            EXPECT_EQ(out[1], b);
        }
}

TEST(PageRecords, PhoneNumbers) {
    // A plus sign is kept only as the very first character. The next line shows that a blank
    // before it is enough to lose it, and this is why NormalizePhoneNumber trims first.
    EXPECT_EQ(KeepPhoneDigits(QStringLiteral("+48 600-123-456")), QStringLiteral("+48600123456"));
    EXPECT_EQ(KeepPhoneDigits(QStringLiteral(" +48 600")), QStringLiteral("48600"));
    EXPECT_EQ(KeepPhoneDigits(QStringLiteral("48+600")), QStringLiteral("48600"));
    bool ok = false;
    // Typed numbers: blanks around are dropped first, separators before the length check.
    EXPECT_EQ(NormalizePhoneNumber(QStringLiteral(" +48 600 123 456 "), &ok), QStringLiteral("+48600123456"));
    EXPECT_TRUE(ok);
    // Typed with separators this is 21 characters, but only the 15 that remain count against the
    // limit of 16.
    EXPECT_EQ(NormalizePhoneNumber(QStringLiteral("+48 (600) 123-456-789"), &ok), QStringLiteral("+48600123456789"));
    EXPECT_TRUE(ok);
    NormalizePhoneNumber(QStringLiteral("1234 5678 9012 3456"), &ok);   // 16 digits fit
    EXPECT_TRUE(ok);
    NormalizePhoneNumber(QStringLiteral("1234 5678 9012 34567"), &ok);  // 17 do not
    EXPECT_FALSE(ok);
    // The plus sign takes up a place as well, so this number needs 17.
    NormalizePhoneNumber(QStringLiteral("+1234567890123456"), &ok);     // "+" and 16 digits do not
    EXPECT_FALSE(ok);
}
