#pragma once
// The mobile-application screen editor "Konfiguracja ekranu aplikacji ZorekKyr": the 48
// tiles of "SCREEN" in a paged tile list laid out by the screen grid, the type and caption
// of the selected tile and the settings its type has.
//
// The records change only through the editor's handlers: the type, caption and Delete at
// once, a tile's settings when another tile is chosen and on "Zatwierdź", the places and
// page flags only on "Zatwierdź". GUIToSettings does not store the editor.
#include <array>
#include <QWidget>

#include "image/mobile_records.h"
#include "widgets/page_kit.h"
#include "widgets/shell_window.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QSpinBox;
class QStackedWidget;
class QToolButton;

namespace kyr {

class Feedback;
class SettingsModel;

struct MobileGrid {
    int columns, rows, width, height;
};
// Columns, rows and list size of a grid type; any other type gives 3 x 4.
MobileGrid MobileGridOf(int type);
constexpr int MobileGridTypeCount = 5;

class Twinscreen : public ShellWindow {
    Q_OBJECT
public:
    explicit Twinscreen(QWidget* parent = nullptr);

    // The editor works on these from now on (the window is made before the model is known).
    void attach(SettingsModel& model, Feedback& feedback);

    // The records and the two options onto the editor.
    void MobileScreenToGUI();
    // The 77 type names in the active language and the default screens, then MobileScreenToGUI.
    void FillWidgetTypeNames();
    // Writes the type into the tile's record and shows its settings from the record.
    void MobileWidgetToGUI(int tile, int type);
    // Stores the shown settings into the tile's record for that type.
    void GUIToMobileWidget(int tile, int type);
    void ChangeGrid(int type);

    // Handlers.
    void ekranyTileClick(int tile);
    void widget_typeChange(int type);
    void widget_textChange(const QString& text);
    void ekranyDelete();
    void gridtypecomboChange(int index);
    void defaultscreensClick();
    void sendscreensClick();
    void showTilePage(int page);

    int selectedTile() const { return selectedTile_; }
    int shownTilePage() const { return shownTilePage_; }
    int tilePageCount() const;
    MobileProperties shownProperties() const { return shown_; }

    struct Controls {
        QListWidget* ekrany;
        QToolButton *previousPage, *nextPage;
        QLabel* pageLabel;
        QComboBox* gridtypecombo;
        QCheckBox* apk_can_editcheck;
        QComboBox* widget_type;
        QLabel* widgetlabel;
        QLineEdit* widget_text;
        QStackedWidget* properties;
        QGroupBox* settingsGroup;
        QPushButton *defaultscreens, *sendscreens;
        // Zones.
        std::array<QCheckBox*, 4> zones;
        QCheckBox *zoneChoice, *zoneCode;
        // Lists.
        QListWidget *outputList, *inputList;
        // One input.
        QSpinBox* inputNumber;
        QCheckBox* inputLocks;
        // Sensor values.
        QButtonGroup* showtyperadio;
        QListWidget* sensorList;
        QSpinBox* sensorNumber;
        QComboBox* icon;
        QLabel* iconLabel;
        // Thermostat.
        QComboBox* thermostatKind;
        QSpinBox* thermostatNumber;
        // Thresholds.
        QComboBox* threshold;
        QSpinBox* thresholdSensor;
        QLabel* thresholdSensorLabel;
        // Output groups.
        QGroupBox* groupBox;
        QCheckBox* groupCode;
        QListWidget* groupOutputs;
        // Wireless climate.
        QListWidget *wirelessTemperature, *wirelessHumidity;
        // Output and shutter control.
        QComboBox* outfunctionapk;
        QGroupBox *outgroupapk, *shuttersterapk, *macrocfg;
        QSpinBox* outputNumber;
        QCheckBox *outputCode, *outputShowsInput, *var_lockcheckbox;
        QSpinBox* outputInput;
        QCheckBox *shutterScreen, *shutterDot, *shutterShowsInput;
        QComboBox *shutterTarget, *shutterAction;
        QListWidget* shutterList;
        QSpinBox* shutterInput;
        QComboBox *macroNumber, *macroFunction;
    };
    const Controls& controls() const { return c_; }

    void retranslate() override;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    enum Page { NonePage, AnalogPage, ArmingPage, OutputListPage, InputListPage, InputPage, SensorPage, ThermostatPage,
                ThresholdsPage, GroupPage, WirelessPage, ControlPage, PageCount };
    void build();
    QWidget* buildPage(Page page);
    void buildTables();
    void refreshTile(int tile);
    void layoutTiles();
    void applyFunction(int function);
    void applySensorDisplay();
    void applyShutterTarget();
    QString typeName(int type) const;
    MobileWidget& record(int tile);

    SettingsModel* model_ = nullptr;
    Feedback* feedback_ = nullptr;
    kit::Captions* captions_;
    Controls c_{};
    std::array<kit::BindingTable, PageCount> tables_;
    kit::BindingTable thresholdSensorTable_;
    kit::BindingTable outputTable_, shutterTable_, macroTable_;
    int selectedTile_ = 0;
    int shownTilePage_ = 0;
    int gridType_ = 0;
    MobileProperties shown_ = MobileProperties::None;
    bool showing_ = false;   // handlers of the controls do nothing while a record is shown
};

} // namespace kyr
