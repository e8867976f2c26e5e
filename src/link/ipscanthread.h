#pragma once
// LAN discovery: while no panel is connected, looks for a panel on the local network so
// that a LAN connection can be opened without typing its address.
//
// Each pass (every 100 ms while neither a communication thread runs nor a USB panel is
// present):
//   1. UDP: "KyrGSMIP", a line feed and a zero byte to the broadcast address; an answer
//      within 2 s whose text begins "IP:" gives the panel's address: the sender's, not
//      the text's. Then a 10 s pause.
//   2. Otherwise, a panel found before is confirmed by the TCP line probe (port 7000:
//      the word as a line, answered by a line beginning "IP:") after a 10 s pause;
//   3. failing that, every address of each local /24 network is probed in turn.
// The address found goes to LanPanelAddress, which the LAN connection's dialog offers.
//
// The thread never touches a widget: it reports through DiscoveryReport, whose calls run
// in the window thread and are waited for.
#include <atomic>
#include <functional>
#include <mutex>
#include <vector>

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QThread>

#include "link/network_settings.h"
#include "link/probe_socket.h"
#include "protocol/link_state.h"
#include "protocol/pause_gate.h"

namespace kyr {

// The address the discovery found last, or the one the user confirmed in the LAN
// connection's dialog. Written by the discovery thread and the window thread.
class LanPanelAddress {
public:
    QString get() const {
        std::lock_guard lock(mutex_);
        return value_;
    }
    void set(const QString& address) {
        std::lock_guard lock(mutex_);
        value_ = address;
    }

private:
    mutable std::mutex mutex_;
    QString value_;
};

// The window side of the discovery. Each call runs in the window thread.
class DiscoveryReport {
public:
    virtual ~DiscoveryReport() = default;
    // The "panel found" image shown or hidden.
    virtual void ShowPanelFound(bool found) = 0;
    // A panel answered with this text (its "IP:" line or datagram): hint and status line.
    virtual void PanelAnswered(const QString& text) = 0;
    // A probe got a connection but no "IP:" line: the hint says the address is unknown.
    virtual void PanelAddressUnknown() = 0;
    // The hint cleared (the start of the discovery).
    virtual void ClearHint() = 0;
    // The silent background check for a newer program version.
    virtual void CheckLatestVersion() = 0;
};

inline constexpr char DiscoveryWord[] = "KyrGSMIP";
// The UDP request: the word, a line feed and a zero byte.
QByteArray DiscoveryRequest();
// True when a datagram or a probe's line is a panel's answer (it begins "IP:").
bool IsPanelAnswer(const QByteArray& text);
// What a panel's answer may show: printable characters only, at most 100 of them.
QString CleanAnswerText(const QByteArray& text);

struct DiscoveryTimings {
    int startPauseMs = 15000;
    int passPauseMs = 100;
    int foundPauseMs = 10000;
    int broadcastWaitMs = 2000;
    int probeConnectMs = 50;
    int probeReadMs = 1000;   // the probe's whole answer line, not each of its bytes
};

struct DiscoveryConfig {
    QString broadcastAddress = QStringLiteral("255.255.255.255");
    quint16 requestPort = 30303;
    quint16 replyPort = 30303;
    quint16 probePort = 7000;
    // Addresses whose /24 is scanned; empty: the networks of the local interfaces.
    QStringList scanNetworks;
    DiscoveryTimings timings;

    static DiscoveryConfig From(const NetworkSettings& settings);
};

// The first three bytes (as "a.b.c") of every IPv4 address of the local interfaces that
// are up, loopback excluded, each network once.
QStringList LocalIpv4Networks();

// One probe of the discovery: stops early when `stop` says so.
class Discovery {
public:
    Discovery(const DiscoveryConfig& config, DiscoveryReport& report, std::function<bool()> stop = {});

    // True when a panel answered the broadcast, with the sender's address.
    bool DiscoverByBroadcast(QString& address);
    // True when the address answered the line probe on the port. The answer line must
    // come whole within the read time-out; a stop request ends the wait between bytes.
    bool ProbePanelTcp(const QString& address, quint16 port);
    // True with the first address of the local /24 networks whose probe succeeded.
    bool ScanSubnet(QString& address);
    // The end of a pass: the probes' socket goes (the next probe makes a new one).
    void FreeProbeClient() { probeClient_.release(); }

    // Counters, for tests.
    int broadcastsSent() const { return broadcasts_.load(); }
    int probesMade() const { return probes_.load(); }

private:
    bool stopping() const { return stop_ && stop_(); }

    DiscoveryConfig config_;
    DiscoveryReport& report_;
    std::function<bool()> stop_;
    std::atomic<int> broadcasts_{0}, probes_{0};
    // The probes of a pass share it (one socket for a whole scan).
    ProbeSocket probeClient_;
};

class ipscanthread : public QThread {
    Q_OBJECT
public:
    ipscanthread(LinkState& state, LanPanelAddress& lanPanelAddress, DiscoveryReport& report,
                 const DiscoveryConfig& config, bool checkNewVersion);
    ~ipscanthread() override;

    bool panelFound() const { return panelFound_.load(); }
    // Turns of the loop, and passes that looked (neither a link nor a USB panel).
    int loops() const { return loops_.load(); }
    int passes() const { return passes_.load(); }
    int broadcastsSent() const { return discovery_.broadcastsSent(); }
    int probesMade() const { return discovery_.probesMade(); }
    // Wake-ups of the pauses so far (their ends and stop requests; for tests).
    long long pauseWakeups() const { return pauseGate_.wakeups(); }

    // Asks the thread to stop and ends a pause under way at once (a bare
    // requestInterruption() is seen within a second).
    void requestStop();

protected:
    void run() override;   // Execute

private:
    bool pause(int ms);   // false when asked to stop
    void setFound(bool found);

    LinkState& state_;
    LanPanelAddress& lanPanelAddress_;
    DiscoveryReport& report_;
    const DiscoveryConfig config_;
    const bool checkNewVersion_;
    Discovery discovery_;
    std::atomic<bool> panelFound_{false};
    std::atomic<int> loops_{0}, passes_{0};
    PauseGate pauseGate_;
};

} // namespace kyr
