// Writes the generated seeds of the fuzz targets: valid inputs built with the program's
// own coders (LZJB, the framings, a built settings image, a configuration file), so that
// the repository keeps only the small text seeds. Usage: kyr_fuzz_seeds <folder>; each
// target's seeds go to <folder>/<target>/.
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <QDir>
#include <QFile>

#include "image/bytes.h"
#include "image/cipher.h"
#include "image/config_file.h"
#include "image/crc16.h"
#include "image/feedback.h"
#include "image/hub_backup_file.h"
#include "image/settings_image.h"
#include "image/panel_widgets.h"
#include "image/user_codes.h"
#include "protocol/command_table.h"
#include "protocol/commands.h"
#include "protocol/komunikacja.h"
#include "protocol/lzjb.h"
#include "protocol/settings_steps.h"
#include "protocol/transfer.h"
#include "support/fuzz_comm_window.h"
#include "support/peer_link.h"

using namespace kyr;
using namespace kyr::fuzz;
using Bytes = std::vector<uint8_t>;

namespace {

// Set once in main before the first save; every target folder is created beneath it.
QString root;
int written = 0;

// Writes one seed to root/target/name. A failed folder creation is not checked by itself, because
// the open that follows then fails. A failed open or a short write ends the program with status 1,
// so the count includes complete writes only.
void save(const char* target, const std::string& name, const Bytes& bytes) {
    const QString dir = root + u'/' + QLatin1String(target);
    QDir().mkpath(dir);
    QFile f(dir + u'/' + QString::fromStdString(name));
    if (!f.open(QIODevice::WriteOnly) ||
        f.write(reinterpret_cast<const char*>(bytes.data()), qint64(bytes.size())) != qint64(bytes.size())) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(f.fileName()));
        std::exit(1);
    }
    ++written;
}

