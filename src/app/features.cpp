#include "app/features.h"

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
#include "pages/options/options_install.h"
#include "pages/timers/timers_install.h"
#include "pages/zones/zones_install.h"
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

} // namespace kyr
