#pragma once
// The environment sensor window: the live readings of all eight sensors of each kind in
// four grids (temperaturegrid, humiditygrid, co2grid, tvocgrid: number, name, value,
// state, alarms), refreshed by every status poll while the window is visible, and the
// button "Wykres" that opens the temperature plot.
#include <array>
#include <functional>

#include "image/sensor_records.h"
#include "protocol/online_status.h"
#include "widgets/shell_window.h"

class QGroupBox;
class QPushButton;

namespace kyr {

class TableGrid;

class Tenvsensorwindow : public ShellWindow {
    Q_OBJECT
public:
    static constexpr int Rows = 8;
    static constexpr int NameColumn = 1;
    static constexpr int ValueColumn = 2;   // then the state and the alarm pictures

    explicit Tenvsensorwindow(QWidget* parent = nullptr);

    // The name of sensor n (0-7) of a kind, as stored in its record.
    std::function<QString(SensorKind kind, int n)> sensorName;
    // Shows the temperature plot window ("Wykres").
    std::function<void()> showPlot;

    TableGrid* grid(SensorKind kind) const { return grids_[size_t(int(kind))]; }
    // Column 1 of rows 1-8 of the four grids: the sensors' names.
    void ShowNames();
    // Every sensor of every kind; a sensor that is not present keeps its row as it was.
    void ShowEnvReadings(const EnvSensorReadings& readings);

    // "Podgląd stanu czujników" of the main window: hides the visible window, else names
    // the rows, shows it and brings it to the front.
    void envsesnsorsshowClick();
    // "Wykres": the temperature plot.
    void sButton1Click();

    TableGrid *temperaturegrid = nullptr, *humiditygrid = nullptr, *co2grid = nullptr, *tvocgrid = nullptr;
    QPushButton* sButton1 = nullptr;
    void retranslate() override;

private:
    void fitGrid(SensorKind kind);
    std::array<TableGrid*, SensorKindCount> grids_{};
    std::array<QGroupBox*, SensorKindCount> boxes_{};
};

} // namespace kyr
