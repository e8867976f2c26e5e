#include "pages/sensors/sensors_online.h"

#include <QPointer>
#include <QPushButton>

#include "online/ttempplotwindow.h"
#include "pages/sensors/sensor_tab.h"
#include "pages/sensors/sensors_page.h"
#include "pages/sensors/tanalogwin.h"
#include "pages/sensors/tenvsensorwindow.h"
#include "pages/sensors/thermostat_tab.h"
#include "widgets/link_watch.h"
#include "widgets/online_site.h"

namespace kyr {

void InstallSensorsOnline(OnlineSite& feed, const SensorsOnlineViews& views) {
    // The secondary windows go before the main window at the end of the run, while a last
    // poll may still be shown: every call checks that its window is still there.
    QPointer<SensorsPage> sensors = views.sensors;
    QPointer<Tenvsensorwindow> envWindow = views.sensorWindow;
    QPointer<Tanalogwin> analog = views.analog;
    QPointer<TtempPlotWindow> plot = views.temperaturePlot;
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
        if (QPushButton* button = views.showSensorWindow)
            QObject::connect(button, &QPushButton::clicked, envWindow, [envWindow] {
                if (envWindow) envWindow->envsesnsorsshowClick();
            });
        feed.subscribe(envWindow, FeedStep::ShowOnlineStatus, [envWindow](const FeedPoll& p) {
            if (envWindow && p.status->envSensors) envWindow->ShowEnvReadings(*p.status->envSensors);
        });
        LinkWatch::instance().watch(envWindow);
    }
    if (sensors) {
        for (const EnvSensorKind& kind : SensorKinds()) {
            SensorTab* tab = &sensors->sensorTab(kind.kind);
            feed.subscribe(tab, FeedStep::ShowOnlineStatus, [tab](const FeedPoll& p) {
                tab->ShowReading(p.status->envSensors ? &*p.status->envSensors : nullptr);
            });
            // The reading of the last poll stays readable, but covered while the link is lost.
            LinkWatch::instance().watch(tab->controls().statusGrid);
        }
        ThermostatTab* thermostats = &sensors->thermostats();
        feed.subscribe(thermostats, FeedStep::ShowOnlineStatus, [thermostats](const FeedPoll& p) {
            if (p.status->thermostatStates) thermostats->ShowThermostatState(*p.status->thermostatStates);
            else thermostats->ShowNoThermostatState();   // linked, so not the lost link's words
        });
        // The state box is too small for a cover: it says so in its own words, as the inputs
        // page's state box does, from the loss (after the feed brought it up to date) until
        // the next poll; a new link may lead to another panel.
        feed.subscribe(nullptr, {FeedStep::LinkUp, FeedStep::LinkLost, FeedStep::LinkEnded},
                       [thermostats](const FeedPoll&) { thermostats->ShowThermostatOffline(); });
    }
    if (analog) {
        feed.subscribe(analog, FeedStep::ShowOnlineStatus, [analog](const FeedPoll& p) {
            if (analog && p.status->system) analog->setGaugeValue(double(p.status->system->analogValue()));
        });
        // Only the gauge is live: the window's settings stay as they are.
        LinkWatch::instance().watch(analog->controls().gaugeArea);
    }
}

} // namespace kyr
