// The record browser and the declared rules of the page kit, on a small page of three
// records: navigation stores the shown record, the drivers' detach stores nothing, copy
// and paste carry the copyable rows only; rules enable and show after load and on change,
// exclusions act on the user's click only.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTreeWidget>
#include <array>

#include "image/field_rows.h"
#include "image/record_bytes.h"
#include "image/text_fields.h"
#include "widgets/page_kit.h"
#include "widgets/page_rules.h"
#include "widgets/record_browser.h"

using namespace kyr;

namespace {

#pragma pack(push, 1)
// Packing keeps delay directly behind the nine name bytes, without padding. The tests read it as
// uint16_t(...), a copy, so that EXPECT_EQ does not bind a reference to an unaligned field.
struct Thing : RecordBytesAccess<Thing> {
    uint8_t name[9];    // UTF-8, width 8
    uint16_t delay;     // 0-600
    uint8_t options;    // bit 0 armed, bit 1 loud
};
#pragma pack(pop)

namespace thing_rows {
inline constexpr FieldRow name = TextRow(KYR_FIELD(Thing, name), 8, "CAP_thing_name");
inline constexpr FieldRow delay = NumberRow(KYR_FIELD(Thing, delay), 0, 600, 30, "CAP_thing_delay").copied();
// This row and loud share the options byte, so a store or a paste has to change its own bit and
// leave the other one. The defaults, 1 here and 0 for loud, give options = 0x01.
inline constexpr FieldRow armed = BitRow(KYR_FIELD(Thing, options), 0, 1, "CAP_thing_armed").copied();
inline constexpr FieldRow loud = BitRow(KYR_FIELD(Thing, options), 1, 0, "CAP_thing_loud");
inline constexpr FieldRow all[] = {name, delay, armed, loud};
} // namespace thing_rows

// Each test gets fresh records and a fresh page. Qt deletes the controls as children of page; the
// records and the clipboard are declared before page and so outlive them. The shown and stored
// lists log the index of each callback, which lets a test check what was called as well as the
// result.
struct SmallPage : ::testing::Test {
    std::array<Thing, 3> things{};
    Thing clipboard{};
    QWidget page;
    QTreeWidget* tree = new QTreeWidget(&page);
    QLabel* caption = new QLabel(&page);
    QPushButton* previous = new QPushButton(&page);
    QPushButton* next = new QPushButton(&page);
    QPushButton* copy = new QPushButton(&page);
    QPushButton* paste = new QPushButton(&page);
    QLineEdit* name = new QLineEdit(&page);
    QSpinBox* delay = new QSpinBox(&page);
    QCheckBox* armed = new QCheckBox(&page);
    QCheckBox* loud = new QCheckBox(&page);
    kit::BindingTable table;
    kit::RecordBrowser* browser = nullptr;
    kit::Rules* rules = new kit::Rules(&page);
    std::vector<int> shown, stored;

