#include "radio/old_radio_online.h"

#include "image/settings_model.h"
#include "pages/modules/modules_page.h"
#include "radio/old_radio_page.h"
#include "radio/trssiplotwindow.h"
#include "widgets/grid_kit.h"
#include "widgets/link_watch.h"
#include "widgets/online_site.h"
#include "widgets/page_site.h"

namespace kyr {

std::function<void()> InstallOldRadioOnline(OldRadioSite& site, OldRadioPage& page, TrssiPlotWindow* plot,
                                            ModulesPage* modules) {
    OldRadioPage* p = &page;
    page.hooks.sink = &site.sink;
    page.hooks.clearQueue = site.clearQueue;
    page.hooks.modulePresent = [lastPoll = site.lastPoll] {
        const auto poll = lastPoll ? lastPoll() : nullptr;
        return poll && poll->ModulePresent(4);
    };
    if (plot) {
        page.hooks.plot = plot;
        plot->feedback = &site.pages.feedback;
    }
    // Every poll that reports the module, shown or not: the page keeps the module's image,
    // announces its events and feeds the signal plot. It reads the poll's own snapshot.
    // Its grids are painted while the page is on screen, with all the polls missed when shown.
    site.feed.subscribe(nullptr, FeedStep::ShowOldRadioStatus, [p](const FeedPoll& poll) { p->TakeOldRadioStatus(*poll.status); });
    site.feed.subscribe(p, FeedStep::ShowOldRadioStatus, [p](const FeedPoll&) { p->PaintOldRadioStatus(); });
    // A new link may lead to another panel: nothing its module reported stays on the page.
    site.feed.subscribe(nullptr, FeedStep::LinkUp, [p](const FeedPoll&) { p->ForgetModuleReports(); });
    // The page is in the navigation while slot 4 is configured: after every change of the
    // module table (the modules page updates the input count then) and from the start.
    SettingsRecords& records = site.pages.model.records;
    auto list = [setPageListed = site.setPageListed, &records, p] {
        if (setPageListed) setPageListed(p, records.moduleConfig.slot[ModuleSlot::OldRadio].configured == 1);
    };
    if (modules) {
        auto changed = std::move(modules->hooks.updateInputCount);
        modules->hooks.updateInputCount = [changed, list] {
            if (changed) changed();
            list();
        };
    }
    list();
    // Its online grids and the plot are covered while the link is lost.
    const OldRadioPage::Controls& c = page.controls();
    for (QWidget* w : std::initializer_list<QWidget*>{c.qhstat, c.qhtable, c.pilotygrid, c.tempgrid})
        LinkWatch::instance().watch(w);
    if (plot) LinkWatch::instance().watch(plot);
    return [p] { p->SendOldRadioConfig(); };
}

} // namespace kyr
