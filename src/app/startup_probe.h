#pragma once
// Start-up measurement for scripts/bench.sh: with --startup-probe the program prints the
// wall-clock time (milliseconds since the epoch) at which it first waits for input with
// its main window on screen, then quits. The script compares it with the moment it
// started the program, and does the same with a bare Qt main window.
#include <cstdio>
#include <cstring>

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QDateTime>
#include <QMainWindow>
#include <QWindow>

namespace kyr {

inline bool StartupProbeRequested(int argc, char** argv) {
    for (int k = 1; k < argc; ++k)
        if (std::strcmp(argv[k], "--startup-probe") == 0) return true;
    return false;
}

// Call after QApplication exists and before the main window is made.
inline void InstallStartupProbe() {
    auto* dispatcher = QAbstractEventDispatcher::instance();
    QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, qApp, [] {
        static bool done = false;
        if (done) return;
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (!qobject_cast<QMainWindow*>(w) || !w->isVisible() || !w->windowHandle() || !w->windowHandle()->isExposed())
                continue;
            done = true;
            std::printf("idle-at-ms %lld\n", QDateTime::currentMSecsSinceEpoch());
            std::fflush(stdout);
            QCoreApplication::exit(0);
            return;
        }
    });
}

} // namespace kyr
