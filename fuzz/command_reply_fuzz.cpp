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

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 4 || size > 200000) return 0;
    // Byte 0: the code (among those with a reply step); byte 1: framing and panel kind;
    // byte 2: the request's parameter; byte 3: the panel's firmware version.
    const Framing framing = FramingOf(data[1]);
    const bool usb = framing == Framing::Usb;

    LinkState state;
    LinkFlags flags;
    SetFraming(flags, framing);
    state.remoteSession = !usb;
    state.fastUplink = data[1] & 0x80 ? 1 : 0;
    state.ltePanel = (data[1] & 0x40) != 0;
    state.searchModules = (data[1] & 0x20) != 0;
    state.panelFirmwareVersion = data[3];
    CommandQueue queue;
    FuzzCommWindow window;

    CommSetup setup;
    setup.usb = usb;
    setup.timings = noPauses();
    setup.transferTimings = NoWaits();
    std::copy(std::begin(FuzzTransferKey), std::end(FuzzTransferKey), setup.transferKey.begin());
    bool opened = false;
    // The first opening gets the fuzzer's bytes; a reopening (after a restart) a peer
    // that has nothing more to say.
    setup.openLink = [&](QString*) -> std::unique_ptr<ByteLink> {
        if (opened) return std::make_unique<PeerLink>(nullptr, 0);
        opened = true;
        return std::make_unique<PeerLink>(data + 4, size - 4);
    };
    setup.usbPortName = [] { return QStringLiteral("fuzz"); };

    // The reply buffers are large: one table for every run (its hooks are empty, its
    // buffers only written).
    static CommandTable* table = [] {
        auto* t = new CommandTable;
        t->timings = CommandTableTimings{0, 0, 0, 0, 0};
        return t;
    }();
    Komunikacja thread(std::move(setup), state, flags, queue, window);
    InstallCommandTable(thread, *table);
    InstallSettingsSteps(thread);

    std::vector<int32_t> codes;
    for (int32_t code = 0; code <= CmdHighest; ++code)
        if (const auto* step = thread.step(code); step && step->reply) codes.push_back(code);
    if (codes.empty()) return 0;

    CommandRequest request;
    request.command = codes[data[0] % codes.size()];
    request.parameter = data[2];
    request.arguments.assign(64, 0);
    const Komunikacja::CommandStep* step = thread.step(request.command);

    if (!thread.ReopenLink()) return 0;
    thread.connected = true;
    std::vector<uint8_t> message(4096, 0);
    if (step->build && step->build(thread, request, message) <= 0) return 0;
    step->reply(thread, request);
    thread.FreeSerialPort();
    return 0;
}
