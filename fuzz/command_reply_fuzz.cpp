// Every reply step of the communication thread (the command table, the settings read and
// write, the status poll, the restart): the fuzzer plays the panel's answers on the
// in-memory link after the request went out.
#include <cstdint>
#include <memory>
#include <vector>

#include "protocol/command_table.h"
#include "protocol/commands.h"
#include "protocol/komunikacja.h"
#include "protocol/settings_steps.h"
#include "support/fuzz_comm_window.h"
#include "support/peer_link.h"

using namespace kyr;
using namespace kyr::fuzz;

namespace {

CommTimings noPauses() {
    CommTimings t;
    t.startMs = t.passPauseMs = t.idleMs = t.handshakeRetryMs = t.incompatiblePauseMs = 0;
    t.linkLostPauseMs = t.portWaitStepMs = t.reopenFirstMs = t.reopenSecondMs = 0;
    t.restartWordSeconds = t.restartPortMs = t.passwordWordSeconds = t.decodeErrorPauseMs = 0;
    t.bankPauseMs = t.confirmPauseMs = t.confirmSeconds = t.touchPanelSeconds = t.touchPanelErrorPauseMs = 0;
    return t;
}

// One thread object (never started) for USB runs and one for network runs: their buffers
// and the table's are large. Each run opens it a link of its own.
struct Rig {
    LinkState state;
    LinkFlags flags;
    CommandQueue queue;
    FuzzCommWindow window;
    CommandTable table;
    const uint8_t* peer = nullptr;   // the bytes of the next link opened; null: none
    size_t peerSize = 0;
    std::unique_ptr<Komunikacja> thread;
    std::vector<int32_t> codes;      // the codes with a reply step

    explicit Rig(bool usb) {
        CommSetup setup;
        setup.usb = usb;
        setup.timings = noPauses();
        setup.transferTimings = NoWaits();
        std::copy(std::begin(FuzzTransferKey), std::end(FuzzTransferKey), setup.transferKey.begin());
        // The first opening of a run gets the fuzzer's bytes; a reopening (after a restart)
        // a peer that has nothing more to say.
        setup.openLink = [this](QString*) -> std::unique_ptr<ByteLink> {
            auto link = std::make_unique<PeerLink>(peer, peerSize);
            peer = nullptr;
            peerSize = 0;
            return link;
        };
        setup.usbPortName = [] { return QStringLiteral("fuzz"); };
        table.timings = CommandTableTimings{0, 0, 0, 0, 0};
        thread = std::make_unique<Komunikacja>(std::move(setup), state, flags, queue, window);
        InstallCommandTable(*thread, table);
        InstallSettingsSteps(*thread);
        for (int32_t code = 0; code <= CmdHighest; ++code)
            if (const auto* step = thread->step(code); step && step->reply) codes.push_back(code);
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 4 || size > 200000) return 0;
    static Rig* const rigs[2] = {new Rig(true), new Rig(false)};
    // Byte 0: the code (among those with a reply step); byte 1: framing and panel kind;
    // byte 2: the request's parameter; byte 3: the panel's firmware version.
    const Framing framing = FramingOf(data[1]);
    Rig* rig = rigs[framing == Framing::Usb ? 0 : 1];
    if (rig->codes.empty()) return 0;
    LinkState& state = rig->state;
    SetFraming(rig->flags, framing);
    state.remoteSession = framing != Framing::Usb;
    state.fastUplink = data[1] & 0x80 ? 1 : 0;
    state.ltePanel = (data[1] & 0x40) != 0;
    state.searchModules = (data[1] & 0x20) != 0;
    state.moduleRescanPending = true;
    state.panelFirmwareVersion = data[3];
    rig->queue.ClearCommandQueue();

    CommandRequest request;
    request.command = rig->codes[data[0] % rig->codes.size()];
    request.parameter = data[2];
    request.arguments.assign(64, 0);
    const Komunikacja::CommandStep* step = rig->thread->step(request.command);

    Komunikacja& thread = *rig->thread;
    rig->peer = data + 4;
    rig->peerSize = size - 4;
    if (!thread.ReopenLink()) return 0;
    thread.connected = true;
    thread.errorCount = 0;
    std::vector<uint8_t> message(4096, 0);
    if (!step->build || step->build(thread, request, message) > 0) step->reply(thread, request);
    thread.FreeSerialPort();
    return 0;
}
