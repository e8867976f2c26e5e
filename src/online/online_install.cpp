/*
 * Builds the online page and the module grid page, hands them their texts, names and beeps, and
 * wires the secondary windows around them. Panel data arrives through the feed: subscriptions tied
 * to a widget paint it, while those registered with no widget keep lists, copies and announcements
 * going. Row names travel from the settings model into the online windows, and from there into the
 * history windows as they open. Requests go out through the command sink and queue, and answers
 * return through the command table's hooks, which are moved to the window thread before they touch
 * a widget. Order matters in places: the windows' connection checks are set first and wrapped with
 * the link watch last.
 */
#include "online/online_install.h"

#include <memory>
#include <vector>

#include <QAction>
#include <QBoxLayout>
#include <QDateTime>
#include <QLocale>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTextDocument>
#include <QTimer>
#include <QVBoxLayout>

#include "image/diagnostic_report.h"
#include "image/text_fields.h"
#include "image/texts.h"
#include "logic/logic_page.h"
#include "online/module_grids.h"
#include "online/online_commands.h"
#include "online/online_page.h"
#include "online/status_grid.h"
#include "online/tmemoryinputswindow.h"
#include "online/tonline.h"
#include "online/toutshistorywindow.h"
#include "online/ttempplotwindow.h"
#include "online/tvirtualsms.h"
#include "online/twinouts.h"
#include "pages/modules/modules_page.h"
#include "pages/modules/plc_gateway_tab.h"
#include "pages/options/options_page.h"
#include "protocol/command_queue.h"
#include "protocol/command_table.h"
#include "protocol/online_texts.h"
#include "radio/tqhnrssi.h"
#include "widgets/grid_kit.h"
#include "widgets/link_watch.h"
#include "widgets/online_site.h"
#include "widgets/page_site.h"
#include "widgets/window_thread.h"

