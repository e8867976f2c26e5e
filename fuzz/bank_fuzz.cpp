// The checks a settings read makes before anything of it is used: the header's CRC and
// directory, each bank message (raw or LZJB) and its descriptor.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "image/bytes.h"
#include "image/crc16.h"
#include "image/settings_image.h"
#include "protocol/settings_transfer.h"

using namespace kyr;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2 + HeaderSize || size > 2 + HeaderSize + BankSize + 10) return 0;
    // Byte 0: the bank; byte 1: which checks the header is made to pass; then the header
    // and the bank message.
    const int bank = data[0] % BankCount;
    const uint8_t fix = data[1];
    HeaderBytes header;
    std::memcpy(header.data(), data + 2, HeaderSize);
    if (fix & 1) putU16(header.data() + hdr::Crc, Crc16Xmodem(header.data(), hdr::Crc));
    const std::vector<uint8_t> message(data + 2 + HeaderSize, data + size);

    if ((fix & 1) && !HeaderCrcGood(header.data())) __builtin_trap();
    HeaderCrcGood(header.data());
    for (int b = 0; b < BankCount; ++b) {
        const int rows = UsableSectionCount(header.data(), b);
        if (rows < 0 || rows > MaxSectionsPerBank) __builtin_trap();
        for (int r = 0; r < rows; ++r) GetImageSection(header.data(), b, r);
    }
    FindImageSection(header.data(), "COMM");

    std::vector<uint8_t> received(BankSize, 0);   // exactly one bank: a write past it is caught
    if (!TakeReceivedBank(message.data(), int(message.size()), received.data())) return 0;
    if (fix & 2) {
        BankDescriptor d = GetBankDescriptor(header.data(), bank);
        d.crc = Crc16Xmodem(received.data(), BankSize);
        SetBankDescriptor(header.data(), bank, d);
        if (!BankMatchesDescriptor(header.data(), bank, received.data())) __builtin_trap();
    } else {
        BankMatchesDescriptor(header.data(), bank, received.data());
    }
    return 0;
}
