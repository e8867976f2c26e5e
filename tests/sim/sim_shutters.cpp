#include "sim/sim_shutters.h"

#include <algorithm>

#include "protocol/status_block.h"
#include "sim/panel_simulator.h"

namespace kyr::sim {

void InstallShutterHandlers(PanelSimulator& sim, SimShutterPanel& panel) {
    SimShutterPanel* p = &panel;
    PanelSimulator* simulator = &sim;
    sim.setHandler(50, [p, simulator](PanelSession&, const std::vector<uint8_t>& m) {
        std::array<uint8_t, 4> args{};
        std::copy_n(m.begin() + 1, std::min<size_t>(m.size() > 0 ? m.size() - 1 : 0, 4), args.begin());
        bool stuck = false;
        {
            std::lock_guard l(p->lock);
            p->controls.push_back(args);
            stuck = p->stuck;
        }
        // One shutter to a position: the status poll reports it from now on.
        constexpr uint8_t One = 0, Position = 4;
        if (stuck || args[0] != One || args[1] != Position || args[2] >= status::ShutterCount) return;
        std::vector<uint8_t> block = simulator->statusBlock();
        const size_t at = size_t(status::ShutterStatus + 3 * args[2] + 1);
        if (at >= block.size()) return;
        block[at] = uint8_t((block[at] & 0x80) | std::min<uint8_t>(args[3], 100));
        simulator->setStatusBlock(std::move(block));
    });
    sim.setHandler(51, [p](PanelSession&, const std::vector<uint8_t>& m) {
        std::array<uint8_t, 2> args{};
        std::copy_n(m.begin() + 1, std::min<size_t>(m.size() > 0 ? m.size() - 1 : 0, 2), args.begin());
        std::lock_guard l(p->lock);
        p->calibrations.push_back(args);
    });
}

} // namespace kyr::sim
