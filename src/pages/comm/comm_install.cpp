/*
 * Creates the communication page, adds it to the site and registers its load, store and default
 * methods as codec steps, so that the site can run them by step name.
 */
#include "pages/comm/comm_install.h"

#include "pages/comm/comm_page.h"

namespace kyr {

CommPage* InstallCommPage(PageSite& site, std::function<Tsendreqwindow&()> notificationDialog) {
    auto* comm = new CommPage(site.model, site.feedback, std::move(notificationDialog));
    site.addPage(QStringLiteral("CAP_page_comm"), comm);
    PageCodecs& codecs = site.codecs;
    // The steps capture the bare page pointer, so the page must outlive their last run. Each
    // lambda also picks the overload without arguments, which works on the model's own records.
    codecs.install(step::SetDefaultSettings, [comm] { comm->SetDefaultSettings(); });
    codecs.install(step::CommPasswordsToGUI, [comm] { comm->CommPasswordsToGUI(); });
    codecs.install(step::GUIToCommPasswords, [comm] { comm->GUIToCommPasswords(); });
    codecs.install(step::TestTransmissionToGUI, [comm] { comm->TestTransmissionToGUI(); });
    codecs.install(step::GUIToTestTransmission, [comm] { comm->GUIToTestTransmission(); });
    codecs.install(step::SetDefaultSystemEventOptions, [comm] { comm->SetDefaultEventOptions(); });
    codecs.install(step::EventOptionsToGUI, [comm] { comm->EventOptionsToGUI(); });
    codecs.install(step::GUIToSystemEventOptions, [comm] { comm->GUIToEventOptions(); });
    return comm;
}

} // namespace kyr
