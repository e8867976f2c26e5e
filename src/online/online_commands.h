#pragma once
// The online command buttons of the online page: clock, SIM PIN, test SMS, e-mail and call,
// restarts, service and network-monitor modes, the LTE ping test, the module-bus
// statistics and the network monitor log. Each button only queues its request; the panel's
// answer comes back through the command table's hooks.
#include <functional>

#include <QWidget>

class QCheckBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace kyr {

class CommandQueue;
class CommandSink;
class Feedback;
class OnlinePage;
struct LinkFlags;
struct LinkState;

// Which buttons work on which link.
enum class OnlineButton { SetClock, SimPin, TestSms, TestEmail, CallTest, RestartModem, RestartPanel, RestartNetwork,
                          ServiceMode, Diagnostics, PingTest, BusStatistics, ClearBusCounters };
enum class LinkKindNow { Usb, DirectLan, Bridge };
// The text identifier of why the button cannot work on this link; empty when it can.
QString OnlineButtonRefusal(OnlineButton button, LinkKindNow link);

class OnlineCommands : public QWidget {
    Q_OBJECT
public:
    explicit OnlineCommands(OnlinePage& page, QWidget* parent = nullptr);

    void attach(CommandSink& sink, CommandQueue* queue, Feedback& feedback, const LinkState& state, const LinkFlags& flags);
    LinkKindNow linkKind() const;

    void settimebuttonClick();
    void setpinClick();
    void sendsmsClick();
    void sendemailClick();
    void calltestClick();
    void resetmodembuttonClick();
    void panelresetbuttonClick();
    void wifirestartbuttonClick();
    void serwisStateChanged(bool on);
    void eng_modeClick(bool on);
    void testPingButtonClick();
    void getzoreknetClick();
    void neterrorsclearbuttonClick();
    void clearNetMonitorClick();
    void saveNetMonitorClick();
    // The network monitor's lines as the log file holds them; why not, in problem.
    bool SaveNetMonitor(const QString& path, QString* problem = nullptr);

    // Answers of the panel (window thread).
    void ShowBusDiagnostics(const QString& text);
    void ClearDiagnosticSwitch();
    void RevertServiceSwitch(bool wasSwitchedOn);

    std::function<QString(const QString& fileName, const QString& filter)> chooseSaveFile;

    QPushButton *settimebutton = nullptr, *setpin = nullptr, *sendsms = nullptr, *sendemail = nullptr,
                *calltest = nullptr, *resetmodembutton = nullptr, *panelresetbutton = nullptr,
                *wifirestartbutton = nullptr, *testPingButton = nullptr, *getzoreknet = nullptr,
                *neterrorsclearbutton = nullptr, *AdvGlassButton26 = nullptr, *AdvGlassButton27 = nullptr;
    QLineEdit* smsonline = nullptr;
    QCheckBox* eng_mode = nullptr;
    QPlainTextEdit* zorekstatmemo = nullptr;

    void retranslate();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool allowed(OnlineButton button);
    bool queue(int command, int parameter, bool clearFirst, const std::vector<uint8_t>& args = {});

    OnlinePage& page_;
    CommandSink* sink_ = nullptr;
    CommandQueue* queue_ = nullptr;
    Feedback* feedback_ = nullptr;
    const LinkState* state_ = nullptr;
    const LinkFlags* flags_ = nullptr;
    std::vector<std::pair<QWidget*, QString>> captions_;
};

} // namespace kyr
