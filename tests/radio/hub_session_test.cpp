// The radio hub page of the main window connected to the simulated panel and its hub:
// the hub's part of each poll fills the grids, the page's requests reach the hub and its
// answers come back, and spoiled answers are refused. With KYR_SCREENSHOT_DIR set the
// main window is pictured on the hub page in Polish and English.
#include <gtest/gtest.h>

#include <algorithm>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>

#include "image/page_codecs.h"
#include "image/settings_model.h"
#include "image/texts.h"
#include "pages/modules/modules_page.h"
#include "protocol/hub_device_params.h"
#include "radio/hub_keyfob_tab.h"
#include "radio/hub_page.h"
#include "radio/hub_params_panel.h"
#include "sim/sim_hub.h"
#include "support/screenshots.h"
#include "support/settings_fixture.h"

using namespace kyr;
using namespace kyr::test;

namespace {

struct HubSessionFixture : SettingsFixture {
    sim::SimHubPanel hub;   // outlives the simulator, which TearDown stops

    HubPage& connectWithHub() {
        startWindow();
        startSimulator(sim::SimConfig(), sim::SimFraming::Xmodem);
        // The panel's configuration puts the hub on inputs 33-48 and outputs 25-32.
        auto records = std::make_unique<SettingsRecords>(okno->model().records);
        ModuleRecord& slot = records->moduleConfig.slot[39];
        slot.configured = 1;
        slot.firstInput = 32;
        slot.inputCount = 16;
        slot.firstOutput = 24;
        slot.outputCount = 8;
        for (int i = 0; i < 16; ++i)
            TextToUtf8Field(QStringLiteral("Radio %1").arg(i + 1), records->inputs.input[32 + i].name, 20);
        simulator->setImage(sim::PanelSimulator::BuildImage(simulator->config(), records.get()));
        hub.LoadSample();
        sim::InstallHubHandlers(*simulator, hub);
        // On screen, as the installer looks at it: the polls paint the online grids of the
        // page shown.
        okno->show();
        okno->showPage(pages.hub);
        return *pages.hub;
    }
    QString cell(HubPage& page, QTableWidget* grid, int row, int column) {
        return page.grids->cell(grid, row, column);
    }
    bool hubGot(const std::vector<uint8_t>& request) {
        return waitFor([&] {
            std::lock_guard l(hub.lock);
            return std::find(hub.requests.begin(), hub.requests.end(), request) != hub.requests.end();
        });
    }
};

TEST_F(HubSessionFixture, PollsFillTheGridsAndRequestsReachTheHub) {
    HubPage& page = connectWithHub();
    ASSERT_NE(&page, nullptr);
    ASSERT_TRUE(connectUsb());
    ASSERT_TRUE(readSettings());
    HubGrids& g = *page.grids;
    ASSERT_TRUE(waitFor([&] {
        return cell(page, g.alarmdevgrid, 1, 1) == QStringLiteral("Radio 1") &&
               cell(page, g.alarmdevgrid, 1, 7) == TrId("IDS_440") && cell(page, g.tempgridNew, 1, 11) == QStringLiteral("tak");
    })) << cell(page, g.alarmdevgrid, 1, 1).toStdString() << "|" << cell(page, g.alarmdevgrid, 1, 7).toStdString() << "|"
        << cell(page, g.tempgridNew, 1, 11).toStdString() << "|" << cell(page, g.ruvOnlineGrid, 0, 1).toStdString()
        << "|" << page.hubPresent() << "|" << hub.polls;
    EXPECT_EQ(cell(page, g.alarmdevgrid, 1, 3), QStringLiteral("Czujka ruchu PIR-oru"));
    EXPECT_EQ(cell(page, g.ruvNewKeyfobOnline, 1, 1), QStringLiteral("12345678"));
    EXPECT_EQ(cell(page, g.ruvOnlineGrid, 1, 1), QLocale().toString(1.2, 'f', 1));

    if (const QString dir = ScreenshotDir(); !dir.isEmpty()) {
        okno->showPage(&page);
        okno->show();
        for (Language lang : {Language::Polish, Language::English}) {
            TextTable::instance().setLanguage(lang);
            const QString suffix = lang == Language::Polish ? QStringLiteral("pl") : QStringLiteral("en");
            ASSERT_TRUE(pollsGoOn(4));   // the grids' texts follow the language at the next poll
            for (int tab = 0; tab < 4; ++tab) {
                page.nimbPage->setCurrentIndex(tab);
                GrabWidget(*okno, dir + QStringLiteral("/hub_tab%1_%2.png").arg(tab).arg(suffix));
            }
        }
        TextTable::instance().setLanguage(Language::Polish);
        page.nimbPage->setCurrentIndex(0);
    }

    // Learn mode on: the request reaches the hub, and the hub's state comes back.
    page.qhprogramN->click();
    ASSERT_TRUE(hubGot({2, 1}));
    EXPECT_TRUE(waitFor([&] { return cell(page, g.ruvOnlineGrid, 6, 1) == TrId("IDS_461"); }));
    EXPECT_TRUE(waitFor([&] { return feedback.popUps.contains(QStringLiteral("Tryb dodawania nowych urządzeń aktywny.")); }));

    // Serial numbers of the whole list.
    page.ReadHubDeviceSerials(true);
    ASSERT_TRUE(hubGot({4, 8, 1, 255}));
    EXPECT_TRUE(waitFor([&] { return cell(page, g.alarmdevgrid, 2, 4) == QStringLiteral("02A0B0C2"); }));

    // A cut device list is dropped without a word and changes nothing; an overlong answer
    // is refused with the decoder's fault code.
    {
        std::lock_guard l(hub.lock);
        hub.answerFault = sim::SimHubAnswerFault::Truncated;
    }
    feedback.popUps.clear();
    const std::vector<uint8_t> listRequest{4, 8, 1, 255};
    auto listRequests = [&] {
        std::lock_guard l(hub.lock);
        return std::count(hub.requests.begin(), hub.requests.end(), listRequest);
    };
    const auto asked = listRequests();
    page.ReadHubDeviceSerials(true);
    ASSERT_TRUE(waitFor([&] { return listRequests() > asked; }));
    ASSERT_TRUE(pollsGoOn(3));   // the cut answer came and went
    for (const QString& p : feedback.popUps) EXPECT_FALSE(p.contains(QStringLiteral("kod:"))) << p.toStdString();
    EXPECT_EQ(cell(page, g.alarmdevgrid, 2, 4), QStringLiteral("02A0B0C2"));
    {
        std::lock_guard l(hub.lock);
        hub.answerFault = sim::SimHubAnswerFault::Oversized;
    }
    page.walkN->click();
    EXPECT_TRUE(waitFor([&] { return feedback.popUps.contains(QStringLiteral("Błąd dekodowania statusu RUV kod:7")); }));
    {
        std::lock_guard l(hub.lock);
        hub.answerFault = sim::SimHubAnswerFault::None;
        hub.setFaultCode(2);
    }
    EXPECT_TRUE(waitFor([&] { return cell(page, g.ruvOnlineGrid, 0, 1) == QStringLiteral("Awaria kod:2"); }));

    // The panel loses its hub: the hub grid says so.
    {
        std::lock_guard l(hub.lock);
        hub.linkLost = true;
    }
    EXPECT_TRUE(waitFor([&] { return cell(page, g.ruvOnlineGrid, 0, 1) == TrId("IDS_186"); }));
}

// The hub page not on screen: every poll still decodes the hub's answer into the page's
// image, but paints nothing; shown, it paints the last poll at once.
TEST_F(HubSessionFixture, AHiddenHubPageIsPaintedWhenShown) {
    HubPage& page = connectWithHub();
    ASSERT_TRUE(connectUsb());
    ASSERT_TRUE(readSettings());
    HubGrids& g = *page.grids;
    ASSERT_TRUE(waitFor([&] { return cell(page, g.ruvOnlineGrid, 1, 1) == QLocale().toString(1.2, 'f', 1); }));
    const QString state = cell(page, g.ruvOnlineGrid, 0, 1);
    okno->showPage(pages.zones);
    const auto polled = [&] {
        std::lock_guard l(hub.lock);
        return hub.polls;
    };
    {
        std::lock_guard l(hub.lock);
        hub.setFaultCode(2);
    }
    const auto before = polled();
    ASSERT_TRUE(waitFor([&] { return polled() > before + 3; }));
    EXPECT_FALSE(page.isVisible());
    EXPECT_EQ(cell(page, g.ruvOnlineGrid, 0, 1), state);   // not painted while hidden
    okno->showPage(&page);
    // No wait: shown, it holds the last poll.
    EXPECT_EQ(cell(page, g.ruvOnlineGrid, 0, 1), QStringLiteral("Awaria kod:2"));
}

// The device settings panel and the keyfob buttons sit on the page: a row shows its device,
// a settings answer shows the hub's values without storing the old ones over them, and the
// panel's values travel in the next settings write.
TEST_F(HubSessionFixture, TheDevicePanelShowsAndWritesTheHubsSettings) {
    HubPage& page = connectWithHub();
    ASSERT_TRUE(connectUsb());
    ASSERT_TRUE(readSettings());
    HubGrids& g = *page.grids;
    ASSERT_TRUE(waitFor([&] { return cell(page, g.alarmdevgrid, 1, 1) == QStringLiteral("Radio 1"); }));
    auto* panel = page.paramsHost->findChild<HubParamsPanel*>();
    ASSERT_NE(panel, nullptr);
    EXPECT_NE(page.keyfobSettingsHost->findChild<HubKeyfobTab*>(), nullptr);

    page.nimbPage->setCurrentIndex(0);
    g.alarmdevgrid->setCurrentCell(1, 1);
    EXPECT_EQ(panel->targetKind(), 0);
    EXPECT_EQ(panel->targetPosition(), 0);

    // The hub holds other values for device 0 than the panel shows.
    const int type = page.image.deviceRadio[0][0];
    HubDeviceParams wanted = panel->deviceParams();
    wanted.supervision = wanted.supervision == 9 ? 7 : 9;
    HubDeviceConfig config{};
    ASSERT_TRUE(StoreHubDeviceParams(type, wanted, config));
    {
        std::lock_guard l(hub.lock);
        std::copy(config.begin(), config.end(), hub.settings.begin());
    }
    page.ReadHubSettings();
    ASSERT_TRUE(hubGot({2, 7}));
    ASSERT_TRUE(waitFor([&] { return page.image.settingsRead && panel->deviceParams() == wanted; }))
        << panel->deviceParams().supervision;
    EXPECT_EQ(page.image.deviceConfig[0], config);

    // Edited on the panel, written to the hub.
    panel->maxNoTransmTime->setValue(wanted.supervision == 9 ? 4 : 6);
    page.HubWriteSettings();
    ASSERT_TRUE(waitFor([&] {
        std::lock_guard l(hub.lock);
        for (const auto& r : hub.requests)
            if (r.size() == 255 && r[1] == 6) return HubDeviceParamsOf(type, HubDeviceConfig{r[2], r[3], r[4], r[5], r[6], r[7]}).supervision == panel->maxNoTransmTime->value();
        return false;
    }));
}

// The hub's tamper zone on the hub page and on the modules page is one setting: a choice on
// the hub page reaches byte 3 of module slot 39, and settings shown go to both combos.
TEST_F(HubSessionFixture, HubTamperZoneIsStoredFromTheHubPage) {
    startWindow();
    ASSERT_NE(pages.hub, nullptr);
    ASSERT_NE(pages.modules, nullptr);
    QComboBox* onHub = pages.hub->qhstrefatamperN;
    QComboBox* onModules = pages.modules->controls().qhstrefatamperN;
    ASSERT_EQ(onHub->count(), onModules->count());
    EXPECT_EQ(onHub->itemText(4), onModules->itemText(4));
    EXPECT_TRUE(pages.hub->categoryPanel->isAncestorOf(onHub));
    EXPECT_EQ(pages.hub->categoryPanel->findChild<QLabel*>()->buddy(), onHub);
    SettingsRecords& records = okno->model().records;

    onHub->setCurrentIndex(2);
    EXPECT_EQ(onModules->currentIndex(), 2);
    okno->codecs().GUIToSettings();
    EXPECT_EQ(records.moduleConfig.slot[39].tamperZone, 2);

    onModules->setCurrentIndex(4);
    EXPECT_EQ(onHub->currentIndex(), 4);
    okno->codecs().GUIToSettings();
    EXPECT_EQ(records.moduleConfig.slot[39].tamperZone, 4);

    records.moduleConfig.slot[39].tamperZone = 1;
    okno->codecs().SettingsToGUI();
    EXPECT_EQ(onHub->currentIndex(), 1);
    EXPECT_EQ(onModules->currentIndex(), 1);

    // The items follow the language on both pages.
    TextTable::instance().setLanguage(Language::English);
    EXPECT_EQ(onHub->itemText(4), onModules->itemText(4));
    EXPECT_EQ(onHub->currentIndex(), 1);
    TextTable::instance().setLanguage(Language::Polish);
}

} // namespace
