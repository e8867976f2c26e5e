#include "sim/panel_simulator.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <pty.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

#include "image/bytes.h"
#include "image/comm_records.h"
#include "image/cipher.h"
#include "image/crc16.h"
#include "image/panel_records.h"
#include "image/feedback.h"
#include "protocol/lzjb.h"
#include "sim/fd_byte_link.h"
#include "sim/panel_port.h"
#include "sim/sim_settings.h"
#include "sim/sim_sockets.h"

namespace kyr::sim {

namespace {
constexpr uint8_t CmdHello = 1, CmdWriteSettings = 2, CmdReadSettings = 3, CmdStatusPoll = 36, CmdRestartPanel = 47,
                  CmdEndSession = 71;
constexpr std::size_t CommKeyOffset = offsetof(CommSettings, tcpKey);
constexpr int ModuleRecordSize = 28;

// A text of at most `width` bytes that ends at its first zero byte.
QByteArray fieldText(const uint8_t* p, int width) {
    int n = 0;
    while (n < width && p[n]) ++n;
    return QByteArray(reinterpret_cast<const char*>(p), n);
}

// The bytes of a section of an image, found through the image's own header.
const uint8_t* sectionIn(const ImageBytes& image, std::string_view name, int* length = nullptr) {
    const uint8_t* header = image.data() + HeaderOffsetInImage;
    const SectionLocation at = FindImageSection(header, name);
    if (!at.found || at.entry.offset + at.entry.length > BankSize) return nullptr;
    if (length) *length = at.entry.length;
    return image.data() + BankOffsetInImage(at.bank) + at.entry.offset;
}
} // namespace

// ---- session --------------------------------------------------------------------------

int ProgramPauseBeforeAnswerMs(uint8_t code) {
    switch (code) {
    case 7: return 8000;                    // module bus scan: the answer is asked for after 8 s
    case CmdWriteSettings: return 2000;     // the confirmation word, after the last bank
    case 35: return 1000;                   // ping test (LTE panels)
    default: return 0;
    }
}

int PanelSession::answerWaitMs() const { return sim_.config().exchangeTimeoutMs + ProgramPauseBeforeAnswerMs(answering_); }

PanelSession::PanelSession(PanelPort& port, PanelSimulator& simulator) : port_(port), sim_(simulator) {}

bool PanelSession::enciphered() const { return sim_.framing() != SimFraming::Xmodem; }
bool PanelSession::singleFrames() const { return sim_.framing() == SimFraming::SingleFrame; }

bool PanelSession::send(const uint8_t* data, int count) {
    std::vector<uint8_t> copy(data, data + count);
    if (enciphered() && count > 0) ScrambleBuffer(copy.data(), uint32_t(count), sim_.transferKey().data());
    const int wait = answerWaitMs();
    const auto r = singleFrames() ? port_.frameSend(copy.data(), count, wait) : port_.xmodemSend(copy.data(), count, wait);
    return r == PanelPort::Ok;
}

void PanelSession::sendBrokenOff(const uint8_t* data, int count) {
    if (singleFrames()) {
        sim_.noteProblem(QStringLiteral("send: frame left out"));
        return;
    }
    std::vector<uint8_t> copy(data, data + count);
    if (enciphered() && count > 0) ScrambleBuffer(copy.data(), uint32_t(count), sim_.transferKey().data());
    port_.xmodemSend(copy.data(), count, answerWaitMs(), 1);
}

bool PanelSession::sendStatusWord(int32_t word) {
    uint8_t bytes[4];
    putU32(bytes, uint32_t(word));
    return send(bytes, 4);
}

int PanelSession::receiveNext(std::vector<uint8_t>& message, int waitMs) {
    const auto r = singleFrames() ? port_.frameReceive(message, waitMs) : port_.xmodemReceive(message, waitMs);
    // Only XMODEM keeps whole blocks when it fails; a broken frame is no message at all.
    if (r != PanelPort::Ok && singleFrames()) message.clear();
    if ((r == PanelPort::Ok || r == PanelPort::Gone) && enciphered() && !message.empty())
        ScrambleBuffer(message.data(), uint32_t(message.size()), sim_.transferKey().data());
    return r;
}

bool PanelSession::receive(std::vector<uint8_t>& message, int timeoutMs) {
    return receiveNext(message, timeoutMs) == PanelPort::Ok;
}

// ---- simulator ------------------------------------------------------------------------

PanelSimulator::PanelSimulator(const SimConfig& config) : config_(config), framing_(config.framing) {
    image_ = BuildImage(config_);
    installDefaultHandlers();
}

PanelSimulator::~PanelSimulator() { stop(); }

ImageBytes PanelSimulator::BuildImage(const SimConfig& config, SettingsRecords* recordsOut) {
    // Without records: the settings of a new configuration, as the program sets a panel up.
    std::unique_ptr<SettingsRecords> records =
        recordsOut ? std::make_unique<SettingsRecords>(*recordsOut) : NewConfigurationSettings();
    uint8_t* comm = records->commSettings.data();
    comm[0] |= 0x01;
    std::memset(comm + 1, 0, 29);
    std::memcpy(comm + 1, config.communicationPassword.constData(), size_t(std::min<qsizetype>(config.communicationPassword.size(), 6)));
    std::memcpy(comm + 8, config.servicePassword.constData(), size_t(std::min<qsizetype>(config.servicePassword.size(), 4)));
    std::memcpy(comm + CommKeyOffset, config.tcpKey.constData(), size_t(std::min<qsizetype>(config.tcpKey.size(), 16)));
    // The touch panels' label table as the program last wrote it: built from the names.
    BuildPanelLabelTables(*records);
    NullFeedback feedback;
    auto container = std::make_unique<SettingsContainer>(*records, feedback);
    container->panelFirmwareVersion = config.firmwareVersion;
    container->panelHardwareVersion = config.hardwareVersion;
    container->ResetSettingsImage();
    container->workingHeader[hdr::FirmwareVersion] = config.firmwareVersion;
    container->workingHeader[hdr::HardwareVersion] = config.hardwareVersion;
    container->BuildSettingsImage();
    uint8_t* header = container->image.data() + HeaderOffsetInImage;
    putU16(header + hdr::Crc, Crc16Xmodem(header, hdr::Crc));
    putU16(container->image.data() + ImageCrcOffset, Crc16Xmodem(container->image.data(), ImageCrcOffset));
    if (recordsOut) *recordsOut = *records;
    return container->image;
}

void PanelSimulator::setFraming(SimFraming framing) { framing_ = framing; }

void PanelSimulator::setFaults(const SimFaults& faults) {
    std::lock_guard output(outputMutex_);
    std::lock_guard lock(mutex_);
    faults_ = faults;
}

SimFaults PanelSimulator::faults() const {
    std::lock_guard lock(mutex_);
    return faults_;
}

void PanelSimulator::setHandler(uint8_t code, CommandHandler handler) {
    std::lock_guard lock(mutex_);
    handlers_[code] = std::move(handler);
}

ImageBytes PanelSimulator::image() const {
    std::lock_guard lock(mutex_);
    return image_;
}

std::unique_ptr<SettingsRecords> PanelSimulator::records() const {
    const ImageBytes now = image();
    auto records = std::make_unique<SettingsRecords>();
    if (!DecodeImageInto(now.data(), now.data() + HeaderOffsetInImage, *records)) return nullptr;
    return records;
}

void PanelSimulator::setImage(const ImageBytes& image) {
    std::lock_guard lock(mutex_);
    image_ = image;
    ++imageGeneration_;
}

void PanelSimulator::commitImage(const ImageBytes& image) { setImage(image); }

std::array<uint8_t, 16> PanelSimulator::transferKey() const {
    std::lock_guard lock(mutex_);
    std::array<uint8_t, 16> key{};
    if (const uint8_t* comm = sectionIn(image_, "COMM")) std::memcpy(key.data(), comm + CommKeyOffset, 16);
    return key;
}

void PanelSimulator::setStatusBlock(std::vector<uint8_t> block) {
    std::lock_guard lock(mutex_);
    statusBlock_ = std::move(block);
}

std::vector<uint8_t> PanelSimulator::statusBlock() const {
    {
        std::lock_guard lock(mutex_);
        if (!statusBlock_.empty()) return statusBlock_;
    }
    // The size the firmware version selects; a quiet panel on mains power.
    const int size = config_.firmwareVersion < 15 ? 2400 : config_.firmwareVersion < 30 ? 2600 : 3000;
    std::vector<uint8_t> block(size_t(size), 0);
    putU16(block.data() + 144, 13800);   // DC supply, mV
    putU16(block.data() + 146, 12000);   // sensor supply, mV
    putU16(block.data() + 148, 4000);    // modem supply, mV
    putU32(block.data() + 72, 255);      // no alarm to report
    block[153] = 0x40;                   // the clock is set
    block[154] = 0x03;                   // modem initialised and logged in
    return block;
}

std::vector<uint8_t> PanelSimulator::HandshakeReply() const {
    std::vector<uint8_t> reply(22, 0);
    reply[0] = uint8_t(config_.panelKind);
    reply[1] = config_.firmwareVersion;
    reply[2] = config_.hardwareVersion;
    reply[3] = config_.formatVersion;
    reply[4] = config_.language;
    reply[5] = config_.uplink;
    std::memcpy(reply.data() + 6, config_.panelId.constData(), size_t(std::min<qsizetype>(config_.panelId.size(), 16)));
    if (config_.firmwareVersion >= 23) {
        const char first[11] = "SIMULATOR";
        reply.insert(reply.end(), first, first + 11);
        const char second[] = "kyrsimulator";
        reply.insert(reply.end(), second, second + sizeof second);
    }
    return reply;
}

std::vector<std::vector<uint8_t>> PanelSimulator::messages() const {
    std::lock_guard lock(mutex_);
    return messages_;
}

int PanelSimulator::messageCount() const {
    std::lock_guard lock(mutex_);
    return int(messages_.size());
}

bool PanelSimulator::waitForHandled(int count, int timeoutMs) const {
    std::unique_lock lock(mutex_);
    return handledChanged_.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return handled_ >= count; });
}

