// Every window and dialog of the program within reach on a 1280 x 800 screen, in either
// language: the main window with its title bar, the mapping windows opened from a button
// low on the screen, every secondary window wherever it was left, the master-code dialog
// with its whole title, the radio hub's grids with their columns through "RSSI[dbm]"
// whole, the NFC reader tab with room for its settings, the bus diagnostics box with its
// whole caption, and the texts of the SMS simulator and the screen editor's shutter row.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTableWidget>
#include <QTimer>
#include <QToolButton>

#include "app/application.h"
#include "app/connection_control.h"
#include "app/features.h"
#include "image/module_records.h"
#include "image/settings_model.h"
#include "image/texts.h"
#include "pages/inputs/inputs_page.h"
#include "pages/modules/module_map_window.h"
#include "pages/modules/modules_page.h"
#include "pages/outputs/outputs_page.h"
#include "pages/touch/panel_screen_editor.h"
#include "pages/touch/touch_panel_tab.h"
#include "pages/users/tuserswindow.h"
#include "protocol/command_table.h"
#include "online/state_images.h"
#include "online/tvirtualsms.h"
#include "radio/hub_grids.h"
#include "radio/hub_page.h"
#include "sim/sim_hub.h"
#include "support/shell_fixture.h"

using namespace kyr;
using namespace kyr::test;

namespace {

std::string Where(const QRect& r) {
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height()).toStdString();
}

// The main window at 1280 x 800 with `page` shown.
void MainAt1280(Tokno& w, QWidget* page = nullptr) {
    w.show();
    SettleLayouts();
    w.setGeometry(0, 0, 1280, 800);
    if (page) w.showPage(page);
    SettleLayouts();
}

// The room a window manager's title bar leaves for the title: the window's width less the
// icon and three buttons (about 24 pixels each) with the bar's padding.
int TitleRoom(const QWidget* window) { return window->frameGeometry().width() - 4 * 24 - 16; }

// The width of a title as title bars draw it: bold.
int TitleNeed(const QString& title) {
    QFont f = QApplication::font();
    f.setBold(true);
    return QFontMetrics(f).horizontalAdvance(title);
}

// The hint of an empty line edit is drawn whole, not ending in "…": the room the edit's
// style leaves for its text, as the edit measures it when it paints.
bool HintShowsWhole(const QLineEdit* edit) {
    QStyleOptionFrame frame;
    frame.initFrom(edit);
    frame.rect = edit->rect();
    frame.lineWidth = edit->hasFrame() ? edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &frame, edit) : 0;
    frame.midLineWidth = 0;
    frame.state |= QStyle::State_Sunken;
    const QMargins text = edit->textMargins();
    const int horizontalMargin = 2;   // QLineEdit's own, on either side of its text
    const int room = edit->style()->subElementRect(QStyle::SE_LineEditContents, &frame, edit).width() - text.left() -
                     text.right() - 2 * horizontalMargin;
    const QString hint = edit->placeholderText();
    return edit->fontMetrics().elidedText(hint, Qt::ElideRight, room) == hint;
}

// A label holds its whole text in its real font: on one line, or wrapped at blanks into
// lines that its height holds.
bool LabelShowsWhole(const QLabel* label) {
    const QRect room = label->contentsRect();
    const QFontMetrics fm(label->font());
    if (!label->wordWrap()) return room.width() >= fm.horizontalAdvance(label->text()) && room.height() >= fm.height();
    const QRect need = fm.boundingRect(QRect(0, 0, room.width(), 10000), Qt::TextWordWrap, label->text());
    return need.width() <= room.width() && need.height() <= room.height();
}

std::string Size(const QWidget* w) { return QStringLiteral("%1x%2").arg(w->width()).arg(w->height()).toStdString(); }

} // namespace

// The whole main window, its title bar included, lies on the screen as it is first shown,
// not only after a correction the event loop may bring later (or never, when the window
// manager frames the window after the program looked).
TEST_F(ShellFixture, TheMainWindowOpensWhollyOnTheScreenAtOnce) {
    Tokno& w = start();
    const QRect area = w.screen()->availableGeometry();
    EXPECT_EQ(area, QRect(0, 0, 1280, 800));
    EXPECT_TRUE(area.contains(w.frameGeometry())) << Where(w.frameGeometry());
    EXPECT_GE(w.frameGeometry().y(), area.y());
    SettleLayouts();
    EXPECT_TRUE(area.contains(w.frameGeometry())) << Where(w.frameGeometry());
    EXPECT_GE(w.frameGeometry().height(), area.height() - 2);
}

