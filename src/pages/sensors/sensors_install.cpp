/*
 * Creates the sensor page, the shutters page and the two module tabs, and binds step names in the
 * PageCodecs to lambdas that call them. A step asks for the selected record when it runs, not when
 * it is installed. Edits are also stored on the way out: handlers on the tab and page stacks
 * compare the new current widget with a remembered one and store what was left.
 * AttachAnalogWindow() adds the analog window's step later, once that window exists. Most lambdas
 * hold plain pointers to the pages, so the pages must live as long as the steps can run.
 */
#include "pages/sensors/sensors_install.h"

#include <memory>
#include <QLayout>
#include <QPointer>
#include <QStackedWidget>

#include "pages/modules/modules_page.h"
#include "pages/sensors/channel_module_tabs.h"
#include "pages/sensors/sensor_tab.h"
#include "pages/sensors/sensors_page.h"
#include "pages/sensors/shutters_page.h"
#include "pages/sensors/tanalogwin.h"
#include "pages/sensors/thermostat_tab.h"
#include "widgets/record_browser.h"

namespace kyr {

namespace {

// One row ties a sensor kind to the four step names that InstallSensorPages() binds to that kind's
// tab.
struct SensorSteps {
    SensorKind kind;
    std::string_view reset, refresh, toGui, toRecord;
};
// The order of the rows is free, because the tab is looked up by kind. A kind without a row would
// have a tab that none of these steps reaches.
constexpr SensorSteps sensorSteps[] = {
    {SensorKind::Temperature, step::ResetTempSensors, step::RefreshTempSensorList, step::TempSensorToGUI, step::GUIToTempSensor},
    {SensorKind::Humidity, step::ResetHumiditySensors, step::RefreshHumiditySensorList, step::HumiditySensorToGUI,
     step::GUIToHumiditySensor},
    {SensorKind::Co2, step::ResetCo2Sensors, step::RefreshCo2List, step::Co2SensorToGUI, step::GUIToCo2Sensor},
    {SensorKind::Tvoc, step::ResetTvocSensors, step::RefreshTvocList, step::TvocSensorToGUI, step::GUIToTvocSensor},
};

// Adding the tab to the area's layout also makes the area's widget its parent, and so its owner.
// With a null area, or one that has no layout, the call does nothing.
void placeInArea(QWidget* area, QWidget* tab) {
    if (area && area->layout()) area->layout()->addWidget(tab);
}

} // namespace

SensorPages InstallSensorPages(PageSite& site, CommandSink& commands, std::function<void()> clearQueue,
                               std::function<int(int)> reportedPosition,
                               std::function<Tsendreqwindow&()> notificationDialog, ModulesPage* modules) {
    SensorPages pages;
    // The dialog access is copied here and again for the shutters page, so it must not be moved
    // into either of them.
    auto* sensors = new SensorsPage(site.model, notificationDialog);
    auto* shutters = new ShuttersPage(site.model, site.feedback, commands, notificationDialog);
    shutters->clearQueue = std::move(clearQueue);
    shutters->reportedPosition = std::move(reportedPosition);
    auto* shutterModules = new ShutterModuleTab(site.model);
    auto* lightModules = new LightModuleTab(site.model);
    pages = {sensors, shutters, shutterModules, lightModules};
    site.addPage(QStringLiteral("CAP_page_sensors"), sensors);
    site.addPage(QStringLiteral("CAP_page_shutters"), shutters);

    PageCodecs& codecs = site.codecs;
    // The lambdas capture the tab pointer by value. Capturing the loop's own variables by
    // reference would leave them dangling after each round.
    for (const SensorSteps& s : sensorSteps) {
        SensorTab* tab = &sensors->sensorTab(s.kind);
        codecs.install(s.reset, [tab] { tab->ResetSensors(); });
        codecs.install(s.refresh, [tab] { tab->RefreshList(); });
        // selected() is evaluated inside the lambda, so the step follows the list selection at the
        // time of the call.
        codecs.install(s.toGui, [tab] { tab->SensorToGUI(tab->selected()); });
        codecs.install(s.toRecord, [tab] { tab->GUIToSensor(tab->selected()); });
    }
    ThermostatTab* thermostats = &sensors->thermostats();
    codecs.install(step::ResetThermostats, [thermostats] { thermostats->ResetThermostats(); });
    codecs.install(step::RefreshThermostatList, [thermostats] { thermostats->RefreshThermostatList(); });
    codecs.install(step::ThermostatToGUI, [thermostats] { thermostats->ThermostatToGUI(thermostats->selected()); });
    codecs.install(step::GUIToThermostat, [thermostats] { thermostats->GUIToThermostat(thermostats->selected()); });

    // The steps below outlive this call, so they capture the model itself and do not depend on how
    // long `site` lives.
    SettingsModel& model = site.model;
    // As every reset of a new configuration: nothing of the analog input before stays.
    codecs.install(step::ResetAnalogInput, [&model] {
        model.records.analogInput.fill(0);
        ResetAnalogInput(model.records.analogInput);
    });
    // The analog window's edits reach the record through its confirm button only.
    codecs.install(step::GUIToAnalog, [] {});

    codecs.install(step::InitShutterPage, [shutters] { shutters->InitShutterPage(); });
    codecs.install(step::ShutterGroupToGUI, [shutters] { shutters->ShutterGroupToGUI(); });
    codecs.install(step::GUIToShutterGroup, [shutters] { shutters->GUIToShutterGroup(); });
    codecs.install(step::UpdateShutterChannelFlags, [shutters] { shutters->UpdateShutterChannelFlags(); });
    codecs.install(step::ResetShutterModules, [shutterModules] { shutterModules->ResetShutterModules(); });
    codecs.install(step::ResetLightModules, [lightModules] { lightModules->ResetLightModules(); });

    // The module tabs show the member of their family that the modules page picked.
    QPointer<ModulesPage> host = modules;
    // Asks the modules page anew on every call. The QPointer turns null when that page is
    // destroyed, and the index is then -1, as it is when no page was given.
    auto shown = [host](ModuleFamily family) { return host ? host->shownIndex(family) : -1; };
    codecs.install(step::ShutterModuleToGUI,
                   [shutterModules, shown] { shutterModules->ShutterModuleToGUI(shown(ModuleFamily::ShutterModule)); });
    codecs.install(step::GUIToShutterModule,
                   [shutterModules, shown] { shutterModules->GUIToShutterModule(shown(ModuleFamily::ShutterModule)); });
    codecs.install(step::LightModuleToGUI,
                   [lightModules, shown] { lightModules->LightModuleToGUI(shown(ModuleFamily::LightModule)); });
    codecs.install(step::GUIToLightModule,
                   [lightModules, shown] { lightModules->GUIToLightModule(shown(ModuleFamily::LightModule)); });
    if (modules) {
        placeInArea(modules->tabArea(TabShutterModule), shutterModules);
        placeInArea(modules->tabArea(TabLightModule), lightModules);
        // Through these hooks the modules page passes the module index itself, while the steps
        // above look it up with shown().
        modules->hooks.GUIToShutterModule = [shutterModules](int m) { shutterModules->GUIToShutterModule(m); };
        modules->hooks.ShutterModuleToGUI = [shutterModules](int m) { shutterModules->ShutterModuleToGUI(m); };
        modules->hooks.GUIToLightModule = [lightModules](int l) { lightModules->GUIToLightModule(l); };
        modules->hooks.LightModuleToGUI = [lightModules](int l) { lightModules->LightModuleToGUI(l); };
        // Leaving a module tab stores the module it shows.
        auto leaveTab = [shutterModules, lightModules](int tab) {
            // The index comes from the module tab and not from the modules page, so the edits go
            // to the module the tab has on display. Tabs other than these two store nothing here.
            if (tab == TabShutterModule) shutterModules->GUIToShutterModule(shutterModules->shownModule());
            if (tab == TabLightModule) lightModules->GUIToLightModule(lightModules->shownModule());
        };
        if (QStackedWidget* tabs = modules->controls().tabs) {
            // currentChanged reports only the new index, so the old one is remembered. It sits in
            // a shared_ptr because the lambda is not mutable and could not change a plain captured
            // int.
            auto previousTab = std::make_shared<int>(tabs->currentIndex());
            QObject::connect(tabs, &QStackedWidget::currentChanged, shutterModules, [previousTab, leaveTab](int now) {
                if (*previousTab != now) leaveTab(*previousTab);
                *previousTab = now;
            });
        }
        // Switching to another page leaves the modules page's inner tab as it is, so the handler
        // above does not fire. This one stores the module tab that was in front when the page was
        // left.
        if (QStackedWidget* stack = site.pageStack) {
            auto previous = std::make_shared<QPointer<QWidget>>(stack->currentWidget());
            QObject::connect(stack, &QStackedWidget::currentChanged, shutterModules, [stack, previous, host, leaveTab](int) {
                QWidget* now = stack->currentWidget();
                // The test of `host` comes first: after the modules page is destroyed both
                // pointers could be null and compare equal, and currentTab() would then be called
                // through null.
                if (host && *previous == host.data() && now != host.data()) leaveTab(int(host->currentTab()));
                *previous = now;
            });
        }
    } else {
        // Without a modules page the sensor page becomes the parent and so deletes the tabs. They
        // are in no layout, so without hide() they would appear on top of its content when it is
        // shown.
        shutterModules->setParent(sensors);
        lightModules->setParent(sensors);
        shutterModules->hide();
        lightModules->hide();
    }

    // Leaving a page stores what it shows.
    if (QStackedWidget* stack = site.pageStack) {
        auto previous = std::make_shared<QPointer<QWidget>>(stack->currentWidget());
        QObject::connect(stack, &QStackedWidget::currentChanged, sensors, [stack, previous, sensors, shutters](int) {
            QWidget* now = stack->currentWidget();
            if (*previous == sensors && now != sensors) {
                // Every sensor tab is told, not just the one in front, and the thermostats after
                // them.
                for (const EnvSensorKind& kind : SensorKinds()) sensors->sensorTab(kind.kind).browser().pageLeft();
                sensors->thermostats().browser().pageLeft();
            }
            // The shutters page has no record browser, so its grid, its group and its options are
            // stored in one call.
            if (*previous == shutters && now != shutters) shutters->GUIToShutterGroup();
            *previous = now;
        });
    }
    return pages;
}

// Connects the window to the analog record inside the model, by pointer, so the model must outlive
// the window's use of it. The returned function can be kept longer than the window.
std::function<void()> AttachAnalogWindow(SettingsModel& model, Feedback& feedback, PageCodecs& codecs, Tanalogwin& window,
                                         std::function<Tsendreqwindow&()> notificationDialog) {
    window.attach(&model.records.analogInput, std::move(notificationDialog));
    window.stored = [&feedback] { feedback.remindToSend(); };
    // Both lambdas check this guarded pointer, so the step and the opener do nothing once the
    // window is gone.
    QPointer<Tanalogwin> w = &window;
    codecs.install(step::AnalogToGUI, [w] {
        if (w) w->AnalogToGUI();
    });
    return [w] {
        if (!w) return;
        // show() alone would leave a window that is already open behind the others; raise() and
        // activateWindow() bring it to the front with the focus.
        w->show();
        w->raise();
        w->activateWindow();
    };
}

} // namespace kyr
