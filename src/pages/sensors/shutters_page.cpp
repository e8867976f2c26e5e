/*
 * Shows all shutters in a grid, one row each, beside an editor for one shutter group and the
 * options common to all. ShutterGroupToGUI() loads the model's records into the widgets and
 * GUIToShutterGroup() writes them back; group_ says which group the editor holds, so it may change
 * only between a store and a load. Values that a cell cannot show are remembered in loaded_ and
 * survive a store. Buttons and the position column bypass the records: they build arguments with
 * control_ and queue a command at once. Poll results go into separate read-only columns.
 */
#include "pages/sensors/shutters_page.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QVBoxLayout>

#include "image/bytes.h"
#include "image/feedback.h"
#include "image/settings_model.h"
#include "image/text_fields.h"
#include "image/texts.h"
#include "online/state_images.h"
#include "pages/notify/sendreq_window.h"
#include "protocol/command_sink.h"
#include "protocol/commands.h"
#include "protocol/online_status.h"
#include "widgets/flow_layout.h"
#include "widgets/grid_kit.h"

namespace kyr {

namespace {

// The number is assembled from the record's bytes and then taken as signed, so stored bytes of all
// ones read as -1. fillRow() relies on this to find drivers below 0 as well as too large ones.
int driverOf(const ShutterRecord& s) { return int32_t(getU32(s.data() + offsetof(ShutterRecord, driver))); }
void setDriver(ShutterRecord& s, int driver) { putU32(s.data() + offsetof(ShutterRecord, driver), uint32_t(driver)); }

// Row 0 holds the headers, so row r belongs to shutter r - 1 throughout this page.
constexpr int GridRows = ShutterCount + 1;

} // namespace

// The position in this list is the driver number exchanged with the record, so inserting or
// reordering entries would change the meaning of stored settings. The list is built on each call
// because its first entry is translated.
QStringList ShuttersPage::DriverList() {
    return {Tr(QStringLiteral("IDS_354")), QStringLiteral("VRB-S"),     QStringLiteral("VRB8-ZN:1"), QStringLiteral("VRB8-ZN:2"),
            QStringLiteral("VRB8-ZN:3"),   QStringLiteral("VRB8-ZN:4"), QStringLiteral("VRB-W")};
}

ShuttersPage::ShuttersPage(SettingsModel& model, Feedback& feedback, CommandSink& commands, DialogAccess notificationDialog,
                           QWidget* parent)
    : QWidget(parent), model_(model), feedback_(feedback), commands_(commands), dialog_(std::move(notificationDialog)) {
    setObjectName(QStringLiteral("shutterspage"));
    // showOnlineCells() sets an icon only when it differs from the one remembered here, so the
    // array must start out matching cells that have no icon yet.
    stateImages_.fill(StateImage::None);
    captions_ = new kit::Captions(this);
    QLabel* title = captions_->pageTitle(QStringLiteral("CAP_shutters_page"));

    auto* content = new QWidget;
    auto* layout = new QVBoxLayout(content);
    layout->addWidget(title);
    // Side by side where the page is wide enough, the group editor below the grid where not.
    auto* gridBlock = new QVBoxLayout;
    gridBlock->addWidget(buildGrid(), 0, Qt::AlignTop);
    auto* groupBlock = new QVBoxLayout;
    groupBlock->addWidget(buildGroupEditor(), 0, Qt::AlignTop);
    auto* columns = new kit::FlowLayout;
    columns->addBlock(gridBlock);
    columns->addBlock(groupBlock);
    layout->addLayout(columns, 1);
    kit::PlaceScrolled(this, content);
}

// Creates the cells with start values, registers the texts and widths to be set with the captions,
// then connects validation, buttons and edits. The records are not read here; fillRow() does that
// later.
QWidget* ShuttersPage::buildGrid() {
    auto* grid = new kit::KitGrid(GridRows, ShutterColumn::Count, 1, 1);
    grid->setObjectName(QStringLiteral("shuttergrid"));
    c_.grid = grid;
    // One key per column, in the order of the ShutterColumn values, because the loop below uses
    // the column number as the index.
    const char* headers[] = {"CAP_shutters_col_nr", "CAP_shutters_col_name", "CAP_shutters_col_driver", "CAP_shutters_col_channel",
                             "CAP_shutters_col_toff", "CAP_shutters_col_current", "CAP_shutters_col_position",
                             "CAP_shutters_col_state", "CAP_shutters_col_control", "CAP_shutters_col_open",
                             "CAP_shutters_col_stop", "CAP_shutters_col_close"};
    for (int c = 0; c < ShutterColumn::Count; ++c) captions_->cell(grid, 0, c, QString::fromLatin1(headers[c]));
    for (int r = 1; r < GridRows; ++r) {
        grid->setFixedCell(r, ShutterColumn::Number, QString::number(r));
        grid->setTextCell(r, ShutterColumn::Name, {}, ShutterNameWidth);
        grid->setComboCell(r, ShutterColumn::Driver, DriverList(), 0);
        // The start value, 3 in row 1, stands only until fillRow() puts in the channel from the
        // record.
        grid->setSpinCell(r, ShutterColumn::Channel, r + 2, 1, MaxShutterOutput);
        grid->setSpinCell(r, ShutterColumn::Toff, 0, 0, MaxToff);
        for (int c : {ShutterColumn::Current, ShutterColumn::Position, ShutterColumn::State}) {
            grid->setTextCell(r, c);
            grid->setCellEditable(r, c, false);
        }
        // The wanted position in percent. It belongs to no record: loading and storing skip this
        // column, and an edit sends a command through positionEdited().
        grid->setSpinCell(r, ShutterColumn::Control, 50, 0, 100);
        grid->setButtonCell(r, ShutterColumn::Open, QString());
        grid->setButtonCell(r, ShutterColumn::Stop, QStringLiteral("Stop"));
        grid->setButtonCell(r, ShutterColumn::Close, QString());
    }
    captions_->custom([this] {
        // The first driver name and two button captions depend on the language, so they are set
        // again before the widths are measured.
        const QStringList drivers = DriverList();
        for (int r = 1; r < GridRows; ++r) {
            c_.grid->setComboItems(r, ShutterColumn::Driver, drivers);
            c_.grid->setButtonCaption(r, ShutterColumn::Open, Tr(QStringLiteral("IDS_5770")));
            c_.grid->setButtonCaption(r, ShutterColumn::Close, Tr(QStringLiteral("IDS_660")));
        }
        // Must come before the widen() calls below, which take the fitted width of a column as
        // their lower limit.
        c_.grid->fitToContents();
        // Room for a name of 20 characters.
        c_.grid->fitColumnToText(ShutterColumn::Name, c_.grid->fontMetrics().horizontalAdvance(QStringLiteral("Salon taras zachód")) + 12);
        // The online columns get room for their widest value at once, so that the grid
        // keeps its width while the polls come.
        const QFontMetrics fm = c_.grid->fontMetrics();
        int state = 0;
        // The state column is measured over fault texts 0 to 9 and the four radio state texts of
        // the next line, and the widest one counts.
        for (int f = 0; f <= 9; ++f) state = std::max(state, fm.horizontalAdvance(ShutterFaultText(f)));
        for (int code : {22, 23, 24, 30}) state = std::max(state, fm.horizontalAdvance(RadioShutterStateText(code)));
        const auto widen = [this](int column, int width) {
            // A column is never made narrower: one fitted to 80 pixels stays at 80 when the online
            // values need only 60.
            c_.grid->setColumnWidth(column, std::max(c_.grid->columnWidth(column), width));
        };
        widen(ShutterColumn::Current, fm.horizontalAdvance(QStringLiteral("3150")) + 16);
        widen(ShutterColumn::Position, fm.horizontalAdvance(QStringLiteral("100")) + 40);
        widen(ShutterColumn::State, state + 20 + 24);
        c_.grid->setWidthFollowsColumns(true);
    });
    // A module motor is 1-8: another channel is refused and the row's own motor offered.
    grid->setValidator(ShutterColumn::Channel, [this](int row, int, const QString& typed, QString& message) {
        const int driver = c_.grid->intValue(row, ShutterColumn::Driver);
        const int v = typed.toInt();
        // Other drivers accept what was typed, within the cell's own range. Text that is not a
        // number gives 0 from toInt() and is refused for a module driver.
        if (!IsModuleDriver(driver) || (v >= 1 && v <= ShutterMotors)) return typed;
        message = Tr(QStringLiteral("MSG_shutters_bad_motor")).arg(v);
        // With 8 motors to a module, row 8 is offered motor 8, row 9 motor 1 and row 10 motor 2,
        // since (10 - 1) % 8 + 1 = 2.
        return QString::number((row - 1) % ShutterMotors + 1);
    });
    connect(grid, &kit::KitGrid::validationMessage, this, [this](const QString& text) {
        feedback_.errorBeep();
        feedback_.showPopUp(text);
    });
    connect(grid, &kit::KitGrid::buttonClicked, this, [this](int row, int column) { gridButtonClick(row, column); });
    connect(grid, &kit::KitGrid::cellEdited, this, [this](int row, int column) {
        // Only these two columns react at once. Edits of names, channels and T off wait in the
        // grid until GUIToShutterGroup() reads them.
        if (column == ShutterColumn::Control) positionEdited(row);
        else if (column == ShutterColumn::Driver) driverChanged(row);
    });
    return grid;
}

// Creates the editor and binds its widgets to record fields in two tables: groupTable_ works on
// one group's record, optionsTable_ on the whole shutter section. A widget left out of both would
// be neither loaded nor stored.
QWidget* ShuttersPage::buildGroupEditor() {
    auto* box = new QWidget;
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);

