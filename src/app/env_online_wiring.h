#pragma once
// Puts the environment sensors' live view into the program: after every status poll the
// one-row status grids of the sensor tabs, the sensor window (while visible), the shown
// thermostat's state and the analog input's gauge; the main window's button that opens
// the sensor window and its "Wykres" button. Installed after the online view, so that it
// runs after the online page has shown the poll.
namespace kyr {

class ApplicationWindows;

void InstallEnvOnlineView(ApplicationWindows& windows);

} // namespace kyr
