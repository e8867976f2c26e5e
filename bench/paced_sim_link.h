// The simulated panel at the wire's own speed on a pseudo-terminal, opened as the USB
// port: what the transfer benchmarks measure against.
#pragma once

#include <cstdio>

#include <QString>

#include "link/serial_byte_link.h"
#include "sim/panel_simulator.h"

namespace kyr::bench {

// Paces the simulator like the wire, serves it on a terminal and opens `link` on it;
// prints why and returns false when that fails.
inline bool OpenPacedSimulator(sim::PanelSimulator& simulator, SerialByteLink& link, const char* benchmark) {
    sim::SimFaults faults;
    faults.byteDelayNs = sim::WireSpeedByteDelayNs;
    simulator.setFaults(faults);
    QString error;
    const QString port = simulator.startPty(&error);
    if (port.isEmpty() || !link.open(port)) {
        std::fprintf(stderr, "%s: cannot open the simulator's terminal: %s %s\n", benchmark, qPrintable(error),
                     qPrintable(link.errorString()));
        return false;
    }
    return true;
}

} // namespace kyr::bench
