#include "pages/options/options_install.h"

#include "pages/comm/comm_page.h"
#include "pages/options/clock_panel.h"
#include "pages/options/options_page.h"
#include "pages/zones/zones_page.h"

namespace kyr {

OptionsPages InstallOptionsPages(PageSite& site, const SmsCentreList& smsCentres, ZonesPage& zones, CommPage& comm) {
    OptionsPages pages;
    auto* options = new OptionsPage(site.model, site.feedback, smsCentres);
    pages.options = options;
    site.addPage(QStringLiteral("CAP_page_options"), options);
    // Fields of the general options that other pages show, through views of their own controls.
    options->generalOptions().addView(SiteNameView(zones.controls().siteName));
    auto* clock = new ClockPanel(site.feedback);
    pages.clock = clock;
    comm.addPanel(clock);
    options->generalOptions().addView(clock->view());
    PageCodecs& codecs = site.codecs;
    codecs.install(step::GeneralOptionsToGUI, [options] { options->GeneralOptionsToGUI(); });
    codecs.install(step::GUIToGeneralOptions, [options] { options->GUIToGeneralOptions(); });
    codecs.install(step::EmailSettingsToGUI, [options] { options->EmailSettingsToGUI(); });
    codecs.install(step::GUIToEmailSettings, [options] { options->GUIToEmailSettings(); });
    codecs.install(step::EmptyModemNumberField, [options] { options->EmptyModemNumberField(); });
    return pages;
}

} // namespace kyr
