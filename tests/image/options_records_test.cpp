// Records of the general options, WiFi, e-mail, timers and monitoring: layout, defaults and
// the byte-level helpers; the monitoring test SMS and its request bytes.
#include <gtest/gtest.h>

#include <cstring>

#include "image/bytes.h"
#include "image/ini_file.h"
#include "image/program_defaults.h"
#include "image/monitoring_records.h"
#include "image/options_records.h"
#include "image/settings_records.h"
#include "image/text_fields.h"
#include "image/timer_records.h"
#include "protocol/monitoring_sms.h"

using namespace kyr;

// Pins the size and byte layout of several settings sections, the values their resets write, and
// the helpers that move text into and out of fixed fields. Several tests first fill a buffer with
// a marker byte, so that a byte missed by a reset, or written past the end of a field, shows up.
// Conversions are also given input they must refuse or cut. The monitoring test SMS is followed
// from phone and identifier to a 50-byte text and on to the 51-byte request, and the last test
// reads one program setting from ini text.
TEST(OptionsRecords, SectionsHaveTheirSizes) {
    SettingsRecords r{};
    EXPECT_EQ(RecordOf(r, "OPT").size(), 144u);
    EXPECT_EQ(RecordOf(r, "WIFI").size(), 644u);
    EXPECT_EQ(RecordOf(r, "SMTP").size(), 172u);
    EXPECT_EQ(RecordOf(r, "TIMR").size(), 648u);
    EXPECT_EQ(RecordOf(r, "GPRSCFG").size(), 268u);
    // Equal addresses show that RecordOf gives a view of the record itself, so what is written
    // through it changes r.
    EXPECT_EQ(RecordOf(r, "OPT").data(), r.generalOptions.data());
    EXPECT_EQ(RecordOf(r, "TIMR").data(), r.timers.data());
    EXPECT_EQ(RecordOf(r, "GPRSCFG").data(), r.monitoringConfig.data());
}

TEST(OptionsRecords, IpAddressesAsDottedText) {
    const uint8_t a[4] = {192, 168, 10, 1};
    EXPECT_EQ(IpToText(a), QStringLiteral("192.168.10.1"));

    struct Case { const char* text; uint8_t bytes[4]; };
    const Case cases[] = {
        {"10.0.0.254", {10, 0, 0, 254}},
        {" 192.168.1.20 ", {192, 168, 1, 20}},
        {"192.168.010.001", {255, 255, 255, 255}},   // a leading zero is octal to some readers: refused
        {"255.255.255.255", {255, 255, 255, 255}},
        {"0.0.0.0", {0, 0, 0, 0}},
        {"256.1.1.1", {255, 255, 255, 255}},
        {"1.2.3", {255, 255, 255, 255}},
        {"1.2.3.4.5", {255, 255, 255, 255}},
        {"a.b.c.d", {255, 255, 255, 255}},
        {"", {255, 255, 255, 255}},
        {"1..2.3", {255, 255, 255, 255}},
        {"-1.2.3.4", {255, 255, 255, 255}},
    };
    for (const Case& c : cases) {
        uint8_t out[4] = {1, 2, 3, 4};
        TextToIp(QString::fromLatin1(c.text), out);
        EXPECT_EQ(0, std::memcmp(out, c.bytes, 4)) << c.text;
    }
    EXPECT_TRUE(IsDottedAddress(QStringLiteral("1.2.3.4")));
    EXPECT_FALSE(IsDottedAddress(QStringLiteral("1.2.3.400")));
}

TEST(OptionsRecords, FullWidthFieldsNeverWritePastTheirBytes) {
    // The field is bytes 1 to 10; bytes 0 and 11 stand guard on either side.
    uint8_t buffer[12];
    std::memset(buffer, 0xAA, sizeof buffer);
    // Seven characters go to bytes 1 to 7 and the terminator to byte 8.
    TextToFullWidthField(QStringLiteral("*127*1#"), buffer + 1, 10);
    EXPECT_EQ(FullWidthFieldToText(buffer + 1, 10), QStringLiteral("*127*1#"));
    EXPECT_EQ(buffer[8], 0);
    EXPECT_EQ(buffer[9], 0xAA);   // after the terminator: untouched
    EXPECT_EQ(buffer[0], 0xAA);

    // Thirteen characters are cut to the ten that fit.
    TextToFullWidthField(QStringLiteral("0123456789ABC"), buffer + 1, 10);
    EXPECT_EQ(FullWidthFieldToText(buffer + 1, 10), QStringLiteral("0123456789"));
    EXPECT_EQ(buffer[11], 0xAA);   // a full field has no terminator, and the next byte is left alone

    // An SSID of 32 characters ends where the WiFi key begins.
    WifiSettings w{};
    // The key keeps its filler only if no terminator is written after a full SSID; a stray zero
    // would wipe the key's first byte.
    w.fill(0x55);
    TextToFullWidthField(QString(32, u'S'), w.ssid, SsidFieldSize);
    EXPECT_EQ(w[offsetof(WifiSettings, key)], 0x55);
    EXPECT_EQ(FullWidthFieldToText(w.ssid, SsidFieldSize), QString(32, u'S'));
}

