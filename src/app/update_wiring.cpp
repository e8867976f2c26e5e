/*
 * Ties the update features to the main window. Replies travel from the command table's hooks
 * through RunInWindowThread to the firmware window and the activity label; user actions travel
 * from the menu to the version check, a separate updater or the firmware window. The hooks keep
 * pointers to widgets, so the wiring is done once those exist, and the firmware window has to
 * outlive its hooks.
 */
#include "app/update_wiring.h"

#include <QAction>
#include <QApplication>
#include <QColor>
#include <QLabel>
#include <QDesktopServices>
#include <QMenu>
#include <QMessageBox>
#include <QMetaObject>
#include <QPointer>
#include <QThread>
#include <QTimer>

#include "app/connection_control.h"
#include "app/tokno.h"
#include "app/update_check.h"
#include "image/ini_file.h"
#include "image/texts.h"
#include "app/windows/tupdatewin.h"
#include "protocol/command_table.h"
#include "widgets/message_box.h"
#include "widgets/window_thread.h"

namespace kyr {

void InstallUpdateWindow(Tokno& okno, Tupdatewin& window) {
    ConnectionControl& c = okno.connection();
    // The queue is passed twice: as the sink that takes commands and as the queue that the window
    // empties before a new one.
    window.attach(c.queue(), &c.queue(), c.state(), okno);
    CommandTableHooks& h = c.commandTable().hooks;
    Tupdatewin* w = &window;
    // The reply is captured by value because the work may run after the caller's buffer is gone.
    // The line of text below is copied for the same reason.
    h.ShowFirmwareInfo = [w](const std::vector<uint8_t>& reply) { RunInWindowThread(w, [w, reply] { w->ShowFirmwareInfo(reply); }); };
    h.AppendFirmwareInfo = [w](const QString& line) { RunInWindowThread(w, [w, line] { w->AppendLine(line); }); };
    h.HideUpdateBusy = [w] { RunInWindowThread(w, [w] { w->HideBusy(); }); };
    QLabel* mainBusy = c.busyIndicator();
    h.FirmwareUpdateProgress = [w, mainBusy] {
        RunInWindowThread(w, [w, mainBusy] {
            // The panel restarts into the new firmware: the link is not busy any more.
            mainBusy->hide();
            w->FirmwareUpdateProgress();
        });
    };
    // With the window as receiver, Qt drops this connection when the window is destroyed.
    QObject::connect(&c, &ConnectionControl::commThreadEnded, w, &Tupdatewin::CommThreadEnded);
}

void InstallMainWindowCommandHooks(Tokno& okno) {
    // The label is looked up once, here. If there is none, or it has since been destroyed, the
    // hook does nothing.
    QPointer<QLabel> wii = okno.findChild<QLabel*>(QStringLiteral("wii"));
    okno.connection().commandTable().hooks.SetActivityColour = [wii](uint32_t colour) {
        if (!wii) return;
        QLabel* label = wii.data();
        RunInWindowThread(label, [label, colour] {
            // The colour is given as 0xBBGGRR.
            const QColor c(int(colour & 0xFF), int((colour >> 8) & 0xFF), int((colour >> 16) & 0xFF));
            // For example 0x00FF80 gives red 0x80, green 0xFF and blue 0, so the style sheet
            // receives #80ff00.
            label->setStyleSheet(QStringLiteral("QLabel { background: %1; border: 1px solid rgb(60,60,60); border-radius: 4px; }")
                                     .arg(c.name()));
        });
    };
}

UpdateChecker::Ui UpdateCheckBoxes(QWidget* window) {
    UpdateChecker::Ui ui;
    // The callbacks can outlive the window, since an answer may arrive late. Once it is gone, ask
    // returns false, which the checker takes as No, so the browser is not opened.
    QPointer<QWidget> w(window);
    ui.ask = [w](const QString& caption, const QString& text) {
        // The document's texts come from the network: plain text only.
        return w && PlainQuestion(w, caption, text);
    };
    ui.message = [w](const QString& text) {
        if (w) PlainInformation(w, Tr(QStringLiteral("MSG_update_caption")), text);
    };
    ui.open = [](const QUrl& url) { return QDesktopServices::openUrl(url); };
    return ui;
}

// Each call makes its own checker and reads the settings again, so a changed server counts from
// the next check.
void CheckForUpdates(Tokno& okno, bool manual) {
    const UpdateChecker::Ui ui = UpdateCheckBoxes(&okno);
    auto* checker = new UpdateChecker(okno.programVersion, ui, &okno);
    IniFile ini;
    ini.load(okno.settingsFile.readPath);
    checker->setServer(ReadUpdateServer(ini));
    // Connected before the check starts, because a missing server makes it finish within the call.
    // The deletion is deferred since the signal comes from inside the checker's own method.
    QObject::connect(checker, &UpdateChecker::finished, checker, &QObject::deleteLater);
    checker->CheckLatestVersion(manual);
}

namespace {

// The firmware updaters replace this program while they run: the connection is closed,
// the updater started, and the program ends (without writing config.ini).
void StartFirmwareUpdater(Tokno& okno, UpdaterKind kind) {
    ConnectionControl& c = okno.connection();
    if (c.state().remoteSession) {
        okno.errorBeep();
        okno.showStatus(Tr(QStringLiteral("MSG_update_not_on_remote")));
        return;
    }
    // The communication thread is stopped first; the updater is started only from the timer below.
    if (c.state().commThreadRunning) c.StopCommThread(true);
    QPointer<Tokno> w(&okno);
    // The event loop keeps running for these two seconds, so the window may be destroyed
    // meanwhile; then the timer's work is dropped and no updater starts.
    QTimer::singleShot(2000, &okno, [w, kind] {
        if (!w) return;
        // The program ends only after a successful start. On failure it stays open and shows an
        // error, and the connection is not started again here.
        if (StartUpdater(UpdaterFor(kind, w->environment().programDir))) {
            QApplication::exit(0);
            return;
        }
        w->errorBox(Ids(135));
    });
}

} // namespace

// The check item is wired even when the menu is absent; the three added items need the menu.
void InstallUpdateMenu(Tokno& okno, Tupdatewin& window) {
    Tokno* w = &okno;
    if (auto* check = okno.findChild<QAction*>(QStringLiteral("Sprawdaktualizacj1"))) {
        // Qt has already reversed the tick: a tick just set asks for a check now.
        QObject::connect(check, &QAction::triggered, &okno, [w](bool ticked) {
            if (ticked) CheckForUpdates(*w, true);
        });
    }
    QMenu* menu = okno.menuCentrala();
    if (!menu) return;
    menu->addSeparator();
    // Adds one item and returns it for connecting. The language handler keeps the caption pointer
    // as long as the action lives, so pass string literals only.
    auto add = [&](const char* name, const char* caption) {
        auto* a = menu->addAction(Tr(QString::fromLatin1(caption)));
        a->setObjectName(QString::fromLatin1(name));
        QObject::connect(&TextTable::instance(), &TextTable::languageChanged, a,
                         [a, caption] { a->setText(Tr(QString::fromLatin1(caption))); });
        return a;
    };
    QObject::connect(add("flasher", "CAP_update_gsm"), &QAction::triggered, &okno, [w] { StartFirmwareUpdater(*w, UpdaterKind::Gsm); });
    QObject::connect(add("flashelte", "CAP_update_lte"), &QAction::triggered, &okno, [w] { StartFirmwareUpdater(*w, UpdaterKind::Lte); });
    Tupdatewin* u = &window;
    QObject::connect(add("remoteupdate", "CAP_update_remote"), &QAction::triggered, &okno, [w, u] {
        // Tested at each click, not at installation, because a remote session can begin or end
        // while the program runs.
        if (w->connection().state().remoteSession) {
            w->errorBeep();
            w->showStatus(Tr(QStringLiteral("MSG_update_not_on_remote")));
            return;
        }
        u->show();
        u->raise();
        u->activateWindow();
    });
}

} // namespace kyr
