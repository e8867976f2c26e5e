/*
 * Converts config.ini to the program's settings and back, picks the paths it is read from and
 * written to, and checks the optional key section. LocateSettingsFile relies on the caller for the
 * answer ProgramFolderWritable gives. Bad values do not stop the reading: the default stays in
 * place.
 */
#include "app/program_settings.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace kyr {

namespace {

const QString FileName = QStringLiteral("config.ini");

// Asks for 16 digits, which fill 64 bits exactly, so the conversion cannot overflow and a short
// value is refused instead of padded. When the pattern fails, out is not touched.
bool parseHex64(const QString& text, uint64_t& out) {
    static const QRegularExpression hex16(QStringLiteral("^[0-9A-Fa-f]{16}$"));
    if (!hex16.match(text).hasMatch()) return false;
    bool ok = false;
    out = text.toULongLong(&ok, 16);
    return ok;
}

} // namespace

ProgramSettings ReadProgramSettings(const IniFile& ini) {
    ProgramSettings s;
    bool ok = false;
    const int lang = ini.value(QStringLiteral("LANGID"), QStringLiteral("ID"), QString()).trimmed().toInt(&ok);
    // Polish is not tested for because it is already the default; a missing or unreadable ID ends
    // there too.
    if (ok && (lang == int(Language::English) || lang == int(Language::Slovak))) s.language = Language(lang);
    s.logicEditorPath = ini.value(QStringLiteral("DIAGRAMPATH"), QStringLiteral("PATH"), QString());
    s.searchModules = IniBool(ini.value(QStringLiteral("DEVICES"), QStringLiteral("SEARCH")), false);
    s.autoReadSettings = IniBool(ini.value(QStringLiteral("DEVICES"), QStringLiteral("READAFERCNNT")), false);
    s.checkNewVersion = IniBool(ini.value(QStringLiteral("CHECKNW"), QStringLiteral("NW")), false);
    return s;
}

// Section and key names must match ReadProgramSettings letter for letter, READAFERCNNT included,
// or a setting would be lost at the next start.
void WriteProgramSettings(IniFile& ini, const ProgramSettings& s) {
    ini.setValue(QStringLiteral("LANGID"), QStringLiteral("ID"), QString::number(int(s.language)));
    ini.setValue(QStringLiteral("DEVICES"), QStringLiteral("SEARCH"), IniBoolText(s.searchModules));
    ini.setValue(QStringLiteral("DIAGRAMPATH"), QStringLiteral("PATH"), s.logicEditorPath);
    ini.setValue(QStringLiteral("DEVICES"), QStringLiteral("READAFERCNNT"), IniBoolText(s.autoReadSettings));
    ini.setValue(QStringLiteral("CHECKNW"), QStringLiteral("NW"), IniBoolText(s.checkNewVersion));
}

SettingsFileLocation LocateSettingsFile(const QString& programDir, const QString& userConfigDir, bool programDirWritable) {
    const QString beside = QDir(programDir).filePath(FileName);
    if (programDirWritable) return {beside, beside};
    const QString own = QDir(userConfigDir).filePath(FileName);
    // On a first run in a read-only folder this reads the copy beside the program and writes to
    // the user's folder; once that file exists, both paths are the user's.
    return {QFileInfo::exists(own) ? own : beside, own};
}

bool ProgramFolderWritable(const QString& programDir) {
    const QFileInfo dir(programDir);
    if (!dir.isDir() || !dir.isWritable()) return false;
    const QFileInfo file(QDir(programDir).filePath(FileName));
    // A file that does not exist yet is fine, but an existing read-only one rules the folder out.
    return !file.exists() || file.isWritable();
}

// Starts from the defaults and checks each key on its own, so one bad key does not affect the
// others.
KeyOverrides ReadKeySection(const IniFile& ini, const ProgramKeys& defaults) {
    KeyOverrides out{defaults, {}};
    const QString section = QStringLiteral("KEYS");

    if (const auto text = ini.value(section, QStringLiteral("PROGRAMKEY"))) {
        static const QRegularExpression keyText(QStringLiteral("^[A-Za-z0-9]{16,64}$"));
        if (keyText.match(*text).hasMatch()) out.keys.keyText = text->toLatin1();
        else out.badKeys << QStringLiteral("PROGRAMKEY");
    }
    if (const auto text = ini.value(section, QStringLiteral("SECONDKEY"))) {
        uint64_t v = 0;
        if (parseHex64(*text, v)) {
            // Most significant byte first: for 0102030405060708, k = 0 shifts by 56 and stores 01,
            // and k = 7 shifts by 0 and stores 08.
            for (int k = 0; k < 8; ++k) out.keys.secondKey[std::size_t(k)] = uint8_t(v >> (8 * (7 - k)));
        } else {
            out.badKeys << QStringLiteral("SECONDKEY");
        }
    }
    if (const auto text = ini.value(section, QStringLiteral("HANDSHAKE"))) {
        uint64_t v = 0;
        if (parseHex64(*text, v)) out.keys.handshakeConstant = v;
        else out.badKeys << QStringLiteral("HANDSHAKE");
    }
    if (const auto text = ini.value(section, QStringLiteral("CODESKEYPOS"))) {
        bool ok = false;
        const int position = text->trimmed().toInt(&ok);
        // Four bytes placed at 12 take up 12 to 15, the end of a 16-byte key, so 13 is refused.
        if (ok && position >= 0 && position <= 12) out.keys.userCodesKeyPosition = position;
        else out.badKeys << QStringLiteral("CODESKEYPOS");
    }
    return out;
}

} // namespace kyr