TEST(OptionsRecords, BlanksOfTheSenderNameBecomeUnderscores) {
    uint8_t f[32];
    // The buffer starts as all blanks, so a replacement that runs on past the text would show in
    // the bytes behind it.
    std::memset(f, ' ', sizeof f);
    TextToUtf8Field(QStringLiteral("Jan Kowalski łódź"), f, 30);
    // The name takes 20 bytes, with blanks at 3 and 12. Working on bytes does not harm the Polish
    // letters, since in UTF-8 the bytes of such letters are all 0x80 or above and never equal a
    // blank.
    BlanksToUnderscores(f, 31);
    EXPECT_EQ(Utf8FieldToText(f, 30), QStringLiteral("Jan_Kowalski_łódź"));
    EXPECT_EQ(f[31], ' ');   // past the terminator: as it was
}

// ---------------------------------------------------------------------------------------

TEST(MonitoringRecords, ResetGivesTheDefaults) {
    MonitoringConfig c;
    c.fill(0x77);
    ResetMonitoringConfig(c);
    EXPECT_EQ(getU16(c.data() + 168), 120);
    // The default order of the channels, in the letters that ChannelLetter gives: WIFI/LAN, GPRS,
    // SMS.
    EXPECT_EQ(c[173], 'w');
    EXPECT_EQ(c[174], 'g');
    EXPECT_EQ(c[175], 's');
    // Eight 64-bit words fill bytes 200 to 263, and the 32-bit word at 264 ends the 268-byte
    // section. Words 1, 6 and 7 start empty.
    const uint64_t expected[8] = {~0ull, 0, ~0ull, ~0ull, ~0ull, ~0ull, 0, 0};
    for (int e = 0; e < 8; ++e) EXPECT_EQ(getU64(c.data() + 200 + 8 * e), expected[e]) << e;
    EXPECT_EQ(getU32(c.data() + 264), 0xFFFFFFFFu);
    // ASSERT stops at the first wrong byte instead of reporting up to 168 of them.
    for (int k = 0; k < 168; ++k) ASSERT_EQ(c[size_t(k)], 0) << k;
    EXPECT_EQ(c[170], 0);
    EXPECT_EQ(c[176], 0);
}

TEST(MonitoringRecords, ObjectCodeByProtocol) {
    MonitoringConfig c{};
    // KronosNet keeps the code as a number with the high byte first: 0x3039 is 12345.
    const uint8_t kronos[4] = {0x00, 0x00, 0x30, 0x39};
    std::memcpy(c.objectCode, kronos, 4);
    EXPECT_EQ(ObjectCodeToText(c, MonitoringProtocol::KronosNet, {}), QStringLiteral("12345"));
    // The filler shows that all four bytes are written, the leading zeros included.
    std::memset(c.objectCode, 0xEE, 4);
    TextToObjectCode(QStringLiteral("12345"), MonitoringProtocol::KronosNet, c);
    EXPECT_EQ(0, std::memcmp(c.objectCode, kronos, 4));

    TextToObjectCode(QStringLiteral("AB12"), MonitoringProtocol::ZorekMonix, c);
    EXPECT_EQ(0, std::memcmp(c.objectCode, "AB12", 4));
    EXPECT_EQ(ObjectCodeToText(c, MonitoringProtocol::ZorekMonix, {}), QStringLiteral("AB12"));
    // The shorter code follows "AB12" on purpose: the last two bytes must be cleared, or the old
    // "12" would stay.
    TextToObjectCode(QStringLiteral("AB"), MonitoringProtocol::ZorekMonix, c);
    EXPECT_EQ(0, std::memcmp(c.objectCode, "AB\0\0", 4));

    TextToObjectCode(QStringLiteral("4660"), MonitoringProtocol::SiaIp, c);
    // SiaIp holds a number as well, but in the byte order of getU32, not in the one spelled out
    // for KronosNet.
    EXPECT_EQ(getU32(c.objectCode), 4660u);
    EXPECT_EQ(ObjectCodeToText(c, MonitoringProtocol::SiaIp, {}), QStringLiteral("4660"));
    TextToObjectCode(QStringLiteral("x1"), MonitoringProtocol::SiaIp, c);   // not a number: 0, no exception
    EXPECT_EQ(getU32(c.objectCode), 0u);

    // For Safestar the text comes from the third argument and the four bytes are left out of it
    // both ways: reading ignores "WXYZ" and writing keeps it.
    std::memcpy(c.objectCode, "WXYZ", 4);
    EXPECT_EQ(ObjectCodeToText(c, MonitoringProtocol::Safestar, QStringLiteral("ID0123")), QStringLiteral("ID0123"));
    TextToObjectCode(QStringLiteral("ID0123"), MonitoringProtocol::Safestar, c);
    EXPECT_EQ(0, std::memcmp(c.objectCode, "WXYZ", 4));
}

