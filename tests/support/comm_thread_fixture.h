#pragma once
// A communication thread on its own, reporting to a recorder, against the panel simulator
// on an in-memory link (or a pseudo-terminal). Pauses are shortened; every wait is bounded.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <thread>

#include <QDeadlineTimer>

#include "link/memory_byte_link.h"
#include "link/serial_byte_link.h"
#include "protocol/commands.h"
#include "protocol/komunikacja.h"
#include "sim/panel_simulator.h"
#include "support/recording_comm_window.h"

namespace kyr::test {

inline bool WaitUntil(const std::function<bool()>& condition, int ms = 20000) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

inline CommTimings QuickCommTimings() {
    CommTimings t;
    t.startMs = 0;
    t.passPauseMs = 5;
    t.idleMs = 5;
    t.handshakeRetryMs = 5;
    t.incompatiblePauseMs = 10;
    t.linkLostPauseMs = 10;
    t.portWaitStepMs = 5;
    t.reopenFirstMs = 5;
    t.reopenSecondMs = 5;
    t.restartWordSeconds = 3;
    t.restartPortMs = 50;
    t.passwordWordSeconds = 3;
    t.decodeErrorPauseMs = 0;
    t.bankPauseMs = 0;
    t.confirmPauseMs = 0;
    t.confirmSeconds = 5;
    t.touchPanelSeconds = 5;
    t.touchPanelErrorPauseMs = 0;
    return t;
}

inline TransferTimings QuickThreadTransferTimings() {
    TransferTimings t;
    t.startWaitMs = 60;
    t.frameWaitMs = 40;
    t.framePauseMs = 0;
    t.framePauseFastMs = 0;
    t.frameEndPauseMs = 0;
    return t;
}

struct CommThreadFixture : ::testing::Test {
    std::unique_ptr<sim::PanelSimulator> simulator;
    RecordingCommWindow window;
    LinkState state;
    LinkFlags flags;
    CommandQueue queue;
    std::unique_ptr<Komunikacja> thread;
    std::atomic<int> opens{0};
    // The thread's pauses and transfer waits; a test that runs waits out sets them shorter
    // before start().
    CommTimings commTimings = QuickCommTimings();
    TransferTimings transferTimings = QuickThreadTransferTimings();

    // Starts the simulator and the thread. On a memory link every (re)open makes a new
    // pair and serves the simulator on its other end.
    void start(sim::SimConfig config = sim::SimConfig(), bool usb = true, sim::SimFraming framing = sim::SimFraming::Xmodem,
               std::function<void(Komunikacja&)> prepare = {}) {
        config.framing = framing;
        config.pollIntervalMs = 5;
        simulator = std::make_unique<sim::PanelSimulator>(config);
        flags.directLink = framing == sim::SimFraming::XmodemEnciphered;
        flags.bridgeLink = framing == sim::SimFraming::SingleFrame;
        state.remoteSession = !usb;
        CommSetup setup;
        setup.usb = usb;
        setup.timings = commTimings;
        setup.transferTimings = transferTimings;
        setup.transferKey = simulator->transferKey();
        setup.usbPortName = [] { return QStringLiteral("memory"); };
        setup.openLink = [this](QString*) -> std::unique_ptr<ByteLink> {
            ++opens;
            auto pair = MemoryByteLink::createPair();
            simulator->startOn(std::move(pair.second));
            return std::move(pair.first);
        };
        thread = std::make_unique<Komunikacja>(std::move(setup), state, flags, queue, window);
        if (prepare) prepare(*thread);
        state.commThreadRunning = true;
        thread->start();
    }

    bool linkedUp(int times = 1) {
        return WaitUntil([&] { return window.count(&RecordingCommWindow::linkUps) >= times && state.panelConnected; });
    }

    void TearDown() override {
        if (thread) {
            thread->requestStop();
            state.linkAbort = true;
            EXPECT_TRUE(thread->wait(QDeadlineTimer(20000)));
            thread.reset();
        }
        if (simulator) simulator->stop();
    }

    // The codes the simulator received, in order.
    std::vector<int> codes() const {
        std::vector<int> out;
        for (const auto& m : simulator->messages()) out.push_back(m.empty() ? -1 : m[0]);
        return out;
    }
};

} // namespace kyr::test
