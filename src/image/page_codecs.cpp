#include "image/page_codecs.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <set>
#include <stdexcept>

#include "image/bytes.h"
#include "image/new_configuration.h"
#include "image/settings_model.h"

namespace kyr {

namespace {

constexpr std::string_view DriverNewConfiguration = "NewConfiguration";
constexpr std::string_view DriverResetToDefaults = "ResetToDefaults";

// Arguments fixed by the drivers.
constexpr int PhoneCount = 8;
constexpr int ResetPanelsToo = 1;

constexpr StepCall resetAllSettings[] = {
    {"ResetSettingsImage"},
    {"BuildModuleNameList"},
    {"ResetPanelSettings", ResetPanelsToo},
    {"ResetKeyfobReceiver"},
    {"InitOldRadioTexts"},
    {"ResetHubSettings"},
    {"PlcNodeFlagsToGUI"},
    {"ResetMonitoringConfig"},
    {DriverNewConfiguration},
    {"ResetScreenSet", 0}, {"ResetScreenSet", 1}, {"ResetScreenSet", 2}, {"ResetScreenSet", 3},
    {"ScreenSetToTiles", 0}, {"ScreenSetToTiles", 1}, {"ScreenSetToTiles", 2}, {"ScreenSetToTiles", 3},
    {"InitShutterPage"}, {"ResetShutterModules"}, {"ResetLightModules"},
    {"ResetNFCReaders"},
};

constexpr StepCall newConfiguration[] = {
    {DriverResetToDefaults},
    {"ResetInputsOutputs"},
    {"ResetTimers"},
    {"ResetLogicModel"},
};

constexpr StepCall resetToDefaults[] = {
    {"ClearLogicBlockCount"},
    {"ClearPhoneBook"},
    {"PhonesToGUI", PhoneCount},
    {"SetDefaultSettings"},
    {"GeneralOptionsToGUI"}, {"CommPasswordsToGUI"}, {"EmailSettingsToGUI"}, {"ZonesToGUI"}, {"TestTransmissionToGUI"},
    {"ResetAnalogInput"}, {"ResetTempSensors"}, {"ResetHumiditySensors"}, {"ResetCo2Sensors"}, {"ResetTvocSensors"},
    {"MonitoringConfigToGUI"},
    {"ResetDoorPhone"}, {"ResetThermostats"}, {"ResetLightModules"},
    {"ResetMqttSettings"}, {"MqttSettingsToGUI"},
    {"SetDefaultSystemEventOptions"}, {"EventOptionsToGUI"},
};

constexpr StepCall guiToSettings[] = {
    {"ClearInfoText"},
    {"GUIToInputPage"}, {"GUIToOutputPage"},
    {"GUIToMonitoringConfig"},
    {"GUIToPhones", PhoneCount},
    {"GUIToTestTransmission"}, {"GUIToZones"}, {"GUIToEmailSettings"}, {"GUIToCommPasswords"}, {"GUIToGeneralOptions"},
    {"GUIToTimers"},
    {"GUIToTempSensor"}, {"GUIToHumiditySensor"}, {"GUIToCo2Sensor"}, {"GUIToTvocSensor"},
    {"GUIToLogicModel"},
    {"GUIToThermostat"},
    {"GridToLCDLabels"}, {"GridToLCD"},
    {"GUIToKeyfobReceiver"}, {"GUIToOldRadioActions"}, {"GUIToHubKeyfobConfig"}, {"GUIToDoorPhone"},
    {"GUIToShutterGroup"}, {"GUIToLightModule"}, {"GUIToShutterModule"},
    {"GUIToNFC"},
    {"UpdateShutterChannelFlags"},
    {"GUIToAnalog", 0},
    {"GUIToMqttSettings"},
    {"GUIToInfoText"},
    {"GUIToTamperZones"},
    {"GUIToSystemEventOptions"},
    {"inputspanelExpand"}, {"outputspanelExpand"},
};

constexpr StepCall settingsToGUI[] = {
    // So that the selections made below store nothing.
    {"DetachListawejscChange"}, {"DetachListawyjscChange"},
    {"OutputToGUI", 0}, {"InputToGUI", 0},
    {"PhonesToGUI", PhoneCount},
    {"MonitoringConfigToGUI"}, {"GeneralOptionsToGUI"}, {"CommPasswordsToGUI"}, {"EmailSettingsToGUI"}, {"ZonesToGUI"},
    {"TestTransmissionToGUI"},
    {"TimersToGUI"},
    {"RefreshTempSensorList"}, {"TempSensorToGUI"}, {"RefreshHumiditySensorList"}, {"HumiditySensorToGUI"},
    {"RefreshCo2List"}, {"Co2SensorToGUI"}, {"RefreshTvocList"}, {"TvocSensorToGUI"},
    {"FillModuleLists"},
    {"LogicModelToGUI"},
    {"KeyfobReceiverToGUI"}, {"OldRadioActionsToGUI"}, {"HubKeyfobConfigToGUI"}, {"DoorPhoneToGUI"},
    {"AnalogToGUI", 0},
    {"RefreshThermostatList"}, {"ThermostatToGUI"},
    {"ShutterGroupToGUI"},
    {"MobileScreenToGUI"},
    {"EventOptionsToGUI"},
    {"LightModuleToGUI"}, {"ShutterModuleToGUI"},
    {"NFCToGUI"},
    {"MqttSettingsToGUI"},
    {"InfoTextToGUI"},
    {"TamperZonesToGUI"},
    {"inputspanelExpand"}, {"outputspanelExpand"},
    {"AttachListawejscChange"}, {"AttachListawyjscChange"},
};

constexpr StepCall otherSteps[] = {
    {"CaptionPriorityLists"},   // main window creation: captions of the monitoring channel lists
    {"SelectFirstListRows"},    // main window creation: first rows of the sensor, thermostat, macro lists
    {"EmptyModemNumberField"},  // file load: the modem number field before the pages are shown
};

constexpr std::array<std::span<const StepCall>, 6> allOrders = {
    resetAllSettings, newConfiguration, resetToDefaults, guiToSettings, settingsToGUI, otherSteps};

bool isDriver(std::string_view name) { return name == DriverNewConfiguration || name == DriverResetToDefaults; }

template <std::size_t N>
void clearRecord(SettingsRecords& records, const char (&section)[N]) {
    auto bytes = RecordOf(records, section);
    std::fill(bytes.begin(), bytes.end(), uint8_t(0));
}

// Ends the bulk show of SettingsToGUI however the steps leave.
struct BulkShowGuard {
    const std::function<void()>& end;
    ~BulkShowGuard() { if (end) end(); }
};

} // namespace

PageCodecs::PageCodecs(SettingsModel& model) : model_(model) {
    for (const auto& order : allOrders)
        for (const StepCall& call : order)
            if (!isDriver(call.name)) steps_.try_emplace(std::string(call.name), Step{});

    set("ResetSettingsImage", [this] { model_.container.ResetSettingsImage(); });
    // The number of condition blocks in use, a signed 32-bit value of the logic model.
    set("ClearLogicBlockCount", [this] {
        auto logic = RecordOf(model_.records, "LOGBIN");
        constexpr std::size_t BlockCountOffset = 10724;
        if (logic.size() >= BlockCountOffset + 4) putU32(logic.data() + BlockCountOffset, 0);
    });
    set("ClearPhoneBook", [this] {
        clearRecord(model_.records, "TEL");
        clearRecord(model_.records, "EMAIL");
    });
    set("ClearInfoText", [this] { clearRecord(model_.records, "NAPIS"); });
    // Sections whose pages are still to come get a new configuration's values all the same.
    InstallNewConfigurationDefaults(*this, model_);
}

bool PageCodecs::set(std::string_view name, Step step) {
    const auto it = steps_.find(std::string(name));
    if (it == steps_.end()) return false;
    it->second = std::move(step);
    // Once the label tables have a builder, every build fills them anew from the names.
    if (name == "GridToLCDLabels") model_.container.keepLoadedLabelTables = !it->second;
    return true;
}

bool PageCodecs::set(std::string_view name, std::function<void()> step) {
    if (!step) return set(name, Step{});
    return set(name, Step([step = std::move(step)](int) { step(); }));
}

void PageCodecs::install(std::string_view name, Step step) {
    if (!set(name, std::move(step)))
        throw std::invalid_argument("no driver runs a step named " + std::string(name));
}

void PageCodecs::install(std::string_view name, std::function<void()> step) {
    if (!set(name, std::move(step))) throw std::invalid_argument("no driver runs a step named " + std::string(name));
}

bool PageCodecs::isStep(std::string_view name) const { return steps_.count(std::string(name)) != 0; }

QStringList PageCodecs::emptySteps() const {
    QStringList out;
    std::set<std::string_view> seen;
    for (const auto& order : allOrders) {
        for (const StepCall& call : order) {
            if (isDriver(call.name) || !seen.insert(call.name).second) continue;
            const auto it = steps_.find(std::string(call.name));
            if (it != steps_.end() && !it->second)
                out << QString::fromLatin1(call.name.data(), qsizetype(call.name.size()));
        }
    }
    return out;
}

void PageCodecs::run(std::string_view name, int argument) {
    const StepCall call{name, argument};
    if (trace) trace(call);
    runUntraced(name, argument);
}

void PageCodecs::runUntraced(std::string_view name, int argument) {
    const auto it = steps_.find(std::string(name));
    if (it != steps_.end() && it->second) it->second(argument);
}

void PageCodecs::runOrder(std::span<const StepCall> order) {
    for (const StepCall& call : order) {
        if (call.name == DriverNewConfiguration) NewConfiguration();
        else if (call.name == DriverResetToDefaults) ResetToDefaults();
        else run(call.name, call.argument);
    }
}

void PageCodecs::ResetAllSettings() {
    // A new configuration starts from nothing, so that no byte of the panel read (or the
    // file loaded) before stays in it: the resets below then set every area's defaults,
    // also in the fields that they leave as they find them.
    ClearForNewConfiguration(model_.records);
    ResetMobileScreens(model_.records);
    runOrder(resetAllSettings);
    // The information text has no reset of its own: its memo shows the cleared record.
    runUntraced("InfoTextToGUI");
}
void PageCodecs::NewConfiguration() { runOrder(newConfiguration); }
void PageCodecs::ResetToDefaults() { runOrder(resetToDefaults); }
void PageCodecs::GUIToSettings() { runOrder(guiToSettings); }

void PageCodecs::SettingsToGUI() {
    if (beginBulkShow) beginBulkShow();
    BulkShowGuard guard{endBulkShow};
    runOrder(settingsToGUI);
}

void PageCodecs::Nowy() {
    ResetAllSettings();
    NewConfiguration();
}

std::span<const StepCall> PageCodecs::ResetAllSettingsOrder() { return resetAllSettings; }
std::span<const StepCall> PageCodecs::NewConfigurationOrder() { return newConfiguration; }
std::span<const StepCall> PageCodecs::ResetToDefaultsOrder() { return resetToDefaults; }
std::span<const StepCall> PageCodecs::GUIToSettingsOrder() { return guiToSettings; }
std::span<const StepCall> PageCodecs::SettingsToGUIOrder() { return settingsToGUI; }
std::span<const StepCall> PageCodecs::OtherSteps() { return otherSteps; }

} // namespace kyr
