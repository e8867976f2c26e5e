/*
 * Creates the timers page, adds it to the site and installs its reset, load and store steps; the
 * steps hold the plain page pointer, so the page must outlive them.
 */
#include "pages/timers/timers_install.h"

#include "pages/timers/timers_page.h"

namespace kyr {

TimersPage* InstallTimersPage(PageSite& site) {
    auto* timers = new TimersPage(site.model, site.feedback);
    site.addPage(QStringLiteral("CAP_page_timers"), timers);
    site.codecs.install(step::ResetTimers, [timers] { timers->ResetTimers(); });
    site.codecs.install(step::TimersToGUI, [timers] { timers->TimersToGUI(); });
    site.codecs.install(step::GUIToTimers, [timers] { timers->GUIToTimers(); });
    return timers;
}

} // namespace kyr
