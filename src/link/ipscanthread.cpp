#include "link/ipscanthread.h"

#include <optional>

#include <QDeadlineTimer>
#include <QHostAddress>
#include <QNetworkInterface>
#include <QTcpSocket>
#include <QUdpSocket>

#include "image/ipv4_address.h"
#include "link/probe_socket.h"
#include "link/reply_line.h"
#include "link/tcp_byte_link.h"
#include "protocol/tsan_annotations.h"

namespace kyr {

namespace {

constexpr int MaxDatagram = 1500;
constexpr int MaxProbeLine = 256;

QString networkOf(quint32 a) {
    return QStringLiteral("%1.%2.%3").arg(a >> 24).arg((a >> 16) & 0xFF).arg((a >> 8) & 0xFF);
}

} // namespace

QByteArray DiscoveryRequest() {
    QByteArray request(DiscoveryWord);
    request.append('\n');
    request.append('\0');
    return request;
}

bool IsPanelAnswer(const QByteArray& text) { return text.startsWith("IP:"); }

QString CleanAnswerText(const QByteArray& text) {
    // The text comes from any machine of the network and is shown in the status line
    // and a hint: no control characters and nothing a label could take for markup.
    QString out;
    for (char c : text) {
        if (c == '\0') break;
        if (c >= 0x20 && c < 0x7F && c != '<' && c != '>' && c != '&') out.append(QLatin1Char(c));
        if (out.size() >= 100) break;
    }
    return out;
}

DiscoveryConfig DiscoveryConfig::From(const NetworkSettings& s) {
    DiscoveryConfig c;
    c.broadcastAddress = s.discoveryAddress;
    c.requestPort = s.discoveryPort;
    c.replyPort = s.discoveryReplyPort;
    c.probePort = s.probePort;
    c.scanNetworks = s.scanNetworks;
    return c;
}

QStringList LocalIpv4Networks() {
    QStringList networks;
    const auto interfaces = QNetworkInterface::allInterfaces();
    for (const QNetworkInterface& i : interfaces) {
        const auto flags = i.flags();
        if (!(flags & QNetworkInterface::IsUp) || !(flags & QNetworkInterface::IsRunning) ||
            (flags & QNetworkInterface::IsLoopBack))
            continue;
        for (const QNetworkAddressEntry& e : i.addressEntries()) {
            if (e.ip().protocol() != QAbstractSocket::IPv4Protocol) continue;
            const QString n = networkOf(e.ip().toIPv4Address());
            if (!networks.contains(n)) networks << n;
        }
    }
    return networks;
}

// ---- the probes -----------------------------------------------------------------------

Discovery::Discovery(const DiscoveryConfig& config, DiscoveryReport& report, std::function<bool()> stop)
    : config_(config), report_(report), stop_(std::move(stop)) {}

bool Discovery::DiscoverByBroadcast(QString& address) {
    // One socket both sends and listens, bound before the request goes out, so that an
    // answer cannot come before anyone listens; our own broadcast comes back to it too
    // and is passed over.
    QUdpSocket socket;
    if (!socket.bind(QHostAddress::AnyIPv4, config_.replyPort, QUdpSocket::ShareAddress | QUdpSocket::ReuseAddressHint))
        return false;
    const QByteArray request = DiscoveryRequest();
    ++broadcasts_;
    if (socket.writeDatagram(request, QHostAddress(config_.broadcastAddress), config_.requestPort) != request.size())
        return false;

    const QDeadlineTimer deadline(config_.timings.broadcastWaitMs);
    while (!deadline.hasExpired() && !stopping()) {
        if (!socket.hasPendingDatagrams() &&
            !socket.waitForReadyRead(int(std::min<qint64>(deadline.remainingTime(), 50))))
            continue;
        while (socket.hasPendingDatagrams()) {
            QByteArray datagram(qMin<qint64>(std::max<qint64>(socket.pendingDatagramSize(), 0), MaxDatagram), '\0');
            QHostAddress sender;
            const qint64 n = socket.readDatagram(datagram.data(), datagram.size(), &sender);
            if (n < 0) return false;
            datagram.truncate(n);
            if (datagram == request) continue;   // a request: ours, or another program's
            // The first answer decides.
            if (!IsPanelAnswer(datagram)) return false;
            bool v4 = false;
            const quint32 a = sender.toIPv4Address(&v4);
            if (!v4) return false;
            address = QHostAddress(a).toString();
            report_.PanelAnswered(CleanAnswerText(datagram));
            return true;
        }
    }
    return false;
}

namespace {

// Connect, drop what waits, send the word as a line and read one line back. Empty when
// no connection came; else the end of the line read and the line.
//
// The read time-out holds for the whole line: any host of the network may listen on the
// port, and one that sends a byte now and then would otherwise hold the probe for as
// many read time-outs as the line has bytes. A stop request ends the read between bytes.
template <class ProbeLink>
std::optional<ReplyLineEnd> ExchangeProbeLine(ProbeLink& probeClient, const QString& address, quint16 port,
                                              const DiscoveryTimings& timings, QByteArray& answer,
                                              const std::function<bool()>& stop) {
    if (!probeClient.connectTo(address, port, timings.probeConnectMs)) return std::nullopt;
    // Each read waits only what is left of the line's time.
    probeClient.setReadTimeout(0);
    probeClient.purgeInput();
    const QByteArray line = QByteArray(DiscoveryWord) + "\r\n";
    ReplyLineEnd end = ReplyLineEnd::Closed;
    if (probeClient.sendNow(reinterpret_cast<const uint8_t*>(line.constData()), int(line.size())))
        end = ReadReplyLine(probeClient, timings.probeReadMs, MaxProbeLine, answer, stop);
    probeClient.close();
    return end;
}

} // namespace

bool Discovery::ProbePanelTcp(const QString& address, quint16 port) {
    ++probes_;
    QByteArray answer;
    std::optional<ReplyLineEnd> end;
    if (ProbeSocket::IsDottedIpv4(address)) {
        end = ExchangeProbeLine(probeClient_, address, port, config_.timings, answer, stop_);
    } else {
        // A host name the user typed for the panel: the Qt socket looks it up.
        TcpByteLink probeClient;
        end = ExchangeProbeLine(probeClient, address, port, config_.timings, answer, stop_);
    }
    // Asked to stop mid-line: the host said nothing wrong, there is just no answer.
    if (!end || *end == ReplyLineEnd::Stopped) return false;
    if ((*end == ReplyLineEnd::Line || *end == ReplyLineEnd::Full) && IsPanelAnswer(answer)) {
        report_.PanelAnswered(CleanAnswerText(answer));
        return true;
    }
    report_.PanelAddressUnknown();
    return false;
}

bool Discovery::ScanSubnet(QString& address) {
    const QStringList networks = config_.scanNetworks.isEmpty() ? LocalIpv4Networks() : [&] {
        QStringList n;
        for (const QString& a : config_.scanNetworks) {
            const auto bytes = ParseIpv4Address(a);
            if (!bytes) continue;
            const QString net = networkOf(quint32((*bytes)[0]) << 24 | quint32((*bytes)[1]) << 16 | quint32((*bytes)[2]) << 8);
            if (!n.contains(net)) n << net;
        }
        return n;
    }();
    for (const QString& net : networks) {
        for (int n = 0; n <= 255; ++n) {
            if (stopping()) return false;
            const QString candidate = net + u'.' + QString::number(n);
            if (ProbePanelTcp(candidate, config_.probePort)) {
                address = candidate;
                return true;
            }
        }
    }
    return false;
}

// ---- the thread -----------------------------------------------------------------------

ipscanthread::ipscanthread(LinkState& state, LanPanelAddress& lanPanelAddress, DiscoveryReport& report,
                           const DiscoveryConfig& config, bool checkNewVersion)
    : state_(state), lanPanelAddress_(lanPanelAddress), report_(report), config_(config),
      checkNewVersion_(checkNewVersion), discovery_(config, report, [this] { return isInterruptionRequested(); }) {
    setObjectName(QStringLiteral("ipscanthread"));
}

ipscanthread::~ipscanthread() {
    requestStop();
    wait();
    // What run() left (the discovery's buffers, the counters) is ours from here on.
    KYR_TSAN_ACQUIRE(this);
}

void ipscanthread::requestStop() {
    requestInterruption();
    pauseGate_.wake();
}

bool ipscanthread::pause(int ms) {
    return pauseGate_.sleepFor(ms, [this] { return isInterruptionRequested(); });
}

void ipscanthread::setFound(bool found) {
    panelFound_ = found;
    report_.ShowPanelFound(found);
}

void ipscanthread::run() {
    const TsanReleaseOnReturn handOver{this};
    if (!pause(config_.timings.startPauseMs)) return;
    panelFound_ = false;
    report_.ClearHint();
    if (checkNewVersion_) report_.CheckLatestVersion();

    while (!isInterruptionRequested()) {
        if (!pause(config_.timings.passPauseMs)) return;
        ++loops_;
        if (state_.commThreadRunning || state_.usbPanelPresent) continue;
        ++passes_;

        QString address;
        if (discovery_.DiscoverByBroadcast(address)) {
            lanPanelAddress_.set(address);
            setFound(true);
            pause(config_.timings.foundPauseMs);
            continue;
        }
        if (isInterruptionRequested()) return;
        if (panelFound_) {
            if (!pause(config_.timings.foundPauseMs)) return;
            const QString known = lanPanelAddress_.get();
            const bool still = !known.isEmpty() && discovery_.ProbePanelTcp(known, config_.probePort);
            panelFound_ = still;
            if (!still) report_.ShowPanelFound(false);
        }
        if (!panelFound_) {
            if (discovery_.ScanSubnet(address)) {
                lanPanelAddress_.set(address);
                setFound(true);
            }
        }
        if (!panelFound_ && !isInterruptionRequested()) report_.ShowPanelFound(false);
        discovery_.FreeProbeClient();
    }
}

} // namespace kyr
