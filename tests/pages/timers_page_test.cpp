// The timers page: the four timer records, the grid rules and the astronomical settings of
// timer 1 in "COMM".
#include <gtest/gtest.h>

#include <QButtonGroup>
#include <QGroupBox>
#include <QSpinBox>
#include <QPushButton>
#include <QTabWidget>
#include <QTimeEdit>
#include <QTime>
#include <algorithm>
#include <cstring>
#include <vector>

#include "image/bytes.h"
#include "image/timer_records.h"
#include "pages/timers/timers_page.h"
#include "support/page_fixture.h"
#include "support/random_fill.h"
#include "widgets/grid_kit.h"

using namespace kyr;

namespace {

using test::copyOf;

// The page is built from the model and the feedback, and c refers to the controls inside the page,
// so this order of declaration has to stay.
struct TimersFixture : ::testing::Test {
    test::TextsLoaded textsLoaded;
    test::ModelHolder h;
    SettingsRecords& r = h.records();
    TimersPage page{*h.model, h.feedback};
    const TimersPage::Controls& c = page.controls();

    kit::KitGrid* grid(int t) const { return c.timers[size_t(t)].grid; }
    // Checking a button from code emits no clicked signal, so the mode is applied by a direct
    // call. The astronomical mode has a button on timer 1 only, so it may be asked for with t = 0
    // only.
    void chooseMode(int t, int mode) {
        c.timers[size_t(t)].mode->button(mode)->setChecked(true);
        page.ApplyTimerMode(t);
    }
};


} // namespace

// Each seed runs two rounds. The first checks that loaded bytes survive showing and storing
// without an edit, the second that bytes the page has stored survive it too.
TEST_F(TimersFixture, RandomRoundTrip) {
    for (unsigned seed = 1; seed <= 40; ++seed) {
        test::RandomFill fill(seed);
        fill.bytes(r.timers.bytes());
        fill.bytes(r.commSettings.bytes());
        for (int t = 0; t < TimerCount; ++t) {
            // Mostly modes and counts the page knows, sometimes damaged ones.
            if (fill.number(0, 9) > 0) r.timers.timer[t].mode = uint8_t(fill.number(0, 6));
            // Zero is among the counts: such a timer shows one row, yet its count must come back
            // as 0.
            if (fill.number(0, 9) > 0) r.timers.timer[t].count = uint8_t(fill.number(0, 20));
            // Most timers get times a clock can show. The rest keep raw random fields, so that
            // times out of range go through the page as well.
            if (fill.number(0, 4) > 0)
                for (TimerEntry& e : r.timers.timer[t].entry) {
                    e.hour = uint8_t(fill.number(0, 23));
                    e.minute = uint8_t(fill.number(0, 59));
                    e.second = uint8_t(fill.number(0, 59));
                }
        }
        const TimerSection before = r.timers;
        const CommSettings comm = r.commSettings;
        page.TimersToGUI();
        page.GUIToTimers();
        for (int t = 0; t < TimerCount; ++t) {
            // Shown and stored without an edit: the loaded bytes, a damaged count too.
            const TimerRecord& expected = before.timer[t];
            // Compared byte by byte, so that a failure names the timer, the byte and the mode.
            // ASSERT stops at the first difference, before a damaged timer floods the output.
            for (size_t k = 0; k < sizeof(TimerRecord); ++k)
                ASSERT_EQ(r.timers.timer[t][k], expected[k]) << "seed " << seed << " timer " << t << " byte " << k
                                                             << " mode " << int(before.timer[t].mode);
        }
        // COMM: the astronomical numbers out of range are shown at the limits and kept as
        // loaded, so nothing changes.
        const CommSettings expectedComm = comm;
        EXPECT_EQ(copyOf(r.commSettings.bytes()), copyOf(expectedComm.bytes())) << "seed " << seed;

        // Stored by the program: back byte for byte.
        const TimerSection stored = r.timers;
        page.TimersToGUI();
        page.GUIToTimers();
        EXPECT_EQ(copyOf(r.timers.bytes()), copyOf(stored.bytes())) << "seed " << seed;
    }
}