// The input and output mapping windows open from their pages' buttons: with the button at
// the bottom of the screen the window (and its "Zapisz zmiany" / "Zatwierdź") stays on it.
TEST_F(ShellFixture, MappingWindowsOpenOnTheScreenFromALowButton) {
    ApplicationWindows windows(environment());
    Tokno& w = *windows.okno;
    SettingsRecords& r = w.model().records;
    r.moduleConfig.slot[8].configured = 1;
    r.moduleConfig.slot[8].inputCount = 8;
    r.moduleConfig.slot[8].firstInput = 16;
    for (Language lang : {Language::Polish, Language::English}) {
        TextTable::instance().setLanguage(lang);
        for (const char* name : {"inputsassign", "outputsassign"}) {
            auto* button = w.findChild<QPushButton*>(QString::fromLatin1(name));
            ASSERT_NE(button, nullptr) << name;
            QWidget* page = button->parentWidget();
            while (page && page->parentWidget() != w.pageStack()) page = page->parentWidget();
            ASSERT_NE(page, nullptr) << name;
            MainAt1280(w, page);
            ASSERT_TRUE(button->isVisible()) << name;
            ModuleMapWindow* map = std::string(name) == "inputsassign" ? static_cast<ModuleMapWindow*>(windows.inp_window)
                                                                        : static_cast<ModuleMapWindow*>(windows.out_window);
            // Opened from the button low on the screen, and again with the window still open.
            for (bool open : {false, true}) {
                if (open) {
                    w.move(0, 0);
                    SettleLayouts();
                    button->click();
                    SettleLayouts();
                    ASSERT_TRUE(map->isVisible()) << name;
                }
                // The main window moved so that the button's bottom edge meets the screen's.
                const QPoint at = button->mapToGlobal(QPoint(0, button->height()));
                w.move(w.pos() + QPoint(0, 800 - at.y()));
                SettleLayouts();
                ASSERT_NEAR(button->mapToGlobal(QPoint(0, button->height())).y(), 800, 4) << name;
                button->click();
                SettleLayouts();
                const std::string where = std::string(LanguageTag(lang)) + " " + name + (open ? " (open)" : "");
                ASSERT_TRUE(map->isVisible()) << where;
                const QRect area = map->screen()->availableGeometry();
                EXPECT_TRUE(area.contains(map->frameGeometry())) << where << ": " << Where(map->frameGeometry());
                const QRect save(map->controls().save->mapToGlobal(QPoint(0, 0)), map->controls().save->size());
                EXPECT_TRUE(area.contains(save)) << where << ": " << Where(save);
                map->hide();
            }
            w.move(0, 0);
        }
    }
    TextTable::instance().setLanguage(Language::Polish);
}

// Every secondary window and dialog fits a 1280 x 800 screen and opens wholly on it,
// wherever it was left (or a window manager would have put it): "Historia wejść" and the
// temperature chart too, which opened reaching past the screen's bottom edge.
TEST_F(ShellFixture, EveryWindowOpensWhollyOnTheScreenWhereverItWasLeft) {
    ApplicationWindows windows(environment());
    Tokno& w = *windows.okno;
    MainAt1280(w);
    const QRect area = w.screen()->availableGeometry();
    const std::vector<QWidget*> placed = {windows.MemoryInputsWindow, windows.OutsHistoryWindow, windows.tempPlotWindow,
                                          windows.ruvRSSI};
    for (QWidget* p : placed) ASSERT_NE(p, nullptr);
    for (Language lang : {Language::Polish, Language::English}) {
        TextTable::instance().setLanguage(lang);
        SettleLayouts();
        for (QWidget* window : windows.all()) {
            if (window == &w) continue;
            const std::string name = std::string(LanguageTag(lang)) + " " + window->objectName().toStdString();
            // What the window needs at least, its frame included, fits the screen.
            const QSize least = window->minimumSizeHint().expandedTo(window->minimumSize());
            EXPECT_LE(least.width(), 1280 - 8) << name;
            EXPECT_LE(least.height(), 800 - 32) << name;
            // Left at the lower right, where a window manager put "Historia wejść".
            for (const QPoint& left : {QPoint(380, 215), QPoint(900, 600), QPoint(-300, -200)}) {
                window->move(left);
                window->show();
                SettleLayouts();
                EXPECT_TRUE(area.contains(window->frameGeometry()))
                    << name << " left at " << left.x() << "," << left.y() << ": " << Where(window->frameGeometry());
                window->hide();
                SettleLayouts();
            }
        }
    }
    TextTable::instance().setLanguage(Language::Polish);
}

