#pragma once
// The touch-panel tab of the modules page (`Qvd`): the settings of the touch panel in
// edit (option rows, zone boxes, the gong and backlight input lists, the screen-saver
// sensors, the relay thermostat, the tamper choice), its screen editor, the copy and
// paste of a panel with its screens and the two panel commands; and the zone keypad tab
// (`kby`) with its tamper choice.
//
// Driver calls (window thread):
//   reset of all settings: ResetPanelSettings(), ResetScreenSet(n), ScreenSetToTiles(n)
//   page to settings:      GridToLCDLabels(), GridToLCD(currentPanel)
//   modules page:          LCDToGrid(n) when panel n is shown, GridToLCD(n) when it is left
#include <array>
#include <functional>
#include <QWidget>

#include "image/panel_records.h"
#include "widgets/page_kit.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QListWidget;
class QPushButton;
class QSpinBox;

namespace kyr {

class CommandSink;
class Feedback;
class ModulesPage;
class PanelScreenEditor;
class SettingsModel;

class TouchPanelTab : public QWidget {
    Q_OBJECT
public:
    TouchPanelTab(SettingsModel& model, Feedback& feedback, ModulesPage& modules, QWidget* parent = nullptr);

    PanelScreenEditor& editor() const { return *editor_; }
    // The zone keypad tab's content (put on the keypad tab by the installer).
    QWidget* keypadTab() const { return keypad_; }

    void setCommandSink(CommandSink* sink) { sink_ = sink; }
    // Whether the communication thread runs; unset: taken to run.
    std::function<bool()> linkOpen;

    void ResetPanelSettings();
    void GridToLCD(int n);
    bool LCDToGrid(int n);
    void GridToLCDLabels();
    // The keypad tab's choice, for the zone keypad in slot n.
    void KeypadToGUI(int n);
    void GUIToKeypad(int n);

    // Handlers.
    void resettprClick();          // "Restart  paneli"
    void AdvGlassButton8Click();   // "Pokaż wybór adresu"
    void copytprClick();
    void pastetprClick();

    int shownPanel() const { return shownPanel_; }
    // The bindings of the shown panel's record (the chart interval is the editor's).
    const kit::BindingTable& bindings() const { return table_; }

    struct Controls {
        QSpinBox* loudAlarm;
        std::array<QCheckBox*, 15> options;       // rows 2-16
        QSpinBox* saverDelay;                     // row 17
        QComboBox* relayThermostat;               // row 18
        std::array<QCheckBox*, 4> zoneStatus, zoneTimes;
        QListWidget *gong, *backlight;
        std::array<QComboBox*, SaverSensorCount> saverType;
        std::array<QSpinBox*, SaverSensorCount> saverNumber;
        QGroupBox* saver58;
        QComboBox* tamper;                        // qvd_tamper_strefa
        QComboBox* keypadTamper;                  // kby_tamper_combo
        QPushButton *address, *restart, *copy, *paste;
    };
    const Controls& controls() const { return c_; }

private:
    QWidget* buildSettings();
    int panelKind(int n) const;
    bool queuePanelCommand(uint8_t subCommand);

    SettingsModel& model_;
    Feedback& feedback_;
    ModulesPage& modules_;
    CommandSink* sink_ = nullptr;
    kit::Captions* captions_;
    Controls c_{};
    kit::BindingTable table_;
    PanelScreenEditor* editor_;
    QWidget* keypad_;
    int shownPanel_ = -1;
    PanelSettings settingsClipboard_{};
    std::array<uint8_t, 3888> screensClipboard_{};
};

} // namespace kyr
