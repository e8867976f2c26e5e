/*
 * Keeps a table of named steps and runs it in fixed orders. The constant arrays are the one source
 * of valid names: the constructor gives each name in them an empty slot, set() fills or empties
 * slots, and the drivers walk an array through runOrder. Two entries name drivers instead of
 * steps, so one order can run another inside itself. Storing the pages has a gate in front of it:
 * pending edits are committed, then the store checks are asked, and only then does the first
 * storing step run.
 */
#include "image/page_codecs.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <set>
#include <stdexcept>

#include "image/bytes.h"
#include "image/feedback.h"
#include "image/new_configuration.h"
#include "image/settings_model.h"
#include "image/step_names.h"

namespace kyr {

namespace {

// These two names get no slot in the step table, so set() refuses them and a page cannot replace a
// driver with a step of its own.
constexpr std::string_view DriverNewConfiguration = "NewConfiguration";
constexpr std::string_view DriverResetToDefaults = "ResetToDefaults";

// Arguments fixed by the drivers.
constexpr int PhoneCount = 8;
constexpr int ResetPanelsToo = 1;

// The NewConfiguration entry expands in place, and itself begins with ResetToDefaults.
// ResetLightModules therefore runs twice here, once nested and once near the end, so a step
// installed under that name has to bear repetition. Every screen set is reset before
// ScreenSetToTiles runs for the same index.
constexpr StepCall resetAllSettings[] = {
    {step::ResetSettingsImage},
    {step::BuildModuleNameList},
    {step::ResetPanelSettings, ResetPanelsToo},
    {step::ResetKeyfobReceiver},
    {step::InitOldRadioTexts},
    {step::ResetHubSettings},
    {step::PlcNodeFlagsToGUI},
    {step::ResetMonitoringConfig},
    {DriverNewConfiguration},
    {step::ResetScreenSet, 0}, {step::ResetScreenSet, 1}, {step::ResetScreenSet, 2}, {step::ResetScreenSet, 3},
    {step::ScreenSetToTiles, 0}, {step::ScreenSetToTiles, 1}, {step::ScreenSetToTiles, 2}, {step::ScreenSetToTiles, 3},
    {step::InitShutterPage}, {step::ResetShutterModules}, {step::ResetLightModules},
    {step::ResetNFCReaders},
};

// ResetToDefaults stands first, so the block count is already zero when ResetLogicModel runs.
constexpr StepCall newConfiguration[] = {
    {DriverResetToDefaults},
    {step::ResetInputsOutputs},
    {step::ResetTimers},
    {step::ResetLogicModel},
};

// Resets and page updates are mixed, and a reset has to precede the step that shows its result:
// ClearPhoneBook before PhonesToGUI, SetDefaultSettings before the option pages, ResetMqttSettings
// before MqttSettingsToGUI.
constexpr StepCall resetToDefaults[] = {
    {step::ClearLogicBlockCount},
    {step::ClearPhoneBook},
    {step::PhonesToGUI, PhoneCount},
    {step::SetDefaultSettings},
    {step::GeneralOptionsToGUI}, {step::CommPasswordsToGUI}, {step::EmailSettingsToGUI}, {step::ZonesToGUI}, {step::TestTransmissionToGUI},
    {step::ResetAnalogInput}, {step::ResetTempSensors}, {step::ResetHumiditySensors}, {step::ResetCo2Sensors}, {step::ResetTvocSensors},
    {step::MonitoringConfigToGUI},
    {step::ResetDoorPhone}, {step::ResetThermostats}, {step::ResetLightModules},
    {step::ResetMqttSettings}, {step::MqttSettingsToGUI},
    {step::SetDefaultSystemEventOptions}, {step::EventOptionsToGUI},
};

// ClearInfoText comes first so that GUIToInfoText, much later, starts from a zeroed record.
// GridToLCDLabels follows the steps for inputs, outputs, zones, sensors and thermostats, because
// the label tables copy names of those areas.
constexpr StepCall guiToSettings[] = {
    {step::ClearInfoText},
    {step::GUIToInputPage}, {step::GUIToOutputPage},
    {step::GUIToMonitoringConfig},
    {step::GUIToPhones, PhoneCount},
    {step::GUIToTestTransmission}, {step::GUIToZones}, {step::GUIToEmailSettings}, {step::GUIToCommPasswords}, {step::GUIToGeneralOptions},
    {step::GUIToTimers},
    {step::GUIToTempSensor}, {step::GUIToHumiditySensor}, {step::GUIToCo2Sensor}, {step::GUIToTvocSensor},
    {step::GUIToLogicModel},
    {step::GUIToThermostat},
    {step::GridToLCDLabels}, {step::GridToLCD},
    {step::GUIToKeyfobReceiver}, {step::GUIToOldRadioActions}, {step::GUIToHubKeyfobConfig}, {step::GUIToDoorPhone},
    {step::GUIToShutterGroup}, {step::GUIToLightModule}, {step::GUIToShutterModule},
    {step::GUIToNFC},
    {step::UpdateShutterChannelFlags},
    {step::GUIToAnalog, 0},
    {step::GUIToMqttSettings},
    {step::GUIToInfoText},
    {step::GUIToTamperZones},
    {step::GUIToSystemEventOptions},
    {step::inputspanelExpand}, {step::outputspanelExpand},
};

// Each sensor list is refreshed before the step that shows its sensor. The two change handlers
// detached at the start are attached again by the last two steps, so a new page step belongs
// between those pairs.
constexpr StepCall settingsToGUI[] = {
    // So that the selections made below store nothing.
    {step::DetachListawejscChange}, {step::DetachListawyjscChange},
    {step::OutputToGUI, 0}, {step::InputToGUI, 0},
    {step::PhonesToGUI, PhoneCount},
    {step::MonitoringConfigToGUI}, {step::GeneralOptionsToGUI}, {step::CommPasswordsToGUI}, {step::EmailSettingsToGUI}, {step::ZonesToGUI},
    {step::TestTransmissionToGUI},
    {step::TimersToGUI},
    {step::RefreshTempSensorList}, {step::TempSensorToGUI}, {step::RefreshHumiditySensorList}, {step::HumiditySensorToGUI},
    {step::RefreshCo2List}, {step::Co2SensorToGUI}, {step::RefreshTvocList}, {step::TvocSensorToGUI},
    {step::FillModuleLists},
    {step::LogicModelToGUI},
    {step::KeyfobReceiverToGUI}, {step::OldRadioActionsToGUI}, {step::HubKeyfobConfigToGUI}, {step::DoorPhoneToGUI},
    {step::AnalogToGUI, 0},
    {step::RefreshThermostatList}, {step::ThermostatToGUI},
    {step::ShutterGroupToGUI},
    {step::MobileScreenToGUI},
    {step::EventOptionsToGUI},
    {step::LightModuleToGUI}, {step::ShutterModuleToGUI},
    {step::NFCToGUI},
    {step::MqttSettingsToGUI},
    {step::InfoTextToGUI},
    {step::TamperZonesToGUI},
    {step::inputspanelExpand}, {step::outputspanelExpand},
    {step::AttachListawejscChange}, {step::AttachListawyjscChange},
};

// No driver walks this array. It is listed in allOrders all the same, because that is what gives
// these names a slot that set() and run() can find.
constexpr StepCall otherSteps[] = {
    {step::CaptionPriorityLists},   // main window creation: captions of the monitoring channel lists
    {step::SelectFirstListRows},    // main window creation: first rows of the sensor, thermostat, macro lists
    {step::EmptyModemNumberField},  // file load: the modem number field before the pages are shown
};

// A new order has to be added here as well: a name that stands in none of these arrays gets no
// slot, so installing it throws and running it does nothing.
constexpr std::array<std::span<const StepCall>, 6> allOrders = {
    resetAllSettings, newConfiguration, resetToDefaults, guiToSettings, settingsToGUI, otherSteps};

bool isDriver(std::string_view name) { return name == DriverNewConfiguration || name == DriverResetToDefaults; }

// Zeroes the section in place through the view that RecordOf returns, so its length stays the
// same.
template <std::size_t N>
void clearRecord(SettingsRecords& records, const char (&section)[N]) {
    auto bytes = RecordOf(records, section);
    std::fill(bytes.begin(), bytes.end(), uint8_t(0));
}

// Ends the bulk show of SettingsToGUI however the steps leave.
struct BulkShowGuard {
    // A reference, so the function called is the one endBulkShow holds when the guard ends, not a
    // copy from the start. It must not throw, since an exception leaving a destructor terminates
    // the program.
    const std::function<void()>& end;
    ~BulkShowGuard() { if (end) end(); }
};

} // namespace

// The slots must exist before the first set() below, which refuses unknown names. A name that
// occurs in several orders gets one slot, as try_emplace ignores repeats. The built-in steps
// capture this, so the object has to stay where it was constructed.
PageCodecs::PageCodecs(SettingsModel& model) : model_(model) {
    for (const auto& order : allOrders)
        for (const StepCall& call : order)
            if (!isDriver(call.name)) steps_.try_emplace(std::string(call.name), Step{});

    set(step::ResetSettingsImage, [this] { model_.container.ResetSettingsImage(); });
    // The number of condition blocks in use, a signed 32-bit value of the logic model.
    set(step::ClearLogicBlockCount, [this] {
        auto logic = RecordOf(model_.records, "LOGBIN");
        constexpr std::size_t BlockCountOffset = 10724;
        // The count takes bytes 10724 to 10727, so a section shorter than 10728 bytes is left
        // untouched.
        if (logic.size() >= BlockCountOffset + 4) putU32(logic.data() + BlockCountOffset, 0);
    });
    set(step::ClearPhoneBook, [this] {
        clearRecord(model_.records, "TEL");
        clearRecord(model_.records, "EMAIL");
    });
    set(step::ClearInfoText, [this] { clearRecord(model_.records, "NAPIS"); });
    // Sections whose pages are still to come get a new configuration's values all the same.
    InstallNewConfigurationDefaults(*this, model_);
}

bool PageCodecs::set(std::string_view name, Step step) {
    const auto it = steps_.find(std::string(name));
    if (it == steps_.end()) return false;
    // An empty step is accepted too: the name stays known but does nothing, and for
    // GridToLCDLabels the loaded label tables are kept again.
    it->second = std::move(step);
    // Once the label tables have a builder, every build fills them anew from the names.
    if (name == step::GridToLCDLabels) model_.container.keepLoadedLabelTables = !it->second;
    return true;
}

bool PageCodecs::set(std::string_view name, std::function<void()> step) {
    // Wrapping an empty function would make the slot look filled: emptySteps() would miss it, and
    // running it would throw std::bad_function_call.
    if (!step) return set(name, Step{});
    return set(name, Step([step = std::move(step)](int) { step(); }));
}

// Driver names are refused like misspelt ones. The table is unchanged when this throws, because
// set() looks the name up before it stores anything.
void PageCodecs::install(std::string_view name, Step step) {
    if (!set(name, std::move(step)))
        throw std::invalid_argument("no driver runs a step named " + std::string(name));
}

void PageCodecs::install(std::string_view name, std::function<void()> step) {
    if (!set(name, std::move(step))) throw std::invalid_argument("no driver runs a step named " + std::string(name));
}

// True for a step that is still empty, false for the two driver names.
bool PageCodecs::isStep(std::string_view name) const { return steps_.count(std::string(name)) != 0; }

QStringList PageCodecs::emptySteps() const {
    QStringList out;
    std::set<std::string_view> seen;
    for (const auto& order : allOrders) {
        for (const StepCall& call : order) {
            // A step shared by several orders is reported once, where it first appears. Nested
            // drivers are skipped here because their steps are reached through their own arrays in
            // allOrders.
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
    // The trace also sees empty and unknown steps, so a recorded order does not depend on which
    // pages have installed theirs.
    if (trace) trace(call);
    runUntraced(name, argument);
}

void PageCodecs::runUntraced(std::string_view name, int argument) {
    const auto it = steps_.find(std::string(name));
    // Both tests are needed: the name may have no slot, and calling an empty std::function would
    // throw.
    if (it != steps_.end() && it->second) it->second(argument);
}

void PageCodecs::runOrder(std::span<const StepCall> order) {
    for (const StepCall& call : order) {
        // A driver entry is not traced itself, only the steps it expands to, and its argument is
        // ignored. The nesting ends at ResetToDefaults, whose order names no driver.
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
    // Like the clearing above, this is a direct call and not a step: it cannot be replaced through
    // set() and does not reach the trace.
    ResetMobileScreens(model_.records);
    runOrder(resetAllSettings);
    // The information text has no reset of its own: its memo shows the cleared record.
    runUntraced(step::InfoTextToGUI);
}
// Run alone, this does not clear the records first as ResetAllSettings does.
void PageCodecs::NewConfiguration() { runOrder(newConfiguration); }
void PageCodecs::ResetToDefaults() { runOrder(resetToDefaults); }
bool PageCodecs::GUIToSettings() {
    // Has to come before the order, whose first step already zeroes a record.
    if (RefuseStore()) return false;
    runOrder(guiToSettings);
    return true;
}

// Checks cannot be removed, so whatever the function captures must live as long as this object. An
// empty function is accepted: its name is listed, but it refuses nothing.
void PageCodecs::addStoreCheck(const QString& name, std::function<QString()> refusal) {
    storeChecks_.push_back({name, std::move(refusal)});
}

QStringList PageCodecs::storeCheckNames() const {
    QStringList names;
    for (const StoreCheck& c : storeChecks_) names << c.name;
    return names;
}

// Stops at the first refusal, so later checks are not called. It neither commits pending edits nor
// tells the user; RefuseStore adds both.
QString PageCodecs::StoreRefusal() const {
    for (const StoreCheck& c : storeChecks_) {
        if (!c.refusal) continue;
        QString text = c.refusal();
        if (!text.isEmpty()) return text;
    }
    return {};
}

bool PageCodecs::RefuseStore() {
    // Typed text still in an editor belongs to the checks, and to the store after them.
    if (commitPendingEdits) commitPendingEdits();
    const QString refusal = StoreRefusal();
    if (refusal.isEmpty()) return false;
    Feedback& feedback = model_.container.feedback();
    feedback.errorBeep();
    feedback.errorBox(refusal);
    return true;
}

void PageCodecs::SettingsToGUI() {
    if (beginBulkShow) beginBulkShow();
    // Made after beginBulkShow has returned, so if that throws, endBulkShow is not called.
    BulkShowGuard guard{endBulkShow};
    runOrder(settingsToGUI);
}

// The second NewConfiguration repeats all its steps: ResetLightModules runs three times in one
// call, twice within ResetAllSettings and once more here.
void PageCodecs::Nowy() {
    ResetAllSettings();
    NewConfiguration();
}

// The spans view constant arrays of static lifetime, so callers may keep them.
std::span<const StepCall> PageCodecs::ResetAllSettingsOrder() { return resetAllSettings; }
std::span<const StepCall> PageCodecs::NewConfigurationOrder() { return newConfiguration; }
std::span<const StepCall> PageCodecs::ResetToDefaultsOrder() { return resetToDefaults; }
std::span<const StepCall> PageCodecs::GUIToSettingsOrder() { return guiToSettings; }
std::span<const StepCall> PageCodecs::SettingsToGUIOrder() { return settingsToGUI; }
std::span<const StepCall> PageCodecs::OtherSteps() { return otherSteps; }

} // namespace kyr
