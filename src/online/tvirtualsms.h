#pragma once
// The SMS command simulator: composes a panel SMS command (user code, command word,
// arguments), sends it to the connected panel over the program's link as command 25 and
// shows the panel's answer.
#include <functional>
#include <vector>

#include <QStringList>

#include "widgets/shell_window.h"

class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace kyr {

class CommandQueue;
class CommandSink;
class Feedback;

// The command words of the list, in its order.
const QStringList& SmsCommandWords();
// The payload of command 25: the text in the panel's code page in 160 bytes (cut there;
// zero-terminated when shorter).
std::vector<uint8_t> SimulatedSmsArgs(const QString& text);

class Tvirtualsms : public ShellWindow {
    Q_OBJECT
public:
    explicit Tvirtualsms(QWidget* parent = nullptr);

    void attach(CommandSink& sink, CommandQueue* queue, Feedback& feedback);
    // The USSD code of the communication settings.
    std::function<QString()> ussdCode;

    void sendqueryClick();
    void sms_commands_comboChange(int index);
    // Macro n: 0 arm all, 1 disarm all, 2-5 arm zone 1-4, 6-9 disarm zone 1-4.
    void macroClick(int n);
    void prepaidClick();
    // The panel's answer (window thread); plain text.
    void AppendSmsBox(const QString& text);

    QLineEdit* sms_input = nullptr;
    QLineEdit* code_input = nullptr;
    QComboBox* sms_commands_combo = nullptr;
    QPushButton* sendquery = nullptr;
    QPushButton* arm_all_button = nullptr;
    QPushButton* disarm_all_button = nullptr;
    std::array<QPushButton*, 4> armZone{};      // AdvGlassButton1..4
    std::array<QPushButton*, 4> disarmZone{};   // AdvGlassButton5..8
    QPushButton* prepaid = nullptr;
    QPlainTextEdit* sms_box = nullptr;

    void retranslate() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void send();
    // The edit of the command text wide enough for its hint whole.
    void fitHint();
    CommandSink* sink_ = nullptr;
    CommandQueue* queue_ = nullptr;
    Feedback* feedback_ = nullptr;
    std::vector<std::pair<QWidget*, QString>> captions_;
};

} // namespace kyr
