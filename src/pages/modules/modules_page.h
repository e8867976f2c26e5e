#pragma once
// The modules page: the modules configured on bus 1 and bus 2 (two lists with identify,
// add and remove), a header with the shown module's name and one tab per kind of module.
// Every list entry carries the slot it stands for, so a module is routed to its tab by
// its slot, whatever its translated name reads.
//
// The tabs' own settings belong to the areas that edit them (touch panels, NFC readers,
// shutter and light modules...): they put their controls into tabArea() and plug their
// codecs into the hooks. This page owns the tamper-zone choices of the modules it shows.
//
// Driver calls (window thread):
//   reset of all settings: BuildModuleNameList()
//   new configuration:     ResetModuleTable() (the last step of ResetInputsOutputs)
//   settings to page:      FillModuleLists(), ..., NFCToGUI(), ..., TamperZonesToGUI()
//   page to settings:      ..., GUIToNFC(), ..., GUIToTamperZones()
#include <array>
#include <functional>
#include <utility>
#include <vector>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include "image/module_records.h"
#include "protocol/commands.h"
#include "pages/options/general_options_codec.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QStackedWidget;
class QToolButton;

namespace kyr {

class CommandSink;
class Feedback;
class SettingsModel;
namespace kit {
class Captions;
class DipSwitchPicture;
}

// The tabs, in the order of the page control.
enum ModuleTab : int {
    TabTouchPanel, TabOldRadio, TabKeyfobReceiver, TabDoorPhone, TabPowerSupply, TabOutputExpander,
    TabInputExpander, TabAirSensor, TabDustSensor, TabPowerlineHub, TabEmpty, TabZoneKeypad, TabShutterModule,
    TabLightModule, TabRadioHub, TabNfcReader, ModuleTabCount
};

// The tab of a family; TabEmpty for none.
ModuleTab TabOfFamily(ModuleFamily family);

class ModulesPage : public QWidget {
    Q_OBJECT
public:
    ModulesPage(SettingsModel& model, Feedback& feedback, QWidget* parent = nullptr);

    const ModuleNames& names() const { return names_; }
    const PanelKinds& panelKinds() const { return panelKinds_; }
    // Where identify queues the bus scan; without one the scan is refused with a message.
    void setCommandSink(CommandSink* sink) { sink_ = sink; }

    // Names in the active language, tab captions, the list of modules to add.
    void BuildModuleNameList();
    // The table's defaults, and the tamper choices of the new configuration on every combo
    // that shows one (left as they were, the next store would bring the old ones back).
    void ResetModuleTable();
    // The lists from the module table.
    void FillModuleLists();
    // Configures a slot on a bus and lists it (also used by the scan window).
    bool UpdateModuleLists(const QString& name, int bus);
    bool UpdateModuleListsForEntry(int entry, int bus);

    // Changes the module table as a whole (the scan window's take-over): the tabs shown
    // are stored first, `change` runs on the table and the slot kinds, then the lists are
    // rebuilt; with no module left the empty page is shown.
    void ChangeModuleTable(const std::function<void(ModuleConfigTable&, PanelKinds&)>& change);

    // Shows the tab of a listed module (slot -1: no module, the tab shown before stays).
    void ShowModulePage(int slot, const QString& name);
    // The same for a list name.
    void ShowModulePage(const QString& name);
    void AddModule(int bus);
    void RemoveModule(int bus);

    // Tamper-zone choices of the modules into byte 3 of their slots, and back.
    void GUIToTamperZones();
    void TamperZonesToGUI();
    // A second combo for the tamper zone of a module with one slot (the hub page shows the
    // hub's): it gets the same items and value, and a choice in either shows in the other,
    // so both stand for the one byte. Slots of a family with several members are refused.
    bool shareTamperCombo(int slot, QComboBox* copy);
    // The shown NFC reader's tamper choice, and its tab's codecs.
    void GUIToNFC();
    void NFCToGUI();

    // Handlers.
    void identyfikujClick() { identifyClick(0); }
    void ToolButton4Click() { identifyClick(1); }
    void dodajmodulClick() { AddModule(0); }
    void dodajmodul2Click() { AddModule(1); }
    void delmodulenet2Click() { RemoveModule(0); }
    void ToolButton6Click() { RemoveModule(1); }
    void listamoduly1Click(QListWidgetItem* item);

