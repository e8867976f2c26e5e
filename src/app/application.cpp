/*
 * Builds the program's windows, connects them to the main window's connection control and takes
 * them down again. The constructor publishes the object through Windows() and then lets createAll
 * run one fixed sequence: main window, pages, remote connection and wiring, then the secondary
 * windows, with install calls in between that take the pointers filled so far. installOnlineViews
 * comes near the end because it hands out many of those pointers at once. Ownership sits in
 * owned_, while order_ and the public members are plain pointers to the same windows, so they are
 * valid only as long as owned_ holds them.
 */
#include "app/application.h"

#include "app/connection_control.h"
#include "app/connection_wiring.h"
#include "app/update_wiring.h"
#include "pages/comm/comm_page.h"
#include "image/ini_file.h"
#include "image/store_addresses.h"
#include "pages/mobile/mobile_install.h"
#include "pages/mobile/tapkqrform.h"
#include "pages/modules/module_scan_install.h"
#include "pages/options/options_page.h"
#include "pages/zones/zones_page.h"
#include "pages/inputs/inputs_page.h"
#include "pages/sensors/sensors_install.h"
#include "pages/inputs/io_online.h"
#include "pages/users/users_install.h"
#include "pages/sensors/sensors_online.h"
#include "online/online_install.h"
#include "online/online_page.h"
#include "radio/hub_install.h"
#include "radio/old_radio_online.h"
#include "radio/old_radio_page.h"
#include "widgets/page_site.h"

#include <QToolBar>

