/*
 * Shows each timer's record as a grid of entries on its own tab and turns the grid back into the
 * record. TimerToGUI fills a grid and keeps the loaded record and the shown texts in shown_;
 * GUIToTimer compares against them and gives back the loaded bytes if nothing was changed. The
 * mode decides which cells can be edited, and the row code reads it from the record, so it must be
 * in the record before rows are built. List cells hold translated words whose position in
 * stateTexts_ or weekDayTexts_ is the stored number, so lists, cells and kept texts must change
 * language together.
 */
#include "pages/timers/timers_page.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPointer>
#include <QRadioButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTabWidget>
#include <QTime>
#include <QVBoxLayout>

#include "image/feedback.h"
#include "image/settings_model.h"
#include "image/texts.h"
#include "pages/options/general_options_codec.h"
#include "widgets/bit_bindings.h"
#include "widgets/grid_kit.h"

namespace kyr {

namespace {

// Limits of the year editor only; a stored year outside them is still shown as it is.
constexpr int YearMinimum = 2013, YearMaximum = 2040;
// One header row and the entries: 20 entries make 21 rows.
constexpr int MaxRows = TimerEntryCount + 1;

// The position is the mode number stored in the record. A timer offers the first
// TimerMode::countFor(timer) of them.
const char* const modeKeys[] = {"CAP_timers_mode_0", "CAP_timers_mode_1", "CAP_timers_mode_2", "CAP_timers_mode_3",
                                "CAP_timers_mode_4", "CAP_timers_mode_5", "CAP_timers_mode_6"};
// Titles of the seven text columns; the two button columns after them get empty header cells.
const char* const columnKeys[] = {"CAP_timers_col_0", "CAP_timers_col_1", "CAP_timers_col_2", "CAP_timers_col_3",
                                  "CAP_timers_col_4", "CAP_timers_col_5", "CAP_timers_col_6"};
// The position is the weekday number stored in an entry, so the order is part of the record's
// format.
const char* const weekDayKeys[] = {"IDS_303",           "CAP_timers_day_1", "CAP_timers_day_2", "CAP_timers_day_3",
                                   "CAP_timers_day_4", "CAP_timers_day_5", "IDS_387"};

// One bad part drops the whole time: hour 25 with minute 30 gives midnight, not 00:30.
QString timeText(int hour, int minute, int second) {
    // A time the panel's bits can hold but a clock cannot is shown (and stored) as midnight.
    const QTime t(hour, minute, second);
    return (t.isValid() ? t : QTime(0, 0)).toString(QString::fromLatin1(kit::KitGrid::TimeFormat));
}

} // namespace

void ShowTimeEditHour(Feedback& feedback, const QTime& time) {
    feedback.showStatus(Tr(QStringLiteral("IDS_677")) + QString::number(time.hour()));
}

// The text lists come first because the starting rows take their words from them. The rules come
// after the tabs, as they refer to timer 1's mode buttons and astronomical group.
TimersPage::TimersPage(SettingsModel& model, Feedback& feedback, QWidget* parent)
    : QWidget(parent), model_(model), feedback_(feedback) {
    setObjectName(QStringLiteral("timersPage"));
    captions_ = new kit::Captions(this);
    buildTextLists();

    QLabel* title = captions_->pageTitle(QStringLiteral("CAP_timers_page"));

    c_.tabs = new QTabWidget;
    c_.tabs->setObjectName(QStringLiteral("timerspage"));
    for (int t = 0; t < TimerCount; ++t) {
        QWidget* tab = buildTab(t);
        c_.tabs->addTab(tab, QString());
        captions_->custom([this, t] { c_.tabs->setTabText(t, Tr(QStringLiteral("CAP_timers_tab")).arg(t + 1)); });
    }
    // Connected after the tabs are added, since adding the first tab already changes the current
    // index.
    connect(c_.tabs, &QTabWidget::currentChanged, this, &TimersPage::timerspageChange);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(title);
    layout->addWidget(c_.tabs, 1);

    // Texts of the lists change with the language; the cells keep their positions.
    captions_->custom([this] {
        // The old words are copied before the lists are rebuilt; they are the only way to tell
        // which position a cell's text stood for.
        const QStringList oldStates = stateTexts_, oldDays = weekDayTexts_;
        buildTextLists();
        retranslateCells(oldStates, oldDays);
    });
    for (int t = 0; t < TimerCount; ++t) {
        // Until a record is loaded each grid has its header and one entry in state 1.
        c_.timers[size_t(t)].grid->setRowCount(2);
        setEntryRow(t, 1, {QStringLiteral("1"), stateTexts_.value(1)});
        setButtons(t);
    }
    buildRules();
    updateAstroVisibility();
}

// Fills both lists in the order of the stored numbers. The weekday list is emptied first, as this
// runs again on each change of language and on each reset, and would otherwise grow by seven.
void TimersPage::buildTextLists() {
    stateTexts_ = {Tr(QStringLiteral("IDS_294")), Tr(QStringLiteral("IDS_296"))};
    weekDayTexts_.clear();
    for (const char* key : weekDayKeys) weekDayTexts_ << Tr(QString::fromLatin1(key));
}

QWidget* TimersPage::buildTab(int timer) {
    TimerControls& tc = c_.timers[size_t(timer)];
    tc.tab = new QWidget;
    tc.tab->setObjectName(QStringLiteral("timer%1").arg(timer + 1));

    auto* modeBox = new QGroupBox;
    captions_->title(modeBox, QStringLiteral("CAP_timers_mode"));
    tc.mode = new QButtonGroup(this);
    auto* modeLayout = new QVBoxLayout(modeBox);
    for (int m = 0; m < TimerMode::countFor(timer); ++m) {
        auto* radio = new QRadioButton;
        captions_->text(radio, QString::fromLatin1(modeKeys[m]));
        // The button's id is the mode number, so checkedId() can go straight into the record; -1
        // means that no mode is selected.
        tc.mode->addButton(radio, m);
        modeLayout->addWidget(radio);
    }
    modeLayout->addStretch(1);
    // idClicked comes from a click and not from a button checked by code, so showing a record does
    // not throw its entries away through ApplyTimerMode.
    connect(tc.mode, &QButtonGroup::idClicked, this, [this, timer] { ApplyTimerMode(timer); });

    tc.grid = new kit::KitGrid(1, TimerColumn::Count, 1, 1);
    tc.grid->setObjectName(QStringLiteral("timergrid%1").arg(timer + 1));
    for (int c = 0; c < 7; ++c) captions_->cell(tc.grid, 0, c, QString::fromLatin1(columnKeys[c]));
    tc.grid->setFixedCell(0, TimerColumn::Add, {});
    tc.grid->setFixedCell(0, TimerColumn::Remove, {});
    const QFontMetrics fm = tc.grid->fontMetrics();
    // One width per column in the order of TimerColumn, measured from a sample text plus room for
    // the cell's editor; the last two are the button columns.
    const int widths[] = {fm.horizontalAdvance(QStringLiteral("Lp.")) + 16, fm.horizontalAdvance(QStringLiteral("0 OFF")) + 40,
                          fm.horizontalAdvance(QStringLiteral("2040")) + 40, fm.horizontalAdvance(QStringLiteral("Miesiąc")) + 24,
                          fm.horizontalAdvance(QStringLiteral("Dzień")) + 30, fm.horizontalAdvance(QStringLiteral("00:00:00")) + 40,
                          fm.horizontalAdvance(QStringLiteral("Poniedziałek")) + 40, 32, 32};
    for (int c = 0; c < TimerColumn::Count; ++c) tc.grid->setColumnWidth(c, widths[c]);
    connect(tc.grid, &kit::KitGrid::buttonClicked, this,
            [this, timer](int row, int column) { timergrid1ButtonClick(timer, row, column); });
    connect(tc.grid, &kit::KitGrid::timeEdited, this,
            [this](int, int, const QTime& time) { ShowTimeEditHour(feedback_, time); });
    // Wide enough for all columns, the frame and the vertical scroll bar, so that no sideways
    // scrolling is needed even with a full list of entries.
    int width = 2 * tc.grid->frameWidth() + tc.grid->verticalScrollBar()->sizeHint().width();
    for (int c = 0; c < TimerColumn::Count; ++c) width += tc.grid->columnWidth(c);
    tc.grid->setMinimumWidth(width);

    auto* left = new QVBoxLayout;
    left->addWidget(modeBox);
    // The astronomical settings exist once, on the tab of timer 1 (index 0).
    if (timer == 0) left->addWidget(buildAstroGroup());
    left->addStretch(1);

    auto* layout = new QHBoxLayout(tc.tab);
    layout->addLayout(left);
    layout->addWidget(tc.grid, 1);
    return tc.tab;
}

// These values live in commSettings and not in a timer record, so they have their own binding
// table, astro_, which TimersToGUI loads and GUIToTimers stores.
QGroupBox* TimersPage::buildAstroGroup() {
    c_.astro = new QGroupBox;
    c_.astro->setObjectName(QStringLiteral("astronomical"));
    captions_->title(c_.astro, QStringLiteral("CAP_timers_astro"));
    captions_->toolTip(c_.astro, QStringLiteral("CAP_timers_astro_hint"));
    auto spin = [this](const FieldRow& row) {
        auto* s = new QSpinBox;
        astro_.add(kit::spinKeepingLoaded(s, row));
        return s;
    };
    c_.latitude = spin(comm_rows::latitude);
    c_.longitude = spin(comm_rows::longitude);
    c_.offShift = spin(comm_rows::offShift);
    c_.onShift = spin(comm_rows::onShift);
    c_.reference = new QButtonGroup(this);
    auto* referenceBox = new QGroupBox;
    captions_->title(referenceBox, QString::fromLatin1(comm_rows::sunReference.captionKey));
    auto* referenceLayout = new QVBoxLayout(referenceBox);
    for (int k = 0; k < 2; ++k) {
        auto* radio = new QRadioButton;
        captions_->text(radio, QStringLiteral("CAP_timers_reference_%1").arg(k));
        c_.reference->addButton(radio, k);
        referenceLayout->addWidget(radio);
    }

    auto* hint = new QLabel;
    hint->setWordWrap(true);
    captions_->text(hint, QStringLiteral("CAP_timers_astro_hint"));
    auto* form = new QGridLayout;
    // Both arrays must keep the same order: row r pairs the label of rows[r] with the field
    // shown[r].
    QSpinBox* const shown[] = {c_.latitude, c_.longitude, c_.onShift, c_.offShift};
    const FieldRow* const rows[] = {&comm_rows::latitude, &comm_rows::longitude, &comm_rows::onShift, &comm_rows::offShift};
    for (int r = 0; r < 4; ++r) {
        form->addWidget(kit::RowLabel(captions_, *rows[r], shown[r]), r, 0);
        form->addWidget(shown[r], r, 1);
    }
    auto* layout = new QVBoxLayout(c_.astro);
    layout->addWidget(hint);
    layout->addLayout(form);
    layout->addWidget(referenceBox);

    astro_.add(kit::choice(c_.reference, comm_rows::sunReference));
    return c_.astro;
}

// ---------------------------------------------------------------------------------------
// Grid rows

// The state of the one entry a timer starts with: "0 OFF" when it is off or astronomical.
int TimersPage::freshEntryState(int mode) {
    return (mode == TimerMode::Off || mode == TimerMode::Astronomical) ? 0 : 1;
}

// Asks the record rather than the radio buttons, because a mode without a button has none checked
// while its number is still in the record.
int TimersPage::shownMode(int timer) const {
    return model_.records.timers.timer[timer].mode;
}

// Builds the cells of one entry row for the timer's present mode. The index into texts is the
// column; texts the caller leaves out are empty, so {"1", state} makes a row with no date, time or
// weekday. The button columns are left to setButtons.
void TimersPage::setEntryRow(int timer, int row, const std::array<QString, 7>& texts) {
    kit::KitGrid* g = c_.timers[size_t(timer)].grid;
    const int mode = shownMode(timer);
    QSignalBlocker blocker(g);
    g->setFixedCell(row, TimerColumn::Number, texts[0]);
    for (int c = TimerColumn::State; c <= TimerColumn::WeekDay; ++c) {
        const QString& text = texts[size_t(c)];
        // A column the mode does not let the user edit becomes a fixed cell with the given text,
        // which is empty if the mode hides the value.
        if (!TimerCellEditable(mode, c)) {
            g->setFixedCell(row, c, text);
            continue;
        }
        switch (c) {
        case TimerColumn::State:
            g->setComboCell(row, c, stateTexts_, int(stateTexts_.indexOf(text)));
            break;
        case TimerColumn::WeekDay:
            g->setComboCell(row, c, weekDayTexts_, int(weekDayTexts_.indexOf(text)));
            break;
        case TimerColumn::Year:
            // The starting value of the editor is replaced by the text that follows: a new entry
            // has an empty year instead of 2013, and a stored 2045 stays 2045.
            g->setSpinCell(row, c, YearMinimum, YearMinimum, YearMaximum);
            g->setCellText(row, c, text);   // a loaded value is shown as it is
            break;
        case TimerColumn::Month:
            g->setSpinCell(row, c, 1, 1, 12);
            g->setCellText(row, c, text);
            break;
        case TimerColumn::Day:
            g->setSpinCell(row, c, 1, 1, 31);
            g->setCellText(row, c, text);
            break;
        case TimerColumn::Time:
            g->setTimeCell(row, c, text);
            break;
        default: break;
        }
        // A cell that was fixed in another mode loses the fixed look.
        if (QTableWidgetItem* it = g->item(row, c)) {
            it->setBackground(QBrush());
            it->setForeground(QBrush());
        }
    }
}

// Reads a row back in the same column order that setEntryRow takes, so the result can be compared
// or written again.
std::array<QString, 7> TimersPage::entryTexts(int timer, int row) const {
    const kit::KitGrid* g = c_.timers[size_t(timer)].grid;
    std::array<QString, 7> texts;
    for (int c = 0; c < 7; ++c) texts[size_t(c)] = g->cellText(row, c);
    return texts;
}

void TimersPage::clearButtons(int timer) {
    kit::KitGrid* g = c_.timers[size_t(timer)].grid;
    // Hidden at once and deleted when the event loop turns (one of them may be the button
    // whose click runs this): a button left visible would still answer for its old row.
    for (int r = 1; r < g->rowCount(); ++r)
        for (int c : {TimerColumn::Add, TimerColumn::Remove}) {
            // removeCellWidget may destroy the button; the QPointer then turns null and the second
            // test skips it.
            QPointer<QWidget> old = g->cellWidget(r, c);
            if (!old) continue;
            g->removeCellWidget(r, c);
            if (old) {
                old->hide();
                old->deleteLater();
            }
        }
}

void TimersPage::setButtons(int timer) {
    kit::KitGrid* g = c_.timers[size_t(timer)].grid;
    // Buttons know their row: after rows moved they are made anew.
    clearButtons(timer);
    for (int r = 1; r < g->rowCount(); ++r) {
        g->setButtonCell(r, TimerColumn::Add, QStringLiteral("+"));
        g->setButtonCell(r, TimerColumn::Remove, QStringLiteral("-"));
    }
}

// The header is row 0, so a row's index is also its entry number. Needed after each insertion or
// removal, which shifts the rows below.
void TimersPage::renumber(int timer) {
    kit::KitGrid* g = c_.timers[size_t(timer)].grid;
    QSignalBlocker blocker(g);
    for (int r = 1; r < g->rowCount(); ++r) g->setCellText(r, TimerColumn::Number, QString::number(r));
}

// Finds each word's position in the old list and puts in the new word at that position: weekday 3
// stays weekday 3. An empty text is in neither list and stays empty. The rows are rebuilt because
// a list cell also carries its choices.
void TimersPage::retranslateCells(const QStringList& oldStates, const QStringList& oldDays) {
    for (int t = 0; t < TimerCount; ++t) {
        kit::KitGrid* g = c_.timers[size_t(t)].grid;
        if (!g) continue;
        for (int r = 1; r < g->rowCount(); ++r) {
            std::array<QString, 7> texts = entryTexts(t, r);
            const int state = int(oldStates.indexOf(texts[TimerColumn::State]));
            const int day = int(oldDays.indexOf(texts[TimerColumn::WeekDay]));
            if (state >= 0) texts[TimerColumn::State] = stateTexts_.value(state);
            if (day >= 0) texts[TimerColumn::WeekDay] = weekDayTexts_.value(day);
            setEntryRow(t, r, texts);
        }
        // Another language is no edit.
        for (std::array<QString, 7>& texts : shown_[size_t(t)].rows) {
            const int state = int(oldStates.indexOf(texts[TimerColumn::State]));
            const int day = int(oldDays.indexOf(texts[TimerColumn::WeekDay]));
            if (state >= 0) texts[TimerColumn::State] = stateTexts_.value(state);
            if (day >= 0) texts[TimerColumn::WeekDay] = weekDayTexts_.value(day);
        }
    }
}

// The condition is checked again when the mode buttons of timer 1 change or when
// updateAstroVisibility runs the rules.
void TimersPage::buildRules() {
    rules_ = new kit::Rules(this);
    // Timer 1's astronomical settings only in its astronomical mode.
    rules_->visibleWhen(c_.astro, [this] { return c_.timers[0].mode->checkedId() == TimerMode::Astronomical; });
    rules_->watch(QList<QObject*>{c_.timers[0].mode});
}

// Needed after a load, because TimerToGUI selects the mode with the button group's signals
// blocked.
void TimersPage::updateAstroVisibility() { rules_->run(); }

// ---------------------------------------------------------------------------------------
// Codecs

void TimersPage::TimerToGUI(int timer) {
    TimerControls& tc = c_.timers[size_t(timer)];
    const TimerRecord& rec = model_.records.timers.timer[timer];
    const int mode = rec.mode;
    {
        QSignalBlocker blocker(tc.mode);
        // A mode this timer has no button for leaves all of them unchecked, and GUIToTimer then
        // keeps the loaded number.
        options_kit::selectButton(tc.mode, mode < TimerMode::countFor(timer) ? mode : -1);
    }
    tc.grid->closeEditor();
    // A count above 20 is damaged: the record holds 20 entries.
    const int count = std::min<int>(rec.count, TimerEntryCount);
    // Done while the old rows still exist, since clearButtons goes by the grid's present row
    // count.
    clearButtons(timer);
    // A record with no entry in use (a panel never set up: a zeroed record is yearly with
    // count 0) still shows one fresh entry row, so that its "+" is there to add more;
    // unchanged, the record is stored back as it came.
    if (count == 0) {
        tc.grid->setRowCount(2);
        setEntryRow(timer, 1, {QStringLiteral("1"), stateTexts_.value(freshEntryState(mode))});
    } else {
        tc.grid->setRowCount(count + 1);
    }
    for (int k = 0; k < count; ++k) {
        const TimerEntry& e = rec.entry[k];
        namespace er = timer_entry_rows;
        auto field = [&e](const FieldRow& row) { return int(ReadRow(row, e)); };
        std::array<QString, 7> texts;
        texts[TimerColumn::Number] = QString::number(k + 1);
        texts[TimerColumn::State] = stateTexts_.value(field(er::state));
        // The year is stored as an offset from 1900: 113 is shown as 2013. A value the mode hides
        // leaves its text empty.
        if (TimerCellShown(mode, TimerColumn::Year)) texts[TimerColumn::Year] = QString::number(field(er::year) + 1900);
        if (TimerCellShown(mode, TimerColumn::Month)) texts[TimerColumn::Month] = QString::number(field(er::month));
        if (TimerCellShown(mode, TimerColumn::Day)) texts[TimerColumn::Day] = QString::number(field(er::day));
        if (TimerCellShown(mode, TimerColumn::Time))
            texts[TimerColumn::Time] = timeText(field(er::hour), field(er::minute), field(er::second));
        if (TimerCellShown(mode, TimerColumn::WeekDay)) texts[TimerColumn::WeekDay] = weekDayTexts_.value(field(er::weekDay));
        setEntryRow(timer, k + 1, texts);
    }
    setButtons(timer);
    ShownTimer& shown = shown_[size_t(timer)];
    shown.record = rec;
    shown.modeId = tc.mode->checkedId();
    // Read back from the grid instead of kept from the loop above, so that a text the cell itself
    // writes differently does not count as an edit.
    shown.rows = gridTexts(timer);
    // A damaged count (above the 20 entries the record holds) is shown as 20 and given back
    // as loaded while the timer is untouched.
    shown.valid = true;
}

std::vector<std::array<QString, 7>> TimersPage::gridTexts(int timer) const {
    std::vector<std::array<QString, 7>> rows;
    for (int r = 1; r < c_.timers[size_t(timer)].grid->rowCount(); ++r) rows.push_back(entryTexts(timer, r));
    return rows;
}

// Compares contents, not events: a value changed and then set back counts as untouched.
bool TimersPage::unedited(int timer) const {
    const ShownTimer& shown = shown_[size_t(timer)];
    return shown.valid && c_.timers[size_t(timer)].mode->checkedId() == shown.modeId && gridTexts(timer) == shown.rows;
}

// Takes one of two ways: an untouched timer gets its loaded record back whole, any other is
// cleared and written anew from the grid. On the second way bits that no cell stands for become 0.
void TimersPage::GUIToTimer(int timer) {
    TimerControls& tc = c_.timers[size_t(timer)];
    // Closed before the comparison, so that unedited() works on the final texts of the cells.
    tc.grid->closeEditor();
    TimerRecord& rec = model_.records.timers.timer[timer];
    // Untouched since shown: the loaded bytes, also those the grid cannot show (the single
    // entry of a timer that is off, the cells its mode hides, bits above the fields).
    if (unedited(timer)) {
        // Also takes back a mode that ApplyTimerMode wrote in the meantime, if the user has
        // returned to the loaded one with the same rows.
        rec = shown_[size_t(timer)].record;
        return;
    }
    // Saved before fill(0) wipes it.
    const uint8_t loadedMode = rec.mode;
    rec.fill(0);
    // A mode this program does not know is stored back as it was loaded.
    rec.mode = tc.mode->checkedId() >= 0 ? uint8_t(tc.mode->checkedId()) : loadedMode;
    // The header row does not count: 4 rows are 3 entries. With a single entry count becomes 1,
    // but the entry's own bytes stay 0.
    const int count = std::min(tc.grid->rowCount() - 1, TimerEntryCount);
    rec.count = uint8_t(std::max(count, 0));
    // A timer acts only with at least two entries.
    if (count <= 1 || rec.mode == TimerMode::Off) return;
    kit::KitGrid* g = tc.grid;
    // The loop may write midnight into an empty time cell; storing should not report that as an
    // edit.
    QSignalBlocker blocker(g);
    for (int k = 0; k < count; ++k) {
        const int row = k + 1;
        TimerEntry& e = rec.entry[k];
        namespace er = timer_entry_rows;
        // Each value into its row's bits (the entry was cleared above).
        auto put = [&e](const FieldRow& row, int value) { WriteRow(row, e, value); };
        put(er::state, int(stateTexts_.indexOf(g->cellText(row, TimerColumn::State))));
        // Reverses the offset of the load, 2013 to 113. An empty year, month or day is skipped and
        // keeps the 0 of the cleared entry.
        if (const QString year = g->cellText(row, TimerColumn::Year); !year.isEmpty()) put(er::year, year.toInt() - 1900);
        if (const QString month = g->cellText(row, TimerColumn::Month); !month.isEmpty()) put(er::month, month.toInt());
        if (const QString day = g->cellText(row, TimerColumn::Day); !day.isEmpty()) put(er::day, day.toInt());
        const QTime time = QTime::fromString(g->cellText(row, TimerColumn::Time), QString::fromLatin1(kit::KitGrid::TimeFormat));
        if (time.isValid()) {
            put(er::hour, time.hour());
            put(er::minute, time.minute());
            put(er::second, time.second());
        } else {
            // No time given (a new entry, or an emptied one): midnight, as the cell now shows;
            // the entries after it are stored all the same.
            g->setCellText(row, TimerColumn::Time, timeText(0, 0, 0));
        }
        put(er::weekDay, int(weekDayTexts_.indexOf(g->cellText(row, TimerColumn::WeekDay))));
    }
}

void TimersPage::TimersToGUI() {
    // All timers come first: the test below asks the mode button that TimerToGUI(0) has just
    // selected.
    for (int t = 0; t < TimerCount; ++t) TimerToGUI(t);
    if (c_.timers[0].mode->checkedId() == TimerMode::Astronomical) astro_.load(model_.records.commSettings);
    updateAstroVisibility();
}

void TimersPage::GUIToTimers() {
    for (const TimerControls& tc : c_.timers) tc.grid->closeEditor();
    for (int t = 0; t < TimerCount; ++t) GUIToTimer(t);
    // commSettings is written only in the mode that shows the group, so hidden fields leave it
    // alone.
    if (c_.timers[0].mode->checkedId() == TimerMode::Astronomical) astro_.store(model_.records.commSettings);
}

// The reset records are loaded like any others and become the kept copy, so a timer not touched
// afterwards is stored with exactly the reset bytes.
void TimersPage::ResetTimers() {
    buildTextLists();
    ResetTimerRecords(model_.records.timers);
    TimersToGUI();
}

// ---------------------------------------------------------------------------------------
// Handlers

void TimersPage::ApplyTimerMode(int timer) {
    // Starts the timer over in the chosen mode. Each mode has its own set of editable cells, so
    // the old entries leave the grid and one fresh row takes their place.
    TimerControls& tc = c_.timers[size_t(timer)];
    const int mode = tc.mode->checkedId();
    if (mode < 0) return;
    // Written before the row is built, because setEntryRow gets the mode from the record through
    // shownMode.
    model_.records.timers.timer[timer].mode = uint8_t(mode);
    tc.grid->closeEditor();
    clearButtons(timer);
    tc.grid->setRowCount(2);
    setEntryRow(timer, 1, {QStringLiteral("1"), stateTexts_.value(freshEntryState(mode))});
    setButtons(timer);
    if (timer == 0) updateAstroVisibility();
}

// Serves the grids of all timers; the connection made in buildTab supplies the timer's index. The
// header row and rows that no longer exist are refused.
void TimersPage::timergrid1ButtonClick(int timer, int row, int column) {
    kit::KitGrid* g = c_.timers[size_t(timer)].grid;
    if (row < 1 || row >= g->rowCount()) return;
    g->closeEditor();
    if (column == TimerColumn::Add) {
        // At 21 rows the record's 20 entries are used up and "+" does nothing.
        if (g->rowCount() >= MaxRows) return;
        clearButtons(timer);
        g->insertRow(row + 1);
        // New entries alternate between "0 OFF" and "1 ON".
        const int state = (g->rowCount() + 1) % 2;
        // The number is left empty here; renumber fills it in below.
        setEntryRow(timer, row + 1, {QString(), stateTexts_.value(state)});
    } else if (column == TimerColumn::Remove) {
        // Three rows mean at least two entries. The last entry is not removed, only its date and
        // time are emptied, so a row with a "+" remains; its state and weekday stay.
        if (g->rowCount() >= 3) {
            clearButtons(timer);
            g->removeRow(row);
        } else {
            QSignalBlocker blocker(g);
            for (int c : {TimerColumn::Year, TimerColumn::Month, TimerColumn::Day, TimerColumn::Time}) g->setCellText(row, c, {});
        }
    } else {
        return;
    }
    // The rows have shifted, so the buttons are made again for their new rows before the numbers
    // are rewritten.
    setButtons(timer);
    renumber(timer);
}

void TimersPage::timerspageChange(int index) {
    // Qt reports -1 when no tab is current; current_ then keeps the last valid tab.
    if (index >= 0 && index < TimerCount) current_ = index;
}

} // namespace kyr