// A timer needs two entries to act. A lone daily entry is stored as OFF at 00:00:00 whatever time
// was typed, and is shown that way when loaded again.
TEST_F(TimersFixture, SingleEntryComesBackOffAtMidnight) {
    r.timers.fill(0);
    chooseMode(1, TimerMode::Daily);
    grid(1)->setCellText(1, TimerColumn::Time, QStringLiteral("07:30:00"));
    page.GUIToTimers();
    EXPECT_EQ(r.timers.timer[1].mode, TimerMode::Daily);
    EXPECT_EQ(r.timers.timer[1].count, 1);
    // The grid held 07:30:00, so a 7 here would mean that the lone entry was stored as typed.
    EXPECT_EQ(r.timers.timer[1].entry[0].hour, 0);
    page.TimersToGUI();
    // Row 0 is the heading, so one entry makes two rows.
    ASSERT_EQ(grid(1)->rowCount(), 2);
    EXPECT_EQ(grid(1)->cellText(1, TimerColumn::State), QStringLiteral("0 OFF"));
    EXPECT_EQ(grid(1)->cellText(1, TimerColumn::Time), QStringLiteral("00:00:00"));
}

TEST_F(TimersFixture, WeeklyTimerWithTwoEntries) {
    // The fill makes leftovers visible: every field expected to be zero below must have been
    // cleared by the store.
    r.timers.fill(0xEE);
    chooseMode(2, TimerMode::Weekly);
    page.timergrid1ButtonClick(2, 1, TimerColumn::Add);
    ASSERT_EQ(grid(2)->rowCount(), 3);
    auto* g = grid(2);
    g->setIntValue(1, TimerColumn::WeekDay, 1);
    g->setCellText(1, TimerColumn::Time, QStringLiteral("06:15:00"));
    g->setIntValue(2, TimerColumn::WeekDay, 5);
    g->setCellText(2, TimerColumn::Time, QStringLiteral("22:00:30"));
    page.GUIToTimers();
    const TimerRecord& t = r.timers.timer[2];
    EXPECT_EQ(t.mode, TimerMode::Weekly);
    EXPECT_EQ(t.count, 2);
    EXPECT_EQ(t.entry[0].state, 1);
    EXPECT_EQ(t.entry[1].state, 0);   // a new entry alternates
    EXPECT_EQ(t.entry[0].weekDay, 1);
    EXPECT_EQ(t.entry[0].hour, 6);
    EXPECT_EQ(t.entry[0].minute, 15);
    EXPECT_EQ(t.entry[1].weekDay, 5);
    EXPECT_EQ(t.entry[1].hour, 22);
    EXPECT_EQ(t.entry[1].second, 30);
    // A weekly timer works by weekday, so the date fields of its entries are stored as zero and
    // the 0xEE is gone.
    for (const TimerEntry& e : {t.entry[0], t.entry[1]}) {
        EXPECT_EQ(e.year, 0);
        EXPECT_EQ(e.month, 0);
        EXPECT_EQ(e.day, 0);
    }
    // Entries past the count are cleared as well, so nothing of an earlier setting stays behind in
    // the record.
    for (int k = 2; k < TimerEntryCount; ++k) EXPECT_EQ(t.entry[k].hour, 0);
    page.TimersToGUI();
    // The stored 5 is also the index into the list of weekday texts, which is how the cell gets
    // its name back.
    EXPECT_EQ(g->cellText(2, TimerColumn::WeekDay), page.weekDayTexts()[5]);
    EXPECT_EQ(g->cellText(2, TimerColumn::Time), QStringLiteral("22:00:30"));
}

TEST_F(TimersFixture, FixedDateEntries) {
    chooseMode(3, TimerMode::FixedDate);
    page.timergrid1ButtonClick(3, 1, TimerColumn::Add);
    auto* g = grid(3);
    g->setCellText(1, TimerColumn::Year, QStringLiteral("2024"));
    g->setCellText(1, TimerColumn::Month, QStringLiteral("12"));
    g->setCellText(1, TimerColumn::Day, QStringLiteral("31"));
    g->setCellText(1, TimerColumn::Time, QStringLiteral("23:59:59"));
    g->setCellText(2, TimerColumn::Year, QStringLiteral("2025"));
    g->setCellText(2, TimerColumn::Month, QStringLiteral("1"));
    g->setCellText(2, TimerColumn::Day, QStringLiteral("1"));
    g->setCellText(2, TimerColumn::Time, QStringLiteral("00:00:01"));
    page.GUIToTimers();
    const TimerRecord& t = r.timers.timer[3];
    // Years are stored counted from 1900: 2024 becomes 124 and 2025 becomes 125, and showing adds
    // the 1900 again.
    EXPECT_EQ(t.entry[0].year, 124);
    EXPECT_EQ(t.entry[0].month, 12);
    EXPECT_EQ(t.entry[0].day, 31);
    EXPECT_EQ(t.entry[0].hour, 23);
    EXPECT_EQ(t.entry[1].year, 125);
    EXPECT_EQ(t.entry[1].second, 1);
    page.TimersToGUI();
    EXPECT_EQ(g->cellText(1, TimerColumn::Year), QStringLiteral("2024"));
    // The mode decides which cells can be edited. With fixed dates the year is a spin cell, while
    // the weekday is fixed because the date already settles it.
    EXPECT_EQ(g->cellKind(1, TimerColumn::Year), kit::CellKind::Spin);
    EXPECT_EQ(g->cellKind(1, TimerColumn::WeekDay), kit::CellKind::Fixed);
}

