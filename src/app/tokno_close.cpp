// The main window's close sequence: the question, then the threads stopped in their order
// and config.ini written, each failure told without keeping the program from closing.
#include "app/tokno.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QElapsedTimer>

#include "app/tokno_parts.h"
#include "image/texts.h"

namespace kyr {

namespace {

void processEventsFor(int ms) {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, ms - int(t.elapsed()));
}

} // namespace

// ---------------------------------------------------------------------------------------
// Close sequence

void Tokno::closeEvent(QCloseEvent* e) {
    if (closing_) {
        // A second request while the first is being handled.
        e->ignore();
        return;
    }
    closing_ = true;
    const bool accepted = FormClose();
    closing_ = false;
    if (!accepted) {
        e->ignore();
        return;
    }
    closeAccepted_ = true;
    about_->hide();
    e->accept();
}

bool Tokno::FormClose() {
    if (!askQuestion(Ids(206))) return false;

    QApplication::setOverrideCursor(Qt::WaitCursor);
    struct CursorBack {
        ~CursorBack() { QApplication::restoreOverrideCursor(); }
    } cursorBack;
    showPopUp(Tr(QStringLiteral("CAP_shell_closing")));
    processEventsFor(50);

    const WorkerShutdown::Limits& limits = env_.closeLimits;
    if (!workers_.stopDiscovery(limits)) showPopUp(Tr(QStringLiteral("CAP_shell_close_error_scanner")));
    if (!workers_.stopPipe(limits)) showPopUp(Tr(QStringLiteral("CAP_shell_close_error_pipe")));

    // A settings file that cannot be written must not keep the connection open: the close
    // goes on after the error sound.
    QString settingsProblem;
    if (!writeProgramSettings(&settingsProblem)) {
        errorBeep();
        const QString failed = FormatText(Tr(QStringLiteral("CAP_shell_settings_write_error")), settingsFile.writePath);
        showStatus(settingsProblem.isEmpty() ? failed : failed + QStringLiteral(" (") + settingsProblem + u')');
    }

    if (workers_.commRunning()) {
        showPopUp(Ids(608));
        workers_.stopComm(limits);
    }
    // The link object and the queue lock go only when no thread can touch them any more;
    // otherwise they are left to the end of the process.
    if (!workers_.releaseShared()) showPopUp(Tr(QStringLiteral("CAP_shell_close_error_bridge")));
    return true;
}

} // namespace kyr
