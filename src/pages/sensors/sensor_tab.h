#pragma once
// One tab of the sensor page for one kind of environment sensor (temperature, humidity,
// CO2, TVOC). The kind's descriptor (image/sensor_records.h) says which fields exist and
// where; the tab shows one of the 8 sensors at a time.
//
// Driver calls (window thread): Reset<Kind>Sensors -> ResetSensors(), Refresh<Kind>List ->
// RefreshList(), <Kind>SensorToGUI -> SensorToGUI(selected()), GUITo<Kind>Sensor ->
// GUIToSensor(selected()).
#include <functional>
#include <optional>
#include <span>
#include <QWidget>

#include "image/sensor_records.h"
#include "protocol/online_status.h"
#include "widgets/page_kit.h"

class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTreeWidget;

namespace kyr {

class SettingsModel;
class TableGrid;
class Tsendreqwindow;
namespace kit {
class RecordBrowser;
}

class SensorTab : public QWidget {
    Q_OBJECT
public:
    using DialogAccess = std::function<Tsendreqwindow&()>;
    SensorTab(const EnvSensorKind& kind, SettingsModel& model, DialogAccess notificationDialog, QWidget* parent = nullptr);

    void ResetSensors();
    void RefreshList();
    void SensorToGUI(int n);
    void GUIToSensor(int n);
    int selected() const;
    // The list selection handler: stores the shown sensor, shows sensor n.
    void selectSensor(int n);
    // The caption of the selected entry follows the typed name.
    void nameChange();
    // The notification buttons (a, b, gradient, failure).
    enum class Notification { A, B, Gradient, Failure };
    void showNotification(Notification which);
    // The caption the notification dialog gets.
    QString notificationCaption(Notification which) const;

    // The status poll's readings: the shown sensor's reading goes into the one-row status
    // grid (emptied when the sensor is not present or the poll carried no readings). The
    // readings are kept, so that choosing another sensor shows its reading at once.
    void ShowReading(const EnvSensorReadings* readings);
    // The sensor's name as stored (empty when none).
    QString sensorName(int n) const;

    const EnvSensorKind& kind() const { return kind_; }
    kit::RecordBrowser& browser() const { return *browser_; }

    struct Controls {
        QTreeWidget* list;
        QLabel* caption;
        QLineEdit* name;
        QDoubleSpinBox *levelA, *levelB, *hysteresis, *gradient, *offset, *number;
        QComboBox *modeA, *modeB, *source;
        kit::TrackEdit* interval;
        QListWidget* options;
        QPushButton *notifyA, *notifyB, *notifyGradient, *notifyFailure;
        TableGrid* statusGrid;   // temperaturegrid, humiditygrid, co2grid, tvocgrid
    };
    const Controls& controls() const { return c_; }

private:
    std::span<uint8_t> section() const;
    std::span<uint8_t> record(int n) const;
    QWidget* buildEditor();
    void showKeptReading();

    const EnvSensorKind& kind_;
    SettingsModel& model_;
    DialogAccess dialog_;
    kit::Captions* captions_;
    Controls c_{};
    kit::BindingTable table_;
    kit::RecordBrowser* browser_ = nullptr;
    std::optional<EnvSensorReadings> readings_;
};

// Object name of a kind's status grid: "temperaturegrid", "humiditygrid", "co2grid", "tvocgrid".
QString SensorStatusGridName(SensorKind kind);

} // namespace kyr
