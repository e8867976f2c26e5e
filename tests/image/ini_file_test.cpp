/*
 * Checks the path from the bytes of a settings file to typed settings and back. IniFile parses the
 * bytes, answers lookups by section and key, takes new values and serializes the result; the
 * settings and key readers work on a parsed IniFile and put defaults where a value is missing or
 * refused. Tests that write compare whole byte strings, because comments, spacing, order and line
 * ends must survive a change of one value. Each test builds its own IniFile objects, so the tests
 * do not depend on their order.
 */
#include <gtest/gtest.h>

#include "image/ini_file.h"
#include "app/program_settings.h"
#include "image/text_fields.h"

using namespace kyr;

// The sample mixes a comment line, keys with and without blanks around the equals sign, and CRLF
// line ends, so a writer that tidied up any of these would fail the byte comparison.
TEST(IniFile, KeepsWhatWasWrittenByHand) {
    const QByteArray original =
        "; written by the installer\r\n"
        "[DIAGRAMPATH]\r\n"
        "PATH=C:\\Program Files\\Schemix\\schemix.exe\r\n"
        "\r\n"
        "[General]\r\n"
        "Colour = dark ; not a comment here\r\n"
        "\r\n"
        "[LANGID]\r\n"
        "ID = 2\r\n";
    IniFile ini;
    ini.parse(original);
    EXPECT_EQ(ini.value("DIAGRAMPATH", "PATH"), QStringLiteral("C:\\Program Files\\Schemix\\schemix.exe"));
    EXPECT_EQ(ini.value("General", "Colour"), QStringLiteral("dark ; not a comment here"));
    EXPECT_EQ(ini.value("LANGID", "ID"), QStringLiteral("2"));
    // A missing key gives no value at all, not an empty text, so a caller can tell the two apart
    // and use its default.
    EXPECT_FALSE(ini.value("LANGID", "NONE").has_value());
    // Nothing set: the same bytes come back.
    EXPECT_EQ(ini.serialize(), original);

    // Three ways of setting: an existing key has its value replaced in place, with the blanks
    // around the equals sign kept; a new key goes after the last key of its section, before the
    // blank line; a new section goes to the end behind a blank line. The added lines take the CRLF
    // of the rest.
    ini.setValue("LANGID", "ID", "1");
    ini.setValue("DIAGRAMPATH", "NEW", "x");
    ini.setValue("CHECKNW", "NW", "0");
    EXPECT_EQ(ini.serialize(), QByteArray("; written by the installer\r\n"
                                          "[DIAGRAMPATH]\r\n"
                                          "PATH=C:\\Program Files\\Schemix\\schemix.exe\r\n"
                                          "NEW=x\r\n"
                                          "\r\n"
                                          "[General]\r\n"
                                          "Colour = dark ; not a comment here\r\n"
                                          "\r\n"
                                          "[LANGID]\r\n"
                                          "ID = 1\r\n"
                                          "\r\n"
                                          "[CHECKNW]\r\n"
                                          "NW=0\r\n"));
}

TEST(IniFile, NamesIgnoreCaseQuotesAreDroppedAndOldCodePageIsRead) {
    IniFile ini;
    // In code page 1250 the name starts with byte A3, which cannot start a character in UTF-8, so
    // reading these bytes as UTF-8 would lose the name.
    ini.parse(QByteArray("[langid]\nid=7\n[x]\nq = \"a b\"\nname=") + ToCp1250(QStringLiteral("Łódź")) + "\n");
    EXPECT_EQ(ini.value("LANGID", "ID"), QStringLiteral("7"));
    EXPECT_EQ(ini.value("X", "Q"), QStringLiteral("a b"));
    EXPECT_EQ(ini.value("x", "name"), QStringLiteral("Łódź"));
    ini.setValue("LANGID", "ID", "1");
    // The key keeps the spelling the file had; the file is written as UTF-8.
    EXPECT_TRUE(ini.serialize().startsWith("[langid]\nid=1\n"));
    // The line with the name was never set, yet it is converted too: one file must not mix two
    // encodings.
    EXPECT_TRUE(ini.serialize().contains(QStringLiteral("Łódź").toUtf8()));

    IniFile signed8;
    // The byte order mark must not count as part of the first line, or section A would not be
    // found. It is still written back.
    signed8.parse("\xEF\xBB\xBF[A]\nk=v\n");
    EXPECT_EQ(signed8.value("A", "k"), QStringLiteral("v"));
    EXPECT_TRUE(signed8.serialize().startsWith("\xEF\xBB\xBF[A]"));
}

