/*
 * Creates the page on the site's shared model, registers it under its caption key and routes three
 * codec steps to it through a captured raw pointer, so the page must outlive those steps.
 */
#include "pages/mqtt/mqtt_install.h"

#include "pages/mqtt/mqtt_page.h"

namespace kyr {

MqttPage* InstallMqttPage(PageSite& site) {
    auto* page = new MqttPage(site.model, site.feedback, site.codecs);
    site.addPage(QStringLiteral("CAP_page_mqtt"), page);
    site.codecs.install(step::ResetMqttSettings, [page] { page->ResetMqttSettings(); });
    site.codecs.install(step::MqttSettingsToGUI, [page] { page->MqttSettingsToGUI(); });
    site.codecs.install(step::GUIToMqttSettings, [page] { page->GUIToMqttSettings(); });
    return page;
}

} // namespace kyr
