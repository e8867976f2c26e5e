#pragma once
// The module tabs of the shutter modules ("vrb8zn": which local input drives which motor,
// the kind and movement time of each motor) and of the light modules ("lightkm": which
// outputs each input switches, its short and long press functions, the output times).
// The modules page shows them in its tab area when such a module is picked; leaving the
// tab (another module kind, or another page) stores the module shown.
//
// Driver calls (window thread): ResetShutterModules, ResetLightModules,
// ShutterModuleToGUI(m) / GUIToShutterModule(m) (m 0-3, -1 does nothing),
// LightModuleToGUI(l) / GUIToLightModule(l) (l 0-1, -1 does nothing).
#include <QWidget>

#include "image/shutter_records.h"

namespace kyr {

class SettingsModel;
namespace kit {
class Captions;
class KitGrid;
}

class ShutterModuleTab : public QWidget {
    Q_OBJECT
public:
    explicit ShutterModuleTab(SettingsModel& model, QWidget* parent = nullptr);

    void ResetShutterModules();
    void ShutterModuleToGUI(int m);
    void GUIToShutterModule(int m);
    int shownModule() const { return shown_; }
    // The type rows of all four modules, including the bytes past the section.
    const ShutterTypeRows& typeRows() const { return typeRows_; }
    static QStringList TypeList();

    kit::KitGrid* inputGrid() const { return inputs_; }
    kit::KitGrid* typeGrid() const { return types_; }

private:
    void followKinds();

    SettingsModel& model_;
    kit::Captions* captions_;
    kit::KitGrid* inputs_;
    kit::KitGrid* types_;
    ShutterTypeRows typeRows_;
    int shown_ = -1;
};

class LightModuleTab : public QWidget {
    Q_OBJECT
public:
    explicit LightModuleTab(SettingsModel& model, QWidget* parent = nullptr);

    void ResetLightModules();
    void LightModuleToGUI(int l);
    void GUIToLightModule(int l);
    int shownModule() const { return shown_; }
    static QStringList FunctionList();

    kit::KitGrid* grid() const { return grid_; }

private:
    SettingsModel& model_;
    kit::Captions* captions_;
    kit::KitGrid* grid_;
    int shown_ = -1;
};

} // namespace kyr
