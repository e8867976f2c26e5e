#pragma once
// The timers page: one tab per timer with its mode and its grid of switching entries
// (row r is entry r; "+" adds an entry after the row, "-" removes the row), and on timer
// 1's tab the astronomical settings, which are stored in "COMM".
//
// Driver calls (window thread):
//   new configuration: ResetTimers() (which shows the timers)
//   settings to page:  TimersToGUI()
//   page to settings:  GUIToTimers()
#include <array>
#include <vector>
#include <QStringList>
#include <QWidget>

#include "image/timer_records.h"
#include "widgets/page_kit.h"
#include "widgets/page_rules.h"

class QButtonGroup;
class QGroupBox;
class QSpinBox;
class QTabWidget;
class QTime;

namespace kyr {

class Feedback;
class SettingsModel;
namespace kit {
class KitGrid;
}

// The status text of a turning time editor: "time edit: " and the hour (shared by the
// grids that edit times).
void ShowTimeEditHour(Feedback& feedback, const QTime& time);

class TimersPage : public QWidget {
    Q_OBJECT
public:
    TimersPage(SettingsModel& model, Feedback& feedback, QWidget* parent = nullptr);

    void TimersToGUI();
    void GUIToTimers();
    void TimerToGUI(int timer);
    void GUIToTimer(int timer);
    // A mode chosen on the page: the grid goes back to one entry, the record takes the
    // mode at once, and the astronomical group follows timer 1's mode.
    void ApplyTimerMode(int timer);
    // The defaults of a new configuration, then shows the timers.
    void ResetTimers();

    // "+" (column 7) and "-" (column 8) of an entry row.
    void timergrid1ButtonClick(int timer, int row, int column);
    void timerspageChange(int index);
    int currentTimer() const { return current_; }

    // The two text lists; a position in a list is the stored value.
    const QStringList& stateTexts() const { return stateTexts_; }
    const QStringList& weekDayTexts() const { return weekDayTexts_; }

    struct TimerControls {
        QWidget* tab;
        QButtonGroup* mode;
        kit::KitGrid* grid;
    };
    struct Controls {
        QTabWidget* tabs;
        std::array<TimerControls, TimerCount> timers;
        QGroupBox* astro;
        QSpinBox *latitude, *longitude, *offShift, *onShift;
        QButtonGroup* reference;
    };
    const Controls& controls() const { return c_; }
    // Timer 1's astronomical settings (fields of the communication settings).
    const kit::BindingTable& astroBindings() const { return astro_; }

private:
    QWidget* buildTab(int timer);
    QGroupBox* buildAstroGroup();
    void buildTextLists();
    void retranslateCells(const QStringList& oldStates, const QStringList& oldDays);
    static int freshEntryState(int mode);
    int shownMode(int timer) const;
    // Puts the cells of an entry row (texts of columns 0-6) with the kinds the mode allows.
    void setEntryRow(int timer, int row, const std::array<QString, 7>& texts);
    std::array<QString, 7> entryTexts(int timer, int row) const;
    void setButtons(int timer);
    void clearButtons(int timer);
    void renumber(int timer);
    void buildRules();
    void updateAstroVisibility();

    SettingsModel& model_;
    Feedback& feedback_;
    kit::Captions* captions_;
    Controls c_{};
    kit::BindingTable astro_;
    kit::Rules* rules_ = nullptr;
    QStringList stateTexts_, weekDayTexts_;
    int current_ = 0;

    // What TimerToGUI showed of each timer: a timer whose mode and cells are still as shown
    // was not edited, and is stored back with the bytes it was loaded from.
    struct ShownTimer {
        bool valid = false;
        TimerRecord record{};
        int modeId = -1;
        std::vector<std::array<QString, 7>> rows;
    };
    std::array<ShownTimer, TimerCount> shown_;
    std::vector<std::array<QString, 7>> gridTexts(int timer) const;
    bool unedited(int timer) const;
};

} // namespace kyr