    // The order matters: the bindings are in the table before the rules watch it and before its
    // copyable rows are taken, and the callbacks are set before rebuild, which already calls show.
    SmallPage() {
        for (int n = 0; n < 3; ++n) {
            things[size_t(n)].fill(0);
            ApplyRowDefaults(thing_rows::all, things[size_t(n)]);
            TextToUtf8Field(QStringLiteral("T%1").arg(n + 1), things[size_t(n)].name, 8);
        }
        table.add(kit::text(name, thing_rows::name, kit::TextCoding::Utf8));
        table.add(kit::spin(delay, thing_rows::delay));
        table.add(kit::check(static_cast<QAbstractButton*>(armed), thing_rows::armed));
        table.add(kit::check(static_cast<QAbstractButton*>(loud), thing_rows::loud));
        rules->enableWhen(loud, [this] { return armed->isChecked(); });
        rules->visibleWhen(delay, [this] { return armed->isChecked(); });
        rules->watch(table);

        browser = new kit::RecordBrowser(tree, caption, &page);
        // The rules run after the load because their conditions read the armed check box, not the
        // record; run earlier, they would judge by the record shown before.
        browser->show = [this](int n) {
            shown.push_back(n);
            table.load(things[size_t(n)]);
            browser->markShown();
            rules->run();
        };
        browser->store = [this](int n) {
            stored.push_back(n);
            table.store(things[size_t(n)]);
        };
        // The name comes from the record's bytes, not from the line edit, so typed text counts
        // here only once store has written it.
        browser->name = [this](int n) { return Utf8FieldToText(things[size_t(n)].name, 8); };
        browser->setNavigation(previous, next);
        browser->setClipboard(table.copyable(), clipboard.bytes(), copy, paste);
        browser->rebuild(3);
        page.show();
    }
};

TEST_F(SmallPage, RebuildShowsTheFirstRecordWithItsCaption) {
    EXPECT_EQ(tree->topLevelItemCount(), 3);
    EXPECT_EQ(tree->topLevelItem(2)->text(0), QStringLiteral("3. T3"));
    EXPECT_EQ(caption->text(), QStringLiteral("1. T1"));
    EXPECT_EQ(browser->current(), 0);
    EXPECT_EQ(shown, std::vector<int>{0});
    EXPECT_TRUE(stored.empty()) << "nothing was shown before the first rebuild";
    EXPECT_EQ(delay->value(), 30);
    EXPECT_TRUE(armed->isChecked());
}

// The edit travels through the record: 120 is stored in things[0] when next leaves it, and is
// loaded into the spin box again when previous comes back to index 0.
TEST_F(SmallPage, MovingStoresTheShownRecordFirstAndStopsAtTheEnds) {
    delay->setValue(120);
    next->click();
    EXPECT_EQ(uint16_t(things[0].delay), 120);
    EXPECT_EQ(browser->current(), 1);
    EXPECT_EQ(tree->currentItem(), tree->topLevelItem(1));
    next->click();
    next->click();   // stays on the last
    EXPECT_EQ(browser->current(), 2);
    previous->click();
    previous->click();
    previous->click();   // stays on the first
    EXPECT_EQ(browser->current(), 0);
    EXPECT_EQ(delay->value(), 120);
    tree->setCurrentItem(tree->topLevelItem(2));   // a click in the tree
    EXPECT_EQ(browser->current(), 2);
}

// While detached, the tree's own selection moves to the second item but the browser stays on
// record 0. That is why the second pageLeft, attached again, writes the 500 still in the spin box
// to things[0].
TEST_F(SmallPage, DetachedHandlersStoreNothingOnLeaveOrTreeSelection) {
    delay->setValue(500);
    browser->setHandlersAttached(false);
    browser->pageLeft();
    tree->setCurrentItem(tree->topLevelItem(1));
    EXPECT_EQ(uint16_t(things[0].delay), 30);
    EXPECT_EQ(browser->current(), 0);
    browser->setHandlersAttached(true);
    browser->pageLeft();
    EXPECT_EQ(uint16_t(things[0].delay), 500);
    // setCurrent moves without storing the shown record.
    delay->setValue(7);
    // The 7 just typed is dropped: things[0] keeps the 500 stored before.
    browser->setCurrent(2);
    EXPECT_EQ(uint16_t(things[0].delay), 500);
    EXPECT_EQ(caption->text(), QStringLiteral("3. T3"));
}

TEST_F(SmallPage, CopyAndPasteCarryTheCopyableRowsOnly) {
    EXPECT_FALSE(paste->isEnabled());
    name->setText(QStringLiteral("Source"));
    delay->setValue(45);
    loud->setChecked(true);
    copy->click();
    EXPECT_TRUE(paste->isEnabled());
    next->click();
    EXPECT_EQ(name->text(), QStringLiteral("T2"));
    // The target's values are set to differ from the copied ones, armed off against on and delay 1
    // against 45, so a paste that did nothing would fail the checks below.
    loud->setChecked(false);
    armed->setChecked(false);
    delay->setValue(1);
    paste->click();
    EXPECT_EQ(name->text(), QStringLiteral("T2")) << "the name is not copied";
    EXPECT_EQ(delay->value(), 45);
    EXPECT_TRUE(armed->isChecked());
    EXPECT_FALSE(loud->isChecked()) << "the loud bit is not copied";
}

// A rule changes only whether a control is enabled or visible; the value under it must survive,
// even through a store.
TEST_F(SmallPage, RulesRunAfterLoadAndOnAnyChangeWithoutChangingValues) {
    EXPECT_TRUE(loud->isEnabled());
    EXPECT_FALSE(delay->isHidden());
    armed->setChecked(false);   // a change of a bound control
    EXPECT_FALSE(loud->isEnabled());
    EXPECT_TRUE(delay->isHidden());
    // Writing to the record directly works because record 1 is not on the page yet; select loads
    // these bytes.
    things[1].options = 0x03;   // armed and loud
    browser->select(1);
    EXPECT_TRUE(loud->isEnabled());
    EXPECT_TRUE(loud->isChecked());
    things[2].options = 0x02;   // loud without armed: shown as it is, only disabled
    browser->select(2);
    EXPECT_FALSE(loud->isEnabled());
    EXPECT_TRUE(loud->isChecked());
    // The store takes the disabled check box as well: loud is written back as set and armed as
    // clear, so options stays 0x02.
    browser->storeShown();
    EXPECT_EQ(things[2].options, 0x02);
}

// In Qt setChecked emits toggled but not clicked, while click emits both; this is how the test
// tells a load from the user.
TEST(PageRules, AnExclusionActsOnTheUsersClickOnly) {
    QWidget page;
    auto* a = new QCheckBox(&page);
    auto* b = new QCheckBox(&page);
    auto* g = new QGroupBox(&page);
    g->setCheckable(true);
    // A checkable group box starts checked in Qt, so it is switched off to begin with all three
    // clear.
    g->setChecked(false);
    kit::Rules rules(&page);
    rules.exclusive({a, b, g});
    page.show();
    a->setChecked(true);
    b->setChecked(true);   // a program's change (a load) keeps both
    EXPECT_TRUE(a->isChecked());
    b->setChecked(false);
    b->click();            // the user's click switches the others off
    EXPECT_TRUE(b->isChecked());
    EXPECT_FALSE(a->isChecked());
    a->setChecked(true);
    // QGroupBox has no click() to call, so the exclusion is applied directly. It acts only if the
    // given control is on.
    rules.applyExclusion(g);   // g is off: nothing changes
    EXPECT_TRUE(a->isChecked());
    g->setChecked(true);
    rules.applyExclusion(g);
    EXPECT_FALSE(a->isChecked());
    EXPECT_FALSE(b->isChecked());
}

TEST(PageRules, ARuleWithClickTriggersRunsOnlyOnThoseClicks) {
    QWidget page;
    auto* trigger = new QCheckBox(&page);
    auto* other = new QCheckBox(&page);
    auto* target = new QLineEdit(&page);
    kit::Rules rules(&page);
    // The condition reads other, but only trigger is listed, so a change of other leaves target as
    // it was until trigger is clicked.
    rules.enableWhen({target}, [&] { return !other->isChecked(); }, {trigger});
    page.show();
    other->setChecked(true);
    EXPECT_TRUE(target->isEnabled()) << "not run by a change of other controls";
    trigger->click();
    EXPECT_FALSE(target->isEnabled());
    other->setChecked(false);
    // An explicit run evaluates the rule without a click on its trigger, so target follows other
    // again.
    rules.run();
    EXPECT_TRUE(target->isEnabled());
}

} // namespace
