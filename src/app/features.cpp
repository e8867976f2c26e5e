#include "app/features.h"

#include <QGroupBox>
#include <QLineEdit>

#include "app/connection_control.h"
#include "app/tokno.h"
#include "app/users_wiring.h"
#include "pages/comm/comm_install.h"
#include "pages/comm/comm_page.h"
#include "online/events_page.h"
#include "pages/inputs/inputs_install.h"
#include "pages/modules/modules_page.h"
#include "pages/monitoring/monitoring_install.h"
#include "pages/mqtt/mqtt_install.h"
#include "pages/options/options_install.h"
#include "pages/timers/timers_install.h"
#include "pages/zones/zones_install.h"
#include "pages/zones/zones_page.h"
#include "pages/options/options_page.h"
#include "image/ipv4_address.h"
#include "protocol/online_status.h"
#include "widgets/page_site.h"

namespace kyr {

MainWindowPages InstallPages(Tokno& okno, std::function<Tsendreqwindow&()> notificationDialog) {
    PageSite site{okno.model(),
                  okno,
                  okno.codecs(),
                  [&okno](const QString& captionKey, QWidget* page) { okno.addPage(captionKey, page); },
                  okno.pageStack(),
                  [&okno](std::function<void(DiagnosticInputs&)> source) { okno.addReportSource(std::move(source)); }};

    MainWindowPages pages;
    pages.zones = InstallZonesPage(site);
    pages.comm = InstallCommPage(site, std::move(notificationDialog));
    const OptionsPages options = InstallOptionsPages(site, okno.smsCentres, *pages.zones, *pages.comm);
    pages.options = options.options;
    pages.clock = options.clock;
    InstallVoiceMessages(okno, *pages.options);
    pages.timers = InstallTimersPage(site);
    pages.monitoring = InstallMonitoringPage(site, okno.connection().commandSink(), *pages.options,
                                             [&okno] { return okno.boardID()->text(); });
    const InputsOutputsPages io = InstallInputsOutputsPages(site, *pages.options);
    pages.modules = io.modules;
    pages.inputs = io.inputs;
    pages.outputs = io.outputs;
    pages.mqtt = InstallMqttPage(site);

    // The event log: its read fills the command table's buffer and shows the list.
    {
        auto* events = new EventsPage(&okno);
        pages.events = events;
        okno.addPage(QStringLiteral("CAP_page_events"), events);
        ConnectionControl& c = okno.connection();
        events->attach(c.commandSink(), &c.queue(), okno, c.commandTable().data.events,
                       pages.modules ? &pages.modules->names() : nullptr);
    }

    // Connection: a settings read sends the password as it stands in the page's field; a
    // network link takes the TCP/IP key after the page's field went into the record.
    CommPage* comm = pages.comm;
    okno.connection().hooks.commPasswordField = [comm] { return comm->controls().commPassword->text(); };
    okno.connection().hooks.storeTcpKeyField = [comm] { comm->storeTcpKey(); };
    return pages;
}

MobileSiteSources MobileSiteSourcesOf(Tokno& okno, const MainWindowPages& pages) {
    MobileSiteSources s;
    s.panelId = [&okno] { return okno.boardID()->text(); };
    if (CommPage* comm = pages.comm) s.tcpKey = [comm] { return comm->controls().tcpKey->text(); };
    if (OptionsPage* options = pages.options) {
        s.modemNumber = [options] { return options->controls().nrmodemu->text(); };
        s.bridgeEnabled = [options] { return options->controls().mobile_connection_enabled->isChecked(); };
    }
    if (ZonesPage* zones = pages.zones) s.siteName = [zones] { return zones->controls().siteName->text(); };
    s.panelIp = [&okno] {
        const auto status = okno.connection().onlineStatus();
        if (!status || !status->network) return QString();
        return Ipv4AddressText(status->network->ipv4());
    };
    return s;
}

} // namespace kyr
