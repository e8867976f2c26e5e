/*
 * Gives the simulator one handler per command code, with answers taken from the SimCommandPanel
 * that a test fills in. A message starts with its command code, so parameters begin at m[1].
 * Handlers copy the answers they need under the panel's lock and send after releasing it, so a
 * slow connection does not hold up a test that changes them. Event records are computed from their
 * index alone, which lets a test build the same records to compare with.
 */
#include "sim/sim_commands.h"

#include <algorithm>
#include <cstring>

#include "image/bytes.h"
#include "protocol/lzjb.h"
#include "sim/panel_simulator.h"

namespace kyr::sim {

namespace {

using Msg = std::vector<uint8_t>;

// Takes p.lock itself, and std::mutex is not recursive: a caller that still held the lock would
// deadlock. That is why the handlers close their own lock blocks first.
int32_t wordFor(SimCommandPanel& p, int code, int32_t normal) {
    std::lock_guard l(p.lock);
    const auto it = p.words.find(code);
    return it == p.words.end() ? normal : it->second;
}

// With words[13] = -1 the clock command is carried out but gets no word.
void answerWord(PanelSession& s, SimCommandPanel& p, int code, int32_t normal) {
    const int32_t w = wordFor(p, code, normal);
    if (w != -1) s.sendStatusWord(w);
}

std::vector<uint8_t> compressed(const std::vector<uint8_t>& data) {
    // LZJB adds one flag byte for every eight items, so data that do not shrink grow by an eighth.
    // For 64 bytes the buffer is 2 + 64 + 8 + 64 = 138.
    std::vector<uint8_t> out(2 + data.size() + data.size() / 8 + 64, 0);
    const uint32_t n = LzjbCompress(data.data(), out.data() + 2, uint32_t(data.size()), uint32_t(out.size() - 2));
    putU16(out.data(), uint16_t(n));
    out.resize(2 + n);
    return out;
}

} // namespace

// Bytes 1 to 6 hold year, month, day, hour, minute and second, byte 7 the event code, and the
// bytes from 9 on its parameters. Whatever a kind does not set stays 0.
std::vector<uint8_t> SimCommandPanel::EventRecordFor(int index) {
    std::vector<uint8_t> r(64, 0);
    // A date 97 seconds after the previous one, from 2026.01.01 00:00:00.
    const long long t = 97LL * index;
    // Months have 28 days here, so every day number is valid in every month. Index 891 is 86427
    // seconds in, which gives day 1 and a date of 2026.01.02 00:00:27.
    const long long days = t / 86400;
    r[1] = 26;
    r[2] = uint8_t(1 + (days / 28) % 12);
    r[3] = uint8_t(1 + days % 28);
    r[4] = uint8_t((t / 3600) % 24);
    r[5] = uint8_t((t / 60) % 60);
    r[6] = uint8_t(t % 60);
    auto text = [&r](int at, const char* utf8) {
        // Stops before byte 63, so even a long text keeps a closing zero.
        for (int k = 0; at + k < 63 && utf8[k]; ++k) r[size_t(at + k)] = uint8_t(utf8[k]);
    };
    auto value = [&r](float v) { putF32(r.data() + 10, v); };
    if (index == 0) {
        r[0] = 0xFF;
        r[7] = 37;
        r[9] = 1;
        return r;
    }
    static const char* const users[] = {"Biuro", "Magazyn", "Jan Kowalski", "Recepcja"};
    const int kind = index % 24;
    // 24 is a multiple of 8, so `n` is the same for every record of a kind, namely kind % 8.
    // Variety within a kind comes from `index` itself: index 25 is kind 1 with the user "Magazyn",
    // index 49 is kind 1 with "Jan Kowalski".
    const uint8_t n = uint8_t(index % 8);
    switch (kind) {
    case 0: r[7] = 3; r[9] = 3; r[10] = n % 4; r[11] = 0; text(12, users[index / 24 % 4]); break;
    case 1: r[7] = 4; r[9] = 3; r[10] = n % 4; text(12, users[index / 24 % 4]); break;
    case 2: r[7] = 1; r[9] = uint8_t(index % 64); r[10] = uint8_t(index % 5); break;
    case 3: r[7] = 2; r[9] = uint8_t(index % 64); break;
    // Index 28 gives 18.0 + 2.8 = 20.8, as a float in bytes 10 to 13.
    case 4: r[7] = 85; r[9] = n; value(18.0f + float(index % 70) / 10.0f); break;
    // The address is stored with its last number first.
    case 5: r[7] = 119; r[9] = 1; r[10] = uint8_t(1 + n); r[11] = uint8_t(10 + n); r[12] = 1; r[13] = 168; r[14] = 192; break;
    case 6: r[7] = 126; r[9] = n; value(40.0f + float(index % 40)); break;
    case 7: r[7] = 132; r[9] = n; value(450.0f + float(index % 900)); break;
    case 8: r[7] = 3; r[9] = 7; r[10] = 0; r[11] = 1; r[12] = n; break;
    case 9: r[7] = 37; r[9] = uint8_t(1 + index % 6); break;
    case 10: r[7] = 31; r[9] = uint8_t(index % 32); break;
    case 11: r[7] = 58; r[9] = n; break;
    case 12: r[7] = 117; r[9] = uint8_t(index % 19); r[10] = uint8_t(index % 120); break;
    case 13: r[7] = 118; text(9, "Brama wjazdowa otwarta"); break;
    case 14: r[7] = 113; r[9] = uint8_t(8 + index % 6); break;
    case 15: r[7] = 20; r[9] = uint8_t(index % 6); r[10] = n; break;
    case 16: r[7] = 40; r[9] = uint8_t(index % 2); break;
    // A negative number in one byte: `n` is 1 here, so -61 is stored as 195.
    case 17: r[7] = 122; r[9] = uint8_t(-60 - int(n)); break;
    case 18: r[7] = 97; r[9] = 1; r[10] = 1; break;
    case 19: r[7] = 57; break;   // a code without a name: an empty row
    case 20: r[7] = 3; r[9] = 10; r[10] = 1; text(12, "Tag serwisowy"); break;
    case 21: r[1] = 0; r[7] = 38; r[9] = 1; break;   // stored while the clock was not set
    case 22: r[7] = 16; r[9] = n; r[10] = 2; break;
    default: r[7] = 138; r[9] = n; value(120.0f + float(index % 300)); break;
    }
    return r;
}

std::vector<uint8_t> SimCommandPanel::EventPacketFor(int first, int count) {
    std::vector<uint8_t> records;
    for (int r = first; r < first + count; ++r) {
        const auto rec = EventRecordFor(r);
        records.insert(records.end(), rec.begin(), rec.end());
    }
    // An empty log still yields a packet with one all-zero record, not an empty one.
    if (records.empty()) records.assign(64, 0);
    return compressed(records);
}

void InstallCommandHandlers(PanelSimulator& sim, SimCommandPanel& p) {
    SimCommandPanel* panel = &p;
    // `code` and `normal` are captured by value because the handler outlives the loops below. The
    // override is looked up at each call, so a test may change `words` between two commands.
    auto word = [panel](int code, int32_t normal) {
        return [panel, code, normal](PanelSession& s, const Msg&) { answerWord(s, *panel, code, normal); };
    };
    for (int code : {5, 15, 16, 17, 18, 19, 29, 30, 38, 46, 49, 70}) sim.setHandler(uint8_t(code), word(code, 1));
    for (int code : {21, 24, 43, 77}) sim.setHandler(uint8_t(code), word(code, 48));

    sim.setHandler(4, [panel](PanelSession& s, const Msg&) {
        int32_t count;
        int countBytes, bad, faultPacket;
        EventFault fault;
        std::vector<std::vector<uint8_t>> crafted;
        {
            std::lock_guard l(panel->lock);
            count = panel->eventCount;
            countBytes = panel->eventCountBytes;
            bad = panel->badPacket;
            fault = panel->eventFault;
            faultPacket = panel->eventFaultPacket;
            crafted = panel->eventPackets;
        }
        uint8_t c[8] = {};
        putU32(c, uint32_t(count));
        // The clamp keeps the send within `c`; more than four bytes means zeros after the count.
        // Any other size than 4, or a count outside 0 to 11500, ends the answer here without
        // packets.
        if (!s.send(c, std::clamp(countBytes, 0, 8)) || countBytes != 4 || count < 0 || count > 11500) return;
        if (!crafted.empty()) {
            for (const auto& packet : crafted)
                if (!s.send(packet)) return;
            return;
        }
        // 120 records make (119 / 50) + 1 = 3 packets, 100 make 2, and an empty log makes 1.
        const int packets = count == 0 ? 1 : (count - 1) / 50 + 1;
        for (int i = 0; i < packets; ++i) {
            const int first = 50 * i;
            // For 120 records the last packet starts at 100 and takes min(120, 150) - 100 = 20.
            auto packet = SimCommandPanel::EventPacketFor(first, std::max(0, std::min(count, first + 50) - first));
            if (i == bad) putU16(packet.data(), uint16_t(packet.size() + 100));
            if (i == faultPacket) {
                switch (fault) {
                case EventFault::None: break;
                case EventFault::LengthPastData: putU16(packet.data(), uint16_t(packet.size() + 100)); break;
                case EventFault::LengthOver:
                    // A full packet unpacks to 50 * 64 = 3200 bytes, so 3201 is one too many. The
                    // packet really carries that many bytes, so only the limit is broken and not
                    // the match between length and data.
                    packet.resize(2 + 3201, 0);
                    putU16(packet.data(), 3201);
                    break;
                case EventFault::BadData:
                    // A flag byte marking a copy, and a copy 1000 bytes back at the start.
                    packet = {3, 0, 0x01, 0x03, 0xE8};
                    break;
                // Packets before this one have already gone out: with eventFaultPacket = 1 one
                // packet arrives and then nothing.
                case EventFault::Silent: return;
                }
            }
            if (!s.send(packet)) return;
        }
    });

    sim.setHandler(7, [panel](PanelSession& s, const Msg&) {
        std::vector<uint8_t> scan;
        {
            std::lock_guard l(panel->lock);
            scan = panel->moduleScan;
        }
        s.send(scan);
    });

    sim.setHandler(13, [panel](PanelSession& s, const Msg& m) {
        {
            std::lock_guard l(panel->lock);
            // Keeps at most the eight bytes after the code; a shorter message leaves a shorter
            // clock.
            panel->clock.assign(m.begin() + 1, m.begin() + std::min<size_t>(m.size(), 9));
        }
        answerWord(s, *panel, 13, 1);
    });

    sim.setHandler(22, [panel](PanelSession& s, const Msg& m) {
        const size_t n = m.size() > 1 ? m[1] : 0;
        const uint8_t command = m.size() > 2 ? m[2] : 0;
        {
            std::lock_guard l(panel->lock);
            // The length byte counts itself: with 3 there, m[1] to m[3] are kept. A length beyond
            // the message is cut at its end.
            panel->hubRequests.emplace_back(m.begin() + 1, m.begin() + std::min(m.size(), 1 + n));
        }
        // A false result ends the handler; after a true one the request goes on to the ordinary
        // word and answer below.
        if (IsHubBackupCommand(command) && !AnswerHubBackupRequest(s, command, panel->hubBackup, wordFor(*panel, 22, 48)))
            return;
        const int32_t w = wordFor(*panel, 22, 48);
        if (w != -1) s.sendStatusWord(w);
        // Only the word 48 is followed by an answer, so any override, -1 included, also suppresses
        // the data.
        if (w != 48) return;
        std::vector<uint8_t> out;
        {
            std::lock_guard l(panel->lock);
            out = panel->hubAnswer;
        }
        if (!out.empty()) s.send(out);
    });

    sim.setHandler(25, [panel](PanelSession& s, const Msg&) {
        QByteArray text;
        {
            std::lock_guard l(panel->lock);
            text = panel->smsReply;
        }
        // The closing zero is part of the message, so an empty text still sends one byte.
        text.append('\0');
        s.send(reinterpret_cast<const uint8_t*>(text.constData()), int(text.size()));
    });

    sim.setHandler(35, [panel](PanelSession& s, const Msg&) {
        // For any other panel kind the command stays unanswered.
        if (s.simulator().config().panelKind != 'y') return;
        QByteArray text;
        {
            std::lock_guard l(panel->lock);
            text = panel->pingText;
        }
        text.append('\0');
        s.send(reinterpret_cast<const uint8_t*>(text.constData()), int(text.size()));
    });

    sim.setHandler(39, [panel](PanelSession& s, const Msg&) {
        const int32_t w = wordFor(*panel, 39, 2);
        if (w != -1) s.sendStatusWord(w);
        if (w != 2) return;
        std::vector<uint8_t> info;
        {
            std::lock_guard l(panel->lock);
            info = panel->firmwareInfo;
        }
        if (!info.empty()) s.send(info);
    });
    sim.setHandler(40, word(40, 2));

    // User codes and voice messages.
    InstallUserCodeHandlers(sim, *panel);

    sim.setHandler(74, [panel](PanelSession& s, const Msg& m) {
        const int32_t w = wordFor(*panel, 74, 48);
        if (w != -1) s.sendStatusWord(w);
        if (w != 48) return;
        std::vector<uint8_t> set;
        int extra;
        {
            std::lock_guard l(panel->lock);
            // What was written to that touch panel, else the screens given.
            const size_t touch = m.size() > 1 ? m[1] : 0;
            set = touch < panel->panelScreens.size() && !panel->panelScreens[touch].empty() ? panel->panelScreens[touch]
                                                                                            : panel->screenSet;
            extra = panel->screenLengthExtra;
        }
        auto answer = compressed(set);
        // Changed after compressing, so the data stay intact and only the length word is off by
        // `extra`; 0 leaves it right.
        putU16(answer.data(), uint16_t(getU16(answer.data()) + extra));
        s.send(answer);
    });

    sim.setHandler(75, [panel](PanelSession& s, const Msg& m) {
        if (m.size() < 4) return;
        const uint32_t length = getU16(m.data() + 2);
        Msg data;
        // The request carries the touch panel in byte 1 and the length in bytes 2 and 3; the data
        // follow as a message of their own. One shorter than announced ends the command without a
        // word.
        if (!s.receive(data, s.simulator().config().exchangeTimeoutMs) || data.size() < length) return;
        std::vector<uint8_t> set(3888, 0);
        uint32_t capacity = uint32_t(set.size());
        // `capacity` goes in as the 3888 bytes of room and comes back as the real size. Data that
        // do not unpack leave both kept copies as they were.
        if (LzjbDecompress(data.data(), set.data(), length, capacity) == LzjbOk) {
            set.resize(capacity);
            std::lock_guard l(panel->lock);
            panel->writtenScreens = set;
            // Kept per touch panel so that command 74 reads back what was written to that one.
            if (m[1] < panel->panelScreens.size()) panel->panelScreens[m[1]] = set;
        }
        answerWord(s, *panel, 75, 48);
    });

    sim.setHandler(76, [panel](PanelSession& s, const Msg& m) {
        if (m.size() < 2 || m[1] != 0) return;
        QByteArray text;
        {
            std::lock_guard l(panel->lock);
            text = panel->busText;
        }
        text.append('\0');
        s.send(reinterpret_cast<const uint8_t*>(text.constData()), int(text.size()));
    });
}

} // namespace kyr::sim
