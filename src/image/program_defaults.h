#pragma once
// Values a new configuration gets that are not fixed by the panel: the default passwords,
// the default WiFi key and the default time-server host. They are settings of the program:
// built-in values, overridden by the [DEFAULTS] section of config.ini when it holds valid
// ones. Never logged.
#include <QString>
#include <QStringList>

namespace kyr {

class IniFile;

struct ProgramDefaults {
    QString commPassword;     // 6 letters or digits
    QString servicePassword;  // 4 letters or digits
    QString wifiKey;          // 8-32 printable ASCII characters
    QString timeServerHost;   // at least 5 characters, at most 60 bytes of UTF-8
    // The station address the monitoring page offers for the Safestar protocol: a dotted
    // IPv4 address of the station operator, or empty (the installer types it).
    QString safestarStation{};

    static ProgramDefaults builtIn();
    static const ProgramDefaults& current();
    static void setCurrent(const ProgramDefaults& defaults);

    // Reads the keys COMMPASSWORD, SERVICEPASSWORD, WIFIKEY, NTPSERVER and SAFESTARSTATION of the
    // [DEFAULTS] section. A missing key keeps the built-in value; a malformed one keeps it
    // too and is named in `problems`, so the caller can tell the user.
    static ProgramDefaults fromIni(const QString& path, QStringList* problems = nullptr);
    static ProgramDefaults fromIni(const IniFile& ini, QStringList* problems = nullptr);

    // Checks of the single values (also used by fromIni).
    static bool validPassword(const QString& text, int length);
    static bool validWifiKey(const QString& text);
    static bool validTimeServerHost(const QString& text);
    static bool validStationAddress(const QString& text);   // empty, or image/ipv4_address.h
};

} // namespace kyr
