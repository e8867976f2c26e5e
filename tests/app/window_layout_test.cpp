// What an installer sees of the main window: it opens on the screen's available area,
// no page needs scrolling sideways at 1280x800, and every grid's titles fit their
// columns in the active language.
#include <gtest/gtest.h>

#include <QGroupBox>
#include <QListWidget>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTreeWidget>

#include "app/application.h"
#include "pages/monitoring/monitoring_page.h"
#include "support/shell_fixture.h"
#include "widgets/collapsible_panel.h"
#include "widgets/grid_kit.h"

using namespace kyr;
using namespace kyr::test;

namespace {

void Settle() {
    for (int k = 0; k < 3; ++k) QCoreApplication::processEvents();
}

// The page's own scroll area (not one inside a control).
QScrollArea* PageScroll(QWidget* page) {
    for (QScrollArea* s : page->findChildren<QScrollArea*>(Qt::FindDirectChildrenOnly)) return s;
    return nullptr;
}

const char* LanguageName(Language lang) { return lang == Language::Polish ? "pl" : "en"; }

} // namespace

TEST(StartGeometry, FillsTheAvailableAreaWithinTheWindowLimits) {
    const QSize minimum(600, 300), maximum(1600, 1100);
    struct Case {
        QRect available, expected;
    };
    const Case cases[] = {
        {QRect(0, 0, 1280, 800), QRect(0, 0, 1280, 800)},
        {QRect(0, 0, 1280, 770), QRect(0, 0, 1280, 770)},        // a panel at the screen's edge
        {QRect(0, 30, 1366, 738), QRect(0, 30, 1366, 738)},
        {QRect(0, 0, 1920, 1080), QRect(160, 0, 1600, 1080)},     // wider than the largest window
        {QRect(1920, 0, 2560, 1400), QRect(2400, 0, 1600, 1100)}, // a second screen
        {QRect(100, 20, 500, 250), QRect(100, 20, 600, 300)},     // smaller than the smallest window
    };
    for (const Case& c : cases) EXPECT_EQ(StartGeometry(c.available, minimum, maximum), c.expected) << c.available.width();
}

TEST_F(ShellFixture, TheMainWindowOpensOnTheAvailableArea) {
    Tokno& w = start();
    Settle();
    // The whole window, its frame included, lies on the available area and fills it.
    const QRect area = w.screen()->availableGeometry();
    const QRect frame = w.frameGeometry();
    EXPECT_TRUE(area.contains(frame)) << frame.x() << "," << frame.y() << " " << frame.width() << "x" << frame.height();
    EXPECT_GE(frame.width(), std::min(area.width(), w.maximumWidth()) - 2);
    EXPECT_GE(frame.height(), std::min(area.height(), w.maximumHeight()) - 2);
}

TEST_F(ShellFixture, NoPageScrollsSidewaysAt1280x800) {
    ApplicationWindows windows(environment());
    Tokno& w = *windows.okno;
    Settle();
    w.setGeometry(0, 0, 1280, 800);
    Settle();
    for (Language lang : {Language::Polish, Language::English}) {
        TextTable::instance().setLanguage(lang);
        for (int k = 0; k < w.pageStack()->count(); ++k) {
            w.pageNavigation()->setCurrentRow(k);
            Settle();
            QWidget* page = w.pageStack()->widget(k);
            QScrollArea* scroll = PageScroll(page);
            if (!scroll) continue;
            EXPECT_EQ(scroll->horizontalScrollBar()->maximum(), 0)
                << LanguageName(lang) << ": page " << page->objectName().toStdString() << " is "
                << scroll->widget()->minimumSizeHint().width() << " wide, " << scroll->viewport()->width()
                << " shown";
        }
    }
}

TEST_F(ShellFixture, GridTitlesFitTheirColumnsInEitherLanguage) {
    ApplicationWindows windows(environment());
    Tokno& w = *windows.okno;
    for (Language lang : {Language::Polish, Language::English, Language::Polish}) {
        TextTable::instance().setLanguage(lang);
        Settle();
        for (kit::KitGrid* g : w.findChildren<kit::KitGrid*>()) {
            const QFontMetrics fm = g->fontMetrics();
            for (int c = 0; c < g->columnCount(); ++c) {
                if (g->isColumnHidden(c) || g->columnWidth(c) == 0) continue;
                for (int r = 0; r < g->rowCount(); ++r) {
                    // Row titles: the fixed cells of the title columns, with the 3 pixels a
                    // cell keeps clear at either side.
                    if (c >= g->fixedColumns() || r < g->fixedRows()) continue;
                    const QString text = g->cellText(r, c);
                    if (text.isEmpty()) continue;
                    EXPECT_GE(g->columnWidth(c), fm.horizontalAdvance(text) + 6)
                        << LanguageName(lang) << ": grid " << g->objectName().toStdString() << " cuts \""
                        << text.toStdString() << "\"";
                }
            }
        }
    }
}

