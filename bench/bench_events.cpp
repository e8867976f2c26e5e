// The event log: a full log of 11500 events decoded and put into the event list, and read
// from the simulated panel over a pseudo-terminal paced like the 460800-baud USB line,
// beside the bare wire time of the bytes moved.
#include <chrono>
#include <cstdio>
#include <cstring>

#include <QApplication>

#include "image/module_records.h"
#include "image/texts.h"
#include "link/serial_byte_link.h"
#include "online/event_list_model.h"
#include "online/events_page.h"
#include "protocol/command_queue.h"
#include "protocol/event_decoder.h"
#include "protocol/event_log.h"
#include "protocol/transfer.h"
#include "paced_sim_link.h"
#include "sim/panel_simulator.h"
#include "sim/sim_commands.h"
#include "support/recording_feedback.h"

using namespace kyr;
using namespace kyr::sim;

namespace {

constexpr double WireBytesPerSecond = 460800.0 / 10.0;   // 10 bits a byte

double since(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

} // namespace

// Only the read decides the exit code: 1 when the simulated line can't be opened or the records
// differ, else 0. Slow decoding or a wrong row count is printed and changes nothing.
int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    TextTable::instance().load(QStringLiteral(":/kyr/lang_strings.sil"));
    // A relative path, found only when the program is started from a directory that holds `data`.
    // Neither result is checked.
    TextTable::instance().load(QStringLiteral("data/lang_strings.sil"));

    // Filled from the simulator's own record generator. It feeds the decoding and the list below,
    // and at the end it is what the records read over the wire are compared with.
    EventBuffer buffer;
    for (int i = 0; i < EventCapacity; ++i) {
        const auto r = SimCommandPanel::EventRecordFor(i);
        std::memcpy(buffer.records.data() + size_t(i) * EventRecordSize, r.data(), r.size());
    }
    buffer.count = EventCapacity;

    std::printf("Event log of %d events:\n", EventCapacity);
    ModuleNames modules;
    modules.Build();
    for (Language l : {Language::Polish, Language::English}) {
        TextTable::instance().setLanguage(l);
        const int rounds = 5;
        // The fastest of the rounds is kept, which leaves out first-use costs and disturbance by
        // other processes; the start value is above any real time.
        double decode = 1e9, show = 1e9;
        for (int k = 0; k < rounds; ++k) {
            auto start = std::chrono::steady_clock::now();
            // Loading the texts lies inside the timed part, so the decode figure includes it.
            const EventTexts texts = EventTexts::Load(TextTable::instance(), l);
            const auto rows = DecodeEventLog(buffer, texts, modules);
            decode = std::min(decode, since(start));
            if (rows.size() != size_t(EventCapacity)) std::printf("  (wrong row count %zu)\n", rows.size());
        }
        // Queue and feedback are declared before the page that is attached to them, so they are
        // destroyed after it.
        CommandQueue queue;
        test::RecordingFeedback feedback;
        EventsPage page;
        page.attach(queue, &queue, feedback, buffer, &modules);
        page.resize(1000, 600);
        page.show();
        // Handles the events of the first showing now, so that they don't fall into the first
        // timed round.
        QCoreApplication::processEvents();
        for (int k = 0; k < rounds; ++k) {
            auto start = std::chrono::steady_clock::now();
            page.ShowEvents();
            QCoreApplication::processEvents();   // the list paints its rows
            show = std::min(show, since(start));
        }
        std::printf("  %-8s decode %7.1f ms, decode and show in the list %7.1f ms (goal: under 250 ms)\n",
                    l == Language::Polish ? "Polish" : "English", decode * 1000, show * 1000);
    }

    // The read over the paced wire.
    SimConfig config;
    PanelSimulator simulator(config);
    SimCommandPanel panel;
    // The simulated panel has to hold as many events as the buffer, or the comparison at the end
    // fails.
    panel.eventCount = EventCapacity;
    InstallCommandHandlers(simulator, panel);
    SerialByteLink link;
    if (!bench::OpenPacedSimulator(simulator, link, "bench_events")) return 1;
    LinkState state;
    LinkFlags flags;   // USB: XMODEM, plain
    TransferLayer transfer(link, state, flags);
    // Drops what arrived before the request, so the first block received belongs to the answer.
    transfer.io().PurgeInput();
    int texts = 0;
    EventReadIo io;
    io.receive = [&](uint8_t* into, int max) { return transfer.ReceiveBlock(into, max); };
    // The texts are counted and not shown, so the 50 ms the program holds each one stay out of the
    // measured time. They are added up in the output instead: 20 texts make 1.0 s.
    io.message = [&](const QString&) { ++texts; };
    EventBuffer read;
    // Taken before the request goes out and summed over both directions, so the request and the
    // replies to blocks count as wire bytes too.
    const long long before = simulator.bytesSent() + simulator.bytesReceived();
    const auto start = std::chrono::steady_clock::now();
    const uint8_t request[2] = {4, 1};
    // The log is read only if the request was sent; otherwise `ok` is false and the records count
    // as different.
    const bool ok = transfer.SendBlock(request, 2) > 0 && ReadEventLog(io, read);
    const double seconds = since(start);
    const long long wire = simulator.bytesSent() + simulator.bytesReceived() - before;
    // The least time the line needs for these bytes: 460800 bytes at 46080 a second take 10 s, and
    // a read of 12 s then prints a ratio of 1.20. What lies above 1 is waiting and processing.
    const double wireSeconds = double(wire) / WireBytesPerSecond;
    // Compares the whole record area, not just the part the read filled, so a log cut short shows
    // up as different.
    const bool same = ok && std::memcmp(read.records.data(), buffer.records.data(), buffer.records.size()) == 0;
    std::printf("Read of the whole log over a pseudo-terminal at 460800 baud:\n");
    std::printf("  %7.3f s  %8lld bytes on the wire (%d bytes of records)  wire time %6.3f s  ratio %5.2f\n", seconds,
                wire, EventCapacity * EventRecordSize, wireSeconds, seconds / wireSeconds);
    std::printf("  %d status texts; the program holds each 50 ms: %.1f s more in the window\n", texts, texts * 0.05);
    std::printf("  records read %s\n", same ? "identical" : "DIFFERENT");
    link.close();
    simulator.stop();
    return same ? 0 : 1;
}
