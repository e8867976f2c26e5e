// A received settings bank checked against its header descriptor: the first 620 bytes are
// the header, the rest the bank message as it arrived.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "image/settings_image.h"
#include "protocol/settings_transfer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < size_t(kyr::HeaderSize) + 1) return 0;
    const uint8_t* header = data;
    const uint8_t* message = data + kyr::HeaderSize;
    const size_t received = size - size_t(kyr::HeaderSize);
    if (received > size_t(kyr::BankSize)) return 0;
    std::vector<uint8_t> bank(kyr::BankSize, 0);
    for (int b = 0; b < kyr::BankCount; ++b) kyr::TakeCheckedBank(header, b, message, int(received), bank.data());
    return 0;
}