TEST_F(TimersFixture, TwentyEntriesAtMost) {
    chooseMode(0, TimerMode::Daily);
    auto* g = grid(0);
    // The last row is clicked each time. The first 19 clicks bring the timer from one entry to 20,
    // and the other 11 must change nothing.
    for (int k = 0; k < 30; ++k) page.timergrid1ButtonClick(0, g->rowCount() - 1, TimerColumn::Add);
    EXPECT_EQ(g->rowCount(), 21);
    for (int row = 1; row < g->rowCount(); ++row) {
        EXPECT_EQ(g->cellText(row, TimerColumn::Number), QString::number(row));
        // The add button keeps its sign on a full timer too, although a click on it no longer adds
        // a row.
        EXPECT_EQ(g->cellText(row, TimerColumn::Add), QStringLiteral("+"));
    }
    page.GUIToTimers();
    EXPECT_EQ(r.timers.timer[0].count, 20);
}

TEST_F(TimersFixture, NewEntriesAlternateAndAreNumbered) {
    chooseMode(1, TimerMode::Daily);
    auto* g = grid(1);
    // The entry that comes with the mode is ON, and this is where the alternation starts.
    EXPECT_EQ(g->cellText(1, TimerColumn::State), QStringLiteral("1 ON"));
    page.timergrid1ButtonClick(1, 1, TimerColumn::Add);
    page.timergrid1ButtonClick(1, 2, TimerColumn::Add);
    page.timergrid1ButtonClick(1, 1, TimerColumn::Add);   // inserted right after row 1
    ASSERT_EQ(g->rowCount(), 5);
    EXPECT_EQ(g->cellText(2, TimerColumn::State), QStringLiteral("0 OFF"));   // 5 rows after: (5 + 1) % 2
    EXPECT_EQ(g->cellText(3, TimerColumn::State), QStringLiteral("0 OFF"));   // first added: 3 rows
    EXPECT_EQ(g->cellText(4, TimerColumn::State), QStringLiteral("1 ON"));    // second added: 4 rows
    for (int row = 1; row < 5; ++row) EXPECT_EQ(g->cellText(row, TimerColumn::Number), QString::number(row));

    // "-" deletes the clicked row and renumbers.
    page.timergrid1ButtonClick(1, 2, TimerColumn::Remove);
    // Row 2 was the entry inserted last. The row that moves up into its place is the first one
    // added, which is OFF too, and the row after it is renumbered from 4 to 3.
    ASSERT_EQ(g->rowCount(), 4);
    EXPECT_EQ(g->cellText(2, TimerColumn::State), QStringLiteral("0 OFF"));
    EXPECT_EQ(g->cellText(3, TimerColumn::Number), QStringLiteral("3"));
}

TEST_F(TimersFixture, DeletingTheOnlyEntryEmptiesItsDateAndTime) {
    chooseMode(3, TimerMode::FixedDate);
    auto* g = grid(3);
    g->setCellText(1, TimerColumn::Year, QStringLiteral("2030"));
    g->setCellText(1, TimerColumn::Month, QStringLiteral("5"));
    g->setCellText(1, TimerColumn::Day, QStringLiteral("7"));
    g->setCellText(1, TimerColumn::Time, QStringLiteral("12:00:00"));
    // The grid must never be left without an entry row, so removing the last one empties its cells
    // and keeps the row.
    page.timergrid1ButtonClick(3, 1, TimerColumn::Remove);
    ASSERT_EQ(g->rowCount(), 2);
    for (int col : {TimerColumn::Year, TimerColumn::Month, TimerColumn::Day, TimerColumn::Time}) {
        EXPECT_TRUE(g->cellText(1, col).isEmpty()) << col;
    }
    // The emptied entry goes back to ON, the state a first entry starts with.
    EXPECT_EQ(g->cellText(1, TimerColumn::State), QStringLiteral("1 ON"));
}

