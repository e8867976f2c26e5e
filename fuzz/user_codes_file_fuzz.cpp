// User-codes files (*.cds): byte 0 chooses the master code tried (the four bytes after
// it) or a well-formed file around the rest; a file read must never touch the area
// unless it was accepted, and an accepted well-formed file must give back its area.
#include <algorithm>
#include <cstdint>
#include <cstring>

#include <QByteArray>

#include "image/user_codes.h"

using namespace kyr;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 5 || size > size_t(UserCodesFileSize) + 5) return 0;
    MasterCodeBytes master{};
    std::memcpy(master.data(), data + 1, 4);
    const QByteArray rest(reinterpret_cast<const char*>(data + 5), qsizetype(size - 5));
    UserCodeArea area{};
    area.fill(0xEE);
    if (data[0] % 2 == 0) {
        const UserCodesFileError e = ParseUserCodesFile(rest, master, area);
        if (e != UserCodesFileError::None && (area[0] != 0xEE || area[1535] != 0xEE)) __builtin_trap();
        if (e == UserCodesFileError::None && rest.size() != UserCodesFileSize) __builtin_trap();
        return 0;
    }
    UserCodeArea original{};
    std::memcpy(original.data(), rest.constData(), std::min<size_t>(size_t(rest.size()), original.size()));
    const QByteArray file = EncodeUserCodesFile(original, master);
    if (file.size() != UserCodesFileSize) __builtin_trap();
    if (ParseUserCodesFile(file, master, area) != UserCodesFileError::None) __builtin_trap();
    if (std::memcmp(area.data(), original.data(), original.size()) != 0) __builtin_trap();
    return 0;
}
