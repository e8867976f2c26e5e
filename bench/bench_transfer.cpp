// Moves a whole settings image to the simulated panel and back over a pseudo-terminal,
// the panel pacing every byte like the 460800-baud USB line, and prints how the time
// compares with the bare wire time.
//
// Each exchange starts as the communication thread starts one: after the pause that
// follows the exchange before it, and a write keeps the thread's pauses before each bank
// and before the panel's word. Those pauses are the panel's due and are counted apart.
// They matter beyond their length: the sender's purge after the acknowledged end byte
// drops a 'C' that the panel sent at once, and the next message then starts on the
// panel's next 'C' (every 50 ms while it waits); in the thread that 'C' comes during the
// pause. Messages sent back to back, without the pauses, would measure the panel's poll
// interval four times over rather than our work or the wire.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <random>

#include <QCoreApplication>

#include <thread>

#include "link/serial_byte_link.h"
#include "protocol/komunikacja.h"
#include "protocol/transfer.h"
#include "paced_sim_link.h"
#include "sim/panel_simulator.h"
#include "sim/sim_client.h"

using namespace kyr;
using namespace kyr::sim;

namespace {

constexpr double WireBytesPerSecond = 460800.0 / 10.0;   // 10 bits a byte

struct Figures {
    double seconds = 0;
    double paused = 0;   // the thread's prescribed pauses within `seconds`
    long long wireBytes = 0;
};

void print(const char* what, const Figures& f, long long payload) {
    const double wireSeconds = double(f.wireBytes) / WireBytesPerSecond;
    char carried[48] = "";
    if (payload > 0) std::snprintf(carried, sizeof carried, " (%lld in messages)", payload);
    // Besides the prescribed pauses the time is wire time and our own (with the simulated
    // panel's); the ratio compares what is left after the pauses with the wire time.
    const double working = std::max(f.seconds - f.paused, 1e-9);
    std::printf("%-28s %7.3f s  pauses %6.3f s  %7lld bytes on the wire%-22s wire time %6.3f s  ratio %5.2f  wire %4.1f %%  own %4.1f %%\n",
                what, f.seconds, f.paused, f.wireBytes, carried, wireSeconds, working / wireSeconds,
                100 * wireSeconds / working, 100 * std::max(0.0, working - wireSeconds) / working);
}

// A settings image whose banks hold settings-like data: a name every 128 bytes and zeros
// between, about as compressible as a configured panel's. The "COMM" record (passwords
// and key) stays as the panel has it.
ImageBytes sampleImage(const ImageBytes& base) {
    ImageBytes image = base;
    std::mt19937 rng(2024);
    for (int b = 0; b < BankCount; ++b) {
        uint8_t* bank = image.data() + BankOffsetInImage(b);
        for (int i = 0; i + 16 <= BankSize; i += 128) {
            const int n = 4 + int(rng() % 12);
            for (int k = 0; k < n; ++k) bank[i + k] = uint8_t('a' + rng() % 26);
        }
    }
    const SectionLocation comm = FindImageSection(base.data() + HeaderOffsetInImage, "COMM");
    if (comm.found) {
        const int at = BankOffsetInImage(comm.bank) + comm.entry.offset;
        std::memcpy(image.data() + at, base.data() + at, comm.entry.length);
    }
    return image;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    for (bool compressed : {false, true}) {
        SimConfig config;
        config.compressBanks = compressed;
        PanelSimulator simulator(config);
        SerialByteLink link;
        if (!bench::OpenPacedSimulator(simulator, link, "bench_transfer")) return 1;
        LinkState state;
        LinkFlags flags;   // USB: XMODEM, plain
        TransferLayer transfer(link, state, flags);

        const ImageBytes image = sampleImage(simulator.image());
        const CommTimings thread;
        double paused = 0;
        const auto pause = [&](int ms) {
            const auto start = std::chrono::steady_clock::now();
            std::this_thread::sleep_for(std::chrono::milliseconds(ms));
            paused += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        };
        const auto measure = [&](auto body) {
            transfer.io().PurgeInput();
            const long long before = simulator.bytesSent() + simulator.bytesReceived();
            paused = 0;
            const auto start = std::chrono::steady_clock::now();
            pause(thread.passPauseMs);   // after the exchange before
            const bool ok = body();
            Figures f;
            f.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            f.paused = paused;
            f.wireBytes = simulator.bytesSent() + simulator.bytesReceived() - before;
            if (!ok) std::printf("  (the exchange failed)\n");
            return f;
        };

        WriteReport report;
        WritePauses pauses;
        pauses.bankMs = thread.bankPauseMs;
        pauses.confirmMs = thread.confirmPauseMs;
        pauses.sleep = pause;
        const Figures write = measure([&] {
            report = WriteSettings(transfer, image, nullptr, compressed, {}, pauses);
            return report.result == Exchange::Ok;
        });
        ImageBytes back{};
        const Figures read = measure([&] { return ReadSettings(transfer, config.communicationPassword, true, back) == Exchange::Ok; });
        const bool same = std::memcmp(back.data() + BankOffsetInImage(0), image.data() + BankOffsetInImage(0), BankCount * BankSize) == 0;

        std::printf("Settings image of %d bytes over a pseudo-terminal at 460800 baud, banks %s:\n", ImageSize,
                    compressed ? "LZJB-compressed" : "raw");
        print("  write (program to panel)", write, report.payloadBytes);
        print("  read (panel to program)", read, compressed ? 0 : 620 + BankCount * BankSize);
        Figures both{write.seconds + read.seconds, write.paused + read.paused, write.wireBytes + read.wireBytes};
        print("  both ways", both, 0);
        std::printf("  image read back %s\n", same ? "identical" : "DIFFERENT");
        link.close();
        simulator.stop();
    }
    return 0;
}