TEST_F(TimersFixture, ChoosingAModeLeavesOneEntry) {
    r.timers.timer[0].mode = TimerMode::Daily;
    r.timers.timer[0].count = 6;
    page.TimersToGUI();
    ASSERT_EQ(grid(0)->rowCount(), 7);
    for (int mode = 0; mode < 7; ++mode) {
        // Adds a row first, so that there is more than one entry to drop each time the mode
        // changes.
        page.timergrid1ButtonClick(0, 1, TimerColumn::Add);
        chooseMode(0, mode);
        EXPECT_EQ(grid(0)->rowCount(), 2) << mode;
        EXPECT_EQ(r.timers.timer[0].mode, mode);   // the record takes the mode at once
        // These two modes start their single entry as OFF, the other five as ON.
        const bool off = mode == TimerMode::Off || mode == TimerMode::Astronomical;
        EXPECT_EQ(grid(0)->cellText(1, TimerColumn::State), off ? QStringLiteral("0 OFF") : QStringLiteral("1 ON")) << mode;
        // The page itself is not shown in this test, so isVisible would be false in every mode.
        // isVisibleTo asks only whether the box would appear along with the page.
        EXPECT_EQ(c.astro->isVisibleTo(&page), mode == TimerMode::Astronomical) << mode;
        for (int col = TimerColumn::State; col <= TimerColumn::WeekDay; ++col) {
            // Checks the grid against the rule itself: a cell is fixed exactly where
            // TimerCellEditable says no, for every mode and every column from the state to the
            // weekday.
            EXPECT_EQ(grid(0)->cellKind(1, col) != kit::CellKind::Fixed, TimerCellEditable(mode, col)) << mode << " " << col;
        }
    }
}

TEST_F(TimersFixture, AstronomicalSettingsOnlyWhileTimerOneIsAstronomical) {
    // A marker value in the whole section, so that any byte the page writes without need can be
    // seen.
    r.commSettings.fill(0x5A);
    r.timers.timer[0].mode = TimerMode::Daily;
    r.timers.timer[0].count = 1;
    page.TimersToGUI();
    EXPECT_FALSE(c.astro->isVisibleTo(&page));
    // The box is hidden in the daily mode. A value set in it must not reach bytes 30 to 39, which
    // hold the astronomical settings.
    c.latitude->setValue(52);
    page.GUIToTimers();
    for (int k = 30; k < 40; ++k) EXPECT_EQ(r.commSettings[size_t(k)], 0x5A) << k;

    // The numbers are signed 16-bit values kept in unsigned fields: -21 is stored as 65515.
    // Reading one without the cast back to int16_t would give the large number.
    putU16(r.commSettings.data() + 30, uint16_t(int16_t(52)));
    putU16(r.commSettings.data() + 32, uint16_t(int16_t(-21)));
    putU16(r.commSettings.data() + 34, uint16_t(int16_t(-15)));
    r.commSettings[36] = 1;
    putU16(r.commSettings.data() + 38, uint16_t(int16_t(30)));
    r.timers.timer[0].mode = TimerMode::Astronomical;
    page.TimersToGUI();
    EXPECT_TRUE(c.astro->isVisibleTo(&page));
    EXPECT_EQ(c.latitude->value(), 52);
    EXPECT_EQ(c.longitude->value(), -21);
    EXPECT_EQ(c.offShift->value(), -15);
    EXPECT_EQ(c.onShift->value(), 30);
    EXPECT_EQ(c.reference->checkedId(), 1);
    c.longitude->setValue(-180);
    c.reference->button(0)->setChecked(true);
    // Timer 1 is astronomical now, so the same call that skipped these settings above writes them.
    page.GUIToTimers();
    EXPECT_EQ(int16_t(getU16(r.commSettings.data() + 32)), -180);
    EXPECT_EQ(r.commSettings[36], 0);
    EXPECT_EQ(r.commSettings[37], 0x5A);   // not used by the program
    // The bytes in front of the astronomical settings belong to others and must still hold the
    // marker.
    for (int k = 0; k < 30; ++k) EXPECT_EQ(r.commSettings[size_t(k)], 0x5A) << k;
}

