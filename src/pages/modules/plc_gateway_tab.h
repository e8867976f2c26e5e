#pragma once
// The powerline I/O gateway tab of the modules page: the gateway grid, the grid of its
// eight I/O nodes with their local-control boxes, and the commands of the gateway (learn
// mode on and off, delete one node or all, send the nodes' settings). The gateway has no
// settings section: the node settings are kept in memory and go straight to the gateway.
// The tab keeps a copy of the gateway's status, refreshed by every status poll that
// reports the gateway; the grids' colours and the cells the user may change follow it.
#include <functional>

#include <QObject>

#include "image/module_records.h"
#include "protocol/plc_gateway.h"

class QLabel;
class QPushButton;
class QSpinBox;

namespace kyr {

class CommandSink;
class Feedback;
class ModulesPage;
namespace kit {
class Captions;
class KitGrid;
}

class PlcGatewayTab : public QObject {
    Q_OBJECT
public:
    PlcGatewayTab(Feedback& feedback, ModulesPage& page);
    void setCommandSink(CommandSink* sink) { sink_ = sink; }

    // Whether the last status poll shows the gateway (module slot 7) present; the commands
    // go out only then. Unset: never.
    std::function<bool()> gatewayPresent;
    // Run when the node settings were shown again, so that other views of the nodes also
    // take their reported states at the next poll.
    std::function<void()> nodeFlagsReloaded;

    // After every status poll that reports the gateway: its module slot and status block.
    void ShowPlcStatus(const ModuleRecord& slot, const PlcGatewayStatus& status);
    // The same in two parts: taking the poll keeps the gateway's copy, its learn mode and
    // the nodes' local-control boxes (settings) on every poll; painting shows the grids as
    // of the polls taken since the last painting, and may wait until the tab is on screen.
    void TakePlcStatus(const ModuleRecord& slot, const PlcGatewayStatus& status);
    void PaintPlcStatus();
    // At a reset of all settings: the boxes from the node settings kept; the next poll then
    // fills them once from the nodes' reported states.
    void PlcNodeFlagsToGUI();

    // Handlers.
    void delIOmoduleClick();
    void deleteAllIOmodulesClick();
    void learn_nodeClick();
    void sendIO_settingsClick();

    const PlcGatewayStatus& gatewayCopy() const { return copy_; }
    bool plcLearnMode() const { return plcLearnMode_; }
    bool plcNodeFlagsLoaded() const { return plcNodeFlagsLoaded_; }
    const PlcNodeSettings& nodeSettings() const { return nodeSettings_; }

    struct Controls {
        kit::KitGrid *plcgateway, *plcgrid;
        QSpinBox* nodeNumber;
        QPushButton *delIOmodule, *deleteAllIOmodules, *learn_node, *sendIO_settings;
    };
    const Controls& controls() const { return c_; }

private:
    void build(QWidget* area);
    void applyCellRules();
    bool gatewayReady();
    bool queueIo(const std::array<uint8_t, 32>& args);
    void setLearnCaption();

    Feedback& feedback_;
    CommandSink* sink_ = nullptr;
    kit::Captions* captions_;
    Controls c_{};
    PlcGatewayStatus copy_ = PlcGatewayNothingKnown();
    PlcNodeSettings nodeSettings_{};
    bool plcLearnMode_ = false;
    bool plcNodeFlagsLoaded_ = false;
    // Taken and not yet painted: a linked poll (its slot below), and the last poll's lost link.
    bool unpaintedLinked_ = false, unpaintedLinkLost_ = false;
    ModuleRecord slotOfCopy_{};
};

struct PageSite;
// Builds the tab into the modules page and installs its step of the reset driver.
PlcGatewayTab* InstallPlcGatewayTab(PageSite& site, ModulesPage& modules, CommandSink* sink);

} // namespace kyr
