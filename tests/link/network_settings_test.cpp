// config.ini [NETWORK]: where the network connections and the LAN discovery go.
#include <gtest/gtest.h>

#include "link/ipscanthread.h"
#include "link/network_settings.h"

using namespace kyr;

namespace {

// Parses the text as config.ini content and reads it over a default-constructed NetworkSettings,
// so a key that is missing or rejected shows the built-in value. The names of rejected keys are
// collected in bad.
NetworkSettings Read(const char* text, QStringList* bad = nullptr) {
    IniFile ini;
    ini.parse(QByteArray(text));
    return ReadNetworkSettings(ini, NetworkSettings(), bad);
}

TEST(NetworkSettings, DefaultsAreTheDocumentedPortsAndAPlaceholderBridge) {
    const NetworkSettings s;
    EXPECT_EQ(s.bridgeHost, QStringLiteral("bridge.example.com"));
    EXPECT_EQ(s.bridgePort, 8080);
    EXPECT_EQ(s.panelPort, 8982);
    EXPECT_TRUE(s.discovery);
    EXPECT_EQ(s.discoveryAddress, QStringLiteral("255.255.255.255"));
    EXPECT_EQ(s.discoveryPort, 30303);
    EXPECT_EQ(s.discoveryReplyPort, 30303);
    EXPECT_EQ(s.probePort, 7000);
    EXPECT_TRUE(s.scanNetworks.isEmpty());
}

TEST(NetworkSettings, EveryKeyIsRead) {
    QStringList bad;
    // The section name and BridgeHost are not all in capitals, and blanks stand around one equals
    // sign and after the comma of the list, so this also pins that neither matters. Every value
    // differs from its default, so a key that was skipped would show.
    const NetworkSettings s = Read("[network]\nBridgeHost = zb.example.net\nBRIDGEPORT=9080\nPANELPORT=18982\n"
                                   "DISCOVERY=0\nDISCOVERYADDRESS=127.255.255.255\nDISCOVERYPORT=40000\n"
                                   "DISCOVERYREPLYPORT=40001\nPROBEPORT=17000\nSCANNETWORKS=192.168.1.5, 10.0.0.1\n",
                                   &bad);
    EXPECT_TRUE(bad.isEmpty()) << bad.join(u',').toStdString();
    EXPECT_EQ(s.bridgeHost, QStringLiteral("zb.example.net"));
    EXPECT_EQ(s.bridgePort, 9080);
    EXPECT_EQ(s.panelPort, 18982);
    EXPECT_FALSE(s.discovery);
    EXPECT_EQ(s.discoveryAddress, QStringLiteral("127.255.255.255"));
    EXPECT_EQ(s.discoveryPort, 40000);
    EXPECT_EQ(s.discoveryReplyPort, 40001);
    EXPECT_EQ(s.probePort, 17000);
    EXPECT_EQ(s.scanNetworks, QStringList({QStringLiteral("192.168.1.5"), QStringLiteral("10.0.0.1")}));

    // Both discovery ports default to 30303; with 40000 and 40001 a mix-up of requestPort and
    // replyPort would show.
    const DiscoveryConfig c = DiscoveryConfig::From(s);
    EXPECT_EQ(c.broadcastAddress, s.discoveryAddress);
    EXPECT_EQ(c.requestPort, 40000);
    EXPECT_EQ(c.replyPort, 40001);
    EXPECT_EQ(c.probePort, 17000);
    EXPECT_EQ(c.scanNetworks, s.scanNetworks);
}

TEST(NetworkSettings, BadValuesKeepTheDefaultAndAreNamed) {
    QStringList bad;
    // Ports 0 and 70000 lie outside 1 to 65535, and x is no number.
    const NetworkSettings s = Read("[NETWORK]\nBRIDGEHOST=bridge;rm -rf\nBRIDGEPORT=0\nPANELPORT=70000\n"
                                   "DISCOVERYADDRESS=everyone\nPROBEPORT=x\nSCANNETWORKS=10.0.0.1,nowhere\n",
                                   &bad);
    const NetworkSettings d;
    EXPECT_EQ(s.bridgeHost, d.bridgeHost);
    EXPECT_EQ(s.bridgePort, d.bridgePort);
    EXPECT_EQ(s.panelPort, d.panelPort);
    EXPECT_EQ(s.discoveryAddress, d.discoveryAddress);
    EXPECT_EQ(s.probePort, d.probePort);
    EXPECT_TRUE(s.scanNetworks.isEmpty());
    // The order counts here too: the names come in the order of the keys in the text, once each.
    EXPECT_EQ(bad, QStringList({QStringLiteral("BRIDGEHOST"), QStringLiteral("BRIDGEPORT"), QStringLiteral("PANELPORT"),
                                QStringLiteral("DISCOVERYADDRESS"), QStringLiteral("PROBEPORT"),
                                QStringLiteral("SCANNETWORKS")}));
}

// defaults() is not the same as a default-constructed object: here it gives loopback addresses
// where the constructor gives the broadcast address and the placeholder bridge.
TEST(NetworkSettings, TestProgramsStartFromLoopback) {
    // This test program aims everything it starts at loopback.
    const NetworkSettings s = NetworkSettings::defaults();
    EXPECT_EQ(s.discoveryAddress, QStringLiteral("127.255.255.255"));
    EXPECT_EQ(s.bridgeHost, QStringLiteral("127.0.0.1"));
    EXPECT_EQ(s.scanNetworks, QStringList{QStringLiteral("127.0.0.1")});
}

} // namespace
