/*
 * Shows one touch panel's settings and screens, writes them back to the records, and sends panel
 * commands. LCDToGrid loads a panel's record into the controls and remembers its number in
 * shownPanel_; GridToLCD, copy and paste work on a touch panel only while it is that one, so
 * loading has to come first. Most settings travel through table_, which is filled while the
 * controls are built, and the tamper zone goes separately because it lives in the module slot.
 * Zone keypads share the slot numbers but use just the one tamper combo on their own widget.
 */
#include "pages/touch/touch_panel_tab.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QVBoxLayout>
#include <algorithm>
#include <cstring>

#include "image/feedback.h"
#include "image/module_records.h"
#include "image/panel_widgets.h"
#include "image/settings_model.h"
#include "image/text_fields.h"
#include "image/texts.h"
#include "pages/modules/modules_page.h"
#include "pages/touch/panel_screen_editor.h"
#include "protocol/command_sink.h"
#include "protocol/command_table.h"
#include "protocol/commands.h"

namespace kyr {

namespace {

// Sent as the first argument byte of CmdTouchPanel.
constexpr uint8_t RestartPanels = 1, ShowAddressScreen = 2;

// The position in this list is the value stored in tamperZone, so the order is part of the data
// format: CAP_mod_no_alarm is stored as 2.
const QStringList tamperKeys = {QStringLiteral("CAP_mod_zone_1"), QStringLiteral("CAP_mod_zone_2"),
                                QStringLiteral("CAP_mod_no_alarm")};

// The combo has no parent yet; the layout it is added to later takes ownership. The items go in
// before the index is set, since an empty combo has no index 0.
QComboBox* tamperCombo(kit::Captions* captions, const char* name) {
    auto* c = new QComboBox;
    c->setObjectName(QString::fromLatin1(name));
    captions->items(c, tamperKeys);
    c->setCurrentIndex(0);
    return c;
}

// Signals are blocked so that loading does not look like a choice by the user. A value past the
// list shows as no selection: with three items, 2 selects the last and 7 gives -1, which
// storeTamper then leaves alone.
void loadTamper(QComboBox* combo, uint8_t value) {
    const QSignalBlocker blocker(combo);
    combo->setCurrentIndex(value < combo->count() ? value : -1);
}

void storeTamper(QComboBox* combo, uint8_t& value) {
    // Nothing chosen (a value the list does not have): the byte stays as it was.
    if (combo->currentIndex() >= 0) value = uint8_t(combo->currentIndex());
}

} // namespace

// The captions object is created first because every control built below registers its text with
// it. buildSettings runs before editor_ exists and so must not use it. keypad_ is made without a
// parent and gets one when InstallTouchPages adds it to the keypad tab's layout.
TouchPanelTab::TouchPanelTab(SettingsModel& model, Feedback& feedback, ModulesPage& modules, QWidget* parent)
    : QWidget(parent), model_(model), feedback_(feedback), modules_(modules) {
    setObjectName(QStringLiteral("Qvd"));
    captions_ = new kit::Captions(this);

    c_.tamper = tamperCombo(captions_, "qvd_tamper_strefa");
    auto button = [this](const char* key, const char* name, void (TouchPanelTab::*handler)()) {
        auto* b = new QPushButton;
        b->setObjectName(QString::fromLatin1(name));
        captions_->text(b, QString::fromLatin1(key));
        connect(b, &QPushButton::clicked, this, handler);
        return b;
    };
    c_.address = button("IDS_TOUCH_ADDRESS_SCREEN", "AdvGlassButton8", &TouchPanelTab::AdvGlassButton8Click);
    c_.restart = button("IDS_TOUCH_RESTART", "resettpr", &TouchPanelTab::resettprClick);
    c_.copy = button("IDS_TOUCH_COPY", "copytpr", &TouchPanelTab::copytprClick);
    c_.paste = button("IDS_TOUCH_PASTE", "pastetpr", &TouchPanelTab::pastetprClick);

    auto* tamperLabel = new QLabel;
    captions_->text(tamperLabel, QStringLiteral("IDS_TOUCH_TAMPER"));
    tamperLabel->setBuddy(c_.tamper);
    auto* top = new QGridLayout;
    top->addWidget(tamperLabel, 0, 0);
    top->addWidget(c_.tamper, 0, 1);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {c_.address, c_.restart, c_.copy, c_.paste}) buttons->addWidget(b);
    buttons->addStretch(1);
    top->addLayout(buttons, 1, 0, 1, 3);
    top->setColumnStretch(2, 1);