TEST_F(ShellFixture, GridsWithoutScrollBarsShowTheirTitlesWhole) {
    ApplicationWindows windows(environment());
    Tokno& w = *windows.okno;
    Settle();
    w.setGeometry(0, 0, 1280, 800);
    for (Language lang : {Language::Polish, Language::English}) {
        TextTable::instance().setLanguage(lang);
        for (int k = 0; k < w.pageStack()->count(); ++k) {
            w.pageNavigation()->setCurrentRow(k);
            Settle();
            for (kit::KitGrid* g : w.pageStack()->widget(k)->findChildren<kit::KitGrid*>()) {
                if (!g->isVisible() || g->horizontalScrollBarPolicy() != Qt::ScrollBarAlwaysOff) continue;
                int columns = 0;
                for (int c = 0; c < g->columnCount(); ++c) columns += g->isColumnHidden(c) ? 0 : g->columnWidth(c);
                EXPECT_LE(columns, g->viewport()->width() + 1)
                    << LanguageName(lang) << ": grid " << g->objectName().toStdString() << " hides part of its columns";
                EXPECT_EQ(g->horizontalScrollBar()->value(), 0) << g->objectName().toStdString();
            }
        }
    }
}

TEST_F(ShellFixture, TheOutputListStaysInViewWhileItsPageScrolls) {
    ApplicationWindows windows(environment());
    Tokno& w = *windows.okno;
    Settle();
    w.setGeometry(0, 0, 1280, 500);
    for (const char* name : {"listawyjsc", "listawejsc"}) {
        auto* tree = w.findChild<QTreeWidget*>(QString::fromLatin1(name));
        ASSERT_NE(tree, nullptr) << name;
        QWidget* page = tree->parentWidget();
        while (page && page->parentWidget() != w.pageStack()) page = page->parentWidget();
        ASSERT_NE(page, nullptr) << name;
        w.showPage(page);
        Settle();
        QScrollArea* scroll = PageScroll(page);
        ASSERT_NE(scroll, nullptr) << name;
        EXPECT_FALSE(scroll->widget()->isAncestorOf(tree)) << name << " scrolls away with the page";
        const QPoint before = tree->mapTo(page, QPoint(0, 0));
        scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
        Settle();
        EXPECT_EQ(tree->mapTo(page, QPoint(0, 0)), before) << name;
    }
}

TEST_F(ShellFixture, TheMonitoringPanelsStandInTheirOrder) {
    ApplicationWindows windows(environment());
    ASSERT_NE(windows.pages.monitoring, nullptr);
    const MonitoringPage::Controls& c = windows.pages.monitoring->controls();
    QLayout* group = c.gprsenabled->layout();
    ASSERT_NE(group, nullptr);
    // System events, then the inputs' events, then the station settings.
    const int system = group->indexOf(c.systemPanel);
    const int inputs = group->indexOf(c.inputsPanel);
    const int settings = group->indexOf(c.settingsPanel);
    EXPECT_GE(system, 0);
    EXPECT_LT(system, inputs);
    EXPECT_LT(inputs, settings);
}

// Every page fits a 1280 x 800 screen (with room for a task bar): no page makes the main
// window wider or taller, which would put the status bar's right end or bottom off screen.
TEST_F(ShellFixture, EveryPageFitsA1280By800Screen) {
    ApplicationWindows windows(environment());
    Tokno& w = *windows.okno;
    for (int k = 0; k < 3; ++k) QCoreApplication::processEvents();
    QStringList tooBig;
    for (int k = 0; k < w.pageStack()->count(); ++k) {
        QWidget* page = w.pageStack()->widget(k);
        const QSize need = page->minimumSizeHint();
        // The page gets what the navigation list, the tool bar and the status bar leave.
        if (need.width() > 1280 - 220 || need.height() > 768 - 130)
            tooBig << QStringLiteral("%1 %2x%3").arg(page->objectName()).arg(need.width()).arg(need.height());
    }
    EXPECT_TRUE(tooBig.isEmpty()) << tooBig.join(u',').toStdString();
    EXPECT_LE(w.minimumSizeHint().width(), 1280);
    EXPECT_LE(w.minimumSizeHint().height(), 768);
}