TEST(MonitoringRecords, HexTextAndBytes) {
    const uint8_t bytes[3] = {0x00, 0xAB, 0x7F};
    EXPECT_EQ(BytesToHexText(bytes, 3), QStringLiteral("00AB7F"));
    EXPECT_EQ(HexDigitValue('7'), 7);
    EXPECT_EQ(HexDigitValue('c'), 12);
    EXPECT_EQ(HexDigitValue('F'), 15);
    // A character that is no hex digit comes back as itself, here 71, so a caller has to check
    // that the result is below 16.
    EXPECT_EQ(HexDigitValue('G'), 'G');

    uint8_t out[16];
    std::memset(out, 0x11, sizeof out);
    // The return value counts the bytes written: A1 and B2 make 2. Both letter cases are accepted.
    EXPECT_EQ(HexTextToBytes(QByteArray("a1B2c"), out, 16), 2);   // the odd digit is ignored
    EXPECT_EQ(out[0], 0xA1);
    EXPECT_EQ(out[1], 0xB2);
    EXPECT_EQ(out[2], 0x11);   // beyond the digits given: as it was
    // Forty digits would make 20 bytes; the limit of 16 is the size of out.
    EXPECT_EQ(HexTextToBytes(QByteArray(40, 'F'), out, 16), 16);   // never more than the key holds
}

TEST(MonitoringRecords, ChannelLetters) {
    EXPECT_EQ(ChannelLetter(QStringLiteral("WIFI/LAN")), 'w');
    EXPECT_EQ(ChannelLetter(QStringLiteral("GPRS")), 'g');
    EXPECT_EQ(ChannelLetter(QStringLiteral("SMS")), 's');
    // An unknown name gives 0 and an unknown letter an empty name, so neither direction falls back
    // to a real channel.
    EXPECT_EQ(ChannelLetter(QStringLiteral("LTE")), 0);
    EXPECT_EQ(ChannelName('s'), QStringLiteral("SMS"));
    EXPECT_TRUE(ChannelName('x').isEmpty());
}

// ---------------------------------------------------------------------------------------

TEST(TimerRecords, EditableCellsByMode) {
    using namespace TimerColumn;
    // columns: state, year, month, day, time, day of week
    const bool table[7][6] = {
        {true, false, true, true, true, false},     // yearly
        {true, false, false, true, true, false},    // monthly
        {true, false, false, false, true, true},    // weekly
        {true, false, false, false, true, false},   // daily
        {true, true, true, true, true, false},      // fixed date
        {false, false, false, false, false, false}, // off
        {false, false, false, false, false, false}, // astronomical
    };
    // Ties the table's columns to the constants by name, so the test holds whatever their values
    // are.
    const int columns[6] = {State, Year, Month, Day, Time, WeekDay};
    for (int mode = 0; mode < 7; ++mode)
        for (int k = 0; k < 6; ++k) {
            EXPECT_EQ(TimerCellEditable(mode, columns[k]), table[mode][k]) << mode << " " << k;
            // The two functions must be opposites in each of these cells: none may be both
            // editable and fixed, or neither.
            EXPECT_NE(TimerCellEditable(mode, columns[k]), TimerCellFixed(mode, columns[k]));
        }
    for (int mode = 0; mode < 7; ++mode) {
        // These two columns stay closed in every mode, even where the state or the time can be
        // edited.
        EXPECT_FALSE(TimerCellEditable(mode, Number));
        EXPECT_FALSE(TimerCellEditable(mode, Add));
    }
    // Modes run from 0 to 6 here; one beyond them must give false.
    EXPECT_FALSE(TimerCellEditable(9, State));
}

