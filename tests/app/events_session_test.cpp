// The event log through the real main window: connected over USB to the simulated panel,
// the read button brings the whole log onto the page and the status line says so.
#include <gtest/gtest.h>

#include <QListWidget>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableView>
#include <QTest>

#include "app/application.h"
#include "app/connection_control.h"
#include "online/event_list_model.h"
#include "online/events_page.h"
#include "sim/panel_simulator.h"
#include "sim/sim_commands.h"
#include "support/comm_thread_fixture.h"
#include "support/screenshots.h"
#include "support/shell_fixture.h"
#include "support/usb_session.h"

using namespace kyr;
using namespace kyr::test;

TEST_F(ShellFixture, TheWholeEventLogOfThePanelReachesTheEventPage) {
    sim::PanelSimulator simulator(QuickXmodemConfig());
    sim::SimCommandPanel panel;
    panel.eventCount = 321;
    sim::InstallCommandHandlers(simulator, panel);
    QString error;
    const QString port = simulator.startPty(&error);
    ASSERT_FALSE(port.isEmpty()) << error.toStdString();

    {
        ApplicationWindows windows(environment());
        Tokno& w = *windows.okno;
        EventsPage* page = windows.pages.events;
        ASSERT_NE(page, nullptr);
        // The page is one of the main window's pages.
        EXPECT_GE(w.pageStack()->indexOf(page), 0);

        ConnectionControl& c = w.connection();
        ASSERT_NO_FATAL_FAILURE(ConnectOverUsb(c, port));

        w.showPage(page);
        page->ReadEvents->click();
        ASSERT_TRUE(QTest::qWaitFor([&] { return page->model()->rowCount() == 321; }, 60000));
        EXPECT_TRUE(QTest::qWaitFor([&] { return feedback.statuses.contains(Ids(563)); }, 20000));
        EXPECT_TRUE(feedback.statuses.contains(Ids(560) + QStringLiteral("321")));
        EXPECT_TRUE(feedback.statuses.contains(Ids(562) + QStringLiteral("350")));
        const auto cell = [&](int row, int column) {
            return page->model()->data(page->model()->index(row, column)).toString();
        };
        EXPECT_EQ(cell(0, 1), QString::fromUtf8("Początek zdarzeń"));
        EXPECT_EQ(cell(320, 0), QStringLiteral("321"));
        EXPECT_EQ(cell(13, 2), QStringLiteral("Brama wjazdowa otwarta"));

        // The main window at its own size with the list, in both languages.
        const QString shots = ScreenshotDir();
        if (!shots.isEmpty()) {
            w.show();
            for (Language l : {Language::Polish, Language::English}) {
                TextTable::instance().setLanguage(l);
                page->ShowEvents();
                QTest::qWait(200);
                EXPECT_TRUE(w.grab().save(shots + (l == Language::Polish ? "/main_events_pl.png" : "/main_events_en.png")));
            }
            TextTable::instance().setLanguage(Language::Polish);
        }

        // A count the buffer cannot hold fails the read; the list keeps the emptied row.
        {
            std::lock_guard l(panel.lock);
            panel.eventCount = 11501;
        }
        page->ReadEvents->click();
        EXPECT_EQ(page->model()->rowCount(), 1);
        EXPECT_TRUE(QTest::qWaitFor([&] { return feedback.statuses.contains(Ids(561)); }, 20000));
        EXPECT_EQ(page->model()->rowCount(), 1);
        EXPECT_EQ(c.commandTable().data.events.count, 0);

        c.openCommAction()->trigger();   // closes the connection
        EXPECT_TRUE(QTest::qWaitFor([&] { return !c.state().commThreadRunning.load(); }, 20000));
    }
    simulator.stop();
}