TEST_F(TimersFixture, ANewEntryWithoutATimeDoesNotLoseTheEntriesAfterIt) {
    chooseMode(1, TimerMode::Daily);
    auto* g = grid(1);
    g->setCellText(1, TimerColumn::Time, QStringLiteral("08:00:00"));
    // Two entries are added and only the second gets a time, which leaves an empty time cell in
    // the middle of the list.
    page.timergrid1ButtonClick(1, 1, TimerColumn::Add);
    page.timergrid1ButtonClick(1, 2, TimerColumn::Add);
    g->setCellText(3, TimerColumn::Time, QStringLiteral("20:00:00"));
    page.GUIToTimers();
    const TimerRecord& t = r.timers.timer[1];
    // An empty time does not end the list: the row counts as an entry at midnight, and the 20:00
    // entry behind it is kept.
    EXPECT_EQ(t.count, 3);
    EXPECT_EQ(t.entry[0].hour, 8);
    EXPECT_EQ(t.entry[1].hour, 0);
    // The store also writes the midnight it used into the cell, so the grid and the record agree
    // afterwards.
    EXPECT_EQ(g->cellText(2, TimerColumn::Time), QStringLiteral("00:00:00"));
    EXPECT_EQ(t.entry[2].hour, 20);
}

TEST_F(TimersFixture, DamagedCountsAndTimesAreShownSafely) {
    r.timers.fill(0);
    r.timers.timer[2].mode = TimerMode::Daily;
    r.timers.timer[2].count = 250;
    r.timers.timer[2].entry[0].hour = 40;   // the bits hold it, a clock does not
    page.TimersToGUI();
    // The count of 250 is cut to the 20 entries a timer can hold, plus the heading row. Without
    // the cut the page would read past the record.
    EXPECT_EQ(grid(2)->rowCount(), 21);
    EXPECT_EQ(grid(2)->cellText(1, TimerColumn::Time), QStringLiteral("00:00:00"));
    // Untouched, the timer's bytes stay as loaded, the damaged count too.
    page.GUIToTimers();
    EXPECT_EQ(r.timers.timer[2].count, 250);
    EXPECT_EQ(r.timers.timer[2].entry[0].hour, 40);
    // Edited, it holds what the grid shows: 20 entries.
    page.TimersToGUI();
    // One changed cell is enough to have the whole timer stored from the grid, which also replaces
    // the damaged count and the hour of 40.
    grid(2)->setCellText(1, TimerColumn::Time, QStringLiteral("01:00:00"));
    page.GUIToTimers();
    EXPECT_EQ(r.timers.timer[2].count, 20);
    EXPECT_EQ(r.timers.timer[2].entry[0].hour, 1);
}

TEST_F(TimersFixture, ResetGivesEveryTimerOffWithOneEntry) {
    r.timers.fill(0x33);
    page.ResetTimers();
    for (int t = 0; t < TimerCount; ++t) {
        EXPECT_EQ(c.timers[size_t(t)].mode->checkedId(), TimerMode::Off);
        EXPECT_EQ(grid(t)->rowCount(), 2);
        // After a reset the entry is ON although the timer is off. Choosing the off mode by hand
        // gives an entry that is OFF.
        EXPECT_EQ(grid(t)->cellText(1, TimerColumn::State), QStringLiteral("1 ON"));
        EXPECT_EQ(grid(t)->cellText(1, TimerColumn::Add), QStringLiteral("+"));
        EXPECT_EQ(grid(t)->cellText(1, TimerColumn::Remove), QStringLiteral("-"));
    }
    page.GUIToTimers();
    for (const TimerRecord& t : r.timers.timer) {
        EXPECT_EQ(t.mode, TimerMode::Off);
        EXPECT_EQ(t.count, 1);
    }
}

TEST_F(TimersFixture, OnlyTimerOneHasTheAstronomicalMode) {
    EXPECT_EQ(c.timers[0].mode->buttons().size(), 7);
    for (int t = 1; t < TimerCount; ++t) EXPECT_EQ(c.timers[size_t(t)].mode->buttons().size(), 6);
    r.timers.timer[1].mode = TimerMode::Astronomical;
    r.timers.timer[1].count = 1;
    page.TimersToGUI();
    // The button group has no button for this mode on timer 2, so nothing is checked and checkedId
    // gives -1. Stored as a mode, that would destroy the loaded value.
    EXPECT_EQ(c.timers[1].mode->checkedId(), -1);
    page.GUIToTimers();
    EXPECT_EQ(r.timers.timer[1].mode, TimerMode::Astronomical);   // kept as loaded
}

