#pragma once
// The sensor page: one tab per kind of environment sensor (temperature, humidity, CO2,
// TVOC), all four made from the kinds' descriptors, and the thermostats' tab.
#include <array>
#include <functional>
#include <QWidget>

#include "image/sensor_records.h"

class QPushButton;
class QTabWidget;

namespace kyr {

class SettingsModel;
class SensorTab;
class ThermostatTab;
class Tsendreqwindow;

class SensorsPage : public QWidget {
    Q_OBJECT
public:
    using DialogAccess = std::function<Tsendreqwindow&()>;
    SensorsPage(SettingsModel& model, DialogAccess notificationDialog, QWidget* parent = nullptr);

    SensorTab& sensorTab(SensorKind kind) const { return *tabs_[size_t(int(kind))]; }
    ThermostatTab& thermostats() const { return *thermostats_; }
    QTabWidget* tabWidget() const { return tabWidget_; }

private:
    std::array<SensorTab*, SensorKindCount> tabs_{};
    ThermostatTab* thermostats_ = nullptr;
    QTabWidget* tabWidget_ = nullptr;
};

} // namespace kyr
