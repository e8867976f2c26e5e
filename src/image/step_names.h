/*
 * Gives compile-time string keys, each spelled exactly like its constant, and gathers them in one
 * array in the order of their declaration. The compiler checks the constant a caller writes, but
 * not the text inside the quotes, nor whether a constant is in the array. A new step therefore
 * needs three matching spellings: the constant, its literal and its entry in the array. The keys
 * are plain views with no type of their own, so passing one valid step for another compiles.
 */
#pragma once
// The names of the driver steps, one constant each: pages install their codecs under these
// names (PageCodecs::install), so a misspelt name does not compile.
#include <string_view>

namespace kyr::step {

// The views point at string literals, which live as long as the program, so a key can be stored
// without copying its text. Being inline, the constants can be included in many source files and
// still be one object each.
inline constexpr std::string_view ResetSettingsImage = "ResetSettingsImage";
inline constexpr std::string_view BuildModuleNameList = "BuildModuleNameList";
inline constexpr std::string_view ResetPanelSettings = "ResetPanelSettings";
inline constexpr std::string_view ResetKeyfobReceiver = "ResetKeyfobReceiver";
inline constexpr std::string_view InitOldRadioTexts = "InitOldRadioTexts";
inline constexpr std::string_view ResetHubSettings = "ResetHubSettings";
// This key ends in ToGUI but stands among the Reset names: the declarations are not sorted by
// prefix or suffix, so look a step up by its full name and not by its neighbours.
inline constexpr std::string_view PlcNodeFlagsToGUI = "PlcNodeFlagsToGUI";
inline constexpr std::string_view ResetMonitoringConfig = "ResetMonitoringConfig";
// ResetScreenSet and the next key, ScreenSetToTiles, share the words ScreenSet but are separate
// steps; a codec installed under one is not found under the other.
inline constexpr std::string_view ResetScreenSet = "ResetScreenSet";
inline constexpr std::string_view ScreenSetToTiles = "ScreenSetToTiles";
inline constexpr std::string_view InitShutterPage = "InitShutterPage";
inline constexpr std::string_view ResetShutterModules = "ResetShutterModules";
inline constexpr std::string_view ResetLightModules = "ResetLightModules";
inline constexpr std::string_view ResetNFCReaders = "ResetNFCReaders";
inline constexpr std::string_view ResetInputsOutputs = "ResetInputsOutputs";
inline constexpr std::string_view ResetTimers = "ResetTimers";
inline constexpr std::string_view ResetLogicModel = "ResetLogicModel";
// A key of its own beside ResetLogicModel: code that looks for one of the two by name does not get
// the other.
inline constexpr std::string_view ClearLogicBlockCount = "ClearLogicBlockCount";
inline constexpr std::string_view ClearPhoneBook = "ClearPhoneBook";
// Shares its words with GUIToPhones further down, in reverse order. Both have the same type, so
// the compiler does not notice when the two are swapped; the same holds for the other pairs built
// this way, such as ZonesToGUI and GUIToZones.
inline constexpr std::string_view PhonesToGUI = "PhonesToGUI";
inline constexpr std::string_view SetDefaultSettings = "SetDefaultSettings";
inline constexpr std::string_view GeneralOptionsToGUI = "GeneralOptionsToGUI";
inline constexpr std::string_view CommPasswordsToGUI = "CommPasswordsToGUI";
inline constexpr std::string_view EmailSettingsToGUI = "EmailSettingsToGUI";
inline constexpr std::string_view ZonesToGUI = "ZonesToGUI";
inline constexpr std::string_view TestTransmissionToGUI = "TestTransmissionToGUI";
inline constexpr std::string_view ResetAnalogInput = "ResetAnalogInput";
inline constexpr std::string_view ResetTempSensors = "ResetTempSensors";
inline constexpr std::string_view ResetHumiditySensors = "ResetHumiditySensors";
inline constexpr std::string_view ResetCo2Sensors = "ResetCo2Sensors";
inline constexpr std::string_view ResetTvocSensors = "ResetTvocSensors";
inline constexpr std::string_view MonitoringConfigToGUI = "MonitoringConfigToGUI";
inline constexpr std::string_view ResetDoorPhone = "ResetDoorPhone";
// The namespace kyr also has a function called ResetThermostats. Write step::ResetThermostats for
// the key: with a using-directive for kyr::step inside kyr, the bare name would be ambiguous
// wherever both are declared.
inline constexpr std::string_view ResetThermostats = "ResetThermostats";
inline constexpr std::string_view ResetMqttSettings = "ResetMqttSettings";
inline constexpr std::string_view MqttSettingsToGUI = "MqttSettingsToGUI";
// This key and GUIToSystemEventOptions contain the word System, while EventOptionsToGUI does not.
// Turning one name around does not give the other, so use the constants and do not build keys from
// parts.
inline constexpr std::string_view SetDefaultSystemEventOptions = "SetDefaultSystemEventOptions";
inline constexpr std::string_view EventOptionsToGUI = "EventOptionsToGUI";
inline constexpr std::string_view ClearInfoText = "ClearInfoText";
// The key with the opposite wording is InputToGUI, without Page; likewise GUIToOutputPage stands
// against OutputToGUI.
inline constexpr std::string_view GUIToInputPage = "GUIToInputPage";
inline constexpr std::string_view GUIToOutputPage = "GUIToOutputPage";
inline constexpr std::string_view GUIToMonitoringConfig = "GUIToMonitoringConfig";
inline constexpr std::string_view GUIToPhones = "GUIToPhones";
inline constexpr std::string_view GUIToTestTransmission = "GUIToTestTransmission";
inline constexpr std::string_view GUIToZones = "GUIToZones";
inline constexpr std::string_view GUIToEmailSettings = "GUIToEmailSettings";
inline constexpr std::string_view GUIToCommPasswords = "GUIToCommPasswords";
inline constexpr std::string_view GUIToGeneralOptions = "GUIToGeneralOptions";
inline constexpr std::string_view GUIToTimers = "GUIToTimers";
// Singular here, while the reset key is ResetTempSensors and the list key RefreshTempSensorList.
// The humidity, Co2 and Tvoc keys also use the singular in their GUITo names and the plural in
// their Reset names.
inline constexpr std::string_view GUIToTempSensor = "GUIToTempSensor";
inline constexpr std::string_view GUIToHumiditySensor = "GUIToHumiditySensor";
inline constexpr std::string_view GUIToCo2Sensor = "GUIToCo2Sensor";
inline constexpr std::string_view GUIToTvocSensor = "GUIToTvocSensor";
inline constexpr std::string_view GUIToLogicModel = "GUIToLogicModel";
inline constexpr std::string_view GUIToThermostat = "GUIToThermostat";
// GridToLCD, the next key, is a prefix of this one. Comparing whole views keeps them apart because
// the lengths differ (15 and 9 characters); a starts-with test would take this key for the shorter
// one.
inline constexpr std::string_view GridToLCDLabels = "GridToLCDLabels";
inline constexpr std::string_view GridToLCD = "GridToLCD";
inline constexpr std::string_view GUIToKeyfobReceiver = "GUIToKeyfobReceiver";
inline constexpr std::string_view GUIToOldRadioActions = "GUIToOldRadioActions";
inline constexpr std::string_view GUIToHubKeyfobConfig = "GUIToHubKeyfobConfig";
inline constexpr std::string_view GUIToDoorPhone = "GUIToDoorPhone";
inline constexpr std::string_view GUIToShutterGroup = "GUIToShutterGroup";
inline constexpr std::string_view GUIToLightModule = "GUIToLightModule";
inline constexpr std::string_view GUIToShutterModule = "GUIToShutterModule";
inline constexpr std::string_view GUIToNFC = "GUIToNFC";
// Has neither the GUITo prefix nor the ToGUI suffix although GUITo keys surround it, so filtering
// the steps by prefix would leave it out.
inline constexpr std::string_view UpdateShutterChannelFlags = "UpdateShutterChannelFlags";
inline constexpr std::string_view GUIToAnalog = "GUIToAnalog";
inline constexpr std::string_view GUIToMqttSettings = "GUIToMqttSettings";
inline constexpr std::string_view GUIToInfoText = "GUIToInfoText";
inline constexpr std::string_view GUIToTamperZones = "GUIToTamperZones";
inline constexpr std::string_view GUIToSystemEventOptions = "GUIToSystemEventOptions";
// This key and outputspanelExpand begin with a small letter. View comparison is case-sensitive, so
// changing the capital in the literal alone would make a different key.
inline constexpr std::string_view inputspanelExpand = "inputspanelExpand";
inline constexpr std::string_view outputspanelExpand = "outputspanelExpand";
// Differs from the next key only in the letters wejsc and wyjsc. Exchanging the two compiles, so
// compare them letter by letter when editing; the Attach pair near the end differs in the same
// way.
inline constexpr std::string_view DetachListawejscChange = "DetachListawejscChange";
inline constexpr std::string_view DetachListawyjscChange = "DetachListawyjscChange";
// The output key comes before the input key here, while GUIToInputPage comes before
// GUIToOutputPage above. The array repeats both orders, so keep them when comparing the two lists.
inline constexpr std::string_view OutputToGUI = "OutputToGUI";
inline constexpr std::string_view InputToGUI = "InputToGUI";
inline constexpr std::string_view TimersToGUI = "TimersToGUI";
inline constexpr std::string_view RefreshTempSensorList = "RefreshTempSensorList";
inline constexpr std::string_view TempSensorToGUI = "TempSensorToGUI";
inline constexpr std::string_view RefreshHumiditySensorList = "RefreshHumiditySensorList";
inline constexpr std::string_view HumiditySensorToGUI = "HumiditySensorToGUI";
// Shorter than its temperature and humidity counterparts: RefreshCo2List and RefreshTvocList leave
// out Sensor, though Co2SensorToGUI and TvocSensorToGUI keep it.
inline constexpr std::string_view RefreshCo2List = "RefreshCo2List";
inline constexpr std::string_view Co2SensorToGUI = "Co2SensorToGUI";
inline constexpr std::string_view RefreshTvocList = "RefreshTvocList";
inline constexpr std::string_view TvocSensorToGUI = "TvocSensorToGUI";
inline constexpr std::string_view FillModuleLists = "FillModuleLists";
inline constexpr std::string_view LogicModelToGUI = "LogicModelToGUI";
inline constexpr std::string_view KeyfobReceiverToGUI = "KeyfobReceiverToGUI";
inline constexpr std::string_view OldRadioActionsToGUI = "OldRadioActionsToGUI";
inline constexpr std::string_view HubKeyfobConfigToGUI = "HubKeyfobConfigToGUI";
inline constexpr std::string_view DoorPhoneToGUI = "DoorPhoneToGUI";
inline constexpr std::string_view AnalogToGUI = "AnalogToGUI";
inline constexpr std::string_view RefreshThermostatList = "RefreshThermostatList";
inline constexpr std::string_view ThermostatToGUI = "ThermostatToGUI";
inline constexpr std::string_view ShutterGroupToGUI = "ShutterGroupToGUI";
inline constexpr std::string_view MobileScreenToGUI = "MobileScreenToGUI";
inline constexpr std::string_view LightModuleToGUI = "LightModuleToGUI";
inline constexpr std::string_view ShutterModuleToGUI = "ShutterModuleToGUI";
inline constexpr std::string_view NFCToGUI = "NFCToGUI";
inline constexpr std::string_view InfoTextToGUI = "InfoTextToGUI";
inline constexpr std::string_view TamperZonesToGUI = "TamperZonesToGUI";
// Differs from DetachListawejscChange only in its first word; the two are independent keys, and
// nothing here ties one to the other.
inline constexpr std::string_view AttachListawejscChange = "AttachListawejscChange";
inline constexpr std::string_view AttachListawyjscChange = "AttachListawyjscChange";
inline constexpr std::string_view CaptionPriorityLists = "CaptionPriorityLists";
inline constexpr std::string_view SelectFirstListRows = "SelectFirstListRows";
// The last key in both the declarations and the array. A key added after it also has to be added
// to the array, or code that walks the array will not see it.
inline constexpr std::string_view EmptyModemNumberField = "EmptyModemNumberField";

// Every step, for the tests that hold these names and the drivers' orders together.
inline constexpr std::string_view all[] = {
    ResetSettingsImage, BuildModuleNameList, ResetPanelSettings, ResetKeyfobReceiver, InitOldRadioTexts,
    ResetHubSettings, PlcNodeFlagsToGUI, ResetMonitoringConfig, ResetScreenSet, ScreenSetToTiles,
    InitShutterPage, ResetShutterModules, ResetLightModules, ResetNFCReaders, ResetInputsOutputs, ResetTimers,
    ResetLogicModel, ClearLogicBlockCount, ClearPhoneBook, PhonesToGUI, SetDefaultSettings, GeneralOptionsToGUI,
    CommPasswordsToGUI, EmailSettingsToGUI, ZonesToGUI, TestTransmissionToGUI, ResetAnalogInput,
    ResetTempSensors, ResetHumiditySensors, ResetCo2Sensors, ResetTvocSensors, MonitoringConfigToGUI,
    ResetDoorPhone, ResetThermostats, ResetMqttSettings, MqttSettingsToGUI, SetDefaultSystemEventOptions,
    EventOptionsToGUI, ClearInfoText, GUIToInputPage, GUIToOutputPage, GUIToMonitoringConfig, GUIToPhones,
    GUIToTestTransmission, GUIToZones, GUIToEmailSettings, GUIToCommPasswords, GUIToGeneralOptions, GUIToTimers,
    GUIToTempSensor, GUIToHumiditySensor, GUIToCo2Sensor, GUIToTvocSensor, GUIToLogicModel, GUIToThermostat,
    GridToLCDLabels, GridToLCD, GUIToKeyfobReceiver, GUIToOldRadioActions, GUIToHubKeyfobConfig, GUIToDoorPhone,
    GUIToShutterGroup, GUIToLightModule, GUIToShutterModule, GUIToNFC, UpdateShutterChannelFlags, GUIToAnalog,
    GUIToMqttSettings, GUIToInfoText, GUIToTamperZones, GUIToSystemEventOptions, inputspanelExpand,
    outputspanelExpand, DetachListawejscChange, DetachListawyjscChange, OutputToGUI, InputToGUI, TimersToGUI,
    RefreshTempSensorList, TempSensorToGUI, RefreshHumiditySensorList, HumiditySensorToGUI, RefreshCo2List,
    Co2SensorToGUI, RefreshTvocList, TvocSensorToGUI, FillModuleLists, LogicModelToGUI, KeyfobReceiverToGUI,
    OldRadioActionsToGUI, HubKeyfobConfigToGUI, DoorPhoneToGUI, AnalogToGUI, RefreshThermostatList,
    ThermostatToGUI, ShutterGroupToGUI, MobileScreenToGUI, LightModuleToGUI, ShutterModuleToGUI, NFCToGUI,
    InfoTextToGUI, TamperZonesToGUI, AttachListawejscChange, AttachListawyjscChange, CaptionPriorityLists,
    SelectFirstListRows, EmptyModemNumberField,
};

} // namespace kyr::step
