#pragma once
// The page "Monitoring": how the panel reports to a monitoring station over TCP/IP or by
// SMS (protocol, addresses, object code and key, test transmission, the order of the
// reporting channels, the ContactID masks of input and system events), and a test SMS in
// the station's format. The APN texts of the same record are shown on the SIM page's grid,
// which the page is given with bindApnGrid.
//
// Driver calls (window thread):
//   reset of all settings: ResetMonitoringConfig()
//   new configuration:     MonitoringConfigToGUI()
//   settings to page:      MonitoringConfigToGUI()
//   page to settings:      GUIToMonitoringConfig()
//   main window creation:  CaptionPriorityLists()
#include <array>
#include <functional>
#include <QWidget>

#include "image/monitoring_records.h"
#include "widgets/page_kit.h"
#include "widgets/page_rules.h"

class QButtonGroup;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QPushButton;
class QToolButton;

namespace kyr {

class CommandSink;
class Feedback;
class SettingsModel;
namespace kit {
class CollapsiblePanel;
class DualList;
class KitGrid;
}

// Rows of the station settings grid (column 1 holds the values).
namespace GprsRow {
constexpr int ObjectCode = 1, Key = 2, KeyIsHex = 3, Address = 4, Port = 5, BackupAddress = 6, BackupPort = 7,
              TestPeriod = 8, TestCode = 9, Encryption = 10, NoSessionMonitoring = 11, Count = 12;
}

// Actions of the pop-up menu of the input-event grid.
enum class MaskAction { CheckRow, ClearRow, CheckColumn, ClearColumn, CheckAll, ClearAll };

// Only the hexadecimal digits of a typed key, in upper case, at most 32.
QString KeepHexDigits(const QString& typed);

class MonitoringPage : public QWidget {
    Q_OBJECT
public:
    MonitoringPage(SettingsModel& model, Feedback& feedback, CommandSink& commands, QWidget* parent = nullptr);

    // The APN grid of the SIM page (rows 0-2, column 1).
    void bindApnGrid(kit::KitGrid* grid);
    // Where the test SMS is queued.
    void setCommandSink(CommandSink& commands) { commands_ = &commands; }

    void ResetMonitoringConfig();
    void MonitoringConfigToGUI(const MonitoringConfig& config);
    void GUIToMonitoringConfig(MonitoringConfig& config);
    void MonitoringConfigToGUI();
    void GUIToMonitoringConfig();
    void CaptionPriorityLists();

    // Handlers.
    void gprsenabledCheckBoxClick();
    void protocolClick();
    bool gprssettingsCanEditCell(int row, int column) const;
    void maskinputgridRightClickCell(int row, int column);
    void maskMenu(MaskAction action);
    void AdvGlassButton1Click();   // "Wyślij sms testowego"

    // Set by the status poll: the station connection indicator.
    void setServerConnection(bool connected, const QString& text);

    // The main window's panel identifier field, and whether a remote connection other
    // than a direct LAN link is open (the test SMS is refused then). Until the link exists
    // there is no remote connection.
    std::function<QString()> panelIdentifier = [] { return QString(); };
    std::function<bool()> remoteSessionWithoutDirectLink = [] { return false; };

    struct Controls {
        QGroupBox* gprsenabled;
        kit::CollapsiblePanel *systemPanel, *inputsPanel, *settingsPanel;
        QListWidget* CIDsystemmask;
        kit::KitGrid* maskinputgrid;
        QMenu* maskMenu;
        QButtonGroup* protocol;
        QButtonGroup* formatradio;
        kit::DualList* priorilist;
        kit::KitGrid* gprssettings;
        QToolButton* showKey;
        QLineEdit* smsrecvphone;
        QPushButton* sendTestSms;
        QGroupBox* serverGroup;
        QLabel* connectedIndicator;
    };
    const Controls& controls() const { return c_; }
    // The binding tables of the record: the page's own and the APN grid's.
    const kit::BindingTable& bindings() const { return table_; }
    const kit::BindingTable& apnBindings() const { return apn_; }
    int previousProtocol() const { return previousProtocol_; }

private:
    QWidget* buildSystemPanel();
    QWidget* buildInputsPanel();
    QWidget* buildSettingsPanel();
    void buildBindings();
    // Editors of the settings grid by protocol, format and key form.
    void applyGprsEditors();
    int protocolIndex() const;

    SettingsModel& model_;
    Feedback& feedback_;
    CommandSink* commands_;
    kit::Captions* captions_;
    Controls c_{};
    kit::BindingTable table_, apn_;
    kit::Rules* rules_ = nullptr;
    kit::KitGrid* apnGrid_ = nullptr;
    int previousProtocol_ = -1;   // none until a protocol is chosen on the page
    int menuRow_ = 0, menuColumn_ = 0;
};

} // namespace kyr
