// The settings read and write as the communication thread runs them, against the
// simulated panel over a pseudo-terminal paced like the 460800-baud USB line, with the
// pauses of the real window path: the thread's own (between exchanges, before each bank,
// before the confirmation) and the 50 ms that every thread message keeps window messages
// flowing. Prints the time an installer waits for a full read and a one-field write, the
// bytes moved, and how that time divides into prescribed pauses, wire time (the bytes at
// 460800 baud) and the rest: our own work and the simulated panel's.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <thread>

#include <QCoreApplication>

#include "link/serial_byte_link.h"
#include "protocol/commands.h"
#include "protocol/komunikacja.h"
#include "protocol/settings_steps.h"
#include "protocol/settings_transfer.h"
#include "sim/panel_simulator.h"

using namespace kyr;
using namespace kyr::sim;

namespace {

constexpr double WireBytesPerSecond = 460800.0 / 10.0;   // 10 bits a byte
constexpr int MessagePauseMs = 50;                         // the main window's, per thread message

// The window side, reduced to what the two commands need.
class BenchWindow : public NullCommWindow {
public:
    std::mutex lock;
    std::atomic<int> linkUps{0}, reads{0}, writes{0};
    std::atomic<bool> lastGood{false};
    ImageBytes readImage{};
    QByteArray password;

    std::atomic<long long> messagePauseUs{0};
    // As the main window: the text goes out, then 50 ms with window messages flowing.
    void ShowThreadMessage(const QString&) override {
        const auto start = std::chrono::steady_clock::now();
        std::this_thread::sleep_for(std::chrono::milliseconds(MessagePauseMs));
        messagePauseUs += std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start).count();
    }
    void ShowLinkUp() override { ++linkUps; }
    QByteArray CommPassword() override { return password; }
    SettingsWritePlan PrepareSettingsWrite() override {
        std::lock_guard l(lock);
        auto image = std::make_unique<ImageBytes>(readImage);
        // One field: the first byte of the first zone name.
        const SectionLocation zones = FindImageSection(image->data() + HeaderOffsetInImage, "STREFY");
        (*image)[size_t(BankOffsetInImage(zones.bank) + zones.entry.offset)] ^= 0x20;
        HeaderBytes header{};
        std::memcpy(header.data(), image->data() + HeaderOffsetInImage, HeaderSize);
        SettingsWritePlan plan = PlanSettingsWrite(*image, header, &readImage, false);
        const SectionLocation comm = FindImageSection(image->data() + HeaderOffsetInImage, "COMM");
        std::memcpy(plan.newKey, image->data() + BankOffsetInImage(comm.bank) + comm.entry.offset + 13, 16);
        return plan;
    }
    void SettingsReadFinished(const SettingsReadResult& r) override {
        std::lock_guard l(lock);
        lastGood = r.good;
        if (r.good) std::copy(r.image.begin(), r.image.end(), readImage.begin());
        ++reads;
    }
    void SettingsWriteFinished(const SettingsWritePlan&, bool ok) override {
        lastGood = ok;
        ++writes;
    }
};

bool waitFor(const std::function<bool()>& f, int seconds = 120) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (!f()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    for (bool compressed : {true, false}) {
        SimConfig config;
        config.compressBanks = compressed;
        config.pollIntervalMs = 5;
        PanelSimulator simulator(config);
        SimFaults faults;
        faults.byteDelayNs = WireSpeedByteDelayNs;
        simulator.setFaults(faults);
        QString error;
        const QString port = simulator.startPty(&error);
        if (port.isEmpty()) {
            std::fprintf(stderr, "bench_settings: %s\n", qPrintable(error));
            return 1;
        }
        BenchWindow window;
        window.password = config.communicationPassword;
        LinkState state;
        LinkFlags flags;
        CommandQueue queue;
        CommSetup setup;
        setup.usb = true;
        setup.timings.startMs = 0;
        setup.openLink = [port](QString* why) -> std::unique_ptr<ByteLink> {
            auto link = std::make_unique<SerialByteLink>();
            if (!link->open(port)) {
                if (why) *why = link->errorString();
                return nullptr;
            }
            return link;
        };
        Komunikacja thread(std::move(setup), state, flags, queue, window);
        InstallSettingsSteps(thread);
        state.commThreadRunning = true;
        thread.start();
        if (!waitFor([&] { return window.linkUps > 0; })) {
            std::fprintf(stderr, "bench_settings: no link\n");
            return 1;
        }
        auto measure = [&](int32_t command, std::atomic<int>& done, const char* what) {
            const int before = done;
            const long long bytes = simulator.bytesSent() + simulator.bytesReceived();
            const long long pausedBefore = thread.pausedMicroseconds() + window.messagePauseUs;
            const auto start = std::chrono::steady_clock::now();
            queue.ClearCommandQueue();
            queue.QueueCommand(command, 0);
            const bool finished = waitFor([&] { return done > before; });
            const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            const double paused = double(thread.pausedMicroseconds() + window.messagePauseUs - pausedBefore) / 1e6;
            const long long moved = simulator.bytesSent() + simulator.bytesReceived() - bytes;
            const double wire = double(moved) / WireBytesPerSecond;
            const double own = std::max(0.0, seconds - paused - wire);
            std::printf("  %-16s %7.3f s  %7lld bytes  prescribed pauses %6.3f s (%4.1f %%)  wire %6.3f s (%4.1f %%)"
                        "  own %6.3f s (%4.1f %%)%s\n",
                        what, seconds, moved, paused, 100 * paused / seconds, wire, 100 * wire / seconds, own,
                        100 * own / seconds, finished && window.lastGood ? "" : "  FAILED");
        };
        std::printf("Settings over a pseudo-terminal at 460800 baud as the window path runs them, the panel's banks %s:\n",
                    compressed ? "LZJB-compressed" : "raw");
        // Start from the thread's idle loop, as a button press does.
        waitFor([&] { return thread.pausedMicroseconds() > 0; });
        measure(CmdReadSettings, window.reads, "full read");
        measure(CmdWriteSettings, window.writes, "one-field write");
        queue.ClearCommandQueue();
        thread.requestStop();
        state.linkAbort = true;
        thread.wait();
        simulator.stop();
    }
    return 0;
}
