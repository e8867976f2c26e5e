#pragma once
// Puts the radio hub page into the main window and feeds it: the hub's part of every
// status poll and every command-22 answer go to its decoder in the window thread, its
// signal window gets a point per answer, and a settings read lists its devices again.
// The arrows of the device settings step through the shown list's devices.
#include <functional>
#include <memory>

#include <QString>

#include "protocol/online_status.h"

class QWidget;

namespace kyr {

class CommandQueue;
class CommandSink;
class HubPage;
class OnlineSite;
class TaddDeviceForm;
class TqhnRSSI;
struct CommandTable;
struct PageSite;

struct HubSite {
    PageSite& pages;
    OnlineSite& feed;
    CommandSink& sink;
    CommandQueue& queue;
    CommandTable& table;
    // The main window: the page's parent and the backup file dialogs' owner.
    QWidget* mainWindow = nullptr;
    std::function<QString()> boardId;
    // The secondary windows, once they exist (null before).
    std::function<TqhnRSSI*()> signalWindow;
    std::function<TaddDeviceForm*()> addDeviceForm;
};

HubPage* InstallHubPage(HubSite& site);
// The hub's signal window, once it exists: covered while the link is lost, its chart
// stopped then.
void InstallHubSignalWindow(TqhnRSSI* rssi);

// The arrows beside the device label: the next row of the shown list that has a device
// position (the second row of a two-channel module has none).
void StepHubSelection(HubPage& page, int step);

} // namespace kyr
