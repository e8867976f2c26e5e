/*
 * Connects the voice-message buttons to the options page: it takes the container from that page's
 * controls, wraps readiness and file choice in two callbacks, and gives them with the sink to a
 * new VoiceMessages owned by the container.
 */
#include "pages/voice/voice_install.h"

#include <QFileDialog>

#include "image/texts.h"
#include "pages/options/options_page.h"
#include "pages/voice/voice_messages.h"
#include "protocol/online_status.h"

namespace kyr {

VoiceMessages* InstallVoiceMessages(OptionsPage& options, VoiceMessagesSite site) {
    QWidget* container = options.controls().voiceMessages;
    VoiceMessages::Hooks hooks;
    // Bit 0 of byte 154 of the last poll, while a connection is open.
    hooks.modemReady = [linkOpen = site.linkOpen, lastPoll = site.lastPoll] {
        // A closed link, no poll yet or a poll without system data all count as not ready.
        if (!linkOpen || !linkOpen() || !lastPoll) return false;
        const auto online = lastPoll();
        return online && online->system && (online->system->modemBits() & ModemBit::Initialised) != 0;
    };
    hooks.chooseFile = [container](const QString& title, const QString& suggested) {
        return QFileDialog::getOpenFileName(container, title, suggested, TrId("IDS_VOICE_filter"));
    };
    return new VoiceMessages(container, site.sink, site.feedback, VoiceConverter(), std::move(hooks));
}

} // namespace kyr
