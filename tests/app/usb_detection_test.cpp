// The main window's USB detection tick: it looks for the panel's port while nothing is
// connected, and not at all while a network connection holds the panel.
#include <gtest/gtest.h>

#include "app/connection_control.h"
#include "support/shell_fixture.h"

using namespace kyr;
using namespace kyr::test;

namespace {

struct UsbDetectionTick : ShellFixture {
    int looks = 0;
    ConnectionControl& startCounting() {
        ConnectionControl& c = start().connection();
        c.setUsbDetectInterval(3600 * 1000);   // the test drives the ticks
        c.listUsbPorts = [this] {
            ++looks;
            return QStringList{QStringLiteral("/dev/ttyACM7")};
        };
        return c;
    }
};

TEST_F(UsbDetectionTick, LooksAtEveryTickWhileNotConnected) {
    ConnectionControl& c = startCounting();
    c.showtimerTimer();
    c.showtimerTimer();
    EXPECT_EQ(looks, 2);
    EXPECT_TRUE(c.state().usbPanelPresent);
    EXPECT_EQ(c.usbPortName(), QStringLiteral("/dev/ttyACM7"));
}

TEST_F(UsbDetectionTick, DoesNothingWhileANetworkConnectionIsOpen) {
    ConnectionControl& c = startCounting();
    c.state().remoteSession = true;
    c.showtimerTimer();
    c.showtimerTimer();
    EXPECT_EQ(looks, 0);
    EXPECT_FALSE(c.state().usbPanelPresent);
    c.state().remoteSession = false;
    c.showtimerTimer();
    EXPECT_EQ(looks, 1);
}

TEST_F(UsbDetectionTick, DoesNothingWhileAPanelIsConnected) {
    ConnectionControl& c = startCounting();
    c.state().panelConnected = true;
    c.showtimerTimer();
    EXPECT_EQ(looks, 0);
    c.state().panelConnected = false;
}

} // namespace
