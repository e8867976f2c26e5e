#pragma once
// The fifteen voice-message buttons ("1" .. "9", "A" .. "F") of the call settings. A button
// lets the user choose an AMR or WAV file, converts a WAV file with ffmpeg, checks the AMR
// file and queues its upload. Each queued upload carries its own copy of the file, so a
// second one never changes what an earlier one still waiting sends.
#include <functional>
#include <QByteArray>
#include <QObject>
#include <QString>
#include <vector>

#include "pages/voice/voice_file.h"

class QGroupBox;
class QPushButton;
class QWidget;

namespace kyr {

class CommandSink;
class Feedback;
namespace kit { class Captions; }

class VoiceMessages : public QObject {
    Q_OBJECT
public:
    struct Hooks {
        // Bit 0 of byte 154 of the last status poll.
        std::function<bool()> modemReady;
        // The file the user chose for the message (empty: cancelled). Given the dialog's
        // title and the suggested name.
        std::function<QString(const QString& title, const QString& suggestedName)> chooseFile;
    };

    // Puts the buttons into `container` (the call settings' place for them).
    VoiceMessages(QWidget* container, CommandSink& sink, Feedback& feedback, VoiceConverter converter, Hooks hooks);

    // A button's click: uploads message `index` (0-14).
    void SendVoiceMessage(int index);
    // Chooses and prepares the file; empty when anything failed (already reported).
    QByteArray LoadVoiceFile(int index);

    QPushButton* button(int index) const { return buttons_.at(size_t(index)); }
    QGroupBox* group() const { return group_; }
    VoiceConverter& converter() { return converter_; }

private:
    CommandSink& sink_;
    Feedback& feedback_;
    VoiceConverter converter_;
    Hooks hooks_;
    kit::Captions* captions_;
    QGroupBox* group_;
    std::vector<QPushButton*> buttons_;
};

} // namespace kyr
