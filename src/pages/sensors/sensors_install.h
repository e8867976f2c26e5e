#pragma once
// Installs the sensor page (environment sensors and thermostats), the shutters page, the
// shutter and light module tabs of the modules page and the analog input window.
#include <functional>

#include "widgets/page_site.h"

namespace kyr {

class CommandSink;
class ModulesPage;
class SensorsPage;
class ShuttersPage;
class ShutterModuleTab;
class LightModuleTab;
class Tanalogwin;
class Tsendreqwindow;

struct SensorPages {
    SensorsPage* sensors = nullptr;
    ShuttersPage* shutters = nullptr;
    ShutterModuleTab* shutterModules = nullptr;
    LightModuleTab* lightModules = nullptr;
};

// `modules` hosts the module tabs (may be null: the tabs then stand alone, not shown);
// `clearQueue` empties the command queue before a shutter command; `reportedPosition`
// gives the position of shutter n (0-31) from the last status poll, -1 when none.
SensorPages InstallSensorPages(PageSite& site, CommandSink& commands, std::function<void()> clearQueue,
                               std::function<int(int)> reportedPosition,
                               std::function<Tsendreqwindow&()> notificationDialog, ModulesPage* modules);

// The analog input window, created after the pages: the drivers' AnalogToGUI shows the
// record on it. Returns what opens it (the inputs page's "Wejście analogowe" button).
std::function<void()> AttachAnalogWindow(SettingsModel& model, Feedback& feedback, PageCodecs& codecs, Tanalogwin& window,
                                         std::function<Tsendreqwindow&()> notificationDialog);

} // namespace kyr
