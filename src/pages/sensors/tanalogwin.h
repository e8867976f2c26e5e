#pragma once
// The analog input window ("Konfiguracja wejścia analogowego"): the analog input's name,
// input type, alarm levels and modes, hysteresis, delay, unit, the two scaling points
// and the gauge. Its edits reach the record only through "Zatwierdź"; showing the window
// puts the record on it again.
#include <array>
#include <functional>

#include "image/sensor_records.h"
#include "widgets/page_kit.h"
#include "widgets/shell_window.h"

class QButtonGroup;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QSpinBox;

namespace kyr {

class Tsendreqwindow;

class Tanalogwin : public ShellWindow {
    Q_OBJECT
public:
    using DialogAccess = std::function<Tsendreqwindow&()>;
    explicit Tanalogwin(QWidget* parent = nullptr);

    // The record the window edits and the notification dialog; until then it edits nothing.
    void attach(AnalogInputRecord* record, DialogAccess notificationDialog);

    void AnalogToGUI();
    // Stores the window into the record; true (the window's controls always fit it).
    bool GUIToAnalog();
    void AnalogUnitLabels();

    // Handlers.
    void saveanalogsettingsClick();   // "Zatwierdź"
    void inputTypeChange(bool currentInput);
    enum class Notification { A, B, Gradient };
    void showNotification(Notification which);
    // Called after the record was stored by "Zatwierdź" (the main window's reminder).
    std::function<void()> stored;

    // The online view's reading.
    void setGaugeValue(double value);

    struct Controls {
        QLineEdit *name, *unit;
        QRadioButton *voltage, *current;
        QComboBox *modeA, *modeB;
        QDoubleSpinBox *levelA, *levelB, *gradient, *hysteresis, *physical1, *physical2;
        QSpinBox *measured1, *measured2, *delay;
        QListWidget* options;
        QLabel *measuredUnit1, *measuredUnit2;
        std::array<QLabel*, 5> unitLabels;   // level a, level b, hysteresis, physical 1 and 2
        QLabel* gradientUnit;
        QProgressBar* gauge;
        QLabel *gaugeMinimum, *gaugeMaximum, *gaugeText;
        QWidget* gaugeArea;   // the gauge with its range and value: the window's live part
        QPushButton *save, *notifyA, *notifyB, *notifyGradient;
    };
    const Controls& controls() const { return c_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void showGauge();

    AnalogInputRecord* record_ = nullptr;
    DialogAccess dialog_;
    kit::Captions* captions_;
    Controls c_{};
    kit::BindingTable table_;
    double gaugeMinimum_ = 0, gaugeMaximum_ = 10;
};

} // namespace kyr
