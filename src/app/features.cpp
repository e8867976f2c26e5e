/*
 * Builds the configuration pages of the main window, joins them with the connection and hands back
 * their pointers. InstallPages runs the page installers one after another on a common PageSite;
 * later ones take pages made earlier, so the order of the calls matters. Most links between pages
 * and connection are lambdas that look up the link state, the last poll or a widget when called,
 * which lets them be set before a panel answers or the secondary windows exist. InstallLogic also
 * prepares the pipe for the diagram editor but leaves its creation to a later call of
 * createPipeThread. MobileSiteSourcesOf then offers values from the finished pages as read
 * functions.
 */
#include "app/features.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProcess>
#include <QStatusBar>

#include "app/connection_control.h"
#include "app/application.h"
#include "radio/hub_install.h"
#include "app/tokno.h"
#include "app/update_wiring.h"
#include "pages/comm/comm_install.h"
#include "protocol/command_sink.h"
#include "protocol/commands.h"
#include "pages/comm/comm_page.h"
#include "logic/logic_install.h"
#include "logic/logic_page.h"
#include "logic/pipe_server.h"
#include "online/events_page.h"
#include "pages/inputs/inputs_install.h"
#include "pages/inputs/inputs_page.h"
#include "pages/outputs/outputs_page.h"
#include "pages/modules/module_tabs.h"
#include "pages/notify/sendreq_window.h"
#include "pages/modules/modules_page.h"
#include "pages/modules/plc_gateway_tab.h"
#include "pages/monitoring/monitoring_install.h"
#include "pages/mqtt/mqtt_install.h"
#include "pages/options/options_install.h"
#include "pages/sensors/sensors_install.h"
#include "pages/timers/timers_install.h"
#include "image/panel_widgets.h"
#include "pages/touch/panel_screen_editor.h"
#include "pages/touch/touch_install.h"
#include "pages/touch/touch_panel_tab.h"
#include "pages/voice/voice_install.h"
#include "pages/zones/zones_install.h"
#include "pages/zones/zones_page.h"
#include "radio/hub_page.h"
#include "radio/old_radio_page.h"
#include "pages/options/options_page.h"
#include "image/ipv4_address.h"
#include "image/texts.h"
#include "protocol/online_status.h"
#include "widgets/page_site.h"