QStringList PanelSimulator::problems() const {
    std::lock_guard lock(mutex_);
    return problems_;
}

void PanelSimulator::noteProblem(const QString& text) {
    std::lock_guard lock(mutex_);
    problems_ << text;
}

// ---- serving --------------------------------------------------------------------------

void PanelSimulator::launch(std::function<void()> body) {
    // Callers have stopped any earlier serving before opening their new endpoint.
    stop_ = false;
    finished_ = false;
    thread_ = std::thread([this, body = std::move(body)] {
        body();
        finished_ = true;
    });
}

void PanelSimulator::stop() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    if (listenFd_ >= 0) {
        ::close(listenFd_);
        listenFd_ = -1;
    }
    if (ptySlaveFd_ >= 0) {
        ::close(ptySlaveFd_);
        ptySlaveFd_ = -1;
    }
}

QString PanelSimulator::startPty(QString* error) {
    stop();
    int master = -1, slave = -1;
    char name[256] = {};
    if (::openpty(&master, &slave, name, nullptr, nullptr) != 0) {
        if (error) *error = QStringLiteral("openpty: %1").arg(QString::fromLocal8Bit(std::strerror(errno)));
        return {};
    }
    // Raw from the start: no echo, no line editing, binary bytes unchanged.
    termios tio{};
    ::tcgetattr(slave, &tio);
    ::cfmakeraw(&tio);
    ::tcsetattr(slave, TCSANOW, &tio);
    // Holding the slave open keeps the terminal alive while the program opens and
    // closes it; closing the master is what hangs it up.
    ptySlaveFd_ = slave;
    auto link = std::make_unique<FdByteLink>(master, false);
    launch([this, l = std::shared_ptr<ByteLink>(std::move(link))] { serve(*l); });
    return QString::fromLocal8Bit(name);
}

