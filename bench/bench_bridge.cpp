// A full settings read over a network connection against the simulated panel on
// loopback: straight to the panel's own listener, and through the simulated cloud bridge
// with the panel's uplink on WiFi/LAN (XMODEM) and on GPRS (single frames, with the
// pauses the program keeps for a GPRS uplink). Prints the time beside the bytes moved.
#include <chrono>
#include <cstring>
#include <memory>
#include <cstdio>
#include <vector>

#include <QCoreApplication>

#include "link/tcp_bridge_client.h"
#include "protocol/transfer.h"
#include "sim/panel_simulator.h"
#include "sim/sim_bridge.h"
#include "sim/sim_client.h"

using namespace kyr;
using namespace kyr::sim;

namespace {

struct Case {
    const char* name;
    FrontKind kind;
    uint8_t uplink;
};

double secondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const Case cases[] = {
        {"direct TCP", FrontKind::Panel, 1},
        {"bridge, WiFi/LAN uplink", FrontKind::Bridge, 1},
        {"bridge, GPRS uplink", FrontKind::Bridge, 0},
    };
    std::printf("Full settings read (header and three banks) over loopback, panel simulated:\n");
    for (bool compressed : {true, false}) {
        for (const Case& c : cases) {
            SimConfig config;
            config.uplink = c.uplink;
            config.compressBanks = compressed;
            config.framing = c.kind == FrontKind::Panel ? SimFraming::XmodemEnciphered : SimFraming::SingleFrame;
            PanelSimulator panel(config);
            QString error;
            const quint16 panelPort = panel.startTcp(0, &error);
            FrontConfig fc;
            fc.kind = c.kind;
            fc.panelId = config.panelId;
            fc.panelPort = panelPort;
            HandshakeFront front(fc);
            if (c.kind == FrontKind::Bridge) ServeBehindBridge(panel, front);
            const quint16 port = panelPort ? front.start(0, &error) : 0;
            if (port == 0) {
                std::fprintf(stderr, "bench_bridge: %s\n", qPrintable(error));
                return 1;
            }

            TCPBridgeClient client;
            client.flags().directLink = c.kind == FrontKind::Panel;
            uint8_t id[16];
            std::memcpy(id, config.panelId.constData(), 16);
            const auto handshakeStart = std::chrono::steady_clock::now();
            const int code = client.BridgeHandshake(QStringLiteral("127.0.0.1"), port, id);
            const double handshakeSeconds = secondsSince(handshakeStart);
            if (code != BridgeOk) {
                std::fprintf(stderr, "bench_bridge: handshake refused (%s)\n", qPrintable(BridgeReplyName(code)));
                return 1;
            }
            client.flags().bridgeLink = true;
            LinkState state;
            TransferLayer transfer(client.link(), state, client.flags());   // the panel's waits and pauses
            transfer.SetTransferKey(panel.transferKey().data());
            std::vector<uint8_t> reply;
            if (!Hello(transfer, reply) || reply.size() < 6) {
                std::fprintf(stderr, "bench_bridge: no connect reply\n");
                return 1;
            }
            // What the connect reply's uplink byte does to the link.
            state.fastUplink = reply[5];
            if (!client.flags().directLink && reply[5] == 1) {
                client.flags().directLink = true;
                client.flags().bridgeLink = false;
            }

            const long long panelBefore = panel.bytesSent() + panel.bytesReceived();
            const long long relayedBefore = front.bytesRelayed();
            auto image = std::make_unique<ImageBytes>();
            const long long pausedBefore = transfer.sframe().pausedMicroseconds();
            const auto start = std::chrono::steady_clock::now();
            const Exchange r = ReadSettings(transfer, config.communicationPassword, !client.flags().usesSingleFrames(), *image);
            const double seconds = secondsSince(start);
            const long long panelBytes = panel.bytesSent() + panel.bytesReceived() - panelBefore;
            const long long relayed = front.bytesRelayed() - relayedBefore;
            std::printf("  %-24s banks %-10s  handshake %6.3f s  read %7.3f s  %7lld bytes at the panel",
                        c.name, compressed ? "compressed" : "raw", handshakeSeconds, seconds, panelBytes);
            if (c.kind == FrontKind::Bridge) std::printf(", %7lld through the bridge", relayed);
            // Loopback has no wire time to speak of: the read is prescribed pauses (the
            // frame pacing of a GPRS uplink) and our own and the simulated panel's work.
            const double paused = double(transfer.sframe().pausedMicroseconds() - pausedBefore) / 1e6;
            std::printf("  %.0f kB/s  prescribed pauses %.3f s (%.1f %%), own %.1f %%%s\n",
                        seconds > 0 ? double(panelBytes) / 1024.0 / seconds : 0.0, paused,
                        seconds > 0 ? 100 * paused / seconds : 0.0, seconds > 0 ? 100 * (seconds - paused) / seconds : 0.0,
                        r == Exchange::Ok ? "" : "  (the read FAILED)");
            client.CloseSession();
            front.stop();
            panel.stop();
        }
    }
    return 0;
}
