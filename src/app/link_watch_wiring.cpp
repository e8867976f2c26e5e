/*
 * Registers the views of live panel data with the single LinkWatch and makes the charts follow the
 * link. It reads the window and page pointers once, so it has to run after they are created; pages
 * that are absent are skipped. Views with live data only are registered whole, mixed pages grid by
 * grid, so their settings stay usable without a link.
 */
#include "app/link_watch_wiring.h"

#include <QTimer>

#include "app/application.h"
#include "app/tokno.h"
#include "online/module_grids.h"
#include "online/online_page.h"
#include "online/ttempplotwindow.h"
#include "radio/hub_grids.h"
#include "radio/hub_page.h"
#include "radio/old_radio_page.h"
#include "radio/tqhnrssi.h"
#include "widgets/grid_kit.h"
#include "widgets/link_watch.h"

namespace kyr {

void InstallLinkWatch(ApplicationWindows& windows) {
    LinkWatch& watch = LinkWatch::instance();
    Tokno& okno = *windows.okno;
    const MainWindowPages& pages = windows.pages;

    // Views that show nothing but the panel's state: covered as a whole.
    watch.watch(okno.findChild<OnlinePage*>());
    watch.watch(okno.findChild<ModuleGridsPage*>(QStringLiteral("modulegridspage")));
    for (QWidget* w : std::initializer_list<QWidget*>{windows.online, windows.winouts, windows.envsensorwindow,
                                                       windows.tempPlotWindow, windows.rssiPlotWindow, windows.ruvRSSI})
        watch.watch(w);

    // Pages that also hold settings: only their online grids.
    if (pages.hub && pages.hub->grids) {
        HubGrids* g = pages.hub->grids.get();
        for (QWidget* w : std::initializer_list<QWidget*>{g->ruvOnlineGrid, g->alarmdevgrid, g->vrbwgrid, g->tempgridNew,
                                                           g->ruvNewKeyfobOnline})
            watch.watch(w);
    }
    // The module grids on the modules page's tabs.
    if (auto* tabGrids = okno.findChild<ModuleGridsPage*>(QStringLiteral("moduletabgrids")))
        for (int k = 0; k < int(ModuleGridSection::Count); ++k)
            if (QWidget* section = tabGrids->section(ModuleGridSection(k))) watch.watch(section);
    if (pages.oldRadio) {
        const OldRadioPage::Controls& c = pages.oldRadio->controls();
        for (QWidget* w : std::initializer_list<QWidget*>{c.qhstat, c.qhtable, c.pilotygrid, c.tempgrid}) watch.watch(w);
    }

    // Charts whose own timers add points stop with the link.
    if (TqhnRSSI* rssi = windows.ruvRSSI)
        QObject::connect(&watch, &LinkWatch::liveChanged, rssi, [rssi](bool live) {
            // Only the loss is passed on; a returning link needs no call here. The chart is the
            // context object, so the connection ends with it.
            if (!live) rssi->HubLinkLost();
        });
    if (TtempPlotWindow* temp = windows.tempPlotWindow) {
        auto connected = temp->panelConnected;
        // Wraps the condition set earlier instead of replacing it: a lost link gives false at
        // once, a live one leaves the decision to the old condition, or gives true if there was
        // none.
        temp->panelConnected = [connected] { return LinkWatch::instance().live() && (!connected || connected()); };
    }
}

} // namespace kyr
