// Every reply step of the communication thread (the command table, the settings read and
// write, the status poll, the restart): the fuzzer plays the panel's answers on the
// in-memory link after the request went out.
//
// Each input gets a thread object, a table and a link state of its own: what one input
// leaves behind (the transfer key a reply changed, the table's blocks and event buffer,
// the queue, the link flags) would make the next input's run depend on it, slow the runs
// down and make a crash impossible to replay from its input alone.
#include <cstdint>
#include <vector>

#include "support/fuzz_comm_rig.h"

using namespace kyr;
using namespace kyr::fuzz;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 4 || size > 200000) return 0;
    static const std::vector<int32_t> codes = CodesWithReplySteps();
    if (codes.empty()) return 0;
    // Byte 0: the code (among those with a reply step); byte 1: framing and panel kind;
    // byte 2: the request's parameter; byte 3: the panel's firmware version.
    CommRig rig(FramingOf(data[1]));
    LinkState& state = rig.state;
    state.fastUplink = data[1] & 0x80 ? 1 : 0;
    state.ltePanel = (data[1] & 0x40) != 0;
    state.searchModules = (data[1] & 0x20) != 0;
    state.moduleRescanPending = true;
    state.panelFirmwareVersion = data[3];

    CommandRequest request;
    request.command = codes[data[0] % codes.size()];
    request.parameter = data[2];
    request.arguments.assign(64, 0);
    rig.run(request, data + 4, size - 4);
    return 0;
}
