// The older radio module of a simulated panel, watched and configured through the whole
// program: the page fills from the polls, its switches reach the module, a confirmed
// settings write sends the module its configuration.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include <QAction>
#include <QCheckBox>
#include <QListWidget>
#include <QStackedWidget>
#include <QTest>
#include <QTabWidget>

#include "app/application.h"
#include "app/connection_control.h"
#include "app/tokno.h"
#include "image/page_codecs.h"
#include "image/settings_model.h"
#include "pages/modules/modules_page.h"
#include "protocol/old_radio.h"
#include "radio/old_radio_page.h"
#include "sim/sim_commands.h"
#include "sim/sim_oldradio.h"
#include "support/connection_fixture.h"
#include "support/screenshots.h"
#include "widgets/grid_kit.h"
#include "widgets/online_site.h"

using namespace kyr;
using namespace kyr::test;

namespace {

struct OldRadioSession : ConnectionFixture {
    std::unique_ptr<ApplicationWindows> windows;
    sim::SimCommandPanel commands;
    sim::SimOldRadio module;

    void startPanel() {
        sim::SimConfig config;
        config.pollIntervalMs = 5;
        module.sampleSite();
        simulator = std::make_unique<sim::PanelSimulator>(config);
        sim::InstallCommandHandlers(*simulator, commands);
        sim::InstallOldRadioHandlers(*simulator, module);
        QString error;
        setPort(simulator->startPty(&error));
        ASSERT_FALSE(port().isEmpty()) << error.toStdString();
        windows = std::make_unique<ApplicationWindows>(environment());
        aimAtSimulator(link());
        ASSERT_TRUE(connectUsbOf(link()));
    }
    ConnectionControl& link() { return windows->okno->connection(); }
    // The page's grids are painted while it is on screen.
    void showPage() {
        Tokno& okno = *windows->okno;
        okno.showPage(&page());
        okno.pageStack()->setCurrentWidget(&page());
        okno.show();
    }
    OldRadioPage& page() { return *windows->pages.oldRadio; }
    size_t requests(int command = -1) {
        std::lock_guard l(module.lock);
        if (command < 0) return module.requests.size();
        return size_t(std::count_if(module.requests.begin(), module.requests.end(),
                                    [command](const auto& r) { return r[0] == command; }));
    }

    void TearDown() override {
        if (windows) {
            link().open_commClick();
            waitFor([&] { return !link().state().commThreadRunning.load(); });
        }
        windows.reset();
        ConnectionFixture::TearDown();
    }
};

} // namespace

TEST_F(OldRadioSession, PageWatchesAndConfiguresTheModule) {
    startPanel();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(windows->pages.oldRadio);
    showPage();
    const auto& c = page().controls();
    ASSERT_TRUE(waitFor([&] { return c.qhtable->cellText(1, 1) == QStringLiteral("PIR"); }));
    ASSERT_TRUE(waitFor([&] { return c.qhstat->cellText(0, 1) == Ids(185); }));

    // The learn switch reaches the module, which learns a detector in the next free place.
    ASSERT_TRUE(waitFor([&] { return page().image().pollsSinceCommand > 10; }));
    c.qhprogram->setChecked(true);
    ASSERT_TRUE(waitFor([&] { return requests(1) == 1; }));
    ASSERT_TRUE(waitFor([&] { return c.qhtable->cellText(5, 1) == QStringLiteral("PIR"); }));
    ASSERT_TRUE(waitFor([&] { return feedback.popUps.contains(Tr(QStringLiteral("IDS_148d"))); }));

    // A confirmed settings write with the module configured sends its configuration.
    windows->okno->model().records.moduleConfig.slot[4].configured = 1;
    feedback.answer = true;
    const size_t configsBefore = requests(6);
    const int writesBefore = simulator->writesAccepted();
    link().module_writeClick();
    ASSERT_TRUE(waitFor([&] { return simulator->writesAccepted() > writesBefore; }));
    ASSERT_TRUE(waitFor([&] { return requests(6) > configsBefore; }));
    std::lock_guard l(module.lock);
    EXPECT_EQ(module.interval, 60);
}

// The page is in the navigation while module slot 4 is configured; taken out while shown,
// it gives way to another page.
TEST_F(OldRadioSession, PageListedWhileTheModuleIsConfigured) {
    windows = std::make_unique<ApplicationWindows>(environment());
    Tokno& okno = *windows->okno;
    ModuleConfigTable& modules = okno.model().records.moduleConfig;
    modules.slot[4].configured = 0;
    modules.slot[4].bus = 0;
    okno.codecs().SettingsToGUI();
    EXPECT_FALSE(okno.pageListed(&page()));
    modules.slot[4].configured = 1;
    okno.codecs().SettingsToGUI();
    ASSERT_TRUE(okno.pageListed(&page()));
    okno.showPage(&page());
    ASSERT_EQ(okno.pageStack()->currentWidget(), &page());
    modules.slot[4].configured = 0;
    okno.codecs().SettingsToGUI();
    EXPECT_FALSE(okno.pageListed(&page()));
    EXPECT_NE(okno.pageStack()->currentWidget(), &page());
    EXPECT_FALSE(okno.pageNavigation()->currentItem()->isHidden());
    // Removed from the modules page's list: out as well.
    modules.slot[4].configured = 1;
    okno.codecs().SettingsToGUI();
    ASSERT_TRUE(okno.pageListed(&page()));
    ModulesPage& list = *windows->pages.modules;
    QListWidget* bus = list.controls().bus1;
    QListWidgetItem* item = nullptr;
    for (int k = 0; k < bus->count(); ++k)
        if (SlotOfEntry(bus->item(k)->data(Qt::UserRole).toInt()) == 4) item = bus->item(k);
    ASSERT_NE(item, nullptr);
    bus->setCurrentItem(item);
    item->setSelected(true);
    list.delmodulenet2Click();
    EXPECT_EQ(modules.slot[4].configured, 0);
    EXPECT_FALSE(okno.pageListed(&page()));
    windows.reset();   // never connected: nothing for the teardown to close
}

