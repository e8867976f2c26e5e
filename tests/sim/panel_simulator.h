#pragma once
// A simulated panel: speaks the panel's side of the link protocol over a pseudo-terminal,
// loopback TCP or one end of an in-memory pair. Tests start it in-process; the
// kyrsimulator program serves it by hand.
//
// It keeps a settings image, answers the connect byte, the status poll, the settings
// read and write (checking every CRC and keeping the image it was sent), the restart and
// the end of a session, and has a switch for each link failure. Commands are dispatched
// through a table: later work adds a code with setHandler().
#include <array>
#include <atomic>
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include <QByteArray>
#include <QString>
#include <QStringList>

#include "image/settings_image.h"
#include "image/settings_records.h"
#include "protocol/byte_link.h"

namespace kyr::sim {

// How the panel frames messages on its link.
enum class SimFraming {
    Xmodem,            // USB: XMODEM blocks, plain
    XmodemEnciphered,  // direct TCP (and the bridge over WiFi/LAN): XMODEM, enciphered
    SingleFrame,       // the bridge over GPRS: one frame per message, enciphered
};

// Time of one byte at 460800 baud, 10 bits a byte.
constexpr int WireSpeedByteDelayNs = 21701;

// Failure switches. Block numbers count from 1 within each message.
struct SimFaults {
    int badCrcBlock = 0;           // spoil the CRC of this block of every message sent (single frames: the frame)
    int badCrcTimes = 1;           // on this many sends of it; from 4 on the panel gives up with three CAN
    int nakBlock = 0;              // answer NAK to this block of every message received
    int nakTimes = 1;              // this many times in a row
    bool silent = false;           // read everything, answer nothing
    int garbageBytes = 0;          // noise bytes sent before every message
    long long dropAfterBytes = -1; // close the link once this many bytes have been sent in total
    bool wrongPassword = false;    // refuse every settings read as if the password differed
    bool dropInWrite = false;      // close the link a few bytes into the first bank a settings write sends
    bool refuseWrites = false;     // answer every settings write with 0 and keep the old image
    int corruptReadBank = 0;       // spoil this bank (1-3) of every settings read after its CRC was taken
    int lostReadBank = 0;          // break off the transfer of this bank (1-3) of every settings read
    bool zeroReadDescriptors = false; // a settings read reports every bank descriptor all zero (no CRC to check)
    int shortReadBank = 0;         // send this bank (1-3) of every settings read compressed from its first 19000 bytes only
    int byteDelayNs = 0;           // time per byte, both directions; WireSpeedByteDelayNs imitates the wire
};

struct SimConfig {
    SimFraming framing = SimFraming::Xmodem;
    // The connect reply.
    char panelKind = 'z';               // 'z' 2G, 'y' LTE
    uint8_t firmwareVersion = 38;       // tenths
    uint8_t hardwareVersion = 20;
    uint8_t formatVersion = 27;
    uint8_t language = 0;
    uint8_t uplink = 1;                 // 1 WiFi/LAN, 0 GPRS
    QByteArray panelId = "SIMPANEL00000001";
    // Written into the "COMM" record of the panel's first image.
    QByteArray communicationPassword = "123456";
    QByteArray servicePassword = "1234";
    QByteArray tcpKey = "0123456789abcdef";
    // Banks of a settings read go LZJB-compressed when they fit, else raw.
    bool compressBanks = true;
    // While idle the panel asks for a message this often.
    int pollIntervalMs = 50;
    // How long the panel waits for each further message of an exchange.
    int exchangeTimeoutMs = 5000;
};

class PanelPort;
class PanelSimulator;

// How long the program pauses, after its request of `code` went out, before it asks for
// an answer of that exchange: 8 s for the module bus scan (the modules are given time to
// report), 2 s before the confirmation of a settings write, 1 s before the ping test's
// text. 0 for every other code: the program asks at once.
int ProgramPauseBeforeAnswerMs(uint8_t code);

// One served connection, given to command handlers.
class PanelSession {
public:
    PanelSession(PanelPort& port, PanelSimulator& simulator);

    // Sends one message, enciphered on network framings.
    bool send(const uint8_t* data, int count);
    bool send(const std::vector<uint8_t>& message) { return send(message.data(), int(message.size())); }
    bool sendStatusWord(int32_t word);
    // Starts sending a message and breaks it off after its first block (XMODEM; single
    // frames send nothing): the receiver gets part of it and then a cancelled transfer.
    void sendBrokenOff(const uint8_t* data, int count);
    // Receives the next message of an exchange (deciphered; XMODEM padding included).
    bool receive(std::vector<uint8_t>& message, int timeoutMs);

    PanelSimulator& simulator() { return sim_; }
    bool enciphered() const;
    bool singleFrames() const;

    // 1 message, 0 nothing came in the wait, -1 a failed transfer, -2 the link is gone.
    int receiveNext(std::vector<uint8_t>& message, int waitMs);

