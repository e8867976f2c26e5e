#pragma once
// The whole program (main window and secondary windows, offscreen) against the panel
// simulator over a pseudo-terminal, for tests of what the windows show of a panel.
#include <memory>
#include <vector>

#include <QStackedWidget>
#include <QTabWidget>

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
    // Replaces the simulator by a new one with `block` on a new pseudo-terminal and points
    // the program's port at it, as when the panel comes back on another device node.
    void moveToNewSimulator(std::vector<uint8_t> block) {
        auto next = std::make_unique<sim::PanelSimulator>(simulator->config());
        next->setStatusBlock(std::move(block));
        prepareSimulator(*next);
        QString error;
        const QString device = next->startPty(&error);
        ASSERT_FALSE(device.isEmpty()) << error.toStdString();
        simulator = std::move(next);
        setPort(device);
    }
    ConnectionControl& link() { return windows->okno->connection(); }
    // Puts `view` on screen as a person would look at it: its window shown, the main
    // window's page and every tab that hold it made current. The poll feed paints only
    // views on screen, and brings a view up to date from the last poll when it is shown.
    void showView(QWidget* view) {
        Tokno& okno = *windows->okno;
        for (QWidget* w = view; w && w->parentWidget(); w = w->parentWidget()) {
            auto* stack = qobject_cast<QStackedWidget*>(w->parentWidget());
            if (!stack) continue;
            if (stack == okno.pageStack()) okno.showPage(w);
            else if (auto* tabs = qobject_cast<QTabWidget*>(stack->parentWidget())) tabs->setCurrentWidget(w);
            else stack->setCurrentWidget(w);
        }
        view->window()->show();
    }
    bool connect() { return connectUsbOf(link()); }
    void TearDown() override {
        if (windows && link().state().commThreadRunning) link().StopCommThread(true);
        windows.reset();
        if (simulator) simulator->stop();
        ShellFixture::TearDown();
    }
};

} // namespace kyr::test
