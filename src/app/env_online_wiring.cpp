/*
 * Connects the sensor, analog and plot windows to the connection's online status. Names and button
 * clicks are pulled through callbacks set once at installation, while readings are pushed by a
 * hook that runs at each status display.
 */
#include "app/env_online_wiring.h"

#include <QPointer>
#include <QPushButton>

#include "app/application.h"
#include "app/connection_control.h"
#include "online/online_page.h"
#include "pages/sensors/sensor_tab.h"
#include "pages/sensors/sensors_page.h"
#include "pages/sensors/thermostat_tab.h"

namespace kyr {

void InstallEnvOnlineView(ApplicationWindows& windows) {
    Tokno& okno = *windows.okno;
    ConnectionControl& connection = okno.connection();
    // The secondary windows go before the main window at the end of the run, while a last
    // poll may still be shown: every call checks that its window is still there.
    QPointer<SensorsPage> sensors = windows.pages.sensors;
    QPointer<Tenvsensorwindow> envWindow = windows.envsensorwindow;
    QPointer<Tanalogwin> analog = windows.analogwin;
    QPointer<TtempPlotWindow> plot = windows.tempPlotWindow;

    // The plot's series carry the temperature sensors' names.
    if (plot)
        plot->sensorName = [sensors](int n) {
            return sensors ? sensors->sensorTab(SensorKind::Temperature).sensorName(n) : QString();
        };
    if (envWindow) {
        envWindow->sensorName = [sensors](SensorKind kind, int n) {
            return sensors ? sensors->sensorTab(kind).sensorName(n) : QString();
        };
        envWindow->showPlot = [plot] {
            if (!plot) return;
            plot->setCaptionId(QStringLiteral("CAP_envonline_plot_caption"));
            plot->show();
            plot->raise();
            plot->activateWindow();
        };
        // The page is searched for only now, so it must already exist under the main window for
        // its button to be connected.
        if (auto* page = okno.findChild<OnlinePage*>(); page && page->showSensors)
            QObject::connect(page->showSensors, &QPushButton::clicked, envWindow, [envWindow] {
                if (envWindow) envWindow->envsesnsorsshowClick();
            });
    }

    PanelRefreshHooks& hooks = connection.hooks;
    // The hook set earlier is moved into the capture before the assignment replaces it, so it
    // still runs, ahead of this code. A second installation would wrap this one and show
    // everything twice.
    hooks.ShowOnlineStatus = [before = std::move(hooks.ShowOnlineStatus), &connection, sensors, envWindow, analog] {
        if (before) before();
        // Holding the shared pointer keeps the snapshot alive, and with it the raw env pointer
        // taken from it below.
        const std::shared_ptr<const OnlineStatus> now = connection.onlineStatus();
        if (!now) return;
        const EnvSensorReadings* env = now->envSensors ? &*now->envSensors : nullptr;
        if (envWindow && env && envWindow->isVisible()) envWindow->ShowEnvReadings(*env);
        if (sensors) {
            // Unlike the window above, the tabs are called even without readings and then receive
            // null.
            for (const EnvSensorKind& kind : SensorKinds()) sensors->sensorTab(kind.kind).ShowReading(env);
            if (now->thermostatStates) sensors->thermostats().ShowThermostatState(*now->thermostatStates);
        }
        if (analog && now->system) analog->setGaugeValue(double(now->system->analogValue()));
    };
}

} // namespace kyr
