#include "app/old_radio_wiring.h"

#include "app/application.h"
#include "app/connection_control.h"
#include "app/tokno.h"
#include "image/settings_model.h"
#include "pages/modules/modules_page.h"
#include "protocol/online_status.h"
#include "radio/old_radio_page.h"
#include "radio/trssiplotwindow.h"

namespace kyr {

void InstallOldRadio(ApplicationWindows& windows) {
    OldRadioPage* page = windows.pages.oldRadio;
    if (!page) return;
    Tokno& okno = *windows.okno;
    ConnectionControl& c = okno.connection();
    page->hooks.sink = &c.commandSink();
    page->hooks.clearQueue = [&c] { c.queue().ClearCommandQueue(); };
    page->hooks.modulePresent = [&c] {
        const auto poll = c.onlineStatus();
        return poll && poll->ModulePresent(4);
    };
    if (TrssiPlotWindow* plot = windows.rssiPlotWindow) {
        page->hooks.plot = plot;
        plot->feedback = &okno;
        plot->chooseSaveFile = [&okno](const QString& fileName, const QString& filter) {
            return okno.saveFileDialog ? okno.saveFileDialog(fileName, filter) : QString();
        };
    }
    // The page reads the poll's own snapshot, never the block the thread fills next.
    c.hooks.ShowOldRadioStatus = [before = std::move(c.hooks.ShowOldRadioStatus), &c, page] {
        if (before) before();
        if (const auto poll = c.onlineStatus()) page->ShowOldRadioStatus(*poll);
    };
    c.hooks.SendOldRadioConfig = [page] { page->SendOldRadioConfig(); };

    // A new link may lead to another panel: nothing its module reported stays on the page.
    auto up = std::move(c.hooks.linkUp);
    c.hooks.linkUp = [up, page] {
        if (up) up();
        page->ForgetModuleReports();
    };

    // The page is in the navigation while slot 4 is configured: after every change of the
    // module table (the modules page updates the input count then) and from the start.
    SettingsRecords& records = okno.model().records;
    auto list = [&okno, &records, page] { okno.setPageListed(page, records.moduleConfig.slot[ModuleSlot::OldRadio].configured == 1); };
    if (ModulesPage* modules = windows.pages.modules) {
        auto changed = std::move(modules->hooks.updateInputCount);
        modules->hooks.updateInputCount = [changed, list] {
            if (changed) changed();
            list();
        };
    }
    list();
}

} // namespace kyr
