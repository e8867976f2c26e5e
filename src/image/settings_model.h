#pragma once
// Owns the settings records, the panel identifier, the touch-panel screens block, the
// settings image container and the configuration-file logic. One instance for the run;
// pages read and write records only through it. Large: always allocate it on the heap.
#include <memory>

#include "image/config_file.h"
#include "image/settings_image.h"
#include "image/settings_records.h"

namespace kyr {

class SettingsModel {
public:
    explicit SettingsModel(Feedback& feedback)
        : container(records, feedback), configFile(container, panelId, screens) {}
    SettingsModel(const SettingsModel&) = delete;
    SettingsModel& operator=(const SettingsModel&) = delete;

    SettingsRecords records{};
    PanelIdBytes panelId{};
    ScreensBytes screens{};
    SettingsContainer container;
    ConfigurationFile configFile;
};

} // namespace kyr
