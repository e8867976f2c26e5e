// The time charts with an hour and with a week of 30-second points kept: the temperature
// plot (eight sensors) and the radio hub's signal window (32 devices and the noise, 16
// shutter controllers, 8 sensors). For each: the window thread's time for one sample with
// the window on screen (its drawing included), with the window closed after it was shown,
// and the time to show the window (offscreen, painting included). Figures only.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <vector>

#include <QApplication>

#include "image/texts.h"
#include "online/ttempplotwindow.h"
#include "protocol/online_status.h"
#include "radio/tqhnrssi.h"
#include "sim/sim_status.h"

using namespace kyr;
using Clock = std::chrono::steady_clock;

namespace {

const QDateTime Start = QDateTime::fromSecsSinceEpoch(1700000000);
constexpr int HourPoints = 120;
constexpr int WeekPoints = 7 * 24 * 120;

double msSince(Clock::time_point t0) { return std::chrono::duration<double, std::milli>(Clock::now() - t0).count(); }

// Everything the window thread has to do after a change: reloads, layout, painting.
void settle() {
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// Repeats `once` (which returns its own time in ms) until `budgetMs` is spent or `most`
// runs were made, at least three; the median.
double measure(const std::function<double()>& once, double budgetMs = 1500, int most = 200) {
    std::vector<double> times;
    const auto t0 = Clock::now();
    while (int(times.size()) < most && (times.size() < 3 || msSince(t0) < budgetMs)) times.push_back(once());
    return median(times);
}

struct Figures {
    double shownSample, hiddenSample, firstShow, show;
};

// The same steps for either window: fill the history with the window never shown, show
// it, sample on screen, close it and sample, show it again.
Figures run(QWidget& window, const std::function<void(int pass)>& sample, int history) {
    for (int k = 0; k < history; ++k) sample(k);
    int next = history;
    auto t0 = Clock::now();
    window.show();
    settle();
    Figures f{};
    f.firstShow = msSince(t0);
    f.shownSample = measure([&] {
        const auto t = Clock::now();
        sample(next++);
        settle();
        return msSince(t);
    });
    window.hide();
    settle();
    f.hiddenSample = measure([&] {
        const auto t = Clock::now();
        sample(next++);
        settle();
        return msSince(t);
    });
    f.show = measure(
        [&] {
            sample(next++);   // something new to show
            settle();
            const auto t = Clock::now();
            window.show();
            settle();
            const double ms = msSince(t);
            window.hide();
            settle();
            return ms;
        },
        1500, 20);
    return f;
}

void print(const char* what, int history, const Figures& f) {
    std::printf("%-22s %-5s (%5d points a line): one sample %8.3f ms shown, %8.3f ms closed after shown; "
                "showing %8.2f ms (first), %8.2f ms (again)\n",
                what, history == HourPoints ? "hour" : "week", history, f.shownSample, f.hiddenSample, f.firstShow, f.show);
}

std::vector<EnvSensorReadings> temperatureReadings() {
    std::vector<EnvSensorReadings> readings;
    for (int k = 0; k < 60; ++k) {
        sim::StatusBlockBuilder b(38);
        for (int i = 0; i < 8; ++i) b.temperature(i, 0x01, float(18 + i + 3 * ((k + i * 7) % 13) / 13.0));
        if (k == 17) b.temperature(2, 0x11, 0);   // a failed reading now and then
        readings.push_back(*CutOnlineStatus(b.bytes(), 38).envSensors);
    }
    return readings;
}

std::vector<HubImage> hubReadings() {
    std::vector<HubImage> images(60);
    for (int k = 0; k < 60; ++k) {
        HubImage& h = images[size_t(k)];
        for (int p = 0; p < HubDevicePositions; ++p) h.deviceRadio[size_t(p)][3] = uint8_t(-50 - p - (k + p) % 9);
        h.deviceStates[5][1] = k == 23 ? 1 : 0;
        for (int s = 0; s < HubShutterCount; ++s) h.shutterRadio[size_t(s)][1] = uint8_t(-60 - s - (k + s) % 7);
        for (int t = 0; t < HubSensorCount; ++t) {
            h.sensors[size_t(t)][3] = uint8_t(-70 - t - (k + t) % 5);
            h.sensors[size_t(t)][5] = 1;
        }
        h.state[hubstate::Noise] = uint8_t(-100 - k % 4);
    }
    return images;
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    TextTable::instance().load(QStringLiteral(KYR_SOURCE_DIR "/data/lang_strings.sil"));
    const std::vector<EnvSensorReadings> temperatures = temperatureReadings();
    const std::vector<HubImage> hub = hubReadings();
    std::printf("time charts: 30-second points; a sample is one point per line (8 lines in the temperature plot, "
                "57 in the hub signal window)\n");
    for (const int history : {HourPoints, WeekPoints}) {
        TtempPlotWindow window;
        const Figures f = run(window,
                              [&](int k) { window.AddReadings(temperatures[size_t(k) % temperatures.size()], Start.addSecs(30 * k)); },
                              history);
        print("temperature plot", history, f);
    }
    for (const int history : {HourPoints, WeekPoints}) {
        TqhnRSSI window;
        const Figures f = run(window, [&](int k) { window.AddReadings(hub[size_t(k) % hub.size()], Start.addSecs(30 * k)); },
                              history);
        print("hub signal window", history, f);
    }
    std::printf("(the hub's lines keep a day of points, %d; the temperature plot's a week, %d)\n", TqhnRSSI::HistoryPoints,
                TtempPlotWindow::HistoryPoints);
    return 0;
}
