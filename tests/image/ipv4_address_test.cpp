// One reading of a dotted IPv4 address for every address setting: the panel's address
// fields, SAFESTARSTATION, DISCOVERYADDRESS and SCANNETWORKS accept and refuse the same texts.
#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <string>

#include "image/ini_file.h"
#include "image/ipv4_address.h"
#include "image/options_records.h"
#include "image/program_defaults.h"
#include "link/network_settings.h"

using namespace kyr;

namespace {

// The bytes count only for accepted texts; the refused rows leave them at zero and they are not
// compared.
struct AddressCase {
    const char* text;
    bool accepted;
    Ipv4Bytes bytes;
};

// A single 0 is a valid part, but a 0 followed by another digit is not, even where the value would
// be the same, as in 1.2.3.00.
const AddressCase Cases[] = {
    {"0.0.0.0", true, {0, 0, 0, 0}},
    {"10.0.0.254", true, {10, 0, 0, 254}},
    {"192.168.1.20", true, {192, 168, 1, 20}},
    {"255.255.255.255", true, {255, 255, 255, 255}},
    {"127.255.255.255", true, {127, 255, 255, 255}},
    {"100.200.250.199", true, {100, 200, 250, 199}},
    // A leading zero reads as octal to some readers: refused everywhere.
    {"09.1.2.3", false, {}},
    {"010.1.2.3", false, {}},
    {"192.168.010.001", false, {}},
    {"1.2.3.00", false, {}},
    {"0000.1.2.3", false, {}},
    {"256.1.1.1", false, {}},
    {"1.2.3.999", false, {}},
    {"1.2.3", false, {}},
    {"1.2.3.4.5", false, {}},
    {"1.2.3.4.", false, {}},
    {".1.2.3.4", false, {}},
    {"1..2.3", false, {}},
    {"", false, {}},
    {"a.b.c.d", false, {}},
    {"-1.2.3.4", false, {}},
    {"+1.2.3.4", false, {}},
    {"1.2.3.4/24", false, {}},
    {"1.2.3.4:80", false, {}},
    {"0x7f.0.0.1", false, {}},
    {"127.1", false, {}},
    {"2130706433", false, {}},
    {"1 .2.3.4", false, {}},
    {"1.2.3.\xd9\xa4", false, {}},   // an Arabic-Indic digit is no digit here
    {"::1", false, {}},
    {"localhost", false, {}},
};

std::string Name(const ::testing::TestParamInfo<AddressCase>& info) {
    std::string name = std::to_string(info.index) + "_";
    // The character is cast to unsigned before isalnum, which is undefined for negative values;
    // the bytes of the Arabic-Indic digit would be negative where char is signed.
    for (const char* p = info.param.text; *p; ++p)
        name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
    return name;
}

class Ipv4Address : public ::testing::TestWithParam<AddressCase> {};

TEST_P(Ipv4Address, OneReadingForEverySetting) {
    const AddressCase& c = GetParam();
    const QString text = QString::fromUtf8(c.text);

    const auto parsed = ParseIpv4Address(text);
    // Stops here on a mismatch, since the lines below read the parsed value, which a refused text
    // does not have.
    ASSERT_EQ(parsed.has_value(), c.accepted);
    if (c.accepted) {
        EXPECT_EQ(*parsed, c.bytes);
        // Without leading zeros each address has just one spelling, so the text must come back
        // exactly.
        EXPECT_EQ(Ipv4AddressText(*parsed), text);
    }

    // The panel's address fields (options page).
    EXPECT_EQ(IsDottedAddress(text), c.accepted);
    uint8_t field[4] = {1, 2, 3, 4};
    TextToIp(text, field);
    const Ipv4Bytes expected = c.accepted ? c.bytes : Ipv4Bytes{255, 255, 255, 255};
    EXPECT_EQ(0, std::memcmp(field, expected.data(), 4));

    // config.ini.
    if (text.isEmpty()) return;   // an empty station address means "none" and is allowed
    IniFile ini;
    // The same text goes under all three keys, and each of the two readers reports the keys it
    // refused by name in its own list.
    ini.parse("[DEFAULTS]\nSAFESTARSTATION=" + QByteArray(c.text) + "\n[NETWORK]\nDISCOVERYADDRESS=" +
              QByteArray(c.text) + "\nSCANNETWORKS=" + QByteArray(c.text) + "\n");
    QStringList problems, bad;
    const ProgramDefaults defaults = ProgramDefaults::fromIni(ini, &problems);
    const NetworkSettings network = ReadNetworkSettings(ini, NetworkSettings(), &bad);
    EXPECT_EQ(ProgramDefaults::validStationAddress(text), c.accepted);
    EXPECT_EQ(problems.contains(QStringLiteral("SAFESTARSTATION")), !c.accepted);
    EXPECT_EQ(bad.contains(QStringLiteral("DISCOVERYADDRESS")), !c.accepted);
    EXPECT_EQ(bad.contains(QStringLiteral("SCANNETWORKS")), !c.accepted);
    if (c.accepted) {
        EXPECT_EQ(defaults.safestarStation, text);
        EXPECT_EQ(network.discoveryAddress, text);
        // The networks setting is a list, so a single address becomes a list of one.
        EXPECT_EQ(network.scanNetworks, QStringList{text});
    }
}

INSTANTIATE_TEST_SUITE_P(Texts, Ipv4Address, ::testing::ValuesIn(Cases), Name);

// Blanks around an address typed into a field are dropped, while the strict check behind the
// settings refuses them.
TEST(Ipv4AddressBlanks, TypedFieldsTrimAndSettingsDoNot) {
    uint8_t field[4] = {};
    TextToIp(QStringLiteral(" 192.168.1.20 "), field);
    EXPECT_EQ(field[0], 192);
    EXPECT_EQ(field[3], 20);
    EXPECT_FALSE(IsIpv4Address(u" 192.168.1.20"));
    EXPECT_FALSE(ProgramDefaults::validStationAddress(QStringLiteral("10.1.2.3 x")));
}

} // namespace
