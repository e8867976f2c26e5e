// Every main window this test program starts aims its network connections and its LAN
// discovery at loopback: nothing a test starts may reach another machine.
#include "link/network_settings.h"

namespace {

const bool loopbackOnly = [] {
    kyr::NetworkSettings s;
    s.bridgeHost = QStringLiteral("127.0.0.1");
    s.discoveryAddress = QStringLiteral("127.255.255.255");
    s.scanNetworks = QStringList{QStringLiteral("127.0.0.1")};
    // Ports of no service, so that a window left running finds nothing by chance.
    s.discoveryPort = 9;
    s.discoveryReplyPort = 0;
    s.probePort = 9;
    kyr::NetworkSettings::setDefaults(s);
    return true;
}();

} // namespace
