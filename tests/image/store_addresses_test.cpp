// The store addresses of config.ini: trimmed web addresses, and nothing else.
#include <gtest/gtest.h>

#include "image/ini_file.h"
#include "image/store_addresses.h"

using namespace kyr;

// Section and key names match in either case, and spaces around a value are trimmed. The scheme
// may be in capitals, and the address then keeps its spelling. A bare scheme, another scheme or an
// inner space gives an empty text. The two addresses are judged apart: in the last row android
// stays while ios is refused.
TEST(StoreAddresses, OnlyWebAddressesAreRead) {
    struct Case {
        const char* text;
        const char* android;
        const char* ios;
    };
    const Case cases[] = {
        {"", "", ""},
        {"[MOBILEAPP]\nANDROID= https://play.example.com/a \nIOS=https://apps.example.com/b\n", "https://play.example.com/a",
         "https://apps.example.com/b"},
        {"[mobileapp]\nandroid=http://play.example.com/a\n", "http://play.example.com/a", ""},
        {"[MOBILEAPP]\nANDROID=javascript:alert(1)\nIOS=play.example.com\n", "", ""},
        {"[MOBILEAPP]\nANDROID=https://\nIOS=ftp://apps.example.com/b\n", "", ""},
        {"[MOBILEAPP]\nANDROID=HTTPS://play.example.com/a\nIOS=https://apps.example.com/a b\n", "HTTPS://play.example.com/a", ""},
    };
    for (const Case& c : cases) {
        IniFile ini;
        ini.parse(QByteArray(c.text));
        const StoreAddresses a = ReadStoreAddresses(ini);
        EXPECT_EQ(a.android, QString::fromLatin1(c.android)) << c.text;
        EXPECT_EQ(a.ios, QString::fromLatin1(c.ios)) << c.text;
    }
}
