#pragma once
// The whole program against a simulated panel with its module bus (scan, keyfob receiver,
// I/O gateway...), connected over a pseudo-terminal as an installer connects.
#include <functional>
#include <memory>

#include "app/application.h"
#include "app/connection_control.h"
#include "sim/sim_commands.h"
#include "sim/sim_modules.h"
#include "support/connection_fixture.h"

namespace kyr::test {

struct ModuleBusSession : ConnectionFixture {
    std::unique_ptr<ApplicationWindows> windows;
    sim::SimCommandPanel commands;
    sim::SimModuleBus bus;

    // `more` installs further handlers over the module bus's before the panel starts.
    void startPanel(const std::function<void(sim::PanelSimulator&)>& more = {},
                    const std::function<void(ConnectionControl&)>& beforeConnect = {}) {
        sim::SimConfig config;
        config.pollIntervalMs = 5;
        simulator = std::make_unique<sim::PanelSimulator>(config);
        sim::InstallCommandHandlers(*simulator, commands);
        sim::InstallModuleHandlers(*simulator, bus);
        if (more) more(*simulator);
        QString error;
        setPort(simulator->startPty(&error));
        ASSERT_FALSE(port().isEmpty()) << error.toStdString();
        windows = std::make_unique<ApplicationWindows>(environment());
        aimAtSimulator(link());
        if (beforeConnect) beforeConnect(link());
        ASSERT_TRUE(connectUsbOf(link()));
    }
    ConnectionControl& link() { return windows->okno->connection(); }

    void TearDown() override {
        if (windows) {
            link().open_commClick();
            waitFor([&] { return !link().state().commThreadRunning.load(); });
        }
        windows.reset();
        ConnectionFixture::TearDown();
    }
};

} // namespace kyr::test
