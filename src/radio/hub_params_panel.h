#pragma once
// The radio hub's device settings panel ("Ustawienia urządzenia bezprzewodowego"): the
// supervision time, the economy mode and one page of settings per kind of device (motion
// detector, two-channel I/O module, battery I/O module, shutter controller). It edits the
// HubImage it was given: showDevice() first stores what the panel shows into the device
// it showed, then shows the new one; a device is stored again when focus leaves the
// panel. What reaches the hub is written by the hub page's settings write.
#include <QWidget>

#include "protocol/hub_device_config.h"
#include "protocol/hub_device_params.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QRadioButton;
class QSpinBox;
class QStackedWidget;
class QToolButton;

namespace kyr {

namespace kit {
class Captions;
}

class HubParamsPanel : public QWidget {
    Q_OBJECT
public:
    explicit HubParamsPanel(HubImage& image, QWidget* parent = nullptr);

    // Shows alarm device `position` (kind 0) or shutter controller `position` (kind 1) and
    // makes it the target of the next store; the one shown before is stored first. A
    // position below 0 (a row without a device number) leaves the panel without a target.
    void showDevice(int kind, int position);
    // The panel into its target's bytes (nothing without a target, for an empty position
    // or an unregistered controller). Emits changed() after a store.
    void storeParams();
    // Shows the target again from the image (after a settings answer), storing nothing.
    void reloadShown();
    // Forgets the target without storing (a settings reset).
    void clearTarget();
    // The polling interval item of the hub settings (0 "30", 1 "60", 2 "90" s): the
    // supervision time is coloured against it.
    void setPollIntervalItem(int item);

    int targetKind() const { return kind_; }
    int targetPosition() const { return position_; }
    HubParamsPage shownPage() const { return page_; }
    SupervisionLook supervisionLook() const { return look_; }

    // Controls, by their documented names.
    QLabel* devLabel = nullptr;
    QSpinBox* maxNoTransmTime = nullptr;
    QCheckBox* ecomodecheck = nullptr;
    QToolButton *upGrid = nullptr, *downGrid = nullptr;
    QStackedWidget* deviceSettingspage = nullptr;
    QWidget *pirPage = nullptr, *ioPage = nullptr, *iolowpower = nullptr, *vrbwPage = nullptr, *nonePage = nullptr;
    QSpinBox* pirSens = nullptr;
    QCheckBox* presenceCheckbox = nullptr;
    QComboBox *i1too1mode = nullptr, *i2too2mode = nullptr;
    QSpinBox *o1time = nullptr, *o2time = nullptr;
    QCheckBox *i1bimode = nullptr, *i2bimode = nullptr, *o1mono1s = nullptr, *o2mono1s = nullptr;
    QCheckBox* omono1s = nullptr;
    QComboBox* shutterType = nullptr;
    QSpinBox *tOff = nullptr, *tupSpin = nullptr;
    QButtonGroup* localcontrolRadio = nullptr;

    // The values the controls hold now.
    HubDeviceParams deviceParams() const;
    HubShutterParams shutterParams() const;

Q_SIGNALS:
    // The target's bytes were stored; `summary` is its settings text for the grids.
    void changed(int kind, int position, const QString& summary);
    // The arrows beside the label: the hub page moves its grid's selection.
    void previousRequested();
    void nextRequested();

private:
    void build();
    void showPage(HubParamsPage page);
    void colourSupervision();
    void controlModeChanged(int channel);
    void economyClicked(bool ticked);

    HubImage& image_;
    kit::Captions* captions_ = nullptr;
    int kind_ = -1;
    int position_ = -1;
    int intervalItem_ = 1;
    HubParamsPage page_ = HubParamsPage::None;
    SupervisionLook look_ = SupervisionLook::Normal;
    uint16_t shuttersStored_ = 0;   // controllers whose settings this run stored
    HubDeviceParams shownDevice_;   // the device's values as the panel last showed them
};

} // namespace kyr
