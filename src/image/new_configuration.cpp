/*
 * Brings the settings records into the state of a new configuration. The small reset functions
 * handle one section at a time. InstallNewConfigurationDefaults registers them as named steps for
 * a later run, while NewConfigurationRecords registers record-only steps with drivers of its own
 * and runs them at once. The steps hold references to the model's records, so the model must
 * outlive the PageCodecs object they are installed in.
 */
#include "image/new_configuration.h"

#include <algorithm>
#include <iterator>
#include <QRandomGenerator>
#include <QString>

#include "image/bytes.h"
#include "image/input_records.h"
#include "image/logic_records.h"
#include "image/module_records.h"
#include "image/monitoring_records.h"
#include "image/options_records.h"
#include "image/output_records.h"
#include "image/page_codecs.h"
#include "image/program_defaults.h"
#include "image/panel_widgets.h"
#include "image/settings_model.h"
#include "image/step_names.h"
#include "image/text_fields.h"
#include "image/texts.h"

namespace kyr {

namespace {

// Returns the zeroed bytes so that a reset only has to write the values that differ from 0.
std::span<uint8_t> cleared(SettingsRecords& r, std::string_view section) {
    std::span<uint8_t> bytes = RecordOf(r, section);
    std::fill(bytes.begin(), bytes.end(), uint8_t(0));
    return bytes;
}

} // namespace

void ResetTempSensorRecords(SettingsRecords& r) { ResetSensorSection(SensorKindOf(SensorKind::Temperature), r.tempSensors); }
void ResetHumiditySensorRecords(SettingsRecords& r) { ResetSensorSection(SensorKindOf(SensorKind::Humidity), r.humiditySensors); }
void ResetCo2SensorRecords(SettingsRecords& r) { ResetSensorSection(SensorKindOf(SensorKind::Co2), r.co2Sensors); }
void ResetTvocSensorRecords(SettingsRecords& r) { ResetSensorSection(SensorKindOf(SensorKind::Tvoc), r.tvocSensors); }

void ResetAnalogInputRecord(SettingsRecords& r) {
    // Zeroed first, so a byte that ResetAnalogInput does not write ends as 0 and not as its old
    // value.
    r.analogInput.fill(0);
    ResetAnalogInput(r.analogInput);
}

void ResetThermostatRecords(SettingsRecords& r) { ResetThermostats(r.thermostats); }

void ResetDoorPhoneRecord(SettingsRecords& r) {
    uint8_t* d = cleared(r, "DPX1").data();
    // The first maker's preset: impedance, echo level, microphone gain, earphone gain.
    d[8] = 2;
    d[9] = 98;
    d[10] = 8;
    d[11] = 50;
}

// The reset state of this section is all zeros, so clearing it is the whole job.
void ResetKeyfobReceiverRecord(SettingsRecords& r) { cleared(r, "M_XK4"); }

void ResetNfcReaderRecords(SettingsRecords& r) {
    std::span<uint8_t> all = cleared(r, "NFC");
    for (int i = 0; i < 4; ++i) {
        // A reader takes 7 bytes, so reader 3 starts at byte 14. Bytes 2 and 6 are not set below
        // and stay 0.
        uint8_t* n = all.data() + 7 * i;
        // The value is a bit mask, which is why counting up gives this pattern: 3 is binary 011,
        // zones 1 and 2, and 4 is binary 100, zone 3 alone.
        n[0] = uint8_t(i + 1);          // zones: reader 1 zone 1, 2 zone 2, 3 zones 1+2, 4 zone 3
        n[1] = 2;                       // relay time
        n[3] = uint8_t(7 + i);          // controlling output
        n[4] = uint8_t(0x01 | 0x80);    // relay mode 1, housing tamper
        n[5] = 0x02;                    // buzzer
    }
}

void ResetMqttRecord(SettingsRecords& r, uint8_t boardIdentifier) { ResetMqttSettings(r.mqttSettings, boardIdentifier); }

void ResetShutterRecords(SettingsRecords& r) { InitShutterRecords(r.shutters, 0); }

void ResetShutterModuleRows(SettingsRecords& r) {
    ResetShutterModules(r.channelMaps);
    std::fill(r.channelMaps.typeRows, r.channelMaps.typeRows + sizeof r.channelMaps.typeRows, uint8_t(0));
}

void ResetLightModuleRecords(SettingsRecords& r) {
    // Only the light records are zeroed, because channelMaps also holds the shutter module rows,
    // which have their own reset.
    for (auto& module : r.channelMaps.light)
        for (LightChannelRecord& c : module) c.fill(0);
    ResetLightModules(r.channelMaps);
}

void ResetOldRadioActionRecord(SettingsRecords& r) { ResetOldRadioActions(r.oldRadioActions); }

void ResetHubKeyfobRecord(SettingsRecords& r) { cleared(r, "ORUCFG"); }

void ResetLogicRecords(SettingsRecords& r) {
    uint8_t* logic = cleared(r, "LOGBIN").data();
    logic[320] = 1;   // start actions in use
    for (int b = 0; b < 20; ++b) {
        // Blocks are 520 bytes long and start at byte 324. Block 1 starts at 844 with its three
        // counts at 1360 to 1362; the last one, block 19, ends at 10723, before the timer count at
        // 11932.
        uint8_t* block = logic + 324 + 520 * b;
        block[516] = block[517] = block[518] = 1;   // conditions, then- and else-actions in use
    }
    logic[11932] = 1;   // logic timers in use
    // A new configuration's script is the default one: a panel is never sent an empty
    // script, even when the logic pages were not touched.
    cleared(r, "LOGTXT");
    // The section is cleared before the script is stored, so the end of a longer earlier script
    // cannot remain behind the new one.
    StoreScript(r.logicScript, DefaultLogicScript());
    cleared(r, "MACRO");
}

void ResetPanelSettingRecords(SettingsRecords& r) { ResetAllPanelSettings(r); }

// The argument's type selects the overload for the screens' own record, so this does not call
// itself.
void ResetMobileScreens(SettingsRecords& r) { ResetMobileScreens(r.mobileScreens); }

void ClearForNewConfiguration(SettingsRecords& r) {
    // The copy has to be taken before the assignment below, which wipes the module table with the
    // rest.
    const ModuleConfigTable before = r.moduleConfig;
    r = SettingsRecords{};
    constexpr int SlotSize = 28, Slots = 45;
    // Copies one byte back from the saved table. Byte 10 of slot 24, for example, is at 28 * 24 +
    // 10 = 682.
    auto keep = [&](int slot, int byte) { r.moduleConfig.data()[SlotSize * slot + byte] = before.data()[SlotSize * slot + byte]; };
    for (int slot = 0; slot < Slots; ++slot) {
        keep(slot, 0);
        keep(slot, 1);
    }
    for (int slot : {6, 24, 25, 28, 29, 30, 31}) keep(slot, 10);
    for (int slot : {24, 25}) {
        keep(slot, 4);
        keep(slot, 6);
    }
}

void ResetScreenSetBytes(std::span<uint8_t> set) { ResetScreenSet(set); }

void InstallNewConfigurationDefaults(PageCodecs& codecs, SettingsModel& model) {
    SettingsRecords& r = model.records;
    using Reset = void (*)(SettingsRecords&);
    const std::pair<std::string_view, Reset> resets[] = {
        {"ResetPanelSettings", ResetPanelSettingRecords}, {"ResetKeyfobReceiver", ResetKeyfobReceiverRecord},
        {"InitOldRadioTexts", ResetOldRadioActionRecord}, {"ResetHubSettings", ResetHubKeyfobRecord},
        {"InitShutterPage", ResetShutterRecords},         {"ResetShutterModules", ResetShutterModuleRows},
        {"ResetLightModules", ResetLightModuleRecords},   {"ResetAnalogInput", ResetAnalogInputRecord},
        {"ResetTempSensors", ResetTempSensorRecords},     {"ResetHumiditySensors", ResetHumiditySensorRecords},
        {"ResetCo2Sensors", ResetCo2SensorRecords},       {"ResetTvocSensors", ResetTvocSensorRecords},
        {"ResetDoorPhone", ResetDoorPhoneRecord},         {"ResetThermostats", ResetThermostatRecords},
        {"ResetLogicModel", ResetLogicRecords},
    };
    // The function pointer is copied into the step, since the table is local and gone when the
    // step runs. r refers to the model's own records and stays valid as long as the model does.
    for (const auto& [name, reset] : resets) codecs.set(name, [&r, reset = reset] { reset(r); });
    // The number is drawn when the step runs, not here, so a second new configuration gets a fresh
    // draw. bounded(255) excludes 255 itself.
    codecs.set("ResetMqttSettings", [&r] { ResetMqttRecord(r, uint8_t(QRandomGenerator::global()->bounded(255))); });
    // The readers are on the modules page already: show what the reset set.
    codecs.set("ResetNFCReaders", [&r, &codecs] {
        // The records must be reset before the page is refreshed, or it would show the previous
        // readers. The step refers back to the codecs object that holds it, so that object must
        // stay where it is.
        ResetNfcReaderRecords(r);
        codecs.runUntraced("NFCToGUI");
    });
    codecs.set("ResetScreenSet", PageCodecs::Step([&model](int n) {
        constexpr int SetSize = 3888;
        // A set number outside 0 to 3 is ignored, as its span would leave the block. Set 3 covers
        // bytes 11664 to 15551, so the block needs at least 15552 bytes.
        if (n < 0 || n > 3) return;
        ResetScreenSetBytes(std::span<uint8_t>(model.screens).subspan(size_t(SetSize * n), SetSize));
    }));
}

void NewConfigurationRecords(SettingsModel& model, uint8_t boardIdentifier) {
    SettingsRecords& r = model.records;
    // These drivers live only for this call. The steps run before it returns, so they may capture
    // local references.
    PageCodecs codecs(model);
    // The record side of the resets that the pages own.
    codecs.set(step::ResetMonitoringConfig, [&r] { ResetMonitoringConfig(r.monitoringConfig); });
    codecs.set(step::SetDefaultSettings, [&r] {
        SetDefaultSettings(r.testTransmission, r.generalOptions, r.commSettings, r.wifiSettings, ProgramDefaults::current());
    });
    codecs.set(step::SetDefaultSystemEventOptions, [&r] { SetDefaultEventOptions(r.systemEvents); });
    codecs.set(step::ResetInputsOutputs, [&r] {
        for (int n = 0; n < InputCount; ++n) ResetInput(n, r.inputs.input[n]);
        for (int n = 0; n < OutputCount; ++n) ResetOutput(n, r.outputs.output[n]);
        r.generalOptions.outputsInUse = uint8_t(OutputCount);
        // The inputs page lists every input once a configured module covers some.
        r.generalOptions.inputsInUse = uint8_t(AnyModuleHasInputs(r.moduleConfig) ? InputCount : BoardInputCount);
        // Must come after the input count above: AnyModuleHasInputs reads the table, and the count
        // has to follow the modules as they stood before this reset.
        ResetModuleTable(r.moduleConfig);
    });
    codecs.set(step::ResetTimers, [&r] { ResetTimerRecords(r.timers); });
    codecs.set(step::ResetMqttSettings, [&r, boardIdentifier] { ResetMqttRecord(r, boardIdentifier); });
    // Runs the registered steps, so the ones above have to be set before this call.
    codecs.Nowy();
}

} // namespace kyr