    // The command being answered. A panel's answer waits for the receiver as long as the
    // program may pause before asking for it, and the usual exchange wait on top.
    void setAnswering(uint8_t code) { answering_ = code; }
    int answerWaitMs() const;

private:
    PanelPort& port_;
    PanelSimulator& sim_;
    uint8_t answering_ = 0;
};

using CommandHandler = std::function<void(PanelSession&, const std::vector<uint8_t>& message)>;

class PanelSimulator {
public:
    explicit PanelSimulator(const SimConfig& config = SimConfig());
    ~PanelSimulator();
    PanelSimulator(const PanelSimulator&) = delete;
    PanelSimulator& operator=(const PanelSimulator&) = delete;

    // Serves a new pseudo-terminal; returns the device path the program opens, or an
    // empty text (with `error`) on failure.
    QString startPty(QString* error = nullptr);
    // Serves loopback TCP, one connection at a time; returns the port, 0 on failure.
    quint16 startTcp(quint16 port = 0, QString* error = nullptr);
    // Serves one end of a link (an in-memory pair in tests).
    void startOn(std::unique_ptr<kyr::ByteLink> link);
    // Stops serving and waits for the serving thread (bounded by its short waits).
    void stop();
    bool running() const { return thread_.joinable() && !finished_; }

    const SimConfig& config() const { return config_; }
    void setFraming(SimFraming framing);
    SimFraming framing() const { return framing_; }

    // Takes effect at once: once it returns no byte goes out under the old switches.
    void setFaults(const SimFaults& faults);
    SimFaults faults() const;

    void setHandler(uint8_t code, CommandHandler handler);
    // The handler a code has now (empty: none), so that a later one can wrap it.
    CommandHandler handler(uint8_t code) const;

    ImageBytes image() const;
    // The settings records of the current image; null when the image does not decode.
    std::unique_ptr<SettingsRecords> records() const;
    void setImage(const ImageBytes& image);
    // Counts the images set or written so far: what reads the settings now and then can
    // tell whether they changed.
    int imageGeneration() const { return imageGeneration_; }
    // The key of the cipher: the TCP/IP key of the "COMM" section of the current image.
    std::array<uint8_t, 16> transferKey() const;
    // The status block the poll sends; empty: zeros with a few plausible fields.
    void setStatusBlock(std::vector<uint8_t> block);
    std::vector<uint8_t> statusBlock() const;
    // Runs on the copy of the block each poll sends, in the order added: modules whose
    // state moves from poll to poll write their part here.
    using StatusFilter = std::function<void(std::vector<uint8_t>& block, int firmwareVersion)>;
    void addStatusFilter(StatusFilter filter);
    // The block the last poll sent, its modules' parts written in (before the first poll:
    // the status block).
    std::vector<uint8_t> lastPolledBlock() const;

    // A valid image holding the records, with the configuration's "COMM" texts.
    static ImageBytes BuildImage(const SimConfig& config, SettingsRecords* records = nullptr);
    std::vector<uint8_t> HandshakeReply() const;

    // What happened.
    long long bytesSent() const { return bytesSent_; }
    long long bytesReceived() const { return bytesReceived_; }
    std::vector<std::vector<uint8_t>> messages() const;   // every message received, deciphered
    int messageCount() const;
    // Waits until `count` messages have been handled (handler finished), or the limit.
    bool waitForHandled(int count, int timeoutMs) const;
    int handledCount() const { return handled_; }
    int writesAccepted() const { return writesAccepted_; }
    int writesRefused() const { return writesRefused_; }
    int restarts() const { return restarts_; }
    QStringList problems() const;   // every failure the panel noticed, in order

    // Used by the serving code.
    void noteProblem(const QString& text);
    void countSent(long long n) { bytesSent_ += n; }
    void countReceived(long long n) { bytesReceived_ += n; }
    bool stopping() const { return stop_; }
    void commitImage(const ImageBytes& image);
    std::mutex& outputMutex() { return outputMutex_; }

private:
    void serve(kyr::ByteLink& link);
    void serveLink(std::unique_ptr<kyr::ByteLink> link);
    void dispatch(PanelSession& session, const std::vector<uint8_t>& message);
    void installDefaultHandlers();
    void launch(std::function<void()> body);

    void handleHello(PanelSession& s, const std::vector<uint8_t>& m);
    void handleStatusPoll(PanelSession& s, const std::vector<uint8_t>& m);
    void handleReadSettings(PanelSession& s, const std::vector<uint8_t>& m);
    void handleWriteSettings(PanelSession& s, const std::vector<uint8_t>& m);

    const SimConfig config_;
    std::atomic<SimFraming> framing_;
    mutable std::mutex mutex_;
    std::mutex outputMutex_;   // held while bytes go out; taken before mutex_
    mutable std::condition_variable handledChanged_;
    SimFaults faults_;
    ImageBytes image_{};
    std::vector<uint8_t> statusBlock_;
    std::vector<uint8_t> lastPolled_;
    std::map<uint8_t, CommandHandler> handlers_;
    std::vector<StatusFilter> statusFilters_;
    std::vector<std::vector<uint8_t>> messages_;
    QStringList problems_;

    std::atomic<long long> bytesSent_{0}, bytesReceived_{0};
    std::atomic<int> handled_{0}, writesAccepted_{0}, writesRefused_{0}, restarts_{0};
    std::atomic<int> imageGeneration_{0};
    std::atomic<bool> stop_{false}, finished_{false};
    std::thread thread_;
    int listenFd_ = -1;
    int ptySlaveFd_ = -1;
};

} // namespace kyr::sim
