#pragma once
#include <functional>

#include "widgets/page_site.h"

namespace kyr {

class CommandSink;
class CommandTable;
class ModulesPage;
class TouchPanelTab;

// What the touch-panel tab and its screen editor use of the connection.
struct TouchLink {
    CommandSink& sink;
    CommandTable& commands;
    std::function<void()> clearQueue;
    std::function<bool()> linkOpen;
};

// Hands the tab and the editor the connection's parts; a screens answer that decoded goes
// into the screens block of the panel it was read for and onto the tiles.
void AttachTouchLink(TouchPanelTab& tab, const TouchLink& link);

// The touch-panel tab and the zone keypad tab on the modules page, the screen editor, and
// their driver steps and module-page hooks.
TouchPanelTab* InstallTouchPages(PageSite& site, ModulesPage& modules);

} // namespace kyr
