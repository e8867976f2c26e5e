// The online inputs and outputs windows.
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QVBoxLayout>

#include "image/texts.h"
#include "online/status_grid.h"
#include "online/tonline.h"
#include "online/twinouts.h"
#include "protocol/command_queue.h"
#include "protocol/command_sink.h"
#include "protocol/commands.h"
#include "protocol/online_texts.h"

namespace kyr {

namespace {
// Builds the history button that both windows put at their top. The stretch after it takes the
// spare width, which keeps the button at the left at its own size. It gets no text here; each
// window's retranslate sets it.
QPushButton* historyButton(QWidget* parent, QVBoxLayout* layout) {
    auto* b = new QPushButton(parent);
    b->setObjectName(QStringLiteral("ShowBarButton"));
    auto* row = new QHBoxLayout;
    row->addWidget(b);
    row->addStretch(1);
    layout->addLayout(row);
    return b;
}
} // namespace

Tonline::Tonline(QWidget* parent) : ShellWindow(QStringLiteral("CAP_win_Tonline"), parent) {
    auto* l = new QVBoxLayout(this);
    ShowBarButton = historyButton(this, l);
    // The empty last identifier gives the alarm memory column a blank title.
    online_wejscia = new TableGrid(QStringLiteral("online_wejscia"), 64,
                                   {QStringLiteral("CAP_online_col_number"), QStringLiteral("CAP_online_col_module"),
                                    QStringLiteral("CAP_online_col_name"), QStringLiteral("CAP_online_col_state"),
                                    QStringLiteral("CAP_online_col_resistance"), QString()},
                                   this);
    online_wejscia->setColumnWidth(0, 40);
    online_wejscia->setColumnWidth(1, 110);
    online_wejscia->setColumnWidth(2, 200);
    online_wejscia->setColumnWidth(3, 50);
    online_wejscia->setColumnWidth(4, 80);
    // Rows count from 0 and show from 1: n = 0 reads "1" and n = 63 reads "64". NumberRows leaves
    // column 0 alone, so the numbers are written just this once.
    for (int n = 0; n < 64; ++n) online_wejscia->setCell(n, 0, QString::number(n + 1));
    l->addWidget(online_wejscia);
    resize(560, 640);
    retranslate();
}

void Tonline::retranslate() {
    ShellWindow::retranslate();
    // The constructor makes the button before the grid, so once the grid pointer is set the button
    // can be used below as well.
    if (!online_wejscia) return;
    online_wejscia->retranslate();
    ShowBarButton->setText(Tr(QStringLiteral("CAP_online_input_history")));
}

void Tonline::NumberRows(int inputCount, const std::function<QString(int)>& location,
                         const std::function<QString(int)>& name) {
    // A count outside the grid is pulled to its limits: 100 becomes 64 and -1 becomes 0.
    inputCount = std::clamp(inputCount, 0, 64);
    // All 64 rows are rewritten, so a smaller count leaves no old texts behind: with 32 inputs,
    // rows 0 to 31 get texts and 32 to 63 are emptied. The callbacks take the zero-based row, and
    // an unset one gives empty text.
    for (int n = 0; n < 64; ++n) {
        online_wejscia->setCell(n, 1, n < inputCount && location ? location(n) : QString());
        online_wejscia->setCell(n, 2, n < inputCount && name ? name(n) : QString());
    }
}

void Tonline::ShowInputs(const OnlineStatus& s) {
    // A status without the system block leaves the grid as it was last drawn.
    if (!s.system) return;
    const OnlineStateMasks m = s.system->masks();
    for (int n = 0; n < 64; ++n) {
        online_wejscia->setCellImage(n, 3, InputStateImage(m, n));
        online_wejscia->setCellImage(n, 5, InputHasAlarmMemory(m, n) ? StateImage::AlarmMemory : StateImage::None);
        // Without line values (a short block) the value column keeps nothing stale.
        online_wejscia->setCell(n, 4, s.lineValues ? InputValueText(m, *s.lineValues, n) : QString());
    }
}

Twinouts::Twinouts(QWidget* parent) : ShellWindow(QStringLiteral("CAP_win_Twinouts"), parent) {
    auto* l = new QVBoxLayout(this);
    ShowBarButton = historyButton(this, l);
    online_wyjscia = new TableGrid(QStringLiteral("online_wyjscia"), OutputRows,
                                   {QStringLiteral("CAP_online_col_number"), QStringLiteral("CAP_online_col_module"),
                                    QStringLiteral("CAP_online_col_name"), QStringLiteral("CAP_online_col_state"), QString(),
                                    QString()},
                                   this);
    online_wyjscia->setColumnWidth(0, 40);
    online_wyjscia->setColumnWidth(1, 110);
    online_wyjscia->setColumnWidth(2, 200);
    online_wyjscia->setColumnWidth(3, 50);
    online_wyjscia->setColumnWidth(4, 75);
    // TableGrid stretches its last column. Here that would make the off buttons wider than the on
    // buttons, so the stretch is turned off and both columns stay 75 wide.
    online_wyjscia->horizontalHeader()->setStretchLastSection(false);
    online_wyjscia->setColumnWidth(5, 75);
    for (int m = 0; m < OutputRows; ++m) {
        online_wyjscia->setCell(m, 0, QString::number(m + 1));
        for (int c = 4; c <= 5; ++c) {
            auto* b = new QPushButton(online_wyjscia);
            // Object names count from 1 while the click handler gets the zero-based row: row 0
            // holds output1_on and output1_off, and both send row 0.
            b->setObjectName(QStringLiteral("output%1_%2").arg(m + 1).arg(c == 4 ? QStringLiteral("on") : QStringLiteral("off")));
            // The row and column are captured by value, since the loop variables are gone by the
            // time a button is clicked.
            connect(b, &QPushButton::clicked, this, [this, m, c] { online_wyjsciaButtonClick(m, c); });
            online_wyjscia->setCellWidget(m, c, b);
        }
    }
    l->addWidget(online_wyjscia);
    resize(600, 640);
    retranslate();
}

void Twinouts::retranslate() {
    ShellWindow::retranslate();
    if (!online_wyjscia) return;
    online_wyjscia->retranslate();
    ShowBarButton->setText(Tr(QStringLiteral("CAP_online_output_history")));
    for (int m = 0; m < OutputRows; ++m) {
        // The cast gives null for a cell that holds no button, and that cell is passed over.
        if (auto* b = qobject_cast<QPushButton*>(online_wyjscia->cellWidget(m, 4))) b->setText(Ids(711));
        if (auto* b = qobject_cast<QPushButton*>(online_wyjscia->cellWidget(m, 5))) b->setText(Ids(712));
    }
}

void Twinouts::NumberRows(int outputCount, const std::function<QString(int)>& location,
                          const std::function<QString(int)>& name) {
    outputCount = std::clamp(outputCount, 0, OutputRows);
    for (int m = 0; m < OutputRows; ++m) {
        // Unlike the inputs grid, rows past the count are hidden, which takes their on and off
        // buttons out of reach. With 24 outputs, rows 24 and up disappear; a later, larger count
        // shows them again.
        online_wyjscia->setRowHidden(m, m >= outputCount);
        online_wyjscia->setCell(m, 1, m < outputCount && location ? location(m) : QString());
        online_wyjscia->setCell(m, 2, m < outputCount && name ? name(m) : QString());
    }
}

// Draws the state pictures and returns true only if the masks differ from those drawn last. A
// status without the system block returns false and keeps both the pictures and the remembered
// masks.
bool Twinouts::ShowOutputs(const OnlineStatus& s) {
    if (!s.system) return false;
    const OnlineStateMasks m = s.system->masks();
    // The first status counts as a change even when its masks equal the initial member values;
    // otherwise the pictures would stay undrawn until some output switched.
    const bool changed = !drawnOnce_ || m.outputsOn != drawnOn_ || m.outputsSecondState != drawnSecond_;
    drawnOn_ = m.outputsOn;
    drawnSecond_ = m.outputsSecondState;
    drawnOnce_ = true;
    if (!changed) return false;
    // Only the cells that changed are painted again; turning the grid's updates off and on
    // would paint the whole window, its eighty buttons included.
    for (int o = 0; o < OutputRows; ++o) online_wyjscia->setCellImage(o, 3, OutputStateImage(m, o));
    return true;
}

// Keeps addresses only, so the sink, queue and feedback must live as long as the buttons can be
// clicked. The queue may be null. The sink and the feedback are set together, which is why the
// click handler tests just the sink.
void Twinouts::attach(CommandSink& sink, CommandQueue* queue, Feedback& feedback) {
    sink_ = &sink;
    queue_ = queue;
    feedback_ = &feedback;
}

void Twinouts::online_wyjsciaButtonClick(int row, int column) {
    // Clicks before attach do nothing, as there is nowhere to send the command.
    if (!sink_ || row < 0 || row >= OutputRows || (column != 4 && column != 5)) return;
    // The queue is cleared before the new command is handed over; the other way round, the
    // clearing could take that command with it.
    if (queue_) queue_->ClearCommandQueue();
    QueueOrReport(*sink_, *feedback_, column == 4 ? CmdOutputOn : CmdOutputOff, row);
}

} // namespace kyr