quint16 PanelSimulator::startTcp(quint16 port, QString* error) {
    stop();
    const int fd = ListenOnLoopback(port, error, 1);
    if (fd < 0) return 0;
    listenFd_ = fd;
    launch([this, fd] {
        while (!stop_) {
            const int client = AcceptWithin(fd, 100);
            if (client < 0) continue;
            FdByteLink link(client, true);
            serve(link);
        }
    });
    return BoundPort(fd);
}

void PanelSimulator::startOn(std::unique_ptr<kyr::ByteLink> link) {
    stop();
    launch([this, l = std::shared_ptr<ByteLink>(std::move(link))] { serve(*l); });
}

void PanelSimulator::serve(kyr::ByteLink& link) {
    PanelPort port(link, *this);
    PanelSession session(port, *this);
    while (!stop_ && !link.isGone()) {
        if (faults().silent) {
            if (port.get(50) >= 0) continue;
            continue;
        }
        std::vector<uint8_t> message;
        const int r = session.receiveNext(message, 200);
        if (r == PanelPort::Gone) {
            // Whole blocks came but the link closed before their end byte. A sender that
            // resent a block takes the answer to the copy for the answer to its end byte
            // and may close at once (the end of a session does): the panel has seen the
            // message's bytes, so they are recorded, though nothing answers them.
            if (!message.empty()) {
                std::lock_guard lock(mutex_);
                messages_.push_back(message);
            }
            break;
        }
        if (r != PanelPort::Ok || message.empty()) continue;
        {
            std::lock_guard lock(mutex_);
            messages_.push_back(message);
        }
        dispatch(session, message);
        {
            std::lock_guard lock(mutex_);
            ++handled_;
        }
        handledChanged_.notify_all();
    }
}

