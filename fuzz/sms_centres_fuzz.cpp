// The SMS-centre list (data/smscenter.txt), Windows-1250 lines of "#"-ended fields.
#include <cstdint>

#include <QByteArray>

#include "sms_centres.h"

using namespace kyr;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 50000) return 0;
    const SmsCentreList list = ParseSmsCentres(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    // Even empty input must give a count of 1, because entry 0 is a blank one that the next check
    // holds empty.
    if (list.count < 1 || list.count > SmsCentreList::Capacity) __builtin_trap();
    if (!list.entries[0].number.isEmpty() || !list.entries[0].name.isEmpty()) __builtin_trap();
    // The pick list may not hold more items than the input has bytes.
    if (list.pickList.size() > qsizetype(size)) __builtin_trap();
    return 0;
}
