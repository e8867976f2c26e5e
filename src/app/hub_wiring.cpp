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
#include "radio/hub_page.h"
#include "radio/tadddeviceform.h"

namespace kyr {

namespace {

constexpr int HubModuleSlot = 39;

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
    okno.codecs().install(step::ResetHubSettings, [page, &records] {
        ResetHubKeyfobRecord(records);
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