// The master-code dialog shows its title whole ("Wymagana autoryzacja", not "Wyma… zacja").
TEST_F(ShellFixture, TheMasterCodeDialogShowsItsTitleWhole) {
    ApplicationWindows windows(environment());
    Tokno& w = *windows.okno;
    MainAt1280(w);
    TUsersWindow& users = *windows.UsersWindow;
    users.show();
    SettleLayouts();
    for (Language lang : {Language::Polish, Language::English}) {
        TextTable::instance().setLanguage(lang);
        QString title;
        int room = 0;
        QRect frame;
        bool seen = false;
        QTimer::singleShot(0, &users, [&] {
            auto* box = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
            if (!box) return;
            seen = true;
            title = box->windowTitle();
            room = TitleRoom(box);
            frame = box->frameGeometry();
            box->reject();
        });
        users.WriteUserCodesFile();
        ASSERT_TRUE(seen) << LanguageTag(lang);
        EXPECT_FALSE(title.trimmed().isEmpty());
        EXPECT_GE(room, TitleNeed(title)) << LanguageTag(lang) << ": \"" << title.toStdString() << "\" in "
                                          << frame.width() << " pixels";
        EXPECT_TRUE(w.screen()->availableGeometry().contains(frame)) << Where(frame);
    }
    users.hide();
    TextTable::instance().setLanguage(Language::Polish);
}

namespace {

// Module slot 39 of a poll: present, software 1.2, hardware 1.0, LQI 80.
std::vector<uint8_t> FitHubSlot() {
    std::vector<uint8_t> slot(28, 0);
    slot[0] = 1;
    slot[8] = 12;
    slot[9] = 10;
    slot[11] = 80;
    return slot;
}

} // namespace

// The radio hub's grids at 1280 x 800, filled from the simulated hub's sample: every column
// caption whole in its column, and the device, shutter and sensor lists show their columns
// through "RSSI[dbm]" whole before any scrolling sideways (none cut at the right edge).
TEST_F(ShellFixture, TheHubGridsShowTheirColumnsThroughRssiWhole) {
    ApplicationWindows windows(environment());
    Tokno& w = *windows.okno;
    HubPage* page = windows.pages.hub;
    ASSERT_NE(page, nullptr);
    SettingsRecords& r = w.model().records;
    r.moduleConfig.slot[39].configured = 1;
    r.moduleConfig.slot[39].inputCount = 16;
    r.moduleConfig.slot[39].firstInput = 32;
    r.moduleConfig.slot[39].outputCount = 8;
    r.moduleConfig.slot[39].firstOutput = 24;
    page->setHubModule(FitHubSlot());
    sim::SimHubPanel hub;
    hub.LoadSample();
    std::vector<uint8_t> sensors;
    for (const auto& s : hub.sensors) sensors.insert(sensors.end(), s.status.begin(), s.status.end());
    HubGrids& g = *page->grids;
    for (Language lang : {Language::Polish, Language::English}) {
        TextTable::instance().setLanguage(lang);
        page->DecodeHubStatus(hub.RadioAnswer(), false, sensors);
        page->DecodeHubStatus(hub.DeviceStatusAnswer(), false, sensors);
        MainAt1280(w, page);
        for (QTableWidget* grid : {g.alarmdevgrid, g.vrbwgrid, g.tempgridNew}) {
            page->nimbPage->setCurrentWidget(grid->parentWidget());
            SettleLayouts();
            const std::string where = std::string(LanguageTag(lang)) + " " + grid->objectName().toStdString();
            ASSERT_TRUE(grid->isVisible()) << where;
            grid->horizontalScrollBar()->setValue(0);
            // A cell keeps the style's focus margin clear at either side of its text.
            const int margins = 2 * (grid->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, grid) + 1);
            int rssi = -1;
            for (int c = 0; c < grid->columnCount(); ++c) {
                const QTableWidgetItem* caption = grid->item(0, c);
                if (!caption || caption->text().isEmpty()) continue;
                if (caption->text() == QLatin1String("RSSI[dbm]")) rssi = c;
                const QFontMetrics fm(caption->font().resolve(grid->font()));
                EXPECT_GE(grid->columnWidth(c), fm.horizontalAdvance(caption->text()) + margins)
                    << where << ": \"" << caption->text().toStdString() << "\" is cut";
            }
            // The device list's positions, inputs, outputs and types whole too, beside the
            // state image that the inputs and outputs carry (drawn by the polls): the room
            // the style leaves for the text in the cell, its margins off.
            const int textMargin = grid->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, grid) + 1;
            for (int c = 0; c <= 3 && grid == g.alarmdevgrid; ++c)
                for (int row = 1; row < grid->rowCount(); ++row) {
                    const QTableWidgetItem* it = grid->item(row, c);
                    if (!it || it->text().isEmpty()) continue;
                    QStyleOptionViewItem cell;
                    cell.initFrom(grid);
                    cell.widget = grid;
                    cell.rect = QRect(0, 0, grid->columnWidth(c), grid->rowHeight(row));
                    cell.font = it->font().resolve(grid->font());
                    cell.fontMetrics = QFontMetrics(cell.font);
                    cell.text = it->text();
                    cell.features = QStyleOptionViewItem::HasDisplay;
                    cell.displayAlignment = Qt::AlignLeft | Qt::AlignVCenter;
                    cell.decorationSize = grid->iconSize();
                    cell.decorationPosition = QStyleOptionViewItem::Left;
                    if (c == 1 || c == 2) {
                        cell.features |= QStyleOptionViewItem::HasDecoration;
                        cell.icon = StateImageIcon(StateImage::Active);
                    }
                    const QRect text = grid->style()->subElementRect(QStyle::SE_ItemViewItemText, &cell, grid);
                    EXPECT_GE(text.width() - 2 * textMargin, cell.fontMetrics.horizontalAdvance(it->text()))
                        << where << ": \"" << it->text().toStdString() << "\" is cut in row " << row;
                }
            ASSERT_GE(rssi, 0) << where;
            const int right = grid->columnViewportPosition(rssi) + grid->columnWidth(rssi);
            EXPECT_LE(right, grid->viewport()->width())
                << where << ": \"RSSI[dbm]\" ends at " << right << " of " << grid->viewport()->width();
        }
    }
    TextTable::instance().setLanguage(Language::Polish);
}

