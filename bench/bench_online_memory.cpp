// Heap kept by each view of the online status after many polls of the busy simulated
// panel: each view is given a first run of polls, then as many again, and the heap it
// holds more after the second run is printed (a view with bounded histories keeps about
// as much after the second run as after the first, once the first filled them: the alarm
// memo holds 4000 lines, so give it 8000 polls to see it flat). Beside it, the time per
// poll of each run, painting included: a view that fills its history must not get slower
// once it is full. Figures only.
//
//   bench_online_memory [polls per run, default 1000]
#include <malloc.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

#include <QApplication>
#include <QDateTime>
#include <QTextDocument>
#include <QElapsedTimer>
#include <QPlainTextEdit>

#include "image/texts.h"
#include "online/module_grids.h"
#include "online/online_page.h"
#include "online/tmemoryinputswindow.h"
#include "online/tonline.h"
#include "online/ttempplotwindow.h"
#include "online/twinouts.h"
#include "protocol/alarms.h"
#include "sim/sim_status.h"

using namespace kyr;

namespace {

long long heapInUse() {
    malloc_trim(0);
    return (long long)mallinfo2().uordblks;
}

// Runs `polls` polls through `show` twice; prints what the second run kept.
void measure(const char* what, int polls, const std::function<void(const OnlineStatus&, const OnlineEvents&, int)>& show,
             const std::function<QString()>& kept = {}) {
    std::vector<std::vector<uint8_t>> blocks;
    for (int step = 0; step < 60; ++step) blocks.push_back(sim::BusyPanelBlock(38, step));
    std::shared_ptr<const OnlineStatus> previous;
    long long marks[3] = {};
    double usPerPoll[2] = {};
    int poll = 0;
    for (int run = 0; run < 2; ++run) {
        marks[run] = heapInUse();
        QElapsedTimer time;
        time.start();
        for (int i = 0; i < polls; ++i, ++poll) {
            auto now = std::make_shared<const OnlineStatus>(CutOnlineStatus(blocks[size_t(poll) % blocks.size()], 38));
            const OnlineEvents events = DetectOnlineEvents(previous.get(), *now);
            show(*now, events, poll);
            QCoreApplication::processEvents();
            previous = std::move(now);
        }
        usPerPoll[run] = double(time.nsecsElapsed()) / 1000.0 / polls;
    }
    marks[2] = heapInUse();
    std::printf("  %-36s first %6d polls %+8.1f KB %7.1f us/poll, next %6d polls %+8.1f KB %7.1f us/poll%s\n", what,
                polls, double(marks[1] - marks[0]) / 1024.0, usPerPoll[0], polls, double(marks[2] - marks[1]) / 1024.0,
                usPerPoll[1], kept ? qPrintable(QStringLiteral("; ") + kept()) : "");
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    TextTable::instance().load(QStringLiteral(KYR_SOURCE_DIR "/data/lang_strings.sil"));
    const int polls = argc > 1 ? std::max(100, atoi(argv[1])) : 1000;
    std::printf("Heap kept by the online views after polls of the busy simulated panel (bounded: the next run adds "
                "about nothing):\n");
    {
        OnlinePage page;
        page.show();
        measure("online page", polls, [&](const OnlineStatus& s, const OnlineEvents& e, int) {
            page.ShowOnlineStatus(s, e, QString());
        }, [&] {
            return QStringLiteral("alarm lines %1").arg(page.alarm_panel->document()->blockCount());
        });
    }
    {
        ModuleGridsPage grids;
        grids.show();
        measure("module grids", polls, [&](const OnlineStatus& s, const OnlineEvents& e, int) {
            grids.ShowKeyfobStatus(s, e);
            grids.ShowPowerSupplyStatus(s);
            grids.RefreshPanelStatus(s);
            grids.ShowPlcStatus(s);
            grids.ShowExpanderOutputs(s);
            grids.ShowExpanderInputs(s);
            grids.ShowEnvSensorStatus(s);
            grids.ShowRadioModuleVersions(s);
            grids.ShowShutterStatus(s);
            grids.ShowLightStatus(s);
            grids.ShowNfcStatus(s, e);
        });
    }
    {
        Tonline inputs;
        Twinouts outputs;
        inputs.show();
        outputs.show();
        measure("input and output windows", polls, [&](const OnlineStatus& s, const OnlineEvents&, int) {
            inputs.ShowInputs(s);
            outputs.ShowOutputs(s);
        });
    }
    {
        TMemoryInputsWindow history;
        history.panelConnected = [] { return true; };
        history.show();
        history.RecordClick();
        measure("input history (one sample a poll)", polls, [&](const OnlineStatus& s, const OnlineEvents&, int) {
            history.SampleTick(&s, true);
        });
    }
    {
        TtempPlotWindow plot;
        plot.show();
        const QDateTime t0 = QDateTime::currentDateTime();
        measure("temperature plot (one point a poll)", polls, [&](const OnlineStatus& s, const OnlineEvents&, int poll) {
            if (s.envSensors) plot.AddReadings(*s.envSensors, t0.addSecs(30 * poll));
        });
    }
    return 0;
}
