/*
 * Keeps one program-wide set of default values and builds replacements from an ini file. fromIni
 * starts from the built-in values and overrides those whose ini text passes its check; it does not
 * install the result, so the caller must hand it to setCurrent before current() shows it.
 */
#include "image/program_defaults.h"

#include <QRegularExpression>

#include "image/ini_file.h"
#include "image/ipv4_address.h"

namespace kyr {

ProgramDefaults ProgramDefaults::builtIn() {
    // Values follow the field order of the struct; all are strings, so a swapped pair would still
    // compile. fromIni does not check these, so they must satisfy the rules below themselves.
    return ProgramDefaults{QStringLiteral("123456"), QStringLiteral("1234"), QStringLiteral("12345678"),
                           QStringLiteral("pool.ntp.org"), QString()};
}

namespace {
// Created on first use, which avoids depending on the initialisation order of other static
// objects.
ProgramDefaults& currentDefaults() {
    static ProgramDefaults defaults = ProgramDefaults::builtIn();
    return defaults;
}
} // namespace

const ProgramDefaults& ProgramDefaults::current() { return currentDefaults(); }
// Assigns into the same object, so references obtained earlier from current() see the new values.
void ProgramDefaults::setCurrent(const ProgramDefaults& defaults) { currentDefaults() = defaults; }

bool ProgramDefaults::validPassword(const QString& text, int length) {
    static const QRegularExpression alnum(QStringLiteral("^[A-Za-z0-9]*$"));
    // The pattern also matches an empty text; the size comparison is what fixes the length.
    return text.size() == length && alnum.match(text).hasMatch();
}

bool ProgramDefaults::validWifiKey(const QString& text) {
    if (text.size() < 8 || text.size() > 32) return false;
    // Characters in this range take one byte each in UTF-8, so 32 characters are also 32 bytes.
    // Spaces are allowed.
    for (QChar c : text)
        if (c.unicode() < 0x20 || c.unicode() > 0x7E) return false;
    return true;
}

bool ProgramDefaults::validTimeServerHost(const QString& text) {
    // The minimum counts UTF-16 units but the maximum counts UTF-8 bytes: 31 two-byte letters make
    // 62 bytes and are refused.
    return text.size() >= 5 && text.toUtf8().size() <= 60 && !text.contains(QRegularExpression(QStringLiteral("\\s")));
}

bool ProgramDefaults::validStationAddress(const QString& text) { return text.isEmpty() || IsIpv4Address(text); }

ProgramDefaults ProgramDefaults::fromIni(const QString& path, QStringList* problems) {
    IniFile ini;
    ini.load(path);
    return fromIni(ini, problems);
}

// Entries are appended to `problems`, which is not cleared first.
ProgramDefaults ProgramDefaults::fromIni(const IniFile& ini, QStringList* problems) {
    ProgramDefaults d = builtIn();
    auto take = [&](const char* key, QString& target, auto valid) {
        const std::optional<QString> value = ini.value(QStringLiteral("DEFAULTS"), QLatin1String(key));
        if (!value) return;
        if (valid(*value))
            target = *value;
        else if (problems)
            *problems << QLatin1String(key);
    };
    take("COMMPASSWORD", d.commPassword, [](const QString& v) { return validPassword(v, 6); });
    take("SERVICEPASSWORD", d.servicePassword, [](const QString& v) { return validPassword(v, 4); });
    take("WIFIKEY", d.wifiKey, validWifiKey);
    take("NTPSERVER", d.timeServerHost, validTimeServerHost);
    take("SAFESTARSTATION", d.safestarStation, validStationAddress);
    return d;
}

} // namespace kyr
