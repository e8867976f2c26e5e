// The connection control's window side: its tool bar controls as built, the busy and link
// indicators with their timers, and the communication thread's calls (opening and closing
// the link are in connection_open.cpp, the settings read and write in
// connection_settings.cpp).
#include "app/connection_control.h"

#include <algorithm>
#include <cstring>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QInputDialog>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QProgressBar>
#include <QStatusBar>
#include <QToolBar>

#include "app/connection_toolbar.h"
#include "app/tokno.h"
#include "image/texts.h"
#include "link/serial_byte_link.h"
#include "link/usb_detect.h"
#include "protocol/commands.h"
#include "widgets/bar_value.h"
#include "widgets/link_watch.h"

namespace kyr {

namespace {
const QColor LightBlue(0, 207, 238), Green(0, 238, 0), Red(238, 0, 0), Orange(238, 207, 0);

// LightBlue leaves the switch by break, so the final return serves both it and a value outside the
// enumeration.
QColor colourOf(BusyColour c) {
    switch (c) {
    case BusyColour::Green: return Green;
    case BusyColour::Red: return Red;
    case BusyColour::Orange: return Orange;
    case BusyColour::LightBlue: break;
    }
    return LightBlue;
}

// The connect button's two images: a grey plug (6, not connected) and a green one (7).
QIcon plugIcon(bool connected) {
    QPixmap pm(32, 32);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(connected ? QColor(0, 170, 0) : QColor(150, 150, 150));
    p.setPen(QPen(Qt::black, 1));
    p.drawRoundedRect(6, 10, 20, 14, 3, 3);
    p.drawRect(10, 3, 3, 7);
    p.drawRect(19, 3, 3, 7);
    p.drawRect(14, 24, 4, 6);
    return QIcon(pm);
}

// Draws a green arrow pointing down for reading and a red one pointing up for writing. Pixmap y
// grows downwards, so the read tip at y = 28 is at the bottom; the write arrow is its mirror image
// by y -> 31 - y, which turns 28, 14 and 3 into 3, 17 and 28.
QIcon arrowIcon(bool read) {
    QPixmap pm(32, 32);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(read ? QColor(0, 150, 0) : QColor(200, 0, 0));
    p.setPen(Qt::NoPen);
    QPolygon arrow;
    if (read) arrow << QPoint(16, 28) << QPoint(4, 14) << QPoint(11, 14) << QPoint(11, 3) << QPoint(21, 3) << QPoint(21, 14) << QPoint(28, 14);
    else arrow << QPoint(16, 3) << QPoint(4, 17) << QPoint(11, 17) << QPoint(11, 28) << QPoint(21, 28) << QPoint(21, 17) << QPoint(28, 17);
    p.drawPolygon(arrow);
    return QIcon(pm);
}
} // namespace

ConnectionControl::ConnectionControl(Tokno& okno)
    : QObject(&okno), okno_(okno), bridge_(std::make_unique<CommBridge>(*this, this)) {
    setObjectName(QStringLiteral("connectionControl"));
    // A new program window has shown no panel yet.
    LinkWatch::instance().reset();
    usbWatch_ = new UsbPortWatch(ListPanelUsbPorts, UsbPortWatch::DeviceFolders(), this);
    // The manual port goes first, but only while its path exists and the watch does not list it
    // already, so it is not listed twice. With A detected and an existing manual port B the result
    // is B, A.
    listUsbPorts = [this] {
        QStringList ports = usbWatch_->ports();
        const QString manual = manualPort();
        if (!manual.isEmpty() && QFileInfo::exists(manual) && !ports.contains(manual)) ports.prepend(manual);
        return ports;
    };
    buildControls();

    // showtimer_ and commTimer_ run from construction on. The other two only get their interval
    // and slot here: ball_timer_ is started by ShowLinkUp, progress_timer_ by the two progress
    // start methods.
    showtimer_.setInterval(3000);
    connect(&showtimer_, &QTimer::timeout, this, &ConnectionControl::showtimerTimer);
    showtimer_.start();
    ball_timer_.setInterval(500);
    connect(&ball_timer_, &QTimer::timeout, this, &ConnectionControl::ball_timerTimer);
    progress_timer_.setInterval(50);
    connect(&progress_timer_, &QTimer::timeout, this, &ConnectionControl::progress_timerTimer);
    commTimer_.setInterval(500);
    connect(&commTimer_, &QTimer::timeout, this, &ConnectionControl::commTimerTimer);
    commTimer_.start();

    // The window asks through these callbacks, which read the state at each call, so it gets the
    // present value and not one from construction time.
    okno_.panelConnected = [this] { return state_.panelConnected.load(); };
    okno_.ltePanel = [this] { return state_.ltePanel.load(); };
}

ConnectionControl::~ConnectionControl() {
    // The close sequence has normally stopped the thread already.
    if (commThread_ && commThread_->isRunning()) StopCommThread(true);
    releaseThread();
}

// Creates the controls in the unlinked state: the panel actions and widgets go in front of the
// help action, the indicators into the status bar, and the same commands into the menu. Tool bar
// and menu items share their slots, so a change to a command belongs in the slot.
void ConnectionControl::buildControls() {
    QToolBar* bar = okno_.pasek();
    QAction* before = okno_.toolbarHelpAction();

    open_comm_ = new QAction(plugIcon(false), Tr(QStringLiteral("CAP_conn_open_comm")), this);
    open_comm_->setObjectName(QStringLiteral("open_comm"));
    connect(open_comm_, &QAction::triggered, this, &ConnectionControl::open_commClick);
    module_read_ = new QAction(arrowIcon(true), Tr(QStringLiteral("CAP_conn_read")), this);
    module_read_->setObjectName(QStringLiteral("module_read"));
    connect(module_read_, &QAction::triggered, this, &ConnectionControl::module_readClick);
    module_write_ = new QAction(arrowIcon(false), Tr(QStringLiteral("CAP_conn_write")), this);
    module_write_->setObjectName(QStringLiteral("module_write"));
    connect(module_write_, &QAction::triggered, this, &ConnectionControl::module_writeClick);

    connection_mode_ = new QComboBox(bar);
    connection_mode_->setObjectName(QStringLiteral("connection_mode"));
    connection_mode_->addItems({Tr(QStringLiteral("CAP_conn_mode_usb")), Tr(QStringLiteral("CAP_conn_mode_lan")),
                                Tr(QStringLiteral("CAP_conn_mode_cloud"))});
    commsCombo_ = new QComboBox(bar);
    commsCombo_->setObjectName(QStringLiteral("commsCombo"));
    commsCombo_->setToolTip(Tr(QStringLiteral("CAP_conn_comms_hint")));
    connect(commsCombo_, &QComboBox::activated, this, &ConnectionControl::commsComboClick);
    usbpict_ = new QLabel(QStringLiteral("USB"), bar);
    usbpict_->setObjectName(QStringLiteral("usbpict"));
    usbpict_->setStyleSheet(QStringLiteral("QLabel { color: white; background: rgb(0,120,215); padding: 2px 4px; font-weight: bold; }"));
    wii_ = new QLabel(bar);
    wii_->setObjectName(QStringLiteral("wii"));
    wii_->setFixedSize(22, 22);
    // Must follow the creation of wii_, because setBusyColour writes that label's style sheet.
    setBusyColour(LightBlue);
    conn_type_ = new QLabel(bar);
    conn_type_->setObjectName(QStringLiteral("conn_type"));
    conn_type_->setContentsMargins(4, 0, 6, 0);   // apart from the combo box and the antenna
    antena1_ = new QLabel(QStringLiteral("((•))"), bar);
    antena1_->setObjectName(QStringLiteral("antena1"));
    antena2_ = new QLabel(QStringLiteral("(•)"), bar);
    antena2_->setObjectName(QStringLiteral("antena2"));
    advprogress_ = new QProgressBar(bar);
    advprogress_->setObjectName(QStringLiteral("advprogress"));
    advprogress_->setRange(0, 100);
    advprogress_->setFixedWidth(160);
    advprogress_->setTextVisible(false);

    const QList<QAction*> panelActions = {open_comm_, module_read_, module_write_};
    // Inserting repeatedly before the same action keeps the order of insertion: open, read and
    // write, then the widgets in list order, then the separator next to the help action.
    bar->insertActions(before, panelActions);
    QList<QAction*> widgetActions;
    for (QWidget* w : std::initializer_list<QWidget*>{connection_mode_, commsCombo_, usbpict_, conn_type_, antena1_, antena2_})
        widgetActions << bar->insertWidget(before, w);
    // The busy indicator and the progress bar sit at the right of the status bar, where
    // a narrow window never hides them.
    okno_.statusBar()->addPermanentWidget(advprogress_);
    okno_.statusBar()->addPermanentWidget(wii_);
    advprogress_->hide();
    wii_->hide();
    bar->insertSeparator(before);
    // A widget in a tool bar is shown and hidden through its action.
    auto show = [bar](QWidget* w, bool visible) {
        for (QAction* a : bar->actions())
            if (bar->widgetForAction(a) == w) a->setVisible(visible);
    };
    // These appear only when there is something to show; connection_mode_ stays visible from the
    // start.
    show(commsCombo_, false);
    show(usbpict_, false);
    show(conn_type_, false);
    show(antena1_, false);
    show(antena2_, false);

    QMenu* menu = okno_.menuCentrala();
    menu->addSeparator();
    OtwarcieportuCOM1_ = menu->addAction(Tr(QStringLiteral("CAP_conn_open_comm")));
    OtwarcieportuCOM1_->setObjectName(QStringLiteral("OtwarcieportuCOM1"));
    // The shortcuts are set on the menu items alone. Qt treats a key shared by two active actions
    // as ambiguous and would trigger neither, so the matching tool bar actions must not get them
    // too.
    OtwarcieportuCOM1_->setShortcut(QKeySequence(Qt::Key_F3));
    connect(OtwarcieportuCOM1_, &QAction::triggered, this, &ConnectionControl::OtwarcieportuCOM1Click);
    Odczytmenu_ = menu->addAction(Tr(QStringLiteral("CAP_conn_read")));
    Odczytmenu_->setObjectName(QStringLiteral("Odczytmenu"));
    Odczytmenu_->setShortcut(QKeySequence(Qt::Key_F4));
    connect(Odczytmenu_, &QAction::triggered, this, &ConnectionControl::module_readClick);
    Zapismenu_ = menu->addAction(Tr(QStringLiteral("CAP_conn_write")));
    Zapismenu_->setObjectName(QStringLiteral("Zapismenu"));
    Zapismenu_->setShortcut(QKeySequence(Qt::Key_F5));
    connect(Zapismenu_, &QAction::triggered, this, &ConnectionControl::module_writeClick);
    manualPort_action_ = menu->addAction(Tr(QStringLiteral("CAP_conn_manual_port")));
    manualPort_action_->setObjectName(QStringLiteral("manualPort"));
    connect(manualPort_action_, &QAction::triggered, this, &ConnectionControl::manualPortClick);
    setLinkControls(false);
    Odczytmenu_->setEnabled(false);
    Zapismenu_->setEnabled(false);

    // Texts set once at construction would stay in the old language, so they are looked up again
    // here. The combo box entries are changed in place, which keeps the user's selected mode. A
    // new translated control needs its line here as well.
    connect(&TextTable::instance(), &TextTable::languageChanged, this, [this] {
        open_comm_->setText(Tr(QStringLiteral("CAP_conn_open_comm")));
        OtwarcieportuCOM1_->setText(Tr(QStringLiteral("CAP_conn_open_comm")));
        module_read_->setText(Tr(QStringLiteral("CAP_conn_read")));
        module_write_->setText(Tr(QStringLiteral("CAP_conn_write")));
        Odczytmenu_->setText(Tr(QStringLiteral("CAP_conn_read")));
        Zapismenu_->setText(Tr(QStringLiteral("CAP_conn_write")));
        manualPort_action_->setText(Tr(QStringLiteral("CAP_conn_manual_port")));
        connection_mode_->setItemText(0, Tr(QStringLiteral("CAP_conn_mode_usb")));
        connection_mode_->setItemText(1, Tr(QStringLiteral("CAP_conn_mode_lan")));
        connection_mode_->setItemText(2, Tr(QStringLiteral("CAP_conn_mode_cloud")));
        // Zero means that no handshake has named a connection type yet, and the label then stays
        // empty.
        if (connTypeId_ != 0) conn_type_->setText(Ids(connTypeId_));
        commsCombo_->setToolTip(Tr(QStringLiteral("CAP_conn_comms_hint")));
    });
}

// Keeps the colour for busyColour() and paints it through the style sheet. name() gives the
// #rrggbb form, so LightBlue (0, 207, 238) becomes #00cfee.
void ConnectionControl::setBusyColour(const QColor& colour) {
    busyColour_ = colour;
    wii_->setStyleSheet(QStringLiteral("QLabel { background: %1; border: 1px solid rgb(60,60,60); border-radius: 4px; }")
                            .arg(colour.name()));
}

// The tool bar actions must exist before the first call; the menu items may still be null.
void ConnectionControl::setLinkControls(bool linked) {
    module_read_->setEnabled(linked);
    module_write_->setEnabled(linked);
    if (Odczytmenu_) Odczytmenu_->setEnabled(linked);
    if (Zapismenu_) Zapismenu_->setEnabled(linked);
}

// Changes the picture and the flag that tests read, not the link state itself. The flag is needed
// because a QIcon cannot tell which picture it holds.
void ConnectionControl::setConnectedImage(bool connected) {
    showsConnected_ = connected;
    open_comm_->setIcon(plugIcon(connected));
}

// Making a connection borrows the read progress bar, so it is green and starts from 0, and its
// timer follows the same transferProgress value.
void ConnectionControl::StartConnectProgress() { StartReadProgress(); }

void ConnectionControl::StopConnectProgress() { StopProgress(); }

void ConnectionControl::hideLinkIndicators() {
    for (QWidget* w : {conn_type_, antena1_, antena2_}) setToolWidgetVisible(okno_.pasek(), w, false);
}

void ConnectionControl::hideConnectionType() { setToolWidgetVisible(okno_.pasek(), conn_type_, false); }

// Handles events until the time is up instead of sleeping, so the window keeps painting. Timers
// and clicks can therefore run their slots before this returns, and callers must expect state to
// have changed. With ms of 0 or less no event is handled.
void ConnectionControl::waitProcessing(int ms) {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

// ---- timers ---------------------------------------------------------------------------

void ConnectionControl::ball_timerTimer() {
    if (okno_.autoReadSettings) {
        // The timer rests while the question is open, so no further tick can come in under it. The
        // flag is cleared before asking, so one request leads to one question whatever the answer.
        ball_timer_.stop();
        okno_.autoReadSettings = false;
        if (okno_.askQuestion(Tr(QStringLiteral("MSG_ask_read")))) {
            // Commands still waiting are dropped so that the settings read does not queue up
            // behind them.
            queue_.ClearCommandQueue();
            QueueOrReport(queue_, okno_, CmdReadSettings, 0);
        }
        ball_timer_.start();
    }
    if (state_.remoteSession) {
        setToolWidgetVisible(okno_.pasek(), conn_type_, true);
        // Exactly one antenna picture is shown after each tick. The toggle starts false, so the
        // first tick shows antena1_ and the next antena2_; at 500 ms a tick the full cycle takes a
        // second.
        antennaToggle_ = !antennaToggle_;
        setToolWidgetVisible(okno_.pasek(), antena1_, antennaToggle_);
        setToolWidgetVisible(okno_.pasek(), antena2_, !antennaToggle_);
    } else {
        setToolWidgetVisible(okno_.pasek(), conn_type_, false);
    }
}

void ConnectionControl::commTimerTimer() {
    // errorCount is only read here, so the status text is set again on each tick for as long as
    // the count stays above zero.
    if (commThread_ && commThread_->errorCount > 0) okno_.showStatus(Tr(QStringLiteral("MSG_transmission_error")));
}

// The bar is polled from the shared state every 50 ms, so whoever updates transferProgress need
// not touch a widget.
void ConnectionControl::progress_timerTimer() { SetBarValue(advprogress_, state_.transferProgress.load()); }

// ---- the thread's calls ---------------------------------------------------------------

void ConnectionControl::ShowThreadMessage(const QString& text) {
    okno_.showPopUp(text);
    okno_.showStatus(text);
    // Gives the pop-up and the status text time to be painted before the caller goes on. Other
    // slots may run during this wait.
    waitProcessing(50);
}

void ConnectionControl::ShowThreadStatus(const QString& text) { okno_.showStatus(text); }

// The bar and transferProgress are both set to 0 before the timer starts; otherwise the first tick
// would bring back the end value of an earlier transfer. The "writing" property records the
// direction alongside the colour.
void ConnectionControl::StartReadProgress() {
    advprogress_->setStyleSheet(QStringLiteral("QProgressBar::chunk { background: rgb(0,200,0); }"));
    advprogress_->setProperty("writing", false);
    advprogress_->setValue(0);
    state_.transferProgress = 0;
    advprogress_->setVisible(true);
    progress_timer_.start();
}

// Same sequence as for a read, with a red bar and "writing" set to true. Keep the two in step,
// since they share one bar, one counter and one timer.
void ConnectionControl::StartWriteProgress() {
    advprogress_->setStyleSheet(QStringLiteral("QProgressBar::chunk { background: rgb(220,0,0); }"));
    advprogress_->setProperty("writing", true);
    advprogress_->setValue(0);
    state_.transferProgress = 0;
    advprogress_->setVisible(true);
    progress_timer_.start();
}

// The bar keeps its last value while hidden; the next start sets it to 0.
void ConnectionControl::StopProgress() {
    progress_timer_.stop();
    advprogress_->setVisible(false);
}

void ConnectionControl::ErrorBeep() { okno_.errorBeep(); }
void ConnectionControl::InfoBeep() { okno_.infoBeep(); }

// Qt keeps override cursors on a stack. A repeated true pushes no second cursor, and false takes
// off all of them, including one set elsewhere, so calls need not come in pairs.
void ConnectionControl::SetWaitCursor(bool wait) {
    if (wait) {
        if (!QApplication::overrideCursor()) QApplication::setOverrideCursor(Qt::WaitCursor);
    } else {
        while (QApplication::overrideCursor()) QApplication::restoreOverrideCursor();
    }
}

// The colour is stored even when the indicator is being hidden, so busyColour() reports the last
// one requested.
void ConnectionControl::SetBusyIndicator(BusyColour colour, bool visible) {
    setBusyColour(colourOf(colour));
    wii_->setVisible(visible);
}

void ConnectionControl::ShowIncompatibleDevice() { okno_.errorBox(Ids(415)); }

// Takes over the panel's answer into the model, the hooks and the members. ShowLinkUp reads
// panelFormatVersion_ and linkUpReply_, so for a new link this has to run first, or the window
// would be told about the previous panel.
void ConnectionControl::StoreHandshake(const HandshakeReply& reply, int connectionTypeId) {
    SettingsContainer& c = okno_.model().container;
    c.panelFirmwareVersion = reply.firmwareVersion;
    c.panelHardwareVersion = reply.hardwareVersion;
    // The reset comes before the format version is written, so that the version ends up in the
    // fresh image.
    c.ResetSettingsImage();
    c.image[HeaderOffsetInImage + hdr::FormatVersion] = reply.formatVersion;
    panelFormatVersion_ = reply.formatVersion;
    // A new link may lead to another panel: what an earlier one confirmed is no baseline.
    baselineValid_ = false;
    if (hooks.setJammingBoxesVisible) hooks.setJammingBoxesVisible(!reply.lte());
    // An id of 0 leaves the number and text of the earlier connection type in place.
    if (connectionTypeId != 0) {
        connTypeId_ = connectionTypeId;
        conn_type_->setText(Ids(connTypeId_));
    }
    // Copies the whole id array including any zero bytes, so the model's array must be at least as
    // long as the reply's.
    std::copy(reply.panelId.begin(), reply.panelId.end(), okno_.model().panelId.begin());
    linkUpReply_ = reply;
}

// Brings the window into the linked state: feed, antenna timer, read and write controls, busy
// indicator. The version check comes last, when the controls are already enabled.
void ConnectionControl::ShowLinkUp() {
    feed_.linkUp();
    ball_timer_.start();
    setLinkControls(true);
    wii_->setVisible(true);
    const auto& id = linkUpReply_.panelId;
    // The id ends at its first zero byte, or fills the whole array when there is none. The bytes
    // 'A', 'B', '1', 0 give n = 3 and the text "AB1"; taking the full array would carry the zeros
    // into the string.
    const qsizetype n = std::find(id.begin(), id.end(), uint8_t(0)) - id.begin();
    okno_.CheckVersionAndShow(state_.panelFirmwareVersion, state_.panelHardwareVersion, panelFormatVersion_,
                              state_.panelLanguage, QString::fromLatin1(reinterpret_cast<const char*>(id.data()), n), true);
}

// Takes back what ShowLinkUp switched on. statusBlock_ is not cleared, so statusBlock() and
// onlineStatus() still return the last poll after the link has gone.
void ConnectionControl::ShowLinkLost() {
    // Every online view says so from this moment, before the hooks tidy up.
    LinkWatch::instance().linkGone();
    feed_.linkLost();
    state_.panelConnected = false;
    // Has to stop, because in a remote session its next tick would show one of the antennas hidden
    // below.
    ball_timer_.stop();
    wii_->setVisible(false);
    setLinkControls(false);
    setToolWidgetVisible(okno_.pasek(), antena1_, false);
    setToolWidgetVisible(okno_.pasek(), antena2_, false);
}

void ConnectionControl::ShowConnectionFailed() { setConnectedImage(false); }

void ConnectionControl::CloseLocalConnection() {
    // The member of nearly the same name is an optional callback; calling an empty std::function
    // would throw.
    if (closeLocalConnection) closeLocalConnection();
}

// Hands one poll to the online views. The block is copied first, so a step that asks statusBlock()
// or onlineStatus() sees this poll and not the one before. The feed steps then run between
// beginPoll and endPoll.
void ConnectionControl::ShowStatusPoll(const StatusBlock& block, const QByteArray& cellInfo) {
    statusBlock_ = block;
    LinkWatch::instance().pollShown();
    try {
        // An empty cell text stays empty without asking the hook; with no hook set the bytes are
        // shown as Latin-1.
        modemInfoText_ = cellInfo.isEmpty() ? QString()
                         : hooks.formatCellInfo ? hooks.formatCellInfo(cellInfo, state_.ltePanel)
                                                : QString::fromLatin1(cellInfo);
        feed_.beginPoll(statusBlock_.online, modemInfoText_);
        // Ends the poll on leaving the block, also when a step throws. Its destructor runs before
        // the catch handler, so the poll is already closed when the message there starts handling
        // events.
        struct PollEnd {
            OnlineSite& feed;
            ~PollEnd() { feed.endPoll(); }
        } pollEnd{feed_};
        // The fixed order of the calls after a poll (some only with their module present): each
        // step's subscribers in turn.
        auto run = [this](FeedStep step) { feed_.run(step); };
        run(FeedStep::ShowOnlineStatus);
        if (block.ModulePresent(6)) run(FeedStep::ShowKeyfobStatus);
        if (block.ModulePresent(5)) run(FeedStep::ShowPowerSupplyStatus);
        if (block.ModulePresent(39)) run(FeedStep::DecodeHubStatus);
        if (block.ModulePresent(4)) run(FeedStep::ShowOldRadioStatus);
        // One step serves four slots and runs once however many are present: with 0 and 2 fitted,
        // the first test already decides it.
        if (block.ModulePresent(0) || block.ModulePresent(1) || block.ModulePresent(2) || block.ModulePresent(3))
            run(FeedStep::RefreshPanelStatus);
        if (block.ModulePresent(7)) run(FeedStep::ShowPlcStatus);
        // From here on the steps run at each poll, whatever modules the block reports, so their
        // subscribers must cope with absent ones.
        run(FeedStep::ShowExpanderOutputs);
        run(FeedStep::ShowExpanderInputs);
        run(FeedStep::ShowEnvSensorStatus);
        run(FeedStep::ShowRadioModuleVersions);
        run(FeedStep::ShowShutterStatus);
        run(FeedStep::ShowLightStatus);
        run(FeedStep::ShowNfcStatus);
    } catch (...) {
        // An exception in one step skips the remaining steps of this poll and is reported here
        // instead of passing to the caller. The next poll begins again with the first step.
        ShowThreadMessage(Ids(533));
    }
}

} // namespace kyr
