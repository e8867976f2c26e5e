/*
 * Creates the options page and the clock panel and ties them to one shared codec. The site name
 * and the clock controls join it as further views, so the general options steps registered here
 * load and store them too. The zones page must have its controls before this runs.
 */
#include "pages/options/options_install.h"

#include <QLineEdit>

#include "pages/comm/comm_page.h"
#include "pages/options/clock_panel.h"
#include "pages/options/options_page.h"
#include "pages/zones/zones_page.h"
#include "widgets/address_check.h"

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
    // The steps call the page and not its codec, because the page refreshes the SMS centre list
    // before loading. They hold a plain pointer, so the page must outlive them.
    codecs.install(step::GeneralOptionsToGUI, [options] { options->GeneralOptionsToGUI(); });
    codecs.install(step::GUIToGeneralOptions, [options] { options->GUIToGeneralOptions(); });
    codecs.install(step::EmailSettingsToGUI, [options] { options->EmailSettingsToGUI(); });
    codecs.install(step::GUIToEmailSettings, [options] { options->GUIToEmailSettings(); });
    codecs.install(step::EmptyModemNumberField, [options] { options->EmptyModemNumberField(); });
    const auto& c = options->controls();
    for (QLineEdit* address : {c.ip_edit, c.ip_mask, c.ip_gateway, c.ip_dns1, c.ip_dns2}) kit::CheckAddress(codecs, address);
    return pages;
}

} // namespace kyr
