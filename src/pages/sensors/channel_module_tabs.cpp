/*
 * Moves one shutter or light module at a time between the channel maps and editable grids. The
 * constructors lay out the cells with starting values; the methods ending in ToGUI fill them from
 * the records and those starting with GUITo read them back, so edits stay in the grids until such
 * a store. Shutter kinds and movement times pass through typeRows_, which is reloaded before
 * showing and written back when storing. A module index out of range leaves records, grids and
 * shown_ untouched.
 */
#include "pages/sensors/channel_module_tabs.h"

#include <QScrollBar>

#include <QLabel>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "image/bytes.h"
#include "image/settings_model.h"
#include "image/texts.h"
#include "widgets/grid_kit.h"
#include "widgets/page_kit.h"

namespace kyr {

namespace {
constexpr int TimeColumn = 1 + MotorKind::Count;   // after one radio column per kind
// Row 0 and column 0 hold captions, so channel i of a module sits at grid index i + 1. With
// sixteen channels the times are in row 17 and the press functions in columns 17 and 18.
constexpr int LightTimeRow = LightChannels + 1;
constexpr int ShortColumn = LightChannels + 1, LongColumn = LightChannels + 2;
} // namespace

// ---- shutter modules --------------------------------------------------------------------

QStringList ShutterModuleTab::TypeList() {
    // The position in this list is the motor kind: column 1 + k takes entry k as its header, so
    // the list needs MotorKind::Count entries in the order of the kind values.
    return {Tr(QStringLiteral("CAP_shutters_kind_0")), Tr(QStringLiteral("CAP_shutters_kind_1")),
            Tr(QStringLiteral("CAP_shutters_kind_2"))};
}

ShutterModuleTab::ShutterModuleTab(SettingsModel& model, QWidget* parent) : QWidget(parent), model_(model) {
    setObjectName(QStringLiteral("vrbtab"));
    captions_ = new kit::Captions(this);
    auto* title = new QLabel;
    captions_->text(title, QStringLiteral("CAP_shutters_module_title"));

    inputs_ = new kit::KitGrid(ShutterMotors + 1, ShutterMotors + 1, 1, 1);
    inputs_->setObjectName(QStringLiteral("vrb8grid"));
    for (int i = 1; i <= ShutterMotors; ++i) {
        inputs_->setFixedCell(i, 0, QStringLiteral("I%1").arg(i));
        inputs_->setFixedCell(0, i, QStringLiteral("M%1").arg(i));
        for (int j = 1; j <= ShutterMotors; ++j) inputs_->setCheckCell(i, j, false);
    }
    inputs_->setFixedCell(0, 0, QString());
    auto* inputsLabel = new QLabel;
    captions_->text(inputsLabel, QStringLiteral("CAP_shutters_module_inputs"));

    types_ = new kit::KitGrid(ShutterMotors + 1, TimeColumn + 1, 1, 1);
    types_->setObjectName(QStringLiteral("shuttertypegrid"));
    types_->setFixedCell(0, 0, QString());
    for (int i = 1; i <= ShutterMotors; ++i) {
        types_->setFixedCell(i, 0, QStringLiteral("M%1").arg(i));
        for (int k = 0; k < MotorKind::Count; ++k) types_->setRadioCell(i, 1 + k, i, k == 0);
        types_->setSpinCell(i, TimeColumn, 0, 0, 255);
    }
    // The fit comes after the header texts because their translated length decides the column
    // widths of types_.
    captions_->custom([this] {
        const QStringList kinds = TypeList();
        for (int k = 0; k < MotorKind::Count; ++k) types_->setCellText(0, 1 + k, kinds[k].trimmed());
        types_->setCellText(0, TimeColumn, Tr(QStringLiteral("CAP_shutters_module_time")));
        types_->fitToContents();
        inputs_->fitToContents();
    });
    // The movement time counts only for a motor without current control.
    connect(types_, &kit::KitGrid::cellEdited, this, [this](int, int column) {
        if (column >= 1 && column < TimeColumn) followKinds();
    });
    auto* typesLabel = new QLabel;
    captions_->text(typesLabel, QStringLiteral("CAP_shutters_module_kinds"));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(title);
    layout->addWidget(inputsLabel);
    layout->addWidget(inputs_, 0, Qt::AlignLeft);
    layout->addWidget(typesLabel);
    layout->addWidget(types_, 0, Qt::AlignLeft);
    layout->addStretch(1);
    followKinds();
}

// Works from the radio buttons, not from the records, so it serves both a user's click and a
// freshly filled grid. A motor with no button checked, as for a stored kind outside the list, gets
// a locked time cell.
void ShutterModuleTab::followKinds() {
    for (int i = 1; i <= ShutterMotors; ++i)
        types_->setCellEditable(i, TimeColumn, types_->isChecked(i, 1 + MotorKind::NoCurrentControl));
}

// Changes the records and typeRows_ only. The grids keep their old cells until ShutterModuleToGUI
// runs; storing before that would write the old values over the reset ones.
void ShutterModuleTab::ResetShutterModules() {
    kyr::ResetShutterModules(model_.records.channelMaps);
    // A new configuration starts the kinds again from what the section holds.
    typeRows_ = ShutterTypeRows{};
    typeRows_.loadFrom(model_.records.channelMaps);
}

void ShutterModuleTab::ShutterModuleToGUI(int m) {
    if (m < 0 || m >= ShutterModuleCount) return;
    shown_ = m;
    typeRows_.loadFrom(model_.records.channelMaps);
    const ShutterModuleRow& row = model_.records.channelMaps.shutterModule[m];
    // Blocking the signals also silences the cellEdited handler, so followKinds is called once at
    // the end, when all rows hold their new kinds.
    QSignalBlocker b1(inputs_), b2(types_);
    for (int i = 0; i < ShutterMotors; ++i) {
        // Bit j of the mask stands for motor j + 1: a mask of 5 checks M1 and M3.
        for (int j = 0; j < ShutterMotors; ++j) inputs_->setChecked(i + 1, j + 1, (row.inputMotors[i] >> j) & 1u);
        const int kind = typeRows_.kind(m, i);
        for (int k = 0; k < MotorKind::Count; ++k) types_->setChecked(i + 1, 1 + k, k == kind);
        types_->setIntValue(i + 1, TimeColumn, typeRows_.movementTime(m, i));
    }
    followKinds();
}

void ShutterModuleTab::GUIToShutterModule(int m) {
    if (m < 0 || m >= ShutterModuleCount) return;
    shown_ = m;
    inputs_->closeEditor();
    types_->closeEditor();
    ShutterModuleRow& row = model_.records.channelMaps.shutterModule[m];
    // The facade mask is rebuilt from zero, so a motor that is no longer a facade blind loses its
    // bit. Motors 1 and 4 as facade blinds give 1 | 8 = 9.
    row.facade = 0;
    for (int i = 0; i < ShutterMotors; ++i) {
        uint8_t mask = 0;
        for (int j = 0; j < ShutterMotors; ++j)
            if (inputs_->isChecked(i + 1, j + 1)) mask = uint8_t(mask | (1u << j));
        row.inputMotors[i] = mask;
        int kind = -1;
        for (int k = 0; k < MotorKind::Count; ++k)
            if (types_->isChecked(i + 1, 1 + k)) kind = k;
        // A stored kind outside the list is shown with no button and kept.
        if (kind < 0) kind = typeRows_.kind(m, i);
        if (kind == MotorKind::FacadeBlind) row.facade = uint8_t(row.facade | (1u << i));
        typeRows_.setKind(m, i, kind);
        typeRows_.setMovementTime(m, i, types_->intValue(i + 1, TimeColumn));
    }
    // The loop puts kinds and times into typeRows_; this call carries them into the channel maps
    // once all motors are done.
    typeRows_.storeInto(model_.records.channelMaps);
}

// ---- light modules ----------------------------------------------------------------------

namespace {
constexpr int LightGridNarrowest = 480;   // the inputs, a few outputs and the scroll bar
} // namespace

// The position is the stored value: GUIToLightModule writes the cell's number straight into
// shortPress or longPress, so the order has to match LightFunction.
QStringList LightModuleTab::FunctionList() {
    return {QStringLiteral("ON<->OFF"), QStringLiteral("ON"), QStringLiteral("OFF"), QStringLiteral("ON->czas"),
            QStringLiteral("brak")};
}

LightModuleTab::LightModuleTab(SettingsModel& model, QWidget* parent) : QWidget(parent), model_(model) {
    setObjectName(QStringLiteral("kmlighttab"));
    captions_ = new kit::Captions(this);
    auto* title = new QLabel;
    captions_->text(title, QStringLiteral("CAP_light_title"));

    grid_ = new kit::KitGrid(LightTimeRow + 1, LongColumn + 1, 1, 1);
    grid_->setObjectName(QStringLiteral("lightgrid"));
    grid_->setFixedCell(0, 0, QString());
    for (int c = 1; c <= LightChannels; ++c) grid_->setFixedCell(0, c, QStringLiteral("O%1").arg(c));
    for (int r = 1; r <= LightChannels; ++r) {
        grid_->setFixedCell(r, 0, QStringLiteral("I%1").arg(r));
        for (int c = 1; c <= LightChannels; ++c) grid_->setCheckCell(r, c, r == c);
        grid_->setComboCell(r, ShortColumn, FunctionList(), LightFunction::Toggle);
        grid_->setComboCell(r, LongColumn, FunctionList(), LightFunction::None);
    }
    // Times are limited to what their 16-bit field holds.
    for (int c = 1; c <= LightChannels; ++c) grid_->setSpinCell(LightTimeRow, c, 0, 0, 65535);
    grid_->setFixedCell(LightTimeRow, ShortColumn, QString());
    grid_->setFixedCell(LightTimeRow, LongColumn, QString());
    captions_->custom([this] {
        grid_->setCellText(LightTimeRow, 0, Tr(QStringLiteral("CAP_light_time")));
        grid_->setCellText(0, ShortColumn, Tr(QStringLiteral("CAP_light_short")));
        grid_->setCellText(0, LongColumn, Tr(QStringLiteral("CAP_light_long")));
        grid_->fitToContents();
        // Room for the longest time.
        const int timeWidth = grid_->fontMetrics().horizontalAdvance(QStringLiteral("65535")) + 12;
        for (int c = 1; c <= LightChannels; ++c) grid_->fitColumnToText(c, timeWidth);
        // Sixteen outputs and two function columns are wider than the page at 1280 pixels:
        // the grid is as wide as its columns where there is room and scrolls sideways
        // where there is not, rather than widening the whole modules page.
        int total = 2 * grid_->frameWidth();
        for (int c = 0; c < grid_->columnCount(); ++c) total += grid_->columnWidth(c);
        grid_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        grid_->setSizeAdjustPolicy(QAbstractScrollArea::AdjustToContents);
        // With columns adding up to 900 the grid may shrink to 480 and grow to 900; with 400 both
        // limits are 400, so it is not forced wider than its columns.
        grid_->setMinimumWidth(std::min(total, LightGridNarrowest));
        grid_->setMaximumWidth(total);
        // The scroll bar's height is reserved whether or not it shows, so that it does not take
        // the space of the bottom row with the times.
        grid_->setFixedHeight(grid_->minimumHeight() + grid_->horizontalScrollBar()->sizeHint().height());
    });

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(title);
    layout->addWidget(grid_, 0, Qt::AlignLeft);
    layout->addStretch(1);
}

// The kyr:: prefix is needed, as the plain name would find this method itself. The grid is not
// refreshed; LightModuleToGUI has to follow before the next store.
void LightModuleTab::ResetLightModules() { kyr::ResetLightModules(model_.records.channelMaps); }

void LightModuleTab::LightModuleToGUI(int l) {
    if (l < 0 || l >= LightModuleCount) return;
    shown_ = l;
    QSignalBlocker blocker(grid_);
    for (int r = 0; r < LightChannels; ++r) {
        const LightChannelRecord& c = model_.records.channelMaps.light[l][r];
        const uint16_t outputs = getU16(c.data() + offsetof(LightChannelRecord, outputs));
        for (int j = 0; j < LightChannels; ++j) grid_->setChecked(r + 1, j + 1, (outputs >> j) & 1u);
        // A function outside the list shows an empty cell and is stored back unchanged.
        grid_->setIntValue(r + 1, ShortColumn, c.shortPress < LightFunction::Count ? c.shortPress : -1);
        grid_->setIntValue(r + 1, LongColumn, c.longPress < LightFunction::Count ? c.longPress : -1);
        // The index r is used in two ways: the mask and both functions belong to input r + 1, the
        // time to output r + 1. Record 2 thus fills row I3 but puts its time under O3.
        grid_->setIntValue(LightTimeRow, r + 1, getU16(c.data() + offsetof(LightChannelRecord, time)));
    }
}

void LightModuleTab::GUIToLightModule(int l) {
    if (l < 0 || l >= LightModuleCount) return;
    shown_ = l;
    grid_->closeEditor();
    for (int r = 0; r < LightChannels; ++r) {
        LightChannelRecord& c = model_.records.channelMaps.light[l][r];
        // Built afresh from the check cells: O1 and O16 checked give 1 + 32768 = 32769.
        uint16_t outputs = 0;
        for (int j = 0; j < LightChannels; ++j)
            if (grid_->isChecked(r + 1, j + 1)) outputs = uint16_t(outputs | (1u << j));
        putU16(c.data() + offsetof(LightChannelRecord, outputs), outputs);
        if (const int f = grid_->intValue(r + 1, ShortColumn); f >= 0) c.shortPress = uint8_t(f);
        if (const int f = grid_->intValue(r + 1, LongColumn); f >= 0) c.longPress = uint8_t(f);
        // The clamp guards the narrowing below: 65536 would become 0 in uint16_t.
        const int time = std::clamp(grid_->intValue(LightTimeRow, r + 1), 0, 65535);
        putU16(c.data() + offsetof(LightChannelRecord, time), uint16_t(time));
    }
}

} // namespace kyr
