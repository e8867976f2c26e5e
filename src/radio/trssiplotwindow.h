#pragma once
// The older radio module's signal plot: one line per device (1-16) and one for the
// module's noise level, a point for every device pass of the status decoding; a device
// without link leaves a gap. Each series keeps a bounded history.
#include <array>
#include <functional>
#include <vector>

#include <QDateTime>

#include "protocol/old_radio.h"
#include "widgets/shell_window.h"

class QCheckBox;
class QGroupBox;
class QPushButton;

namespace kyr {

class Feedback;
class TimeSeriesChart;

class TrssiPlotWindow : public ShellWindow {
    Q_OBJECT
public:
    static constexpr int SeriesCount = OldRadioDeviceCount + 1;   // 16 devices and the noise
    // A point every second poll: a few hours of readings per series.
    static constexpr int HistoryPoints = 6000;

    explicit TrssiPlotWindow(QWidget* parent = nullptr);

    // Where to save: the window's own file dialog unless replaced.
    std::function<QString(const QString& fileName, const QString& filter)> chooseSaveFile;
    Feedback* feedback = nullptr;

    void AddPoints(const std::vector<OldRadioPlotPoint>& points, const QDateTime& time);
    void showRSSIMarksCheckBoxClick();
    void ClearClick();     // "ClearButton"
    void SaveBMPClick();   // "SaveBMPButton"
    bool SaveTo(const QString& path);

    TimeSeriesChart* rssiPlot = nullptr;
    QCheckBox* showRSSIMarksCheckBox = nullptr;
    QGroupBox* legendBox = nullptr;
    std::array<QCheckBox*, SeriesCount> seriesBoxes{};
    QPushButton *ClearButton = nullptr, *SaveBMPButton = nullptr;
    void retranslate() override;
};

} // namespace kyr
