// The part the inputs and outputs pages share, on a page of its own: the location line and
// node of a module's record, the tree's choice, zone 1 when none is ticked, the mapping button.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

#include "pages/inputs/io_page_shape.h"
#include "support/page_fixture.h"
#include "support/recording_feedback.h"

using namespace kyr;

namespace {

// Builds an IoPageShape on a bare widget and drives its methods directly, with no real page behind
// it. The names below feed the shape, the fixture lays out its controls and supplies the
// callbacks, and rebuild() then fills the tree. What the browser did is read back from the shown
// and stored lists and from the controls. Records count from 0 in code and from 1 on screen; with
// boardCount 4 and count 6, records 4 and 5 are the module's.
const IoPageNames shapeTestNames{
    .tree = "records",
    .treeWidth = 100,
    .caption = "recordcaption",
    .location = "recordlocation",
    .previous = "prev",
    .previousKey = "CAP_in_previous",
    .next = "next",
    .nextKey = "CAP_in_next",
    .mapping = "map",
    .mappingKey = "CAP_in_mapping",
    .letter = QLatin1Char('X'),
    .count = 6,
    .boardCount = 4,
};

struct ShapeFixture : ::testing::Test {
    // Members are built in this order, so the texts, feedback and page exist before the shape that
    // is given them. Destruction runs the other way and ends the shape before its page.
    test::TextsLoaded texts;
    test::RecordingFeedback feedback;
    QWidget page;
    IoPageShape shape{&page, feedback, shapeTestNames};
    std::vector<int> shown, stored;
    int clicks = 0;
    std::array<QCheckBox*, 4> zones{};

    void SetUp() override {
        auto* navigation = new QHBoxLayout;
        navigation->addWidget(shape.previous);
        navigation->addWidget(shape.next);
        auto* body = new QWidget;
        shape.zoneGroup("CAP_in_zones", "zone%1", zones, [this] { ++clicks; })->setParent(body);
        shape.placeBeside(navigation, body);
        // The callbacks show a record, store one, name its node and give its location. The empty
        // location of record 5 makes the one module record without a child.
        shape.makeBrowser([this](int n) {
            shown.push_back(n);
            shape.browser->markShown();
        }, [this](int n) { stored.push_back(n); }, [](int n) { return QStringLiteral("R%1").arg(n + 1); },
                          [](int n) { return n == 5 ? QString() : QStringLiteral("M%1").arg(n); });
        shape.browser->rebuild(6);
    }
};

} // namespace

TEST_F(ShapeFixture, ModuleRecordsCarryTheirLocation) {
    ASSERT_EQ(shape.tree->topLevelItemCount(), 6);
    // Board records have no child; a module's record has its location under it, unless it has none.
    const int children[] = {0, 0, 0, 0, 1, 0};
    for (int n = 0; n < 6; ++n) EXPECT_EQ(shape.tree->topLevelItem(n)->childCount(), children[n]) << n;
    QTreeWidgetItem* child = shape.tree->topLevelItem(4)->child(0);
    EXPECT_EQ(child->text(0), QStringLiteral("M4"));
    EXPECT_EQ(IoPageShape::nodeRecord(child), 4);
    EXPECT_EQ(IoPageShape::nodeRecord(nullptr), -1);

    // Choosing the child chooses its record, storing the shown one first.
    shape.treeChanged(child);
    EXPECT_EQ(shape.browser->current(), 4);
    EXPECT_EQ(stored, std::vector<int>{0});
    EXPECT_EQ(shown.back(), 4);
    // Detached handlers: the tree's choice changes nothing.
    shape.browser->setHandlersAttached(false);
    shape.treeChanged(shape.tree->topLevelItem(1));
    EXPECT_EQ(shape.browser->current(), 4);

    // The trailing space of the passed location is what separates it from the arrow. The record
    // follows as the letter and index + 1, so 4 gives X5.
    shape.showLocation(4, QStringLiteral("M4 "));
    EXPECT_EQ(shape.location->text(), QStringLiteral("M4 -> X5"));
    shape.showLocation(0, QString());
    EXPECT_TRUE(shape.location->text().isEmpty());
}

TEST_F(ShapeFixture, OutOfRangeRecordsAreRefused) {
    // Valid records are 0 to 5, so -1 and 6 lie just outside. A refused number must neither move
    // the choice nor store the shown record.
    for (int n : {-1, 6, 100}) {
        shape.select(n);
        shape.setCurrent(n);
        EXPECT_EQ(shape.browser->current(), 0) << n;
    }
    EXPECT_TRUE(stored.empty());
    // setCurrent() moves without storing, unlike a choice in the tree; storing takes a separate
    // storePage().
    shape.setCurrent(5);
    EXPECT_EQ(shape.browser->current(), 5);
    EXPECT_TRUE(stored.empty());
    shape.storePage(5);
    EXPECT_EQ(stored, std::vector<int>{5});
}

TEST_F(ShapeFixture, NoZoneTicksZoneOneQuietly) {
    for (QCheckBox* b : zones) b->setChecked(false);
    EXPECT_EQ(IoPageShape::countZones(zones), 0);
    EXPECT_TRUE(zones[0]->isChecked());
    zones[2]->setChecked(true);
    // Two, because the count that returned 0 also ticked zone 1, and zone 3 has now joined it.
    EXPECT_EQ(IoPageShape::countZones(zones), 2);
    EXPECT_EQ(clicks, 0);
    // Only click() emits clicked; setChecked() does not, so ticking zone 1 from code never looks
    // like the user's edit.
    zones[3]->click();
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(zones[1]->objectName(), QStringLiteral("zone2"));
}

TEST_F(ShapeFixture, TypedNameAndMappingButton) {
    shape.showTypedName(2, QStringLiteral("Drzwi"), QStringLiteral("X"));
    EXPECT_EQ(shape.caption->text(), QStringLiteral("X3. Drzwi"));
    EXPECT_EQ(shape.browser->node(2)->text(0), QStringLiteral("X3. Drzwi")) << "the node as the caption";

    EXPECT_FALSE(shape.mapping->isEnabled());
    shape.openMapping();   // nothing to open yet
    QWidget* anchor = nullptr;
    // The button is enabled once an opener is set, and the opener receives the button itself as
    // its anchor.
    shape.setMappingOpener([&anchor](QWidget* a) { anchor = a; });
    EXPECT_TRUE(shape.mapping->isEnabled());
    shape.openMapping();
    EXPECT_EQ(anchor, shape.mapping);
}