    auto* settings = new QGroupBox;
    settings->setObjectName(QStringLiteral("tprsettings"));
    captions_->title(settings, QStringLiteral("IDS_TOUCH_SETTINGS"));
    auto* sv = new QVBoxLayout(settings);
    sv->addWidget(buildSettings());

    auto* screens = new QGroupBox;
    screens->setObjectName(QStringLiteral("tprscreens"));
    captions_->title(screens, QStringLiteral("IDS_TOUCH_SCREENS"));
    editor_ = new PanelScreenEditor(model_, feedback_);
    auto* ev = new QVBoxLayout(screens);
    ev->addWidget(editor_);

    // No scroll area of its own: the modules page scrolls the whole tab.
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->addLayout(top);
    v->addWidget(settings);
    v->addWidget(screens);
    v->addStretch(1);

    // The zone keypad tab: its tamper zone only.
    keypad_ = new QWidget;
    keypad_->setObjectName(QStringLiteral("kby"));
    c_.keypadTamper = tamperCombo(captions_, "kby_tamper_combo");
    auto* kf = new QFormLayout(keypad_);
    auto* keypadLabel = new QLabel;
    captions_->text(keypadLabel, QStringLiteral("IDS_TOUCH_TAMPER"));
    kf->addRow(keypadLabel, c_.keypadTamper);
}

