#include "app/hub_wiring.h"

#include <algorithm>

#include <QPointer>

#include "app/application.h"
#include "app/connection_control.h"
#include "app/tokno.h"
#include "app/update_wiring.h"
#include "image/new_configuration.h"
#include "image/step_names.h"
#include "image/text_fields.h"
#include "protocol/online_status.h"
#include "protocol/command_sink.h"
#include "protocol/commands.h"
#include "radio/hub_backup_actions.h"
#include "radio/hub_keyfob_tab.h"
#include "radio/hub_page.h"
#include "radio/hub_params_panel.h"
#include "radio/tadddeviceform.h"
#include "radio/tqhnrssi.h"

namespace kyr {

namespace {

constexpr int HubModuleSlot = 39;

// The signal window, once the secondary windows exist.
TqhnRSSI* HubSignalWindow() {
    ApplicationWindows* w = Windows();
    return w ? w->ruvRSSI : nullptr;
}

// The arrows beside the device label: the next row of the shown list that has a device
// position (the second row of a two-channel module has none).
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

// The device parameter panel, the keyfob buttons, the backup actions and the signal window
// on the hub page.
struct HubPageParts {
    HubParamsPanel* params = nullptr;
    HubKeyfobTab* keyfobs = nullptr;
};

HubPageParts JoinHubPageParts(Tokno& okno, HubPage* page) {
    ConnectionControl& c = okno.connection();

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

    auto* keyfobs = new HubKeyfobTab(okno.model(), page->image, page->keyfobSettingsHost);
    page->keyfobSettingsLayout->addWidget(keyfobs);
    InstallHubKeyfobCodecs(okno.codecs(), keyfobs);
    // A settings answer brings only the double-click flag of the keyfob settings.
    page->keyfobConfigToGUI = [keyfobs] { keyfobs->ShowHubDoubleClick(); };
    page->guiToKeyfobConfig = [keyfobs] { keyfobs->GUIToHubKeyfobConfig(); };
    QObject::connect(keyfobs, &HubKeyfobTab::shown, page, [page] { page->RefreshDeviceList(); });

    auto* backup = new HubBackupActions(page->image, okno, page);
    backup->hubPresent = [page] { return page->hubPresent(); };
    backup->boardId = [&okno] { return okno.boardID()->text(); };
    backup->queueHubRequest = [&c, &okno](std::span<const uint8_t> args) {
        c.queue().ClearCommandQueue();
        return QueueOrReport(c.commandSink(), okno, CmdHubRequest, 0, std::vector<uint8_t>(args.begin(), args.end()));
    };
    backup->chooseSaveFile = [&okno](const QString& name, const QString& filter) {
        return HubBackupActions::SaveDialog(&okno, name, filter);
    };
    backup->chooseOpenFile = [&okno](const QString& name, const QString& filter) {
        return HubBackupActions::OpenDialog(&okno, name, filter);
    };
    page->readBackup = [backup] { backup->ReadHubBackup(); };
    page->writeBackup = [backup] { backup->WriteHubBackup(); };
    // The block arrives on the communication thread; the file is asked for in the window
    // thread from a copy, so the link is not held while the installer picks a name.
    QPointer<HubBackupActions> backupGuard = backup;
    c.commandTable().hooks.SaveHubBackup = [backupGuard, &okno](const std::array<uint8_t, HubBackupSize>& block) {
        QMetaObject::invokeMethod(
            backupGuard.data(),
            [backupGuard, block, &okno] {
                if (backupGuard) backupGuard->SaveHubBackup(block, okno.boardID()->text());
            },
            Qt::QueuedConnection);
    };

    page->showSignalWindow = [] {
        if (TqhnRSSI* w = HubSignalWindow()) {
            w->show();
            w->raise();
        }
    };
    return {params, keyfobs};
}

} // namespace

HubPage* InstallHubPage(Tokno& okno) {
    auto* page = new HubPage(okno, &okno);
    okno.addPage(QStringLiteral("CAP_page_hub"), page);
    ConnectionControl& c = okno.connection();
    page->sink = &c.commandSink();
    page->clearQueue = [&c] { c.queue().ClearCommandQueue(); };
    SettingsRecords& records = okno.model().records;
    page->range = [&records] {
        const ModuleRecord& m = records.moduleConfig.slot[HubModuleSlot];
        return HubRange{m.firstInput, m.inputCount, m.firstOutput, m.outputCount};
    };
    page->grids->inputName = [&records](int n) {
        return n >= 0 && n < InputCount ? Utf8FieldToText(records.inputs.input[n].name, InputNameWidth) : QString();
    };
    page->grids->outputName = [&records](int n) {
        return n >= 0 && n < 40 ? Utf8FieldToText(records.outputs.output[n].name, 20) : QString();
    };
    page->findAddDeviceForm = [] {
        ApplicationWindows* w = Windows();
        return w ? w->addDeviceForm : nullptr;
    };

    // The settings reset: the hub keyfob record and the hub's own part.
    const HubPageParts parts = JoinHubPageParts(okno, page);

    okno.codecs().install(step::ResetHubSettings, [page, parts, &records] {
        ResetHubKeyfobRecord(records);
        // The tab shows the emptied record, so the next build does not bring the old one back.
        parts.keyfobs->HubKeyfobConfigToGUI();
        parts.params->clearTarget();
        page->ResetHubSettings();
    });

    // After a poll with the hub present (this call already runs in the window thread): the
    // answer the poll carries, put together from its two fields.
    QPointer<HubPage> guard = page;
    auto previous = c.hooks.DecodeHubStatus;
    c.hooks.DecodeHubStatus = [previous, guard, &c] {
        if (previous) previous();
        if (!guard) return;
        const std::shared_ptr<const OnlineStatus> now = c.onlineStatus();
        if (!now || !now->modules || !now->hubReply) return;
        const ModuleRecord& hub = (*now->modules)[HubModuleSlot];
        guard->setHubModule(std::span<const uint8_t>(hub.data(), ModuleRecordSize));
        const std::vector<uint8_t> answer =
            AssembleHubPollAnswer(now->hubReply->b, now->hubContinuation ? std::span<const uint8_t>(now->hubContinuation->b)
                                                                         : std::span<const uint8_t>());
        guard->DecodeHubStatus(answer, false,
                               now->hubSensorTable ? std::span<const uint8_t>(now->hubSensorTable->b)
                                                   : std::span<const uint8_t>());
        if (TqhnRSSI* rssi = HubSignalWindow()) {
            // A hub gone or without its link adds no point until it answers again.
            if (!guard->hubPresent() || guard->hubMissing()) rssi->HubLinkLost();
            else if (!answer.empty())
                rssi->HubAnswerDecoded(guard->image, HubAnswerKind(answer[0]) == HubAnswerKind::DeviceStatus);
        }
    };
    // After a settings read the hub's input and output range may differ: the list again.
    auto previousRefresh = c.hooks.RefreshPagesAfterRead;
    c.hooks.RefreshPagesAfterRead = [previousRefresh, guard, &okno] {
        if (previousRefresh) previousRefresh();
        else okno.codecs().SettingsToGUI();
        if (guard) guard->RefreshDeviceList();
    };
    // After a command-22 answer (called on the communication thread): the whole answer as
    // received, decoded in the window thread while the thread waits.
    CommandTable& table = c.commandTable();
    c.commandTable().hooks.DecodeHubStatus = [guard, &table] {
        if (!guard) return;
        RunInWindowThread(guard, [guard, &table] {
            if (!guard) return;
            const auto& d = table.data;
            const size_t n = size_t(std::clamp(d.hubAnswerLength, 0, int(d.hubAnswer.size())));
            guard->DecodeHubStatus(std::span<const uint8_t>(d.hubAnswer.data(), n), true);
        });
    };
    return page;
}

} // namespace kyr
