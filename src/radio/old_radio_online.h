#pragma once
// Puts the older radio module's page to work: its requests go into the command queue, the
// poll feed brings it every poll that reports the module, a new link forgets what the last
// panel's module reported, its signal plot window is joined, and the page is listed in the
// navigation while the module is configured.
#include <functional>
#include <memory>

#include <QString>

#include "protocol/online_status.h"

class QWidget;

namespace kyr {

class CommandSink;
class ModulesPage;
class OldRadioPage;
class OnlineSite;
class TrssiPlotWindow;
struct PageSite;

struct OldRadioSite {
    PageSite& pages;
    OnlineSite& feed;
    CommandSink& sink;
    std::function<void()> clearQueue;
    // The last good poll, read between polls (null before the first).
    std::function<std::shared_ptr<const OnlineStatus>()> lastPoll;
    // Lists the page in the main window's navigation, or takes it out.
    std::function<void(QWidget* page, bool listed)> setPageListed;
};

// Returns what a confirmed settings write runs when the module is configured (it queues
// the module's configuration).
std::function<void()> InstallOldRadioOnline(OldRadioSite& site, OldRadioPage& page, TrssiPlotWindow* plot,
                                            ModulesPage* modules);

} // namespace kyr
