#pragma once
// The user codes window joined to the connection: the queue, the last status poll, the
// reply steps of the user-code commands, the dialogs, the users' NFC tag events of each
// poll, and the main window's menu item and tool bar button that open the window. The
// application hands over what it owns through UsersWindowSite and calls the installer.
#include <functional>
#include <memory>

class QAction;
class QMenu;
class QToolBar;

namespace kyr {

class CommandQueue;
class CommandSink;
struct CommandTable;
class Feedback;
struct OnlineStatus;
class TUsersWindow;

struct UsersWindowSite {
    CommandSink& sink;
    CommandQueue* queue = nullptr;
    Feedback& feedback;
    // Its reply steps RefreshUserCodes, GridToUserCodes and UserCodesDeleted are set.
    CommandTable& commands;
    // The communication thread runs (a panel connection is open).
    std::function<bool()> linkOpen;
    // The last good poll (null before the first).
    std::function<std::shared_ptr<const OnlineStatus>()> lastPoll;
    // Adds a reaction to every status poll, run after those added before it.
    std::function<void(std::function<void()>)> afterPoll;
    // "Edycja kodów użytkowników" goes into the menu; the tool bar button before `toolBarBefore`.
    QMenu* menu = nullptr;
    QToolBar* toolBar = nullptr;
    QAction* toolBarBefore = nullptr;
};

void InstallUsersWindow(TUsersWindow& window, UsersWindowSite site);

} // namespace kyr
