#pragma once
// The window side of the communication thread for fuzz targets: answers the password and
// write-plan questions with fixed values.
#include "image/settings_image.h"
#include "protocol/comm_window.h"

namespace kyr::fuzz {

class FuzzCommWindow final : public NullCommWindow {
public:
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
};

} // namespace kyr::fuzz
