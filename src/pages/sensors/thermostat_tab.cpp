/*
 * Edits one thermostat record at a time in a form of bound widgets, beside a list that chooses the
 * record. The record browser calls ThermostatToGUI to show a record and GUIToThermostat to store
 * it; both move the plain fields through table_ and the schedule through separate functions for a
 * single day. day_ names the day the time pickers hold, so that day must be stored before day_
 * changes. A status mask from a poll is kept in shownMask_, which lets a newly chosen thermostat
 * show its state without waiting for the next poll.
 */
#include "pages/sensors/thermostat_tab.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTimeEdit>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "image/settings_model.h"
#include "image/text_fields.h"
#include "image/texts.h"
#include "online/state_images.h"
#include "protocol/online_texts.h"
#include "pages/sensors/decimal_binding.h"
#include "pages/sensors/record_list.h"
#include "widgets/link_watch.h"
#include "widgets/record_browser.h"
#include "widgets/setting_group.h"

namespace kyr {

namespace {

// Makes the caption keys prefix_first up to prefix_(first + count - 1). With count 4 and first 1
// the suffixes are _1 to _4; with count 5 and first 0 they are _0 to _4.
QStringList keys(const char* prefix, int count, int first = 0) {
    QStringList out;
    for (int i = first; i < first + count; ++i) out << QString::fromLatin1(prefix) + u'_' + QString::number(i);
    return out;
}

} // namespace

// The order of the steps counts: buildEditor registers its texts with captions_, so that must
// exist first, and the browser needs the finished list. While buildEditor runs, browser_ is still
// null, so nothing in it may lead to selected().
ThermostatTab::ThermostatTab(SettingsModel& model, QWidget* parent) : QWidget(parent), model_(model) {
    setObjectName(QStringLiteral("thermostattab"));
    captions_ = new kit::Captions(this);

    c_.list = kit::PlaceRecordList(this, QStringLiteral("thermostatbuttonlist"), buildEditor());

    // The tab writes its own captions: the list shows the name, or the number alone.
    browser_ = new kit::RecordBrowser(c_.list, nullptr, this);
    // The callbacks take the index from 0. ThermostatToGUI and GUIToThermostat check it
    // themselves, but the name callback indexes the array directly and needs 0 to ThermostatCount
    // - 1.
    browser_->show = [this](int n) { ThermostatToGUI(n); };
    browser_->store = [this](int n) { GUIToThermostat(n); };
    browser_->name = [this](int n) { return Utf8FieldToText(model_.records.thermostats.thermostat[n].name, ThermostatNameWidth); };
    browser_->rebuild(ThermostatCount);
    RefreshThermostatList();
}

// Creates the widgets, stores their pointers in c_ and binds the record's plain fields to table_.
// The day list, the time pickers and their presets are left out of table_, because they show a
// seventh of the schedule at a time; ScheduleDayToGUI and GUIToScheduleDay move those values.
QWidget* ThermostatTab::buildEditor() {
    auto* content = new QWidget;
    auto* outer = new QVBoxLayout(content);
    c_.caption = new QLabel;
    kit::SetTitleFont(c_.caption);

    // The running state, shown once a poll has told it.
    c_.thermoStateBox = new QGroupBox;
    c_.thermoStateBox->setObjectName(QStringLiteral("thermoStateBox"));
    captions_->title(c_.thermoStateBox, QStringLiteral("CAP_envonline_thermo_state"));
    c_.thermoImage = new QLabel;
    c_.thermoImage->setObjectName(QStringLiteral("thermoImage"));
    c_.thermoImage->setFixedSize(20, 20);
    c_.thermoText = new QLabel;
    c_.thermoText->setObjectName(QStringLiteral("thermoText"));
    c_.thermoText->setTextFormat(Qt::PlainText);
    // Room for the longest state word is kept from the start, so that a change between
    // "nieaktywny" and "ON" or "OFF" does not shift the row.
    c_.thermoText->setMinimumWidth(c_.thermoText->fontMetrics().horizontalAdvance(QStringLiteral("nieaktywny")) + 8);
    auto* stateRow = new QHBoxLayout(c_.thermoStateBox);
    stateRow->addWidget(c_.thermoImage);
    stateRow->addWidget(c_.thermoText, 1);
    c_.thermoStateBox->hide();
    // While the link is down no poll writes the label again, so a change of language has to renew
    // these words here.
    captions_->custom([this] {
        if (offline_) c_.thermoText->setText(LinkWatch::lostText());
    });
    auto* top = new QHBoxLayout;
    top->addWidget(c_.caption, 1);
    top->addWidget(c_.thermoStateBox);
    outer->addLayout(top);

    // The buddy is the widget itself, so a field has to be created before its label.
    auto label = [this](const char* key, QWidget* buddy) {
        auto* l = new QLabel;
        captions_->text(l, QString::fromLatin1(key));
        l->setBuddy(buddy);
        return l;
    };
    auto check = [this](const FieldRow& row, const char* name) {
        auto* box = new QCheckBox;
        box->setObjectName(QString::fromLatin1(name));
        captions_->text(box, QString::fromLatin1(row.captionKey));
        table_.add(kit::check(box, row));
        return box;
    };
    // Binds a combo box whose item position is the stored number. Inserting or reordering items
    // therefore changes the meaning of records already stored.
    auto combo = [this](const FieldRow& row, const char* name, const QStringList& items) {
        auto* box = new QComboBox;
        box->setObjectName(QString::fromLatin1(name));
        captions_->items(box, items);
        // A value of bits without an item shows nothing and is stored back unchanged.
        FieldRow local = row;   // read and written at the field's first byte
        // The callbacks receive a pointer to the field's own bytes, so the copied row must start
        // at 0; with the real offset it would be applied twice and reach past the span. The
        // binding below keeps the unchanged row.field.
        local.field.offset = 0;
        const std::size_t size = row.field.size;
        kit::Binding b{row.field, {box}, {}, {}};
        b.show = [box, local, size](const uint8_t* f) {
            const int64_t v = ReadRow(local, std::span<const uint8_t>(f, size));
            // With the nine wireless items a stored 8 selects the last one, while a 9 gives index
            // -1, which the store callback skips.
            box->setCurrentIndex(v < box->count() ? int(v) : -1);
        };
        b.store = [box, local, size](uint8_t* f) {
            if (box->currentIndex() >= 0) WriteRow(local, std::span<uint8_t>(f, size), box->currentIndex());
        };
        table_.add(kit::WithRow(b, row));
        return box;
    };

    c_.active = new QGroupBox;
    c_.active->setObjectName(QStringLiteral("termostatgroup"));
    c_.active->setCheckable(true);
    captions_->title(c_.active, QStringLiteral("CAP_thermo_active"));
    table_.add(kit::check(c_.active, thermostat_rows::active));
    // The colour follows the check mark at once, before the record is stored.
    connect(c_.active, &QGroupBox::toggled, this, [this] { paintActive(); });

    c_.name = new QLineEdit;
    c_.name->setObjectName(QStringLiteral("termo_name"));
    table_.add(kit::text(c_.name, thermostat_rows::name, kit::TextCoding::Utf8));
    // textEdited comes from typing and not from setText, so loading a record does not run
    // nameChange.
    connect(c_.name, &QLineEdit::textEdited, this, [this] { nameChange(); });

    // The key suffix and the stored number differ here: item 0 is CAP_thermo_sensor_1. In the
    // outside list, which starts at suffix 0, they are equal.
    c_.inside = combo(thermostat_rows::inside, "termo_inside", keys("CAP_thermo_sensor", 4, 1));
    c_.outside = combo(thermostat_rows::outside, "termo_outside", keys("CAP_thermo_sensor", 5, 0));
    c_.wireless = combo(thermostat_rows::wireless, "oruThermoControlCombo", keys("CAP_thermo_wireless", 9, 0));
    captions_->toolTip(c_.wireless, QStringLiteral("CAP_thermo_wireless_hint"));
    c_.advanceTime = new QSpinBox;
    c_.advanceTime->setObjectName(QStringLiteral("advancetime"));
    table_.add(kit::spinKeepingLoaded(c_.advanceTime, thermostat_rows::advanceTime));

    auto* settings = new QGridLayout;
    settings->addWidget(label("CAP_thermo_name", c_.name), 0, 0);
    settings->addWidget(c_.name, 0, 1);
    settings->addWidget(label("CAP_thermo_inside", c_.inside), 1, 0);
    settings->addWidget(c_.inside, 1, 1);
    settings->addWidget(label("CAP_thermo_outside", c_.outside), 2, 0);
    settings->addWidget(c_.outside, 2, 1);
    settings->addWidget(label("CAP_thermo_wireless", c_.wireless), 3, 0);
    settings->addWidget(c_.wireless, 3, 1);
    settings->addWidget(label("CAP_thermo_advance", c_.advanceTime), 4, 0);
    settings->addWidget(c_.advanceTime, 4, 1);
    settings->setColumnStretch(1, 1);

    auto* presetBox = new QGroupBox;
    captions_->title(presetBox, QStringLiteral("CAP_thermo_presets"));
    auto* presets = new QGridLayout(presetBox);
    // k counts from 0 in the arrays and from 1 in the names on screen: k = 0 is the box termo_t1
    // under the heading T1.
    for (int k = 0; k < ThermostatPresets; ++k) {
        auto* box = new QDoubleSpinBox;
        box->setObjectName(QStringLiteral("termo_t%1").arg(k + 1));
        box->setSuffix(QStringLiteral(" °C"));
        table_.add(kit::Copied(kit::decimal(box, thermostat_rows::presets[k])));
        c_.presets[size_t(k)] = box;
        presets->addWidget(new QLabel(QStringLiteral("T%1").arg(k + 1)), 0, k);
        presets->addWidget(box, 1, k);
    }

    c_.mobileApp = check(thermostat_rows::mobileApp, "termo_a5");
    c_.sms = check(thermostat_rows::sms, "termo_a1");
    auto* remoteBox = new QGroupBox;
    captions_->title(remoteBox, QStringLiteral("CAP_thermo_remote"));
    auto* remote = new QVBoxLayout(remoteBox);
    remote->addWidget(c_.mobileApp);
    remote->addWidget(c_.sms);

    c_.fullArm = check(thermostat_rows::fullArm, "termo_arm_force_away");
    c_.disarm = check(thermostat_rows::disarm, "termo_disarm");
    c_.nightArm = check(thermostat_rows::nightArm, "termo_night");
    c_.lockNight = check(thermostat_rows::lockNight, "termo_lock_night");
    c_.detectWindow = check(thermostat_rows::detectWindow, "termo_detect_window");
    captions_->toolTip(c_.detectWindow, QStringLiteral("CAP_thermo_window_hint"));
    c_.schedulePriority = check(thermostat_rows::schedulePriority, "scheduler_priority");
    c_.showMinMax = check(thermostat_rows::showMinMax, "show_minmax");
    auto* optionBox = new QGroupBox;
    captions_->title(optionBox, QStringLiteral("CAP_thermo_options"));
    auto* options = new QVBoxLayout(optionBox);
    for (QCheckBox* b : {c_.fullArm, c_.disarm, c_.nightArm, c_.lockNight, c_.detectWindow, c_.schedulePriority, c_.showMinMax})
        options->addWidget(b);

    // The schedule of one day.
    auto* scheduleBox = new QGroupBox;
    captions_->title(scheduleBox, QStringLiteral("CAP_thermo_schedule"));
    auto* schedule = new QGridLayout(scheduleBox);
    c_.day = new QComboBox;
    c_.day->setObjectName(QStringLiteral("combo_day"));
    captions_->items(c_.day, keys("CAP_thermo_day", ScheduleDays));
    c_.day->setCurrentIndex(0);
    // Connected after the items and the index are set, because filling a combo box changes its
    // index. dayChange would then call selected() while browser_ is still null.
    connect(c_.day, &QComboBox::currentIndexChanged, this, [this](int d) { dayChange(d); });
    schedule->addWidget(label("CAP_thermo_day", c_.day), 0, 0);
    schedule->addWidget(c_.day, 0, 1, 1, 2);
    // Both name arrays run in the order of the period index k, the same index that ReadPeriod and
    // WritePeriod get. A new order here would put the times under other periods, and
    // SchedulePeriods may not exceed the four names.
    const char* timeNames[] = {"termo_wakeup_time", "termo_away_time", "termo_return_time", "termo_night_time"};
    const char* presetNames[] = {"termo_wakeup_list", "termo_away_list", "termo_return_list", "termo_night_list"};
    const QStringList periodKeys = keys("CAP_thermo_period", SchedulePeriods);
    for (int k = 0; k < SchedulePeriods; ++k) {
        auto* time = new QTimeEdit;
        time->setObjectName(QString::fromLatin1(timeNames[k]));
        time->setDisplayFormat(QStringLiteral("HH:mm"));
        auto* preset = new QComboBox;
        preset->setObjectName(QString::fromLatin1(presetNames[k]));
        // The item position is the preset number in the record: T1 is stored as 0.
        for (int p = 0; p < ThermostatPresets; ++p) preset->addItem(QStringLiteral("T%1").arg(p + 1));
        c_.times[size_t(k)] = time;
        c_.periodPresets[size_t(k)] = preset;
        auto* l = new QLabel;
        captions_->text(l, periodKeys[k]);
        l->setBuddy(time);
        // Row 0 holds the day choice, so period k sits in row k + 1 and the copy button follows in
        // row SchedulePeriods + 1.
        schedule->addWidget(l, k + 1, 0);
        schedule->addWidget(time, k + 1, 1);
        schedule->addWidget(preset, k + 1, 2);
    }
    c_.copyDay = new QPushButton;
    c_.copyDay->setObjectName(QStringLiteral("thermocopybutton"));
    captions_->text(c_.copyDay, QStringLiteral("CAP_thermo_copy_day"));
    connect(c_.copyDay, &QPushButton::clicked, this, [this] { copyDayClick(); });
    schedule->addWidget(c_.copyDay, SchedulePeriods + 1, 0, 1, 3);

    c_.copyThermostat = new QPushButton;
    c_.copyThermostat->setObjectName(QStringLiteral("AdvGlassButton2"));
    captions_->text(c_.copyThermostat, QStringLiteral("CAP_thermo_copy_thermostat"));
    connect(c_.copyThermostat, &QPushButton::clicked, this, [this] { copyThermostatClick(); });

    // The layout belongs to the checkable group itself, which makes all the settings its children.
    // Qt disables such children when the check mark is taken away, and paintActive undoes that.
    auto* columns = new QGridLayout(c_.active);
    columns->addLayout(settings, 0, 0);
    columns->addWidget(presetBox, 1, 0);
    columns->addWidget(optionBox, 2, 0);
    // Spans rows 0 and 1, beside both the settings and the presets.
    columns->addWidget(scheduleBox, 0, 1, 2, 1, Qt::AlignTop);
    columns->addWidget(remoteBox, 2, 1, Qt::AlignTop);
    columns->addWidget(c_.copyThermostat, 3, 0, 1, 2, Qt::AlignLeft);
    columns->setColumnStretch(0, 1);

    outer->addWidget(c_.active);
    outer->addStretch(1);
    return content;
}

// Runs on each toggle and each load, since both can change the check mark. The style rule names
// the object termostatgroup, so the green does not spread to the group boxes nested inside; the
// name must match the one set in buildEditor.
void ThermostatTab::paintActive() {
    // Green while the thermostat works, plain when it is off; its fields stay editable.
    kit::ReenableGroupFields(c_.active);
    c_.active->setStyleSheet(c_.active->isChecked() ? QStringLiteral("QGroupBox#termostatgroup { background-color: #C0DCC0; }")
                                                    : QString());
}

int ThermostatTab::selected() const { return browser_->current(); }

// Puts the records back to their defaults and shows thermostat 0 on day 0. day_ is set before
// ThermostatToGUI, which loads the schedule of the day it names.
void ThermostatTab::ResetThermostats() {
    // The kyr:: is needed: inside the class the plain name means this method, which hides the free
    // function.
    kyr::ResetThermostats(model_.records.thermostats);
    browser_->setCurrent(0);
    RefreshThermostatList();
    day_ = 0;
    {
        // Without the blocker a jump from another day to day 0 would run dayChange, and that would
        // write the old times in the pickers over the record just reset.
        QSignalBlocker blocker(c_.day);
        c_.day->setCurrentIndex(0);
    }
    ThermostatToGUI(0);
}

void ThermostatTab::RefreshThermostatList() {
    kit::RefreshRecordList(*browser_, ThermostatCount, [this](int n) { return ThermostatListCaption(model_.records.thermostats, n); });
}

// Fills the form from record n; an index out of range leaves the form as it was. The chosen day
// stays, so moving on from one thermostat's day 3 shows day 3 of the next.
void ThermostatTab::ThermostatToGUI(int n) {
    if (n < 0 || n >= ThermostatCount) return;
    table_.load(model_.records.thermostats.thermostat[n]);
    // toggled comes only when the check mark changes, so two active thermostats in a row would not
    // send it; the direct call covers that case.
    paintActive();
    ScheduleDayToGUI(day_, n);
    c_.caption->setText(ThermostatListCaption(model_.records.thermostats, n));
    browser_->markShown();
    // Another thermostat: its state from the last poll at once.
    if (shownMask_) ShowThermostatState(*shownMask_, n);
}

// The mask covers all the thermostats and is kept whole, so that ThermostatToGUI can show another
// one from it. With mask 5 (bits 0 and 2) thermostats 1 and 3 are on. A bad index returns before
// anything is kept or shown.
bool ThermostatTab::ShowThermostatState(uint8_t mask, int n) {
    if (n < 0 || n >= ThermostatCount) return false;
    shownMask_ = mask;
    c_.thermoStateBox->show();
    // Taken from the record and not from the check mark on the form, so a fresh click counts once
    // it has been stored.
    const bool active = (model_.records.thermostats.thermostat[n].flags1 >> ThermostatFlag1::Active) & 1;
    const ImageText state = ThermostatState(mask, n, active);
    c_.thermoImage->setPixmap(StateImagePixmap(state.image));
    c_.thermoImage->setProperty("stateImage", int(state.image));
    c_.thermoText->setText(state.text);
    // Undoes the greyed text of ShowThermostatOffline.
    c_.thermoText->setEnabled(true);
    offline_ = false;
    return true;
}

void ThermostatTab::ShowThermostatOffline() {
    offline_ = true;
    clearState(LinkWatch::lostText());
    // Must follow clearState, which enables the label; the other way round the words would not be
    // greyed.
    c_.thermoText->setEnabled(false);
}

void ThermostatTab::ShowNoThermostatState() {
    // Cleared so that a later change of language does not bring the lost link's words back.
    offline_ = false;
    clearState(QString());
}

// Leaves the box itself hidden or visible as it was, so before the first state arrives the text is
// set in a hidden box.
void ThermostatTab::clearState(const QString& text) {
    shownMask_.reset();
    c_.thermoImage->setPixmap(QPixmap());
    c_.thermoImage->setProperty("stateImage", int(StateImage::None));
    c_.thermoText->setText(text);
    c_.thermoText->setEnabled(true);
}

// Stores the shown day and the plain fields. The other days need no step here, because dayChange
// wrote each of them to the record when it was left.
void ThermostatTab::GUIToThermostat(int n) {
    if (n < 0 || n >= ThermostatCount) return;
    GUIToScheduleDay(day_, n);
    table_.store(model_.records.thermostats.thermostat[n]);
}

void ThermostatTab::ScheduleDayToGUI(int day, int n) {
    if (n < 0 || n >= ThermostatCount || day < 0 || day >= ScheduleDays) return;
    {
        // The pickers still hold the former times at this point; a signal to dayChange would store
        // them into the record about to be shown.
        QSignalBlocker blocker(c_.day);
        c_.day->setCurrentIndex(day);
    }
    const ThermostatRecord& t = model_.records.thermostats.thermostat[n];
    for (int k = 0; k < SchedulePeriods; ++k) {
        const SchedulePeriod p = ReadPeriod(t, day, k);
        QSignalBlocker b1(c_.times[size_t(k)]), b2(c_.periodPresets[size_t(k)]);
        // Bits that are no clock time are limited for display: a stored 27:75 appears as 23:59. An
        // invalid QTime would be ignored by the picker, which would then keep the time of the
        // former record.
        c_.times[size_t(k)]->setTime(QTime(std::clamp(p.hour, 0, 23), std::clamp(p.minute, 0, 59)));
        c_.periodPresets[size_t(k)]->setCurrentIndex(p.preset < ThermostatPresets ? p.preset : -1);
    }
}

// Writes the pickers into one day of record n, starting from the stored period so that a part not
// edited keeps its value. The caller must pass the day the pickers really show.
void ThermostatTab::GUIToScheduleDay(int day, int n) {
    if (n < 0 || n >= ThermostatCount || day < 0 || day >= ScheduleDays) return;
    ThermostatRecord& t = model_.records.thermostats.thermostat[n];
    for (int k = 0; k < SchedulePeriods; ++k) {
        // A stored 27:10 is shown as 23:10. If the picker still says 23:10 the 27 stays; if it was
        // set to 22:10, hour 22 is written.
        SchedulePeriod p = ReadPeriod(t, day, k);
        const QTime time = c_.times[size_t(k)]->time();
        // The time as stored unless the picker shows another (a stored hour outside 0-23
        // stays until it is edited).
        if (QTime(std::clamp(p.hour, 0, 23), std::clamp(p.minute, 0, 59)) != time) {
            p.hour = time.hour();
            p.minute = time.minute();
        }
        // Index -1 stands for a stored preset outside the list, which is kept.
        if (c_.periodPresets[size_t(k)]->currentIndex() >= 0) p.preset = c_.periodPresets[size_t(k)]->currentIndex();
        WritePeriod(t, day, k, p);
    }
}

void ThermostatTab::selectThermostat(int n) { browser_->select(n); }

// Going from day 2 to day 5 writes the pickers to day 2, sets day_ to 5 and then loads day 5. With
// day_ set first, the times of day 2 would land on day 5. The -1 of an empty selection is refused.
void ThermostatTab::dayChange(int day) {
    if (day < 0 || day >= ScheduleDays) return;
    GUIToScheduleDay(day_, selected());
    day_ = day;
    ScheduleDayToGUI(day_, selected());
}

// Brings the typed name into the list while typing; the record's field is filled from the edit box
// by table_.store.
void ThermostatTab::nameChange() {
    const int n = selected();
    if (n < 0 || n >= ThermostatCount) return;
    kit::ShowTypedName(*browser_, n, c_.name->text());
}

// The shown day is stored first, so that the copy includes edits not yet in the record. The form
// needs no reload, as the day it shows is the source.
void ThermostatTab::copyDayClick() {
    const int n = selected();
    if (n < 0 || n >= ThermostatCount) return;
    GUIToScheduleDay(day_, n);
    CopyScheduleDay(model_.records.thermostats.thermostat[n], day_);
}

// Stores the whole form first for the same reason: CopyThermostatToOthers works on the records
// alone.
void ThermostatTab::copyThermostatClick() {
    const int n = selected();
    if (n < 0 || n >= ThermostatCount) return;
    GUIToThermostat(n);
    CopyThermostatToOthers(model_.records.thermostats, n);
}

} // namespace kyr