// A new link may lead to another panel: when it comes up the page shows nothing the module
// of the last panel reported.
TEST_F(OldRadioSession, NewLinkShowsNothingOfTheLastPanel) {
    startPanel();
    if (HasFatalFailure()) return;
    showPage();
    const auto& c = page().controls();
    ASSERT_TRUE(waitFor([&] { return c.qhtable->cellText(1, 1) == QStringLiteral("PIR"); }));
    ASSERT_TRUE(waitFor([&] { return c.qhstat->cellText(0, 1) == Ids(185); }));
    auto seen = std::make_shared<QStringList>();   // outlives the test: the hook may run in the teardown
    QStringList& atLinkUp = *seen;
    // After every other subscriber of the link's coming up.
    link().onlineSite().subscribe(nullptr, FeedStep::LinkUp, [seen, table = c.qhtable, state = c.qhstat](const FeedPoll&) {
        *seen << table->cellText(1, 1) + state->cellText(0, 1);
    });
    link().open_commClick();
    ASSERT_TRUE(waitFor([&] { return !link().state().commThreadRunning.load(); }));
    ASSERT_TRUE(connectUsbOf(link()));
    ASSERT_TRUE(waitFor([&] { return !atLinkUp.isEmpty(); }));
    for (const QString& shown : atLinkUp) EXPECT_TRUE(shown.isEmpty()) << shown.toStdString();
    // The panel's own polls fill the page again.
    EXPECT_TRUE(waitFor([&] { return c.qhtable->cellText(1, 1) == QStringLiteral("PIR"); }));
}

TEST_F(OldRadioSession, Screenshots) {
    const QString dir = ScreenshotDir();
    if (dir.isEmpty()) GTEST_SKIP() << "KYR_SCREENSHOT_DIR not set";
    startPanel();
    if (HasFatalFailure()) return;
    Tokno& okno = *windows->okno;
    showPage();
    const auto& c = page().controls();
    ASSERT_TRUE(waitFor([&] { return c.qhtable->cellText(1, 1) == QStringLiteral("PIR"); }));
    okno.show();
    okno.pageNavigation()->setCurrentRow(okno.pageStack()->indexOf(&page()));
    for (const char* language : {"Polish", "English"}) {
        if (QAction* a = okno.findChild<QAction*>(QString::fromLatin1(language))) a->trigger();
        const QString suffix = QString::fromLatin1(language) == QStringLiteral("English") ? QStringLiteral("en") : QStringLiteral("pl");
        QTest::qWait(600);
        GrabWidget(okno, dir + QStringLiteral("/oldradio_main_%1.png").arg(suffix));
    }
}

// Not on screen, the page keeps the module's image from every poll and paints nothing; shown,
// it shows the last polls at once, and paints the next ones as they come.
TEST_F(OldRadioSession, AHiddenPageIsPaintedWhenShown) {
    startPanel();
    if (HasFatalFailure()) return;
    const auto& c = page().controls();
    OnlineSite& feed = link().onlineSite();
    ASSERT_TRUE(waitFor([&] {
        const OldRadioImage& i = page().image();
        // A device pass, a status pass and a temperature pass taken.
        return i.previousDevices[0].type() == OldRadioDetectorType && i.moduleState.supplyTenths() == 124 &&
               i.previousTempSensors[0].temperatureTenths() == 215;
    }));
    ASSERT_TRUE(waitFor([&] { return feed.isStale(&page()); }));
    EXPECT_FALSE(page().isVisible());
    EXPECT_TRUE(c.qhtable->cellText(1, 1).isEmpty());
    EXPECT_TRUE(c.qhstat->cellText(0, 1).isEmpty());
    EXPECT_TRUE(c.tempgrid->cellText(1, 3).isEmpty());

    showPage();
    // No wait: shown, the page is brought up to date from what the polls reported.
    EXPECT_FALSE(feed.isStale(&page()));
    EXPECT_EQ(c.qhtable->cellText(1, 1), QStringLiteral("PIR"));
    EXPECT_EQ(c.qhstat->cellText(0, 1), Ids(185));
    EXPECT_EQ(c.qhstat->cellText(2, 1), QStringLiteral("12.4"));
    EXPECT_EQ(c.tempgrid->cellText(1, 3), QStringLiteral("21.5"));

    // On screen, the next polls paint it as they come.
    {
        std::lock_guard l(module.lock);
        module.state[1] = 118;
    }
    EXPECT_TRUE(waitFor([&] { return c.qhstat->cellText(2, 1) == QStringLiteral("11.8"); }));
}
