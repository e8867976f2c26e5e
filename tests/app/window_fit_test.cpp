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
#include "app/features.h"
#include "image/module_records.h"
#include "image/panel_widgets.h"
#include "image/settings_model.h"
#include "image/texts.h"
#include "online/module_grids.h"
#include "online/online_page.h"
#include "online/status_grid.h"
#include "pages/modules/modules_page.h"
#include "pages/touch/panel_screen_editor.h"
#include "pages/touch/touch_panel_tab.h"
#include "support/screenshots.h"
#include "support/shell_fixture.h"
#include "support/touch_widgets.h"

using namespace kyr;
using namespace kyr::test;

namespace {

// A cell's text with the margins an item view keeps at either side.
int CellNeed(const QFontMetrics& fm, const QString& text) { return fm.horizontalAdvance(text) + 6; }

// The main window at 1280 x 800 showing `page`.
void ShowAt1280(Tokno& w, QWidget* page) {
    // Shown first: on first showing the window takes the screen's area.
    w.show();
    SettleLayouts();
    w.setGeometry(0, 0, 1280, 800);
    w.showPage(page);
    SettleLayouts();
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
                << LanguageTag(lang) << ": \"" << clock.toStdString() << "\" is cut";
        TableGrid* zones = page->strefa_online;
        for (int id : {257, 544, 546, 547, 548, 549, 550})
            EXPECT_GE(zones->columnWidth(2), CellNeed(fm, Ids(id)))
                << LanguageTag(lang) << ": \"" << Ids(id).toStdString() << "\" is cut";
        int columns = 0;
        for (int c = 0; c < zones->columnCount(); ++c) {
            EXPECT_GE(zones->columnWidth(c), zones->horizontalHeader()->sectionSizeHint(c))
                << LanguageTag(lang) << ": the title of column " << c << " is cut";
            columns += zones->columnWidth(c);
        }
        EXPECT_LE(columns, zones->viewport()->width()) << LanguageTag(lang);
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
                    << LanguageTag(lang) << " +" << larger << "pt: tab \"" << bar->tabText(t).toStdString()
                    << "\" is not all in view";
                EXPECT_GE(bar->tabRect(t).width(), fm.horizontalAdvance(bar->tabText(t)))
                    << LanguageTag(lang) << " +" << larger << "pt: tab \"" << bar->tabText(t).toStdString() << "\" is cut";
            }
            for (QToolButton* arrow : bar->findChildren<QToolButton*>())
                EXPECT_FALSE(arrow->isVisible()) << LanguageTag(lang) << " +" << larger << "pt: the tabs scroll";
        }
    }
    QApplication::setFont(original);
    TextTable::instance().setLanguage(Language::Polish);
}

namespace {

// The type name a tile shows, its lines joined again as they were broken.
QString TileTypeText(const QStringList& lines) {
    QString out;
    for (const QString& line : lines) out += out.isEmpty() || out.endsWith(u'/') ? line : u' ' + line;
    return out;
}

} // namespace

// The touch-panel tab at 1280 x 800: nothing scrolls sideways, the tab scrolls as a whole
// with the modules page (no short strip of its own), and every tile shows its type and a
// caption whole, for either kind of panel and in either language.
TEST_F(ShellFixture, TheTouchPanelTabFitsAndItsTilesShowWholeTexts) {
    ApplicationWindows windows(environment());
    Tokno& w = *windows.okno;
    SettingsRecords& r = w.model().records;
    r.moduleConfig.slot[0].configured = 1;
    r.moduleConfig.slot[0].version8 = 80;
    r.moduleConfig.slot[1].configured = 1;
    r.moduleConfig.slot[1].version8 = SevenInchPanelVersion;
    ModulesPage& modules = *windows.pages.modules;
    modules.FillModuleLists();
    TouchPanelTab& tab = *windows.pages.touch;
    PanelScreenEditor& editor = tab.editor();
    const QString caption = QStringLiteral("Kuchnia i jadalnia");
    for (Language lang : {Language::Polish, Language::English}) {
        TextTable::instance().setLanguage(lang);
        for (int slot : {0, 1}) {
            modules.ShowModulePage(slot, ModuleListName(slot, r.moduleConfig, modules.names()));
            ShowAt1280(w, &modules);
            const std::string where = std::string(LanguageTag(lang)) + (slot == 0 ? " small" : " seven-inch");
            if (const QString dir = ScreenshotDir(); !dir.isEmpty()) {
                PlaceSampleWidgets(editor);
                ASSERT_TRUE(w.grab().save(dir + QStringLiteral("/fit_touch_%1_%2.png").arg(slot).arg(LanguageTag(lang))));
            }
            ASSERT_TRUE(tab.isVisible()) << where;
            EXPECT_TRUE(tab.findChildren<QScrollArea*>().isEmpty()) << where << ": the tab scrolls within itself";
            QScrollArea* scroll = nullptr;
            for (QWidget* p = tab.parentWidget(); p && !scroll; p = p->parentWidget())
                if (auto* s = qobject_cast<QScrollArea*>(p)) scroll = s;
            ASSERT_NE(scroll, nullptr) << where;
            EXPECT_EQ(scroll->horizontalScrollBar()->maximum(), 0)
                << where << ": " << scroll->widget()->minimumSizeHint().width() << " wide, " << scroll->viewport()->width() << " shown";
            EXPECT_GE(scroll->viewport()->height(), 560) << where << ": the tab scrolls in a strip";

            const int kind = slot == 0 ? 0 : 1;
            QToolButton* tile = editor.controls().tiles.at(0);
            const QFontMetrics fm = tile->fontMetrics();
            for (int type = 1; type <= MaxTypeOfPanelKind(kind); ++type) {
                editor.ekranyTileClick(0);
                editor.widget_typeMChange(type);
                editor.widget_textChange(QString());
                const QStringList typeLines = tile->text().split(u'\n');
                editor.widget_textChange(caption);
                const QStringList lines = tile->text().split(u'\n');
                for (const QString& line : lines)
                    EXPECT_LE(fm.horizontalAdvance(line), tile->width() - 6)
                        << where << ": \"" << line.toStdString() << "\" is wider than its tile";
                EXPECT_EQ(TileTypeText(typeLines), PanelWidgetTypeName(type).simplified()) << where << ": type " << type;
                EXPECT_EQ(TileTypeText(lines.mid(typeLines.size())), caption) << where << ": type " << type;
                EXPECT_FALSE(tile->text().contains(QChar(0x2026))) << where << ": " << tile->text().toStdString();
            }
        }
    }
    TextTable::instance().setLanguage(Language::Polish);
}
