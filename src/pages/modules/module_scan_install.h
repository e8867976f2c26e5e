#pragma once
// The module bus scan window and the two mapping windows joined to the pages and the
// connection: the scan's answer shows the scan window, bus diagnostics asked for there come
// as a message box, the inputs and outputs pages and the settings write open the mapping
// windows. The application hands over its windows and the connection's parts through
// ModuleScanSite and calls the installer.
#include <functional>

class QWidget;

namespace kyr {

class CommandSink;
struct CommandTable;
class Feedback;
class InputsPage;
class ModulesPage;
class OutputsPage;
class SettingsModel;
class StatusBlock;
class Tinp_window;
class Tout_window;
class TouchPanelTab;
class Tsearchwindow;

struct ModuleScanSite {
    SettingsModel& model;
    Feedback& feedback;
    // Bus diagnostics go over it when the scan window is closed.
    QWidget* mainWindow = nullptr;
    CommandSink& sink;
    // The scan answer's buffer and the reply steps RefreshScanWindow and ShowBusDiagnostics.
    CommandTable& commands;
    // The window thread's copy of the last status block (its module table).
    const StatusBlock& status;
    // The settings write's guard over the module mapping; set here.
    std::function<bool()>& checkInputMapping;
    // The write button: the guard opens a mapping window there.
    QWidget* writeButton = nullptr;

    ModulesPage* modules = nullptr;
    InputsPage* inputs = nullptr;
    OutputsPage* outputs = nullptr;
    TouchPanelTab* touch = nullptr;
    Tinp_window* inputsMap = nullptr;
    Tout_window* outputsMap = nullptr;
    Tsearchwindow* scan = nullptr;
};

// Without the modules page, both mapping windows and the scan window nothing is installed.
void InstallModuleScanWindows(ModuleScanSite site);

} // namespace kyr
