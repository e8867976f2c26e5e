// A bar's new value is painted with the window's other changes, not at once: a poll that
// moves a bar must not make the whole window paint in the middle of the poll.
#include <gtest/gtest.h>

#include <QApplication>
#include <QEvent>
#include <QProgressBar>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include "support/event_count.h"
#include "widgets/bar_value.h"

TEST(BarValue, ANewValueIsPaintedWithTheNextUpdateNotAtOnce) {
    QWidget window;
    auto* bar = new QProgressBar(&window);
    bar->setRange(0, 5);
    bar->setFormat(QStringLiteral("%v / 5"));
    (new QVBoxLayout(&window))->addWidget(bar);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QApplication::processEvents();
    kyr::test::EventCount count(QEvent::Paint);
    bar->installEventFilter(&count);

    kyr::SetBarValue(bar, 3);
    EXPECT_EQ(bar->value(), 3);
    EXPECT_EQ(bar->text(), QStringLiteral("3 / 5"));
    EXPECT_EQ(count.count, 0);
    EXPECT_TRUE(bar->updatesEnabled());
    for (int k = 0; k < 100 && count.count == 0; ++k) QTest::qWait(20);
    EXPECT_GT(count.count, 0);

    // The same value again changes nothing and asks for no paint.
    QApplication::processEvents();
    count.count = 0;
    kyr::SetBarValue(bar, 3);
    QApplication::processEvents();
    EXPECT_EQ(count.count, 0);

    // Plain setValue would have painted at once (what this guards against).
    bar->setValue(4);
    EXPECT_GT(count.count, 0);
}
