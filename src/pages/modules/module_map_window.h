#pragma once
// The input and output mapping windows: which panel inputs (outputs) each configured
// module covers, one row per module, with overlapping ranges in orange and lines past the
// panel's last one in yellow. The user renumbers the modules one after another, moves a
// module up or down, and stores the map into the module table; the settings reach the
// panel with the next settings write. The map logic is image/module_map.h.
#include <functional>
#include <optional>

#include <QPoint>

#include "image/module_map.h"
#include "widgets/shell_window.h"

class QLabel;
class QPushButton;
class QToolButton;

namespace kyr {

class Feedback;
class SettingsModel;
namespace kit {
class Captions;
class KitGrid;
}

class ModuleMapWindow : public ShellWindow {
    Q_OBJECT
public:
    ModuleMapWindow(MapKind kind, const QString& captionId, QWidget* parent = nullptr);

    void attach(SettingsModel& model, const ModuleNames& names, Feedback& feedback);
    // Run after the map went into the table (the inputs page recounts its inputs).
    std::function<void()> afterStore;

    MapKind kind() const { return map_.kind(); }
    const ModuleMap& map() const { return map_; }
    // The grid row last selected (1-based; 0 none).
    int selectedRow() const { return selectedRow_; }
    void selectRow(int row);

    // FillInputMapGrid / FillOutputMapGrid: the map from the module table, into the grid.
    void FillMapGrid();
    // Fills and shows the window (non-modal) in front, or runs it modally in front until it
    // is closed, open before or not. `at`: where its frame's top-left corner goes (screen
    // coordinates; kept wholly on the screen); none: where it was.
    void showFilled(std::optional<QPoint> at = std::nullopt);
    void runModal(std::optional<QPoint> at = std::nullopt);
    // A modal run is waiting for the user: a second one only brings the window to the front.
    bool runningModal() const { return modalRun_; }

    // Handlers.
    void RenumbuttonClick();
    void uplistbuttonClick();
    void downlistbuttonClick();
    // Stores the map and closes; a map with lines past the panel is refused with a message.
    bool savedevicesbuttonClick();
    // The outputs window closes when it loses the focus, but not while it runs modally,
    // not under its own message box, and not while it holds a map that was not stored.
    void FormDeactivate();
    // The map differs from what the module table held when the window was filled.
    bool unsavedChanges() const { return map_.entries() != filled_; }

    struct Controls {
        kit::KitGrid* grid;
        QPushButton *renumber, *save;
        QToolButton *up, *down;
        QLabel *legend, *note;
    };
    const Controls& controls() const { return c_; }

protected:
    void changeEvent(QEvent* event) override;

private:
    void showMap();
    void showInFront(std::optional<QPoint> at);
    void retranslate() override;

    ModuleMap map_;
    SettingsModel* model_ = nullptr;
    const ModuleNames* names_ = nullptr;
    Feedback* feedback_ = nullptr;
    kit::Captions* captions_ = nullptr;
    Controls c_{};
    int selectedRow_ = 1;
    std::vector<MapEntry> filled_;
    bool ownBoxOpen_ = false;
    bool modalRun_ = false;
};

class Tinp_window : public ModuleMapWindow {
    Q_OBJECT
public:
    explicit Tinp_window(QWidget* parent = nullptr)
        : ModuleMapWindow(MapKind::Inputs, QStringLiteral("CAP_win_Tinp_window"), parent) {}
};

class Tout_window : public ModuleMapWindow {
    Q_OBJECT
public:
    explicit Tout_window(QWidget* parent = nullptr)
        : ModuleMapWindow(MapKind::Outputs, QStringLiteral("CAP_win_Tout_window"), parent) {}
};

} // namespace kyr
