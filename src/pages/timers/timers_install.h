/*
 * Declares the call that adds the timers page to a page site.
 */
#pragma once
#include "widgets/page_site.h"

namespace kyr {

class TimersPage;

TimersPage* InstallTimersPage(PageSite& site);

} // namespace kyr
