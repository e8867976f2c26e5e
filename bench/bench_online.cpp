// One status poll with every module family present, from the compressed answer to what
// the online view takes from it: expansion, the cut into records, the grid texts and
// pictures, the three trouble lists, the alarm line and the change detection. Prints the
// time per poll beside the poll interval. Figures only; nothing is asserted.
#include <chrono>
#include <cstdio>
#include <vector>

#include <QCoreApplication>
#include <QDir>

#include "image/module_records.h"
#include "image/texts.h"
#include "protocol/alarms.h"
#include "protocol/komunikacja.h"
#include "protocol/lzjb.h"
#include "protocol/online_status.h"
#include "protocol/online_texts.h"
#include "protocol/troubles.h"
#include "sim/sim_status.h"

using namespace kyr;
using Clock = std::chrono::steady_clock;

namespace {

// What lasts from one poll to the next. `area` takes the expanded block and must be no smaller
// than the largest status block limit. `previous` is null until the first poll ends, and `names`
// must be built before polling. `sink` adds up something from the results so that the compiler
// can't drop the calls as unused.
struct Work {
    std::vector<uint8_t> area = std::vector<uint8_t>(4096);
    TroubleLists lists;
    ModuleNames names;
    std::shared_ptr<const OnlineStatus> previous;
    size_t sink = 0;
};

// Everything one poll costs in the program apart from painting.
void onePoll(Work& w, const std::vector<uint8_t>& answer, int firmware, bool withTexts) {
    // Goes in as the most bytes this firmware's block may have and comes back as the bytes
    // expanded, which is the length cut into records below.
    uint32_t produced = uint32_t(StatusBlockLimit(firmware));
    // The packed data starts after a two-byte length, so the answer must hold at least two bytes.
    // When expansion fails the poll ends here, and `previous` and the lists stay as they were.
    if (LzjbDecompress(answer.data() + 2, w.area.data(), uint32_t(answer.size() - 2), produced) != LzjbOk) return;
    auto now = std::make_shared<const OnlineStatus>(CutOnlineStatus({w.area.data(), produced}, firmware));
    const OnlineEvents events = DetectOnlineEvents(w.previous.get(), *now);
    w.sink += events.any();
    if (withTexts && now->system) {
        const OnlineStateMasks m = now->system->masks();
        // Without line values in the block, default ones stand in, so the 64 input texts are still
        // made.
        const LineValues values = now->lineValues ? *now->lineValues : LineValues{};
        for (int n = 0; n < 64; ++n) w.sink += size_t(InputValueText(m, values, n).size()) + size_t(InputStateImage(m, n));
        for (int n = 0; n < 40; ++n) w.sink += size_t(OutputStateImage(m, n));
        w.sink += size_t(ModemStatusText(now->system->modemBits()).size() + SignalText(*now->system).size() +
                         ClockText(*now->system).size() + RemoteConnectionTexts(*now->system).size());
        for (int p = 0; p < 4; ++p) w.sink += size_t(PartitionStateText(*now->system, p).size());
        for (int slot = 0; slot < status::ModuleSlots; ++slot)
            if (const ModuleRecord* r = now->Module(slot)) w.sink += size_t(ModuleFaultText(*r).size());
        if (now->envSensors)
            for (int i = 0; i < 8; ++i) w.sink += EnvSensorRowOf(*now->envSensors, EnvKind::Temperature, i).present;
        if (now->shutters)   // not sent below firmware 1.5
            for (const ShutterStatus& s : *now->shutters) w.sink += size_t(ShutterFaultText(ShutterFaultIndex(s)).size());
    }
    // The lists are updated in both modes, with or without the grid texts. The trouble texts are
    // made only when an update returns true.
    if (w.lists.UpdatePanelTroubles(*now)) w.sink += size_t(TroubleTexts(w.lists.panel(), w.names).size());
    if (w.lists.UpdateModemTroubles(*now)) w.sink += size_t(TroubleTexts(w.lists.modem(), w.names).size());
    if (w.lists.UpdateModuleTroubles(*now)) w.sink += size_t(TroubleTexts(w.lists.modules(), w.names).size());
    // Has to come last, since the move empties `now`. The status before it is let go here, so
    // freeing it is part of a poll's cost.
    w.previous = std::move(now);
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // The current directory comes before the program's own, and the first that loads ends the
    // search. If neither does, the run goes on without the file.
    for (const QString& dir : {QDir::currentPath(), QCoreApplication::applicationDirPath()})
        if (TextTable::instance().load(dir + QStringLiteral("/data/lang_strings.sil"))) break;

    const int pollIntervalMs = CommTimings().passPauseMs;
    std::printf("Status poll with every module family present (poll interval %d ms):\n", pollIntervalMs);
    // Tens are the major version and units the minor: 14 is 1.4, below the 1.5 from which shutters
    // are sent, and 38 is 3.8.
    for (int firmware : {14, 29, 30, 38}) {
        sim::StatusBlockBuilder b(firmware);
        b.everyModuleFamily();
        // Two bytes for the length, then the size of the unpacked block and 64 bytes to spare.
        std::vector<uint8_t> answer(2 + b.bytes().size() + 64);
        const uint32_t n = LzjbCompress(b.bytes().data(), answer.data() + 2, uint32_t(b.bytes().size()),
                                        uint32_t(answer.size() - 2));
        putU16(answer.data(), uint16_t(n));
        // Cut to the bytes really used, because onePoll takes the packed length from the vector's
        // size and not from the two length bytes.
        answer.resize(2 + n);

        for (bool texts : {false, true}) {
            // Fresh for each mode, so both start with no previous status and empty lists, and
            // neither gains from the other's state.
            Work w;
            w.names.Build();
            int rounds = 0;
            const auto t0 = Clock::now();
            double elapsed = 0;
            while (elapsed < 0.5) {
                // A hundred polls between clock readings keep the cost of reading the clock out of
                // the figure.
                for (int k = 0; k < 100; ++k) onePoll(w, answer, firmware, texts);
                rounds += 100;
                elapsed = std::chrono::duration<double>(Clock::now() - t0).count();
            }
            // 50000 polls in 0.5 s give 10 us each; against an interval of 1000 ms that would
            // print as 0.001%.
            const double perPollUs = elapsed / rounds * 1e6;
            // The last argument adds at most a space. It is there to use `sink` in the output,
            // which keeps the measured work from being optimised away.
            std::printf("  firmware %d.%d, %4zu bytes (%4u compressed), %-22s %8.1f us per poll = %.3f%% of %d ms%s\n",
                        firmware / 10, firmware % 10, b.bytes().size(), n,
                        texts ? "cut, lists and texts:" : "cut and lists:", perPollUs,
                        perPollUs / (pollIntervalMs * 1000.0) * 100.0, pollIntervalMs, w.sink ? "" : " ");
        }
    }
    return 0;
}
