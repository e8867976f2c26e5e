#pragma once
// The radio hub's per-device settings as the device settings panel edits them: the values
// of the panel's controls, how they are stored into a device's six bytes or a shutter
// controller's three, how they are read back, and the summary text the grids show.
// No widgets: the panel only moves these values to and from its controls.
#include <QString>

#include "protocol/hub_status.h"

namespace kyr {

// What the panel edits: alarm devices or shutter controllers.
enum class HubParamsKind { Device = 0, Shutter = 1 };

// The page of the panel a device shows.
enum class HubParamsPage { None, Motion, InputOutput, BatteryInputOutput, Shutter };
HubParamsPage HubParamsPageFor(HubParamsKind kind, int deviceType);

constexpr int HubSupervisionMax = 16;         // minutes; 0 switches the supervision off
constexpr int HubSupervisionDefault = 5;
constexpr int HubSupervisionEconomy = 12;     // four polls of 180 s
constexpr int HubShutterSupervisionUnread = 10;
constexpr int HubControlModeCount = 5;        // "ON<->OFF", "ON", "OFF", "ON->czas", "brak"
constexpr int HubControlModeToggle = 0;       // the only mode with a bistable input
constexpr int HubToffMax = 15;
constexpr int HubTmovMax = 120;

struct HubDeviceParams {
    int supervision = HubSupervisionDefault;   // minutes
    bool economy = false;
    int sensitivity = 1;                       // motion detector, 1-3
    bool presence = false;
    bool outputOneSecond = false;              // battery I/O module
    int mode[2] = {0, 0};                      // I/O modules: input n to output n
    bool bistable[2] = {false, false};
    int seconds[2] = {5, 5};
    bool oneSecond[2] = {false, false};
    bool operator==(const HubDeviceParams&) const = default;
};

struct HubShutterParams {
    int supervision = HubSupervisionDefault;
    int blindType = 0;       // 0 roller shutter, 1 facade blind
    int localControl = 0;    // 0 on, 1 partial, 2 off
    int toff = 1;            // seconds, 0-15
    int tmov = 1;            // seconds, 0-120; 0: the controller measures it itself
    bool operator==(const HubShutterParams&) const = default;
};

// The panel's values into a device's bytes by its type: bytes 1-5 are rebuilt from the
// type's controls (zero where the type has none), byte 0 from the supervision time and
// the economy mode. A position without a device (type 0) is left as it is: false.
bool StoreHubDeviceParams(int deviceType, const HubDeviceParams& params, HubDeviceConfig& config);
// The same for bytes the panel showed as `shown` (HubDeviceParamsOf of them, as the controls
// took it): what the installer left as shown keeps the hub's bits (a control mode beyond the
// list, a bistable input of a mode other than the toggle, a time in minutes, a sensitivity
// beyond 1-3); nothing changed leaves the bytes as they are. An edited value is stored as
// above.
bool StoreHubDeviceParams(int deviceType, const HubDeviceParams& params, const HubDeviceParams& shown,
                          HubDeviceConfig& config);
// A device's bytes as the panel shows them; a control mode beyond the list shows "brak".
HubDeviceParams HubDeviceParamsOf(int deviceType, const HubDeviceConfig& config);

// The panel's values into a controller's bytes; bits 6-7 of byte 0 stay as the hub gave
// them and bit 5 is always set.
void StoreHubShutterParams(const HubShutterParams& params, HubShutterConfig& config);
HubShutterParams HubShutterParamsOf(const HubShutterConfig& config);

// The grids' settings summary: a device "t,e,b1,b2,b3,b4,b5", a controller "t,b1,b2".
QString HubDeviceSettingsText(const HubDeviceConfig& config);
QString HubShutterSettingsText(const HubShutterConfig& config);

} // namespace kyr
