#pragma once
// Puts the environment sensors' live view on the poll feed: after every status poll the
// one-row status grids of the sensor tabs, the sensor window, the shown thermostat's
// state and the analog input's gauge, each while it is on screen; the button that opens
// the sensor window and its "Wykres" button. Installed after the online view, so that it
// runs after the online page has shown the poll. While the link is lost none of them looks
// live: the grids, the sensor window and the gauge are covered, the thermostat's state
// says so.
class QPushButton;

namespace kyr {

class OnlineSite;
class SensorsPage;
class Tanalogwin;
class Tenvsensorwindow;
class TtempPlotWindow;

struct SensorsOnlineViews {
    SensorsPage* sensors = nullptr;
    Tenvsensorwindow* sensorWindow = nullptr;
    Tanalogwin* analog = nullptr;
    TtempPlotWindow* temperaturePlot = nullptr;
    QPushButton* showSensorWindow = nullptr;   // on the online page
};

void InstallSensorsOnline(OnlineSite& feed, const SensorsOnlineViews& views);

} // namespace kyr
