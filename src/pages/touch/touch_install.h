#pragma once
#include "widgets/page_site.h"

namespace kyr {

class ModulesPage;
class TouchPanelTab;

// The touch-panel tab and the zone keypad tab on the modules page, the screen editor, and
// their driver steps and module-page hooks.
TouchPanelTab* InstallTouchPages(PageSite& site, ModulesPage& modules);

} // namespace kyr
