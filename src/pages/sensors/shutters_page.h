#pragma once
// The shutters page "Rolety": the grid of the 32 shutters (name, driver, channel, "Toff",
// the online columns and the live buttons), the editor of the selected shutter group, the
// fire and lock options, the failure notification, and the buttons that drive a group
// and start the calibration (commands 50 and 51).
//
// Driver calls (window thread): InitShutterPage (full reset), ShutterGroupToGUI,
// GUIToShutterGroup, UpdateShutterChannelFlags.
#include <array>
#include <functional>
#include <QWidget>

#include "image/shutter_records.h"
#include "protocol/online_texts.h"
#include "widgets/page_kit.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QSpinBox;

namespace kyr {

class CommandSink;
class Feedback;
struct OnlineStatus;
class SettingsModel;
class Tsendreqwindow;
namespace kit {
class KitGrid;
}

// Columns of the shutter grid; row n is shutter n.
namespace ShutterColumn {
constexpr int Number = 0, Name = 1, Driver = 2, Channel = 3, Toff = 4, Current = 5, Position = 6, State = 7,
              Control = 8, Open = 9, Stop = 10, Close = 11, Count = 12;
}

class ShuttersPage : public QWidget {
    Q_OBJECT
public:
    using DialogAccess = std::function<Tsendreqwindow&()>;
    ShuttersPage(SettingsModel& model, Feedback& feedback, CommandSink& commands, DialogAccess notificationDialog,
                 QWidget* parent = nullptr);

    void InitShutterPage();
    void ShutterGroupToGUI();
    void GUIToShutterGroup();
    void UpdateShutterChannelFlags();
    int selectedGroup() const { return group_; }

    // The driver list in its fixed order ("Brak" in the active language).
    static QStringList DriverList();

    // Handlers.
    void groupsradioClick(int group);
    void gridButtonClick(int row, int column);        // columns 9-11 of a shutter row
    void positionEdited(int row);                      // column 8
    void groupCommand(uint8_t action);                 // "Open", "Close", "Stop"
    void calibrateClick();
    void failshutterClick();

    // The online columns ("I[mA]", "Pos[%]", "Stan") from one status poll, for rows 1 to
    // the number of shutters of the settings, by the driver each row shows.
    void ShowShutterStatus(const OnlineStatus& status);
    // No panel connected: the online columns of every row are emptied.
    void ClearShutterStatus();
    // The state picture a row shows (rows 1-32).
    StateImage stateImage(int row) const;

    // Empties the command queue before a command (the connection's queue).
    std::function<void()> clearQueue;
    // The position the last status poll reported for shutter n (0-31); -1 when none.
    std::function<int(int)> reportedPosition;

    const ShutterControl& control() const { return control_; }

    struct Controls {
        kit::KitGrid* grid;
        std::array<QRadioButton*, ShutterGroupCount> groups;
        QLineEdit* groupName;
        QListWidget *members, *raiseSignals, *lowerSignals;
        QCheckBox *raiseByKeyfob, *lowerByKeyfob;
        QComboBox *keyfobRaise, *keyfobLower;
        QGroupBox* localControl;   // hidden, as on the panel's own form
        QSpinBox* localShutter;
        QCheckBox *openWhenFire, *lockLocalWhenArmed;
        QPushButton *groupOpen, *groupClose, *groupStop, *calibrate, *failure;
    };
    const Controls& controls() const { return c_; }

private:
    QWidget* buildGrid();
    QWidget* buildGroupEditor();
    void driverChanged(int row);
    void fillRow(int row);
    void showOnlineCells(int row, const ShutterOnlineCells& cells);

    SettingsModel& model_;
    Feedback& feedback_;
    CommandSink& commands_;
    DialogAccess dialog_;
    kit::Captions* captions_;
    Controls c_{};
    kit::BindingTable groupTable_;
    kit::BindingTable optionsTable_;
    ShutterControl control_;
    int group_ = 0;
    // Channels and "Toff" values that the grid could not show, kept until edited.
    struct Loaded {
        int channel = 0, shownChannel = 0;
        bool channelKept = false;
        int toff = 0, shownToff = 0;
        bool toffKept = false;
    };
    std::array<Loaded, ShutterCount> loaded_{};
    std::array<StateImage, ShutterCount> stateImages_{};
};

} // namespace kyr
