#pragma once
// The main window's LAN and cloud connections: what the connect button calls for items
// 1 (LAN) and 2 (cloud) of its pick list, the one TCP link object, the connection thread
// and the LAN discovery thread with its "panel found" image.
//
// Plugging in (the connect button and the communication thread live elsewhere):
//   - The connect button calls remoteconnectClick(mode) for a LAN or cloud item, and for
//     any item while remoteSession is set (closing what is open). It must not take the
//     transfer key itself for these modes: remoteconnectClick stores the TCP/IP key field
//     first and then takes transferKey().
//   - startCommThreadOnLink runs in the window thread once a handshake succeeded: it
//     starts the communication thread on bridgeClient() (link() and flags()), keyed with
//     transferKey(). That thread holds a TCPBridgeClient::Tenancy for its run.
//   - stopCommTask ends that thread when the user closes the connection; the thread
//     itself calls CloseLocalConnection() on a lost direct link.
//   - The indicator hooks drive the connect button's image, the progress bar and the
//     link images of the connection control.
#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>

#include <QObject>
#include <QString>

#include "link/ipscanthread.h"
#include "link/network_settings.h"
#include "link/operator_thread.h"
#include "link/tcp_bridge_client.h"
#include "protocol/link_state.h"

class QLabel;

namespace kyr {

class Tokno;

class RemoteConnection : public QObject {
    Q_OBJECT
public:
    RemoteConnection(Tokno& okno, LinkState& state);
    ~RemoteConnection() override;

    // ---- connection control (window thread) -----------------------------------------
    // Mode 1 LAN, 2 cloud: opens a connection of that mode, or closes or cancels the one
    // that is open or under way.
    void remoteconnectClick(int mode);
    // Closes the session of the TCP link object and resets the indicators and flags. Any
    // thread; it runs in the window thread.
    void CloseLocalConnection();

    // ---- state ----------------------------------------------------------------------
    TCPBridgeClient& bridgeClient() { return *bridgeClient_; }
    LanPanelAddress& lanPanelAddress() { return lanPanelAddress_; }
    // TransferKey: the TCP/IP key of the "COMM" record, taken by the last click that
    // opened a connection after the page's key field was stored into the record.
    std::array<uint8_t, 16> transferKey() const;
    bool operatorRunning() const { return operatorRunning_.load(); }
    OperatorThread* operatorThread() const { return operator_.get(); }
    ipscanthread* scanThread() const { return scan_.get(); }
    QLabel* ipfound() const { return ipfound_; }
    NetworkSettings settings;

    // ---- the discovery thread ---------------------------------------------------------
    // Reads [NETWORK] of config.ini over the program's defaults.
    void loadSettings(const QString& iniPath);
    // Starts ipscanthread at the lowest priority and registers it with the close sequence.
    void startDiscovery(bool checkNewVersion);

    // The close sequence: stops the connection thread and frees the TCP link object once
    // no thread can touch it. False when a thread did not end (nothing is freed then).
    bool releaseLinkObject();

    // ---- hooks of the connection control ------------------------------------------------
    std::function<void(TCPBridgeClient& client)> startCommThreadOnLink;   // RunCommTask
    std::function<void()> stopCommTask;                                   // StopCommTask
    std::function<void(bool connected)> setConnectButtonConnected;        // open_comm image 7 / 6
    std::function<void(bool shown)> showConnectProgress;                  // advprogress, progress_timer
    std::function<void()> hideLinkIndicators;                             // antena1, antena2, conn_type
    std::function<void()> hideConnectionType;                             // conn_type
    std::function<void()> checkLatestVersion;                             // the silent update check
    // The address dialog input_ip_box; nullopt on Cancel.
    std::function<std::optional<QString>(const QString& current)> askPanelAddress;

    // Waits; tests shorten them.
    OperatorTimings operatorTimings;
    DiscoveryTimings discoveryTimings;
    int closeWaitMs = 1000;        // after stopping the communication thread
    int cloudCancelWaitMs = 1000;  // after asking the connection thread to stop
    int lanCancelWaitMs = 2000;
    int joinLimitMs = 6000;        // the close sequence's wait for the connection thread

private:
    class Relay;
    enum class Hint { Initial, Empty, Answer, Unknown };
    void setHint(Hint hint, const QString& text = QString());
    bool sessionOpen() const;
    void storeTcpKey();
    QString smsPasswordText() const;
    bool startOperator(ConnectionMode mode, const QString& host, quint16 port);
    bool retireOperator();
    void cancelOperator(int waitMs);
    static void waitProcessingEvents(int ms, const std::function<bool()>& done = {});

    Tokno& okno_;
    LinkState& state_;
    std::unique_ptr<TCPBridgeClient> bridgeClient_;
    LanPanelAddress lanPanelAddress_;
    std::atomic<bool> operatorRunning_{false};
    std::array<uint8_t, 16> transferKey_{};
    std::unique_ptr<OperatorThread> operator_;
    std::unique_ptr<ipscanthread> scan_;
    Relay* relay_ = nullptr;   // outlives this object when a thread did not end
    QLabel* ipfound_ = nullptr;
    Hint hint_ = Hint::Initial;
    QString hintText_;
};

// Creates the LAN and cloud connection control of the main window (before its creation
// sequence runs): the "panel found" image in the status bar, the discovery thread started
// by the creation sequence, and the TCP link object released by the close sequence.
RemoteConnection* InstallRemoteConnection(Tokno& okno, LinkState& state);

} // namespace kyr
