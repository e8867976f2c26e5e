/*
 * Hands a request to the sink and, if the sink refuses it, beeps and shows a status text before
 * returning false.
 */
#include "protocol/command_sink.h"

#include "image/feedback.h"
#include "image/texts.h"

namespace kyr {

bool QueueOrReport(CommandSink& sink, Feedback& feedback, int32_t command, int32_t parameter,
                   std::span<const uint8_t> arguments) {
    if (sink.queue(command, parameter, arguments)) return true;
    feedback.errorBeep();
    feedback.showStatus(Tr(QStringLiteral("MSG_command_refused")));
    return false;
}

} // namespace kyr