// Each setting's control is tied to its row in table_, so LCDToGrid and GridToLCD move them all
// with one load or store and need no code per setting. A control left out of table_ would be
// neither loaded nor stored by those calls.
QWidget* TouchPanelTab::buildSettings() {
    auto* w = new QWidget;
    auto* options = new QGridLayout;
    kit::RowForm rows(options, table_, captions_);
    c_.loudAlarm = rows.spin(panel_rows::loudAlarmTime, QStringLiteral("loudalarm"));
    // Runs parallel to panel_rows::options: name k becomes the object name of the control for row
    // k, so an entry added or moved in one list needs the same change in the other.
    static const char* const optionNames[15] = {"exitsignal", "entrysignal", "keybeep", "wrongcodes", "housingtamper",
                                                "backlightentry", "randomkeys", "askblock", "outputscode", "blockingcode",
                                                "troublescode", "silenttroubles", "savercode", "sdlog", "messages"};
    for (int k = 0; k < 15; ++k)
        c_.options[size_t(k)] = rows.check(panel_rows::options[k], QString::fromLatin1(optionNames[k]));
    c_.saverDelay = rows.spin(panel_rows::saverDelay, QStringLiteral("saverdelay"));
    c_.relayThermostat = new QComboBox;
    c_.relayThermostat->setObjectName(QStringLiteral("relaythermostat"));
    // Item 0 means none and item k means thermostat k, so the index is the stored number and the
    // list has PanelThermostatCount + 1 items. They start empty; the caption callback fills in the
    // texts with setItemText, which keeps the current choice when it runs again.
    for (int k = 0; k <= PanelThermostatCount; ++k) c_.relayThermostat->addItem(QString());
    captions_->custom([box = c_.relayThermostat] {
        box->setItemText(0, TrId("IDS_TOUCH_NONE"));
        for (int k = 1; k <= PanelThermostatCount; ++k) box->setItemText(k, TrNumbered("IDS_TOUCH_THERMOSTAT_N", k));
    });
    // This combo is placed by hand, so it asks the form for the next line rather than landing on
    // one already taken.
    const int relayLine = rows.nextLine();
    options->addWidget(kit::RowLabel(captions_, panel_rows::relayThermostat, c_.relayThermostat), relayLine, 0);
    options->addWidget(c_.relayThermostat, relayLine, 1);
    table_.add(kit::WithRow(kit::choice(c_.relayThermostat, panel_rows::relayThermostat.field), panel_rows::relayThermostat));

    // Zones shown.
    auto zoneBoxes = [this](std::array<QCheckBox*, 4>& boxes, const char* name, const FieldRow& row) {
        auto* g = new QGroupBox;
        g->setObjectName(QString::fromLatin1(name));
        captions_->title(g, QString::fromLatin1(row.captionKey));
        auto* h = new QGridLayout(g);
        QList<QAbstractButton*> list;
        for (int z = 0; z < 4; ++z) {
            boxes[size_t(z)] = new QCheckBox;
            boxes[size_t(z)]->setObjectName(QStringLiteral("%1%2").arg(QString::fromLatin1(name)).arg(z + 1));
            captions_->custom([b = boxes[size_t(z)], z] { b->setText(TrNumbered("IDS_TOUCH_ZONE_N", z + 1)); });
            h->addWidget(boxes[size_t(z)], z / 2, z % 2);
            list << boxes[size_t(z)];
        }
        table_.add(kit::bits(list, row));
        return g;
    };
    auto* zoneStatus = zoneBoxes(c_.zoneStatus, "zonestatus", panel_rows::zoneStatus);
    auto* zoneTimes = zoneBoxes(c_.zoneTimes, "zonetimes", panel_rows::zoneTimes);

    // Screen-saver sensors.
    auto saverGroup = [this](int first, const char* key, const char* name) {
        auto* g = new QGroupBox;
        g->setObjectName(QString::fromLatin1(name));
        captions_->title(g, QString::fromLatin1(key));
        auto* grid = new QGridLayout(g);
        for (int k = first; k < first + 4; ++k) {
            auto* label = new QLabel;
            captions_->custom([label, k] { label->setText(TrNumbered("IDS_TOUCH_SENSOR_N", k + 1)); });
            auto* type = new QComboBox;
            type->setObjectName(QStringLiteral("savertype%1").arg(k + 1));
            captions_->items(type, {QStringLiteral("IDS_TOUCH_KIND_NONE"), QStringLiteral("IDS_TOUCH_KIND_TEMP"),
                                    QStringLiteral("IDS_TOUCH_KIND_HUMIDITY"), QStringLiteral("IDS_TOUCH_KIND_CO2"),
                                    QStringLiteral("IDS_TOUCH_KIND_TVOC"), QStringLiteral("IDS_TOUCH_KIND_DUST")});
            auto* number = new QSpinBox;
            number->setObjectName(QStringLiteral("savernumber%1").arg(k + 1));
            number->setRange(1, 8);
            number->setMaximumWidth(56);
            c_.saverType[size_t(k)] = type;
            c_.saverNumber[size_t(k)] = number;
            grid->addWidget(label, k - first, 0);
            grid->addWidget(type, k - first, 1);
            grid->addWidget(number, k - first, 2);
            table_.add(kit::WithRow(kit::choice(type, panel_rows::saverTypes[k].field), panel_rows::saverTypes[k]));
            table_.add(kit::WithRow(kit::spinKeepingLoaded(number, panel_rows::saverNumbers[k].field), panel_rows::saverNumbers[k]));
        }
        return g;
    };
    auto* saver14 = saverGroup(0, "IDS_TOUCH_SAVER_1_4", "saver14");
    // Kept as a member because LCDToGrid turns this group off for panels of TouchPanelKind.
    c_.saver58 = saverGroup(4, "IDS_TOUCH_SAVER_5_8", "saver58");

    // The gong and backlight inputs.
    auto inputList = [this](QListWidget*& list, const char* name, const FieldRow& row) {
        auto* g = new QGroupBox;
        captions_->title(g, QString::fromLatin1(row.captionKey));
        list = new QListWidget;
        list->setObjectName(QString::fromLatin1(name));
        // Names are read from the records whenever the texts are applied, not just once here.
        // Input 0 named Door reads "1. Door", and with an empty name just "1".
        kit::FillCheckList(list, 64, [this](int k) {
            const QString n = Utf8FieldToText(model_.records.inputs.input[k].name, 20);
            return n.isEmpty() ? QString::number(k + 1) : QStringLiteral("%1. %2").arg(k + 1).arg(n);
        }, captions_);
        list->setMinimumHeight(160);
        auto* v = new QVBoxLayout(g);
        v->addWidget(list);
        table_.add(kit::checkList(list, row));
        return g;
    };
    auto* gong = inputList(c_.gong, "gonglist", panel_rows::gongInputs);
    auto* backlight = inputList(c_.backlight, "backlightlist", panel_rows::backlightInputs);

    // The zone boxes beside the options; the screen-saver sensors on their own row below,
    // so that the tab keeps within the modules page on a 1280-pixel screen.
    auto* right = new QVBoxLayout;
    right->addWidget(zoneStatus);
    right->addWidget(zoneTimes);
    right->addStretch(1);
    auto* savers = new QHBoxLayout;
    savers->addWidget(saver14);
    savers->addWidget(c_.saver58);
    auto* upper = new QHBoxLayout;
    auto* optionBox = new QGroupBox;
    optionBox->setObjectName(QStringLiteral("LCDoptions"));
    captions_->title(optionBox, QStringLiteral("IDS_TOUCH_OPTIONS"));
    optionBox->setLayout(options);
    upper->addWidget(optionBox, 1);
    upper->addLayout(right);
    auto* lists = new QHBoxLayout;
    lists->addWidget(gong);
    lists->addWidget(backlight);
    auto* v = new QVBoxLayout(w);
    v->setContentsMargins(0, 0, 0, 0);
    v->addLayout(upper);
    v->addLayout(savers);
    v->addLayout(lists);
    return w;
}

