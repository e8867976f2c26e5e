// The row every recording window starts with: record, stop, clear and save as a bitmap,
// each wired to the window's handler of the same name.
#pragma once

#include <QHBoxLayout>
#include <QPushButton>

#include "image/texts.h"
#include "widgets/chart_buttons.h"

namespace kyr {

struct RecorderButtons {
    QPushButton* record = nullptr;
    QPushButton* stop = nullptr;
    QPushButton* clear = nullptr;
    QPushButton* save = nullptr;

    void retranslate() const {
        record->setText(Tr(QStringLiteral("CAP_online_record")));
        stop->setText(Tr(QStringLiteral("CAP_online_stop")));
        ChartButtons{clear, save}.retranslate();
    }
};

template <class Window>
RecorderButtons AddRecorderButtons(Window* window, QHBoxLayout* row) {
    RecorderButtons b{AddChartButton(window, row, "RecordButton"), AddChartButton(window, row, "StopButton")};
    QObject::connect(b.record, &QPushButton::clicked, window, &Window::RecordClick);
    QObject::connect(b.stop, &QPushButton::clicked, window, &Window::StopClick);
    const ChartButtons chart = AddChartButtons(window, row);
    b.clear = chart.clear;
    b.save = chart.save;
    return b;
}

} // namespace kyr
