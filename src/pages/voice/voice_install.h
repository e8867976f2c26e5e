#pragma once
// The voice-message buttons installed on the options page's call settings: they queue
// their uploads on the connection's sink and ask the last status poll whether the modem
// is ready. The application hands over the sink and the poll and calls the installer.
#include <functional>
#include <memory>

namespace kyr {

class CommandSink;
class Feedback;
struct OnlineStatus;
class OptionsPage;
class VoiceMessages;

struct VoiceMessagesSite {
    CommandSink& sink;
    Feedback& feedback;
    // The communication thread runs (a panel connection is open).
    std::function<bool()> linkOpen;
    // The last good poll (null before the first).
    std::function<std::shared_ptr<const OnlineStatus>()> lastPoll;
};

VoiceMessages* InstallVoiceMessages(OptionsPage& options, VoiceMessagesSite site);

} // namespace kyr
