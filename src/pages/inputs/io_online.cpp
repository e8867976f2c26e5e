#include "pages/inputs/io_online.h"

#include <memory>

#include "pages/inputs/inputs_page.h"
#include "pages/outputs/outputs_page.h"
#include "pages/sensors/shutters_page.h"
#include "protocol/online_status.h"
#include "widgets/grid_kit.h"
#include "widgets/online_site.h"

namespace kyr {

void InstallInputLineDetection(OnlineSite& feed, InputsPage& inputs, std::function<LineValues()> pollLineValues) {
    InputsPage* page = &inputs;
    // Every poll, shown or not: the detection counts the polls of this connection.
    feed.subscribe(nullptr, FeedStep::LinkUp, [page](const FeedPoll&) { page->connectionOpened(); });
    feed.subscribe(nullptr, FeedStep::LinkLost, [page](const FeedPoll&) { page->connectionClosed(); });
    feed.subscribe(nullptr, FeedStep::ShowOnlineStatus,
                   [page, pollLineValues](const FeedPoll&) { page->setLineValues(pollLineValues(), true); });
}

void InstallPageOnlineStates(OnlineSite& feed, InputsPage* inputs, OutputsPage* outputs, ShuttersPage* shutters) {
    // Each poll hands a page on screen its snapshot; it keeps it to show another input or
    // output at once, and drops it with the link. A page not on screen takes the last
    // poll when it is shown.
    auto show = [inputs, outputs](std::shared_ptr<const OnlineStatus> now) {
        if (inputs) inputs->ShowOnlineState(now);
        if (outputs) outputs->ShowOnlineState(now);
    };
    auto offline = [show, shutters] {
        show(nullptr);
        if (shutters) shutters->ClearShutterStatus();
    };
    if (inputs)
        feed.subscribe(inputs, FeedStep::ShowOnlineStatus, [inputs](const FeedPoll& p) { inputs->ShowOnlineState(p.status); });
    if (outputs)
        feed.subscribe(outputs, FeedStep::ShowOnlineStatus,
                       [outputs](const FeedPoll& p) { outputs->ShowOnlineState(p.status); });
    // The shutters' online columns are painted while their grid is on screen.
    if (shutters)
        feed.subscribe(shutters->controls().grid, FeedStep::ShowShutterStatus,
                       [shutters](const FeedPoll& p) { shutters->ShowShutterStatus(*p.status); });
    // A new link may lead to another panel: nothing of the last one stays until its poll;
    // nor after the link is lost, or the thread ended (closed by the user, or by itself).
    feed.subscribe(nullptr, {FeedStep::LinkUp, FeedStep::LinkLost, FeedStep::LinkEnded},
                   [offline](const FeedPoll&) { offline(); });
}

} // namespace kyr