CommandHandler PanelSimulator::handler(uint8_t code) const {
    std::lock_guard lock(mutex_);
    const auto it = handlers_.find(code);
    return it == handlers_.end() ? CommandHandler() : it->second;
}

void PanelSimulator::dispatch(PanelSession& session, const std::vector<uint8_t>& message) {
    CommandHandler handler;
    {
        std::lock_guard lock(mutex_);
        const auto it = handlers_.find(message[0]);
        if (it != handlers_.end()) handler = it->second;
    }
    session.setAnswering(message[0]);
    // A code without a handler gets no answer, as the panel does for commands of its
    // own that send nothing back.
    if (handler) handler(session, message);
}

void PanelSimulator::installDefaultHandlers() {
    using namespace std::placeholders;
    handlers_[CmdHello] = [this](PanelSession& s, const std::vector<uint8_t>& m) { handleHello(s, m); };
    handlers_[CmdStatusPoll] = [this](PanelSession& s, const std::vector<uint8_t>& m) { handleStatusPoll(s, m); };
    handlers_[CmdReadSettings] = [this](PanelSession& s, const std::vector<uint8_t>& m) { handleReadSettings(s, m); };
    handlers_[CmdWriteSettings] = [this](PanelSession& s, const std::vector<uint8_t>& m) { handleWriteSettings(s, m); };
    handlers_[CmdEndSession] = [](PanelSession&, const std::vector<uint8_t>&) {};
    // The panel confirms a restart; it then comes back and waits for a new handshake.
    handlers_[CmdRestartPanel] = [this](PanelSession& s, const std::vector<uint8_t>&) {
        ++restarts_;
        s.sendStatusWord(1);
    };
}

// ---- built-in commands ----------------------------------------------------------------

void PanelSimulator::handleHello(PanelSession& s, const std::vector<uint8_t>&) { s.send(HandshakeReply()); }

void PanelSimulator::addStatusFilter(StatusFilter filter) {
    std::lock_guard l(mutex_);
    statusFilters_.push_back(std::move(filter));
}

std::vector<uint8_t> PanelSimulator::lastPolledBlock() const {
    {
        std::lock_guard l(mutex_);
        if (!lastPolled_.empty()) return lastPolled_;
    }
    return statusBlock();
}

void PanelSimulator::handleStatusPoll(PanelSession& s, const std::vector<uint8_t>&) {
    std::vector<uint8_t> block = statusBlock();
    std::vector<StatusFilter> filters;
    {
        std::lock_guard l(mutex_);
        filters = statusFilters_;
    }
    for (const StatusFilter& f : filters) f(block, config_.firmwareVersion);
    {
        std::lock_guard l(mutex_);
        lastPolled_ = block;
    }
    std::vector<uint8_t> reply(2 + block.size() + 64);
    const uint32_t n = LzjbCompress(block.data(), reply.data() + 2, uint32_t(block.size()), uint32_t(reply.size() - 2));
    if (n == 0) {
        noteProblem(QStringLiteral("status poll: the block does not compress"));
        return;
    }
    putU16(reply.data(), uint16_t(n));
    reply.resize(2 + n);
    s.send(reply);
}

