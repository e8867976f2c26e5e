#pragma once
#include <functional>
#include <QString>

#include "widgets/page_site.h"

namespace kyr {

class CommandSink;
class MonitoringPage;
class OptionsPage;

// The monitoring-station page; it shows the APN grid of the options page and asks the
// main window for the panel's identifier.
MonitoringPage* InstallMonitoringPage(PageSite& site, CommandSink& commands, OptionsPage& options,
                                      std::function<QString()> panelIdentifier);

} // namespace kyr