TEST(TimerRecords, ResetLeavesEachTimerOffWithOneEntry) {
    TimerSection s;
    s.fill(0x99);
    ResetTimerRecords(s);
    for (const TimerRecord& t : s.timer) {
        // A timer that is off still holds one entry, preset to 03:50 with week day 1.
        EXPECT_EQ(t.mode, TimerMode::Off);
        EXPECT_EQ(t.count, 1);
        EXPECT_EQ(t.entry[0].state, 1);
        EXPECT_EQ(t.entry[0].hour, 3);
        EXPECT_EQ(t.entry[0].minute, 50);
        EXPECT_EQ(t.entry[0].weekDay, 1);
        // Nothing of the timers before stays: the other bytes are cleared.
        EXPECT_EQ(t.entry[0].year, 0);
        EXPECT_EQ(t.entry[0].second, 0);
        EXPECT_EQ(t.entry[1].state, 0);
        EXPECT_EQ(t.entry[19].weekDay, 0);
    }
}

// ---------------------------------------------------------------------------------------

TEST(MonitoringTestSms, TextInTheStationsFormat) {
    // 12 characters of phone, 7 of ";Event=", 16 of identifier and 14 of tail make 49, the longest
    // text that leaves room for the terminator.
    const auto text = FormatMonitoringTestSms(QStringLiteral("+48600123456"), QStringLiteral("0123456789ABCDEF"));
    ASSERT_TRUE(text.has_value());
    const char* expected = "+48600123456;Event=0123456789ABCDEF,1,602,00,000=";
    EXPECT_EQ(std::strlen(expected), 49u);
    EXPECT_EQ(0, std::memcmp(text->data(), expected, 50));   // with its terminator

    const auto shorter = FormatMonitoringTestSms(QStringLiteral("600"), QStringLiteral("AB"));
    ASSERT_TRUE(shorter.has_value());
    EXPECT_STREQ(reinterpret_cast<const char*>(shorter->data()), "600;Event=AB,1,602,00,000=");
    // The request carries all 50 bytes, so the rest of the block has to be zero and not leftover
    // data.
    for (size_t k = std::strlen("600;Event=AB,1,602,00,000="); k < 50; ++k) EXPECT_EQ((*shorter)[k], 0);
}

TEST(MonitoringTestSms, TooLongForTheBlockIsRefused) {
    // 13 + 7 + 16 + 14 = 50 characters: one too many for the 50-byte block and its terminator.
    EXPECT_FALSE(FormatMonitoringTestSms(QStringLiteral("+486001234567"), QStringLiteral("0123456789ABCDEF")).has_value());
    // Even cut to 16 characters each, phone and identifier give 16 + 7 + 16 + 14 = 53.
    EXPECT_FALSE(FormatMonitoringTestSms(QString(30, u'1'), QString(30, u'A')).has_value());
    // Phone and identifier are taken at 16 characters at most.
    EXPECT_TRUE(FormatMonitoringTestSms(QString(16, u'1'), QStringLiteral("ID")).has_value());
}

TEST(MonitoringTestSms, RequestGoesOutAsATestSms) {
    const auto text = FormatMonitoringTestSms(QStringLiteral("600700800"), QStringLiteral("K64PANEL"));
    ASSERT_TRUE(text.has_value());
    const auto message = BuildMonitoringTestSmsRequest(*text);
    // One leading byte and the whole 50-byte block, whatever the length of the text in it.
    ASSERT_EQ(message.size(), 51u);
    EXPECT_EQ(message[0], 19);
    EXPECT_EQ(0, std::memcmp(message.data() + 1, text->data(), 50));
    EXPECT_EQ(CmdMonitoringTestSms, 27);

    // A block without any terminator: message byte 50 holds the last byte of the text, and the
    // builder sets it to 0, so at most 49 characters go out.
    MonitoringTestSmsText full;
    full.fill('x');
    EXPECT_EQ(BuildMonitoringTestSmsRequest(full)[50], 0);   // always terminated
}

TEST(OptionsRecords, SafestarStationIsAProgramSetting) {
    // The built-in defaults name no station, so the value read below can only come from the ini
    // text.
    EXPECT_TRUE(ProgramDefaults::builtIn().safestarStation.isEmpty());
    IniFile ini;
    ini.parse("[DEFAULTS]\nSAFESTARSTATION=10.1.2.3\n");
    QStringList problems;
    EXPECT_EQ(ProgramDefaults::fromIni(ini, &problems).safestarStation, QStringLiteral("10.1.2.3"));
    EXPECT_TRUE(problems.isEmpty());
    // 300 is above 255, so the address is refused: the setting stays empty and the problem list
    // gets the key's name, not its value. The list is shared by both calls and was just seen to be
    // empty, so the single entry comes from this one.
    ini.parse("[DEFAULTS]\nSAFESTARSTATION=10.1.2.300\n");
    EXPECT_TRUE(ProgramDefaults::fromIni(ini, &problems).safestarStation.isEmpty());
    EXPECT_EQ(problems, QStringList{QStringLiteral("SAFESTARSTATION")});
}
