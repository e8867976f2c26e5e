#pragma once
// The main window's connection over USB to a simulated panel on a pseudo-terminal, as the
// session tests open it: quick timings, the port listed as the panel's, then connected.
#include <gtest/gtest.h>

#include <QStringList>
#include <QTest>

#include "app/connection_control.h"
#include "sim/panel_simulator.h"
#include "support/comm_thread_fixture.h"

namespace kyr::test {

// A simulator that answers over XMODEM framing and polls quickly.
inline sim::SimConfig QuickXmodemConfig() {
    sim::SimConfig config;
    config.framing = sim::SimFraming::Xmodem;
    config.pollIntervalMs = 5;
    return config;
}

// Finds the panel on `port` and connects to it (use with ASSERT_NO_FATAL_FAILURE).
inline void ConnectOverUsb(ConnectionControl& c, const QString& port) {
    c.timings = QuickCommTimings();
    c.listUsbPorts = [port] { return QStringList{port}; };
    c.setUsbDetectInterval(20);
    ASSERT_TRUE(QTest::qWaitFor([&] { return c.state().usbPanelPresent.load(); }, 20000));
    c.openCommAction()->trigger();
    ASSERT_TRUE(QTest::qWaitFor([&] { return c.state().panelConnected.load(); }, 20000));
}

} // namespace kyr::test
