#pragma once
// The module bus scan window: what the panel found on its module buses (detected grid)
// beside what the settings hold (allocated grid). The user allocates detected modules,
// removes allocated ones and takes the allocation over into the module table; a clash of
// input or output ranges opens the mapping window first, and the module save and the
// settings write are offered only once the ranges are sound. Shown by the scan's answer.
#include <functional>
#include <vector>

#include "image/module_map.h"
#include "image/module_scan.h"
#include "widgets/shell_window.h"

class QLabel;
class QMenu;
class QProgressBar;
class QPushButton;
class QToolButton;

namespace kyr {

class CommandSink;
class Feedback;
class ModulesPage;
class SettingsModel;
namespace kit {
class Captions;
class KitGrid;
}

class Tsearchwindow : public ShellWindow {
    Q_OBJECT
public:
    explicit Tsearchwindow(QWidget* parent = nullptr);

    struct Parts {
        SettingsModel* model = nullptr;
        Feedback* feedback = nullptr;
        ModulesPage* modules = nullptr;
        CommandSink* sink = nullptr;
        // The scan answer as the communication thread left it.
        std::function<ModuleScanTable()> scanTable;
        // The module table of the last status poll (null: none yet).
        std::function<const ModuleConfigTable*()> statusTable;
        // Runs the mapping window of a kind, modally at `anchor` (the take-over button),
        // until the user closes it.
        std::function<void(MapKind, QWidget* anchor)> openMapping;
        // Before a scan: no automatic scan, an empty queue, the busy cursor.
        std::function<void()> beforeScan;
        std::function<bool()> linkOpen;           // unset: taken to be open
        std::function<void()> showAddressScreen;  // the touch panels' address screen
        // The next bus diagnostics text goes into a message box.
        std::function<void()> showNextBusDiagnostics;
    };
    void attach(Parts parts);

    // Fills both grids from the scan answer and the module table, and shows the window.
    void ShowScanResults();
    // Copies detected row `row` (1-based) into the allocated grid, unless it is there.
    void AllocateModuleRow(int row);

    // Handlers.
    void P1Click();                       // "Przepisz wszystko"
    void MenuItem1Click();                // "Usuń wszystkie urządzenia"
    void allocatedlistButtonClick(int row);
    void rescanbuttonClick();
    void savemodulesClick();
    void cancelClick() { hide(); }
    void sBitBtn1Click();
    void checkNETButtonClick();

    struct Row {
        int slot = 0, entry = 0, bus = 0, softwareVersion = 0, hardwareVersion = 0;
        bool highlighted = false;   // detected: not configured; allocated: newly taken
        bool noLink = false;
        ScanStatus status = ScanStatus::Ok;
    };
    const std::vector<Row>& detectedRows() const { return detected_; }
    const std::vector<Row>& allocatedRows() const { return allocated_; }
    const ModuleScanTable& scan() const { return scan_; }

    struct Controls {
        kit::KitGrid *deviceslist, *allocatedlist;
        QPushButton *savemodules, *cancel, *rescanbutton, *sBitBtn1;
        QToolButton* checkNETButton;
        QProgressBar* busy;
        QMenu *detectedMenu, *allocatedMenu;
    };
    const Controls& controls() const { return c_; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    QString nameOf(const Row& row) const;
    void showRowCells(kit::KitGrid* grid, int row, const Row& r) const;
    void showDetected();
    void showAllocated();
    // The take-over's steps up to the write question; the window stays open meanwhile.
    void takeOver();
    void retranslate() override;

    Parts parts_;
    kit::Captions* captions_ = nullptr;
    bool takingOver_ = false;   // a take-over waits for the user (mapping window, question)
    Controls c_{};
    ModuleScanTable scan_{};
    std::vector<Row> detected_, allocated_;
};

} // namespace kyr
