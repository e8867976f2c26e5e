/*
 * Turns command-line switches into a probe request and then works the connection control from a
 * repeating timer, as a user would. StartConnectedProbe replaces listUsbPorts so that detection
 * sees just the given port, waits for it to be reported, and triggers the connect action once.
 * When panelConnected becomes true it prints a line and shows the requested page and windows.
 */
#include "app/connected_probe.h"

#include <cstdio>
#include <cstring>
#include <memory>

#include <QAction>
#include <QTimer>

#include "app/application.h"
#include "app/connection_control.h"
#include "online/online_page.h"
#include "pages/zones/zones_page.h"

namespace kyr {

ConnectedProbe ConnectedProbeFrom(int argc, char** argv) {
    ConnectedProbe probe;
    // The bound keeps argv[k + 1] in range, so a switch given as the last argument is ignored. A
    // repeated port or page switch overwrites the earlier value, while window names add up.
    for (int k = 1; k + 1 < argc; ++k) {
        if (std::strcmp(argv[k], "--probe-port") == 0) probe.port = QString::fromLocal8Bit(argv[k + 1]);
        if (std::strcmp(argv[k], "--probe-page") == 0) probe.page = QString::fromLocal8Bit(argv[k + 1]);
        if (std::strcmp(argv[k], "--probe-show") == 0) probe.windows << QString::fromLocal8Bit(argv[k + 1]);
    }
    return probe;
}

void StartConnectedProbe(ApplicationWindows& w, const ConnectedProbe& probe) {
    if (!probe.requested()) return;
    ConnectionControl& c = w.okno->connection();
    const QString port = probe.port;
    c.listUsbPorts = [port] { return QStringList{port}; };
    // Detection finds the port on its own tick; then connect once, then show the page.
    auto* tick = new QTimer(w.okno);
    tick->setInterval(100);
    // Shared between ticks, because the lambda's own captures are const.
    auto opened = std::make_shared<bool>(false);
    QObject::connect(tick, &QTimer::timeout, w.okno, [&w, &c, tick, opened, probe] {
        if (!*opened) {
            if (!c.state().usbPanelPresent.load() || c.usbPortName() != probe.port) return;
            *opened = true;
            c.openCommAction()->trigger();
            return;
        }
        if (!c.state().panelConnected.load()) return;
        tick->stop();
        // deleteLater, since the timer is still emitting the signal being handled.
        tick->deleteLater();
        // The script counts the run only once this line came.
        std::printf("probe-connected %s\n", qPrintable(probe.port));
        // Output to a pipe is normally block-buffered, so without the flush a waiting reader would
        // not get the line yet.
        std::fflush(stdout);
        if (probe.page == QLatin1String("online")) {
            if (auto* online = w.okno->findChild<OnlinePage*>()) w.okno->showPage(online);
        } else if (probe.page == QLatin1String("settings")) {
            if (w.pages.zones) w.okno->showPage(w.pages.zones);
        }
        for (QWidget* window : w.all())
            if (probe.windows.contains(window->objectName())) window->show();
    });
    tick->start();
}

} // namespace kyr
