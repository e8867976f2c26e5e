/*
 * Lets the user query the panel's firmware and start its update. The buttons clear the queue and
 * queue a command; the replies come back later through ShowFirmwareInfo, AppendLine, HideBusy and
 * FirmwareUpdateProgress. Until attach has run, the buttons do nothing. The update button is
 * enabled only by a readable firmware reply, so a check comes before an update. The progress bar
 * follows a timer, not reports from the panel, and CommThreadEnded resets the waiting state if the
 * connection stops.
 */
#include "app/windows/tupdatewin.h"

#include <algorithm>

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "image/bytes.h"
#include "image/feedback.h"
#include "image/text_fields.h"
#include "image/texts.h"
#include "protocol/alarms.h"
#include "protocol/command_queue.h"
#include "protocol/command_sink.h"
#include "protocol/commands.h"
#include "protocol/link_state.h"

namespace kyr {

namespace {
// Together with the interval below this makes a run of 100 × 1100 ms, or 110 seconds.
constexpr int ProgressSteps = 100;
constexpr int ProgressStepMs = 1100;   // a second and the 100 ms the window spends on its messages

// Reads a fixed-size text that ends at its first zero byte, at the field's end or at the reply's
// end, whichever comes first. In a 20-byte reply the field at 8 has at most 12 bytes; one starting
// at or past the end is empty.
QString narrowField(const std::vector<uint8_t>& reply, size_t offset, size_t size) {
    if (reply.size() <= offset) return {};
    const size_t n = std::min(size, reply.size() - offset);
    const uint8_t* p = reply.data() + offset;
    const uint8_t* end = std::find(p, p + n, uint8_t(0));
    return FromCp1250(reinterpret_cast<const char*>(p), int(end - p));
}
} // namespace

std::optional<QStringList> FirmwareInfoLines(const std::vector<uint8_t>& reply) {
    // The four bytes are needed for the version number. The first one, read as signed, must be 1
    // to 127; 0 and 0x80 upwards mean there is no usable information.
    if (reply.size() < 4 || int8_t(reply[0]) <= 0) return std::nullopt;
    const int32_t version = int32_t(getU32(reply.data()));
    // The number holds tenths: 57 is shown as v5.7. The 128-byte text at 8 ends where the 16-byte
    // one at 136 begins, and a short reply leaves these texts empty or cut without failing.
    return QStringList{Tr(QStringLiteral("UPD_IDS_2")) + QString::asprintf("v%1.1f", version / 10.0),
                       Tr(QStringLiteral("UPD_IDS_3")) + narrowField(reply, 136, 16), narrowField(reply, 8, 128)};
}

Tupdatewin::Tupdatewin(QWidget* parent) : ShellWindow(QStringLiteral("CAP_win_Tupdatewin"), parent) {
    setWindowFlags(windowFlags() | Qt::Tool | Qt::WindowStaysOnTopHint);
    // While it is open the rest of the program waits: its commands empty the queue.
    setWindowModality(Qt::ApplicationModal);
    resize(416, 204);
    firmwareinfo = new QPlainTextEdit(this);
    firmwareinfo->setObjectName(QStringLiteral("firmwareinfo"));
    firmwareinfo->setReadOnly(true);
    firmwareinfo->setMaximumBlockCount(OnlineMemoLineLimit);   // lines of every check in a run: keep the newest
    checkbutton = new QPushButton(this);
    checkbutton->setObjectName(QStringLiteral("checkbutton"));
    makeremoteupdate = new QPushButton(this);
    makeremoteupdate->setObjectName(QStringLiteral("makeremoteupdate"));
    makeremoteupdate->setEnabled(false);
    updateadvprogress = new QProgressBar(this);
    updateadvprogress->setObjectName(QStringLiteral("updateadvprogress"));
    updateadvprogress->setRange(0, 100);
    updateadvprogress->setFormat(QStringLiteral("%p%"));
    updateadvprogress->hide();
    wii = new QLabel(this);
    wii->setObjectName(QStringLiteral("wii"));
    wii->setText(QStringLiteral("…"));
    wii->hide();

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(checkbutton);
    buttons->addWidget(makeremoteupdate);
    buttons->addWidget(wii);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(firmwareinfo);
    layout->addWidget(updateadvprogress);
    layout->addLayout(buttons);

    connect(checkbutton, &QPushButton::clicked, this, &Tupdatewin::checkbuttonClick);
    connect(makeremoteupdate, &QPushButton::clicked, this, &Tupdatewin::makeremoteupdateClick);
    // Only the interval is set here; FirmwareUpdateProgress starts the timer.
    progressTimer_.setInterval(ProgressStepMs);
    connect(&progressTimer_, &QTimer::timeout, this, &Tupdatewin::progressStep);
    retranslate();
}

// Only addresses are kept, so all four objects must outlive the window's use of them. The queue
// may be null, and then clearing is skipped.
void Tupdatewin::attach(CommandSink& sink, CommandQueue* queue, LinkState& state, Feedback& feedback) {
    sink_ = &sink;
    queue_ = queue;
    state_ = &state;
    feedback_ = &feedback;
}

void Tupdatewin::retranslate() {
    ShellWindow::retranslate();
    if (!checkbutton) return;
    checkbutton->setText(Tr(QStringLiteral("UPD_check")));
    makeremoteupdate->setText(Tr(QStringLiteral("UPD_update")));
}

void Tupdatewin::checkbuttonClick() {
    if (!sink_) return;
    firmwareinfo->clear();
    AppendLine(Tr(QStringLiteral("UPD_IDS_0")));
    // Override cursors stack, and each click pushes another. That is why the ending code restores
    // in a loop until none is left.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Clearing has to come before queueing, or it would remove the new command too.
    if (queue_) queue_->ClearCommandQueue();
    QueueOrReport(*sink_, *feedback_, CmdCheckFirmware, state_->panelLanguage);
}

void Tupdatewin::makeremoteupdateClick() {
    // The question comes first, so a No leaves the queue untouched.
    if (!sink_ || !feedback_->askQuestion(Tr(QStringLiteral("UPD_IDS_4")))) return;
    if (queue_) queue_->ClearCommandQueue();
    // If the command is not accepted, the text, cursor and buttons stay as they were, though the
    // queue has already been emptied.
    if (!QueueOrReport(*sink_, *feedback_, CmdUpdateFirmware, state_->panelLanguage)) return;
    firmwareinfo->clear();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    AppendLine(Tr(QStringLiteral("UPD_IDS_5")));
    // Besides showing activity, the visible label marks a pending update for CommThreadEnded.
    wii->show();
    // A second update needs a new check, whose reply enables the button again.
    makeremoteupdate->setEnabled(false);
}

void Tupdatewin::ShowFirmwareInfo(const std::vector<uint8_t>& reply) {
    const auto lines = FirmwareInfoLines(reply);
    // An unreadable reply leaves the text in place and only blocks the update.
    if (!lines) {
        makeremoteupdate->setEnabled(false);
        return;
    }
    makeremoteupdate->setEnabled(true);
    firmwareinfo->clear();
    for (const QString& l : *lines) AppendLine(l);
}

void Tupdatewin::AppendLine(const QString& line) { firmwareinfo->appendPlainText(line); }

void Tupdatewin::HideBusy() { wii->hide(); }

void Tupdatewin::FirmwareUpdateProgress() {
    updateadvprogress->setValue(1);
    updateadvprogress->show();
    // From here the running timer, not the label, marks the update as pending.
    wii->hide();
    AppendLine(Ids(260));
    progress_ = 0;
    progressTimer_.start();
}

void Tupdatewin::CommThreadEnded() {
    // Read before the lines below reset both marks. isHidden is used because isVisible would also
    // be false for a shown label in a closed window.
    const bool waiting = progressTimer_.isActive() || !wii->isHidden();
    progressTimer_.stop();
    updateadvprogress->hide();
    wii->hide();
    while (QApplication::overrideCursor()) QApplication::restoreOverrideCursor();
    if (waiting) AppendLine(Ids(520));
}

void Tupdatewin::progressStep() {
    updateadvprogress->setValue(progress_);
    // progress_ starts at 0, so the hundredth tick shows 99, raises the count to 100 and goes on
    // to finish.
    if (++progress_ < ProgressSteps) return;
    progressTimer_.stop();
    AppendLine(Ids(284));
    if (feedback_) feedback_->infoBeep();
    updateadvprogress->hide();
    while (QApplication::overrideCursor()) QApplication::restoreOverrideCursor();
    // Emitted last, when the timer, bar and cursor are already reset. A run cut short by
    // CommThreadEnded does not emit it.
    Q_EMIT updateFinished();
}

} // namespace kyr
