/*
 * Overlays the [NETWORK] section of an ini file on a given set of defaults, checking hosts,
 * addresses and ports before they replace anything. A refused value leaves the default standing
 * and its key is added to the caller's list, if one was passed. The process-wide defaults are kept
 * separately behind a mutex and are copied in and out whole.
 */
#include "link/network_settings.h"

#include <mutex>

#include <QRegularExpression>

#include "image/ipv4_address.h"

namespace kyr {

namespace {

std::mutex& defaultsMutex() {
    static std::mutex m;
    return m;
}

// Callers hold defaultsMutex() while they use the returned reference.
NetworkSettings& storedDefaults() {
    static NetworkSettings s;
    return s;
}

const QString Section = QStringLiteral("NETWORK");

// False means missing or refused, and `out` is then untouched; only a refused value is reported in
// `bad`.
bool readPort(const IniFile& ini, const char* key, quint16& out, QStringList* bad) {
    const auto text = ini.value(Section, QString::fromLatin1(key));
    if (!text) return false;
    bool ok = false;
    const uint value = text->trimmed().toUInt(&ok);
    // The range is checked before narrowing: 70000 would otherwise become port 4464.
    if (!ok || value == 0 || value > 65535) {
        if (bad) *bad << QString::fromLatin1(key);
        return false;
    }
    out = quint16(value);
    return true;
}

} // namespace

NetworkSettings NetworkSettings::defaults() {
    std::lock_guard lock(defaultsMutex());
    return storedDefaults();
}

void NetworkSettings::setDefaults(const NetworkSettings& settings) {
    std::lock_guard lock(defaultsMutex());
    storedDefaults() = settings;
}

NetworkSettings ReadNetworkSettings(const IniFile& ini, const NetworkSettings& defaults, QStringList* bad) {
    NetworkSettings s = defaults;
    if (const auto host = ini.value(Section, QStringLiteral("BRIDGEHOST"))) {
        // A host name or an address; nothing that could be taken for something else.
        static const QRegularExpression hostName(QStringLiteral("^[A-Za-z0-9]([A-Za-z0-9.-]{0,252})$"));
        // After trimming, a name has 1 to 253 characters and starts with a letter or digit.
        const QString h = host->trimmed();
        if (hostName.match(h).hasMatch()) s.bridgeHost = h;
        else if (bad) *bad << QStringLiteral("BRIDGEHOST");
    }
    readPort(ini, "BRIDGEPORT", s.bridgePort, bad);
    readPort(ini, "PANELPORT", s.panelPort, bad);
    s.discovery = IniBool(ini.value(Section, QStringLiteral("DISCOVERY")), s.discovery);
    if (const auto address = ini.value(Section, QStringLiteral("DISCOVERYADDRESS"))) {
        if (IsIpv4Address(address->trimmed())) s.discoveryAddress = address->trimmed();
        else if (bad) *bad << QStringLiteral("DISCOVERYADDRESS");
    }
    readPort(ini, "DISCOVERYPORT", s.discoveryPort, bad);
    readPort(ini, "DISCOVERYREPLYPORT", s.discoveryReplyPort, bad);
    readPort(ini, "PROBEPORT", s.probePort, bad);
    if (const auto list = ini.value(Section, QStringLiteral("SCANNETWORKS"))) {
        QStringList networks;
        bool good = true;
        for (const QString& part : list->split(u',', Qt::SkipEmptyParts)) {
            const QString a = part.trimmed();
            if (IsIpv4Address(a)) networks << a;
            else good = false;
        }
        if (good) s.scanNetworks = networks;
        else if (bad) *bad << QStringLiteral("SCANNETWORKS");
    }
    return s;
}

} // namespace kyr
