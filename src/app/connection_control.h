#pragma once
// Connection control of the main window: the USB port detection, the connect button and
// its menu item, the read and write buttons, the busy indicator, the progress bar, the
// link indicator, and the start and stop of the communication thread. It is the window
// thread's side of the thread's calls (CommWindow); the thread reaches it only through
// the CommBridge.
#include <functional>
#include <memory>
#include <mutex>

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QTimer>

#include "app/comm_bridge.h"
#include "image/settings_image.h"
#include "protocol/command_queue.h"
#include "protocol/command_table.h"
#include "protocol/comm_window.h"
#include "protocol/komunikacja.h"
#include "protocol/link_state.h"
#include "protocol/status_block.h"
#include "widgets/online_site.h"

class QAction;
class QComboBox;
class QLabel;
class QProgressBar;

namespace kyr {

class Tokno;
class UsbPortWatch;

// What other parts of the program do for the connection. Each is empty until its window
// exists; an empty one does nothing. The panel's live state reaches views through the
// OnlineSite (onlineSite()), which online views subscribe to from their own installers.
struct PanelRefreshHooks {
    // Cleans the modem's cell text (2G or LTE form); empty: the text as received.
    std::function<QString(const QByteArray& text, bool lte)> formatCellInfo;
    // After a confirmed write when module slot 4 is configured: queues its configuration.
    std::function<void()> SendOldRadioConfig;
    // The write button's module mapping checks (true: no two modules share a first
    // input/output); empty: passes. On false they show their own error and window.
    std::function<bool()> checkInputMapping, checkOutputMapping;
    // Shows or hides the two jamming-detection check boxes (hidden on an LTE panel).
    std::function<void(bool visible)> setJammingBoxesVisible;
    // The main window's communication password field; empty: the "COMM" record.
    std::function<QString()> commPasswordField;
    // Stores the page's TCP/IP key field into the "COMM" record before a network link
    // takes its key from there.
    std::function<void()> storeTcpKeyField;
    // Clears the logic message label before a write.
    std::function<void()> clearLogicMessage;
    // True when the pages refused the image just built (the logic script did not pass its
    // check): the write stops, the page has told the user why.
    std::function<bool()> settingsBuildRefused;
};

class ConnectionControl : public QObject, public CommWindow {
    Q_OBJECT
public:
    explicit ConnectionControl(Tokno& okno);
    ~ConnectionControl() override;

    LinkState& state() { return state_; }
    LinkFlags& flags() { return flags_; }
    CommandQueue& queue() { return queue_; }
    CommandSink& commandSink() { return queue_; }
    PanelRefreshHooks hooks;
    // The feed of the panel's live state that online views subscribe to.
    OnlineSite& onlineSite() { return feed_; }
    // After a settings read: the feed's settings step, every page from its record, then
    // the feed's step after the pages.
    void RefreshPagesAfterRead();

    // Thread and pause lengths; tests shorten them.
    CommTimings timings;
    TransferTimings transferTimings;
    int openWaitMs = 10000;       // for the thread to open its port
    int closeRestartWaitMs = 2000;
    int stopRounds = 10, stopRoundMs = 100, stopExtraMs = 1000;
    int stopAbortMs = 5000;       // then, with every transfer aborted, this much longer

    // The ports the detection looks at: the panel's USB ports (listed again only when the
    // system's device folders changed) and the port named by hand when its device exists.
    // Tests replace it.
    std::function<QStringList()> listUsbPorts;
    void setUsbDetectInterval(int ms);

    // A port named by hand (a device path): detected like the panel's own port.
    void setManualPort(const QString& path);
    // The path the user entered in the port dialog: a path that does not exist is
    // refused with a message (false); an empty one leaves USB detection alone.
    bool enterManualPort(const QString& path);
    QString manualPort() const;
    QString usbPortName() const;
    void setUsbPortName(const QString& name);

    // The running thread (null when none).
    Komunikacja* commThread() const { return commThread_.get(); }
    // Request building, reply steps and reply buffers of the panel commands; windows set
    // its hooks (they run in the window thread) and read its buffers in them.
    CommandTable& commandTable() { return *commandTable_; }
    // The copy of the last status block, for window-thread readers.
    const StatusBlock& statusBlock() const { return statusBlock_; }
    // The last good poll as an immutable snapshot (null before the first); readers outside
    // the after-poll calls keep and read this one.
    std::shared_ptr<const OnlineStatus> onlineStatus() const { return statusBlock_.online; }
    QString modemInfoText() const { return modemInfoText_; }
    // The answer of the last handshake (its two texts name the modem).
    const HandshakeReply& handshake() const { return linkUpReply_; }
    // The panel's settings format version from the last handshake.
    int panelFormatVersion() const { return panelFormatVersion_; }

    // The image the panel last confirmed (a good read or a confirmed write): a write
    // sends only the banks that differ from it. Configuration files never change it.
    bool baselineValid() const { return baselineValid_; }
    const ImageBytes& baseline() const { return *baseline_; }
    // A read that could not be decoded blocks writing until a read or a file load.
    bool settingsWriteBlocked() const { return settingsWriteBlocked_; }
    // A configuration file was loaded: the pages hold a whole configuration again.
    void SettingsFileLoaded();

    // Network connections (the connection thread calls these in the window thread).
    // The link's cipher key is the TCP/IP key of the "COMM" record (TransferKeyOf).
    void RunCommTask(LinkOpener opener, bool directLink, bool bridgeLink);
    void StopCommTask();
    // LAN and cloud connections are handed to this (mode 1 or 2); empty: not available.
    std::function<void(int mode)> remoteconnect;
    std::function<void()> closeLocalConnection;

