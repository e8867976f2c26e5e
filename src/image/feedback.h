#pragma once
// One door for everything the program tells the user: status line, pop-up, message
// boxes, the two system sounds and the "send the settings to the panel" reminder.
// The main window implements it; tests record it.
#include <QString>

namespace kyr {

class Feedback {
public:
    virtual ~Feedback() = default;
    virtual void showStatus(const QString& text) = 0;   // status line, cleared after 2000 ms
    virtual void showPopUp(const QString& text) = 0;    // texts of five characters or fewer are not shown
    virtual void errorBox(const QString& text) = 0;     // caption "Błąd" (text 4), OK button
    // An error box with a caption of its own (e.g. the version mismatch box).
    virtual void captionedErrorBox(const QString& caption, const QString& text) { (void)caption; errorBox(text); }
    virtual bool askQuestion(const QString& text) = 0;  // caption "Pytanie", Yes/No; true on Yes
    virtual void errorBeep() = 0;
    virtual void infoBeep() = 0;
    virtual void remindToSend() = 0;
};

// Swallows everything; the answer to every question is No.
class NullFeedback final : public Feedback {
public:
    void showStatus(const QString&) override {}
    void showPopUp(const QString&) override {}
    void errorBox(const QString&) override {}
    void captionedErrorBox(const QString&, const QString&) override {}
    bool askQuestion(const QString&) override { return false; }
    void errorBeep() override {}
    void infoBeep() override {}
    void remindToSend() override {}
};

} // namespace kyr
