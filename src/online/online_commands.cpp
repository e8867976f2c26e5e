/*
 * Builds the group of buttons that send commands to the panel from the online page, together with
 * the memo for bus statistics and the saving of the page's log. A click first passes allowed() if
 * its command depends on the link in use, then goes through queue(), which hands the command to
 * the sink given in attach(). Until attach() has run, queue() sends nothing. The service switch,
 * its icon and the log belong to the page and are reached through page_, so the page must outlive
 * this widget.
 */
#include "online/online_commands.h"

#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "image/diagnostic_report.h"
#include "image/feedback.h"
#include "image/file_write.h"
#include "image/texts.h"
#include "online/online_page.h"
#include "protocol/command_queue.h"
#include "protocol/command_sink.h"
#include "protocol/command_table.h"
#include "protocol/commands.h"
#include "protocol/link_state.h"
#include "protocol/monitoring_sms.h"
#include "widgets/file_dialog.h"

namespace kyr {

// Returns the text id of the reason a button is refused, or an empty string when it may go ahead.
// Over DirectLan, for example, SimPin gets the empty string while TestSms gets
// MSG_cmd_not_on_remote. A button without a case of its own is allowed on all links, so a new one
// that depends on the link needs a case here.
QString OnlineButtonRefusal(OnlineButton b, LinkKindNow link) {
    switch (b) {
    case OnlineButton::SimPin:
    case OnlineButton::CallTest:
        // The bridge over the modem's data link cannot carry a call or a PIN entry.
        return link == LinkKindNow::Bridge ? QStringLiteral("MSG_online_not_on_bridge") : QString();
    case OnlineButton::TestSms:
    case OnlineButton::TestEmail:
        // The panel sends its test messages through the link it would be talking over.
        return link == LinkKindNow::Usb ? QString() : QStringLiteral("MSG_cmd_not_on_remote");
    case OnlineButton::RestartPanel:
        // A restart ends a network session, which the program cannot bring back itself.
        return link == LinkKindNow::Usb ? QString() : QStringLiteral("MSG_online_restart_not_remote");
    default: return {};
    }
}

// The page's serwis box must already exist, because its signal is connected here.
OnlineCommands::OnlineCommands(OnlinePage& page, QWidget* parent) : QWidget(parent), page_(page) {
    setObjectName(QStringLiteral("onlinecommands"));
    auto* top = new QVBoxLayout(this);
    top->setContentsMargins(0, 0, 0, 0);
    auto* group = new QGroupBox(this);
    captions_.emplace_back(group, QStringLiteral("CAP_online_commands"));
    top->addWidget(group);
    auto* g = new QGridLayout(group);
    // Registers the caption id instead of setting a text; the button stays blank until
    // retranslate() runs.
    auto button = [&](const char* name, const char* caption, int row, int column) {
        auto* b = new QPushButton(group);
        b->setObjectName(QString::fromLatin1(name));
        captions_.emplace_back(b, QString::fromLatin1(caption));
        g->addWidget(b, row, column);
        return b;
    };
    settimebutton = button("settimebutton", "CAP_online_set_time", 0, 0);
    setpin = button("setpin", "CAP_online_set_pin", 0, 1);
    smsonline = new QLineEdit(group);
    smsonline->setObjectName(QStringLiteral("smsonline"));
    // One character less than the field size that sendsmsClick passes to TextFieldArgs.
    smsonline->setMaxLength(TextCommandField - 1);
    smsonline->installEventFilter(this);
    g->addWidget(smsonline, 1, 0);
    sendsms = button("sendsms", "CAP_online_send_sms", 1, 1);
    sendemail = button("sendemail", "CAP_online_send_email", 2, 0);
    calltest = button("calltest", "CAP_online_call_test", 2, 1);
    resetmodembutton = button("resetmodembutton", "CAP_online_restart_modem", 3, 0);
    panelresetbutton = button("panelresetbutton", "CAP_online_restart_panel", 3, 1);
    wifirestartbutton = button("wifirestartbutton", "CAP_online_restart_wifi", 4, 0);
    testPingButton = button("testPingButton", "CAP_online_ping", 4, 1);
    eng_mode = new QCheckBox(group);
    eng_mode->setObjectName(QStringLiteral("eng_mode"));
    captions_.emplace_back(eng_mode, QStringLiteral("CAP_online_eng_mode"));
    g->addWidget(eng_mode, 5, 0);
    AdvGlassButton26 = button("AdvGlassButton26", "CAP_online_clear_log", 5, 1);
    AdvGlassButton27 = button("AdvGlassButton27", "CAP_online_save_log", 6, 0);
    getzoreknet = button("getzoreknet", "CAP_online_bus_stats", 7, 0);
    neterrorsclearbutton = button("neterrorsclearbutton", "CAP_online_bus_clear", 7, 1);
    zorekstatmemo = new QPlainTextEdit(group);
    zorekstatmemo->setObjectName(QStringLiteral("zorekstatmemo"));
    zorekstatmemo->setReadOnly(true);
    // Past this limit Qt drops the oldest lines from the top, so the memo cannot grow without
    // bound.
    zorekstatmemo->setMaximumBlockCount(OnlineMemoLineLimit);
    zorekstatmemo->setMaximumHeight(90);
    g->addWidget(zorekstatmemo, 8, 0, 1, 2);

    connect(settimebutton, &QPushButton::clicked, this, &OnlineCommands::settimebuttonClick);
    connect(setpin, &QPushButton::clicked, this, &OnlineCommands::setpinClick);
    connect(sendsms, &QPushButton::clicked, this, &OnlineCommands::sendsmsClick);
    connect(sendemail, &QPushButton::clicked, this, &OnlineCommands::sendemailClick);
    connect(calltest, &QPushButton::clicked, this, &OnlineCommands::calltestClick);
    connect(resetmodembutton, &QPushButton::clicked, this, &OnlineCommands::resetmodembuttonClick);
    connect(panelresetbutton, &QPushButton::clicked, this, &OnlineCommands::panelresetbuttonClick);
    connect(wifirestartbutton, &QPushButton::clicked, this, &OnlineCommands::wifirestartbuttonClick);
    connect(testPingButton, &QPushButton::clicked, this, &OnlineCommands::testPingButtonClick);
    // Qt emits clicked on a user's action but not on setChecked, so setting this box or serwis
    // from code queues no command.
    connect(eng_mode, &QCheckBox::clicked, this, &OnlineCommands::eng_modeClick);
    connect(AdvGlassButton26, &QPushButton::clicked, this, &OnlineCommands::clearNetMonitorClick);
    connect(AdvGlassButton27, &QPushButton::clicked, this, &OnlineCommands::saveNetMonitorClick);
    connect(getzoreknet, &QPushButton::clicked, this, &OnlineCommands::getzoreknetClick);
    connect(neterrorsclearbutton, &QPushButton::clicked, this, &OnlineCommands::neterrorsclearbuttonClick);
    connect(page_.serwis, &QCheckBox::clicked, this, &OnlineCommands::serwisStateChanged);
    // Has to come after the last captions_ entry, as this call gives the widgets their first
    // texts.
    retranslate();
    connect(&TextTable::instance(), &TextTable::languageChanged, this, &OnlineCommands::retranslate);

    // The log's own save dialog, over the window the page stands in.
    chooseSaveFile = [this](const QString& fileName, const QString& filter) {
        // Kept as a replaceable callable; an empty path returned from it means that nothing is
        // saved.
        return AskSaveFileName(window(), Tr(QStringLiteral("CAP_online_log_save_title")), QStringLiteral("dialoglog"),
                               QStringLiteral("txt"), filter, fileName);
    };
}

void OnlineCommands::retranslate() {
    // Group boxes take a title and buttons a text. The check box is covered by the second branch,
    // since QCheckBox is a QAbstractButton too.
    for (auto& [w, id] : captions_) {
        if (auto* g = qobject_cast<QGroupBox*>(w)) g->setTitle(Tr(id));
        else if (auto* b = qobject_cast<QAbstractButton*>(w)) b->setText(Tr(id));
    }
}

// Keeps only pointers, so the objects passed must outlive their use here. The queue may be null,
// in which case commands that ask for clearing are sent without it.
void OnlineCommands::attach(CommandSink& sink, CommandQueue* queue, Feedback& feedback, const LinkState& state,
                            const LinkFlags& flags) {
    sink_ = &sink;
    queue_ = queue;
    feedback_ = &feedback;
    state_ = &state;
    flags_ = &flags;
}

// Without a remote session the link counts as USB, whatever directLink says. The same answer is
// given before attach(), so no button is refused for its link then.
LinkKindNow OnlineCommands::linkKind() const {
    if (!state_ || !flags_ || !state_->remoteSession) return LinkKindNow::Usb;
    return flags_->directLink ? LinkKindNow::DirectLan : LinkKindNow::Bridge;
}

// Gives the refusal as a beep and a status line, so a caller only has to return on false.
bool OnlineCommands::allowed(OnlineButton b) {
    const QString refusal = OnlineButtonRefusal(b, linkKind());
    if (refusal.isEmpty()) return true;
    if (feedback_) {
        feedback_->errorBeep();
        feedback_->showStatus(Tr(refusal));
    }
    return false;
}

bool OnlineCommands::queue(int command, int parameter, bool clearFirst, const std::vector<uint8_t>& args) {
    if (!sink_ || !feedback_) return false;
    // Clearing must come before the new command is queued, or it would be thrown away with the
    // waiting ones.
    if (clearFirst && queue_) queue_->ClearCommandQueue();
    return QueueOrReport(*sink_, *feedback_, command, parameter, args);
}

void OnlineCommands::settimebuttonClick() { queue(CmdSetClock, 0, false); }

void OnlineCommands::setpinClick() {
    if (allowed(OnlineButton::SimPin)) queue(CmdSetSimPin, 0, false);
}

void OnlineCommands::sendsmsClick() {
    if (!allowed(OnlineButton::TestSms)) return;
    feedback_->showStatus(Ids(675));
    feedback_->showPopUp(Ids(675));
    queue(CmdTestSms, 0, false, TextFieldArgs(smsonline->text(), TextCommandField));
}

void OnlineCommands::sendemailClick() {
    if (!allowed(OnlineButton::TestEmail)) return;
    feedback_->showStatus(Tr(QStringLiteral("IDS_675a")));
    feedback_->showPopUp(Tr(QStringLiteral("IDS_675a")));
    queue(CmdTestEmail, 0, false);
}

void OnlineCommands::calltestClick() {
    if (!allowed(OnlineButton::CallTest)) return;
    feedback_->showStatus(Ids(241));
    feedback_->showPopUp(Ids(241));
    queue(CmdCallTest, 0, false);
}

void OnlineCommands::resetmodembuttonClick() { queue(CmdRestartModem, 0, true); }

void OnlineCommands::panelresetbuttonClick() {
    if (!allowed(OnlineButton::RestartPanel)) return;
    // The link is checked before the question, so the user is not asked to confirm a restart that
    // would then be refused.
    if (!feedback_ || !feedback_->askQuestion(Ids(708))) return;
    queue(CmdRestartPanel, 0, true);
}

void OnlineCommands::wifirestartbuttonClick() { queue(CmdRestartNetworkModule, 0, true); }

// The icon follows the box at once, before the command is queued; RevertServiceSwitch() can put
// both back.
void OnlineCommands::serwisStateChanged(bool on) {
    page_.ServiceSwitchMoved();
    page_.serviceicon->setVisible(on);
    queue(CmdServiceMode, on ? 1 : 0, false);
}

void OnlineCommands::eng_modeClick(bool on) { queue(on ? CmdDiagnosticsOn : CmdDiagnosticsOff, 0, false); }

void OnlineCommands::testPingButtonClick() {
    page_.net_monitor->clear();
    queue(CmdPingTest, 0, false);
}

// Parameter 0 is sent here and 1 by the clear button, with the same command. The memo is emptied
// first because ShowBusDiagnostics() appends to whatever it holds.
void OnlineCommands::getzoreknetClick() {
    zorekstatmemo->clear();
    queue(CmdBusDiagnostics, 0, true);
}

void OnlineCommands::neterrorsclearbuttonClick() {
    zorekstatmemo->clear();
    queue(CmdBusDiagnostics, 1, true);
}

void OnlineCommands::clearNetMonitorClick() { page_.net_monitor->clear(); }

void OnlineCommands::saveNetMonitorClick() {
    if (!chooseSaveFile) return;
    const QString path = chooseSaveFile(QStringLiteral("netmonitor.txt"), QStringLiteral("*.txt"));
    if (path.isEmpty()) return;
    QString problem;
    if (!SaveNetMonitor(path, &problem) && feedback_)
        feedback_->errorBox(Tr(QStringLiteral("MSG_online_file_failed")) + path + u'\n' + problem);
}

bool OnlineCommands::SaveNetMonitor(const QString& path, QString* problem) {
    QStringList lines = page_.net_monitor->toPlainText().split(QLatin1Char('\n'));
    // Text ending in a line break splits into one empty last entry, which is dropped: "a\nb\n"
    // gives a, b and an empty string, and a and b are kept. An empty log likewise becomes an empty
    // list. Only one such entry goes, so earlier blank lines stay.
    if (!lines.isEmpty() && lines.back().isEmpty()) lines.removeLast();
    return WriteFileAtomically(path, EncodeReportText(lines), problem);
}

void OnlineCommands::ShowBusDiagnostics(const QString& text) { zorekstatmemo->appendPlainText(text); }

void OnlineCommands::ClearDiagnosticSwitch() {
    // Holds back the box's other signals, such as toggled, while it is changed from code.
    const QSignalBlocker quiet(eng_mode);
    eng_mode->setChecked(false);
}

// Takes the position the user had switched to and sets the opposite: with true, the box is
// unchecked and the icon hidden. The icon is set by hand because serwisStateChanged() does not run
// for a change made from code.
void OnlineCommands::RevertServiceSwitch(bool wasSwitchedOn) {
    const QSignalBlocker quiet(page_.serwis);
    page_.serwis->setChecked(!wasSwitchedOn);
    page_.serviceicon->setVisible(!wasSwitchedOn);
}

bool OnlineCommands::eventFilter(QObject* watched, QEvent* event) {
    if (watched == smsonline && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Qt reports the main Return key and the keypad's Enter as different keys. Both act like
        // the send button, link check included, and returning true keeps the key press from the
        // edit field.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            sendsmsClick();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace kyr