namespace kyr {

namespace {

// A window that is open but lies behind others still counts as visible, so the click hides it
// rather than bringing it forward; a second click then shows it on top.
void ToggleOnlineWindow(QWidget* w) {
    if (w->isVisible()) {
        w->hide();
        return;
    }
    // Showing alone need not put the window in front or give it the keyboard, hence the two calls
    // that follow.
    w->show();
    w->raise();
    w->activateWindow();
}

} // namespace

// Runs once the neighbour windows exist; a null neighbour leaves out its wiring. The lambdas made
// here hold the model, the feedback, the feed and the link state by reference, so these must live
// as long as the widgets and subscriptions that call them.
OnlineView InstallOnlineView(OnlineViewSite& site, const OnlineViewNeighbours& with) {
    OnlineSite& feed = site.feed;
    SettingsModel& model = site.pages.model;
    Feedback& feedback = site.pages.feedback;
    const ModuleNames* names = with.modules ? &with.modules->names() : nullptr;
    // Static because the row numbering below keeps a reference to the names after this function
    // has returned; a local fallback would be gone by the first settings read.
    static const ModuleNames emptyNames;
    const ModuleNames& moduleNames = names ? *names : emptyNames;
    // Copied, so that each lambda below can own its own callable. What it returns can be empty, so
    // users test it before reading a snapshot.
    auto lastPoll = site.lastPoll;

    auto* page = new OnlinePage;
    site.pages.addPage(QStringLiteral("CAP_page_online"), page);
    auto* grids = new ModuleGridsPage;
    site.pages.addPage(QStringLiteral("CAP_page_module_online"), grids);
    OnlineView view;
    view.page = page;
    view.grids = grids;
    // The secondary windows go before the main window at the end of the run, while a last
    // poll may still be shown: every call checks that its window is still there.
    QPointer<Tonline> inputsWindow = with.inputs;
    QPointer<Twinouts> outputsWindow = with.outputs;

    // Valid numbers run from 0 to InputCount - 1; anything else gives an empty text instead of
    // reading past the records.
    auto inputName = [&model](int n) {
        if (n < 0 || n >= InputCount) return QString();
        return Utf8FieldToText(model.records.inputs.input[n].name, InputNameWidth);
    };
    // The same rule for the 40 outputs: 39 is the last one with a name, and 40 or -1 gives an
    // empty text.
    auto outputName = [&model](int n) {
        if (n < 0 || n >= 40) return QString();
        return Utf8FieldToText(model.records.outputs.output[n].name, 20);
    };

    page->context.inputName = inputName;
    page->context.zoneName = [&model](int z) {
        return z >= 0 && z < 4 ? Utf8FieldToText(model.records.zones.zone[z].name, 20) : QString();
    };
    page->context.handshakeText1 = site.handshakeText1;
    page->context.handshakeText2 = site.handshakeText2;
    page->context.popUp = [&feedback](const QString& t) { feedback.showPopUp(t); };
    page->context.infoBeep = [&feedback] { feedback.infoBeep(); };
    page->context.errorBeep = [&feedback] { feedback.errorBeep(); };
    // This may be null when there is no modules page, unlike the reference used for the row
    // numbering, which then falls back to the empty table.
    page->context.moduleNames = names;
    if (LogicPage* logic = with.logic)
        page->context.logicMessage = [logic](const QString& t) { logic->controls().message->setText(t); };
    // A settings write starts with no script error shown.
    view.clearLogicMessage = [page, logic = with.logic] {
        // The message is shown in two places, here and on the logic page, so both are cleared
        // together; the logic page is optional.
        page->logicmessage->clear();
        if (logic) logic->controls().message->clear();
    };
    grids->context.showThreadMessage = site.showThreadMessage;
    grids->context.infoBeep = [&feedback] { feedback.infoBeep(); };
    if (with.modules)
        QObject::connect(with.modules, &ModulesPage::modulePageShown, grids,
                         [grids](int slot, int) { grids->FollowModule(slot); });
    // The same grids on the modules page, each on its module's tab, showing the module that
    // tab shows; fed from the same polls while the modules page is shown. Announcements
    // come from the page above only.
    ModuleGridsPage* tabGrids = nullptr;
    if (ModulesPage* modules = with.modules) {
        tabGrids = new ModuleGridsPage(modules);
        tabGrids->setObjectName(QStringLiteral("moduletabgrids"));
        // Only a container: placing a section in a tab's layout takes it out of this widget, so
        // the container itself has nothing to show on the modules page. Sections missing from the
        // list below, the old radio and the PLC ones, stay inside it and remain hidden with it.
        tabGrids->hide();
        const std::pair<ModuleGridSection, ModuleTab> places[] = {
            {ModuleGridSection::TouchPanel, TabTouchPanel},         {ModuleGridSection::ZoneKeypad, TabZoneKeypad},
            {ModuleGridSection::InputExpander, TabInputExpander},   {ModuleGridSection::OutputExpander, TabOutputExpander},
            {ModuleGridSection::EnvSensor, TabAirSensor},           {ModuleGridSection::Shutter, TabShutterModule},
            {ModuleGridSection::Light, TabLightModule},             {ModuleGridSection::Nfc, TabNfcReader},
            {ModuleGridSection::Keyfob, TabKeyfobReceiver},         {ModuleGridSection::PowerSupply, TabPowerSupply},
        };
        // Index 0 puts the section ahead of whatever the tab's layout already holds. A tab whose
        // layout is not a box layout is skipped, and its section stays in the hidden container.
        for (const auto& [section, tab] : places)
            if (auto* area = qobject_cast<QBoxLayout*>(modules->tabArea(tab)->layout()))
                area->insertWidget(0, tabGrids->section(section));
        // On the reader's tab the cards read get a few lines: the reader's settings follow.
        if (QPlainTextEdit* cards = tabGrids->nfcCodesList) {
            const QMargins m = cards->contentsMargins();
            // Five text lines plus everything drawn around them. With a line spacing of 16, a
            // document margin of 4, a frame of 1 and contents margins of 1 above and below, the
            // height is 80 + 8 + 2 + 2 = 92. Leaving out the margins would cut into the fifth
            // line.
            cards->setFixedHeight(5 * cards->fontMetrics().lineSpacing() + 2 * int(cards->document()->documentMargin()) +
                                  2 * cards->frameWidth() + m.top() + m.bottom());
        }
        QObject::connect(modules, &ModulesPage::modulePageShown, tabGrids,
                         [tabGrids](int slot, int) { tabGrids->FollowModule(slot); });
    }
    // Null when there is no modules page; users of the view must allow for that.
    view.tabGrids = tabGrids;

    // Rewrites the location and name of each row in both online windows from the current settings.
    // The location depends on the module configuration as well as on the names, so it has to run
    // again after either changes: it runs once during installation, after each settings read, and
    // whenever a hidden window is about to open.
    auto numberRows = [&model, &moduleNames, inputsWindow, outputsWindow, inputName, outputName] {
        const ModuleConfigTable& table = model.records.moduleConfig;
        if (inputsWindow)
            inputsWindow->NumberRows(InputCount, [&](int n) { return InputLocationText(n, table, moduleNames); }, inputName);
        if (outputsWindow)
            outputsWindow->NumberRows(Twinouts::OutputRows, [&](int n) { return OutputLocationText(n, table, moduleNames); },
                                      outputName);
    };

    if (inputsWindow) {
        QObject::connect(page->showInputs, &QPushButton::clicked, inputsWindow, [inputsWindow, numberRows] {
            // The rows are refreshed only on the way to being shown; the same click on a visible
            // window just hides it, and needs no new names. Edits made in the model since the last
            // settings read are picked up here.
            if (!inputsWindow->isVisible()) numberRows();
            ToggleOnlineWindow(inputsWindow);
        });
    }
    if (outputsWindow) {
        outputsWindow->attach(site.sink, &site.queue, feedback);
        QObject::connect(page->showOutputs, &QPushButton::clicked, outputsWindow, [outputsWindow, numberRows] {
            if (!outputsWindow->isVisible()) numberRows();
            ToggleOnlineWindow(outputsWindow);
        });
    }

    // Puts the current date and time into the cell information, each preceded by a space. The LTE
    // form also gets a line break after the time, the other form does not.
    view.formatCellInfo = [](const QByteArray& text, bool lte) {
        // Made on each call, so a change of the default locale shows in the next text. The date
        // and the time come from one reading of the clock; two readings around midnight could pair
        // the old date with the new time.
        const QLocale locale;
        const QDateTime now = QDateTime::currentDateTime();
        const QString time = QLatin1Char(' ') + locale.toString(now.date(), QLocale::ShortFormat) + QLatin1Char(' ') +
                             locale.toString(now.time(), QLocale::ShortFormat);
        return lte ? FormatLteCellInfo(text, time + QStringLiteral("\r\n")) : FormatCellInfo(text, time);
    };
    feed.subscribe(nullptr, FeedStep::LinkUp, [page](const FeedPoll&) { page->ConnectionOpened(); });

    // The poll: the windows and the page paint while shown; the page's memo lines, alarm
    // list, service switch and announcements follow every poll.
    if (inputsWindow)
        feed.subscribe(inputsWindow, FeedStep::ShowOnlineStatus, [inputsWindow](const FeedPoll& p) {
            if (inputsWindow) inputsWindow->ShowInputs(*p.status);
        });
    if (outputsWindow)
        feed.subscribe(outputsWindow, FeedStep::ShowOnlineStatus, [outputsWindow](const FeedPoll& p) {
            if (outputsWindow) outputsWindow->ShowOutputs(*p.status);
        });
    feed.subscribe(page, FeedStep::ShowOnlineStatus, [page](const FeedPoll& p) { page->ShowOnlineValues(*p.status); });
    // Kept apart from the painting above because this one also needs the poll's events and modem
    // information, and must not miss those that arrive while the page is hidden.
    feed.subscribe(nullptr, FeedStep::ShowOnlineStatus,
                   [page](const FeedPoll& p) { page->RecordOnlineStatus(*p.status, p.events, p.modemInfo); });

    // The module grids, on the overview page and on the modules page's tabs: each grid is
    // painted while its own section is on screen (its tab current, its page shown), so a
    // poll paints only the module tab in view.
    using S = ModuleGridSection;
    // Collects the widgets to tie subscriptions to. A null grid page gives an empty list and a
    // missing section is left out, so callers can pass the optional tab grids without checking.
    auto sectionsOf = [](ModuleGridsPage* g, std::initializer_list<S> sections) {
        std::vector<QWidget*> out;
        for (S s : sections)
            if (QWidget* w = g ? g->section(s) : nullptr) out.push_back(w);
        return out;
    };
    // Registers one subscription for each section of each grid page, all calling the given method
    // on the page that owns the section. Two sections with both pages present make four
    // subscriptions. The handler reads the poll's status without a check, so use it only for steps
    // that carry one.
    auto eachGrids = [&feed, grids, tabGrids, sectionsOf](FeedStep step, std::initializer_list<S> sections,
                                                          void (ModuleGridsPage::*show)(const OnlineStatus&)) {
        for (ModuleGridsPage* g : {grids, tabGrids})
            for (QWidget* v : sectionsOf(g, sections))
                feed.subscribe(v, step, [g, show](const FeedPoll& p) { (g->*show)(*p.status); });
    };
    eachGrids(FeedStep::ShowKeyfobStatus, {S::Keyfob}, &ModuleGridsPage::ShowKeyfobValues);
    feed.subscribe(nullptr, FeedStep::ShowKeyfobStatus, [grids, tabGrids](const FeedPoll& p) {
        grids->AnnounceKeyfobEvent(*p.status, p.events);
        // The tab grids get the event too, although their context was given neither a message nor
        // a beep callback above.
        if (tabGrids) tabGrids->AnnounceKeyfobEvent(*p.status, p.events);
    });
    eachGrids(FeedStep::ShowPowerSupplyStatus, {S::PowerSupply}, &ModuleGridsPage::ShowPowerSupplyStatus);
    eachGrids(FeedStep::RefreshPanelStatus, {S::TouchPanel, S::ZoneKeypad}, &ModuleGridsPage::RefreshPanelStatus);
    // Only the overview page is served here; the gateway tab of the modules page has its own
    // grids, fed below.
    for (QWidget* v : sectionsOf(grids, {S::Plc}))
        feed.subscribe(v, FeedStep::ShowPlcStatus, [grids](const FeedPoll& p) { grids->ShowPlcStatus(*p.status); });
    // The modules page's I/O gateway tab keeps its copy of the gateway from every poll, and
    // paints its grids while the tab is on screen.
    if (PlcGatewayTab* plc = with.plc) {
        // The copy is replaced only when the poll holds both the hub's module record and its PLC
        // status; with either missing, the tab keeps what it had.
        feed.subscribe(nullptr, FeedStep::ShowPlcStatus, [plc](const FeedPoll& p) {
            const ModuleRecord* m = p.status->Module(ModuleSlot::PowerlineHub);
            if (m && p.status->plc) plc->TakePlcStatus(*m, *p.status->plc);
        });
        QWidget* plcView = with.modules ? with.modules->tabArea(TabPowerlineHub) : nullptr;
        // Takes nothing from the poll it is given: it draws from the copy stored by the
        // subscription above, which is why that one is registered first and is not tied to the tab
        // being shown.
        feed.subscribe(plcView, FeedStep::ShowPlcStatus, [plc](const FeedPoll&) { plc->PaintPlcStatus(); });
        // Reloading the node flags on the tab also resets the nodes on the overview page, so the
        // two do not go on with different sets.
        plc->nodeFlagsReloaded = [grids] { grids->ResetPlcNodes(); };
    }
    eachGrids(FeedStep::ShowExpanderOutputs, {S::OutputExpander}, &ModuleGridsPage::ShowExpanderOutputs);
    eachGrids(FeedStep::ShowExpanderInputs, {S::InputExpander}, &ModuleGridsPage::ShowExpanderInputs);
    eachGrids(FeedStep::ShowEnvSensorStatus, {S::EnvSensor}, &ModuleGridsPage::ShowEnvSensorStatus);
    // Also runs after a settings read, from the last poll's snapshot.
    auto versions = [lastPoll](ModuleGridsPage* g) {
        return [g, lastPoll](const FeedPoll&) {
            // The poll passed in is ignored, since after a settings read it is the stored snapshot
            // that counts. Before the first snapshot nothing is painted.
            if (auto now = lastPoll()) g->ShowRadioModuleVersions(*now);
        };
    };
    for (ModuleGridsPage* g : {grids, tabGrids})
        for (QWidget* v : sectionsOf(g, {S::OldRadio, S::Keyfob}))
            feed.subscribe(v, FeedStep::ShowRadioModuleVersions, versions(g));
    eachGrids(FeedStep::ShowShutterStatus, {S::Shutter}, &ModuleGridsPage::ShowShutterStatus);
    eachGrids(FeedStep::ShowLightStatus, {S::Light}, &ModuleGridsPage::ShowLightStatus);
    eachGrids(FeedStep::ShowNfcStatus, {S::Nfc}, &ModuleGridsPage::ShowNfcValues);
    // Tied to no widget, so a card read while neither list is on screen is still listed. Each page
    // keeps its own list, hence the two calls.
    feed.subscribe(nullptr, FeedStep::ShowNfcStatus, [grids, tabGrids](const FeedPoll& p) {
        grids->ListNfcCard(p.events);
        if (tabGrids) tabGrids->ListNfcCard(p.events);
    });

    // After a settings read: the online windows' names, before every page.
    feed.subscribe(nullptr, FeedStep::SettingsRead, [numberRows](const FeedPoll&) { numberRows(); });

    site.pages.addReportSource([page, grids, inputsWindow, outputsWindow, lastPoll, &feed](DiagnosticInputs& in) {
        // The report reads the views: those not on screen are brought up to date first.
        for (const QWidget* v : {static_cast<const QWidget*>(page), static_cast<const QWidget*>(grids),
                                 static_cast<const QWidget*>(inputsWindow.data()),
                                 static_cast<const QWidget*>(outputsWindow.data())})
            feed.catchUp(v);
        // The grids were subscribed by section, not by page, so catching up the page alone would
        // leave hidden sections with old values in the report. This must come before FillReport
        // reads them.
        for (int k = 0; k < int(ModuleGridSection::Count); ++k) feed.catchUp(grids->section(ModuleGridSection(k)));
        page->FillReport(in);
        grids->FillReport(in);
        if (inputsWindow) in.inputGrid = inputsWindow->online_wejscia->text();
        if (outputsWindow) in.outputGrid = outputsWindow->online_wyjscia->text();
        // One snapshot serves both parts below, so the masks and the module records in a report
        // belong to the same poll. Without a snapshot, or without one of its parts, the matching
        // report fields are left untouched.
        if (auto now = lastPoll()) {
            if (now->system) {
                const OnlineStateMasks m = now->system->masks();
                // Filled by position: the order here has to stay in step with the order the report
                // expects.
                in.masks = {m.inputsViolated, m.inputsTamper, m.inputsBlocked, m.inputsFailure, m.inputsAlarmMemory, m.outputsOn};
            }
            // Lays the records end to end in one flat array, slot 0 at offset 0, slot 1 at
            // ModuleRecordSize, slot 2 at twice that. The target must therefore hold
            // ModuleSlotCount times ModuleRecordSize elements.
            if (now->modules)
                for (int slot = 0; slot < ModuleSlotCount; ++slot)
                    std::copy((*now->modules)[size_t(slot)].begin(), (*now->modules)[size_t(slot)].end(),
                              in.moduleStatus.begin() + slot * ModuleRecordSize);
        }
    });
    // Gives the windows their rows right away, before any settings read has taken place.
    numberRows();

    // History windows: opened from the online windows with the names those show; sampled
    // once a second while a panel is connected.
    const LinkState& state = site.state;
    // Reads the flag at each call, so a window holding this callable follows the link as it comes
    // and goes.
    auto connected = [&state] { return state.panelConnected.load(); };
    for (HistoryWindow* h : {static_cast<HistoryWindow*>(with.inputsHistory), static_cast<HistoryWindow*>(with.outputsHistory)}) {
        if (!h) continue;
        h->panelConnected = connected;
        h->feedback = &feedback;
    }
    if (inputsWindow && with.inputsHistory) {
        HistoryWindow* h = with.inputsHistory;
        QObject::connect(inputsWindow->ShowBarButton, &QPushButton::clicked, h, [h, inputsWindow] {
            // Names are copied only as the window opens, channel c taking the text of cell (c, 2).
            // A name changed while the history window is open appears after it has been hidden and
            // opened again.
            if (!h->isVisible())
                for (int c = 0; c < h->bar().channels(); ++c) h->bar().SetName(c, inputsWindow->online_wejscia->cell(c, 2));
            ToggleOnlineWindow(h);
        });
    }
    if (outputsWindow && with.outputsHistory) {
        HistoryWindow* h = with.outputsHistory;
        QObject::connect(outputsWindow->ShowBarButton, &QPushButton::clicked, h, [h, outputsWindow] {
            if (!h->isVisible())
                for (int c = 0; c < h->bar().channels(); ++c) h->bar().SetName(c, outputsWindow->online_wyjscia->cell(c, 2));
            ToggleOnlineWindow(h);
        });
    }
    if (with.outputsHistory) {
        // One timer drives both history windows. It is a child of the outputs window and goes with
        // it, so that window can be held by a plain pointer; the inputs window may go earlier and
        // is therefore held by a guarded one.
        auto* sampler = new QTimer(with.outputsHistory);
        sampler->setObjectName(QStringLiteral("SampleTimer"));
        sampler->setInterval(1000);
        QObject::connect(sampler, &QTimer::timeout, sampler,
                         [lastPoll, connected, outs = with.outputsHistory,
                          ins = QPointer<TMemoryInputsWindow>(with.inputsHistory)] {
                             // Snapshot and link state are read once per tick, so both windows
                             // sample the same moment. The snapshot may still be null, and is
                             // passed on as a null pointer; the local keeps it alive until both
                             // calls are done.
                             const auto poll = lastPoll();
                             const bool linked = connected();
                             outs->SampleTick(poll.get(), linked);
                             if (ins) ins->SampleTick(poll.get(), linked);
                         });
        sampler->start();
    }
    if (TtempPlotWindow* plot = with.temperaturePlot) {
        plot->panelConnected = connected;
        plot->lastPoll = lastPoll;
        plot->feedback = &feedback;
        QObject::connect(page->showTemperatures, &QPushButton::clicked, plot, [plot] { ToggleOnlineWindow(plot); });
    }
    if (TqhnRSSI* rssi = with.hubSignal) rssi->feedback = &feedback;

    // The online command buttons; the panel's answers come back through the command table.
    auto* commands = new OnlineCommands(*page, page->commandArea);
    (new QVBoxLayout(page->commandArea))->addWidget(commands);
    page->commandArea->layout()->setContentsMargins(0, 0, 0, 0);
    commands->attach(site.sink, &site.queue, feedback, site.state, site.flags);
    CommandTableHooks& th = site.table.hooks;
    // The answer may arrive outside the window thread, where widgets must not be touched. The text
    // is captured by value, so the queued work does not depend on the caller's string.
    th.AppendNetMonitor = [page](const QString& t) { RunInWindowThread(page, [page, t] { page->AppendNetMonitor(t); }); };
    // The scan window's own route (a message box when it asked) stays before the memo.
    th.ShowBusDiagnostics = [commands, before = th.ShowBusDiagnostics](const QString& t) {
        // The earlier hook may be unset and must not be called then. It runs directly in the
        // caller's thread, as it did before being wrapped; only the memo part is moved to the
        // window thread.
        if (before) before(t);
        RunInWindowThread(commands, [commands, t] { commands->ShowBusDiagnostics(t); });
    };
    th.ClearDiagnosticSwitch = [commands] { RunInWindowThread(commands, [commands] { commands->ClearDiagnosticSwitch(); }); };
    th.RevertServiceSwitch = [commands](bool on) {
        RunInWindowThread(commands, [commands, on] { commands->RevertServiceSwitch(on); });
    };

    // The SMS command simulator.
    if (Tvirtualsms* sms = with.sms) {
        sms->attach(site.sink, &site.queue, feedback);
        if (OptionsPage* options = with.options)
            sms->ussdCode = [options] { return options->controls().ussdcode->text(); };
        th.AppendSmsBox = [sms = QPointer<Tvirtualsms>(sms)](const QString& t) {
            // Checked twice: once before the window is used as the target of the call, and again
            // inside, because it can be destroyed between queueing and running.
            if (sms) RunInWindowThread(sms, [sms, t] { if (sms) sms->AppendSmsBox(t); });
        };
        QObject::connect(page->showSms, &QPushButton::clicked, sms, [sms] { ToggleOnlineWindow(sms); });
        // "Sterowanie sms" in the panel menu, before the module-presence check item.
        if (QMenu* menu = site.panelMenu) {
            auto* item = new QAction(TrId("CAP_shell_virtualsms"), menu);
            item->setObjectName(QStringLiteral("virtualsmsMenu"));
            // Stays null when the menu has no such item, and insertAction then adds the new item
            // at the end.
            QAction* before = nullptr;
            for (QAction* a : menu->actions())
                if (a->objectName() == QLatin1String("searchdevsmenu")) before = a;
            menu->insertAction(before, item);
            // The text was fetched once when the item was made, so it has to be set again after
            // each change of language.
            QObject::connect(&TextTable::instance(), &TextTable::languageChanged, item,
                             [item] { item->setText(TrId("CAP_shell_virtualsms")); });
            // Unlike the button on the page, the menu item does not toggle: choosing it while the
            // window is open brings the window to the front.
            QObject::connect(item, &QAction::triggered, sms, [sms] {
                sms->show();
                sms->raise();
                sms->activateWindow();
            });
        }
    }

    // Every view that shows nothing but the panel's state is covered while the link is
    // lost; the charts add no point then.
    LinkWatch& watch = LinkWatch::instance();
    watch.watch(page);
    watch.watch(grids);
    for (QWidget* w : std::initializer_list<QWidget*>{with.inputs, with.outputs, with.temperaturePlot,
                                                      with.inputsHistory, with.outputsHistory})
        if (w) watch.watch(w);
    // On the I/O gateway tab, its two grids: the buttons and the node number around them
    // are the installer's.
    if (PlcGatewayTab* plc = with.plc) {
        watch.watch(plc->controls().plcgateway);
        watch.watch(plc->controls().plcgrid);
    }
    // The container is hidden and its sections sit in separate tabs, so each section is watched by
    // itself instead of the page as a whole.
    if (tabGrids)
        for (int k = 0; k < int(ModuleGridSection::Count); ++k)
            if (QWidget* section = tabGrids->section(ModuleGridSection(k))) watch.watch(section);
    if (TtempPlotWindow* temp = with.temperaturePlot) {
        // The old check is copied out before the member is replaced; calling the member from
        // inside the new lambda would make it call itself without end. This relies on the
        // connection check having been set further up.
        auto wasConnected = temp->panelConnected;
        // Both conditions are asked at each call. With the link not live the answer is false
        // whatever the old check says; with it live, the old check decides, and an unset one
        // counts as connected.
        temp->panelConnected = [wasConnected] { return LinkWatch::instance().live() && (!wasConnected || wasConnected()); };
    }
    return view;
}

} // namespace kyr