// The left operand is taken by value, so chains such as head + message + packed leave the named
// vectors as they were.
Bytes operator+(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// LZJB spends one flag byte on eight items, so data without repeats grows by about an eighth. The
// buffer allows for that plus 64 bytes: 4096 bytes of input get 4096 + 512 + 64 = 4672. The
// returned count then cuts it to the real length.
Bytes compressed(const Bytes& data) {
    Bytes out(data.size() + data.size() / 8 + 64);
    const uint32_t n = LzjbCompress(data.data(), out.data(), uint32_t(data.size()), uint32_t(out.size()));
    out.resize(n);
    return out;
}

// A message as the panel puts it on the link in a framing.
Bytes framed(Framing framing, Bytes message) {
    // Scrambling comes before the framing, so the checksums below cover the scrambled bytes. The
    // key is the one the fuzz rig puts into its setup; with another key the peer's bytes would
    // unscramble to noise. USB messages stay plain.
    if (framing != Framing::Usb && !message.empty())
        ScrambleBuffer(message.data(), uint32_t(message.size()), FuzzTransferKey);
    Bytes out;
    if (framing == Framing::Frames) {
        // The checksum covers the message alone, not the start byte or the length. Length and
        // checksum both go low byte first here, while the blocks below send their checksum high
        // byte first. The length field has 16 bits, so a message must stay below 65536 bytes.
        const uint16_t crc = Crc16Xmodem(message.data(), int32_t(message.size()));
        out = {ctl::FrameStart, uint8_t(message.size()), uint8_t(message.size() >> 8)};
        out = out + message;
        out.push_back(uint8_t(crc));
        out.push_back(uint8_t(crc >> 8));
        return out;
    }
    const int32_t length = int32_t(message.size());
    const int blockSize = XmodemBlockSize(length);
    uint8_t number = 1;
    // Runs until the remainder is negative, not zero, so a message that fills its last block is
    // followed by a block holding only the end mark. With blocks of 128, 256 bytes give n = 128,
    // 128, 0 and then -128, which stops; 300 bytes give 128, 128, 44. An empty message still gives
    // one block. The block number wraps from 255 to 0.
    for (int32_t sent = 0;; sent += blockSize, ++number) {
        const int32_t n = std::min<int32_t>(blockSize, length - sent);
        if (n < 0) break;
        Bytes payload(size_t(blockSize), 0);
        if (n > 0) std::memcpy(payload.data(), message.data() + sent, size_t(n));
        // The end mark stands directly after the last data byte and zeros fill the rest; the
        // checksum is taken over the whole padded block.
        if (n < blockSize) payload[size_t(n)] = ctl::EndOfData;
        const uint16_t crc = Crc16Xmodem(payload.data(), blockSize);
        out.push_back(XmodemBlockType(blockSize));
        out.push_back(number);
        out.push_back(uint8_t(~number));
        out = out + payload;
        out.push_back(uint8_t(crc >> 8));
        out.push_back(uint8_t(crc));
    }
    out.push_back(ctl::Eot);
    return out;
}

// Four bytes, low byte first: 48 becomes 48, 0, 0, 0.
Bytes word(uint32_t value) { return {uint8_t(value), uint8_t(value >> 8), uint8_t(value >> 16), uint8_t(value >> 24)}; }

// Copies up to the first zero and takes no terminator with it.
Bytes text(const char* s) { return Bytes(s, s + std::strlen(s)); }

// A settings image built from empty records, as a new configuration is.
std::unique_ptr<ImageBytes> builtImage() {
    auto records = std::make_unique<SettingsRecords>();
    NullFeedback feedback;
    auto container = std::make_unique<SettingsContainer>(*records, feedback);
    container->ResetSettingsImage();
    // Anything but the full image size ends the program, so no seed is made from a partly built
    // image.
    if (container->BuildSettingsImage() != ImageSize) {
        std::fprintf(stderr, "the image could not be built\n");
        std::exit(1);
    }
    // The image is copied out because the container and its records are freed on return.
    return std::make_unique<ImageBytes>(container->image);
}

// The codes with a reply step, in the order the command-reply target picks them.
std::vector<int32_t> replyCodes() {
    // The thread object is only a holder for the step table and is never started. What it is given
    // is declared before it and so is destroyed after it.
    LinkState state;
    LinkFlags flags;
    CommandQueue queue;
    FuzzCommWindow window;
    auto table = std::make_unique<CommandTable>();
    Komunikacja thread(CommSetup(), state, flags, queue, window);
    InstallCommandTable(thread, *table);
    InstallSettingsSteps(thread);
    std::vector<int32_t> codes;
    // Codes are gathered in ascending order, with the same installers and the same test as
    // CodesWithReplySteps in the fuzz rig. Seeds store a position in this list, so if the two
    // functions drift apart, a seed selects another command.
    for (int32_t code = 0; code <= CmdHighest; ++code)
        if (const auto* step = thread.step(code); step && step->reply) codes.push_back(code);
    return codes;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
        return 2;
    }
    root = QString::fromLocal8Bit(argv[1]);
    // The position in this array is the framing byte written into the seeds, so reordering it
    // changes their meaning; the handshake seeds store the position plus one.
    const Framing framings[] = {Framing::Usb, Framing::Direct, Framing::Frames};
    const auto image = builtImage();
    // Points into the image, which therefore has to live until the last seed is written.
    const uint8_t* header = image->data() + HeaderOffsetInImage;
    Bytes bank0(image->data() + BankOffsetInImage(0), image->data() + BankOffsetInImage(0) + BankSize);
    Bytes sample = text("KyrGSMIP64 status 0123456789 0123456789 0123456789 abcabcabcabcabc");
    Bytes status(2400, 0);
    // Only every seventh byte can be non-zero, and it keeps the low byte of its index: index 259
    // stores 3. The runs of zeros give the compressor matches to find.
    for (size_t k = 0; k < status.size(); ++k) status[k] = uint8_t(k % 7 == 0 ? k : 0);

    // LZJB: the output capacity, then the compressed bytes.
    for (const Bytes* d : {&sample, &bank0, &status}) {
        // The size is both the capacity, low byte first (2400 is written as 96, 9), and the file
        // name, so two samples of equal size would overwrite each other.
        const uint32_t n = uint32_t(d->size());
        save("lzjb_fuzz", "seed" + std::to_string(n), Bytes{uint8_t(n), uint8_t(n >> 8)} + compressed(*d));
    }

    // Touch-panel screens: the default set of each panel kind as the panel answers it.
    for (int kind = 0; kind < 2; ++kind) {
        Bytes set(ScreenSetBytes, 0);
        ResetScreenSet(set);
        // The defaults are laid out in the full-size set and then cut to what this panel kind
        // holds, which is the capacity the target decompresses with.
        set.resize(size_t(ScreenSetBytesOfPanelKind(kind)));
        const Bytes packed = compressed(set);
        save("panel_screens_fuzz", "defaults" + std::to_string(kind),
             Bytes{uint8_t(kind), uint8_t(packed.size()), uint8_t(packed.size() >> 8)} + packed);
    }

    // Handshake replies, bare and framed.
    Bytes reply = {'z', 24, 3, 27, 1, 1};
    reply = reply + text("0011223344556677") + text("2.4.1\0") + Bytes(5, 0) + text("modem\0");
    Bytes oldReply = {'y', 15, 2, 27, 2, 0};
    oldReply = oldReply + text("8899AABBCCDDEEFF");
    save("handshake_fuzz", "bare", Bytes{0} + reply);
    save("handshake_fuzz", "bare_old", Bytes{0} + oldReply);
    // Byte 0 is 0 for a bare reply, so the three framings take 1 to 3.
    for (int f = 0; f < 3; ++f) save("handshake_fuzz", "framed" + std::to_string(f), Bytes{uint8_t(f + 1)} + framed(framings[f], reply));

    // Transfer: framing, mode, limit, the peer's bytes.
    for (int f = 0; f < 3; ++f) {
        const std::string tag = std::to_string(f);
        // The limit goes low byte first: 0x88, 0x13 is 5000, enough for the 2400 bytes of the long
        // message.
        save("transfer_fuzz", "message" + tag, Bytes{uint8_t(f), 0, 0x88, 0x13} + framed(framings[f], sample));
        save("transfer_fuzz", "long" + tag, Bytes{uint8_t(f), 0, 0x88, 0x13} + framed(framings[f], status));
        save("transfer_fuzz", "word" + tag, Bytes{uint8_t(f), 1, 4, 0} + framed(framings[f], word(48)));
        // When sending, the peer's answers to our message come first and its own message after
        // them. Frames need just the poll here; the block framings also get three
        // acknowledgements.
        const Bytes answers = framings[f] == Framing::Frames ? Bytes{ctl::Poll}
                                                             : Bytes{ctl::Poll, ctl::Ack, ctl::Ack, ctl::Ack};
        save("transfer_fuzz", "send" + tag, Bytes{uint8_t(f), 2, 0x88, 0x13} + answers + framed(framings[f], sample));
    }

    // Bank checks: bank, checks made to pass, header, message (compressed, raw).
    {
        const Bytes packed = compressed(bank0);
        // The length word counts the compressed bytes only, not its own two.
        Bytes message = {uint8_t(packed.size()), uint8_t(packed.size() >> 8)};
        message = message + packed;
        save("bank_fuzz", "compressed", Bytes{0, 3} + Bytes(header, header + HeaderSize) + message);
        save("bank_fuzz", "raw", Bytes{0, 1} + Bytes(header, header + HeaderSize) + bank0);
    }

    // The image and configuration files.
    save("image_fuzz", "built", Bytes(image->begin(), image->end()));
    {
        PanelIdBytes panelId{};
        // Copies the 16 digits without the literal's terminator.
        std::memcpy(panelId.data(), "0011223344556677", 16);
        auto screens = std::make_unique<ScreensBytes>();
        screens->fill(0);
        const QByteArray file = EncodeConfigurationFile(*image, panelId, *screens);
        save("config_file_fuzz", "file", Bytes{0} + Bytes(file.begin(), file.end()));
        save("config_file_fuzz", "image", Bytes{1} + Bytes(image->begin(), image->end()));
    }
    {
        UserCodeArea users{};
        for (size_t k = 0; k < users.size(); ++k) users[k] = uint8_t(k % 91);
        const QByteArray file = EncodeUserCodesFile(users, MasterCodeFromText(QStringLiteral("1234")));
        // The four digits after the mode byte are the code to open the file with; here they match
        // the one it was encoded with, and in the next seed they do not.
        save("user_codes_file_fuzz", "file", Bytes{0, '1', '2', '3', '4'} + Bytes(file.begin(), file.end()));
        save("user_codes_file_fuzz", "wrong_code", Bytes{0, '4', '3', '2', '1'} + Bytes(file.begin(), file.end()));
        save("user_codes_file_fuzz", "area", Bytes{1, '0', '8', '4', '6'} + Bytes(users.begin(), users.end()));
    }

    // Reply steps: the code's place in the list, framing, parameter, firmware, the peer.
    const std::vector<int32_t> codes = replyCodes();
    for (size_t i = 0; i < codes.size(); ++i) {
        const int32_t code = codes[i];
        for (int f = 0; f < 3; ++f) {
            const std::string tag = std::to_string(code) + "_" + std::to_string(f);
            // The list position is stored in one byte, so it can tell apart 256 codes at most.
            const Bytes head = {uint8_t(i), uint8_t(f), 1, 24};
            if (code == CmdStatusPoll) {
                const Bytes packed = compressed(status);
                Bytes message = {uint8_t(packed.size()), uint8_t(packed.size() >> 8)};
                save("command_reply_fuzz", "poll" + tag, head + framed(framings[f], message + packed));
            } else if (code == CmdReadSettings) {
                // The block framings get a word of 1 ahead of the header, the frames start with
                // the header itself. One message per bank follows, in bank order, each compressed
                // on its own.
                Bytes peer = (framings[f] == Framing::Frames ? Bytes{} : framed(framings[f], word(1))) +
                             framed(framings[f], Bytes(header, header + HeaderSize));
                for (int b = 0; b < BankCount; ++b) {
                    const Bytes bank(image->data() + BankOffsetInImage(b), image->data() + BankOffsetInImage(b) + BankSize);
                    const Bytes packed = compressed(bank);
                    Bytes message = {uint8_t(packed.size()), uint8_t(packed.size() >> 8)};
                    peer = peer + framed(framings[f], message + packed);
                }
                save("command_reply_fuzz", "read" + tag, head + peer);
            } else {
                // The remaining codes share one shape: the same word twice, then a 300-byte block,
                // each framed separately.
                for (uint32_t w : {1u, 2u, 48u}) {
                    Bytes blob(300, 0);
                    for (size_t k = 0; k < blob.size(); ++k) blob[k] = uint8_t(k * 13);
                    save("command_reply_fuzz", "word" + std::to_string(w) + "_" + tag,
                         head + framed(framings[f], word(w)) + framed(framings[f], word(w)) +
                             framed(framings[f], blob));
                }
            }
        }
    }

    // The bus diagnostics text and the user codes block, as the panel sends them.
    for (int f = 0; f < 3; ++f) {
        // Holds markup beside plain text, as a panel could send it. Within this loop the name
        // hides the text() helper.
        const std::string text = "Magistrala 1: 0 bledow; <a href=\"file:///etc/passwd\">x</a>";
        save("bus_diagnostics_fuzz", "text_" + std::to_string(f),
             Bytes{uint8_t(f)} + framed(framings[f], Bytes(text.begin(), text.end())));
        Bytes block(UserCodeBlockSize, 0);
        for (int u = 0; u < UserRowCount; ++u) {
            const std::string name = "Uzytkownik " + std::to_string(u + 1);
            // The name goes to the start of the record without a terminator; the zero fill ends
            // it.
            std::memcpy(block.data() + u * sizeof(UserRecord), name.data(), name.size());
            // Row 3 gets 1021. The copy below takes exactly four digits, which holds up to row
            // 1285 (9995).
            const std::string code = std::to_string(1000 + u * 7);
            std::memcpy(block.data() + u * sizeof(UserRecord) + offsetof(UserRecord, code), code.data(), 4);
            block[size_t(u) * sizeof(UserRecord) + offsetof(UserRecord, rights)] = uint8_t(u * 5);
            block[size_t(u) * sizeof(UserRecord) + offsetof(UserRecord, flags)] = uint8_t(u & 1);
        }
        save("users_answer_fuzz", "codes_" + std::to_string(f),
             Bytes{uint8_t(f)} + framed(framings[f], word(1)) + framed(framings[f], block));
    }

    // Hub answers: the apply-settings flag, then the answer as a hub request brings it.
    {
        // The second byte of each record counts the bytes after it: 9 here, in a record of 11.
        const Bytes state = {6, 9, 0x19, 125, 0xA6, 3, 0x0A, 0, 0, 0, 0};
        Bytes devices = Bytes{1, 8, 0x05, 0, 0, 0, 0x18, 0x01, 0x80, 0x0E} + Bytes{5, 6, 3, 0x31, 1, 2, 3, 4} + state;
        // The answer's length is a single byte, so the records together may not exceed 255 bytes;
        // these three make 10 + 8 + 11 = 29.
        save("hub_status_fuzz", "device_status", Bytes{0, '1', uint8_t(devices.size())} + devices);
        Bytes radio = Bytes{1, 16, 0x03, 0, 0, 0, 1, 31, 110, 0xC9, 2, 0, 6, 0, 127, 0, 1, 1} +
                      Bytes{2, 8, 0x01, 0, 0, 0, 90, 0xBA, 4, 0};
        save("hub_status_fuzz", "radio", Bytes{0, '2', uint8_t(radio.size())} + radio);
        Bytes serials = {2, 0};
        for (int k = 0; k < 16; ++k) serials = serials + Bytes{uint8_t(k + 1), 0, 0, 0x10, 12, 255};
        save("hub_status_fuzz", "serials", Bytes{0, '3', uint8_t(serials.size())} + serials);
        Bytes settings(255, 0x0A);
        settings[0] = '4';
        save("hub_status_fuzz", "settings", Bytes{1} + settings);
    }

    // Hub backup file: the current panel's identifier, then the file.
    {
        // The same identifier leads the seed and is encoded into the file, so the two agree.
        const PanelIdBytes id = HubBackupIdentifier(QStringLiteral("0011223344556677"));
        HubBackupBlock block{};
        for (size_t k = 0; k < block.size(); ++k) block[k] = uint8_t(k);
        const QByteArray file = EncodeHubBackupFile(block, id);
        save("hub_backup_fuzz", "backup", Bytes(id.begin(), id.end()) + Bytes(file.begin(), file.end()));
    }

    // Reached only when every seed was written, since save() exits on the first failure.
    std::printf("%d seeds in %s\n", written, argv[1]);
    return 0;
}
