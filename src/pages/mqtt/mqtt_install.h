#pragma once
#include "widgets/page_site.h"

namespace kyr {

class MqttPage;

// Builds the MQTT and MODBUS page, adds it and installs its codec steps.
MqttPage* InstallMqttPage(PageSite& site);

} // namespace kyr
