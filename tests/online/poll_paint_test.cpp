// The module grids and the current state picture after a poll that changes nothing they
// show: nothing of them is painted again (not redrawn whole on every poll).
#include <gtest/gtest.h>

#include <QEvent>
#include <QLabel>
#include <QTabWidget>
#include <QTest>
#include <QVBoxLayout>

#include "image/texts.h"
#include "online/current_state_view.h"
#include "online/module_grids.h"
#include "online/status_grid.h"
#include "protocol/online_status.h"
#include "sim/sim_status.h"
#include "support/event_count.h"

using namespace kyr;

// A zero paint count proves nothing until a paint pass has run, so each round also changes a
// marker label and waits for that label to be painted. Only then is the grid's count read. The
// three rounds give a first status, the same status again and a changed one. The first and last
// show that the counter does see paints, which gives the zero in the middle its meaning.
TEST(PollPaint, AnUnchangedPollRepaintsNoGrid) {
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* grids = new ModuleGridsPage;
    // Painted in the same pass as the grids: once it is painted, so would they be.
    auto* marker = new QLabel(QStringLiteral("0"));
    layout->addWidget(grids);
    layout->addWidget(marker);
    grids->shownOutputExpander = 0;
    grids->tabs->setCurrentWidget(grids->section(ModuleGridSection::OutputExpander)->parentWidget());
    window.resize(900, 700);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // A hidden widget gets no paint events, so without this check the later count of 0 could pass
    // on a tab that is not showing.
    ASSERT_TRUE(grids->kmo1online->isVisible());

    test::EventCount onGrid(QEvent::Paint), onMarker(QEvent::Paint);
    // A scroll area's contents are painted on its viewport, so a filter on the grid itself would
    // miss those paint events.
    grids->kmo1online->viewport()->installEventFilter(&onGrid);
    marker->installEventFilter(&onMarker);
    // The mark must differ on every call, because QLabel ignores a text it already shows and the
    // wait would then run its full 5 seconds and return false. The counters are cleared before the
    // updates, so paints from an earlier round don't count.
    const auto pollPainted = [&](const OnlineStatus& s, const QString& mark) {
        onGrid.count = onMarker.count = 0;
        grids->ShowExpanderOutputs(s);
        grids->ShowPowerSupplyStatus(s);
        marker->setText(mark);
        return QTest::qWaitFor([&] { return onMarker.count > 0; }, 5000);
    };

    sim::StatusBlockBuilder b(38);
    // This byte of module 14 makes grid value 3 read text 378. The block built further down leaves
    // it unset and gives text 460, so the two statuses differ in a value the grid shows.
    b.module(14).moduleByte(14, 17, 1);
    const OnlineStatus first = CutOnlineStatus(b.bytes(), 38);
    ASSERT_TRUE(pollPainted(first, QStringLiteral("1")));
    EXPECT_EQ(grids->kmo1online->value(3), Ids(378));
    EXPECT_GT(onGrid.count, 0);

    ASSERT_TRUE(pollPainted(first, QStringLiteral("2")));
    EXPECT_EQ(onGrid.count, 0);

    // A changed value is painted.
    sim::StatusBlockBuilder c(38);
    c.module(14);
    ASSERT_TRUE(pollPainted(CutOnlineStatus(c.bytes(), 38), QStringLiteral("3")));
    EXPECT_EQ(grids->kmo1online->value(3), Ids(460));
    EXPECT_GT(onGrid.count, 0);
}

TEST(PollPaint, TheSameStateAgainRepaintsNoPicture) {
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* view = new CurrentStateView(QStringLiteral("inputball"), QString(), QStringLiteral("CAP_online_state"));
    auto* marker = new QLabel(QStringLiteral("0"));
    layout->addWidget(view);
    layout->addWidget(marker);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    test::EventCount onPicture(QEvent::Paint), onMarker(QEvent::Paint);
    view->picture()->installEventFilter(&onPicture);
    marker->installEventFilter(&onMarker);
    // The text is "x" in every round, so only the image can differ between calls. As with the
    // grids, a fresh mark forces a label paint to wait for.
    const auto shownPainted = [&](StateImage image, const QString& mark) {
        onPicture.count = onMarker.count = 0;
        view->showState(ImageText{image, QStringLiteral("x")});
        marker->setText(mark);
        return QTest::qWaitFor([&] { return onMarker.count > 0; }, 5000);
    };
    ASSERT_TRUE(shownPainted(StateImage::Active, QStringLiteral("1")));
    EXPECT_GT(onPicture.count, 0);
    ASSERT_TRUE(shownPainted(StateImage::Active, QStringLiteral("2")));
    EXPECT_EQ(onPicture.count, 0);
    ASSERT_TRUE(shownPainted(StateImage::Normal, QStringLiteral("3")));
    EXPECT_GT(onPicture.count, 0);
    EXPECT_EQ(view->image(), StateImage::Normal);
    // Offline and back: the picture again.
    view->showOffline();
    // Normal was also the last state shown before going offline, so a plain comparison with the
    // previous image would skip this paint. Going offline has to make the next state count as new.
    ASSERT_TRUE(shownPainted(StateImage::Normal, QStringLiteral("4")));
    EXPECT_GT(onPicture.count, 0);
    EXPECT_FALSE(view->offline());
}
