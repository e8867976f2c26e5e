#pragma once

namespace kyr {

class ApplicationWindows;

// The module bus scan window and the two mapping windows: the scan's answer shows the scan
// window, bus diagnostics asked for there come as a message box, the inputs and outputs
// pages and the settings write open the mapping windows.
void InstallModuleScanWindows(ApplicationWindows& windows);

} // namespace kyr
