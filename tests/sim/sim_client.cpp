/*
 * Plays the program's side of the panel protocol over a TransferLayer: the connect byte, the
 * settings read (request 3) and the settings write (request 2). A read decodes straight into the
 * caller's image, so one that fails can leave it partly overwritten. A write announces every bank
 * in the header's descriptors first and then sends the changed banks in the same order, so both
 * loops must agree on each bank's mode.
 */
#include "sim/sim_client.h"

#include <cstring>

#include "image/bytes.h"
#include "image/comm_records.h"
#include "image/crc16.h"
#include "protocol/lzjb.h"

namespace kyr::sim {

const char* ExchangeName(Exchange e) {
    switch (e) {
    case Exchange::Ok: return "ok";
    case Exchange::SendFailed: return "send failed";
    case Exchange::PasswordRefused: return "password refused";
    case Exchange::HeaderFailed: return "header failed";
    case Exchange::BankFailed: return "bank failed";
    case Exchange::NotConfirmed: return "not confirmed";
    }
    return "?";
}

// Input left over from an earlier exchange is purged first, or it would be taken for the reply.
// `reply` ends with just the bytes received, but holds 100 zeros when the receive fails.
bool Hello(TransferLayer& transfer, std::vector<uint8_t>& reply) {
    transfer.io().PurgeInput();
    const uint8_t hello = 1;
    if (transfer.SendBlock(&hello, 1) <= 0) return false;
    reply.assign(100, 0);
    const int n = transfer.ReceiveBlock(reply.data(), 100);
    if (n <= 0) return false;
    reply.resize(size_t(n));
    return true;
}

Exchange ReadSettings(TransferLayer& transfer, const QByteArray& password, bool waitPasswordWord, ImageBytes& image) {
    // Zeros pad a short password and a long one is cut at six bytes: "1234" goes out as 03 31 32
    // 33 34 00 00.
    uint8_t request[7] = {3};
    std::memcpy(request + 1, password.constData(), size_t(std::min<qsizetype>(password.size(), 6)));
    if (transfer.SendBlock(request, 7) <= 0) return Exchange::SendFailed;
    // Only the word 2 refuses; with any other result the header is still awaited.
    if (waitPasswordWord && transfer.WaitStatusWord(10) == 2) return Exchange::PasswordRefused;

    uint8_t* header = image.data() + HeaderOffsetInImage;
    const int h = transfer.ReceiveBlock(header, HeaderSize);
    if (h <= 0 || Crc16Xmodem(header, hdr::Crc) != getU16(header + hdr::Crc)) return Exchange::HeaderFailed;

    std::vector<uint8_t> reply(BankSize);
    bool good = true;
    // A bad bank only clears `good`. The loop goes on so that the messages of the later banks are
    // still taken from the connection.
    for (int b = 0; b < BankCount; ++b) {
        uint8_t* bank = image.data() + BankOffsetInImage(b);
        const int n = transfer.ReceiveBlock(reply.data(), BankSize);
        // Size alone tells the two forms apart: exactly BankSize bytes are a raw bank, anything
        // shorter is a length word with LZJB data.
        if (n == BankSize) {
            std::memcpy(bank, reply.data(), BankSize);
        } else if (n > 2) {
            const uint16_t length = getU16(reply.data());
            uint32_t produced = BankSize;
            // With n = 502 the length may be 500 at most. `produced` goes in as the room in the
            // bank and comes back as the bytes written.
            if (length > uint32_t(n - 2) || LzjbDecompress(reply.data() + 2, bank, length, produced) != LzjbOk || produced == 0)
                good = false;
        } else {
            good = false;
        }
    }
    if (!good) return Exchange::BankFailed;
    // The length word must be in place first, because the CRC runs from byte 0 and covers it.
    putU32(image.data(), ImageSize);
    putU16(image.data() + ImageCrcOffset, Crc16Xmodem(image.data(), ImageCrcOffset));
    return Exchange::Ok;
}

WriteReport WriteSettings(TransferLayer& transfer, const ImageBytes& image, const ImageBytes* previous, bool compress,
                          const std::function<void(uint8_t* header)>& tamper, const WritePauses& pauses) {
    WriteReport report;
    std::vector<uint8_t> request(1 + HeaderSize);
    request[0] = 2;
    uint8_t* header = request.data() + 1;
    std::memcpy(header, image.data() + HeaderOffsetInImage, HeaderSize);

    std::vector<uint8_t> packed[BankCount];
    for (int b = 0; b < BankCount; ++b) {
        const uint8_t* bank = image.data() + BankOffsetInImage(b);
        BankDescriptor d;
        // Taken over the plain bank, whatever form it travels in.
        d.crc = Crc16Xmodem(bank, BankSize);
        if (previous && std::memcmp(bank, previous->data() + BankOffsetInImage(b), BankSize) == 0) {
            d.mode = BankUnchanged;
            d.length = 0;
        } else {
            packed[b].resize(4000 + 64);
            const uint32_t n = compress ? LzjbCompress(bank, packed[b].data(), BankSize, 4000) : 0;
            // 3999 packed bytes still go compressed; 4000, or 0 from the compressor, means raw.
            if (n > 0 && n < 4000) {
                d.mode = BankCompressed;
                d.length = uint16_t(n);
                packed[b].resize(n);
            } else {
                d.mode = BankRaw;
                d.length = BankSize;
                packed[b].assign(bank, bank + BankSize);
            }
        }
        report.modes[b] = d.mode;
        SetBankDescriptor(header, b, d);
    }
    // The CRC needs all descriptors in place. `tamper` runs after it, so a changed header keeps
    // the old CRC unless `tamper` renews it.
    putU16(header + hdr::Crc, Crc16Xmodem(header, hdr::Crc));
    if (tamper) tamper(header);

    if (transfer.SendBlock(request.data(), int32_t(request.size())) <= 0) {
        report.result = Exchange::SendFailed;
        return report;
    }
    report.payloadBytes += static_cast<long long>(request.size());
    for (int b = 0; b < BankCount; ++b) {
        if (pauses.sleep) pauses.sleep(pauses.bankMs);
        if (report.modes[b] == BankUnchanged) continue;
        if (transfer.SendBlock(packed[b].data(), int32_t(packed[b].size())) < 0) {
            report.result = Exchange::SendFailed;
            return report;
        }
        report.payloadBytes += static_cast<long long>(packed[b].size());
    }
    // The panel confirms under the key just written.
    const SectionLocation comm = FindImageSection(image.data() + HeaderOffsetInImage, "COMM");
    // The banks above still went out under the old key, so the switch belongs between the last
    // bank and the wait.
    if (comm.found)
        transfer.SetTransferKey(image.data() + BankOffsetInImage(comm.bank) + comm.entry.offset + offsetof(CommSettings, tcpKey));
    if (pauses.sleep) pauses.sleep(pauses.confirmMs);
    report.statusWord = transfer.WaitStatusWord(5);
    report.result = report.statusWord == 1 ? Exchange::Ok : Exchange::NotConfirmed;
    if (report.result != Exchange::Ok) return report;
    const SectionLocation dev = FindImageSection(image.data() + HeaderOffsetInImage, "DEV");
    if (dev.found) {
        const uint8_t* slots = image.data() + BankOffsetInImage(dev.bank) + dev.entry.offset;
        bool panels = false;
        // A slot is 28 bytes and counts as configured when its first byte is not 0. An entry of 60
        // bytes has room for two slots, so the third is not looked at.
        for (int slot = 0; slot < 4 && (slot + 1) * 28 <= dev.entry.length; ++slot) panels = panels || slots[slot * 28] != 0;
        if (panels) report.panelsWord = transfer.WaitStatusWord(15);
    }
    return report;
}

} // namespace kyr::sim
