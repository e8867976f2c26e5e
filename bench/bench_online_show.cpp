// One status poll shown on the screen's side with every module family present: the cut,
// the change detection, the online page, the online input and output windows and every
// module grid, as the program runs them after each poll (offscreen, painting not
// included); then the time to add a line to the full alarm list, with the page never
// shown, shown (its painting included) and hidden again. Figures only.
#include <chrono>
#include <cstdio>
#include <memory>
#include <vector>

#include <QApplication>
#include <QPlainTextEdit>

#include "image/texts.h"
#include "online/module_grids.h"
#include "online/online_page.h"
#include "online/tonline.h"
#include "online/twinouts.h"
#include "protocol/alarms.h"
#include "sim/sim_status.h"

using namespace kyr;
using Clock = std::chrono::steady_clock;

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    TextTable::instance().load(QStringLiteral(KYR_SOURCE_DIR "/data/lang_strings.sil"));
    OnlinePage page;
    ModuleGridsPage grids;
    grids.shownInputExpander = grids.shownOutputExpander = grids.shownEnvSensorModule = 0;
    grids.shownNfcReader = grids.shownShutterModule = grids.shownLightModule = 0;
    Tonline inputs;
    Twinouts outputs;

    std::vector<std::vector<uint8_t>> blocks;
    for (int step = 0; step < 60; ++step) blocks.push_back(sim::BusyPanelBlock(38, step));
    std::shared_ptr<const OnlineStatus> previous;
    const int polls = 3000;
    const auto start = Clock::now();
    for (int i = 0; i < polls; ++i) {
        const std::vector<uint8_t>& b = blocks[size_t(i) % blocks.size()];
        auto now = std::make_shared<const OnlineStatus>(CutOnlineStatus(b, 38));
        const OnlineEvents events = DetectOnlineEvents(previous.get(), *now);
        inputs.ShowInputs(*now);
        outputs.ShowOutputs(*now);
        page.ShowOnlineStatus(*now, events, QString());
        grids.ShowKeyfobStatus(*now, events);
        grids.ShowPowerSupplyStatus(*now);
        grids.RefreshPanelStatus(*now);
        grids.ShowPlcStatus(*now);
        grids.ShowExpanderOutputs(*now);
        grids.ShowExpanderInputs(*now);
        grids.ShowEnvSensorStatus(*now);
        grids.ShowRadioModuleVersions(*now);
        grids.ShowShutterStatus(*now);
        grids.ShowLightStatus(*now);
        grids.ShowNfcStatus(*now, events);
        previous = std::move(now);
    }
    const double us = std::chrono::duration<double, std::micro>(Clock::now() - start).count() / polls;
    std::printf("online view, one poll shown (every module family): %.1f us per poll; poll interval about 200000 us "
                "(%.3f %% of it)\n",
                us, 100.0 * us / 200000.0);

    // The alarm list once it holds its most lines: each new line drops the oldest. Lines
    // are added whether the page is on screen or not.
    auto addLines = [&page] {
        page.alarm_panel->clear();
        for (int i = 0; i < OnlineMemoLineLimit; ++i) page.AppendAlarmLine(QString::number(i), AlarmColour::DarkRed);
        QCoreApplication::processEvents();
        const int lines = 500;
        const auto full = Clock::now();
        for (int i = 0; i < lines; ++i) {
            page.AppendAlarmLine(QStringLiteral("Alarm wej\u015bcia %1").arg(i), AlarmColour::Orange);
            QCoreApplication::processEvents();
        }
        return std::chrono::duration<double, std::micro>(Clock::now() - full).count() / lines;
    };
    const double neverShown = addLines();
    page.resize(1000, 700);
    page.show();
    const double shown = addLines();
    page.hide();
    const double hidden = addLines();
    std::printf("alarm list full (%d lines), one line added: %.1f us on a page never shown, %.1f us shown, "
                "%.1f us hidden after being shown\n",
                OnlineMemoLineLimit, neverShown, shown, hidden);
    return 0;
}
