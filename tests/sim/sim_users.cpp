/*
 * Registers the simulator's handlers for the user-code, tag and voice-upload commands. A message
 * holds its command code in byte 0 and the arguments after it. The handlers record requests and
 * change the shared SimCommandPanel under its lock, and they release it before sending an answer
 * or waiting for more data, so a test can read the state meanwhile. Where a status word is due, an
 * entry in the panel's words replaces the normal one, and -1 means no answer.
 */
#include "sim/sim_users.h"

#include <algorithm>

#include "image/bytes.h"
#include "sim/panel_simulator.h"
#include "sim/sim_commands.h"

namespace kyr::sim {

namespace {

using Msg = std::vector<uint8_t>;

// The 4 characters of a code field that starts at `at` (up to its zero byte).
QByteArray codeAt(const Msg& m, size_t at) {
    // A short message or an early zero byte gives a shorter code, and a start past the end gives
    // an empty one.
    QByteArray code;
    for (size_t k = at; k < std::min(m.size(), at + 4) && m[k] != 0; ++k) code.append(char(m[k]));
    return code;
}

// words[code] overrides the answer as for every other command.
int32_t usersWord(SimCommandPanel& p, int code, int32_t normal) {
    // Call with the panel's lock held. An override changes the word, not what the handler has
    // already done: a master code change still takes effect when the word is forced to 0.
    const auto it = p.words.find(code);
    return it == p.words.end() ? normal : it->second;
}

} // namespace

void InstallUserCodeHandlers(PanelSimulator& sim, SimCommandPanel& panel) {
    // The handlers copy this pointer and use it long after this function has returned.
    SimCommandPanel* p = &panel;

    sim.setHandler(29, [p](PanelSession& s, const Msg& m) {
        int32_t w;
        {
            std::lock_guard l(p->lock);
            // The current code is in bytes 1 to 4 and the new one in bytes 6 to 9.
            const QByteArray current = codeAt(m, 1), next = codeAt(m, 6);
            // Recorded before the check, so failed attempts are listed too.
            p->users.masterCodesTried.push_back(current);
            const bool ok = current == p->users.masterCode && next.size() == 4 && !p->users.refuseMasterChange;
            if (ok) p->users.masterCode = next;
            w = usersWord(*p, 29, ok ? 1 : 0);
        }
        if (w != -1) s.sendStatusWord(w);
    });

    sim.setHandler(30, [p](PanelSession& s, const Msg&) {
        int32_t w;
        {
            std::lock_guard l(p->lock);
            const bool ok = !p->users.refuseReset;
            if (ok) {
                ++p->users.resets;
                // Zeroes the contents but keeps the size, which later commands index into.
                std::fill(p->userCodes.begin(), p->userCodes.end(), uint8_t(0));
                p->users.masterCode = SimFactoryMasterCode;
            }
            w = usersWord(*p, 30, ok ? 1 : 0);
        }
        if (w != -1) s.sendStatusWord(w);
    });

    // An NFC tag: the panel answers nothing; the next polls report the tag assigned to or
    // deleted from the user (byte 169), and the user's record shows the tag.
    sim.setHandler(53, [p](PanelSession& s, const Msg& m) {
        if (m.size() < 3) return;
        const uint8_t action = m[1], user = m[2];
        {
            std::lock_guard l(p->lock);
            // Requests with an unknown action or user number are recorded as well, though they
            // change no record.
            p->users.nfcRequests.push_back({action, user});
            if (user >= 1 && user <= 32 && action <= 1) {
                // Each user has 28 bytes with the flags in the last: user 1 at 27, user 32 at 895.
                // Only bit 0 is changed.
                const size_t flags = size_t(user - 1) * 28 + 27;
                if (flags < p->userCodes.size()) {
                    if (action == 1) p->userCodes[flags] |= 1;
                    else p->userCodes[flags] &= uint8_t(~1u);
                }
            }
        }
        if (action > 1) return;
        std::vector<uint8_t> block = s.simulator().statusBlock();
        if (block.size() > 169) {
            // Assigning to user 5 reports 105 and deleting reports 205. The cap of 54 keeps the
            // sum at 254 or less, within one byte.
            block[169] = uint8_t((action == 1 ? 100 : 200) + std::min<int>(user, 54));
            s.simulator().setStatusBlock(block);
        }
    });

    sim.setHandler(72, [p](PanelSession& s, const Msg& m) {
        int32_t w;
        std::vector<uint8_t> codes;
        {
            std::lock_guard l(p->lock);
            const QByteArray tried = codeAt(m, 1);
            p->users.masterCodesTried.push_back(tried);
            w = usersWord(*p, 72, tried == p->users.masterCode ? 1 : 0);
            codes = p->userCodes;
            // Cuts the copy, or pads it with zeros, to the chosen length; a readBytes of 0 still
            // sends one byte.
            codes.resize(size_t(std::clamp(p->users.readBytes, 1, 924)));
        }
        if (w != -1) s.sendStatusWord(w);
        // The word decides, not the code: an override of 1 sends the codes even after a wrong
        // master code.
        if (w != 1) return;
        s.send(codes);
    });

    sim.setHandler(73, [p](PanelSession& s, const Msg& m) {
        int32_t w;
        {
            std::lock_guard l(p->lock);
            const QByteArray tried = codeAt(m, 1);
            p->users.masterCodesTried.push_back(tried);
            w = usersWord(*p, 73, tried == p->users.masterCode ? 1 : 0);
        }
        if (w != -1) s.sendStatusWord(w);
        if (w != 1) return;
        Msg block;
        // The codes arrive as a second message, awaited without the lock. If none comes, the
        // stored codes stay as they were.
        if (!s.receive(block, s.simulator().config().exchangeTimeoutMs)) return;
        std::lock_guard l(p->lock);
        p->writtenUserCodes.assign(block.begin(), block.begin() + std::min<size_t>(block.size(), 924));
        // A short block is kept for the tests but not applied. userCodes must already hold at
        // least 924 bytes, as the copy does not grow it.
        if (block.size() >= 924) std::copy(block.begin(), block.begin() + 924, p->userCodes.begin());
    });

    sim.setHandler(41, [p](PanelSession& s, const Msg& m) {
        // The code byte plus the 11 bytes that are recorded.
        if (m.size() < 12) return;
        bool dropAfterFirst;
        {
            std::lock_guard l(p->lock);
            p->users.voiceRequests.emplace_back(m.begin() + 1, m.begin() + 12);
            dropAfterFirst = p->users.dropVoiceAfterFirstPart;
        }
        const int length = getU16(m.data() + 1);
        // Counts 1024 per message whatever its real size: a length of 2500 expects three parts,
        // and 0 expects none.
        for (int sent = 0; sent < length; sent += 1024) {
            Msg part;
            if (!s.receive(part, s.simulator().config().exchangeTimeoutMs)) return;
            std::lock_guard l(p->lock);
            p->voiceParts.push_back(part);
            if (dropAfterFirst) {
                // The panel stops answering: the next part finds nobody to take it.
                SimFaults f = s.simulator().faults();
                f.silent = true;
                s.simulator().setFaults(f);
                return;
            }
        }
    });
}

} // namespace kyr::sim
