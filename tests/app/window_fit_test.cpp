// Texts that must stand whole on a 1280 x 800 screen in either language: the online page's
// clock and partition states, the online module grids' tabs, the older radio grid's pulse
// column and the touch panel's tab and tiles.
#include <gtest/gtest.h>

#include <QApplication>
#include <QHeaderView>
#include <QListWidget>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>

#include "app/application.h"
#include "image/texts.h"
#include "online/module_grids.h"
#include "online/online_page.h"
#include "online/status_grid.h"
#include "support/shell_fixture.h"

using namespace kyr;
using namespace kyr::test;

namespace {

void SettleFit() {
    for (int k = 0; k < 5; ++k) QCoreApplication::processEvents();
}

const char* FitLanguage(Language lang) { return lang == Language::Polish ? "pl" : "en"; }

// A cell's text with the margins an item view keeps at either side.
int CellNeed(const QFontMetrics& fm, const QString& text) { return fm.horizontalAdvance(text) + 6; }

// The main window at 1280 x 800 showing `page`.
void ShowAt1280(Tokno& w, QWidget* page) {
    w.setGeometry(0, 0, 1280, 800);
    w.show();
    w.showPage(page);
    SettleFit();
}

} // namespace

TEST_F(ShellFixture, TheOnlinePageShowsTheClockAndPartitionStatesWhole) {
    ApplicationWindows windows(environment());
    Tokno& w = *windows.okno;
    auto* page = w.findChild<OnlinePage*>();
    ASSERT_NE(page, nullptr);
    for (Language lang : {Language::Polish, Language::English}) {
        TextTable::instance().setLanguage(lang);
        ShowAt1280(w, page);
        const QFontMetrics fm = page->online_status->fontMetrics();
        for (const QString& clock : {QStringLiteral("2026-12-17 23:58:59"), Ids(306)})
            EXPECT_GE(page->online_status->columnWidth(1), CellNeed(fm, clock))
                << FitLanguage(lang) << ": \"" << clock.toStdString() << "\" is cut";
        TableGrid* zones = page->strefa_online;
        for (int id : {257, 544, 546, 547, 548, 549, 550})
            EXPECT_GE(zones->columnWidth(2), CellNeed(fm, Ids(id)))
                << FitLanguage(lang) << ": \"" << Ids(id).toStdString() << "\" is cut";
        int columns = 0;
        for (int c = 0; c < zones->columnCount(); ++c) {
            EXPECT_GE(zones->columnWidth(c), zones->horizontalHeader()->sectionSizeHint(c))
                << FitLanguage(lang) << ": the title of column " << c << " is cut";
            columns += zones->columnWidth(c);
        }
        EXPECT_LE(columns, zones->viewport()->width()) << FitLanguage(lang);
    }
    TextTable::instance().setLanguage(Language::Polish);
}

// Every tab of the online module grids shows whole without scroll arrows, also with a
// font a point larger than the default (as many desktops have).
TEST_F(ShellFixture, EveryModuleGridTabShowsWholeAt1280) {
    const QFont original = QApplication::font();
    for (int larger : {0, 1}) {
        QFont f = original;
        f.setPointSizeF(original.pointSizeF() + larger);
        QApplication::setFont(f);
        ApplicationWindows windows(environment());
        Tokno& w = *windows.okno;
        auto* page = w.findChild<ModuleGridsPage*>();
        ASSERT_NE(page, nullptr);
        for (Language lang : {Language::Polish, Language::English}) {
            TextTable::instance().setLanguage(lang);
            ShowAt1280(w, page);
            QTabBar* bar = page->tabs->tabBar();
            const QRect shown = bar->visibleRegion().boundingRect();
            const QFontMetrics fm = bar->fontMetrics();
            for (int t = 0; t < bar->count(); ++t) {
                EXPECT_TRUE(shown.contains(bar->tabRect(t)))
                    << FitLanguage(lang) << " +" << larger << "pt: tab \"" << bar->tabText(t).toStdString()
                    << "\" is not all in view";
                EXPECT_GE(bar->tabRect(t).width(), fm.horizontalAdvance(bar->tabText(t)))
                    << FitLanguage(lang) << " +" << larger << "pt: tab \"" << bar->tabText(t).toStdString() << "\" is cut";
            }
            for (QToolButton* arrow : bar->findChildren<QToolButton*>())
                EXPECT_FALSE(arrow->isVisible()) << FitLanguage(lang) << " +" << larger << "pt: the tabs scroll";
        }
    }
    QApplication::setFont(original);
    TextTable::instance().setLanguage(Language::Polish);
}
