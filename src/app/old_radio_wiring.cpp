#include "app/old_radio_wiring.h"

#include "app/application.h"
#include "app/connection_control.h"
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
}

} // namespace kyr
