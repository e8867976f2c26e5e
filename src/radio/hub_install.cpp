#include "radio/hub_install.h"

#include <algorithm>

#include <QComboBox>
#include <QPointer>
#include <QTableWidget>

#include "image/new_configuration.h"
#include "image/step_names.h"
#include "image/text_fields.h"
#include "protocol/command_queue.h"
#include "protocol/command_sink.h"
#include "protocol/command_table.h"
#include "protocol/commands.h"
#include "radio/hub_backup_actions.h"
#include "radio/hub_grids.h"
#include "radio/hub_keyfob_tab.h"
#include "radio/hub_page.h"
#include "radio/hub_params_panel.h"
#include "radio/tadddeviceform.h"
#include "radio/tqhnrssi.h"
#include "widgets/link_watch.h"
#include "widgets/online_site.h"
#include "widgets/page_site.h"
#include "widgets/window_thread.h"

namespace kyr {

namespace {

constexpr int HubInstallSlot = 39;

// The device parameter panel, the keyfob buttons, the backup actions and the signal window
// on the hub page.
struct HubPageParts {
    HubParamsPanel* params = nullptr;
    HubKeyfobTab* keyfobs = nullptr;
};

HubPageParts JoinHubPageParts(HubSite& site, HubPage* page) {
    auto* params = new HubParamsPanel(page->image, page->paramsHost);
    page->paramsHostLayout->addWidget(params);
    page->showDeviceParams = [params](int kind, int position) { params->showDevice(kind, position); };
    page->storeDeviceParams = [params] { params->storeParams(); };
    page->reloadDeviceParams = [params] { params->reloadShown(); };
    params->setPollIntervalItem(page->sensorsInterwal->currentIndex());
    QObject::connect(page->sensorsInterwal, &QComboBox::currentIndexChanged, params,
                     [params](int item) { params->setPollIntervalItem(item); });
    QObject::connect(params, &HubParamsPanel::changed, page, [page] { page->grids->ShowSettingsSummaries(page->image); });
    QObject::connect(params, &HubParamsPanel::previousRequested, page, [page] { StepHubSelection(*page, -1); });
    QObject::connect(params, &HubParamsPanel::nextRequested, page, [page] { StepHubSelection(*page, 1); });
    auto* keyfobs = new HubKeyfobTab(site.pages.model, page->image, page->keyfobSettingsHost);
    page->keyfobSettingsLayout->addWidget(keyfobs);
    InstallHubKeyfobCodecs(site.pages.codecs, keyfobs);
    // A settings answer brings only the double-click flag of the keyfob settings.
    page->keyfobConfigToGUI = [keyfobs] { keyfobs->ShowHubDoubleClick(); };
    page->guiToKeyfobConfig = [keyfobs] { keyfobs->GUIToHubKeyfobConfig(); };
    QObject::connect(keyfobs, &HubKeyfobTab::shown, page, [page] { page->RefreshDeviceList(); });
    Feedback& feedback = site.pages.feedback;
    auto* backup = new HubBackupActions(page->image, feedback, page);
    backup->hubPresent = [page] { return page->hubPresent(); };
    backup->boardId = site.boardId;
    CommandSink& sink = site.sink;
    CommandQueue& queue = site.queue;
    backup->queueHubRequest = [&sink, &queue, &feedback](std::span<const uint8_t> args) {
        queue.ClearCommandQueue();
        return QueueOrReport(sink, feedback, CmdHubRequest, 0, std::vector<uint8_t>(args.begin(), args.end()));
    };
    QWidget* owner = site.mainWindow;
    backup->chooseSaveFile = [owner](const QString& name, const QString& filter) {
        return HubBackupActions::SaveDialog(owner, name, filter);
    };
    backup->chooseOpenFile = [owner](const QString& name, const QString& filter) {
        return HubBackupActions::OpenDialog(owner, name, filter);
    };
    page->readBackup = [backup] { backup->ReadHubBackup(); };
    page->writeBackup = [backup] { backup->WriteHubBackup(); };
    // The block arrives on the communication thread; the file is asked for in the window
    // thread from a copy, so the link is not held while the installer picks a name.
    QPointer<HubBackupActions> backupGuard = backup;
    site.table.hooks.SaveHubBackup = [backupGuard, boardId = site.boardId](const std::array<uint8_t, HubBackupSize>& block) {
        QMetaObject::invokeMethod(
            backupGuard.data(),
            [backupGuard, block, boardId] {
                if (backupGuard) backupGuard->SaveHubBackup(block, boardId ? boardId() : QString());
            },
            Qt::QueuedConnection);
    };
    page->showSignalWindow = [signalWindow = site.signalWindow] {
        if (TqhnRSSI* w = signalWindow ? signalWindow() : nullptr) {
            w->show();
            w->raise();
        }
    };
    return {params, keyfobs};
}

} // namespace

void StepHubSelection(HubPage& page, int step) {
    QTableWidget* grid = page.image.selectedKind == 1 ? page.grids->vrbwgrid : page.grids->alarmdevgrid;
    if (!grid) return;
    int row = std::max(grid->currentRow(), 0);
    for (;;) {
        row += step;
        if (row < 1 || row >= grid->rowCount()) return;
        if (grid == page.grids->vrbwgrid || page.grids->DevicePositionOfRow(row) >= 0) break;
    }
    grid->setCurrentCell(row, std::max(grid->currentColumn(), 0));
}

HubPage* InstallHubPage(HubSite& site) {
    auto* page = new HubPage(site.pages.feedback, site.mainWindow);
    site.pages.addPage(QStringLiteral("CAP_page_hub"), page);
    CommandQueue& queue = site.queue;
    page->sink = &site.sink;
    page->clearQueue = [&queue] { queue.ClearCommandQueue(); };
    SettingsRecords& records = site.pages.model.records;
    page->range = [&records] {
        const ModuleRecord& m = records.moduleConfig.slot[HubInstallSlot];
        return HubRange{m.firstInput, m.inputCount, m.firstOutput, m.outputCount};
    };
    page->grids->inputName = [&records](int n) {
        return n >= 0 && n < InputCount ? Utf8FieldToText(records.inputs.input[n].name, InputNameWidth) : QString();
    };
    page->grids->outputName = [&records](int n) {
        return n >= 0 && n < 40 ? Utf8FieldToText(records.outputs.output[n].name, 20) : QString();
    };
    page->findAddDeviceForm = site.addDeviceForm;
    // The settings reset: the hub keyfob record and the hub's own part.
    const HubPageParts parts = JoinHubPageParts(site, page);
    site.pages.codecs.install(step::ResetHubSettings, [page, parts, &records] {
        ResetHubKeyfobRecord(records);
        // The tab shows the emptied record, so the next build does not bring the old one back.
        parts.keyfobs->HubKeyfobConfigToGUI();
        parts.params->clearTarget();
        page->ResetHubSettings();
    });
    // After a poll with the hub present: the answer the poll carries, put together from its
    // two fields. It is decoded on every such poll, shown or not: the page's image is what
    // the hub's commands and the signal window work from, and its events are announced.
    QPointer<HubPage> guard = page;
    auto signalWindow = site.signalWindow;
    site.feed.subscribe(nullptr, FeedStep::DecodeHubStatus, [guard, signalWindow](const FeedPoll& p) {
        const OnlineStatus* now = p.status.get();
        if (!guard || !now->modules || !now->hubReply) return;
        const ModuleRecord& hub = (*now->modules)[HubInstallSlot];
        guard->setHubModule(std::span<const uint8_t>(hub.data(), ModuleRecordSize));
        const std::vector<uint8_t> answer =
            AssembleHubPollAnswer(now->hubReply->b, now->hubContinuation ? std::span<const uint8_t>(now->hubContinuation->b)
                                                                         : std::span<const uint8_t>());
        guard->DecodeHubStatus(answer, false,
                               now->hubSensorTable ? std::span<const uint8_t>(now->hubSensorTable->b)
                                                   : std::span<const uint8_t>());
        if (TqhnRSSI* rssi = signalWindow ? signalWindow() : nullptr) {
            // A hub gone or without its link adds no point until it answers again.
            if (!guard->hubPresent() || guard->hubMissing()) rssi->HubLinkLost();
            else if (!answer.empty())
                rssi->HubAnswerDecoded(guard->image, HubAnswerKind(answer[0]) == HubAnswerKind::DeviceStatus);
        }
    });
    // Its online grids are painted while the page is on screen, and from the last poll
    // when it is shown.
    page->paintGridsOnPoll = false;
    site.feed.subscribe(page, FeedStep::DecodeHubStatus, [guard](const FeedPoll&) {
        if (guard) guard->ShowHubGridsFromImage();
    });
    // After a settings read the hub's input and output range may differ: the list again.
    site.feed.subscribe(nullptr, FeedStep::PagesRefreshed, [guard](const FeedPoll&) {
        if (guard) guard->RefreshDeviceList();
    });
    // After a command-22 answer (called on the communication thread): the whole answer as
    // received, decoded in the window thread while the thread waits.
    CommandTable& table = site.table;
    table.hooks.DecodeHubStatus = [guard, &table] {
        if (!guard) return;
        RunInWindowThread(guard, [guard, &table] {
            if (!guard) return;
            const auto& d = table.data;
            const size_t n = size_t(std::clamp(d.hubAnswerLength, 0, int(d.hubAnswer.size())));
            guard->DecodeHubStatus(std::span<const uint8_t>(d.hubAnswer.data(), n), true);
        });
    };
    // Its online grids are covered while the link is lost.
    if (HubGrids* g = page->grids.get())
        for (QWidget* w : std::initializer_list<QWidget*>{g->ruvOnlineGrid, g->alarmdevgrid, g->vrbwgrid, g->tempgridNew,
                                                           g->ruvNewKeyfobOnline})
            LinkWatch::instance().watch(w);
    return page;
}

void InstallHubSignalWindow(TqhnRSSI* rssi) {
    if (!rssi) return;
    LinkWatch& watch = LinkWatch::instance();
    watch.watch(rssi);
    QObject::connect(&watch, &LinkWatch::liveChanged, rssi, [rssi](bool live) {
        if (!live) rssi->HubLinkLost();
    });
}

} // namespace kyr