    // The network connection's indicators, for the connection thread's reports: the
    // progress bar while a connection is being made (green, from 0), the connect button's
    // image, and the link indicators and connection type label taken off on close.
    void StartConnectProgress();
    void StopConnectProgress();
    void setConnectedImage(bool connected);
    void hideLinkIndicators();
    void hideConnectionType();

    // Stops the thread: asks it to end, waits (window messages flowing), then aborts any
    // transfer and waits again; a thread that still runs is left alone. True when ended.
    bool StopCommThread(bool freePort);

    // Controls (for tests and the screenshot).
    QAction* openCommAction() const { return open_comm_; }
    // The connect button's image: true for "connected" (7), false for "not connected" (6).
    bool connectButtonShowsConnected() const { return showsConnected_; }
    QAction* readAction() const { return module_read_; }
    QAction* writeAction() const { return module_write_; }
    QAction* readMenuItem() const { return Odczytmenu_; }
    QAction* writeMenuItem() const { return Zapismenu_; }
    QComboBox* connectionMode() const { return connection_mode_; }
    QComboBox* portList() const { return commsCombo_; }
    QLabel* usbPicture() const { return usbpict_; }
    QLabel* busyIndicator() const { return wii_; }
    QColor busyColour() const { return busyColour_; }
    QProgressBar* progressBar() const { return advprogress_; }
    QLabel* connectionTypeLabel() const { return conn_type_; }
    bool linkIndicatorRunning() const { return ball_timer_.isActive(); }
    bool progressTimerRunning() const { return progress_timer_.isActive(); }

    // CommWindow, window-thread side.
    void ShowThreadMessage(const QString& text) override;
    void ShowThreadStatus(const QString& text) override;
    void StartReadProgress() override;
    void StartWriteProgress() override;
    void StopProgress() override;
    void ErrorBeep() override;
    void InfoBeep() override;
    void SetWaitCursor(bool wait) override;
    void SetBusyIndicator(BusyColour colour, bool visible) override;
    void ShowIncompatibleDevice() override;
    void StoreHandshake(const HandshakeReply& reply, int connectionTypeId) override;
    void ShowLinkUp() override;
    void ShowLinkLost() override;
    void ShowConnectionFailed() override;
    void CloseLocalConnection() override;
    void ShowStatusPoll(const StatusBlock& block, const QByteArray& cellInfo) override;
    QByteArray CommPassword() override;
    SettingsWritePlan PrepareSettingsWrite() override;
    void SettingsReadFinished(const SettingsReadResult& result) override;
    void SettingsWriteFinished(const SettingsWritePlan& plan, bool confirmed) override;
    void TouchPanelsWriteFailed() override;

Q_SIGNALS:
    // The communication thread has ended (stopped, or ended by itself).
    void commThreadEnded();

public Q_SLOTS:
    void open_commClick();
    // The menu item does what the connect button does, for every kind of connection: a
    // network connection open must close as one, not as a USB port.
    void OtwarcieportuCOM1Click() { open_commClick(); }
    void opencomm();
    void module_readClick();
    void module_writeClick();
    void commsComboClick(int index);
    void manualPortClick();
    void showtimerTimer();
    void ball_timerTimer();
    void commTimerTimer();
    void progress_timerTimer();

private:
    void buildControls();
    bool startThread(CommSetup setup);
    void threadFinished();
    void setLinkControls(bool linked);
    void releaseThread();
    void waitProcessing(int ms);
    void setBusyColour(const QColor& colour);
    void installSettingsSteps(Komunikacja& thread);

    Tokno& okno_;
    LinkState state_;
    LinkFlags flags_;
    CommandQueue queue_;
    std::unique_ptr<CommBridge> bridge_;   // left alive with a thread that did not end
    std::unique_ptr<Komunikacja> commThread_;
    std::unique_ptr<CommandTable> commandTable_ = std::make_unique<CommandTable>();

    mutable std::mutex portLock_;
    QString usbPortName_, manualPort_;
    bool previousPresence_ = false;
    bool fillList_ = true;
    int openedConnectionMode_ = 0;
    int panelFormatVersion_ = 0;
    bool settingsWriteBlocked_ = false;
    bool baselineValid_ = false;
    bool opening_ = false;   // opencomm waits for the thread to open its port
    std::unique_ptr<ImageBytes> baseline_ = std::make_unique<ImageBytes>();
    bool writeRefusedFor(bool fromButton);

    StatusBlock statusBlock_;
    OnlineSite feed_;
    QString modemInfoText_;
    HandshakeReply linkUpReply_;

    QAction *open_comm_ = nullptr, *OtwarcieportuCOM1_ = nullptr, *module_read_ = nullptr, *module_write_ = nullptr;
    QAction *Odczytmenu_ = nullptr, *Zapismenu_ = nullptr, *manualPort_action_ = nullptr;
    QComboBox *connection_mode_ = nullptr, *commsCombo_ = nullptr;
    QLabel *usbpict_ = nullptr, *wii_ = nullptr, *conn_type_ = nullptr, *antena1_ = nullptr, *antena2_ = nullptr;
    int connTypeId_ = 0;   // text number shown in conn_type_, so a language change can say it again
    QProgressBar* advprogress_ = nullptr;
    QColor busyColour_;
    QTimer showtimer_, ball_timer_, progress_timer_, commTimer_;
    UsbPortWatch* usbWatch_ = nullptr;   // child of this object
    bool antennaToggle_ = false;
    bool showsConnected_ = false;
};

} // namespace kyr