TEST(IniFile, ValuesWithLineBreaksStayOnOneLine) {
    IniFile ini;
    // Each CR and each LF becomes one blank, so the CRLF leaves two blanks before "three". Written
    // as they are, the breaks would split the value over lines, and the rest could be read back as
    // keys or sections.
    ini.setValue("A", "k", "one\ntwo\r\nthree");
    IniFile back;
    back.parse(ini.serialize());
    EXPECT_EQ(back.value("A", "k"), QStringLiteral("one two  three"));
    EXPECT_FALSE(back.value("A", "two").has_value());
}

TEST(IniFile, Booleans) {
    // A text without a value stands for a key missing from the file. In the first five rows the
    // fallback is the opposite of the expected result, so they pass only if the text itself was
    // read.
    struct Case { std::optional<QString> text; bool fallback; bool expected; };
    const Case cases[] = {
        {QStringLiteral("1"), false, true},   {QStringLiteral("0"), true, false},  {QStringLiteral(" 5 "), false, true},
        {QStringLiteral("true"), false, true}, {QStringLiteral("FALSE"), true, false}, {QStringLiteral("yes?"), true, true},
        {QStringLiteral(""), false, false},    {std::nullopt, true, true},
    };
    for (const Case& c : cases) EXPECT_EQ(IniBool(c.text, c.fallback), c.expected) << c.text.value_or("<none>").toStdString();
    EXPECT_EQ(IniBoolText(true), QStringLiteral("1"));
    EXPECT_EQ(IniBoolText(false), QStringLiteral("0"));
}

TEST(ProgramSettings, DefaultsAndValues) {
    IniFile empty;
    const ProgramSettings d = ReadProgramSettings(empty);
    EXPECT_EQ(d.language, Language::Polish);
    EXPECT_TRUE(d.logicEditorPath.isEmpty());
    EXPECT_FALSE(d.searchModules);
    EXPECT_FALSE(d.autoReadSettings);
    EXPECT_FALSE(d.checkNewVersion);

    IniFile ini;
    // The section and key names, READAFERCNNT with its odd spelling included, are the names used
    // in the file; changing one here or in the reader loses the user's stored value.
    ini.parse("[LANGID]\nID=7\n[DEVICES]\nSEARCH=1\nREADAFERCNNT=1\n[CHECKNW]\nNW=1\n[DIAGRAMPATH]\nPATH=D:\\x\\y.exe\n");
    const ProgramSettings s = ReadProgramSettings(ini);
    EXPECT_EQ(s.language, Language::Slovak);
    EXPECT_EQ(s.logicEditorPath, QStringLiteral("D:\\x\\y.exe"));
    EXPECT_TRUE(s.searchModules && s.autoReadSettings && s.checkNewVersion);

    // The language is stored as a code, not as a position in a list: 2 and 7 are in use while 3 is
    // not. An unknown code, no number and an empty value all end at Polish.
    for (const char* bad : {"3", "0", "x", ""}) {
        IniFile other;
        other.parse(QByteArray("[LANGID]\nID=") + bad + "\n");
        EXPECT_EQ(ReadProgramSettings(other).language, Language::Polish) << bad;
    }
}

TEST(ProgramSettings, NewFileGetsTheFiveKeysInOrder) {
    IniFile ini;
    ProgramSettings s;
    s.language = Language::English;
    s.logicEditorPath = QStringLiteral("C:\\Schemix\\s.exe");
    s.searchModules = true;
    WriteProgramSettings(ini, s);
    // Values that are off are written as 0, not left out. An IniFile that parsed nothing has no
    // line ends to follow and uses a plain LF.
    EXPECT_EQ(ini.serialize(), QByteArray("[LANGID]\nID=2\n\n[DEVICES]\nSEARCH=1\nREADAFERCNNT=0\n\n"
                                          "[DIAGRAMPATH]\nPATH=C:\\Schemix\\s.exe\n\n[CHECKNW]\nNW=0\n"));
}