    // The shown member of each family (-1 until one is shown) and the touch panel in edit.
    int shownIndex(ModuleFamily family) const;
    int currentPanel() const { return currentPanel_; }
    int shownSlot() const { return shownSlot_; }
    QString currentModuleName() const { return currentModuleName_; }
    ModuleTab currentTab() const;

    // The names that can still be added, as the pick dialog lists them.
    QStringList availableModuleNames() const;
    // Runs the pick dialog: false when it was cancelled; picked is the entry highlighted
    // when it closed. Tests replace it.
    std::function<bool(const QStringList& names, QString& picked)> pickModule;

    // Hooks into the areas that own the tabs' settings (each does nothing while unset).
    struct Hooks {
        std::function<void()> updateInputCount;    // after every change of the table
        std::function<void()> beforeModuleScan;    // no automatic scan, empty queue
        std::function<bool()> linkOpen;            // unset: a link is taken to be open
        std::function<void(int)> GUIToNFC, NFCToGUI;
        std::function<void(int)> LCDToGrid, GridToLCD;   // touch panel n
        std::function<void(int)> GUIToLightModule, LightModuleToGUI;
        std::function<void(int)> GUIToShutterModule, ShutterModuleToGUI;
    } hooks;

    // The area of a tab below its own controls, for the settings of that kind of module.
    QWidget* tabArea(ModuleTab tab) const { return areas_[size_t(tab)]; }
    // A tall tab scrolls up and down as a whole (its address, state grid and settings
    // together) rather than squeezing its settings into what the rest leaves.
    void scrollTabAsAWhole(ModuleTab tab);

    struct Controls {
        QListWidget *bus1, *bus2;
        QToolButton *identify1, *identify2;
        QPushButton *add1, *add2, *remove1, *remove2;
        QLabel* header;
        QStackedWidget* tabs;
        QComboBox *qhstrefatamper, *vltecotamperstrefa, *xk4strefatamper, *km8i1strefatamper, *km8o1strefatamper,
            *qhstrefatamperN, *NFCstrefatamper;
        std::array<QLabel*, ModuleTabCount> address{};   // "Adres:" of the family tabs
        std::array<kit::DipSwitchPicture*, ModuleTabCount> dip{};   // the address switches beside it
        QCheckBox* nocommtamper = nullptr;               // a lost module link raises tamper
    };
    const Controls& controls() const { return c_; }
    // The module-link tamper option of the general options, shown and stored by their codec.
    GeneralOptionsCodec::View generalOptionsView();

Q_SIGNALS:
    void modulePageShown(int slot, int tab);

private:
    struct Listed {
        QString name;
        int entry;
    };
    void identifyClick(int bus);
    QWidget* buildTabs();
    QListWidget* busList(int bus) const { return bus == 0 ? c_.bus1 : c_.bus2; }
    QListWidgetItem* appendToList(int bus, int entry, const QString& name);
    void removeAvailable(int entry);
    bool slotListed(int slot) const;
    QComboBox* tamperCombo(int slot) const;
    void storeTamper(int slot);
    void loadTamper(int slot);
    void showTab(ModuleTab tab);
    void switchFamilyMember(ModuleFamily family, int n);
    bool runPickDialog(const QStringList& names, QString& picked);

    SettingsModel& model_;
    Feedback& feedback_;
    CommandSink* sink_ = nullptr;
    kit::Captions* captions_;
    Controls c_{};
    std::array<QWidget*, ModuleTabCount> areas_{};
    std::array<QWidget*, ModuleTabCount> pages_{};
    std::vector<std::pair<int, QPointer<QComboBox>>> tamperCopies_;   // slot, shared copy

    ModuleNames names_;
    PanelKinds panelKinds_{};
    std::vector<Listed> available_;   // AvailableModuleList
    QString pickedModuleName_;
    QString currentModuleName_;
    int shownSlot_ = -1;
    bool showingNewRecords_ = false;
    int currentPanel_ = 0;
    std::array<int, 16> shown_;       // by ModuleFamily
};

} // namespace kyr