namespace kyr {

namespace {

// The logic pages, the diagram editor's pipe and the program it is started as.
LogicPage* InstallLogic(Tokno& okno, PageSite& site, const MainWindowPages& pages) {
    LogicPage* logic = InstallLogicPage(site, okno.dataFilePath(QStringLiteral("data")));
    OutputsPage* outputs = pages.outputs;
    InputsPage* inputs = pages.inputs;
    // The two hooks are set only with an outputs page; the lambdas keep the plain pointer, so that
    // page has to live as long as they can be called.
    if (outputs) {
        logic->hooks.storeShownOutput = [outputs] { outputs->GUIToOutputPage(); };
        logic->hooks.showShownOutput = [outputs] { outputs->OutputToGUI(outputs->currentOutput()); };
    }
    logic->hooks.saveFileDialog = [&okno](const QString& name, const QString& filter) {
        // The dialog function is tested at each call, so it may be set after this point; while it
        // is unset the caller gets an empty name, the same as for no choice.
        return okno.saveFileDialog ? okno.saveFileDialog(name, filter) : QString();
    };
    logic->hooks.openFileDialog = [&okno](const QString& name, const QString& filter) {
        return okno.openFileDialog ? okno.openFileDialog(name, filter) : QString();
    };
    // The editor is a program of its own: started by its path with no arguments, never
    // through a shell. Its environment leads it to the pipe this program serves, also when
    // that is not at the usual place (the pipe is created after the pages).
    auto pipeHolder = std::make_shared<QPointer<TPipeThread>>();
    // Without a pipe of this program (or of another copy of it) the editor is not started.
    logic->hooks.editorPipeProblem = [pipeHolder] {
        // The holder is shared by these hooks and createPipeThread. It is empty until the pipe is
        // created and, being a QPointer, becomes empty again when the pipe object is destroyed, so
        // both states give the general text instead of a dangling access.
        return *pipeHolder ? PipeUnservedReason(**pipeHolder) : Tr(QStringLiteral("MSG_logic_pipe_why_other"));
    };
    logic->hooks.startProgram = [pipeHolder](const QString& program, const QString& folder) {
        // Tested again at the start itself, because the state may differ from the one
        // editorPipeProblem reported. A privately served pipe passes: only a missing or
        // unavailable one stops the start.
        if (!*pipeHolder || (*pipeHolder)->serving() == TPipeThread::Serving::Unavailable) return false;
        QProcess editor;
        editor.setProgram(program);
        editor.setWorkingDirectory(folder);
        // Starts from this program's whole environment, which the pipe then adapts, so the editor
        // keeps the ordinary system variables too.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        if (*pipeHolder) environment = (*pipeHolder)->editorEnvironment(environment);
        editor.setProcessEnvironment(environment);
        // Detached, so the editor keeps running when this local QProcess is destroyed on return.
        // True means only that the process was started, not that it has linked to the pipe.
        return editor.startDetached();
    };
    logic->hooks.editorPath = [&okno] { return okno.logicEditorPath; };
    logic->hooks.setEditorPath = [&okno](const QString& path) { okno.logicEditorPath = path; };
    okno.connection().hooks.settingsBuildRefused = [logic] { return logic->scriptRefused(); };

    // Only stores the function; nothing is created here. The pages are captured by pointer and the
    // window comes as an argument, so the caller decides when the pipe begins to serve.
    okno.createPipeThread = [logic, inputs, outputs, pipeHolder](Tokno& w) {
        TPipeThread::Hooks h;
        h.panelConnected = [&w] { return w.panelConnected && w.panelConnected(); };
        // A missing page counts as zero lines and gives empty location texts below, so the pipe
        // needs no checks of its own for absent pages.
        h.inputCount = [inputs] { return inputs ? inputs->inputCount() : 0; };
        h.outputCount = [outputs] { return outputs ? outputs->outputCount() : 0; };
        h.inputLocation = [inputs](int n) { return inputs ? inputs->InputLocationText(n) : QString(); };
        h.outputLocation = [outputs](int n) { return outputs ? outputs->OutputLocationText(n) : QString(); };
        h.editorMethodChosen = [logic] { return logic->editorMethodChosen(); };
        h.showLinked = [logic](bool first) { logic->ShowPipeLinked(first); };
        h.showMessage = [logic](const QString& text) { logic->ShowPipeMessage(text); };
        h.applyScript = [logic](const QByteArray& script) { logic->ApplyPipeScript(script); };
        h.enableLogicTabs = [logic](bool on) { logic->setLogicTabsEnabled(on); };
        h.queueSettingsWrite = [&w] {
            // The write goes through the common command queue, and the result of queueing is
            // returned to the pipe; the settings are not yet written at that moment.
            return QueueOrReport(w.connection().commandSink(), w, CmdWriteSettings, 0);
        };
        h.focusMainWindow = [&w] { w.activateWindow(); };
        // The logic page becomes the parent and owns the pipe, which is why the editorLinked hook,
        // itself kept in that page, can hold the plain pointer.
        auto* pipe = new TPipeThread(std::move(h), logic);
        *pipeHolder = pipe;
        logic->hooks.editorLinked = [pipe] { return pipe->editorLinked(); };
        // Set before start(), so that the folder root is already known when the pipe begins to
        // serve.
        pipe->setShortFolderRoot(w.environment().pipeShortFolderRoot);
        pipe->start();
        // Someone else's socket or file at the usual place is never talked to. The
        // installer learns it, and the warning stays in the status line for as long as the
        // pipe is served elsewhere or not at all, not only for the status text's 2 s.
        auto warningText = [pipe] { return PipeWarningText(*pipe); };
        const QString warning = warningText();
        // With nothing to warn about the function ends here and no label is made; the code below
        // runs only for a pipe that has a warning at its start.
        if (warning.isEmpty()) return;
        w.showStatus(warning);
        auto* note = new QLabel(&w);
        note->setObjectName(QStringLiteral("pipeWarning"));
        // The folder's name is the system's, never rich text.
        note->setTextFormat(Qt::PlainText);
        note->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        note->setStyleSheet(QStringLiteral("QLabel { color: #a00000; }"));
        // Fetches the text anew on each call, so the same lambda serves the first display and
        // every later language change. The short caption depends on the serving state, the full
        // warning goes into the tooltip.
        auto show = [note, pipe, warningText] {
            const QString text = warningText();
            note->setText(Tr(pipe->serving() == TPipeThread::Serving::Private ? QStringLiteral("CAP_logic_pipe_note_private")
                                                                             : QStringLiteral("CAP_logic_pipe_note_unavailable")));
            note->setToolTip(text);
            note->setVisible(!text.isEmpty());
        };
        show();
        // The label is the context object of the connection, so the connection ends with it and
        // the lambda is not called on a deleted label.
        QObject::connect(&TextTable::instance(), &TextTable::languageChanged, note, show);
        w.statusBar()->addPermanentWidget(note);
    };
    return logic;
}

} // namespace

// The functions inside hold okno by reference: the window has to outlive the returned site and
// whatever keeps a copy of those functions.
PageSite PageSiteOf(Tokno& okno) {
    return PageSite{okno.model(),
                    okno,
                    okno.codecs(),
                    [&okno](const QString& captionKey, QWidget* page) { okno.addPage(captionKey, page); },
                    okno.pageStack(),
                    [&okno](std::function<void(DiagnosticInputs&)> source) { okno.addReportSource(std::move(source)); }};
}

MainWindowPages InstallPages(Tokno& okno, std::function<Tsendreqwindow&()> notificationDialog) {
    PageSite site = PageSiteOf(okno);

    MainWindowPages pages;
    auto doorPhoneDialog = notificationDialog;
    pages.zones = InstallZonesPage(site);
    pages.comm = InstallCommPage(site, notificationDialog);
    // Zones and communication pages are dereferenced here without a test, so both must have been
    // installed above.
    const OptionsPages options = InstallOptionsPages(site, okno.smsCentres, *pages.zones, *pages.comm);
    pages.options = options.options;
    pages.clock = options.clock;
    {
        ConnectionControl& c = okno.connection();
        InstallVoiceMessages(*pages.options, {.sink = c.commandSink(),
                                              .feedback = okno,
                                              .linkOpen = [&c] { return c.state().commThreadRunning.load(); },
                                              .lastPoll = [&c] { return c.onlineStatus(); }});
    }
    pages.timers = InstallTimersPage(site);
    pages.monitoring = InstallMonitoringPage(site, okno.connection().commandSink(), *pages.options,
                                             [&okno] { return okno.boardID()->text(); });
    const InputsOutputsPages io = InstallInputsOutputsPages(site, *pages.options);
    pages.modules = io.modules;
    pages.inputs = io.inputs;
    pages.outputs = io.outputs;
    // Without a modules page its tabs, the gateway tab and the touch pages are left out, and their
    // pointers in the result stay null.
    if (pages.modules)
        InstallModuleTabs(site, *pages.modules, &okno.connection().commandSink(),
                          [doorPhoneDialog](const QString& caption, EventNotification& n) {
                              return doorPhoneDialog().ShowNotificationDialog(caption, n);
                          });
    if (pages.modules) {
        ConnectionControl& c = okno.connection();
        pages.plc = InstallPlcGatewayTab(site, *pages.modules, &c.commandSink());
        // The gateway's commands go out only while a connected panel reports it.
        pages.plc->gatewayPresent = [&c] {
            // One snapshot is taken and used for both tests, so a poll arriving in between cannot
            // change it. A running link without a poll yet counts as no gateway.
            const auto status = c.onlineStatus();
            return c.state().commThreadRunning.load() && status && status->ModulePresent(ModuleSlot::PowerlineHub);
        };
    }

    // Must follow the inputs and outputs pages: InstallLogic copies their pointers out of pages,
    // and a later assignment would not reach its hooks.
    pages.logic = InstallLogic(okno, site, pages);
    pages.mqtt = InstallMqttPage(site);
    pages.oldRadio = InstallOldRadioPage(site, pages.options);
    {
        ConnectionControl& c = okno.connection();
        // Read between polls: from the last poll's snapshot.
        auto position = [&c](int n) {
            const auto s = c.onlineStatus();
            // The number is zero-based, and -1 stands for no position: no poll yet, a poll without
            // shutter data, or a number out of range. With 4 shutters in the poll, 3 gives the
            // last one and 4 gives -1.
            if (!s || !s->shutters || n < 0 || n >= int(s->shutters->size())) return -1;
            return (*s->shutters)[size_t(n)].positionOrCode();
        };
        const SensorPages sensors = InstallSensorPages(site, c.commandSink(), [&c] { c.queue().ClearCommandQueue(); },
                                                       position, notificationDialog, pages.modules);
        pages.sensors = sensors.sensors;
        pages.shutters = sensors.shutters;
    }
    // The touch panel link needs the installed tab, so it is attached only after InstallTouchPages
    // has returned it.
    if (pages.modules) {
        TouchPanelTab* touch = InstallTouchPages(site, *pages.modules);
        pages.touch = touch;
        ConnectionControl& c = okno.connection();
        AttachTouchLink(*touch, {.sink = c.commandSink(),
                                 .commands = c.commandTable(),
                                 .clearQueue = [&c] { c.queue().ClearCommandQueue(); },
                                 .linkOpen = [&c] { return c.state().commThreadRunning.load(); }});
    }

    // The event log: its read fills the command table's buffer and shows the list.
    {
        auto* events = new EventsPage(&okno);
        pages.events = events;
        okno.addPage(QStringLiteral("CAP_page_events"), events);
        ConnectionControl& c = okno.connection();
        // The page gets a reference to the events buffer within the connection's command table, so
        // the list and the read work on the same bytes. Without a modules page it gets no names.
        events->attach(c.commandSink(), &c.queue(), okno, c.commandTable().data.events,
                       pages.modules ? &pages.modules->names() : nullptr);
    }

    {
        ConnectionControl& c = okno.connection();
        HubSite hub{site, c.onlineSite(), c.commandSink(), c.queue(), c.commandTable()};
        // The remaining fields of the site are filled in before InstallHubPage at the end of the
        // block receives it.
        hub.mainWindow = &okno;
        hub.boardId = [&okno] { return okno.boardID()->text(); };
        // The secondary windows come later.
        hub.signalWindow = []() -> TqhnRSSI* {
            ApplicationWindows* w = Windows();
            return w ? w->ruvRSSI : nullptr;
        };
        hub.addDeviceForm = []() -> TaddDeviceForm* {
            ApplicationWindows* w = Windows();
            return w ? w->addDeviceForm : nullptr;
        };
        pages.hub = InstallHubPage(hub);
    }
    // The hub's and the older radio module's tamper zones show on their own pages as well as
    // on the modules page: one byte each.
    if (pages.hub && pages.modules) pages.modules->shareTamperCombo(ModuleSlot::RadioHub, pages.hub->qhstrefatamperN);
    if (pages.oldRadio && pages.modules)
        pages.modules->shareTamperCombo(ModuleSlot::OldRadio, pages.oldRadio->controls().qhstrefatamper);

    // Connection: a settings read sends the password as it stands in the page's field; a
    // network link takes the TCP/IP key after the page's field went into the record.
    CommPage* comm = pages.comm;
    // Reads the widget at the time of the call, so a password typed but not yet stored is used.
    okno.connection().hooks.commPasswordField = [comm] { return comm->controls().commPassword->text(); };
    okno.connection().hooks.storeTcpKeyField = [comm] { comm->storeTcpKey(); };
    return pages;
}

// Every source reads its field when called, so the values follow later edits. A source whose page
// is absent stays unset, and the user of the struct has to expect that.
MobileSiteSources MobileSiteSourcesOf(Tokno& okno, const MainWindowPages& pages) {
    MobileSiteSources s;
    s.panelId = [&okno] { return okno.boardID()->text(); };
    if (CommPage* comm = pages.comm) s.tcpKey = [comm] { return comm->controls().tcpKey->text(); };
    if (OptionsPage* options = pages.options) {
        s.modemNumber = [options] { return options->controls().nrmodemu->text(); };
        s.bridgeEnabled = [options] { return options->controls().mobile_connection_enabled->isChecked(); };
    }
    if (ZonesPage* zones = pages.zones) s.siteName = [zones] { return zones->controls().siteName->text(); };
    s.panelIp = [&okno] {
        // The local pointer keeps this poll's data alive while the address is read, even if a
        // newer poll replaces it; without a poll or its network part the text is empty.
        const auto status = okno.connection().onlineStatus();
        if (!status || !status->network) return QString();
        return Ipv4AddressText(status->network->ipv4());
    };
    return s;
}

} // namespace kyr
