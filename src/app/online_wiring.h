#pragma once
// Puts the online view into the program: the online page and the module grids as pages
// of the main window, the online inputs and outputs windows, and the calls after every
// status poll, settings read and connect.
namespace kyr {

class ApplicationWindows;

void InstallOnlineView(ApplicationWindows& windows);

} // namespace kyr
