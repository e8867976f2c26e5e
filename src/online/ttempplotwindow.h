#pragma once
// The temperature plot: eight series, one per temperature sensor, a point every 30 s while
// a panel is connected; a failed reading leaves a gap, a sensor no longer present is
// hidden (its points stay).
#include <functional>

#include "protocol/online_status.h"
#include "widgets/shell_window.h"

#include <array>

class QCheckBox;
class QGroupBox;
class QPushButton;
class QTimer;

namespace kyr {

class Feedback;
class TimeSeriesChart;

// What a poll's reading of sensor i (0-7) adds to its series.
struct TemperaturePoint {
    enum class Action { Inactive, Gap, Point };
    Action action = Action::Inactive;
    double celsius = 0;
    bool operator==(const TemperaturePoint&) const = default;
};
TemperaturePoint TemperaturePointOf(const EnvSensorReadings& readings, int sensor);

class TtempPlotWindow : public ShellWindow {
    Q_OBJECT
public:
    static constexpr int SensorCount = 8;
    static constexpr int SampleIntervalMs = 30000;
    // Eight series of 30 s points: a week of readings each at most.
    static constexpr int HistoryPoints = 7 * 24 * 120;

    explicit TtempPlotWindow(QWidget* parent = nullptr);

    std::function<bool()> panelConnected;
    std::function<std::shared_ptr<const OnlineStatus>()> lastPoll;
    std::function<QString(int sensor)> sensorName;
    // Where to save: the window's own file dialog unless replaced.
    std::function<QString(const QString& fileName, const QString& filter)> chooseSaveFile;
    Feedback* feedback = nullptr;

    // The 30-second tick: adds one point per sensor from the last poll.
    void getTempTimer();
    void AddReadings(const EnvSensorReadings& readings, const QDateTime& time);
    void RecordClick() { recording_ = true; }
    void StopClick() { recording_ = false; }
    bool recording() const { return recording_; }
    void ClearClick();
    void SaveBMPClick();
    bool SaveTo(const QString& path);

    TimeSeriesChart* tempPlot = nullptr;
    // The legend "Wyświetlane czujniki": one box per series; unticking hides the line
    // (its points stay), a poll that finds the sensor present ticks it again.
    QGroupBox* legendBox = nullptr;
    std::array<QCheckBox*, SensorCount> seriesBoxes{};
    QCheckBox* sCheckBox2 = nullptr;
    QPushButton *RecordButton = nullptr, *StopButton = nullptr, *ClearButton = nullptr, *SaveBMPButton = nullptr;
    QTimer* getTemp = nullptr;
    void retranslate() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    // A series shown or hidden by the program, its legend box following.
    void setSensorActive(int sensor, bool active);
    bool recording_ = false;
};

} // namespace kyr
