// A bare Qt main window (menu, tool bar, status bar, a label) for scripts/bench.sh to set the
// program's start-up time and idle CPU share beside: with --startup-probe it prints when
// it first waits for input with the window on screen and quits; without it it stays open.
#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>
#include <QStatusBar>
#include <QToolBar>

#include "app/startup_probe.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (kyr::StartupProbeRequested(argc, argv)) kyr::InstallStartupProbe();
    QMainWindow window;
    window.menuBar()->addMenu(QStringLiteral("Plik"))->addAction(QStringLiteral("Zamknij"), &app, &QApplication::quit);
    window.addToolBar(QStringLiteral("Pasek"))->addAction(QStringLiteral("Połącz"));
    window.setCentralWidget(new QLabel(QStringLiteral("Brak połączenia")));
    window.statusBar()->showMessage(QStringLiteral("Gotowy"));
    window.resize(1000, 700);
    window.show();
    return QApplication::exec();
}
