// The share of one processor core the whole program uses while it is connected to the
// panel simulator and polls it, with the online page shown and with a settings page
// shown. The simulator runs as a process of its own (kyrsimulator beside this program):
// only the program's own time counts. Figures only; median of several windows.
//
//   bench_connected [seconds per window, default 10] [windows, default 3] [simulator arguments]
//
// The simulator's arguments, when given, replace the busy panel's (e.g. `--pty` alone for a
// plain panel, or `--pty --wire-speed --busy-panel ...`).
#include <time.h>

#include <algorithm>
#include <cstdio>
#include <vector>

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include "app/application.h"
#include "app/connection_control.h"
#include "app/features.h"
#include "app/tokno.h"
#include "image/feedback.h"
#include "online/online_page.h"
#include "pages/zones/zones_page.h"

using namespace kyr;

namespace {

// Boxes would wait for a click: they are only counted.
struct QuietFeedback final : Feedback {
    int boxes = 0;
    void showStatus(const QString&) override {}
    void showPopUp(const QString&) override {}
    void errorBox(const QString& text) override {
        ++boxes;
        std::fprintf(stderr, "  (box: %s)\n", qPrintable(text));
    }
    bool askQuestion(const QString&) override { return true; }
    void errorBeep() override {}
    void infoBeep() override {}
    void remindToSend() override {}
};

double processSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

void runFor(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

bool waitUntil(const std::function<bool()>& condition, int ms) {
    const QDeadlineTimer deadline(ms);
    while (!condition()) {
        if (deadline.hasExpired()) return false;
        runFor(20);
    }
    return true;
}

// Share of a core (percent) in each window of `seconds`, and their median.
double measureShare(int seconds, int windows, std::vector<double>& each) {
    each.clear();
    for (int k = 0; k < windows; ++k) {
        QElapsedTimer wall;
        wall.start();
        const double cpu0 = processSeconds();
        runFor(seconds * 1000);
        each.push_back(100.0 * (processSeconds() - cpu0) / (double(wall.nsecsElapsed()) / 1e9));
    }
    std::vector<double> sorted = each;
    std::sort(sorted.begin(), sorted.end());
    return sorted[sorted.size() / 2];
}

void printShare(const char* what, double median, const std::vector<double>& each, int seconds) {
    std::printf("  %-28s %5.2f %% of a core (median of", what, median);
    for (double v : each) std::printf(" %.2f", v);
    std::printf("; %d s each)\n", seconds);
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int seconds = argc > 1 ? std::max(1, atoi(argv[1])) : 10;
    const int windows = argc > 2 ? std::max(1, atoi(argv[2])) : 3;
    QStringList simArgs = {QStringLiteral("--pty"), QStringLiteral("--busy-panel"), QStringLiteral("--env-sensors"),
                           QStringLiteral("--hub-devices"), QStringLiteral("sample")};
    if (argc > 3) {
        simArgs.clear();
        for (int k = 3; k < argc; ++k) simArgs << QString::fromLocal8Bit(argv[k]);
    }
    std::printf("The program connected to kyrsimulator %s (offscreen unless a platform is set):\n",
                qPrintable(simArgs.join(u' ')));

    QProcess simulator;
    simulator.setProcessChannelMode(QProcess::SeparateChannels);
    simulator.start(QCoreApplication::applicationDirPath() + QStringLiteral("/kyrsimulator"), simArgs);
    QString port;
    if (!waitUntil([&] {
            simulator.waitForReadyRead(0);
            while (simulator.canReadLine()) {
                const QString line = QString::fromLocal8Bit(simulator.readLine());
                const int at = line.indexOf(QStringLiteral("/dev/"));
                if (line.startsWith(QStringLiteral("Serving a simulated panel on")) && at >= 0)
                    port = line.mid(at).section(u' ', 0, 0);
            }
            return !port.isEmpty() || simulator.state() == QProcess::NotRunning;
        }, 20000) || port.isEmpty()) {
        std::printf("  the simulator did not start: %s\n", qPrintable(simulator.errorString()));
        return 0;
    }

    QTemporaryDir home;
    QuietFeedback feedback;
    ShellEnvironment env = ShellEnvironment::ForThisProgram();
    env.currentDir = env.programDir;
    env.userConfigDir = home.path();
    env.showSplash = false;
    env.recorder = &feedback;
    int result = 0;
    {
        ApplicationWindows w(env);
        ConnectionControl& c = w.okno->connection();
        c.listUsbPorts = [port] { return QStringList{port}; };
        if (!waitUntil([&] { return c.state().usbPanelPresent.load() && c.usbPortName() == port; }, 30000)) {
            std::printf("  the program did not find the simulator's port %s\n", qPrintable(port));
            result = 0;
        } else {
            c.openCommAction()->trigger();
            if (!waitUntil([&] { return c.state().panelConnected.load(); }, 30000)) {
                std::printf("  the program did not connect\n");
            } else {
                runFor(5000);   // past the first polls and the windows' first fill
                std::vector<double> each;
                if (auto* online = w.okno->findChild<OnlinePage*>()) {
                    w.okno->showPage(online);
                    printShare("online page shown", measureShare(seconds, windows, each), each, seconds);
                }
                if (w.pages.zones) {
                    w.okno->showPage(w.pages.zones);
                    printShare("a settings page shown", measureShare(seconds, windows, each), each, seconds);
                }
            }
            if (c.state().commThreadRunning) c.StopCommThread(true);
        }
    }
    simulator.terminate();
    if (!simulator.waitForFinished(5000)) simulator.kill();
    simulator.waitForFinished(5000);
    return result;
}