// A slot whose version byte is SevenInchPanelVersion counts as seven-inch whatever the modules
// page holds; otherwise the page's kind decides. The range test comes first in both conditions
// because n indexes the arrays, and a number outside 0 to 3 gives TouchPanelKind.
int TouchPanelTab::panelKind(int n) const {
    const PanelKinds& kinds = modules_.panelKinds();
    if (n >= 0 && n < 4 && model_.records.moduleConfig.slot[n].version8 == SevenInchPanelVersion) return SevenInchPanelKind;
    return n >= 0 && n < 4 && kinds[size_t(n)] == SevenInchPanelKind ? SevenInchPanelKind : TouchPanelKind;
}

// ---------------------------------------------------------------------------------------

void TouchPanelTab::ResetPanelSettings() {
    ResetAllPanelSettings(model_.records);
    std::memcpy(settingsClipboard_.data(), model_.records.panelSettings1.data(), sizeof(PanelSettings));
}

// Writes the controls back to panel n. A keypad slot is handled before the shownPanel_ test,
// because showing a keypad does not change shownPanel_.
void TouchPanelTab::GridToLCD(int n) {
    if (n < 0 || n >= TouchPanelCount) return;
    ModuleConfigTable& modules = model_.records.moduleConfig;
    if (IsZoneKeypadSlot(modules, n)) {
        // A zone keypad has its tamper zone and nothing else.
        GUIToKeypad(n);
        return;
    }
    if (n != shownPanel_) return;   // the tab shows another panel: nothing of it is this one's
    PanelSettings& p = PanelSettingsOf(model_.records, n);
    // Comes before the lines below, which read p or overwrite fields in it; stored later, the
    // control values could undo them.
    table_.store(p.bytes());
    storeTamper(c_.tamper, modules.slot[n].tamperZone);
    uint8_t& copies = model_.records.generalOptions.panelTamperCopies;
    // One bit per panel mirrors wrongCodesTamper and the other panels' bits are kept. For n = 2
    // the mask is 4: copies of 1 becomes 5 when the option is on, and 5 goes back to 1 when it is
    // off.
    copies = uint8_t(p.wrongCodesTamper ? (copies | (1u << n)) : (copies & ~(1u << n)));
    // The next three fields are filled from the module table and the container rather than from a
    // control, so each store brings them up to date.
    p.powerlineOutput = modules.slot[ModuleSlot::PowerlineHub].firstOutput;
    p.controlHardware = model_.container.panelHardwareVersion;
    p.controlFirmware = model_.container.panelFirmwareVersion;
    ApplyRelayLink(p, n);
    editor_->LeaveWidget();
}

