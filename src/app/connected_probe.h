#pragma once
// Measurement switches for scripts/bench.sh: `--probe-port <device>` makes the program
// take that device (a simulator's pseudo-terminal) as the panel's port and connect to it
// at once; `--probe-page online|settings` then shows the online page or a settings page,
// `--probe-show <window name>` (repeatable) a secondary window such as tempPlotWindow.
// Without the switches nothing here runs.
#include <QString>
#include <QStringList>

namespace kyr {

class ApplicationWindows;

struct ConnectedProbe {
    QString port;
    QString page;
    QStringList windows;
    bool requested() const { return !port.isEmpty(); }
};

ConnectedProbe ConnectedProbeFrom(int argc, char** argv);
// Call once the windows exist; the probe runs from the event loop.
void StartConnectedProbe(ApplicationWindows& windows, const ConnectedProbe& probe);

} // namespace kyr
