#include "sim/sim_shutters.h"

#include <algorithm>
#include <memory>

#include "image/settings_records.h"
#include "image/shutter_records.h"
#include "protocol/status_block.h"
#include "sim/panel_simulator.h"
#include "sim/sim_hub.h"

namespace kyr::sim {

namespace {

using Clock = SimShutterTravel::Clock;
constexpr uint8_t PresentBit = 0x40, UpArrowBit = 0x80, DownArrowBit = 0x80, PositionBits = 0x7F;
// The motor current while a shutter runs, in steps of 50 mA.
constexpr uint8_t RunningCurrentSteps = 6;
constexpr int RadioControllers = 16;

// Where a shutter that has not been driven yet stands: what the status block reports.
int standingIn(const std::vector<uint8_t>& block, int shutter) {
    const size_t at = size_t(status::ShutterStatus + 3 * shutter + 1);
    if (at >= block.size()) return 0;
    const int position = block[at] & PositionBits;
    return position <= 100 ? position : 0;
}

// A radio controller's status byte names its states with some values (22 no shutter,
// 23 unknown, 24 calibrating, 30 and 31 a click): a running shutter shows the position
// next to them instead.
int radioPosition(int position) {
    if (position >= 22 && position <= 24) return 21;
    if (position == 30 || position == 31) return 29;
    return position;
}

bool drives(uint8_t action) {
    return action == ShutterAction::Raise || action == ShutterAction::Lower || action == ShutterAction::Stop ||
           action == ShutterAction::Position;
}

void command(SimShutterTravel& t, uint8_t action, uint8_t position, int standing, int travelMs, Clock::time_point now) {
    switch (action) {
    case ShutterAction::Raise: t.runTo(100, standing, travelMs, now); break;
    case ShutterAction::Lower: t.runTo(0, standing, travelMs, now); break;
    case ShutterAction::Position: t.runTo(std::min<int>(position, 100), standing, travelMs, now); break;
    default: t.stop(standing, now); break;
    }
}

// The shutters a command names: one, the members of a group (from the panel's settings)
// or all of them.
std::vector<int> shuttersOf(uint8_t target, uint8_t index, const SettingsRecords* records) {
    std::vector<int> out;
    if (target == ShutterTarget::One && index < ShutterCount) out.push_back(index);
    if (target == ShutterTarget::Group && index < ShutterGroupCount && records)
        for (int n = 0; n < ShutterCount; ++n)
            if (records->shutters.group[index].members & (1u << n)) out.push_back(n);
    if (target == ShutterTarget::All)
        for (int n = 0; n < ShutterCount; ++n) out.push_back(n);
    return out;
}

// Which of the hub's controllers each shutter is on (a VRB-W shutter, its channel 1-16),
// from the settings of image `generation`; the caller holds the panel's lock.
void takeControllers(SimShutterPanel& p, const SettingsRecords* records, int generation) {
    if (!records || generation == p.settingsSeen) return;
    for (int n = 0; n < ShutterCount; ++n) {
        const ShutterRecord& r = records->shutters.shutter[n];
        const bool radio = r.driver == ShutterDriver::Controller && r.channel >= 1 && r.channel <= RadioControllers;
        p.controllers[size_t(n)] = int8_t(radio ? r.channel - 1 : -1);
    }
    p.settingsSeen = generation;
}

SimHubShutter* controllerOf(const SimShutterPanel& p, int n) {
    const int k = p.controllers[size_t(n)];
    return p.hub && k >= 0 ? &p.hub->shutters[size_t(k)] : nullptr;
}

// A shutter not driven yet on a radio controller, as the controller reports itself: its
// position (or the code of its state) and the way it runs. The caller holds the hub's lock.
void putController(const SimHubShutter& c, uint8_t* s, Clock::time_point now) {
    constexpr int NoShutter = 22;
    const uint8_t f = c.present ? c.flagsAt(now) : uint8_t(NoShutter << 3);
    const int code = f >> 3;
    const bool position = c.present && (f & 0x04) == 0 && code <= 20;
    s[0] = uint8_t(PresentBit | ((f & 0x01) ? UpArrowBit : 0));
    s[1] = uint8_t((position ? radioPosition(code * 5) : code) | ((f & 0x02) ? DownArrowBit : 0));
    s[2] = 0;
}

} // namespace

int SimShutterTravel::positionAt(Clock::time_point now) const {
    if (!driven || from == to) return from;
    const long long elapsed = std::max<long long>(0, std::chrono::duration_cast<std::chrono::milliseconds>(now - since).count());
    const long long moved = elapsed * 100 / std::max(1, travelMs);
    if (to > from) return int(std::min<long long>(to, from + moved));
    return int(std::max<long long>(to, from - moved));
}

int SimShutterTravel::directionAt(Clock::time_point now) const {
    if (positionAt(now) == to) return 0;
    return to > from ? 1 : -1;
}

void SimShutterTravel::runTo(int target, int standing, int travel, Clock::time_point now) {
    from = driven ? positionAt(now) : standing;
    to = std::clamp(target, 0, 100);
    travelMs = travel;
    since = now;
    driven = true;
}

void SimShutterTravel::stop(int standing, Clock::time_point now) {
    from = driven ? positionAt(now) : standing;
    to = from;
    since = now;
    driven = true;
}

void InstallShutterHandlers(PanelSimulator& sim, SimShutterPanel& panel) {
    SimShutterPanel* p = &panel;
    PanelSimulator* simulator = &sim;
    sim.setHandler(50, [p, simulator](PanelSession&, const std::vector<uint8_t>& m) {
        std::array<uint8_t, 4> args{};
        std::copy_n(m.begin() + 1, std::min<size_t>(m.size() > 0 ? m.size() - 1 : 0, 4), args.begin());
        {
            std::lock_guard l(p->lock);
            p->controls.push_back(args);
            if (p->stuck) return;
        }
        const uint8_t target = args[0], action = args[1], index = args[2], position = args[3];
        if (!drives(action)) return;
        // The panel knows its shutters, groups and radio controllers from its settings.
        const int generation = simulator->imageGeneration();
        const std::unique_ptr<SettingsRecords> records = simulator->records();
        const std::vector<uint8_t> block = simulator->statusBlock();
        const auto now = Clock::now();
        std::lock_guard l(p->lock);
        takeControllers(*p, records.get(), generation);
        for (int n : shuttersOf(target, index, records.get())) {
            SimShutterTravel& travel = p->shutters[size_t(n)];
            SimHubShutter* controller = controllerOf(*p, n);
            if (!controller) {
                command(travel, action, position, standingIn(block, n), p->travelMs, now);
                continue;
            }
            // A missing or failed controller runs nothing; a working one runs, and the
            // panel reports the shutter as the controller goes.
            std::lock_guard hubLock(p->hub->lock);
            if (!controller->drivable()) continue;
            command(controller->travel, action, position, (controller->flags >> 3) * 5, p->travelMs, now);
            travel = controller->travel;
        }
    });
    sim.setHandler(51, [p](PanelSession&, const std::vector<uint8_t>& m) {
        std::array<uint8_t, 2> args{};
        std::copy_n(m.begin() + 1, std::min<size_t>(m.size() > 0 ? m.size() - 1 : 0, 2), args.begin());
        std::lock_guard l(p->lock);
        p->calibrations.push_back(args);
    });
    // Each poll reports the driven shutters where they are now: present, the arrow of the
    // way they run and the motor's current while it runs; a shutter on a radio controller
    // as its controller goes, driven or not.
    sim.addStatusFilter([p, simulator](std::vector<uint8_t>& block, int) {
        std::unique_ptr<SettingsRecords> records;
        const int generation = simulator->imageGeneration();
        {
            std::lock_guard l(p->lock);
            if (generation != p->settingsSeen && p->hub) records = simulator->records();
        }
        const auto now = Clock::now();
        std::lock_guard l(p->lock);
        takeControllers(*p, records.get(), generation);
        for (int n = 0; n < ShutterCount; ++n) {
            const SimShutterTravel& t = p->shutters[size_t(n)];
            const size_t at = size_t(status::ShutterStatus + 3 * n);
            if (at + 3 > block.size()) break;
            const SimHubShutter* controller = controllerOf(*p, n);
            if (!t.driven) {
                if (controller) {
                    std::lock_guard hubLock(p->hub->lock);
                    putController(*controller, block.data() + at, now);
                }
                continue;
            }
            const int direction = t.directionAt(now);
            int position = t.positionAt(now);
            if (controller) position = radioPosition(position);
            block[at] = uint8_t(PresentBit | (direction > 0 ? UpArrowBit : 0) | (direction != 0 ? RunningCurrentSteps : 0));
            block[at + 1] = uint8_t(position | (direction < 0 ? DownArrowBit : 0));
            block[at + 2] = 0;
        }
    });
}

} // namespace kyr::sim
