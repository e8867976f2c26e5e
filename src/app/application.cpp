#include "app/application.h"

#include "app/connection_control.h"
#include "app/connection_wiring.h"
#include "app/env_online_wiring.h"
#include "app/link_watch_wiring.h"
#include "app/online_page_states.h"
#include "app/online_wiring.h"
#include "app/old_radio_wiring.h"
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
#include "pages/users/users_install.h"

namespace kyr {

namespace {
ApplicationWindows* current = nullptr;
}

ApplicationWindows* Windows() { return current; }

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
    current = this;
    try {
        createAll(env);
    } catch (...) {
        // The windows made so far go with owned_; nothing may point at them any more.
        current = nullptr;
        throw;
    }
}

void ApplicationWindows::createAll(const ShellEnvironment& env) {
    auto main = std::make_unique<Tokno>(env);
    okno = main.get();
    order_.push_back(okno);
    owned_.push_back(std::move(main));
    pages = InstallPages(*okno, [this]() -> Tsendreqwindow& { return *sendreqwindow; });
    remote = InstallRemoteConnection(*okno, okno->connection().state());
    WireConnections(*this);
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
                                    c.hooks.ShowOnlineStatus = [previous = c.hooks.ShowOnlineStatus,
                                                                reaction = std::move(reaction)] {
                                        if (previous) previous();
                                        reaction();
                                    };
                                },
                            .menu = okno->menuCentrala(),
                            .toolBar = okno->pasek(),
                            .toolBarBefore = okno->toolbarHelpAction()});
    }
    create(envsensorwindow, "envsensorwindow");
    create(searchwindow, "searchwindow");
    {
        ConnectionControl& c = okno->connection();
        InstallModuleScanWindows({.model = okno->model(),
                                  .feedback = *okno,
                                  .mainWindow = okno,
                                  .sink = c.commandSink(),
                                  .commands = c.commandTable(),
                                  .status = c.statusBlock(),
                                  .checkInputMapping = c.hooks.checkInputMapping,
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
    InstallOnlineView(*this);
    InstallOnlinePageStates(*this);
    InstallEnvOnlineView(*this);
    InstallOldRadio(*this);
    InstallLinkWatch(*this);
    InstallMobileWindows(okno->model(), *okno, okno->codecs(), pages.options, {winscreen, androidscreen, APKQRForm},
                         MobileSiteSourcesOf(*okno, pages));
}

ApplicationWindows::~ApplicationWindows() {
    // Secondary windows first, the main window last.
    while (!owned_.empty()) owned_.pop_back();
    order_.clear();
    if (current == this) current = nullptr;
}

} // namespace kyr
