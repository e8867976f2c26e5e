#pragma once
// The window side of the communication thread for fuzz targets: takes every call, answers
// the password and write-plan questions with fixed values.
#include "protocol/comm_window.h"
#include "image/settings_image.h"

namespace kyr::fuzz {

class NullCommWindow final : public CommWindow {
public:
    void ShowThreadMessage(const QString&) override {}
    void ShowThreadStatus(const QString&) override {}
    void StartReadProgress() override {}
    void StartWriteProgress() override {}
    void StopProgress() override {}
    void ErrorBeep() override {}
    void InfoBeep() override {}
    void SetWaitCursor(bool) override {}
    void SetBusyIndicator(BusyColour, bool) override {}
    void ShowIncompatibleDevice() override {}
    void StoreHandshake(const HandshakeReply&, const QString&) override {}
    void ShowLinkUp() override {}
    void ShowLinkLost() override {}
    void ShowConnectionFailed() override {}
    void CloseLocalConnection() override {}
    void ShowStatusPoll(const StatusBlock&, const QByteArray&) override {}
    QByteArray CommPassword() override { return QByteArrayLiteral("123456"); }
    // Every bank unchanged: the write step goes straight to the panel's confirmations.
    SettingsWritePlan PrepareSettingsWrite() override {
        SettingsWritePlan plan;
        plan.send = true;
        plan.request.assign(1 + HeaderSize, 0);
        plan.request[0] = 2;
        for (uint32_t& mode : plan.modes) mode = BankUnchanged;
        plan.touchPanelsConfigured = true;
        return plan;
    }
    void SettingsReadFinished(const SettingsReadResult&) override {}
    void SettingsWriteFinished(const SettingsWritePlan&, bool) override {}
    void TouchPanelsWriteFailed() override {}
};

} // namespace kyr::fuzz
