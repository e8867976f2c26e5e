/*
 * Adds the online page and the module grids to the main window and ties them, together with the
 * separate online, history, plot and SMS windows, to the connection's hooks. After a poll, the
 * ShowOnlineStatus routine stores the snapshot and the events found against the poll before in one
 * shared state. The module routines wrapped in withPoll then read that state, so they show the
 * same poll as the page. Routines added with chain run after whatever the hook already held.
 * Answers to commands come in another way, through the command table's hooks, and reach the
 * widgets here by RunInWindowThread.
 */
#include "app/online_wiring.h"

#include <memory>

#include <QAction>
#include <QBoxLayout>
#include <QDateTime>
#include <QLocale>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

#include "app/application.h"
#include "app/connection_control.h"
#include "app/update_wiring.h"
#include "image/diagnostic_report.h"
#include "image/texts.h"
#include "image/text_fields.h"
#include "logic/logic_page.h"
#include "online/module_grids.h"
#include "online/online_commands.h"
#include "online/online_page.h"
#include "online/status_grid.h"
#include "widgets/time_series_chart.h"
#include "pages/modules/modules_page.h"
#include "pages/modules/plc_gateway_tab.h"
#include "pages/options/options_page.h"
#include <QLineEdit>
#include <QVBoxLayout>
#include "protocol/online_texts.h"