TEST_F(TimersFixture, ButtonsOfTheGridWorkWhenClicked) {
    page.show();
    chooseMode(0, TimerMode::Daily);
    auto* g = grid(0);
    // Gives null when the cell holds no push button, so the first use is guarded by an assertion.
    auto button = [g](int row, int column) { return qobject_cast<QPushButton*>(g->cellWidget(row, column)); };
    ASSERT_NE(button(1, TimerColumn::Add), nullptr);
    button(1, TimerColumn::Add)->click();
    button(2, TimerColumn::Add)->click();
    ASSERT_EQ(g->rowCount(), 4);
    // Rows have been added since this button was made or moved, so it has to act on the row it is
    // in now.
    button(2, TimerColumn::Remove)->click();   // the button removes its own row
    ASSERT_EQ(g->rowCount(), 3);
    // Widgets of removed rows are deleted through posted events. Delivering these now keeps
    // buttons waiting for deletion out of the count below.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Only the buttons of the rows there are now are left.
    EXPECT_EQ(g->findChildren<QPushButton*>().size(), 4);
    button(2, TimerColumn::Remove)->click();
    button(1, TimerColumn::Remove)->click();   // the only entry: emptied, not removed
    EXPECT_EQ(g->rowCount(), 2);
}

TEST_F(TimersFixture, TabsAndTimeEditorStatus) {
    page.show();
    chooseMode(0, TimerMode::Daily);
    auto* g = grid(0);
    g->setCurrentCell(1, TimerColumn::Time);
    // Opens the cell's editor as a double click would. The time editor exists only while the cell
    // is being edited, so it is looked up afterwards.
    g->editItem(g->item(1, TimerColumn::Time));
    auto* editor = g->findChild<QTimeEdit*>();
    ASSERT_NE(editor, nullptr);
    editor->setTime(QTime(5, 40));
    // Each change in the editor reports the hour alone, without a leading zero: 05:40 gives 5.
    EXPECT_EQ(h.feedback.statuses.last(), QStringLiteral("time edit: 5"));
    g->closeEditor();
    // Closing the editor commits the time to the cell, with the seconds filled in as 00.
    EXPECT_EQ(g->cellText(1, TimerColumn::Time), QStringLiteral("05:40:00"));

    c.tabs->setCurrentIndex(2);
    EXPECT_EQ(page.currentTimer(), 2);
    ShowTimeEditHour(h.feedback, QTime(17, 5));
    ASSERT_FALSE(h.feedback.statuses.isEmpty());
    EXPECT_EQ(h.feedback.statuses.last(), QStringLiteral("time edit: 17"));
}

TEST_F(TimersFixture, ListTextsFollowTheLanguage) {
    chooseMode(1, TimerMode::Weekly);
    page.timergrid1ButtonClick(1, 1, TimerColumn::Add);   // a timer acts with two entries
    grid(1)->setIntValue(1, TimerColumn::WeekDay, 3);
    // The cell keeps the number 3 and takes its text from the loaded language, so the change of
    // language renames the day without touching the value.
    test::LoadProgramTexts(Language::English);
    EXPECT_EQ(grid(1)->cellText(1, TimerColumn::WeekDay), QStringLiteral("Wednesday"));
    EXPECT_EQ(grid(1)->cellText(0, TimerColumn::Month), QStringLiteral("Month"));
    page.GUIToTimers();
    EXPECT_EQ(r.timers.timer[1].entry[0].weekDay, 3);
    test::LoadProgramTexts(Language::Polish);
    EXPECT_EQ(grid(1)->cellText(1, TimerColumn::WeekDay), QStringLiteral("Środa"));
}

TEST_F(TimersFixture, TheDefaultEntryOfATimerThatIsOffIsStoredBack) {
    page.ResetTimers();
    const TimerSection defaults = r.timers;
    // The defaults put 03:50 into the entry of a timer that is off.
    ASSERT_EQ(defaults.timer[0].entry[0].hour, 3);
    ASSERT_EQ(defaults.timer[0].entry[0].minute, 50);
    // A lone entry of an edited timer would come back as midnight. This timer was not edited, so
    // its 03:50 has to survive the store.
    page.GUIToTimers();
    EXPECT_EQ(copyOf(r.timers.bytes()), copyOf(defaults.bytes()));
    // Another language is no edit.
    test::LoadProgramTexts(Language::English);
    // The new language rewrites texts in the grid. If that counted as an edit, this store would
    // replace the default entry.
    page.GUIToTimers();
    test::LoadProgramTexts(Language::Polish);
    EXPECT_EQ(copyOf(r.timers.bytes()), copyOf(defaults.bytes()));
}