namespace kyr {

namespace {
// Doesn't own the object: it is set by the constructor and cleared by the destructor or by a
// failed construction.
ApplicationWindows* current = nullptr;
}

ApplicationWindows* Windows() { return current; }

// Makes a window that needs no constructor arguments and fills its slot. The slot and order_ take
// the raw pointer before the unique_ptr is moved away; growth of owned_ moves only the owners, so
// these pointers stay good. Windows whose constructors take arguments repeat the same steps by
// hand in createAll.
template <class W>
W* ApplicationWindows::create(W*& slot, const char* name) {
    auto window = std::make_unique<W>();
    window->setObjectName(QString::fromLatin1(name));
    slot = window.get();
    order_.push_back(window.get());
    owned_.push_back(std::move(window));
    return slot;
}

ApplicationWindows::ApplicationWindows(const ShellEnvironment& env) {
    // Set before createAll so that code run during creation can already call Windows(). Such code
    // sees a partly filled object: the slot of a window not yet created is still null.
    current = this;
    // A constructor that throws gets no destructor call, so the reset of the global pointer has to
    // be done here as well.
    try {
        createAll(env);
    } catch (...) {
        // The windows made so far go with owned_; nothing may point at them any more.
        current = nullptr;
        throw;
    }
}

// The order is binding: a step may dereference or copy only slots filled above it, and the reverse
// of this order is the order of destruction.
void ApplicationWindows::createAll(const ShellEnvironment& env) {
    auto main = std::make_unique<Tokno>(env);
    okno = main.get();
    order_.push_back(okno);
    owned_.push_back(std::move(main));
    // The pages are installed before sendreqwindow exists, so they get a function that looks the
    // slot up when called. Calling it before that window is created below would dereference null.
    pages = InstallPages(*okno, [this]() -> Tsendreqwindow& { return *sendreqwindow; });
    remote = InstallRemoteConnection(*okno, okno->connection().state());
    WireConnections(*this);
    // Runs once pages, remote connection and wiring are in place, but with the slots of the
    // secondary windows still null.
    okno->FormCreate();

    create(winouts, "winouts");
    create(online, "online");
    {
        auto dialog = std::make_unique<Tsendreqwindow>(*okno);
        dialog->setObjectName(QStringLiteral("sendreqwindow"));
        sendreqwindow = dialog.get();
        order_.push_back(sendreqwindow);
        owned_.push_back(std::move(dialog));
    }
    create(winscreen, "winscreen");
    create(virtualsms, "virtualsms");
    create(inp_window, "inp_window");
    create(out_window, "out_window");
    create(analogwin, "analogwin");
    {
        // The returned opener is handed to the inputs page, if there is one; without that page it
        // is dropped.
        auto openAnalog = AttachAnalogWindow(okno->model(), *okno, okno->codecs(), *analogwin,
                                             [this]() -> Tsendreqwindow& { return *sendreqwindow; });
        if (pages.inputs) pages.inputs->showAnalogWindow = std::move(openAnalog);
    }
    create(updatewin, "updatewin");
    InstallUpdateWindow(*okno, *updatewin);
    InstallUpdateMenu(*okno, *updatewin);
    InstallMainWindowCommandHooks(*okno);
    create(androidscreen, "androidscreen");
    create(UsersWindow, "UsersWindow");
    {
        // The lambdas below outlive this block. They refer to the connection control itself, which
        // the main window provides, and read link state and last poll at the moment they are
        // called.
        ConnectionControl& c = okno->connection();
        InstallUsersWindow(*UsersWindow,
                           {.sink = c.commandSink(),
                            .queue = &c.queue(),
                            .feedback = *okno,
                            .commands = c.commandTable(),
                            .linkOpen = [&c] { return c.state().commThreadRunning.load(); },
                            .lastPoll = [&c] { return c.onlineStatus(); },
                            .afterPoll =
                                [&c](std::function<void()> reaction) {
                                    // Tag events are counted on every poll, window shown or not.
                                    c.onlineSite().subscribe(nullptr, FeedStep::ShowOnlineStatus,
                                                             [reaction = std::move(reaction)](const FeedPoll&) {
                                                                 reaction();
                                                             });
                                },
                            .menu = okno->menuCentrala(),
                            .toolBar = okno->pasek(),
                            .toolBarBefore = okno->toolbarHelpAction()});
    }
    create(envsensorwindow, "envsensorwindow");
    create(searchwindow, "searchwindow");
    {
        ConnectionControl& c = okno->connection();
        // inp_window, out_window and searchwindow must exist by now, as their pointers are passed
        // by value. widgetForAction gives null for an action that isn't on the tool bar, so the
        // write action has to be placed there earlier.
        InstallModuleScanWindows({.model = okno->model(),
                                  .feedback = *okno,
                                  .mainWindow = okno,
                                  .sink = c.commandSink(),
                                  .commands = c.commandTable(),
                                  .status = c.statusBlock(),
                                  .checkInputMapping = c.hooks.checkInputMapping,
                                  .writeButton = okno->pasek()->widgetForAction(c.writeAction()),
                                  .modules = pages.modules,
                                  .inputs = pages.inputs,
                                  .outputs = pages.outputs,
                                  .touch = pages.touch,
                                  .inputsMap = inp_window,
                                  .outputsMap = out_window,
                                  .scan = searchwindow});
    }
    create(addDeviceForm, "addDeviceForm");
    create(OutsHistoryWindow, "OutsHistoryWindow");
    create(MemoryInputsWindow, "MemoryInputsWindow");
    create(tempPlotWindow, "tempPlotWindow");
    {
        auto detection = std::make_unique<Tsearch2EOLCWindow>(*okno);
        detection->setObjectName(QStringLiteral("search2EOLCWindow"));
        search2EOLCWindow = detection.get();
        order_.push_back(search2EOLCWindow);
        owned_.push_back(std::move(detection));
        if (pages.inputs) pages.inputs->setDetectionWindow(search2EOLCWindow);
    }
    create(rssiPlotWindow, "rssiPlotWindow");
    create(ruvRSSI, "ruvRSSI");
    create(APKQRForm, "APKQRForm");
    {
        IniFile ini;
        ini.load(okno->settingsFile.readPath);
        APKQRForm->setStoreAddresses(ReadStoreAddresses(ini));
    }
    // Has to follow the last create: the slots are copied into the neighbour list, and one still
    // null would stay null there.
    installOnlineViews();
    InstallMobileWindows(okno->model(), *okno, okno->codecs(), pages.options, {winscreen, androidscreen, APKQRForm},
                         MobileSiteSourcesOf(*okno, pages));
}

void ApplicationWindows::installOnlineViews() {
    Tokno& w = *okno;
    ConnectionControl& c = w.connection();
    PageSite site = PageSiteOf(w);
    OnlineSite& feed = c.onlineSite();
    auto lastPoll = [&c] { return c.onlineStatus(); };

    OnlineViewSite online{site, feed, c.commandSink(), c.queue(), c.state(), c.flags(), c.commandTable()};
    online.lastPoll = lastPoll;
    // Both handshake texts are fetched on each call, so a later handshake shows up without
    // installing the view again.
    online.handshakeText1 = [&c] { return QString::fromLatin1(c.handshake().text1); };
    online.handshakeText2 = [&c] { return QString::fromLatin1(c.handshake().text2); };
    online.showThreadMessage = [&c](const QString& t) { c.ShowThreadMessage(t); };
    online.panelMenu = w.menuCentrala();
    OnlineViewNeighbours with;
    // The local site named online hides the member window of the same name, hence this->.
    with.inputs = this->online;
    with.outputs = winouts;
    with.inputsHistory = MemoryInputsWindow;
    with.outputsHistory = OutsHistoryWindow;
    with.temperaturePlot = tempPlotWindow;
    with.hubSignal = ruvRSSI;
    with.sms = virtualsms;
    with.modules = pages.modules;
    with.logic = pages.logic;
    with.plc = pages.plc;
    with.options = pages.options;
    const OnlineView view = InstallOnlineView(online, with);
    PanelRefreshHooks& hooks = c.hooks;
    hooks.formatCellInfo = view.formatCellInfo;
    // Chains instead of replacing: the handler installed earlier is moved into the new lambda and
    // runs first, then the view's own. An empty earlier handler is skipped, but the view's is
    // called unchecked and must be set.
    hooks.clearLogicMessage = [before = std::move(hooks.clearLogicMessage), clear = view.clearLogicMessage] {
        if (before) before();
        clear();
    };

    InstallPageOnlineStates(feed, pages.inputs, pages.outputs, pages.shutters);
    // Uses view.page, so it can only come after InstallOnlineView.
    InstallSensorsOnline(feed, {pages.sensors, envsensorwindow, analogwin, tempPlotWindow, view.page->showSensors});
    // Without an old radio page SendOldRadioConfig keeps whatever it held before.
    if (OldRadioPage* oldRadio = pages.oldRadio) {
        OldRadioSite radio{site, feed, c.commandSink()};
        radio.clearQueue = [&c] { c.queue().ClearCommandQueue(); };
        radio.lastPoll = lastPoll;
        radio.setPageListed = [&w](QWidget* page, bool listed) { w.setPageListed(page, listed); };
        hooks.SendOldRadioConfig = InstallOldRadioOnline(radio, *oldRadio, rssiPlotWindow, pages.modules);
    }
    InstallHubSignalWindow(ruvRSSI);
}

// Popping from the back gives the exact reverse of creation: of the 22 windows APKQRForm goes
// first and okno last. Windows() still answers meanwhile, so code run by a closing window may use
// windows created before it, but not those created after it, whose pointers are already stale.
ApplicationWindows::~ApplicationWindows() {
    // Secondary windows first, the main window last.
    while (!owned_.empty()) owned_.pop_back();
    order_.clear();
    // If a second instance was constructed meanwhile, the pointer belongs to that one and is left
    // alone.
    if (current == this) current = nullptr;
}

} // namespace kyr
