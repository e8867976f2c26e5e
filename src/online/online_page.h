#pragma once
// The online page of the main window: the panel's supplies and clock, modem, WiFi/LAN and
// remote links, partitions, panel timers, the service switch, the trouble lists, the alarm
// list and the network monitor, refreshed from every status poll. It reads one poll's
// snapshot per call and keeps nothing of the panel's state beyond what its lists need to
// announce a change once.
#include <array>
#include <functional>
#include <memory>
#include <optional>

#include <QWidget>

#include "image/texts.h"
#include "protocol/alarms.h"
#include "protocol/online_status.h"
#include "protocol/troubles.h"

class QCheckBox;
class QGridLayout;
class QLabel;
class QListWidget;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;

namespace kyr {

class StatusGrid;
class TableGrid;
class ModuleNames;
struct DiagnosticInputs;

// What the page needs of the rest of the program; an empty function does nothing.
struct OnlinePageContext {
    std::function<QString(int input)> inputName;          // 0-63
    std::function<QString(int zone)> zoneName;            // 0-3
    std::function<QString()> handshakeText1, handshakeText2;
    std::function<void(const QString&)> popUp;
    std::function<void()> infoBeep, errorBeep;
    // The script error line for the logic pages' own label (the page's label shows it too).
    std::function<void(const QString&)> logicMessage;
    const ModuleNames* moduleNames = nullptr;
};

class OnlinePage : public QWidget {
    Q_OBJECT
public:
    explicit OnlinePage(QWidget* parent = nullptr);

    OnlinePageContext context;

    // One good poll (window thread): the values and then what runs on every poll, as the
    // feed calls them. `events` says what is new since the poll before.
    void ShowOnlineStatus(const OnlineStatus& status, const OnlineEvents& events, const QString& cellInfoText);
    // The same in two parts, for the poll feed: what only paints the page (skipped while it
    // is not shown), and what runs on every poll: the network monitor, the service switch's
    // count, the alarm list and the announcements.
    void ShowOnlineValues(const OnlineStatus& status);
    void RecordOnlineStatus(const OnlineStatus& status, const OnlineEvents& events, const QString& cellInfoText);
    // The link came up: nothing of an earlier panel stays in the trouble lists.
    void ConnectionOpened();

    // Appends a line to the alarm list in its colour, as plain text.
    void AppendAlarmLine(const QString& text, const Rgb& colour);
    // Appends a line to the network monitor (plain text).
    void AppendNetMonitor(const QString& text);

    // The report's share of the page.
    void FillReport(DiagnosticInputs& in) const;

    // The switch was moved by the user: the next six polls leave it alone.
    void ServiceSwitchMoved() { serviceRefreshCount_ = 0; }

    StatusGrid* online_status = nullptr;
    StatusGrid* modem_stat = nullptr;
    StatusGrid* wifi_status = nullptr;
    StatusGrid* remoteconnections = nullptr;
    TableGrid* strefa_online = nullptr;
    QListWidget* awariapcb = nullptr;
    QListWidget* awariemodem = nullptr;
    QListWidget* awarieexp = nullptr;
    QPlainTextEdit* alarm_panel = nullptr;
    QPlainTextEdit* net_monitor = nullptr;
    QProgressBar* netlevel = nullptr;
    QProgressBar* wifilevel = nullptr;
    QCheckBox* serwis = nullptr;
    QLabel* serviceicon = nullptr;
    QLabel* connectedIndicator = nullptr;
    QLabel* mqttIndicator = nullptr;
    std::array<QLabel*, 4> timerImages{};
    QLabel* logicmessage = nullptr;
    // Buttons of the online windows and tools; their handlers are set by the owner.
    QPushButton* showInputs = nullptr;       // "Podgląd stanu wejść"
    QPushButton* showOutputs = nullptr;      // "Podgląd stanu wyjść"
    QPushButton* showTemperatures = nullptr; // "Wykres temperatur"
    QPushButton* showSms = nullptr;          // SMS command simulator
    QPushButton* showSensors = nullptr;      // "Podgląd stanu czujników"
    // Where the online command buttons go (their feature fills it).
    QWidget* commandArea = nullptr;

    const TroubleLists& troubles() const { return troubles_; }

    void retranslate();

private:
    void showSupplies(const OnlineStatus& s);
    void showModem(const SystemStatus& s);
    void showNetwork(const OnlineStatus& s);
    void showRemote(const SystemStatus& s);
    void showService(const SystemStatus& s);
    void showPartitions(const SystemStatus& s);
    void showAlarms(const OnlineStatus& s, const OnlineEvents& events);
    void showTroubles(const OnlineStatus& s);
    // Fills the lists named from the troubles kept.
    void fillTroubleLists(bool panel, bool modem, bool modules);
    void showTimers(const OnlineStatus& s);
    void showNfcTag(const OnlineEvents& events);
    void setIndicator(QLabel* label, const QString& text, bool on);

    // What the supplies, modem, network and remote rows were last painted from: they
    // depend on nothing else, and most polls repeat it (the panel's clock turns once a
    // second, the polls come five times a second).
    struct ShownValues {
        std::optional<std::array<uint8_t, SystemStatus::Size>> system;
        std::optional<std::array<uint8_t, NetworkStatus::Size>> network;
        Language language = Language::Polish;
        QString handshake1, handshake2;
        bool operator==(const ShownValues&) const = default;
    };
    ShownValues shownNow(const OnlineStatus& s) const;
    std::optional<ShownValues> shown_;
    // The poll the values were last shown from, shown again in a new language.
    std::optional<OnlineStatus> lastShown_;

    TroubleLists troubles_;
    int serviceRefreshCount_ = 0;
    std::vector<std::pair<QWidget*, QString>> captions_;
};

// Colours of the online view (red, green, blue).
namespace OnlineColour {
inline QColor Green() { return QColor(122, 180, 155); }
inline QColor Red() { return QColor(255, 0, 0); }
inline QColor Orange() { return QColor(255, 165, 0); }
inline QColor Yellow() { return QColor(255, 255, 0); }
} // namespace OnlineColour

} // namespace kyr