namespace kyr {

namespace {

// What the online view keeps between polls: the poll before (to announce each event once)
// and the events of the poll being shown, for the routines called after the page.
struct OnlineViewState {
    // Null after a link comes up, so the first poll of a new link has nothing to be compared with.
    std::shared_ptr<const OnlineStatus> previous;
    // While this is null the routines wrapped in withPoll do nothing.
    std::shared_ptr<const OnlineStatus> current;
    // Belongs to current and is only read together with it, which is why linkUp can leave it
    // alone.
    OnlineEvents events;
    // Set by a settings read and cleared by the next poll, so it affects one comparison only.
    bool readSincePrevious = false;
};

// Appends a routine to a hook. Chaining A and then B onto an empty hook gives a call that runs A,
// then B, so the order of the chain calls below is the order on the screen.
template <class F>
void chain(std::function<void()>& hook, F extra) {
    // The new closure is complete before it is assigned, so it can take over the old content of
    // the very hook it replaces. An empty hook is moved in as an empty function, hence the test
    // before the call.
    hook = [before = std::move(hook), extra = std::move(extra)] {
        if (before) before();
        extra();
    };
}

// A window that is covered by others or minimised still counts as visible in Qt, so the first
// click hides it and the second brings it to the front.
void toggle(QWidget* w) {
    if (w->isVisible()) {
        w->hide();
        return;
    }
    w->show();
    w->raise();
    w->activateWindow();
}

} // namespace

// Meant to run once: a second call would add both pages again and chain every routine a second
// time. The closures keep references to the main window and the connection, so both must outlive
// the hooks set here.
void InstallOnlineView(ApplicationWindows& windows) {
    Tokno& okno = *windows.okno;
    ConnectionControl& connection = okno.connection();
    const ModuleNames* names = windows.pages.modules ? &windows.pages.modules->names() : nullptr;
    // Static because numberRows keeps a reference to the names and is called long after this
    // function has returned.
    static const ModuleNames emptyNames;
    const ModuleNames& moduleNames = names ? *names : emptyNames;

    auto* page = new OnlinePage(&okno);
    okno.addPage(QStringLiteral("CAP_page_online"), page);
    auto* grids = new ModuleGridsPage(&okno);
    okno.addPage(QStringLiteral("CAP_page_module_online"), grids);
    // The secondary windows go before the main window at the end of the run, while a last
    // poll may still be shown: every call checks that its window is still there.
    QPointer<Tonline> inputsWindow = windows.online;
    QPointer<Twinouts> outputsWindow = windows.winouts;

    // Shared by the hook closures, whose copies of the pointer keep it alive once this function
    // ends.
    auto state = std::make_shared<OnlineViewState>();
    // Reads the name from the settings at each call, so a renamed input shows its new name the
    // next time it is asked for. A number out of range gives an empty text.
    auto inputName = [&okno](int n) {
        if (n < 0 || n >= InputCount) return QString();
        return Utf8FieldToText(okno.model().records.inputs.input[n].name, InputNameWidth);
    };
    // Outputs are numbered 0 to 39; 40 already gives an empty text.
    auto outputName = [&okno](int n) {
        if (n < 0 || n >= 40) return QString();
        return Utf8FieldToText(okno.model().records.outputs.output[n].name, 20);
    };

    page->context.inputName = inputName;
    page->context.zoneName = [&okno](int z) {
        return z >= 0 && z < 4 ? Utf8FieldToText(okno.model().records.zones.zone[z].name, 20) : QString();
    };
    page->context.handshakeText1 = [&connection] { return QString::fromLatin1(connection.handshake().text1); };
    page->context.handshakeText2 = [&connection] { return QString::fromLatin1(connection.handshake().text2); };
    page->context.popUp = [&okno](const QString& t) { okno.showPopUp(t); };
    page->context.infoBeep = [&okno] { okno.infoBeep(); };
    page->context.errorBeep = [&okno] { okno.errorBeep(); };
    // May be null without a modules page, unlike moduleNames, which then refers to the empty set.
    page->context.moduleNames = names;
    if (LogicPage* logic = windows.pages.logic)
        page->context.logicMessage = [logic](const QString& t) { logic->controls().message->setText(t); };
    // A settings write starts with no script error shown.
    chain(connection.hooks.clearLogicMessage, [page, logic = windows.pages.logic] {
        page->logicmessage->clear();
        if (logic) logic->controls().message->clear();
    });
    grids->context.showThreadMessage = [&connection](const QString& t) { connection.ShowThreadMessage(t); };
    grids->context.infoBeep = [&okno] { okno.infoBeep(); };
    if (windows.pages.modules)
        QObject::connect(windows.pages.modules, &ModulesPage::modulePageShown, grids,
                         [grids](int slot, int) { grids->FollowModule(slot); });
    // The same grids on the modules page, each on its module's tab, showing the module that
    // tab shows; fed from the same polls. Announcements come from the page above only.
    ModuleGridsPage* tabGrids = nullptr;
    if (ModulesPage* modules = windows.pages.modules) {
        tabGrids = new ModuleGridsPage(modules);
        tabGrids->setObjectName(QStringLiteral("moduletabgrids"));
        // This page is only a holder: its sections move into the tabs below, while the object
        // itself stays to receive the polls.
        tabGrids->hide();
        // The I/O gateway has no entry here, because its tab draws its own copy of the poll
        // through PlcGatewayTab.
        const std::pair<ModuleGridSection, ModuleTab> places[] = {
            {ModuleGridSection::TouchPanel, TabTouchPanel},         {ModuleGridSection::ZoneKeypad, TabZoneKeypad},
            {ModuleGridSection::InputExpander, TabInputExpander},   {ModuleGridSection::OutputExpander, TabOutputExpander},
            {ModuleGridSection::EnvSensor, TabAirSensor},           {ModuleGridSection::Shutter, TabShutterModule},
            {ModuleGridSection::Light, TabLightModule},             {ModuleGridSection::Nfc, TabNfcReader},
            {ModuleGridSection::Keyfob, TabKeyfobReceiver},         {ModuleGridSection::PowerSupply, TabPowerSupply},
        };
        // The cast gives null for a tab without a box layout, and that section then stays in the
        // hidden page. Index 0 puts the grid ahead of what the tab already holds. Inserting it
        // also gives the section a new parent, the widget that owns the layout.
        for (const auto& [section, tab] : places)
            if (auto* area = qobject_cast<QBoxLayout*>(modules->tabArea(tab)->layout()))
                area->insertWidget(0, tabGrids->section(section));
        QObject::connect(modules, &ModulesPage::modulePageShown, tabGrids,
                         [tabGrids](int slot, int) { tabGrids->FollowModule(slot); });
    }
    // Both sets of grids, for the after-poll routines.
    auto eachGrids = [grids, tabGrids](auto f) {
        // The result has the two arguments withPoll passes on. tabGrids is copied when eachGrids
        // is created, so this must stay after the block that may set it.
        return [grids, tabGrids, f](const OnlineStatus& s, const OnlineEvents& e) {
            f(*grids, s, e);
            if (tabGrids) f(*tabGrids, s, e);
        };
    };

    // Writes the location and name of each row from the current settings, not from a poll. It runs
    // once at the start, after every settings read and whenever one of the two windows is about to
    // open, which covers edits made in between.
    auto numberRows = [&okno, &moduleNames, inputsWindow, outputsWindow, inputName, outputName] {
        const ModuleConfigTable& table = okno.model().records.moduleConfig;
        if (inputsWindow)
            inputsWindow->NumberRows(InputCount, [&](int n) { return InputLocationText(n, table, moduleNames); }, inputName);
        if (outputsWindow)
            outputsWindow->NumberRows(Twinouts::OutputRows, [&](int n) { return OutputLocationText(n, table, moduleNames); },
                                      outputName);
    };

    if (inputsWindow) {
        QObject::connect(page->showInputs, &QPushButton::clicked, inputsWindow, [inputsWindow, numberRows] {
            // Renumbered only when the click will open the window; the check has to come before
            // toggle changes the visibility.
            if (!inputsWindow->isVisible()) numberRows();
            toggle(inputsWindow);
        });
    }
    if (outputsWindow) {
        outputsWindow->attach(connection.commandSink(), &connection.queue(), okno);
        QObject::connect(page->showOutputs, &QPushButton::clicked, outputsWindow, [outputsWindow, numberRows] {
            if (!outputsWindow->isVisible()) numberRows();
            toggle(outputsWindow);
        });
    }

    PanelRefreshHooks& hooks = connection.hooks;
    // The time text starts with a space, so it can follow other text directly. For LTE a line end
    // is added to it as well. Locale and clock are read at each call.
    hooks.formatCellInfo = [](const QByteArray& text, bool lte) {
        const QLocale locale;
        const QDateTime now = QDateTime::currentDateTime();
        const QString time = QLatin1Char(' ') + locale.toString(now.date(), QLocale::ShortFormat) + QLatin1Char(' ') +
                             locale.toString(now.time(), QLocale::ShortFormat);
        return lte ? FormatLteCellInfo(text, time + QStringLiteral("\r\n")) : FormatCellInfo(text, time);
    };
    // Without this reset the first poll of the new link would be compared with the last poll of
    // the old one, possibly from another panel, and differences between the two would pass for
    // events.
    chain(hooks.linkUp, [page, state] {
        page->ConnectionOpened();
        state->previous.reset();
        state->current.reset();
    });
    chain(hooks.ShowOnlineStatus, [&connection, page, state, inputsWindow, outputsWindow] {
        std::shared_ptr<const OnlineStatus> now = connection.onlineStatus();
        // Without a snapshot the shared state is left as it was.
        if (!now) return;
        state->current = now;
        // Must come before previous is replaced, or the poll would be compared with itself. On the
        // first poll of a link the first argument is null.
        state->events = DetectOnlineEvents(state->previous.get(), *now, state->readSincePrevious);
        state->readSincePrevious = false;
        state->previous = now;
        if (inputsWindow) inputsWindow->ShowInputs(*now);
        if (outputsWindow) outputsWindow->ShowOutputs(*now);
        // The page gets the same events that the key fob and NFC routines later take from the
        // shared state.
        page->ShowOnlineStatus(*now, state->events, connection.modemInfoText());
    });
    // Turns a routine that needs a poll into a plain hook. The state is read when the hook runs,
    // not when it is chained, so ShowOnlineStatus has to run earlier in the same round; otherwise
    // the routine would show the poll before.
    auto withPoll = [state](auto f) {
        return [state, f] {
            if (state->current) f(*state->current, state->events);
        };
    };
    using G = ModuleGridsPage;
    using S = OnlineStatus;
    using E = OnlineEvents;
    chain(hooks.ShowKeyfobStatus, withPoll(eachGrids([](G& g, const S& s, const E& e) { g.ShowKeyfobStatus(s, e); })));
    chain(hooks.ShowPowerSupplyStatus, withPoll(eachGrids([](G& g, const S& s, const E&) { g.ShowPowerSupplyStatus(s); })));
    chain(hooks.RefreshPanelStatus, withPoll(eachGrids([](G& g, const S& s, const E&) { g.RefreshPanelStatus(s); })));
    // Goes to the grids page alone, since the tab grids have no place for the gateway.
    chain(hooks.ShowPlcStatus, withPoll([grids](const OnlineStatus& s, const OnlineEvents&) { grids->ShowPlcStatus(s); }));
    // The modules page's I/O gateway tab keeps its copy of the gateway from the same poll.
    if (PlcGatewayTab* plc = windows.pages.plc) {
        chain(hooks.ShowPlcStatus, withPoll([plc](const OnlineStatus& s, const OnlineEvents&) {
                  // The tab needs both the module's record and the gateway block; if the poll
                  // lacks either, it keeps what it shows.
                  const ModuleRecord* m = s.Module(ModuleSlot::PowerlineHub);
                  if (m && s.plc) plc->ShowPlcStatus(*m, *s.plc);
              }));
        plc->nodeFlagsReloaded = [grids] { grids->ResetPlcNodes(); };
    }
    chain(hooks.ShowExpanderOutputs, withPoll(eachGrids([](G& g, const S& s, const E&) { g.ShowExpanderOutputs(s); })));
    chain(hooks.ShowExpanderInputs, withPoll(eachGrids([](G& g, const S& s, const E&) { g.ShowExpanderInputs(s); })));
    chain(hooks.ShowEnvSensorStatus, withPoll(eachGrids([](G& g, const S& s, const E&) { g.ShowEnvSensorStatus(s); })));
    chain(hooks.ShowRadioModuleVersions, [&connection, grids, tabGrids] {
        // Also runs after a settings read, from the last poll's snapshot.
        if (auto now = connection.onlineStatus()) {
            grids->ShowRadioModuleVersions(*now);
            if (tabGrids) tabGrids->ShowRadioModuleVersions(*now);
        }
    });
    chain(hooks.ShowShutterStatus, withPoll(eachGrids([](G& g, const S& s, const E&) { g.ShowShutterStatus(s); })));
    chain(hooks.ShowLightStatus, withPoll(eachGrids([](G& g, const S& s, const E&) { g.ShowLightStatus(s); })));
    chain(hooks.ShowNfcStatus, withPoll(eachGrids([](G& g, const S& s, const E& e) { g.ShowNfcStatus(s, e); })));

    // After a settings read: the online grids' names, then every page; a script error still
    // present is announced again at the next poll.
    auto previousRefresh = hooks.RefreshPagesAfterRead;
    // Not done with chain, because the fallback depends on whether a refresh was there before: if
    // so it runs, and if not SettingsToGUI fills the pages. Rows are renumbered first in both
    // cases.
    hooks.RefreshPagesAfterRead = [&okno, state, numberRows, previousRefresh] {
        state->readSincePrevious = true;
        numberRows();
        if (previousRefresh) previousRefresh();
        else okno.codecs().SettingsToGUI();
    };

    // Grid texts are taken as they stand on the screen. Masks and module records come from the
    // last poll, and a part the poll does not have leaves its field in the report untouched.
    okno.addReportSource([page, grids, inputsWindow, outputsWindow, &connection](DiagnosticInputs& in) {
        page->FillReport(in);
        grids->FillReport(in);
        if (inputsWindow) in.inputGrid = inputsWindow->online_wejscia->text();
        if (outputsWindow) in.outputGrid = outputsWindow->online_wyjscia->text();
        if (auto now = connection.onlineStatus()) {
            if (now->system) {
                const OnlineStateMasks m = now->system->masks();
                // Filled by position, so this order has to match the order of the fields in masks.
                in.masks = {m.inputsViolated, m.inputsTamper, m.inputsBlocked, m.inputsFailure, m.inputsAlarmMemory, m.outputsOn};
            }
            // The records are laid end to end: slot 0 starts at 0 and slot 4 at 4 *
            // ModuleRecordSize. The target must have room for ModuleSlotCount records.
            if (now->modules)
                for (int slot = 0; slot < ModuleSlotCount; ++slot)
                    std::copy((*now->modules)[size_t(slot)].begin(), (*now->modules)[size_t(slot)].end(),
                              in.moduleStatus.begin() + slot * ModuleRecordSize);
        }
    });
    numberRows();

    // History windows: opened from the online windows with the names those show; sampled
    // once a second while a panel is connected.
    auto connected = [&connection] { return connection.state().panelConnected.load(); };
    // The dialog is looked up at each call, so one installed later is still used; with none the
    // answer is an empty path.
    auto saveDialog = [&okno](const QString& fileName, const QString& filter) {
        return okno.saveFileDialog ? okno.saveFileDialog(fileName, filter) : QString();
    };
    for (HistoryWindow* h : {static_cast<HistoryWindow*>(windows.MemoryInputsWindow),
                             static_cast<HistoryWindow*>(windows.OutsHistoryWindow)}) {
        if (!h) continue;
        h->panelConnected = connected;
        h->chooseSaveFile = saveDialog;
        h->feedback = &okno;
    }
    if (inputsWindow && windows.MemoryInputsWindow) {
        HistoryWindow* h = windows.MemoryInputsWindow;
        QObject::connect(inputsWindow->ShowBarButton, &QPushButton::clicked, h, [h, inputsWindow] {
            // Channel names are copied only on opening, from the same cells the online window
            // shows: channel 0 from cell(0, 2). A window that stays open keeps its names until it
            // is opened again.
            if (!h->isVisible())
                for (int c = 0; c < h->bar().channels(); ++c) h->bar().SetName(c, inputsWindow->online_wejscia->cell(c, 2));
            toggle(h);
        });
    }
    if (outputsWindow && windows.OutsHistoryWindow) {
        HistoryWindow* h = windows.OutsHistoryWindow;
        QObject::connect(outputsWindow->ShowBarButton, &QPushButton::clicked, h, [h, outputsWindow] {
            if (!h->isVisible())
                for (int c = 0; c < h->bar().channels(); ++c) h->bar().SetName(c, outputsWindow->online_wyjscia->cell(c, 2));
            toggle(h);
        });
    }
    if (windows.OutsHistoryWindow) {
        // One timer serves both histories. As a child of the outputs history window it ends with
        // that window, so the plain pointer to it suffices, while the inputs window may go earlier
        // and is held by a QPointer.
        auto* sampler = new QTimer(windows.OutsHistoryWindow);
        sampler->setObjectName(QStringLiteral("SampleTimer"));
        sampler->setInterval(1000);
        QObject::connect(sampler, &QTimer::timeout, sampler,
                         [&connection, connected, outs = windows.OutsHistoryWindow,
                          ins = QPointer<TMemoryInputsWindow>(windows.MemoryInputsWindow)] {
                             // Both windows get the same snapshot and link state in a tick, and
                             // the local pointer keeps the snapshot alive through both calls. The
                             // tick also runs without a link, passing false, and the poll may then
                             // be null.
                             const auto poll = connection.onlineStatus();
                             const bool linked = connected();
                             outs->SampleTick(poll.get(), linked);
                             if (ins) ins->SampleTick(poll.get(), linked);
                         });
        sampler->start();
    }
    if (TtempPlotWindow* plot = windows.tempPlotWindow) {
        plot->panelConnected = connected;
        plot->lastPoll = [&connection] { return connection.onlineStatus(); };
        plot->chooseSaveFile = saveDialog;
        plot->feedback = &okno;
        QObject::connect(page->showTemperatures, &QPushButton::clicked, plot, [plot] { toggle(plot); });
    }
    if (TqhnRSSI* rssi = windows.ruvRSSI) {
        rssi->chooseSaveFile = saveDialog;
        rssi->feedback = &okno;
    }

    // The online command buttons; the panel's answers come back through the command table.
    auto* commands = new OnlineCommands(*page, page->commandArea);
    (new QVBoxLayout(page->commandArea))->addWidget(commands);
    page->commandArea->layout()->setContentsMargins(0, 0, 0, 0);
    commands->attach(connection.commandSink(), &connection.queue(), okno, connection.state(), connection.flags());
    commands->chooseSaveFile = saveDialog;
    CommandTableHooks& th = connection.commandTable().hooks;
    // Widgets may only be touched in the window thread, so the text is copied into the call handed
    // over to it.
    th.AppendNetMonitor = [page](const QString& t) { RunInWindowThread(page, [page, t] { page->AppendNetMonitor(t); }); };
    // The scan window's own route (a message box when it asked) stays before the memo.
    th.ShowBusDiagnostics = [commands, before = th.ShowBusDiagnostics](const QString& t) {
        // The earlier route is called directly, outside RunInWindowThread, so it has to see to its
        // own thread.
        if (before) before(t);
        RunInWindowThread(commands, [commands, t] { commands->ShowBusDiagnostics(t); });
    };
    th.ClearDiagnosticSwitch = [commands] { RunInWindowThread(commands, [commands] { commands->ClearDiagnosticSwitch(); }); };
    th.RevertServiceSwitch = [commands](bool on) {
        RunInWindowThread(commands, [commands, on] { commands->RevertServiceSwitch(on); });
    };

    // The SMS command simulator.
    if (Tvirtualsms* sms = windows.virtualsms) {
        sms->attach(connection.commandSink(), &connection.queue(), okno);
        if (OptionsPage* options = windows.pages.options)
            sms->ussdCode = [options] { return options->controls().ussdcode->text(); };
        th.AppendSmsBox = [sms = QPointer<Tvirtualsms>(sms)](const QString& t) {
            // Checked again inside, because the window may be gone by the time the handed-over
            // call runs.
            if (sms) RunInWindowThread(sms, [sms, t] { if (sms) sms->AppendSmsBox(t); });
        };
        QObject::connect(page->showSms, &QPushButton::clicked, sms, [sms] { toggle(sms); });
        // "Sterowanie sms" in the panel menu, before the module-presence check item.
        if (QMenu* menu = okno.menuCentrala()) {
            auto* item = new QAction(TrId("CAP_shell_virtualsms"), menu);
            item->setObjectName(QStringLiteral("virtualsmsMenu"));
            QAction* before = nullptr;
            for (QAction* a : menu->actions())
                if (a->objectName() == QLatin1String("searchdevsmenu")) before = a;
            // If the check item is not found, before stays null and Qt appends the new item at the
            // end of the menu.
            menu->insertAction(before, item);
            QObject::connect(&TextTable::instance(), &TextTable::languageChanged, item,
                             [item] { item->setText(TrId("CAP_shell_virtualsms")); });
            // Unlike the button on the page, the menu item only opens the window or brings it
            // forward; it does not hide it.
            QObject::connect(item, &QAction::triggered, sms, [sms] {
                sms->show();
                sms->raise();
                sms->activateWindow();
            });
        }
    }
}

} // namespace kyr
