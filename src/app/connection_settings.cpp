// Settings read and write: the window thread's side.
#include "app/connection_control.h"

#include "app/tokno.h"
#include "image/texts.h"
#include "protocol/commands.h"

namespace kyr {

void ConnectionControl::module_readClick() {
    okno_.askFileName = true;
    queue_.ClearCommandQueue();
    QueueOrReport(queue_, okno_, CmdReadSettings, 0);
}

void ConnectionControl::module_writeClick() {
    queue_.ClearCommandQueue();
    QueueOrReport(queue_, okno_, CmdWriteSettings, 0);
}

QByteArray ConnectionControl::CommPassword() { return {}; }
SettingsWritePlan ConnectionControl::PrepareSettingsWrite() { return {}; }
void ConnectionControl::SettingsReadFinished(const SettingsReadResult&) {}
void ConnectionControl::SettingsWriteFinished(const SettingsWritePlan&, bool) {}
void ConnectionControl::TouchPanelsWriteFailed() {}
void ConnectionControl::installSettingsSteps(Komunikacja&) {}

} // namespace kyr
