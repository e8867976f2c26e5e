/*
 * Creates the zones page, adds it to the site and registers its load, store and clear methods as
 * driver steps. The steps hold a plain pointer to the page, so the page must live as long as they
 * can be run.
 */
#include "pages/zones/zones_install.h"

#include "image/zone_records.h"
#include "pages/zones/zones_page.h"

namespace kyr {

ZonesPage* InstallZonesPage(PageSite& site) {
    auto* zones = new ZonesPage(site.model, site.feedback);
    site.addPage(QStringLiteral("CAP_page_zones"), zones);
    PageCodecs& codecs = site.codecs;
    codecs.install(step::ClearPhoneBook, [zones] { zones->ClearPhoneBook(); });
    // A negative count means the whole phone book; the page itself would clamp -1 to no entries.
    codecs.install(step::PhonesToGUI, PageCodecs::Step([zones](int count) { zones->PhonesToGUI(count < 0 ? PhoneBookSize : count); }));
    codecs.install(step::GUIToPhones, PageCodecs::Step([zones](int count) { zones->GUIToPhones(count < 0 ? PhoneBookSize : count); }));
    codecs.install(step::ZonesToGUI, [zones] { zones->ZonesToGUI(); });
    codecs.install(step::GUIToZones, [zones] { zones->GUIToZones(); });
    codecs.install(step::ClearInfoText, [zones] { zones->ClearInfoText(); });
    codecs.install(step::GUIToInfoText, [zones] { zones->GUIToInfoText(); });
    codecs.install(step::InfoTextToGUI, [zones] { zones->InfoTextToGUI(); });
    return zones;
}

} // namespace kyr
