#pragma once
// The tab "Termostaty pokojowe" of the sensor page: one of the 8 thermostats at a time,
// its presets, options and the weekly schedule shown one day at a time.
//
// Driver calls (window thread): ResetThermostats, RefreshThermostatList,
// ThermostatToGUI(selected()), GUIToThermostat(selected()).
#include <array>
#include <optional>
#include <QWidget>

#include "image/thermostat_records.h"
#include "widgets/page_kit.h"

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTimeEdit;
class QTreeWidget;

namespace kyr {

class SettingsModel;
namespace kit {
class RecordBrowser;
}

class ThermostatTab : public QWidget {
    Q_OBJECT
public:
    explicit ThermostatTab(SettingsModel& model, QWidget* parent = nullptr);

    void ResetThermostats();
    void RefreshThermostatList();
    void ThermostatToGUI(int n);
    void GUIToThermostat(int n);
    void ScheduleDayToGUI(int day, int n);
    void GUIToScheduleDay(int day, int n);
    int selected() const;
    int selectedDay() const { return day_; }

    // Handlers.
    void selectThermostat(int n);
    void dayChange(int day);
    void nameChange();
    void copyDayClick();           // "Skopiuj do pozostałych dni"
    void copyThermostatClick();    // "Skopiuj do pozostałych termostatów"

    kit::RecordBrowser& browser() const { return *browser_; }

    // The running state of the shown thermostat from the status poll's mask (bit n:
    // thermostat n+1 on): "ON", "OFF" or, for a thermostat not active in its record,
    // "nieaktywny". The first call shows the box "Aktualny stan". Nothing happens for a
    // thermostat index outside 0-7 (false).
    bool ShowThermostatState(uint8_t mask, int thermostat);
    bool ShowThermostatState(uint8_t mask) { return ShowThermostatState(mask, selected()); }
    // No live state (the link lost or ended, or a new one not yet polled): no picture, the
    // words say so, and another thermostat chosen shows no kept state; the next poll's
    // ShowThermostatState shows the state again.
    void ShowThermostatOffline();
    // Linked to a panel whose polls carry no thermostat states: no picture and no words,
    // not the lost link's.
    void ShowNoThermostatState();
    bool thermostatOffline() const { return offline_; }

    struct Controls {
        QTreeWidget* list;
        QLabel* caption;
        QGroupBox* active;          // checkable: "Termostat aktywny"
        QLineEdit* name;
        QComboBox *inside, *outside, *wireless;
        QSpinBox* advanceTime;
        std::array<QDoubleSpinBox*, ThermostatPresets> presets;
        QCheckBox *mobileApp, *sms, *fullArm, *disarm, *nightArm, *lockNight, *detectWindow, *schedulePriority,
            *showMinMax;
        QComboBox* day;
        std::array<QTimeEdit*, SchedulePeriods> times;
        std::array<QComboBox*, SchedulePeriods> periodPresets;
        QPushButton *copyDay, *copyThermostat;
        QGroupBox* thermoStateBox;     // "Aktualny stan", hidden until the first poll that carries the states
        QLabel* thermoImage;           // the state picture
        QLabel* thermoText;            // "ON", "OFF", "nieaktywny"
    };
    const Controls& controls() const { return c_; }

private:
    QWidget* buildEditor();
    void paintActive();
    // No state shown: no picture, `text` in its place, no kept mask for another thermostat.
    void clearState(const QString& text);

    SettingsModel& model_;
    kit::Captions* captions_;
    Controls c_{};
    kit::BindingTable table_;
    kit::RecordBrowser* browser_ = nullptr;
    int day_ = 0;
    std::optional<uint8_t> shownMask_;
    bool offline_ = false;
};

} // namespace kyr