// The module tabs at 1280 x 800, the NFC reader's first: their settings show whole or in a
// proper view, not in a strip of their own to scroll under the module's online grid.
TEST_F(ShellFixture, ModuleTabsGiveTheirSettingsRoom) {
    ApplicationWindows windows(environment());
    Tokno& w = *windows.okno;
    SettingsRecords& r = w.model().records;
    const int slots[] = {ModuleSlot::NfcReader0,      ModuleSlot::KeyfobReceiver, ModuleSlot::ShutterModule0,
                         ModuleSlot::LightModule0,    ModuleSlot::AirSensor0,     ModuleSlot::InputExpander0,
                         ModuleSlot::OutputExpander0, ModuleSlot::PowerSupply,    ModuleSlot::DoorPhone,
                         ModuleSlot::PowerlineHub};
    for (int slot : slots) r.moduleConfig.slot[size_t(slot)].configured = 1;
    ModulesPage& modules = *windows.pages.modules;
    modules.FillModuleLists();
    QStackedWidget* tabs = modules.controls().tabs;
    ASSERT_NE(tabs, nullptr);
    for (Language lang : {Language::Polish, Language::English}) {
        TextTable::instance().setLanguage(lang);
        for (int slot : slots) {
            modules.ShowModulePage(slot, ModuleListName(slot, r.moduleConfig, modules.names()));
            MainAt1280(w, &modules);
            QWidget* tab = tabs->currentWidget();
            ASSERT_NE(tab, nullptr);
            const std::string where = std::string(LanguageTag(lang)) + " slot " + std::to_string(slot) + " " +
                                      tab->objectName().toStdString();
            int areas = 0;
            auto check = [&](QScrollArea* scroll) {
                if (!scroll->isVisible() || !scroll->widget()) return;
                ++areas;
                const int shown = scroll->viewport()->height();
                if (scroll->verticalScrollBar()->maximum() == 0) return;
                EXPECT_GE(shown, 400) << where << ": " << scroll->objectName().toStdString() << " shows "
                                      << shown << " of " << scroll->widget()->height() << " pixels";
            };
            if (auto* whole = qobject_cast<QScrollArea*>(tab)) check(whole);
            for (QScrollArea* inner : tab->findChildren<QScrollArea*>()) check(inner);
            EXPECT_GT(areas + int(tab->findChildren<QScrollArea*>().isEmpty()), 0) << where;
        }
    }
    TextTable::instance().setLanguage(Language::Polish);
}

