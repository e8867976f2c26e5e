// Settings read and write: the window thread's side (buttons, the image build before a
// write, decoding a read, and the baseline of unchanged banks).
#include "app/connection_control.h"

#include <QMessageBox>

#include "app/tokno.h"
#include "image/text_fields.h"
#include "image/texts.h"
#include "protocol/commands.h"
#include "protocol/settings_steps.h"
#include "protocol/settings_transfer.h"

namespace kyr {

void ConnectionControl::installSettingsSteps(Komunikacja& thread) { InstallSettingsSteps(thread); }

void ConnectionControl::module_readClick() {
    okno_.askFileName = true;
    queue_.ClearCommandQueue();
    QueueOrReport(queue_, okno_, CmdReadSettings, 0);
}

bool ConnectionControl::writeRefusedFor(bool fromButton) {
    if (panelFormatVersion_ > supportedFormatVersion) {
        okno_.errorBeep();
        const QString text = Tr(QStringLiteral("MSG_write_format_too_new"))
                                 .arg(VersionByteToText(panelFormatVersion_), VersionByteToText(supportedFormatVersion));
        if (fromButton) okno_.errorBox(text);
        else okno_.showStatus(text);
        return true;
    }
    if (settingsWriteBlocked_) {
        okno_.errorBeep();
        if (fromButton) okno_.errorBox(Tr(QStringLiteral("MSG_write_blocked_decode")));
        else okno_.showStatus(Tr(QStringLiteral("MSG_write_blocked_decode")));
        return true;
    }
    return false;
}

void ConnectionControl::module_writeClick() {
    if (writeRefusedFor(true)) return;
    // A page that refuses to be stored (an address that is none) stops the write before
    // anything is queued; the image build asks again for writes from elsewhere.
    if (okno_.codecs().RefuseStore()) return;
    if (!state_.settingsRead && !okno_.askQuestion(Tr(QStringLiteral("MSG_write_not_read")))) return;
    if (hooks.checkInputMapping && !hooks.checkInputMapping()) return;
    if (hooks.checkOutputMapping && !hooks.checkOutputMapping()) return;
    if (hooks.clearLogicMessage) hooks.clearLogicMessage();
    queue_.ClearCommandQueue();
    QueueOrReport(queue_, okno_, CmdWriteSettings, 0);
}

void ConnectionControl::SettingsFileLoaded() { settingsWriteBlocked_ = false; }

QByteArray ConnectionControl::CommPassword() {
    const QString text = hooks.commPasswordField
                             ? hooks.commPasswordField()
                             : AnsiFieldToText(okno_.model().records.commSettings.data() + 1, 6);
    uint8_t field[7] = {};
    TextToAnsiField(text, field, 6);
    return QByteArray(reinterpret_cast<const char*>(field), 6);
}

SettingsWritePlan ConnectionControl::PrepareSettingsWrite() {
    // Asked again here: a write may also come from elsewhere than the button.
    if (writeRefusedFor(false)) return {};
    SettingsContainer& c = okno_.model().container;
    if (c.BuildSettingsImage() == 0) return {};
    if (hooks.settingsBuildRefused && hooks.settingsBuildRefused()) return {};

    const bool full = state_.forceFullWrite || statusBlock_.FullWriteRequested() || !baselineValid_;
    bool allUnchanged = false;
    SettingsWritePlan plan = PlanSettingsWrite(c.image, c.workingHeader, baselineValid_ ? baseline_.get() : nullptr,
                                               full, &allUnchanged);
    if (allUnchanged) {
        okno_.infoBeep();
        if (!okno_.askQuestion(Ids(559) + u'\n' + Ids(421))) return {};
        MakeFullWrite(plan, c.image, c.workingHeader);
    }
    const SettingsRecords& r = okno_.model().records;
    const auto key = TransferKeyOf(r.commSettings);
    std::memcpy(plan.newKey, key.data(), key.size());
    const uint8_t* modules = r.moduleConfig.data();
    for (int slot = 0; slot < 4; ++slot) plan.touchPanelsConfigured |= modules[slot * status::ModuleRecordSize] != 0;
    plan.oldRadioConfigured = modules[4 * status::ModuleRecordSize] != 0;
    return plan;
}

void ConnectionControl::SettingsReadFinished(const SettingsReadResult& result) {
    if (!result.good || result.image.size() != size_t(ImageSize)) {
        // Nothing of a failed read is used; the next write sends every bank.
        state_.forceFullWrite = true;
        baselineValid_ = false;
        return;
    }
    ShowThreadMessage(Ids(133));
    SettingsModel& m = okno_.model();
    auto image = std::make_unique<ImageBytes>();
    std::copy(result.image.begin(), result.image.end(), image->begin());
    HeaderBytes header;
    std::copy_n(image->begin() + HeaderOffsetInImage, HeaderSize, header.begin());
    // Decoded into a copy first: a read that does not decode leaves every record as it was.
    auto records = std::make_unique<SettingsRecords>(m.records);
    const bool decoded = DecodeImageInto(image->data(), header.data(), *records, m.container.keepLoadedLabelTables);
    m.container.workingHeader = header;
    m.container.image = *image;
    if (decoded) {
        // Only a read that reached the records counts as a read; it stays so for the run.
        state_.settingsRead = true;
        m.records = *records;
        *baseline_ = *image;
        baselineValid_ = true;
        settingsWriteBlocked_ = false;
    } else {
        ShowThreadMessage(Ids(527));
        okno_.errorBeep();
        waitProcessing(timings.decodeErrorPauseMs);
        settingsWriteBlocked_ = true;
        state_.forceFullWrite = true;
        baselineValid_ = false;
    }
    feed_.run(FeedStep::ShowRadioModuleVersions);
    okno_.infoBeep();
    RefreshPagesAfterRead();
}

void ConnectionControl::RefreshPagesAfterRead() {
    feed_.settingsRead();
    okno_.codecs().SettingsToGUI();
    feed_.pagesRefreshed();
}

void ConnectionControl::SettingsWriteFinished(const SettingsWritePlan& plan, bool confirmed) {
    if (confirmed) {
        if (plan.image.size() == size_t(ImageSize)) {
            std::copy(plan.image.begin(), plan.image.end(), baseline_->begin());
            baselineValid_ = true;
        }
        if (plan.oldRadioConfigured && hooks.SendOldRadioConfig) hooks.SendOldRadioConfig();
        return;
    }
    SettingsContainer& c = okno_.model().container;
    c.image.fill(0);
    c.ResetSettingsImage();
    baselineValid_ = false;
}

void ConnectionControl::TouchPanelsWriteFailed() { state_.forceFullWrite = true; }

} // namespace kyr
