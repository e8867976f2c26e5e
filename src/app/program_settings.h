#pragma once
// config.ini: the five keys the program keeps between runs, where the file lives, and the
// optional [KEYS] section that replaces the built-in key material.
#include <QString>
#include <QStringList>

#include "image/ini_file.h"
#include "image/cipher.h"
#include "image/texts.h"

namespace kyr {

struct ProgramSettings {
    Language language = Language::Polish;   // [LANGID] ID: 1, 2 or 7
    QString logicEditorPath;                // [DIAGRAMPATH] PATH
    bool searchModules = false;             // [DEVICES] SEARCH
    bool autoReadSettings = false;          // [DEVICES] READAFERCNNT
    bool checkNewVersion = false;           // [CHECKNW] NW
};

ProgramSettings ReadProgramSettings(const IniFile& ini);
// Sets the five keys in the order the program writes them; everything else in the file stays.
void WriteProgramSettings(IniFile& ini, const ProgramSettings& settings);

// Where config.ini is read from and written to. Beside the program when its folder is
// writable; otherwise (a system-wide install) in the user's configuration folder, reading
// the copy beside the program until the user has one of their own.
struct SettingsFileLocation {
    QString readPath;
    QString writePath;
};
SettingsFileLocation LocateSettingsFile(const QString& programDir, const QString& userConfigDir, bool programDirWritable);
// Whether the program may write its config.ini beside itself.
bool ProgramFolderWritable(const QString& programDir);

// [KEYS] PROGRAMKEY (16 to 64 letters and digits; the cipher uses the first 16),
// SECONDKEY (16 hexadecimal digits: the 8 key bytes in order, first byte first) and
// HANDSHAKE (16 hexadecimal digits: the 64-bit value, most significant digit first) and
// CODESKEYPOS (0-12: where a user-codes file key takes the master code's four bytes).
// A missing key keeps the built-in value; so does a bad one, whose name (never its value)
// is listed in badKeys.
struct KeyOverrides {
    ProgramKeys keys;
    QStringList badKeys;
};
KeyOverrides ReadKeySection(const IniFile& ini, const ProgramKeys& defaults);

} // namespace kyr
