#pragma once
// The values a new configuration holds in the sections whose pages do not exist yet
// (sensors, analog input, thermostats, shutters, light and shutter modules, NFC readers,
// door phone, keyfob receiver, radio, MQTT, logic and macros, touch panels, mobile and
// touch-panel screens). The drivers run them as built-in steps under the names of the
// resets they stand for; a page that arrives replaces its step with its own reset.
//
// Each reset starts from zero, so that nothing of the panel read before (or of the file
// loaded before) is carried into a new configuration.
#include <cstdint>
#include <span>

namespace kyr {

struct SettingsRecords;
class PageCodecs;
class SettingsModel;

void ResetTempSensorRecords(SettingsRecords& r);
void ResetHumiditySensorRecords(SettingsRecords& r);
void ResetCo2SensorRecords(SettingsRecords& r);
void ResetTvocSensorRecords(SettingsRecords& r);
void ResetAnalogInputRecord(SettingsRecords& r);
void ResetThermostatRecords(SettingsRecords& r);
void ResetDoorPhoneRecord(SettingsRecords& r);
void ResetKeyfobReceiverRecord(SettingsRecords& r);
void ResetNfcReaderRecords(SettingsRecords& r);
void ResetMqttRecord(SettingsRecords& r, uint8_t boardIdentifier);
void ResetShutterRecords(SettingsRecords& r);      // "SHUTT"
void ResetShutterModuleRows(SettingsRecords& r);   // "ARGB": shutter module rows and type rows
void ResetLightModuleRecords(SettingsRecords& r);  // "ARGB": light module records
void ResetOldRadioActionRecord(SettingsRecords& r);
void ResetHubKeyfobRecord(SettingsRecords& r);
void ResetLogicRecords(SettingsRecords& r);        // "LOGBIN", "LOGTXT" (the default script), "MACRO"
void ResetPanelSettingRecords(SettingsRecords& r); // "M_QVD1"-"M_QVD4" and "M_TLAB"
void ResetMobileScreens(SettingsRecords& r);       // "SCREEN"
// Zeroes every record, except what the module table's reset keeps on purpose: which
// modules are configured and on which bus (bytes 0 and 1 of every slot), byte 10 of slots
// 6, 24, 25 and 28-31 and bytes 4 and 6 of slots 24 and 25.
void ClearForNewConfiguration(SettingsRecords& r);
// One touch panel's screen set (3888 bytes) of the screens block.
void ResetScreenSetBytes(std::span<uint8_t> screenSet);

// Installs the resets above into the drivers' steps that no page has filled yet.
void InstallNewConfigurationDefaults(PageCodecs& codecs, SettingsModel& model);

// The records "Nowy" leaves, for a program without windows (the panel simulator): the
// drivers run in their orders with each page's reset reduced to what it does to the
// records (the pages' own resets call the same record resets). The MQTT board identifier
// is `boardIdentifier` instead of a random one; the TCP/IP key is random, as in the program.
// The names come from Tr(): give the thread a table of the wanted language first.
void NewConfigurationRecords(SettingsModel& model, uint8_t boardIdentifier);

} // namespace kyr