TEST(ProgramSettings, FileLocation) {
    // With true as the last argument, the same file beside the program is both read and written.
    const auto beside = LocateSettingsFile("/opt/kyr", "/home/u/.config/kyr", true);
    EXPECT_EQ(beside.readPath, QStringLiteral("/opt/kyr/config.ini"));
    EXPECT_EQ(beside.writePath, QStringLiteral("/opt/kyr/config.ini"));
    // A system-wide install: the user's own file, read from beside the program until it exists.
    const auto user = LocateSettingsFile("/nonexistent/kyr", "/nonexistent/home/.config/kyr", false);
    // Neither folder exists, so the user's file cannot be there and the two paths differ: reading
    // starts beside the program, while writing already goes to the user's folder.
    EXPECT_EQ(user.readPath, QStringLiteral("/nonexistent/kyr/config.ini"));
    EXPECT_EQ(user.writePath, QStringLiteral("/nonexistent/home/.config/kyr/config.ini"));
    EXPECT_FALSE(ProgramFolderWritable("/nonexistent/kyr"));
}

TEST(ProgramSettings, KeySectionOverridesAndRefusesBadValues) {
    const ProgramKeys defaults = ProgramKeys::defaults();
    IniFile none;
    // Without the section the defaults stay and nothing is reported: a missing key is not a bad
    // key.
    const KeyOverrides kept = ReadKeySection(none, defaults);
    EXPECT_TRUE(kept.badKeys.isEmpty());
    EXPECT_EQ(kept.keys.keyText, defaults.keyText);

    IniFile good;
    // The program key is taken as text, here 17 characters. The second key is 16 hex digits read
    // as 8 bytes from left to right, and the handshake value is hex digits read as one number.
    good.parse("[KEYS]\nPROGRAMKEY=ABCDEFGHIJKLMNOPQ\nSECONDKEY=0102030405060708\nHANDSHAKE=00000000000000FF\n");
    const KeyOverrides o = ReadKeySection(good, defaults);
    EXPECT_TRUE(o.badKeys.isEmpty());
    EXPECT_EQ(o.keys.keyText, QByteArray("ABCDEFGHIJKLMNOPQ"));
    EXPECT_EQ(o.keys.secondKey, (SecondKey{1, 2, 3, 4, 5, 6, 7, 8}));
    EXPECT_EQ(o.keys.handshakeConstant, 0xFFu);

    IniFile bad;
    // A text that is too short, 7 bytes instead of 8, and letters that are no hex digits. Each key
    // is judged by itself, reported by name in this order, and keeps its default.
    bad.parse("[KEYS]\nPROGRAMKEY=short\nSECONDKEY=01020304050607\nHANDSHAKE=XYZ0000000000000\n");
    const KeyOverrides b = ReadKeySection(bad, defaults);
    EXPECT_EQ(b.badKeys, (QStringList{"PROGRAMKEY", "SECONDKEY", "HANDSHAKE"}));
    EXPECT_EQ(b.keys.keyText, defaults.keyText);
    EXPECT_EQ(b.keys.secondKey, defaults.secondKey);
    EXPECT_EQ(b.keys.handshakeConstant, defaults.handshakeConstant);

    // Where a user-codes file key takes the master code: 0-12, else the built-in place.
    IniFile position;
    position.parse("[KEYS]\nCODESKEYPOS=12\n");
    EXPECT_EQ(ReadKeySection(position, defaults).keys.userCodesKeyPosition, 12);
    // One step past each end, and no number. A wrong position is reported and replaced by the
    // default, not moved to the nearest allowed one.
    for (const char* text : {"[KEYS]\nCODESKEYPOS=13\n", "[KEYS]\nCODESKEYPOS=-1\n", "[KEYS]\nCODESKEYPOS=x\n"}) {
        IniFile wrong;
        wrong.parse(text);
        const KeyOverrides w = ReadKeySection(wrong, defaults);
        EXPECT_EQ(w.badKeys, QStringList{"CODESKEYPOS"}) << text;
        EXPECT_EQ(w.keys.userCodesKeyPosition, defaults.userCodesKeyPosition) << text;
    }
}
