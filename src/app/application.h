#pragma once
// The program's windows: the main window first, then the twenty-one secondary windows in
// their fixed order. Each has one instance that lives until the program ends.
#include <memory>
#include <vector>

#include <QWidget>

#include "app/features.h"
#include "app/remote_connection.h"
#include "app/tokno.h"
#include "app/windows/tupdatewin.h"
#include "online/tmemoryinputswindow.h"
#include "online/tonline.h"
#include "online/toutshistorywindow.h"
#include "online/ttempplotwindow.h"
#include "online/tvirtualsms.h"
#include "online/twinouts.h"
#include "pages/inputs/search2eolc_window.h"
#include "pages/mobile/tandroidscreen.h"
#include "pages/mobile/tapkqrform.h"
#include "pages/mobile/twinscreen.h"
#include "pages/modules/tinp_window.h"
#include "pages/modules/tout_window.h"
#include "pages/modules/tsearchwindow.h"
#include "pages/notify/sendreq_window.h"
#include "pages/sensors/tanalogwin.h"
#include "pages/sensors/tenvsensorwindow.h"
#include "pages/users/tuserswindow.h"
#include "radio/tadddeviceform.h"
#include "radio/tqhnrssi.h"
#include "radio/trssiplotwindow.h"

namespace kyr {

class ApplicationWindows {
public:
    // Creates the main window and runs its creation sequence (which shows it), then
    // creates the secondary windows.
    explicit ApplicationWindows(const ShellEnvironment& env);
    ~ApplicationWindows();
    ApplicationWindows(const ApplicationWindows&) = delete;
    ApplicationWindows& operator=(const ApplicationWindows&) = delete;

    // The link flags shared by the connection threads, for the whole run.
    Tokno* okno = nullptr;
    MainWindowPages pages;
    // LAN and cloud connections and the LAN discovery (a child of the main window).
    RemoteConnection* remote = nullptr;
    Twinouts* winouts = nullptr;
    Tonline* online = nullptr;
    Tsendreqwindow* sendreqwindow = nullptr;
    Twinscreen* winscreen = nullptr;
    Tvirtualsms* virtualsms = nullptr;
    Tinp_window* inp_window = nullptr;
    Tout_window* out_window = nullptr;
    Tanalogwin* analogwin = nullptr;
    Tupdatewin* updatewin = nullptr;
    Tandroidscreen* androidscreen = nullptr;
    TUsersWindow* UsersWindow = nullptr;
    Tenvsensorwindow* envsensorwindow = nullptr;
    Tsearchwindow* searchwindow = nullptr;
    TaddDeviceForm* addDeviceForm = nullptr;
    TOutsHistoryWindow* OutsHistoryWindow = nullptr;
    TMemoryInputsWindow* MemoryInputsWindow = nullptr;
    TtempPlotWindow* tempPlotWindow = nullptr;
    Tsearch2EOLCWindow* search2EOLCWindow = nullptr;
    TrssiPlotWindow* rssiPlotWindow = nullptr;
    TqhnRSSI* ruvRSSI = nullptr;
    TAPKQRForm* APKQRForm = nullptr;

    // All 22 windows in creation order.
    const std::vector<QWidget*>& all() const { return order_; }

private:
    void createAll(const ShellEnvironment& env);
    // The online views on the connection's poll feed, once every window exists.
    void installOnlineViews();
    template <class W>
    W* create(W*& slot, const char* name);

    std::vector<std::unique_ptr<QWidget>> owned_;
    std::vector<QWidget*> order_;
};

// The windows of the running program (null before they exist and after they are gone).
ApplicationWindows* Windows();

} // namespace kyr
