#pragma once
// The panel firmware update window: asks the panel for the newest firmware information
// (command 39), shows it, and tells the panel to update itself (command 40), counting the
// update's progress on a timer while the panel fetches and installs it.
#include <cstdint>
#include <optional>
#include <vector>

#include <QStringList>
#include <QTimer>

#include "widgets/shell_window.h"

class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;

namespace kyr {

class CommandSink;
class CommandQueue;
class Feedback;
struct LinkState;

// The three memo lines of a firmware information reply (version, date, description);
// empty when the reply carries no information (first byte 0 or negative as a signed byte).
// Fields are read only within the bytes received.
std::optional<QStringList> FirmwareInfoLines(const std::vector<uint8_t>& reply);

class Tupdatewin : public ShellWindow {
    Q_OBJECT
public:
    explicit Tupdatewin(QWidget* parent = nullptr);

    // The queue, the link flags and the feedback the window uses; set once at start.
    void attach(CommandSink& sink, CommandQueue* queue, LinkState& state, Feedback& feedback);

    void checkbuttonClick();
    void makeremoteupdateClick();
    // From the communication thread's reply steps (run in the window thread).
    void ShowFirmwareInfo(const std::vector<uint8_t>& reply);
    void AppendLine(const QString& line);
    void HideBusy();
    // The panel accepted the update: count its progress for about 110 s without holding
    // the window.
    void FirmwareUpdateProgress();
    bool updateRunning() const { return progressTimer_.isActive(); }
    // The communication thread has ended: nothing more will come from the panel, so the
    // progress and the busy indicator stop and the window says why.
    void CommThreadEnded();
    void setProgressStepMs(int ms) { progressTimer_.setInterval(ms); }

    QPlainTextEdit* firmwareinfo = nullptr;
    QPushButton* checkbutton = nullptr;
    QPushButton* makeremoteupdate = nullptr;
    QProgressBar* updateadvprogress = nullptr;
    QLabel* wii = nullptr;

    void retranslate() override;

Q_SIGNALS:
    void updateFinished();

private:
    void progressStep();

    CommandSink* sink_ = nullptr;
    CommandQueue* queue_ = nullptr;
    LinkState* state_ = nullptr;
    Feedback* feedback_ = nullptr;
    QTimer progressTimer_;
    int progress_ = 0;
};

} // namespace kyr
