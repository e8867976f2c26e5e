/*
 * Creates the monitoring page, adds it to the site and installs its reset, load, store and caption
 * steps in the shared codecs, which from then on reach the page through those steps.
 */
#include "pages/monitoring/monitoring_install.h"

#include "pages/monitoring/monitoring_page.h"
#include "pages/options/options_page.h"
#include "widgets/address_check.h"

namespace kyr {

// The options page must be built first, as its APN grid is bound here. The installed steps hold a
// plain pointer to the page, so it must live as long as they can run.
MonitoringPage* InstallMonitoringPage(PageSite& site, CommandSink& commands, OptionsPage& options,
                                      std::function<QString()> panelIdentifier) {
    auto* monitoring = new MonitoringPage(site.model, site.feedback, commands);
    site.addPage(QStringLiteral("CAP_page_monitoring"), monitoring);
    monitoring->bindApnGrid(options.controls().apngrid);
    monitoring->panelIdentifier = std::move(panelIdentifier);
    PageCodecs& codecs = site.codecs;
    codecs.install(step::ResetMonitoringConfig, [monitoring] { monitoring->ResetMonitoringConfig(); });
    codecs.install(step::MonitoringConfigToGUI, [monitoring] { monitoring->MonitoringConfigToGUI(); });
    codecs.install(step::GUIToMonitoringConfig, [monitoring] { monitoring->GUIToMonitoringConfig(); });
    codecs.install(step::CaptionPriorityLists, [monitoring] { monitoring->CaptionPriorityLists(); });
    for (int row : {GprsRow::Address, GprsRow::BackupAddress})
        kit::CheckAddress(codecs, monitoring->controls().gprssettings, row, 1);
    return monitoring;
}

} // namespace kyr