// Returns true only when a touch panel was loaded. A keypad slot fills the keypad combo and
// returns false, leaving shownPanel_ at the touch panel last shown.
bool TouchPanelTab::LCDToGrid(int n) {
    if (n < 0 || n >= TouchPanelCount) return false;
    if (IsZoneKeypadSlot(model_.records.moduleConfig, n)) {
        KeypadToGUI(n);
        return false;
    }
    shownPanel_ = n;
    editor_->PanelKindToEditor(n, panelKind(n));
    c_.saver58->setEnabled(panelKind(n) != TouchPanelKind);
    PanelSettings& p = PanelSettingsOf(model_.records, n);
    // The combo has no item for a larger number, so the record itself is set to 0 (none) before
    // the table loads it.
    if (p.relayThermostat > PanelThermostatCount) p.relayThermostat = 0;
    captions_->applyAll();   // the input names of the two lists
    table_.load(p.bytes());
    loadTamper(c_.tamper, model_.records.moduleConfig.slot[n].tamperZone);
    editor_->setChartInterval(p.chartInterval);
    editor_->ScreenSetToTiles(n);
    return true;
}

void TouchPanelTab::GridToLCDLabels() { BuildPanelLabelTables(model_.records); }

// Together with GUIToKeypad this moves the tamper zone between a slot and the single keypad combo.
// The combo does not know whose value it holds, so the caller has to store with the number it
// loaded with.
void TouchPanelTab::KeypadToGUI(int n) {
    if (n >= 0 && n < TouchPanelCount) loadTamper(c_.keypadTamper, model_.records.moduleConfig.slot[n].tamperZone);
}

void TouchPanelTab::GUIToKeypad(int n) {
    if (n >= 0 && n < TouchPanelCount) storeTamper(c_.keypadTamper, model_.records.moduleConfig.slot[n].tamperZone);
}

// ---------------------------------------------------------------------------------------
// Commands

bool TouchPanelTab::queuePanelCommand(uint8_t subCommand) {
    if (!sink_ || (linkOpen && !linkOpen())) {
        feedback_.errorBeep();
        feedback_.showStatus(TrId("MSG_mod_no_link"));
        return false;
    }
    PanelCommandArgs args{};
    args[0] = subCommand;
    return QueueOrReport(*sink_, feedback_, CmdTouchPanel, 0, args);
}

void TouchPanelTab::resettprClick() { queuePanelCommand(RestartPanels); }

void TouchPanelTab::AdvGlassButton8Click() {
    // The same test as in queuePanelCommand, made early so that the hint does not pop up for a
    // command that cannot go out.
    if (!sink_ || (linkOpen && !linkOpen())) {
        queuePanelCommand(ShowAddressScreen);   // says why nothing goes out
        return;
    }
    feedback_.showPopUp(TrId("IDS_TOUCH_ADDRESS_HINT"));
    queuePanelCommand(ShowAddressScreen);
}

// The controls and tiles are written to the model first, so the clipboards also get edits not
// stored before. That works only for the shown panel, as GridToLCD skips any other touch panel.
void TouchPanelTab::copytprClick() {
    const int n = modules_.currentPanel();
    if (n < 0 || n >= TouchPanelCount || n != shownPanel_) return;
    GridToLCD(n);
    editor_->TilesToScreenSet(n);
    settingsClipboard_ = PanelSettingsOf(model_.records, n);
    const std::span<uint8_t> set = ScreenSetOf(model_.screens, n);
    // Just the first SmallScreenSetBytes are copied; anything a set holds beyond them does not
    // travel with copy and paste.
    std::memcpy(screensClipboard_.data(), set.data(), SmallScreenSetBytes);
}

// Overwrites the shown panel's settings and screens in the model, then reloads the controls. The
// tamper zone is not part of PanelSettings, so the panel keeps the one in its module slot.
void TouchPanelTab::pastetprClick() {
    const int n = modules_.currentPanel();
    if (n < 0 || n >= TouchPanelCount || n != shownPanel_) return;
    PanelSettingsOf(model_.records, n) = settingsClipboard_;
    // LCDToGrid draws the tiles from the screens as they are before the paste, so they have to be
    // drawn again once the new bytes are in.
    LCDToGrid(n);
    const std::span<uint8_t> set = ScreenSetOf(model_.screens, n);
    std::memcpy(set.data(), screensClipboard_.data(), SmallScreenSetBytes);
    editor_->ScreenSetToTiles(n);
    feedback_.remindToSend();
}

} // namespace kyr
