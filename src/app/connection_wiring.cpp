#include "app/connection_wiring.h"

#include "app/application.h"
#include "app/connection_control.h"
#include "app/remote_connection.h"
#include "app/update_wiring.h"
#include "image/line_values.h"
#include "image/module_records.h"
#include "link/bridge_session_link.h"
#include "pages/inputs/inputs_page.h"
#include "pages/inputs/io_online.h"
#include "pages/modules/modules_page.h"
#include "pages/mqtt/mqtt_page.h"
#include "pages/mqtt/mqtt_online.h"
#include "protocol/online_status.h"
#include "online/events_page.h"
#include "pages/options/options_page.h"
#include "pages/outputs/outputs_page.h"
#include "widgets/window_thread.h"

namespace kyr {

void WireConnections(ApplicationWindows& windows) {
    Tokno& okno = *windows.okno;
    ConnectionControl& connection = okno.connection();

    if (RemoteConnection* remote = windows.remote) {
        remote->startCommThreadOnLink = [&connection](TCPBridgeClient& client) {
            connection.RunCommTask(
                [&client](QString*) -> std::unique_ptr<ByteLink> { return std::make_unique<BridgeSessionLink>(client); },
                client.flags().directLink, client.flags().bridgeLink);
        };
        remote->stopCommTask = [&connection] { connection.StopCommTask(); };
        remote->setConnectButtonConnected = [&connection](bool connected) { connection.setConnectedImage(connected); };
        remote->showConnectProgress = [&connection](bool shown) {
            if (shown) connection.StartConnectProgress();
            else connection.StopConnectProgress();
        };
        remote->hideLinkIndicators = [&connection] { connection.hideLinkIndicators(); };
        remote->hideConnectionType = [&connection] { connection.hideConnectionType(); };
        connection.remoteconnect = [remote](int mode) { remote->remoteconnectClick(mode); };
        connection.closeLocalConnection = [remote] { remote->CloseLocalConnection(); };
        // The discovery thread asks for the silent check of a newer program version.
        remote->checkLatestVersion = [&okno] { CheckForUpdates(okno, false); };
    }

    if (ModulesPage* modules = windows.pages.modules) {
        modules->setCommandSink(&connection.commandSink());
        // Before a scan asked for by hand: the status poll must not start its own scan,
        // nothing queued earlier may run first, and the cursor stays busy until the
        // scan's answer (or the end of the link) puts it back.
        modules->hooks.beforeModuleScan = [&connection] {
            connection.state().moduleRescanPending = false;
            connection.queue().ClearCommandQueue();
            if (connection.state().commThreadRunning) connection.SetWaitCursor(true);
        };
        modules->hooks.linkOpen = [&connection] { return connection.state().commThreadRunning.load(); };
    }

    // A read of the event log that arrived shows its list.
    if (EventsPage* events = windows.pages.events) {
        connection.commandTable().hooks.RefreshEventList = [events] {
            RunInWindowThread(events, [events] { events->ShowEvents(); });
        };
    }

    // An LTE panel has no jamming detection: its two check boxes go while it is linked.
    connection.hooks.setJammingBoxesVisible = [outputs = windows.pages.outputs, options = windows.pages.options](bool visible) {
        if (outputs) outputs->controls().gsmJamming->setVisible(visible);
        if (options) options->controls().nojamming->setVisible(visible);
    };

    // The write guard: no two configured modules may share a first input or output.
    connection.hooks.checkInputMapping = [&okno] {
        return ModuleMapsAllowWrite(okno.model().records.moduleConfig, okno, {}, {});
    };

    // Line detection on the inputs page works from the line values of the polls of the
    // current connection only.
    if (InputsPage* inputs = windows.pages.inputs)
        InstallInputLineDetection(connection.onlineSite(), *inputs, [&connection] {
            LineValues values{};
            for (int k = 0; k < LineValueCount; ++k) values[size_t(k)] = connection.statusBlock().LineValue(k);
            return values;
        });
    if (MqttPage* mqtt = windows.pages.mqtt) InstallMqttOnline(connection.onlineSite(), *mqtt);
}

} // namespace kyr