// The module bus statistics come in a box captioned "Diagnostyka, magistrala 1,2", not with
// the bus check button's hint ("Diagnostyka magistral 1,2", which the button keeps), and
// the box is wide enough for a title bar to show that caption whole even when the
// panel's text is short.
TEST_F(ShellFixture, TheBusDiagnosticsBoxShowsItsCaptionWhole) {
    const struct {
        Language lang;
        const char* caption;
        const char* hint;
    } cases[] = {
        {Language::Polish, "Diagnostyka, magistrala 1,2", "Diagnostyka magistral 1,2"},
        {Language::English, "Diagnostics, bus 1,2", "Diagnostics of buses 1,2"},
    };
    for (const auto& c : cases) {
        // A new run: its first statistics come as the box.
        ApplicationWindows windows(environment());
        Tokno& w = *windows.okno;
        TextTable::instance().setLanguage(c.lang);
        MainAt1280(w);
        const std::string where = LanguageTag(c.lang);
        auto* check = windows.searchwindow->findChild<QToolButton*>(QStringLiteral("checkNETButton"));
        ASSERT_NE(check, nullptr);
        EXPECT_EQ(check->toolTip().toStdString(), c.hint) << where;
        w.connection().commandTable().hooks.ShowBusDiagnostics(QStringLiteral("0"));
        SettleLayouts();
        auto* box = w.findChild<QMessageBox*>(QStringLiteral("busDiagnosticsBox"));
        ASSERT_NE(box, nullptr) << where;
        ASSERT_TRUE(box->isVisible()) << where;
        EXPECT_EQ(box->windowTitle().toStdString(), c.caption) << where;
        EXPECT_GE(TitleRoom(box), TitleNeed(box->windowTitle()))
            << where << ": \"" << box->windowTitle().toStdString() << "\" in " << box->frameGeometry().width() << " pixels";
        EXPECT_TRUE(w.screen()->availableGeometry().contains(box->frameGeometry())) << Where(box->frameGeometry());
        box->close();
        SettleLayouts();
    }
    TextTable::instance().setLanguage(Language::Polish);
}

// At 1280 x 800 in either language, the SMS simulator's hint "Treść smsa z zapytaniem np.
// 0846 stan" stands whole in its empty edit, and the touch-panel screen editor's row
// "Numer rolety lub grupy" of a shutter tile shows its whole caption.
TEST_F(ShellFixture, TheSmsHintAndTheShutterNumberCaptionShowWhole) {
    ApplicationWindows windows(environment());
    Tokno& w = *windows.okno;
    SettingsRecords& r = w.model().records;
    r.moduleConfig.slot[0].configured = 1;
    r.moduleConfig.slot[0].version8 = 80;
    ModulesPage& modules = *windows.pages.modules;
    modules.FillModuleLists();
    PanelScreenEditor& editor = windows.pages.touch->editor();
    const PanelScreenEditor::OutsControls& o = editor.controls().outs;
    Tvirtualsms& sms = *windows.virtualsms;
    for (Language lang : {Language::Polish, Language::English}) {
        TextTable::instance().setLanguage(lang);
        const std::string where = LanguageTag(lang);
        MainAt1280(w, &modules);
        modules.ShowModulePage(0, ModuleListName(0, r.moduleConfig, modules.names()));
        editor.ekranyTileClick(5);
        editor.widget_typeMChange(19);   // "Roleta podnoszenie"
        o.function->setCurrentIndex(1);
        o.showScreen->setChecked(false);
        SettleLayouts();
        bool shutterCaption = false;
        for (QLabel* l : o.singleShutter->findChildren<QLabel*>()) {
            if (!l->isVisible()) continue;
            shutterCaption |= l->text() == Tr(QStringLiteral("IDS_TOUCH_W_SHUTTER"));
            EXPECT_TRUE(LabelShowsWhole(l)) << where << ": \"" << l->text().toStdString() << "\" in " << Size(l);
        }
        EXPECT_TRUE(shutterCaption) << where;

        sms.show();
        SettleLayouts();
        sms.sms_input->clear();
        EXPECT_EQ(sms.sms_input->placeholderText(), Tr(QStringLiteral("CAP_sms_hint")));
        EXPECT_TRUE(HintShowsWhole(sms.sms_input))
            << where << ": \"" << sms.sms_input->placeholderText().toStdString() << "\" in " << Size(sms.sms_input);
        EXPECT_TRUE(w.screen()->availableGeometry().contains(sms.frameGeometry())) << Where(sms.frameGeometry());
        for (QLabel* l : sms.findChildren<QLabel*>())
            EXPECT_TRUE(LabelShowsWhole(l)) << where << ": \"" << l->text().toStdString() << "\" in " << Size(l);
        sms.hide();
    }
    TextTable::instance().setLanguage(Language::Polish);
}
