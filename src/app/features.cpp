#include "app/features.h"

#include <QLineEdit>

#include "app/connection_control.h"
#include "app/tokno.h"
#include "pages/comm/comm_page.h"
#include "pages/notify/sendreq_window.h"
#include "pages/zones/zones_page.h"

namespace kyr {

MainWindowPages InstallPages(Tokno& okno, std::function<Tsendreqwindow&()> notificationDialog) {
    MainWindowPages pages;
    PageCodecs& codecs = okno.codecs();
    SettingsModel& model = okno.model();

    auto* zones = new ZonesPage(model, okno);
    pages.zones = zones;
    okno.addPage(QStringLiteral("CAP_page_zones"), zones);
    codecs.set("ClearPhoneBook", [zones] { zones->ClearPhoneBook(); });
    codecs.set("PhonesToGUI", [zones](int count) { zones->PhonesToGUI(count < 0 ? PhoneBookSize : count); });
    codecs.set("GUIToPhones", [zones](int count) { zones->GUIToPhones(count < 0 ? PhoneBookSize : count); });
    codecs.set("ZonesToGUI", [zones] { zones->ZonesToGUI(); });
    codecs.set("GUIToZones", [zones] { zones->GUIToZones(); });
    codecs.set("ClearInfoText", [zones] { zones->ClearInfoText(); });
    codecs.set("GUIToInfoText", [zones] { zones->GUIToInfoText(); });
    codecs.set("InfoTextToGUI", [zones] { zones->InfoTextToGUI(); });

    auto* comm = new CommPage(model, okno, std::move(notificationDialog));
    pages.comm = comm;
    okno.addPage(QStringLiteral("CAP_page_comm"), comm);
    codecs.set("SetDefaultSettings", [comm] { comm->SetDefaultSettings(); });
    codecs.set("CommPasswordsToGUI", [comm] { comm->CommPasswordsToGUI(); });
    codecs.set("GUIToCommPasswords", [comm] { comm->GUIToCommPasswords(); });
    codecs.set("TestTransmissionToGUI", [comm] { comm->TestTransmissionToGUI(); });
    codecs.set("GUIToTestTransmission", [comm] { comm->GUIToTestTransmission(); });
    codecs.set("SetDefaultSystemEventOptions", [comm] { comm->SetDefaultEventOptions(); });
    codecs.set("EventOptionsToGUI", [comm] { comm->EventOptionsToGUI(); });
    codecs.set("GUIToSystemEventOptions", [comm] { comm->GUIToEventOptions(); });

    // Connection: a settings read sends the password as it stands in the page's field.
    okno.connection().hooks.commPasswordField = [comm] { return comm->controls().commPassword->text(); };
    return pages;
}

} // namespace kyr