void PanelSimulator::handleReadSettings(PanelSession& s, const std::vector<uint8_t>& m) {
    const ImageBytes image = this->image();
    const uint8_t* comm = sectionIn(image, "COMM");
    const QByteArray expected = comm ? fieldText(comm + 1, 6) : QByteArray();
    const QByteArray given = m.size() >= 2 ? fieldText(m.data() + 1, std::min<int>(6, int(m.size()) - 1)) : QByteArray();
    const bool allowed = !faults().wrongPassword && given == expected;
    if (!allowed) noteProblem(QStringLiteral("read: communication password refused"));
    // Through the bridge over GPRS the program waits for no password word.
    if (!s.singleFrames()) {
        if (!s.sendStatusWord(allowed ? 1 : 2) || !allowed) return;
    } else if (!allowed) {
        return;
    }

    // The header tells, per bank, how it follows and the CRC of its 20000 bytes.
    HeaderBytes header{};
    std::memcpy(header.data(), image.data() + HeaderOffsetInImage, HeaderSize);
    const SimFaults f = faults();
    std::vector<uint8_t> out[BankCount];
    for (int b = 0; b < BankCount; ++b) {
        const uint8_t* bank = image.data() + BankOffsetInImage(b);
        out[b].resize(2 + 4000 + 64);
        // A short bank is always sent compressed: only so can it arrive shorter than 20000 bytes.
        const bool shortBank = f.shortReadBank == b + 1;
        const uint32_t n = shortBank ? LzjbCompress(bank, out[b].data() + 2, BankSize - 1000, 4000)
                           : config_.compressBanks ? LzjbCompress(bank, out[b].data() + 2, BankSize, 4000) : 0;
        BankDescriptor d;
        d.crc = Crc16Xmodem(bank, BankSize);
        if (n > 0) {
            putU16(out[b].data(), uint16_t(n));
            out[b].resize(2 + n);
            d.mode = BankCompressed;
            d.length = uint16_t(n);
        } else {
            out[b].assign(bank, bank + BankSize);
            d.mode = BankRaw;
            d.length = BankSize;
        }
        SetBankDescriptor(header.data(), b, f.zeroReadDescriptors ? BankDescriptor{} : d);
    }
    putU16(header.data() + hdr::Crc, Crc16Xmodem(header.data(), hdr::Crc));
    if (f.corruptReadBank >= 1 && f.corruptReadBank <= BankCount) {
        // The bank is damaged after its CRC was taken: raw or compressed, it no longer
        // matches its descriptor.
        std::vector<uint8_t>& damaged = out[f.corruptReadBank - 1];
        if (damaged.size() == size_t(BankSize)) damaged[100] ^= 0x5A;
        else damaged.back() ^= 0x01;
    }
    // The panel keeps the descriptors it reported last.
    if (std::memcmp(header.data(), image.data() + HeaderOffsetInImage, HeaderSize) != 0) {
        ImageBytes kept = image;
        std::memcpy(kept.data() + HeaderOffsetInImage, header.data(), HeaderSize);
        putU16(kept.data() + ImageCrcOffset, Crc16Xmodem(kept.data(), ImageCrcOffset));
        commitImage(kept);
    }
    if (!s.send(header.data(), HeaderSize)) return;
    for (int b = 0; b < BankCount; ++b) {
        if (b + 1 == f.lostReadBank) {
            // The bank never arrives whole; the panel goes on with the next one.
            s.sendBrokenOff(out[b].data(), int(out[b].size()));
            continue;
        }
        if (!s.send(out[b])) return;
    }
}

