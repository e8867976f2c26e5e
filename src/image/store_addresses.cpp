/*
 * Reads two settings from one section of the configuration and lets each through only as a usable
 * web address, otherwise as an empty string.
 */
#include "image/store_addresses.h"

#include <QUrl>

#include "image/ini_file.h"

namespace kyr {

namespace {

QString webAddress(const QString& text) {
    const QString t = text.trimmed();
    const QUrl url(t, QUrl::StrictMode);
    const bool web = url.isValid() && (url.scheme() == QLatin1String("https") || url.scheme() == QLatin1String("http")) &&
                     !url.host().isEmpty();
    // Gives back the trimmed text as written, not QUrl's normalised form.
    return web ? t : QString();
}

} // namespace

// Any number other than 0 selects the second key.
const char* StoreAddressKey(int store) { return store == 0 ? "ANDROID" : "IOS"; }

StoreAddresses ReadStoreAddresses(const IniFile& ini) {
    const QString section = QStringLiteral("MOBILEAPP");
    return {webAddress(ini.value(section, QString::fromLatin1(StoreAddressKey(0)), QString())),
            webAddress(ini.value(section, QString::fromLatin1(StoreAddressKey(1)), QString()))};
}

} // namespace kyr
