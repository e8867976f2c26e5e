#pragma once
// The real main window (offscreen) connected to the panel simulator over a
// pseudo-terminal, with the USB detection pointed at the simulator's port and the
// thread's pauses shortened.
#include <mutex>

#include <QComboBox>
#include <QLabel>
#include <QProgressBar>
#include <QTest>

#include "app/connection_control.h"
#include "protocol/commands.h"
#include "sim/panel_simulator.h"
#include "support/comm_thread_fixture.h"
#include "support/shell_fixture.h"

namespace kyr::test {

struct ConnectionFixture : ShellFixture {
    std::unique_ptr<sim::PanelSimulator> simulator;
    std::mutex portLock;
    QString simulatorPort;

    void setPort(const QString& p) {
        std::lock_guard l(portLock);
        simulatorPort = p;
    }
    QString port() {
        std::lock_guard l(portLock);
        return simulatorPort;
    }

    ConnectionControl& connection() { return okno->connection(); }

    // Starts the window and a simulator on a new pseudo-terminal.
    Tokno& startWithPanel(sim::SimConfig config = sim::SimConfig()) {
        config.framing = sim::SimFraming::Xmodem;
        config.pollIntervalMs = 5;
        simulator = std::make_unique<sim::PanelSimulator>(config);
        QString error;
        setPort(simulator->startPty(&error));
        EXPECT_FALSE(port().isEmpty()) << error.toStdString();
        Tokno& w = start();
        aimAtSimulator(w.connection());
        return w;
    }

    // Short thread pauses, and the USB detection finds the simulator's port at once.
    void aimAtSimulator(ConnectionControl& c) {
        c.timings = QuickCommTimings();
        // The program's own transfer waits: short ones lose requests on a loaded machine.
        c.transferTimings = TransferTimings();
        c.closeRestartWaitMs = 300;
        c.listUsbPorts = [this] {
            const QString p = port();
            return p.isEmpty() ? QStringList() : QStringList{p};
        };
        c.setUsbDetectInterval(20);
    }

    bool waitFor(const std::function<bool()>& condition, int ms = 20000) { return QTest::qWaitFor(condition, ms); }

    bool connectUsb() { return connectUsbOf(connection()); }
    // The same for a program started by the test itself (its own main window).
    bool connectUsbOf(ConnectionControl& c) {
        // The detection must have found this simulator's terminal, not one of an earlier run.
        if (!waitFor([&] { return c.state().usbPanelPresent.load() && c.usbPortName() == port(); })) return false;
        c.openCommAction()->trigger();
        return waitFor([&] { return c.state().panelConnected.load(); });
    }

    // A few more status polls reached the panel: the thread has run passes since, so a
    // request that was going to be queued would have gone out by now.
    bool pollsGoOn(int polls = 3) {
        const int before = countOf(CmdStatusPoll);
        return waitFor([&] { return countOf(CmdStatusPoll) >= before + polls; });
    }

    int countOf(int code) const {
        int n = 0;
        for (const auto& m : simulator->messages()) n += !m.empty() && m[0] == code;
        return n;
    }

    void TearDown() override {
        okno.reset();
        if (simulator) simulator->stop();
        ShellFixture::TearDown();
    }
};

} // namespace kyr::test
