#pragma once
// The whole program (main window and secondary windows, offscreen) against the panel
// simulator over a pseudo-terminal, for tests of what the windows show of a panel.
#include <memory>
#include <vector>

#include "app/application.h"
#include "sim/panel_simulator.h"
#include "sim/sim_commands.h"
#include "support/connection_fixture.h"

namespace kyr::test {

struct WindowsSimFixture : ConnectionFixture {
    std::unique_ptr<ApplicationWindows> windows;

    sim::SimCommandPanel commands;

    // Runs on the simulator before it starts (command handlers, switches); by default the
    // panel's other commands are answered as sim_commands does.
    virtual void prepareSimulator(sim::PanelSimulator& s) { sim::InstallCommandHandlers(s, commands); }

    ApplicationWindows& startWindows(std::vector<uint8_t> block, int firmware = 38) {
        sim::SimConfig config;
        config.framing = sim::SimFraming::Xmodem;
        config.pollIntervalMs = 5;
        config.firmwareVersion = uint8_t(firmware);
        simulator = std::make_unique<sim::PanelSimulator>(config);
        simulator->setStatusBlock(std::move(block));
        prepareSimulator(*simulator);
        QString error;
        setPort(simulator->startPty(&error));
        EXPECT_FALSE(port().isEmpty()) << error.toStdString();
        windows = std::make_unique<ApplicationWindows>(environment());
        aimAtSimulator(windows->okno->connection());
        return *windows;
    }
    ConnectionControl& link() { return windows->okno->connection(); }
    bool connect() { return connectUsbOf(link()); }
    void TearDown() override {
        if (windows && link().state().commThreadRunning) link().StopCommThread(true);
        windows.reset();
        if (simulator) simulator->stop();
        ShellFixture::TearDown();
    }
};

} // namespace kyr::test