    auto* groupBox = new QGroupBox;
    groupBox->setObjectName(QStringLiteral("groupsradio"));
    captions_->title(groupBox, QStringLiteral("CAP_shutters_groups"));
    auto* radios = new QHBoxLayout;
    auto* buttons = new QButtonGroup(this);
    for (int g = 0; g < ShutterGroupCount; ++g) {
        auto* b = new QRadioButton;
        // Captions and object names count from 1, while the button id and the index in c_.groups
        // count from 0, as group_ does.
        captions_->custom([b, g] { b->setText(TrNumbered("CAP_shutters_group_item", g + 1)); });
        b->setObjectName(QStringLiteral("group%1").arg(g + 1));
        buttons->addButton(b, g);
        radios->addWidget(b);
        c_.groups[size_t(g)] = b;
    }
    c_.groups[0]->setChecked(true);
    // idClicked comes from clicks and not from setChecked(), so ShutterGroupToGUI() can check a
    // button without switching groups again.
    connect(buttons, &QButtonGroup::idClicked, this, [this](int g) { groupsradioClick(g); });

    auto label = [this](const char* key, QWidget* buddy) {
        auto* l = new QLabel;
        captions_->text(l, QString::fromLatin1(key));
        l->setBuddy(buddy);
        return l;
    };
    c_.groupName = new QLineEdit;
    c_.groupName->setObjectName(QStringLiteral("groupname"));
    groupTable_.add(kit::text(c_.groupName, shutter_group_rows::name, kit::TextCoding::Utf8));

