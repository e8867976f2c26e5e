/*
 * Turns a built settings image into the write request and its bank messages, and checks the banks
 * a read brings back. Planning fills the bank descriptors first and seals the header last, because
 * the header's CRC covers them; MakeFullWrite repeats both steps on a finished plan. On the read
 * side the header's own CRC has to be checked before its descriptors are used to judge the banks.
 */
#include "protocol/settings_transfer.h"

#include <cstring>

#include "image/bytes.h"
#include "image/crc16.h"
#include "protocol/commands.h"
#include "protocol/lzjb.h"

namespace kyr {

// The limit is tested after an entry is stored, so a 166th change still lands in bytes 495 to 497
// before DiffTooLong comes back; hence the 498 bytes `list` needs. Exactly 165 changes return 495.
uint16_t DiffSettingsBlock(const uint8_t* newBank, const uint8_t* oldBank, uint8_t* list, int length) {
    int used = 0;
    for (int at = 0; at < length; ++at) {
        if (newBank[at] == oldBank[at]) continue;
        putU16(list + used, uint16_t(at));
        list[used + 2] = newBank[at];
        used += 3;
        if (used > 495) return DiffTooLong;
    }
    return uint16_t(used);
}

namespace {
void rawBank(SettingsWritePlan& plan, int b, const uint8_t* bank, BankDescriptor& d) {
    d.mode = BankRaw;
    d.length = BankSize;
    plan.banks[b].assign(bank, bank + BankSize);
}

// Must follow the last SetBankDescriptor: a later change to the header would leave both its CRC
// and the copy in the request out of date.
void finishHeader(SettingsWritePlan& plan, HeaderBytes& header) {
    putU16(header.data() + hdr::Crc, Crc16Xmodem(header.data(), hdr::Crc));
    plan.request.assign(1 + HeaderSize, 0);
    plan.request[0] = uint8_t(CmdWriteSettings);
    std::memcpy(plan.request.data() + 1, header.data(), HeaderSize);
}
} // namespace

SettingsWritePlan PlanSettingsWrite(const ImageBytes& image, HeaderBytes& header, const ImageBytes* baseline,
                                    bool fullWrite, bool* allUnchanged) {
    SettingsWritePlan plan;
    plan.send = true;
    plan.image.assign(image.begin(), image.end());
    int unchanged = 0;
    std::vector<uint8_t> diff(3 * (DiffListMaxEntries + 1) + 3);
    for (int b = 0; b < BankCount; ++b) {
        const uint8_t* bank = image.data() + BankOffsetInImage(b);
        BankDescriptor d;
        d.crc = Crc16Xmodem(bank, BankSize);
        // DiffTooLong is non-zero and so counts as changed; only an identical bank is skipped, and
        // the list itself is not used further.
        if (!fullWrite && baseline &&
            DiffSettingsBlock(bank, baseline->data() + BankOffsetInImage(b), diff.data(), BankSize) == 0) {
            d.mode = BankUnchanged;
            d.length = 0;
            plan.banks[b].clear();
            ++unchanged;
        } else {
            std::vector<uint8_t> packed(CompressedBankLimit + 64);
            const uint32_t n = LzjbCompress(bank, packed.data(), BankSize, CompressedBankLimit);
            // 3999 is the longest packed bank sent; at 4000 the bank goes raw. The descriptor's
            // CRC is that of the unpacked bank either way.
            if (n > 0 && n < uint32_t(CompressedBankLimit)) {
                d.mode = BankCompressed;
                d.length = uint16_t(n);
                packed.resize(n);
                plan.banks[b] = std::move(packed);
            } else {
                rawBank(plan, b, bank, d);
            }
        }
        plan.modes[b] = d.mode;
        SetBankDescriptor(header.data(), b, d);
    }
    if (allUnchanged) *allUnchanged = unchanged == BankCount;
    finishHeader(plan, header);
    return plan;
}

// Banks the plan had left out get their bytes from `image`, so it must be the image the plan was
// made from.
void MakeFullWrite(SettingsWritePlan& plan, const ImageBytes& image, HeaderBytes& header) {
    for (int b = 0; b < BankCount; ++b) {
        const uint8_t* bank = image.data() + BankOffsetInImage(b);
        BankDescriptor d;
        d.crc = Crc16Xmodem(bank, BankSize);
        rawBank(plan, b, bank, d);
        plan.modes[b] = d.mode;
        SetBankDescriptor(header.data(), b, d);
    }
    finishHeader(plan, header);
}

bool HeaderCrcGood(const uint8_t* header) { return Crc16Xmodem(header, hdr::Crc) == getU16(header + hdr::Crc); }

bool BankMatchesDescriptor(const uint8_t* header, int bank, const uint8_t* bankBytes) {
    const BankDescriptor d = GetBankDescriptor(header, bank);
    if (d.length == 0 && d.crc == 0 && d.mode == 0) return true;
    return Crc16Xmodem(bankBytes, BankSize) == d.crc;
}

bool TakeReceivedBank(const uint8_t* message, int received, uint8_t* bank, uint32_t* produced) {
    if (produced) *produced = 0;
    if (received == BankSize) {
        std::memcpy(bank, message, BankSize);
        if (produced) *produced = BankSize;
        return true;
    }
    if (received <= 2 || received > BankSize) return false;
    const uint16_t length = getU16(message);
    // The length word, not `received`, tells where the data ends, since block padding makes a
    // message longer. Of 1024 bytes received, at most 1022 can be data.
    if (length > uint32_t(received - 2)) return false;
    uint32_t out = BankSize;
    if (LzjbDecompress(message + 2, bank, length, out) != LzjbOk || out == 0) return false;
    if (produced) *produced = out;
    return true;
}

bool TakeCheckedBank(const uint8_t* header, int bankIndex, const uint8_t* message, int received, uint8_t* bank,
                     bool* incomplete, bool* damaged) {
    if (incomplete) *incomplete = false;
    if (damaged) *damaged = false;
    uint32_t produced = 0;
    if (!TakeReceivedBank(message, received, bank, &produced)) {
        if (damaged) *damaged = true;
        return false;
    }
    const BankDescriptor d = GetBankDescriptor(header, bankIndex);
    if (d.length == 0 && d.crc == 0 && d.mode == 0) {
        if (incomplete) *incomplete = produced != uint32_t(BankSize);
        return produced == uint32_t(BankSize);
    }
    // The CRC runs over all of `bank`, including any tail the unpacking did not fill. On a
    // mismatch both flags stay false, which readReply reports as a CRC failure.
    return BankMatchesDescriptor(header, bankIndex, bank);
}

} // namespace kyr
