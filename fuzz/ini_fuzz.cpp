// config.ini as people write it by hand: parsed, read by the settings that live there
// ([NETWORK], [DEFAULTS], [KEYS], [MOBILEAPP] and the program's own keys), and written back after the
// program sets one value, which must be the only value that changes.
#include <cstdint>
#include <optional>

#include <QByteArray>
#include <QStringList>

#include "image/ini_file.h"
#include "image/program_defaults.h"
#include "image/store_addresses.h"
#include "link/network_settings.h"
#include "program_settings.h"

using namespace kyr;

namespace {

const char* const Keys[][2] = {
    {"NETWORK", "BRIDGEHOST"},  {"NETWORK", "BRIDGEPORT"},       {"NETWORK", "PANELPORT"},
    {"NETWORK", "DISCOVERY"},   {"NETWORK", "DISCOVERYADDRESS"}, {"NETWORK", "SCANNETWORKS"},
    {"DEFAULTS", "COMMPASSWORD"}, {"DEFAULTS", "WIFIKEY"},       {"DEFAULTS", "SAFESTARSTATION"},
    {"", "LANGUAGE"},           {"KEYS", "PROGRAMKEY"},
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 20000) return 0;
    IniFile ini;
    ini.parse(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    QStringList bad, problems;
    ReadNetworkSettings(ini, NetworkSettings(), &bad);
    ProgramDefaults::fromIni(ini, &problems);
    IniBool(ini.value(QStringLiteral("NETWORK"), QStringLiteral("DISCOVERY")), true);
    const ProgramSettings program = ReadProgramSettings(ini);
    ReadKeySection(ini, ProgramKeys::current());
    // Store addresses are empty or a web address, never anything else.
    const StoreAddresses stores = ReadStoreAddresses(ini);
    for (const QString& a : {stores.android, stores.ios})
        if (!a.isEmpty() && !a.startsWith(QLatin1String("http://"), Qt::CaseInsensitive) &&
            !a.startsWith(QLatin1String("https://"), Qt::CaseInsensitive))
            __builtin_trap();

    std::optional<QString> before[std::size(Keys)];
    for (size_t k = 0; k < std::size(Keys); ++k)
        before[k] = ini.value(QString::fromLatin1(Keys[k][0]), QString::fromLatin1(Keys[k][1]));

    ini.setValue(QStringLiteral("NETWORK"), QStringLiteral("PROBEPORT"), QStringLiteral("7001\nx"));
    IniFile written;
    written.parse(ini.serialize());
    WriteProgramSettings(written, program);
    IniFile again;
    again.parse(ini.serialize());
    if (again.value(QStringLiteral("NETWORK"), QStringLiteral("PROBEPORT")) != QStringLiteral("7001 x"))
        __builtin_trap();
    for (size_t k = 0; k < std::size(Keys); ++k)
        if (again.value(QString::fromLatin1(Keys[k][0]), QString::fromLatin1(Keys[k][1])) != before[k]) __builtin_trap();
    return 0;
}
