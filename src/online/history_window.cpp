/*
 * Records input or output states over time as a strip chart in a window. A timer outside the class
 * calls SampleTick, which plots one column into the MemoryBar while it is running and a panel is
 * connected; the bar owns the image, and redraw copies it to the label. Samples are copied only
 * while the window is visible, so showEvent has to redraw to catch up on those taken while hidden.
 */
#include "online/history_window.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QTime>
#include <QVBoxLayout>

#include "image/feedback.h"
#include "image/texts.h"
#include "online/recorder_buttons.h"
#include "widgets/bmp_file.h"

namespace kyr {

namespace {
// Takes 20 pixels off the screen each way, with a floor of 400 x 300; the fallback of 1280 x 800
// gives 1260 x 780.
QSize imageSize() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QSize s = screen ? screen->size() : QSize(1280, 800);
    return {std::max(400, s.width() - 20), std::max(300, s.height() - 20)};
}
} // namespace

HistoryWindow::HistoryWindow(Kind kind, const QString& captionId, QWidget* parent)
    : ShellWindow(captionId, parent), kind_(kind),
      bar_(std::make_unique<MemoryBar>(kind == Kind::Inputs ? 64 : 40, imageSize())) {
    auto* l = new QVBoxLayout(this);
    auto* buttons = new QHBoxLayout;
    const RecorderButtons row = AddRecorderButtons(this, buttons);
    RecordButton = row.record;
    StopButton = row.stop;
    ClearButton = row.clear;
    SaveBMPButton = row.save;
    buttons->addStretch(1);
    l->addLayout(buttons);
    Image1 = new QLabel;
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    scroll_ = new QScrollArea(this);
    scroll_->setWidget(Image1);
    l->addWidget(scroll_, 1);
    chooseSaveFile = ChartSaveDialog(this);
    resize(900, 600);
    // The chart's image is shown when the window is (showEvent).
    retranslate();
}

void HistoryWindow::retranslate() {
    ShellWindow::retranslate();
    // The buttons are null until the constructor body has made them, and a call before that must
    // stop here.
    if (!RecordButton) return;
    RecorderButtons{RecordButton, StopButton, ClearButton, SaveBMPButton}.retranslate();
}

void HistoryWindow::showEvent(QShowEvent* event) {
    ShellWindow::showEvent(event);
    redraw();   // samples taken while hidden are drawn in the image already
}

void HistoryWindow::redraw() {
    Image1->setPixmap(QPixmap::fromImage(bar_->image()));
    // The scroll area does not size its widget here, so the label must take the image's size
    // itself for the scroll bars to fit.
    Image1->resize(bar_->image().size());
}

void HistoryWindow::SampleTick(const OnlineStatus* status, bool connected) {
    if (connected && bar_->running() && status && status->system) {
        if (!wasConnected_) {
            // Back after a break: a new start line with the time.
            bar_->SetRunning(false, {});
            bar_->SetRunning(true, QTime::currentTime().toString(Qt::TextDate));
        }
        const OnlineStateMasks m = status->system->masks();
        for (int c = 0; c < bar_->channels(); ++c)
            bar_->Plot(c, kind_ == Kind::Inputs ? InputHistoryColour(m, c) : OutputHistoryColour(m, c));
        bar_->Advance();
        if (isVisible()) redraw();
    }
    // Updated also while stopped, so pressing record during a steady connection does not cause a
    // second start line at the next tick.
    wasConnected_ = connected;
}

void HistoryWindow::RecordClick() {
    if (!panelConnected || !panelConnected()) return;
    bar_->SetRunning(true, QTime::currentTime().toString(Qt::TextDate));
    redraw();
}

void HistoryWindow::StopClick() { bar_->SetRunning(false, {}); }

void HistoryWindow::ClearClick() {
    bar_->Clear();
    redraw();
}

QString HistoryWindow::defaultFileName() const {
    return kind_ == Kind::Inputs ? QStringLiteral("inputsHistory.bmp") : QStringLiteral("outputsHistory.bmp");
}

void HistoryWindow::SaveBMPClick() {
    if (!chooseSaveFile) return;
    const QString path = chooseSaveFile(defaultFileName(), Tr(QStringLiteral("CAP_online_bmp_filter")) + QStringLiteral(" (*.bmp)"));
    if (path.isEmpty()) return;
    SaveTo(path);
}

bool HistoryWindow::SaveTo(const QString& path) {
    QString problem;
    const bool ok = SaveBmp24(bar_->image(), path, &problem);
    return ReportBitmapSaved(feedback, ok, "MSG_online_bmp_failed", problem);
}

} // namespace kyr
