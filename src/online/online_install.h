#pragma once
// Puts the online view into the program: the online page and the module grids as pages of
// the main window (the grids also on the modules page's tabs), the online inputs and
// outputs windows, their history windows, the temperature chart, the online commands and
// the SMS command simulator. Each view subscribes on the poll feed to the steps it shows;
// what announces or keeps a history runs on every poll, what only paints runs while its
// view is on screen.
#include <functional>
#include <memory>

#include <QString>

#include "protocol/online_status.h"

class QByteArray;
class QMenu;

namespace kyr {

class CommandQueue;
class CommandSink;
struct CommandTable;
class LogicPage;
class ModuleGridsPage;
class ModulesPage;
class OnlinePage;
class OnlineSite;
class OptionsPage;
class PlcGatewayTab;
class Tonline;
class TMemoryInputsWindow;
class TOutsHistoryWindow;
class TqhnRSSI;
class TtempPlotWindow;
class Tvirtualsms;
class Twinouts;
struct LinkFlags;
struct LinkState;
struct PageSite;

// What the online view needs of the main window and the connection.
struct OnlineViewSite {
    PageSite& pages;
    OnlineSite& feed;
    CommandSink& sink;
    CommandQueue& queue;
    const LinkState& state;
    const LinkFlags& flags;
    CommandTable& table;
    // The last good poll, read between polls (null before the first).
    std::function<std::shared_ptr<const OnlineStatus>()> lastPoll;
    // The last handshake's two texts (they name the modem).
    std::function<QString()> handshakeText1, handshakeText2;
    std::function<void(const QString&)> showThreadMessage;
    // The main window's panel menu ("Sterowanie sms" goes there).
    QMenu* panelMenu = nullptr;
};

// The windows and pages it joins (any may be null).
struct OnlineViewNeighbours {
    Tonline* inputs = nullptr;
    Twinouts* outputs = nullptr;
    TMemoryInputsWindow* inputsHistory = nullptr;
    TOutsHistoryWindow* outputsHistory = nullptr;
    TtempPlotWindow* temperaturePlot = nullptr;
    TqhnRSSI* hubSignal = nullptr;
    Tvirtualsms* sms = nullptr;
    ModulesPage* modules = nullptr;
    LogicPage* logic = nullptr;
    PlcGatewayTab* plc = nullptr;
    OptionsPage* options = nullptr;
};

// What the installer gives back for the connection to call.
struct OnlineView {
    OnlinePage* page = nullptr;
    ModuleGridsPage* grids = nullptr;
    ModuleGridsPage* tabGrids = nullptr;   // on the modules page's tabs (null without it)
    // Before a settings write: no script error is shown.
    std::function<void()> clearLogicMessage;
    // Cleans the modem's cell text (2G or LTE form) with the local time.
    std::function<QString(const QByteArray& text, bool lte)> formatCellInfo;
};

OnlineView InstallOnlineView(OnlineViewSite& site, const OnlineViewNeighbours& with);

} // namespace kyr