    c_.members = new QListWidget;
    c_.members->setObjectName(QStringLiteral("checkshuttergroup"));
    // Entry n stands for shutter n and is captioned n + 1, matching the numbers in the grid's
    // first column.
    kit::FillCheckList(c_.members, ShutterCount, [](int n) { return QString::number(n + 1); }, captions_);
    kit::WrapList(c_.members, 4, captions_);
    groupTable_.add(kit::checkList(c_.members, shutter_group_rows::members));

    auto signals = [this](const char* name, const FieldRow& row) {
        auto* list = new QListWidget;
        list->setObjectName(QString::fromLatin1(name));
        // One entry per bit, 0 to 7, each with its own caption key: bit 3 uses
        // CAP_shutters_signal_3.
        kit::FillCheckList(list, 8, [](int bit) { return Tr(QStringLiteral("CAP_shutters_signal_%1").arg(bit)); }, captions_);
        kit::WrapList(list, 4, captions_);
        groupTable_.add(kit::checkList(list, row));
        return list;
    };
    c_.raiseSignals = signals("signalup", shutter_group_rows::raiseSignals);
    c_.lowerSignals = signals("signaldown", shutter_group_rows::lowerSignals);

    // Makes one check box with its button choice and binds both. `box` and `combo` are references
    // to pointers, so the new widgets land directly in c_; inside the lambda `box` is the check
    // box, not the editor's outer widget.
    auto keyfob = [this](const char* boxName, const char* comboName, const FieldRow& bit, const FieldRow& button,
                         QCheckBox*& box, QComboBox*& combo) {
        box = new QCheckBox;
        box->setObjectName(QString::fromLatin1(boxName));
        captions_->text(box, QString::fromLatin1(bit.captionKey));
        groupTable_.add(kit::check(box, bit));
        combo = new QComboBox;
        combo->setObjectName(QString::fromLatin1(comboName));
        // The choice is bound to a record field, so the order of these entries matters as much as
        // their texts.
        combo->addItems({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d"), QStringLiteral("e")});
        groupTable_.add(kit::choice(combo, button.field));
    };
    keyfob("signalupkeyfob", "signalupkeyfobbutton", shutter_group_rows::raiseByKeyfob, shutter_group_rows::keyfobRaise,
           c_.raiseByKeyfob, c_.keyfobRaise);
    keyfob("signaldownkeyfob", "signaldownkeyfobbutton", shutter_group_rows::lowerByKeyfob, shutter_group_rows::keyfobLower,
           c_.lowerByKeyfob, c_.keyfobLower);

    c_.localControl = new QGroupBox;
    c_.localControl->setObjectName(QStringLiteral("grouplocal"));
    c_.localControl->setCheckable(true);
    captions_->title(c_.localControl, QStringLiteral("CAP_shutters_group_local"));
    groupTable_.add(kit::check(c_.localControl, shutter_group_rows::localControl));
    c_.localShutter = new QSpinBox;
    c_.localShutter->setObjectName(QStringLiteral("localid"));
    groupTable_.add(kit::spinKeepingLoaded(c_.localShutter, shutter_group_rows::localShutter));
    auto* local = new QHBoxLayout(c_.localControl);
    local->addWidget(c_.localShutter);
    local->addStretch(1);
    // Hidden together with the spin box inside it, yet both stay in groupTable_, so load and store
    // still pass their fields through the widgets.
    c_.localControl->setVisible(false);

    auto* editor = new QGridLayout;
    editor->addWidget(label("CAP_shutters_group_name", c_.groupName), 0, 0);
    editor->addWidget(c_.groupName, 0, 1, 1, 2);
    editor->addWidget(label("CAP_shutters_members", c_.members), 1, 0, 1, 3);
    editor->addWidget(c_.members, 2, 0, 1, 3);
    editor->addWidget(label("CAP_shutters_raise_signals", c_.raiseSignals), 3, 0, 1, 3);
    editor->addWidget(c_.raiseSignals, 4, 0, 1, 3);
    editor->addWidget(c_.raiseByKeyfob, 5, 0, 1, 2);
    editor->addWidget(c_.keyfobRaise, 5, 2);
    editor->addWidget(label("CAP_shutters_lower_signals", c_.lowerSignals), 6, 0, 1, 3);
    editor->addWidget(c_.lowerSignals, 7, 0, 1, 3);
    editor->addWidget(c_.lowerByKeyfob, 8, 0, 1, 2);
    editor->addWidget(c_.keyfobLower, 8, 2);
    editor->addWidget(c_.localControl, 9, 0, 1, 3);
    editor->setColumnStretch(1, 1);

    auto button = [this](const char* key, const char* name) {
        auto* b = new QPushButton;
        b->setObjectName(QString::fromLatin1(name));
        captions_->text(b, QString::fromLatin1(key));
        return b;
    };
    c_.groupOpen = button("CAP_shutters_col_open", "Up");
    c_.groupStop = button("CAP_shutters_col_stop", "Stop");
    c_.groupClose = button("CAP_shutters_col_close", "sButton1");
    // The group buttons act on the group in group_ at the time of the click.
    connect(c_.groupOpen, &QPushButton::clicked, this, [this] { groupCommand(ShutterAction::Raise); });
    connect(c_.groupStop, &QPushButton::clicked, this, [this] { groupCommand(ShutterAction::Stop); });
    connect(c_.groupClose, &QPushButton::clicked, this, [this] { groupCommand(ShutterAction::Lower); });
    auto* groupButtons = new QHBoxLayout;
    groupButtons->addWidget(c_.groupOpen);
    groupButtons->addWidget(c_.groupStop);
    groupButtons->addWidget(c_.groupClose);
    groupButtons->addStretch(1);

    auto* groupLayout = new QVBoxLayout(groupBox);
    groupLayout->addLayout(radios);
    groupLayout->addLayout(editor);
    groupLayout->addLayout(groupButtons);

    auto* optionBox = new QGroupBox;
    captions_->title(optionBox, QStringLiteral("CAP_shutters_options"));
    c_.openWhenFire = new QCheckBox;
    c_.openWhenFire->setObjectName(QStringLiteral("open_when_fire"));
    captions_->text(c_.openWhenFire, QStringLiteral("CAP_shutters_fire"));
    c_.lockLocalWhenArmed = new QCheckBox;
    c_.lockLocalWhenArmed->setObjectName(QStringLiteral("lock_local_when_armed"));
    captions_->text(c_.lockLocalWhenArmed, QStringLiteral("CAP_shutters_lock_local"));
    // Not shown, but bound to its field below like the visible option, so it takes part in every
    // load and store.
    c_.lockLocalWhenArmed->setVisible(false);
    // These offsets count from the start of ShutterSection, so the table must be given the section
    // and not a group.
    optionsTable_.add(kit::flag(c_.openWhenFire, KYR_FIELD(ShutterSection, openWhenFire)));
    optionsTable_.add(kit::flag(c_.lockLocalWhenArmed, KYR_FIELD(ShutterSection, lockLocalWhenArmed)));
    c_.failure = button("CAP_shutters_failure", "failshutter");
    connect(c_.failure, &QPushButton::clicked, this, [this] { failshutterClick(); });
    c_.calibrate = button("CAP_shutters_calibrate", "calibrateShutterButton");
    connect(c_.calibrate, &QPushButton::clicked, this, [this] { calibrateClick(); });
    auto* options = new QVBoxLayout(optionBox);
    options->addWidget(c_.openWhenFire);
    options->addWidget(c_.lockLocalWhenArmed);
    options->addWidget(c_.failure, 0, Qt::AlignLeft);
    options->addWidget(c_.calibrate, 0, Qt::AlignLeft);

    layout->addWidget(groupBox);
    layout->addWidget(optionBox);
    layout->addStretch(1);
    return box;
}

// Puts the shutter records back to their initial state, drops what control_ has kept from earlier
// commands and shows the result.
void ShuttersPage::InitShutterPage() {
    InitShutterRecords(model_.records.shutters, group_);
    control_ = ShutterControl{};
    // ShutterGroupToGUI() does not touch the Control column, so an old position would otherwise
    // stay visible after the reset.
    for (int r = 1; r < GridRows; ++r) c_.grid->setIntValue(r, ShutterColumn::Control, 50);
    ShutterGroupToGUI();
}

// Shows one shutter's record and notes in loaded_ where the cell could not show the stored value.
// GUIToShutterGroup() uses these notes to tell an untouched cell from an edited one.
void ShuttersPage::fillRow(int row) {
    const ShutterSection& s = model_.records.shutters;
    const ShutterRecord& r = s.shutter[row - 1];
    const int driver = driverOf(r);
    Loaded& l = loaded_[size_t(row - 1)];
    c_.grid->setCellText(row, ShutterColumn::Name, Utf8FieldToText(r.name, ShutterNameWidth));
    // A driver outside the list is shown as -1. The store takes -1 as a sign to leave the record's
    // driver alone.
    c_.grid->setIntValue(row, ShutterColumn::Driver, driver >= 0 && driver < ShutterDriver::Count ? driver : -1);
    l.channel = r.channel;
    c_.grid->setIntValue(row, ShutterColumn::Channel, r.channel);
    // The cell is read back because its range starts at 1. If a stored 0 comes back as 1,
    // channelKept becomes true, and the store leaves the 0 in place as long as the cell still says
    // 1.
    l.shownChannel = c_.grid->intValue(row, ShutterColumn::Channel);
    l.channelKept = l.shownChannel != l.channel;
    // Where a shutter's T off lies depends on its record and the channel maps; null means that it
    // has none.
    const uint8_t* toff = ToffOf(r, model_.records.channelMaps);
    // Cleared first, so that a shutter without T off does not keep the note of an earlier load.
    l.toffKept = false;
    if (toff) {
        l.toff = *toff;
        c_.grid->setIntValue(row, ShutterColumn::Toff, *toff);
        l.shownToff = c_.grid->intValue(row, ShutterColumn::Toff);
        l.toffKept = l.shownToff != l.toff;
    } else {
        c_.grid->setCellText(row, ShutterColumn::Toff, QString());
    }
    c_.grid->setCellEditable(row, ShutterColumn::Toff, IsModuleDriver(driver));
}

// Only makes the T off cell editable or not, by the same rule as fillRow(). The record keeps its
// old driver until the next store.
void ShuttersPage::driverChanged(int row) {
    const int driver = c_.grid->intValue(row, ShutterColumn::Driver);
    c_.grid->setCellEditable(row, ShutterColumn::Toff, IsModuleDriver(driver));
}

void ShuttersPage::ShutterGroupToGUI() {
    {
        // Without the blocker, cells filled from the record could reach the cellEdited handler as
        // if the user had typed them.
        QSignalBlocker blocker(c_.grid);
        // All shutters are reloaded, not just the members of the group, so unsaved edits anywhere
        // in the grid are overwritten. Callers that must keep them store first.
        for (int r = 1; r < GridRows; ++r) fillRow(r);
    }
    ShutterSection& s = model_.records.shutters;
    {
        QSignalBlocker blocker(c_.groups[size_t(group_)]);
        c_.groups[size_t(group_)]->setChecked(true);
    }
    groupTable_.load(s.group[group_]);
    optionsTable_.load(s);
}

// Writes the whole grid, the group in group_ and the options to the model. It must run before
// group_ changes, or the editor's content would land in the wrong group.
void ShuttersPage::GUIToShutterGroup() {
    c_.grid->closeEditor();
    ShutterSection& s = model_.records.shutters;
    // This copy of the old section serves twice: to see whether a row moved to another driver or
    // channel, and to let the outputs be updated from the difference at the end.
    const ShutterSection before = s;
    const QStringList drivers = DriverList();
    for (int row = 1; row < GridRows; ++row) {
        ShutterRecord& r = s.shutter[row - 1];
        const Loaded& l = loaded_[size_t(row - 1)];
        TextToUtf8Field(c_.grid->cellText(row, ShutterColumn::Name), r.name, ShutterNameWidth);
        // A driver the list does not hold (as loaded) stays as it is.
        const int driver = c_.grid->intValue(row, ShutterColumn::Driver);
        if (driver >= 0) setDriver(r, driver);
        const int channel = c_.grid->intValue(row, ShutterColumn::Channel);
        // A stored 0 shown as 1 stays 0 while the cell says 1; typing 5 writes 5. Without the
        // check, merely leaving the page would change such a record.
        if (!(l.channelKept && channel == l.shownChannel)) r.channel = int8_t(channel);
        // Looked up after the new driver and channel are in the record, so the value goes where
        // the changed shutter keeps its T off.
        if (uint8_t* toff = ToffOf(r, model_.records.channelMaps)) {
            const int v = c_.grid->intValue(row, ShutterColumn::Toff);
            // The loaded value is kept only if the driver and channel are also unchanged. After a
            // move, `toff` points to another shutter output's value, for which the note from
            // loading says nothing.
            const bool untouched = l.toffKept && v == l.shownToff && driverOf(before.shutter[row - 1]) == driverOf(r) &&
                                   before.shutter[row - 1].channel == r.channel;
            if (!untouched) *toff = uint8_t(std::clamp(v, 0, MaxToff));
        }
    }
    // Must follow the loop, since it depends on the drivers just stored. ShowShutterStatus()
    // treats rows past this count as unused.
    s.shutterCount = uint8_t(LastShutterWithDriver(s));
    groupTable_.store(s.group[group_]);
    optionsTable_.store(s);
    // Comes last because it compares the old section with the finished new one.
    ApplyShutterOutputBits(before, s, model_.records.outputs);
}

// The kyr:: prefix is needed: inside the class the plain name finds this method, which hides the
// free function and takes no arguments.
void ShuttersPage::UpdateShutterChannelFlags() { kyr::UpdateShutterChannelFlags(model_.records.shutters, model_.records.channelMaps); }

// Brings a poll into the online columns. A poll without shutter data leaves the cells as they
// were, while a shutter count of 0 or above ShutterCount empties them.
void ShuttersPage::ShowShutterStatus(const OnlineStatus& status) {
    if (!status.shutters) return;
    const int used = model_.records.shutters.shutterCount;
    if (used == 0 || used > ShutterCount) {
        ClearShutterStatus();
        return;
    }
    for (int row = 1; row < GridRows; ++row) {
        // Rows past the number of shutters show nothing of an earlier poll.
        const int driver = row <= used ? c_.grid->intValue(row, ShutterColumn::Driver) : ShutterDriver::None;
        const ShutterOnlineCells cells = ShutterOnlineRow(driver, (*status.shutters)[size_t(row - 1)]);
        if (!cells.shown && row <= used) c_.grid->setCellText(row, ShutterColumn::Toff, QString());
        showOnlineCells(row, cells);
    }
}

void ShuttersPage::ClearShutterStatus() {
    for (int row = 1; row < GridRows; ++row) showOnlineCells(row, ShutterOnlineCells{});
}

void ShuttersPage::showOnlineCells(int row, const ShutterOnlineCells& cells) {
    c_.grid->setCellText(row, ShutterColumn::Current, cells.current);
    c_.grid->setCellProgress(row, ShutterColumn::Position, cells.progress);
    // A progress of 0 or more is written as a number over its bar, so 40 gives "40". A negative
    // one means no bar, and the text from cells.position is used.
    c_.grid->setCellText(row, ShutterColumn::Position, cells.progress >= 0 ? QString::number(cells.progress) : cells.position);
    c_.grid->setCellText(row, ShutterColumn::State, cells.state);
    // A reference into stateImages_, so the assignment at the end records the new image. Comparing
    // first avoids setting the same icon again on each poll.
    StateImage& shown = stateImages_[size_t(row - 1)];
    if (shown != cells.image) c_.grid->setCellIcon(row, ShutterColumn::State, StateImageIcon(cells.image));
    shown = cells.image;
}

StateImage ShuttersPage::stateImage(int row) const {
    // The header row and rows past the last shutter give None instead of reading outside the
    // array.
    return row >= 1 && row <= ShutterCount ? stateImages_[size_t(row - 1)] : StateImage::None;
}

void ShuttersPage::groupsradioClick(int group) {
    // A click on the group already shown ends here, so its unsaved edits are not reloaded over.
    if (group < 0 || group >= ShutterGroupCount || group == group_) return;
    // The order matters: store under the old group_, switch, then load. Switching first would
    // write the old group's name and members into the new group.
    GUIToShutterGroup();
    group_ = group;
    ShutterGroupToGUI();
}

void ShuttersPage::gridButtonClick(int row, int column) {
    if (row < 1 || row > ShutterCount) return;
    uint8_t action = 0;
    switch (column) {
    case ShutterColumn::Open: action = ShutterAction::Raise; break;
    case ShutterColumn::Stop: action = ShutterAction::Stop; break;
    case ShutterColumn::Close: action = ShutterAction::Lower; break;
    default: return;
    }
    // Commands still waiting are dropped first, so that a Stop, for example, does not queue behind
    // an earlier move.
    if (clearQueue) clearQueue();
    // Shutters are numbered from 0 in commands: the button in row 3 moves shutter 2.
    const ShutterControl::Args args = control_.move(ShutterTarget::One, action, row - 1);
    QueueOrReport(commands_, feedback_, CmdShutterControl, row - 1, args);
}

// Sends a shutter to the position typed in the Control column. Unlike the buttons, it leaves
// waiting commands in the queue.
void ShuttersPage::positionEdited(int row) {
    if (row < 1 || row > ShutterCount) return;
    const int v = c_.grid->intValue(row, ShutterColumn::Control);
    // Without a callback the reported position counts as unknown, -1, the same value the callback
    // gives when no poll has brought one.
    const int reported = reportedPosition ? reportedPosition(row - 1) : -1;
    const auto args = control_.position(row - 1, v, reported);
    // control_ may decide that nothing is to be sent; then there is neither a command nor a
    // message.
    if (!args) return;
    QueueOrReport(commands_, feedback_, CmdShutterControl, row - 1, *args);
    feedback_.showPopUp(QStringLiteral("Ustawienie pozycji rolety na ") + QString::number(v) + u'%');
}

void ShuttersPage::groupCommand(uint8_t action) {
    if (clearQueue) clearQueue();
    // Same path as a single shutter's buttons, with the group index in place of the shutter index
    // and the target set to Group.
    const ShutterControl::Args args = control_.move(ShutterTarget::Group, action, group_);
    QueueOrReport(commands_, feedback_, CmdShutterControl, group_, args);
}

void ShuttersPage::calibrateClick() {
    if (clearQueue) clearQueue();
    // Takes neither the selected group nor a row, so the command is queued with index 0.
    const auto args = control_.calibrate();
    QueueOrReport(commands_, feedback_, CmdCalibrateShutters, 0, args);
}

void ShuttersPage::failshutterClick() {
    // An empty std::function would throw when called, so without dialog access the button does
    // nothing.
    if (!dialog_) return;
    dialog_().ShowNotificationDialog(QStringLiteral("Awaria rolety"), model_.records.shutters.failure);
}

} // namespace kyr
