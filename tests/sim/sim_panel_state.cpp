/*
 * Gives the simulated panel a state that lives on between polls: a running clock, the service mode
 * and armed partitions. A status filter writes it into the poll's block, while commands 13, 49 and
 * 25 (clock, service mode, SMS) change it through handlers wrapped around the ones installed
 * before. An SMS is checked against the user codes, may arm or disarm partitions and is answered
 * with their state; a text that is no such command goes to the wrapped handler. The state and the
 * command panel have a mutex each, and no function here holds both at once.
 */
#include "sim/sim_panel_state.h"

#include <algorithm>
#include <cstddef>

#include <QRegularExpression>
#include <QStringList>

#include "image/settings_records.h"
#include "image/text_fields.h"
#include "image/user_codes.h"
#include "protocol/status_block.h"
#include "sim/panel_simulator.h"
#include "sim/sim_commands.h"

namespace kyr::sim {

namespace {

constexpr uint8_t CmdPanelClock = 13, CmdPanelSms = 25, CmdPanelService = 49;
constexpr int ClockAt = 170;
constexpr uint8_t ClockSetBit = 0x40, ServiceModeBit = 0x01, NightArmBit = 0x08;
constexpr int SmsTextBytes = 160;
constexpr uint16_t LineAtRestMv = 1200;

// The status word a command of `code` gets now (SimCommandPanel::words, else `normal`).
int32_t panelWordFor(const SimCommandPanel& commands, int code, int32_t normal) {
    std::lock_guard l(commands.lock);
    const auto it = commands.words.find(code);
    return it == commands.words.end() ? normal : it->second;
}

// The partitions a code may arm and disarm: bits 0-3; 0 for a code the panel does not know.
unsigned partitionsOfCode(const SimCommandPanel& commands, const QString& code) {
    // Codes are compared as UTF-8 bytes here and as text for the user rows below.
    const QByteArray typed = code.toUtf8();
    std::lock_guard l(commands.lock);
    // The master code has to fill the whole code width and gives all four partitions.
    if (typed.size() == UserCodeWidth && typed == commands.users.masterCode) return 0x0F;
    for (int u = 0; u < UserRowCount; ++u) {
        const size_t at = size_t(u) * sizeof(UserRecord);
        // The user table may be shorter than the full number of rows; the search ends at the first
        // record that does not fit whole.
        if (at + sizeof(UserRecord) > commands.userCodes.size()) break;
        const uint8_t* user = commands.userCodes.data() + at;
        const QString held = Utf8FieldToText(user + offsetof(UserRecord, code), UserCodeWidth);
        // An empty code marks a row that can't match. A known user without any partition right
        // also returns 0, so the sender gets the same reply as for an unknown code.
        if (!held.isEmpty() && held == code) return user[offsetof(UserRecord, rights)] & 0x0Fu;
    }
    return 0;
}

// "1,2,3,4" or "1, 3" as the partitions 0-3; false when a number is missing or not 1-4.
bool partitionList(const QStringList& words, unsigned& mask) {
    mask = 0;
    // The words are joined without a space, so "1," and "3" become "1,3" and give the mask 5. "1
    // 3" without a comma becomes "13" and is rejected. An empty list leaves one empty part, which
    // fails as a number.
    const QStringList parts = words.join(QString()).split(u',');
    for (const QString& part : parts) {
        bool ok = false;
        const int n = part.toInt(&ok);
        if (!ok || n < 1 || n > 4) return false;
        mask |= 1u << (n - 1);
    }
    return mask != 0;
}

// Service mode hides the arming state of the partition.
QString stateWord(uint8_t code, bool service) {
    if (service) return QStringLiteral("tryb serwisowy");
    switch (code) {
    case partition_code::Armed: return QStringLiteral("uzbrojona");
    case partition_code::ExitTime: return QStringLiteral("czas na wyjście");
    default: return QStringLiteral("rozbrojona");
    }
}

} // namespace

QDateTime SimPanelState::clock() const {
    std::lock_guard l(lock);
    // Only the distance to the host's clock is stored, so the simulated clock runs on without a
    // timer.
    return QDateTime::currentDateTime().addMSecs(clockOffsetMs);
}

// Needs six readable bytes: year after 2000, month, day, hour, minute, second. An impossible date
// such as 24, 2, 30 returns false and leaves the clock as it was.
bool SimPanelState::setClock(const uint8_t* r) {
    const QDate date(2000 + r[0], r[1], r[2]);
    const QTime time(r[3], r[4], r[5]);
    if (!date.isValid() || !time.isValid()) return false;
    std::lock_guard l(lock);
    clockOffsetMs = QDateTime::currentDateTime().msecsTo(QDateTime(date, time));
    return true;
}

// Nothing switches a partition from exit time to armed; each call compares the end of the exit
// time with the present moment. A number outside 0-3 is clamped to the nearest partition.
uint8_t SimPanelState::partitionCode(int p) const {
    std::lock_guard l(lock);
    const Partition& part = partitions[size_t(std::clamp(p, 0, 3))];
    if (!part.armed) return partition_code::Disarmed;
    return Clock::now() < part.exitEnds ? partition_code::ExitTime : partition_code::Armed;
}

void SimPanelState::fillStatus(std::vector<uint8_t>& block) const {
    if (block.size() < size_t(ClockAt + 6)) return;
    // clock() and partitionCode() lock the mutex themselves, so this function takes it just for
    // the short read of the service mode.
    const QDateTime now = clock();
    const int fields[6] = {now.date().year() - 2000, now.date().month(), now.date().day(),
                           now.time().hour(), now.time().minute(), now.time().second()};
    for (int k = 0; k < 6; ++k) block[size_t(ClockAt + k)] = uint8_t(fields[k]);
    bool service;
    {
        std::lock_guard l(lock);
        service = serviceMode;
    }
    uint8_t& panelBits = block[status::PanelBitsByte];
    // The service bit is cleared first and then set from the state, so a value already in the
    // block does not survive.
    panelBits = uint8_t((panelBits | ClockSetBit) & ~ServiceModeBit);
    if (service) panelBits |= ServiceModeBit;
    for (int p = 0; p < 4; ++p) {
        uint8_t* partition = block.data() + status::SystemStatus + 112 + 8 * p;
        // Replaces the low half of the byte with the partition's code and keeps the upper half.
        partition[0] = uint8_t((partition[0] & 0xF0) | partitionCode(p));
        partition[1] = uint8_t(partition[1] & ~NightArmBit);
    }
    // Lines at rest: a detector on a closed loop reads about 1.2 V. Lines the poll left at
    // 0 V would read "zwarcie" on every input of a panel that is simply idle.
    for (int k = 0; k < 64; ++k) {
        const size_t at = size_t(status::LineValues + 2 * k);
        // A line counts as unset only when both bytes are 0; a value that the block already has is
        // kept.
        if (at + 1 >= block.size() || block[at] != 0 || block[at + 1] != 0) continue;
        // Low byte first: 1200 mV is 0x04B0, stored as B0 04.
        block[at] = uint8_t(LineAtRestMv & 0xFF);
        block[at + 1] = uint8_t(LineAtRestMv >> 8);
    }
}

// Expects the code, the command and, for "zal" and "wyl", the partitions, as in "<code> zal 1, 3".
// An empty result means that the text is no such command, which the caller takes as a sign to pass
// it on; a wrong code, number or right gets a reply of its own.
QByteArray AnswerPanelSms(SimPanelState& state, const SimCommandPanel& commands, const QString& text,
                          const std::array<QString, 4>& zoneNames, const std::array<int, 4>& exitTimes) {
    QStringList words = text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
    if (words.size() < 2) return {};
    const QString command = words[1].toLower();
    const bool arm = command == QLatin1String("zal"), disarm = command == QLatin1String("wyl");
    if (!arm && !disarm && command != QLatin1String("stan")) return {};
    auto answer = [](const QString& reply) { return ToCp1250(reply); };

    const unsigned allowed = partitionsOfCode(commands, words[0]);
    if (allowed == 0) return answer(QStringLiteral("Błędny kod"));
    if (arm || disarm) {
        unsigned chosen = 0;
        if (!partitionList(words.mid(2), chosen)) return answer(QStringLiteral("Błędny numer strefy"));
        // Rights are checked for all chosen partitions before any is changed, so a refused message
        // changes nothing. Choosing 1 and 3 (mask 5) with rights to 1 alone leaves bit 2, and the
        // reply names partition 3.
        for (int p = 0; p < 4; ++p)
            if ((chosen & ~allowed) & (1u << p)) return answer(QStringLiteral("Brak uprawnień do strefy %1").arg(p + 1));
        std::lock_guard l(state.lock);
        for (int p = 0; p < 4; ++p) {
            if (!(chosen & (1u << p))) continue;
            SimPanelState::Partition& part = state.partitions[size_t(p)];
            if (disarm) {
                // Also resets the end of the exit time, so a later arming starts afresh.
                part = {};
            } else if (!part.armed) {
                // A partition that is already armed is skipped, so repeating the command does not
                // restart its exit time. An exit time of 0 or less arms at once.
                part.armed = true;
                part.exitEnds = SimPanelState::Clock::now() + std::chrono::seconds(std::max(0, exitTimes[size_t(p)]));
            }
        }
    }
    // Read in a block of its own because partitionCode below locks the same mutex.
    bool service;
    {
        std::lock_guard l(state.lock);
        service = state.serviceMode;
    }
    QStringList lines;
    for (int p = 0; p < 4; ++p) {
        const QString name = zoneNames[size_t(p)].isEmpty() ? QStringLiteral("Strefa %1").arg(p + 1) : zoneNames[size_t(p)];
        lines << name + QStringLiteral(": ") + stateWord(state.partitionCode(p), service);
    }
    return answer(lines.join(QStringLiteral(", ")));
}

// The handlers found now are the ones that get wrapped, so the command handlers have to be
// installed first. The lambdas keep plain pointers: `c` and `st` must live as long as the
// simulator can call them.
void InstallPanelState(PanelSimulator& sim, SimCommandPanel& c, SimPanelState& st) {
    SimCommandPanel* commands = &c;
    SimPanelState* state = &st;
    sim.addStatusFilter([state](std::vector<uint8_t>& block, int) { state->fillStatus(block); });

    const CommandHandler clock = sim.handler(CmdPanelClock);
    sim.setHandler(CmdPanelClock, [commands, state, clock](PanelSession& s, const std::vector<uint8_t>& m) {
        // The clock moves only if the command's status word is 1, so a test that overrides the
        // word also keeps the clock from changing. Seven bytes are the code and the six clock
        // fields. The wrapped handler runs in either case.
        if (m.size() >= 7 && panelWordFor(*commands, CmdPanelClock, 1) == 1) state->setClock(m.data() + 1);
        if (clock) clock(s, m);
    });

    const CommandHandler service = sim.handler(CmdPanelService);
    sim.setHandler(CmdPanelService, [commands, state, service](PanelSession& s, const std::vector<uint8_t>& m) {
        if (m.size() >= 2 && panelWordFor(*commands, CmdPanelService, 1) == 1) {
            std::lock_guard l(state->lock);
            // Any parameter other than 0 turns service mode on.
            state->serviceMode = m[1] != 0;
        }
        if (service) service(s, m);
    });

    const CommandHandler sms = sim.handler(CmdPanelSms);
    sim.setHandler(CmdPanelSms, [commands, state, sms](PanelSession& s, const std::vector<uint8_t>& m) {
        // Leaves out the command byte and reads at most 160 bytes of text.
        const int n = int(std::min<size_t>(m.size() > 0 ? m.size() - 1 : 0, SmsTextBytes));
        const QByteArray raw(reinterpret_cast<const char*>(m.data() + (m.empty() ? 0 : 1)), n);
        // The text ends at the first zero byte, so padding behind it is not taken as words.
        const QString text = FromCp1250(raw.left(int(raw.indexOf('\0') < 0 ? raw.size() : raw.indexOf('\0'))));
        std::array<QString, 4> names;
        std::array<int, 4> exitTimes{};
        // Read again for each message, so changed settings count from the next SMS on. Without
        // records the names stay empty, which gives "Strefa 1" and so on, and the exit times are
        // 0.
        if (const std::unique_ptr<SettingsRecords> records = s.simulator().records()) {
            for (int p = 0; p < 4; ++p) {
                const ZoneRecord& zone = records->zones.zone[p];
                names[size_t(p)] = Utf8FieldToText(zone.name, ZoneNameWidth);
                exitTimes[size_t(p)] = zone.exitTime;
            }
        }
        QByteArray reply = AnswerPanelSms(*state, *commands, text, names, exitTimes);
        if (reply.isEmpty()) {
            if (sms) sms(s, m);
            return;
        }
        // The closing zero is counted in the length and sent with the text.
        reply.append('\0');
        s.send(reinterpret_cast<const uint8_t*>(reply.constData()), int(reply.size()));
    });
}

} // namespace kyr::sim
