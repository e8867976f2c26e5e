#pragma once
// The radio hub's signal history: the RSSI of every alarm device position with the hub's
// noise level, of every shutter controller and of every temperature sensor, one point per
// line at most every 30 s while the hub sends device states. A device that reports a
// fault leaves a gap. Each line keeps a bounded history (a day of 30-second points).
#include <array>
#include <functional>
#include <memory>
#include <vector>

#include <QDateTime>

#include "protocol/hub_status.h"
#include "widgets/shell_window.h"

class QCheckBox;
class QPushButton;
class QTabWidget;
class QTimer;

namespace kyr {

class Feedback;
class TimeSeriesChart;

// What one pass adds to a line.
struct HubRssiSample {
    enum class Action { None, Gap, Point };
    Action action = Action::None;
    int dbm = 0;
    bool operator==(const HubRssiSample&) const = default;
};
HubRssiSample HubDeviceRssiSample(const HubImage& image, int position);
HubRssiSample HubShutterRssiSample(const HubImage& image, int controller);
HubRssiSample HubSensorRssiSample(const HubImage& image, int sensor);
int HubNoiseLevel(const HubImage& image);

class TqhnRSSI : public ShellWindow {
    Q_OBJECT
public:
    static constexpr int SampleIntervalMs = 30000;
    static constexpr int HistoryPoints = 24 * 120;   // a day of 30-second points
    static constexpr int DeviceSeries = HubDevicePositions + 1;   // the last one is the noise

    explicit TqhnRSSI(QWidget* parent = nullptr);

    // Called after every decoded hub answer with the hub's record as it stands: a device
    // status answer arms the timer (one pass at most every 30 s).
    void HubAnswerDecoded(const HubImage& snapshot, bool deviceStatus);
    // The panel lost its link to the hub: no more points until device states come again.
    void HubLinkLost();

    // One pass: a point (or gap) per line from the last snapshot, then the timer stops.
    void rssiPlotTimerTimer();
    void AddReadings(const HubImage& image, const QDateTime& time);
    void ClearClick();
    void SaveBMPClick();
    // The device chart under `path`, the shutter chart as "RSSIShuttergraph.bmp" beside it
    // (asked first when that file exists). False when a file could not be written.
    bool SaveTo(const QString& path);

    // Where to save: the window's own file dialog unless replaced.
    std::function<QString(const QString& fileName, const QString& filter)> chooseSaveFile;
    std::function<void(const QString&)> showStatus;
    Feedback* feedback = nullptr;

    QTabWidget* pages = nullptr;
    TimeSeriesChart *rssiPlot = nullptr, *shutterPlot = nullptr, *tempPlot = nullptr;
    QCheckBox *showRSSIMarksCheckBox = nullptr, *sCheckBox1 = nullptr, *sCheckBox2 = nullptr;
    QPushButton *ClearButton = nullptr, *SaveBMPButton = nullptr;
    QTimer* rssiPlotTimer = nullptr;
    void retranslate() override;

private:
    QWidget* chartPage(TimeSeriesChart*& chart, QCheckBox*& marks, const char* chartName, const char* marksName,
                       const QStringList& names);
    std::unique_ptr<HubImage> last_;
    std::vector<QWidget*> legends_;
};

} // namespace kyr
