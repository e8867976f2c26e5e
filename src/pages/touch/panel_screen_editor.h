#pragma once
// The screen editor of the touch-panel tab: the widgets of the touch panel in edit as a
// grid of tiles, one screen at a time (5 x 3 tiles on the smaller panel, 6 x 4 on the
// seven-inch one), the type picker and caption of the selected tile, the property page of
// its type, the look of a seven-inch panel's widget, and sending the screens to the panel
// or reading them from it.
//
// The tiles show the screen set of the panel in the screens block directly: the type and
// the caption are written at once, the parameters when another tile is chosen, the tile
// list is left, or the screens are sent.
#include <array>
#include <functional>
#include <vector>
#include <QWidget>

#include "image/panel_widgets.h"
#include "widgets/page_kit.h"

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QGridLayout;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QSlider;
class QSpinBox;
class QStackedWidget;
class QTabBar;
class QToolButton;

namespace kyr {

class CommandSink;
class Feedback;
class SettingsModel;

class PanelScreenEditor : public QWidget {
    Q_OBJECT
public:
    PanelScreenEditor(SettingsModel& model, Feedback& feedback, QWidget* parent = nullptr);

    void setCommandSink(CommandSink* sink) { sink_ = sink; }
    // Empties the command queue before the screens commands; unset: nothing.
    std::function<void()> clearQueue;

    // The panel whose screens the tiles show, and its kind (0 smaller, 1 seven-inch).
    void PanelKindToEditor(int panel, int kind);
    int panel() const { return panel_; }
    int kind() const { return kind_; }
    // The kind list changed by hand: only the tile grid becomes 5 x 3 (item 0) or 6 x 4
    // (item 1); the panel's kind, its number of tiles and its widget types stay.
    void tprTypeChange(int item);
    int columns() const { return columns_; }
    int rows() const { return rows_; }
    int screenCount() const { return (tileCount() + tilesPerScreen() - 1) / tilesPerScreen(); }

    void ResetScreenSet(int n);
    void ScreenSetToTiles(int n);
    void TilesToScreenSet(int n);
    void StoreCurrentWidget();
    // Leaving the tile list, its screen or the panel: the shown widget's parameters are stored.
    void LeaveWidget();
    void GUIToPanelWidget(int panel, int widget, int type);
    void PanelWidgetToGUI(int panel, int widget, int type);
    // The read-screens result: the set read for `panel` into the screens block, then shown.
    void RefreshScreenConfig(const uint8_t* set, int panel);
    // The panel of the last read asked for (-1 none).
    int pendingReadPanel() const { return pendingReadPanel_; }

    // Handlers.
    void ekranyTileClick(int tile);
    void widget_typeMChange(int type);
    void widget_textChange(const QString& text);
    void ekranyKeyDown(int key);
    void ekranyPageChanged(int page);
    void sendscreensClick();
    void readscreensClick();
    void defaultscreensClick();
    void copyWidgetLookClick();
    void pasteWidgetLookClick();
    void pickColour();

    // The chart interval control (byte 98 of the panel's settings).
    int chartInterval() const;
    void setChartInterval(int minutes);

    int currentWidget() const { return currentWidget_; }
    int shownScreen() const { return shownScreen_; }
    int tilesPerScreen() const { return columns_ * rows_; }
    int tileCount() const { return WidgetCountOfPanelKind(kind_); }
    WidgetPage shownPage() const;
    // Set by the screen editor's own clicks; exposed for the tests of pending storing.
    bool paramsPending() const { return widgetParamsPending_; }

    struct LookControls {
        QGroupBox* group;
        QPushButton* colour;
        QSlider* opacity;
        QCheckBox* underline;
        QPushButton *copy, *paste;
    };
    struct OutsControls {
        QComboBox* function;
        QWidget *outputGroup, *shutterGroup, *singleShutter, *shutterScreen, *macroGroup;
        QComboBox* output;
        QCheckBox *outCode, *outShowInput, *plcPower;
        QSpinBox* outInput;
        QCheckBox* showScreen;
        QComboBox *controlType, *action;
        QSpinBox *shutter, *shutterInput;
        QCheckBox *showMove, *shutterShowInput, *presets;
        QListWidget* shutterMask;
        QComboBox *macro, *macroFunction;
    };
    struct Controls {
        QComboBox* tprType;      // "QVD4" 5 x 3, "QVD7" 6 x 4: follows the panel, may be changed by hand
        QTabBar* screens;
        std::vector<QToolButton*> tiles;
        QComboBox* type;         // widget_type
        QLabel* typeLabel;       // widgetlabel
        QLineEdit* caption;      // widget_text
        QStackedWidget* pages;
        QPushButton *send, *read, *defaults;
        LookControls look;
        OutsControls outs;
        QSpinBox* chartInterval;
        QCheckBox* armZones[4];
        QCheckBox* disarmZones[4];
        QComboBox* valueDisplay;
        QWidget* valueIconRow;
        QListWidget* inputList;
        QCheckBox* inputMatrix;
        QWidget* chartSensors;
        QWidget* inputIconRow;
        QDoubleSpinBox *analogMin, *analogMax;
        std::array<QSpinBox*, widget_rows::RoomFieldCount> room;
    };
    const Controls& controls() const { return c_; }

Q_SIGNALS:
    void screensChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Look {
        uint16_t colour = 0;
        int opacity = 255;
        bool underline = false;
    };
    void buildPages();
    QWidget* page(WidgetPage p) const { return pageWidgets_[size_t(p)]; }
    void rebuildTiles();
    void refreshTile(int tile);
    void refreshTiles();
    void selectTile(int tile);
    void showScreen(int screen);
    std::span<uint8_t> set();
    PanelWidget& widget(int index);
    void fillTypePicker();
    void loadOuts(const PanelWidget& w);
    // The controls of output function `fn` (0 output, 1 shutters, 2 macro) from the widget.
    void loadOutsFunction(const PanelWidget& w, int fn);
    void outsFunctionChanged();
    void storeOuts(PanelWidget& w);
    void applyOutsRules();
    void setLookColour(uint16_t colour);
    void refreshNameLists();

    SettingsModel& model_;
    Feedback& feedback_;
    CommandSink* sink_ = nullptr;
    kit::Captions* captions_;
    Controls c_{};
    std::array<QWidget*, size_t(WidgetPage::Count)> pageWidgets_{};
    std::array<kit::BindingTable, size_t(WidgetPage::Count)> tables_;
    kit::BindingTable outOutput_, outShutter_, outScreen_, outMacro_;
    QGridLayout* tileGrid_ = nullptr;
    int panel_ = 0;
    int kind_ = 0;
    int columns_ = 5, rows_ = 3;
    int currentWidget_ = 0;
    int shownScreen_ = 0;
    int lastPanelShown_ = -1;
    int pendingReadPanel_ = -1;
    int pendingReadKind_ = 0;
    bool widgetParamsPending_ = false;
    // The chart interval as read and as the box showed it: kept while the box is untouched.
    int chartIntervalLoaded_ = 0, chartIntervalShown_ = -1;
    int pageWidget_ = -1;   // the widget whose parameters the property page shows
    bool showing_ = false;
    uint16_t lookColour_ = 0;
    Look lookClipboard_;
};

} // namespace kyr
