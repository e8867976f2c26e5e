#pragma once
// The module online grids: the status grid of the shown module of each family (touch
// panels and keypads, input and output expanders, environment sensor modules, shutter and
// light modules, NFC readers) and of the single modules (keyfob receiver, power supply,
// PLC gateway with its eight nodes, older radio module versions), with the list of NFC
// cards read. Each routine reads one poll's snapshot and writes only its own grid.
#include <array>
#include <functional>

#include <QWidget>

#include "protocol/alarms.h"
#include "protocol/online_status.h"

class QComboBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;

namespace kyr {

class StatusGrid;
class TableGrid;
struct DiagnosticInputs;

// The parts of the page that stand for one kind of module: its grid with the labels that
// belong to it, without the page's choice of the module shown. A second page can lend them
// to the modules page's tabs, which then choose the module (FollowModule).
enum class ModuleGridSection {
    TouchPanel, ZoneKeypad, InputExpander, OutputExpander, EnvSensor, Shutter, Light, Nfc, Keyfob, OldRadio,
    PowerSupply, Plc, Count
};

struct ModuleGridsContext {
    std::function<void(const QString&)> showThreadMessage;   // pop-up and status line
    std::function<void()> infoBeep;
};

class ModuleGridsPage : public QWidget {
    Q_OBJECT
public:
    explicit ModuleGridsPage(QWidget* parent = nullptr);

    ModuleGridsContext context;

    // The module shown of each family (-1: none chosen yet; the grid stays empty).
    int shownShutterModule = -1, shownLightModule = -1, shownInputExpander = -1, shownOutputExpander = -1,
        shownEnvSensorModule = -1, shownNfcReader = -1, shownPanel = 0;

    // The modules page shows the module of `slot`: its family's list here selects it (and
    // this page turns to that family's tab), so the grid shows the same module.
    void FollowModule(int slot);

    // The after-poll routines, in the order the poll calls them.
    void ShowKeyfobStatus(const OnlineStatus& s, const OnlineEvents& events);
    // The same in two parts, for the poll feed: the grid (skipped while not shown), and the
    // event's announcement (every poll).
    void ShowKeyfobValues(const OnlineStatus& s);
    void AnnounceKeyfobEvent(const OnlineStatus& s, const OnlineEvents& events);
    void ShowPowerSupplyStatus(const OnlineStatus& s);
    void RefreshPanelStatus(const OnlineStatus& s) { ShowPanelStatus(s, shownPanel); }
    void ShowPanelStatus(const OnlineStatus& s, int slot);
    void ShowPlcStatus(const OnlineStatus& s);
    void ShowExpanderOutputs(const OnlineStatus& s);
    void ShowExpanderInputs(const OnlineStatus& s);
    void ShowEnvSensorStatus(const OnlineStatus& s);
    void ShowRadioModuleVersions(const OnlineStatus& s);
    void ShowShutterStatus(const OnlineStatus& s);
    void ShowLightStatus(const OnlineStatus& s);
    void ShowNfcStatus(const OnlineStatus& s, const OnlineEvents& events);
    // The same in two parts: the grid, and the list of cards read (kept on every poll).
    void ShowNfcValues(const OnlineStatus& s);
    void ListNfcCard(const OnlineEvents& events);

    // The gateway lost its link or the PLC page reloaded its nodes: the next poll sets the
    // nodes' local-control boxes from the panel again.
    void ResetPlcNodes() { plcNodesShown_ = false; }
    bool plcLearnMode() const { return plcLearnMode_; }

    void FillReport(DiagnosticInputs& in) const;
    void retranslate();

    // The widget holding a section's grid and labels (taking it into another layout moves it).
    QWidget* section(ModuleGridSection s) const { return sections_[size_t(s)]; }

    StatusGrid *lcdonline = nullptr, *kby_status = nullptr, *xk4stat = nullptr, *rodera = nullptr,
               *plcgateway = nullptr, *kmo1online = nullptr, *kmi1online = nullptr, *envsensinfo = nullptr,
               *NFConline = nullptr, *vrbstatus = nullptr, *fotix_status = nullptr, *qhstat = nullptr;
    TableGrid* plcgrid = nullptr;
    QPlainTextEdit* nfcCodesList = nullptr;
    QLabel *outputsrangelabel = nullptr, *kminputrangelabel = nullptr, *qvd4rangelabel = nullptr,
           *FotixOutputRange = nullptr, *Fotixinputrange = nullptr;
    std::array<QLabel*, 4> keyfobButtons{};   // guzika .. guzikd
    QPushButton* learn_node = nullptr;
    QTabWidget* tabs = nullptr;
    // Family selectors: touch panel, input expander, output expander, sensor, shutter, light, NFC.
    QComboBox *panelChoice = nullptr, *inputExpanderChoice = nullptr, *outputExpanderChoice = nullptr,
              *envChoice = nullptr, *shutterChoice = nullptr, *lightChoice = nullptr, *nfcChoice = nullptr;

private:
    void showBusModule(StatusGrid* grid, const ModuleRecord& m, bool lightModule);
    const ModuleRecord* shownSlot(const OnlineStatus& s, int first, int index) const;
    bool plcNodesShown_ = false;
    bool plcLearnMode_ = false;
    std::vector<std::pair<QWidget*, QString>> captions_;
    std::vector<std::pair<int, QString>> tabCaptions_;
    std::array<QWidget*, size_t(ModuleGridSection::Count)> sections_{};
};

} // namespace kyr
