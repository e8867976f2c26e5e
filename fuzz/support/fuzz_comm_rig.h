#pragma once
// A communication thread object (never started) with the command table and the settings
// steps installed, whose link is the fuzzer's peer: the reply steps run on the fuzzer's
// bytes as the panel's answers.
#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "protocol/command_table.h"
#include "protocol/commands.h"
#include "protocol/komunikacja.h"
#include "protocol/settings_steps.h"
#include "support/fuzz_comm_window.h"
#include "support/peer_link.h"

namespace kyr::fuzz {

inline CommTimings NoCommPauses() {
    CommTimings t;
    t.startMs = t.passPauseMs = t.idleMs = t.handshakeRetryMs = t.incompatiblePauseMs = 0;
    t.linkLostPauseMs = t.portWaitStepMs = t.reopenFirstMs = t.reopenSecondMs = 0;
    t.restartWordSeconds = t.restartPortMs = t.passwordWordSeconds = t.decodeErrorPauseMs = 0;
    t.bankPauseMs = t.confirmPauseMs = t.confirmSeconds = t.touchPanelSeconds = t.touchPanelErrorPauseMs = 0;
    return t;
}

struct CommRig {
    LinkState state;
    LinkFlags flags;
    CommandQueue queue;
    FuzzCommWindow window;
    CommandTable table;
    const uint8_t* peer = nullptr;   // the bytes of the next link opened; null: none
    size_t peerSize = 0;
    std::unique_ptr<Komunikacja> thread;

    // A rig whose link is framed as `framing`: over USB, or a remote session on TCP.
    explicit CommRig(Framing framing) : CommRig(framing == Framing::Usb) {
        SetFraming(flags, framing);
        state.remoteSession = framing != Framing::Usb;
    }

    explicit CommRig(bool usb) {
        CommSetup setup;
        setup.usb = usb;
        setup.timings = NoCommPauses();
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
    }

    // Runs the request's build and reply steps with `peerBytes` as everything the panel
    // says; false when the step is missing or the link did not open.
    bool run(CommandRequest request, const uint8_t* peerBytes, size_t peerCount) {
        const Komunikacja::CommandStep* step = thread->step(request.command);
        if (!step || !step->reply) return false;
        peer = peerBytes;
        peerSize = peerCount;
        if (!thread->ReopenLink()) return false;
        thread->connected = true;
        thread->errorCount = 0;
        std::vector<uint8_t> message(4096, 0);
        if (!step->build || step->build(*thread, request, message) > 0) step->reply(*thread, request);
        thread->FreeSerialPort();
        return true;
    }
};

// The codes that have a reply step, in order.
inline std::vector<int32_t> CodesWithReplySteps() {
    CommRig rig(true);
    std::vector<int32_t> codes;
    for (int32_t code = 0; code <= CmdHighest; ++code)
        if (const auto* step = rig.thread->step(code); step && step->reply) codes.push_back(code);
    return codes;
}

} // namespace kyr::fuzz
