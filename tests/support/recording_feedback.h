#pragma once
#include <QString>
#include <QStringList>

#include "image/feedback.h"

namespace kyr::test {

// Records everything the program tells the user.
class RecordingFeedback : public Feedback {
public:
    QStringList statuses, popUps, errorBoxes, questions;
    QStringList errorCaptions;   // one per error box; empty for the plain "Błąd" box
    int errorBeeps = 0, infoBeeps = 0, reminders = 0;
    bool answer = true;

    void showStatus(const QString& t) override { statuses << t; }
    void showPopUp(const QString& t) override { popUps << t; }
    void errorBox(const QString& t) override { errorBoxes << t; errorCaptions << QString(); }
    void captionedErrorBox(const QString& c, const QString& t) override { errorBoxes << t; errorCaptions << c; }
    bool askQuestion(const QString& t) override { questions << t; return answer; }
    void errorBeep() override { ++errorBeeps; }
    void infoBeep() override { ++infoBeeps; }
    void remindToSend() override { ++reminders; }
};

} // namespace kyr::test