TEST_F(TimersFixture, HiddenBytesAreKeptUntilTheTimerIsEdited) {
    r.timers.fill(0);
    TimerRecord& t = r.timers.timer[2];
    t.mode = TimerMode::Daily;
    t.count = 2;
    for (int k = 0; k < 2; ++k) {
        t.entry[k].state = uint8_t(k);
        t.entry[k].year = 124;   // a daily timer shows no date
        // 0x13 is 19, which is no month. The daily mode does not show it, so it can only survive
        // if the untouched timer is not rebuilt from the grid.
        t.entry[k].month = 0x13;
        // The two entries get the hours 6 and 18.
        t.entry[k].hour = uint8_t(6 + 12 * k);
        t.entry[k].weekDay = 5;
    }
    const TimerRecord loaded = t;
    page.TimersToGUI();
    page.GUIToTimers();
    EXPECT_EQ(copyOf(r.timers.timer[2].bytes()), copyOf(loaded.bytes()));

    // An edit stores the timer as the grid holds it: hidden cells are cleared.
    page.TimersToGUI();
    grid(2)->setCellText(2, TimerColumn::Time, QStringLiteral("19:00:00"));
    page.GUIToTimers();
    EXPECT_EQ(r.timers.timer[2].entry[1].hour, 19);
    EXPECT_EQ(r.timers.timer[2].entry[0].hour, 6);
    // The edit was made in the second entry, but the timer is stored as a whole, so the hidden
    // date of the first entry is cleared too.
    EXPECT_EQ(r.timers.timer[2].entry[0].year, 0);
    EXPECT_EQ(r.timers.timer[2].entry[0].month, 0);
}

// A read of a panel never set up gives zeroed records: yearly timers with no entry in use.
// Each shows one entry row with its "+" at once, in every mode, and is stored back as read.
TEST_F(TimersFixture, ATimerWithNoEntryShowsOneRowAndItsAddButton) {
    // The page is shown so that the buttons are laid out as a user meets them, not merely created.
    page.show();
    for (int mode : {int(TimerMode::Yearly), int(TimerMode::Weekly), int(TimerMode::Off)}) {
        r.timers.fill(0);
        for (int t = 0; t < TimerCount; ++t) r.timers.timer[t].mode = uint8_t(mode);
        r.timers.timer[1].entry[0].hour = 7;   // not in use: not shown
        const TimerSection read = r.timers;
        page.TimersToGUI();
        for (int t = 0; t < TimerCount; ++t) {
            auto* g = grid(t);
            ASSERT_EQ(g->rowCount(), 2) << "mode " << mode << " timer " << t;
            EXPECT_EQ(g->cellText(1, TimerColumn::Number), QStringLiteral("1"));
            EXPECT_EQ(g->cellText(1, TimerColumn::Time), QString());
            auto* add = qobject_cast<QPushButton*>(g->cellWidget(1, TimerColumn::Add));
            ASSERT_NE(add, nullptr) << "mode " << mode << " timer " << t;
            EXPECT_TRUE(add->isVisibleTo(g));
        }
        // The row on display is only a place to start from. Stored without an edit, the count must
        // stay 0 and the unused hour of 7 must stay in the record.
        page.GUIToTimers();
        EXPECT_EQ(copyOf(r.timers.bytes()), copyOf(read.bytes())) << "mode " << mode;
    }
    // The "+" works on such a timer.
    r.timers.fill(0);
    page.TimersToGUI();
    qobject_cast<QPushButton*>(grid(0)->cellWidget(1, TimerColumn::Add))->click();
    EXPECT_EQ(grid(0)->rowCount(), 3);
    page.GUIToTimers();
    // The click turns the row that was only shown into an entry and adds a second one, so the
    // count goes from 0 to 2.
    EXPECT_EQ(r.timers.timer[0].count, 2);
    EXPECT_EQ(r.timers.timer[0].mode, TimerMode::Yearly);
}
