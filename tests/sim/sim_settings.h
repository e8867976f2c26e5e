#pragma once
// The settings a simulated panel holds: those of a new configuration as the program makes
// them ("Nowy", names in Polish), with every module the panel reports configured as the
// program adds it. A settings read then shows the panel as an installer left it.
#include <cstdint>
#include <memory>
#include <vector>

namespace kyr {
class TextTable;
struct SettingsRecords;
} // namespace kyr

namespace kyr::sim {

class PanelSimulator;

// The program's texts in Polish, from the simulator's own copy of the translation file;
// the program's own table (and its language) is never touched.
const TextTable& SimTexts();

// The records "Nowy" leaves (image/new_configuration.h); the MQTT board identifier is
// fixed, so that every simulator of a run builds the same image.
std::unique_ptr<SettingsRecords> NewConfigurationSettings();

// Every record zero but the default logic script (a panel runs one): for tests that check
// single bytes against an empty image, and kyrsimulator --blank-settings. Give it to
// PanelSimulator::BuildImage.
std::unique_ptr<SettingsRecords> BlankSettings();

// Configures the module slots in the simulator's settings as "Dodaj moduł" does, each on
// bus 1 (slots already configured stay as they are). When the modules' default input or
// output ranges then clash, they are laid one after the other from input 17 (output 9) in
// slot order, as an installer does on the mapping windows; a module that no longer fits
// gets no lines. The settings then still pass the program's write guards.
void ConfigureModuleSlots(PanelSimulator& simulator, const std::vector<int>& slots);
// The same for every module slot that a status block reports present; slots 0-3 that it
// reports as zone keypads or seven-inch panels are configured as such.
void ConfigureReportedModules(PanelSimulator& simulator, const std::vector<uint8_t>& statusBlock);

} // namespace kyr::sim
