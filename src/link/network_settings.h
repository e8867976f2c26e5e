#pragma once
// Where the network links and the LAN discovery go: the cloud bridge's host, the ports of
// the direct link and of the bridge, and the discovery's broadcast address and ports.
// config.ini section [NETWORK] (see the README); a missing or bad key keeps its default.
#include <QString>
#include <QStringList>

#include "image/ini_file.h"

namespace kyr {

struct NetworkSettings {
    // The cloud bridge. The host name is ours to choose; this one is a placeholder that
    // an installation replaces in config.ini.
    QString bridgeHost = QStringLiteral("bridge.example.com");
    quint16 bridgePort = 8080;
    // The panel's own listener for a direct LAN connection.
    quint16 panelPort = 8982;

    // LAN discovery: the request goes to discoveryAddress:discoveryPort; the program
    // listens for answers on discoveryReplyPort (panels answer to 30303).
    bool discovery = true;
    QString discoveryAddress = QStringLiteral("255.255.255.255");
    quint16 discoveryPort = 30303;
    quint16 discoveryReplyPort = 30303;
    // The line probe's port.
    quint16 probePort = 7000;
    // Addresses whose /24 network the scan probes; empty: the network of every local
    // IPv4 interface.
    QStringList scanNetworks;

    // The defaults the program starts from. Test programs replace them once, before any
    // window exists, so that nothing they start reaches beyond loopback.
    static NetworkSettings defaults();
    static void setDefaults(const NetworkSettings& settings);
};

// Reads [NETWORK] over `defaults`. The names of keys whose values were refused (never the
// values) go to badKeys.
NetworkSettings ReadNetworkSettings(const IniFile& ini, const NetworkSettings& defaults, QStringList* badKeys = nullptr);

} // namespace kyr
