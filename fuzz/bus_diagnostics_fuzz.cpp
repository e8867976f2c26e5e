// The module bus diagnostics answer (command 76): up to 1000 bytes from the panel, shown
// to the user as text. Whatever the bytes, the text shown is at most 1000 characters, has
// no zero in it, and nothing is read past the answer's buffer.
#include <cstdint>

#include "support/fuzz_comm_rig.h"

using namespace kyr;
using namespace kyr::fuzz;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1 || size > 20000) return 0;
    // Byte 0: framing and panel kind; the rest is what the panel says.
    CommRig rig(FramingOf(data[0]));
    rig.state.fastUplink = data[0] & 0x80 ? 1 : 0;
    int shown = 0;
    QString text;
    rig.table.hooks.ShowBusDiagnostics = [&](const QString& t) {
        ++shown;
        text = t;
    };
    CommandRequest request;
    request.command = CmdBusDiagnostics;
    request.parameter = 0;
    request.arguments.assign(64, 0);
    rig.run(request, data + 1, size - 1);
    if (shown > 1) __builtin_trap();
    if (shown == 1) {
        if (text.size() > 1000 || text.contains(QChar(0))) __builtin_trap();
        if (text != rig.thread->statusText) __builtin_trap();
    }
    return 0;
}
