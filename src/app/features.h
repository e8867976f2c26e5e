#pragma once
// Puts the pages of the configuration areas into the main window: each page folder has its
// install function (the page, its driver steps and hooks, see widgets/page_site.h); this
// only calls them, in the order the pages depend on each other.
#include <functional>

#include "pages/mobile/tandroidscreen.h"
#include "widgets/page_site.h"

namespace kyr {

class Tokno;
class Tsendreqwindow;
class CommPage;
class ZonesPage;
class OptionsPage;
class ClockPanel;
class TimersPage;
class MonitoringPage;
class ModulesPage;
class PlcGatewayTab;
class InputsPage;
class OutputsPage;
class EventsPage;
class LogicPage;
class MqttPage;
class SensorsPage;
class ShuttersPage;
class TouchPanelTab;
class HubPage;
class OldRadioPage;

struct MainWindowPages {
    ZonesPage* zones = nullptr;
    CommPage* comm = nullptr;
    // SIM, modem, SMS, WiFi and e-mail; the clock panel on the communication page; timers;
    // monitoring station.
    OptionsPage* options = nullptr;
    ClockPanel* clock = nullptr;
    TimersPage* timers = nullptr;
    MonitoringPage* monitoring = nullptr;
    ModulesPage* modules = nullptr;
    InputsPage* inputs = nullptr;
    OutputsPage* outputs = nullptr;
    EventsPage* events = nullptr;
    LogicPage* logic = nullptr;
    MqttPage* mqtt = nullptr;
    SensorsPage* sensors = nullptr;   // environment sensors and thermostats
    ShuttersPage* shutters = nullptr;
    TouchPanelTab* touch = nullptr;
    HubPage* hub = nullptr;           // the radio hub
    OldRadioPage* oldRadio = nullptr;   // the older radio module
    PlcGatewayTab* plc = nullptr;     // the I/O gateway tab of the modules page
};

// Runs before the main window's creation sequence, whose reset of all settings already
// calls the codecs. The notification dialog is created later, with the secondary windows.
MainWindowPages InstallPages(Tokno& okno, std::function<Tsendreqwindow&()> notificationDialog);
// The main window's place for pages, as the installers take it.
PageSite PageSiteOf(Tokno& okno);

// What the site data window shows: the main window's fields and the last status poll.
MobileSiteSources MobileSiteSourcesOf(Tokno& okno, const MainWindowPages& pages);

} // namespace kyr