void PanelSimulator::handleWriteSettings(PanelSession& s, const std::vector<uint8_t>& m) {
    auto refuse = [&](const QString& why) {
        noteProblem(QStringLiteral("write: ") + why);
        ++writesRefused_;
    };
    if (m.size() < size_t(1 + HeaderSize)) {
        refuse(QStringLiteral("short request"));
        s.sendStatusWord(0);
        return;
    }
    HeaderBytes header{};
    std::memcpy(header.data(), m.data() + 1, HeaderSize);
    const bool headerGood = getU16(header.data() + hdr::Crc) == Crc16Xmodem(header.data(), hdr::Crc);

    ImageBytes image = this->image();
    bool good = headerGood;
    if (!headerGood) refuse(QStringLiteral("header CRC mismatch"));
    const int wait = config_.exchangeTimeoutMs;
    for (int b = 0; b < BankCount; ++b) {
        const BankDescriptor d = GetBankDescriptor(header.data(), b);
        uint8_t* bank = image.data() + BankOffsetInImage(b);
        if (d.mode == BankUnchanged) {
            // Unchanged against what the program last had: it must match what is here.
            if (good && Crc16Xmodem(bank, BankSize) != d.crc) {
                refuse(QStringLiteral("bank %1 marked unchanged differs").arg(b + 1));
                good = false;
            }
            continue;
        }
        if (d.mode > BankUnchanged) {
            if (good) refuse(QStringLiteral("bank %1: unknown mode %2").arg(b + 1).arg(d.mode));
            good = false;
            break;
        }
        if (faults().dropInWrite) {
            // The cable is pulled a couple of acknowledgements into the bank, whatever the
            // polls before the write have sent.
            SimFaults f = faults();
            f.dropInWrite = false;
            f.dropAfterBytes = bytesSent() + 2;
            setFaults(f);
        }
        std::vector<uint8_t> data;
        if (!s.receive(data, wait)) {
            refuse(QStringLiteral("bank %1 did not come").arg(b + 1));
            return;   // the exchange is broken: no word, the program's wait fails
        }
        if (!good) continue;
        if (d.mode == BankRaw) {
            if (data.size() < size_t(BankSize)) {
                refuse(QStringLiteral("bank %1: short raw bank").arg(b + 1));
                good = false;
                continue;
            }
            std::memcpy(bank, data.data(), BankSize);
        } else if (d.mode == BankCompressed) {
            uint32_t produced = BankSize;
            if (data.size() < d.length ||
                LzjbDecompress(data.data(), bank, d.length, produced) != LzjbOk || produced != uint32_t(BankSize)) {
                refuse(QStringLiteral("bank %1: bad compressed data").arg(b + 1));
                good = false;
                continue;
            }
        } else {   // difference list: position (16 bits) and new value
            for (uint32_t i = 0; i + 3 <= d.length && i + 3 <= data.size(); i += 3) {
                const uint16_t at = getU16(data.data() + i);
                if (at < BankSize) bank[at] = data[i + 2];
            }
        }
        if (Crc16Xmodem(bank, BankSize) != d.crc) {
            refuse(QStringLiteral("bank %1 CRC mismatch").arg(b + 1));
            good = false;
        }
    }
    if (good && faults().refuseWrites) {
        refuse(QStringLiteral("refused by the fault switch"));
        good = false;
    }
    if (!good) {
        s.sendStatusWord(0);
        return;
    }
    std::memcpy(image.data() + HeaderOffsetInImage, header.data(), HeaderSize);
    putU32(image.data(), ImageSize);
    putU16(image.data() + ImageCrcOffset, Crc16Xmodem(image.data(), ImageCrcOffset));
    putU16(image.data() + ImageCrcOffset + 2, 0);
    // The confirmation already travels under the key just written.
    commitImage(image);
    ++writesAccepted_;
    if (!s.sendStatusWord(1)) return;
    // Touch panels and keypads take their share of the settings next.
    int devLength = 0;
    if (const uint8_t* dev = sectionIn(image, "DEV", &devLength)) {
        for (int slot = 0; slot < 4 && (slot + 1) * ModuleRecordSize <= devLength; ++slot) {
            if (dev[slot * ModuleRecordSize] != 0) {
                s.sendStatusWord(48);
                break;
            }
        }
    }
}

} // namespace kyr::sim
