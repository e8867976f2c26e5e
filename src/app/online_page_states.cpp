#include "app/online_page_states.h"

#include <functional>
#include <memory>

#include "app/application.h"
#include "app/connection_control.h"
#include "app/tokno.h"
#include "pages/inputs/inputs_page.h"
#include "pages/outputs/outputs_page.h"
#include "pages/sensors/shutters_page.h"
#include "protocol/online_status.h"

namespace kyr {

void InstallOnlinePageStates(ApplicationWindows& windows) {
    ConnectionControl& connection = windows.okno->connection();
    InputsPage* inputs = windows.pages.inputs;
    OutputsPage* outputs = windows.pages.outputs;
    ShuttersPage* shutters = windows.pages.shutters;
    PanelRefreshHooks& hooks = connection.hooks;

    // Each poll hands the pages its snapshot; they keep it to show another input or
    // output at once, and drop it with the link.
    auto show = [inputs, outputs](std::shared_ptr<const OnlineStatus> now) {
        if (inputs) inputs->ShowOnlineState(now);
        if (outputs) outputs->ShowOnlineState(now);
    };
    auto offline = [show, shutters] {
        show(nullptr);
        if (shutters) shutters->ClearShutterStatus();
    };
    auto afterPoll = hooks.ShowOnlineStatus;
    hooks.ShowOnlineStatus = [afterPoll, show, &connection] {
        if (afterPoll) afterPoll();
        show(connection.onlineStatus());
    };
    if (shutters) {
        auto before = hooks.ShowShutterStatus;
        hooks.ShowShutterStatus = [before, shutters, &connection] {
            if (before) before();
            if (const auto now = connection.onlineStatus()) shutters->ShowShutterStatus(*now);
        };
    }
    // A new link may lead to another panel: nothing of the last one stays until its poll.
    auto up = hooks.linkUp;
    hooks.linkUp = [up, offline] {
        if (up) up();
        offline();
    };
    auto lost = hooks.linkLost;
    hooks.linkLost = [lost, offline] {
        if (lost) lost();
        offline();
    };
    // Closed by the user, or ended by itself.
    QObject::connect(&connection, &ConnectionControl::commThreadEnded, windows.okno, offline);
}

} // namespace kyr
