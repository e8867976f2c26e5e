#pragma once
// The addresses of the mobile application's pages in the two stores, from config.ini
// ([MOBILEAPP] ANDROID and IOS). There is no built-in address: a key that is missing, or
// that holds anything but an http(s) address with a host, reads empty.
#include <QString>

namespace kyr {

class IniFile;

struct StoreAddresses {
    QString android, ios;
};
StoreAddresses ReadStoreAddresses(const IniFile& ini);

// The config.ini key of store 0 (Google Play) or 1 (App Store), for the note shown while
// it is not set.
const char* StoreAddressKey(int store);

} // namespace kyr
