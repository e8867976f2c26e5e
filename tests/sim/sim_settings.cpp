#include "sim/sim_settings.h"

#include <algorithm>

#include "image/feedback.h"
#include "image/input_records.h"
#include "image/logic_records.h"
#include "image/module_map.h"
#include "image/module_records.h"
#include "image/new_configuration.h"
#include "image/settings_model.h"
#include "image/texts.h"
#include "image/thread_text_table.h"
#include "protocol/status_block.h"
#include "sim/panel_simulator.h"

namespace kyr::sim {

namespace {

// Any fixed value: the program draws one at random for each new configuration.
constexpr uint8_t SimMqttBoardIdentifier = 0x5C;

// Lays the ranges of one kind one after the other in slot order; a module that does not fit
// whole gets none.
void layRangesInSlotOrder(ModuleConfigTable& table, MapKind kind) {
    const bool inputs = kind == MapKind::Inputs;
    int next = MapRenumberStart(kind);
    for (ModuleRecord& m : table.slot) {
        if (m.configured != 1) continue;
        uint8_t& count = inputs ? m.inputCount : m.outputCount;
        uint8_t& first = inputs ? m.firstInput : m.firstOutput;
        if (count == 0) continue;
        if (next + count <= MapLimit(kind)) {
            first = uint8_t(next);
            next += count;
        } else {
            count = 0;
            first = 0;
        }
    }
}

void fitRanges(ModuleConfigTable& table, MapKind kind) {
    ModuleMap map(kind);
    map.Fill(table);
    if (map.hasOverlap() || map.hasOutOfRange()) layRangesInSlotOrder(table, kind);
}

// Configures the slots as the modules page adds them; true when one was added.
bool configureSlots(SettingsRecords& records, const std::vector<int>& slots) {
    ModuleConfigTable& table = records.moduleConfig;
    PanelKinds kinds{};
    bool added = false;
    for (int slot : slots) {
        if (slot < 0 || slot >= ModuleSlotCount || table.slot[slot].configured == 1) continue;
        added = ConfigureModuleSlot(table, kinds, ListEntryOfSlot(slot, table), 0) || added;
    }
    if (!added) return false;
    fitRanges(table, MapKind::Inputs);
    fitRanges(table, MapKind::Outputs);
    // The inputs page lists every input once a configured module covers some.
    if (AnyModuleHasInputs(table)) records.generalOptions.inputsInUse = uint8_t(InputCount);
    return true;
}

} // namespace

const TextTable& SimTexts() {
    static const TextTable* texts = [] {
        auto* t = new TextTable;   // lives for the run, like the program's own table
        t->load(QStringLiteral(":/kyrsim/lang_strings.sil"));
        t->setLanguage(Language::Polish);
        return t;
    }();
    return *texts;
}

std::unique_ptr<SettingsRecords> NewConfigurationSettings() {
    NullFeedback feedback;
    auto model = std::make_unique<SettingsModel>(feedback);
    {
        const ThreadTextTable polish(SimTexts());
        NewConfigurationRecords(*model, SimMqttBoardIdentifier);
    }
    return std::make_unique<SettingsRecords>(model->records);
}

std::unique_ptr<SettingsRecords> BlankSettings() {
    auto records = std::make_unique<SettingsRecords>();
    StoreScript(records->logicScript, DefaultLogicScript());
    return records;
}

void ConfigureModuleSlots(PanelSimulator& simulator, const std::vector<int>& slots) {
    std::unique_ptr<SettingsRecords> records = simulator.records();
    if (records && configureSlots(*records, slots))
        simulator.setImage(PanelSimulator::BuildImage(simulator.config(), records.get()));
}

void ConfigureReportedModules(PanelSimulator& simulator, const std::vector<uint8_t>& block) {
    std::unique_ptr<SettingsRecords> records = simulator.records();
    if (!records) return;
    std::vector<int> slots;
    for (int slot = 0; slot < status::ModuleSlots; ++slot) {
        const size_t at = size_t(status::ModuleStatusTable + status::ModuleRecordSize * slot);
        if (at + status::ModuleRecordSize > block.size() || block[at] != 1) continue;
        // Byte 8 of slots 0-3 tells the kind, in the status table as in the settings.
        ModuleRecord& m = records->moduleConfig.slot[slot];
        if (slot < 4 && m.configured != 1 && (block[at + 8] == ZoneKeypadVersion || block[at + 8] == SevenInchPanelVersion))
            m.version8 = block[at + 8];
        slots.push_back(slot);
    }
    if (configureSlots(*records, slots))
        simulator.setImage(PanelSimulator::BuildImage(simulator.config(), records.get()));
}

} // namespace kyr::sim
