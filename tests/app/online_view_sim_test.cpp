// The online page, the online windows and the module grids follow a simulated panel.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QListWidget>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextEdit>

#include "app/application.h"
#include "logic/logic_page.h"
#include "online/module_grids.h"
#include "pages/modules/modules_page.h"
#include "pages/zones/zones_page.h"
#include "online/online_page.h"
#include "online/status_grid.h"
#include "protocol/online_texts.h"
#include <QLabel>
#include "sim/sim_commands.h"
#include "sim/sim_status.h"
#include "online/online_commands.h"
#include "online/tvirtualsms.h"
#include <QPushButton>
#include <QLineEdit>
#include "support/windows_sim_fixture.h"
#include "support/screenshots.h"
#include "widgets/online_site.h"

using namespace kyr;
using namespace kyr::test;

namespace {

struct OnlineViewSim : WindowsSimFixture {
    OnlinePage* page() { return windows->okno->findChild<OnlinePage*>(); }
    ModuleGridsPage* grids() { return windows->okno->findChild<ModuleGridsPage*>(QStringLiteral("modulegridspage")); }
};

} // namespace

TEST_F(OnlineViewSim, OnlinePageAndGridsFollowThePanel) {
    sim::StatusBlockBuilder b(38);
    b.inputMasks(0x1, 0x2, 0x4, 0x8, 0x10)
        .outputMasks(0x3, 0x2)
        .supplies(13800, 12100, 4000)
        .csq(25)
        .operatorName("Plus")
        .troubleByte(0, 0x01)
        .troubleByte(2, 0x08)
        .partition(0, 2, 0x00)
        .partition(1, 1, 0x01)
        .alarm(65, 2)
        .module(14)
        .module(6)
        .keyfob(3, 0x01, 0x05, 0)
        .moduleByte(14, 17, 1)
        .module(12)
        .moduleByte(12, 10, 1)
        .moduleByte(12, 21, 1)
        .panelTimers(0x5);
    ApplicationWindows& w = startWindows(b.bytes());
    ASSERT_TRUE(connect());
    OnlinePage* p = page();
    ASSERT_NE(p, nullptr);
    ModuleGridsPage* g = grids();
    ASSERT_NE(g, nullptr);
    g->shownOutputExpander = 0;
    showView(w.online);
    showView(w.winouts);
    showView(p);
    ASSERT_TRUE(waitFor([&] { return !p->online_status->value(0).isEmpty() && p->awariapcb->count() > 0; }));
    ASSERT_TRUE(pollsGoOn(2));

    EXPECT_EQ(p->online_status->value(0), QLocale().toString(13.8, 'f', 1));
    EXPECT_EQ(p->modem_stat->value(1), QStringLiteral("Plus"));
    EXPECT_TRUE(p->modem_stat->value(2).startsWith(QStringLiteral("4, 25")));
    EXPECT_EQ(p->netlevel->value(), 4);
    // Modem list: "no modem" alone.
    ASSERT_EQ(p->awariemodem->count(), 1);
    EXPECT_EQ(p->awariemodem->item(0)->text(), Ids(506));
    // Panel list: no AC, then the input failure.
    ASSERT_EQ(p->awariapcb->count(), 2);
    EXPECT_EQ(p->awariapcb->item(0)->text(), Ids(195));
    EXPECT_EQ(p->awariapcb->item(1)->text(), Ids(50));
    // Module list: slot 12 without link and with its battery.
    ASSERT_EQ(p->awarieexp->count(), 3);
    EXPECT_TRUE(p->awarieexp->item(0)->text().endsWith(Ids(516)));
    EXPECT_EQ(p->strefa_online->cell(0, 2), Ids(546));
    EXPECT_EQ(p->strefa_online->cell(1, 2), Ids(257));
    // The alarm word stays the same on every poll: one line only.
    const QStringList alarms = p->alarm_panel->toPlainText().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(alarms.size(), 1);
    EXPECT_TRUE(alarms[0].contains(QStringLiteral(" s:3")));

    // The inputs window: blocked first, then tamper, failure, violated.
    Tonline& in = *w.online;
    EXPECT_EQ(in.online_wejscia->cellImage(0, 3), StateImage::Active);
    EXPECT_EQ(in.online_wejscia->cellImage(1, 3), StateImage::Tamper);
    EXPECT_EQ(in.online_wejscia->cellImage(2, 3), StateImage::Inactive);
    EXPECT_EQ(in.online_wejscia->cellImage(3, 3), StateImage::Warning);
    EXPECT_EQ(in.online_wejscia->cell(3, 4), Ids(291));
    EXPECT_EQ(in.online_wejscia->cellImage(4, 5), StateImage::AlarmMemory);
    Twinouts& out = *w.winouts;
    EXPECT_EQ(out.online_wyjscia->cellImage(0, 3), StateImage::Active);
    EXPECT_EQ(out.online_wyjscia->cellImage(1, 3), StateImage::Warning);
    EXPECT_EQ(out.online_wyjscia->cellImage(2, 3), StateImage::Normal);

    // Output expander 1: linked, tamper open.
    showView(g->kmo1online);
    EXPECT_EQ(g->kmo1online->value(0), Ids(185));
    EXPECT_EQ(g->kmo1online->value(3), Ids(378));
    EXPECT_EQ(g->kmo1online->background(3), OnlineColour::Orange());
    // Keyfob receiver.
    showView(g->xk4stat);
    EXPECT_EQ(g->xk4stat->value(4), QStringLiteral("3"));
    EXPECT_EQ(g->xk4stat->value(6), Ids(628));
    EXPECT_EQ(g->xk4stat->value(7), Ids(627));

    // The panel changes: the lists follow, the outputs grid redraws.
    sim::StatusBlockBuilder c(38);
    c.outputMasks(0x4, 0).troubleByte(0, 0x0A).module(14);
    simulator->setStatusBlock(c.bytes());
    showView(p);
    ASSERT_TRUE(waitFor([&] { return p->awariemodem->count() == 1 && p->awariemodem->item(0)->text() == Ids(507); }));
    ASSERT_TRUE(waitFor([&] { return out.online_wyjscia->cellImage(2, 3) == StateImage::Active; }));
    EXPECT_EQ(p->awariapcb->count(), 0);

    // An output button queues its command with the output's index.
    const int before = countOf(CmdOutputOn);
    out.online_wyjsciaButtonClick(4, 4);
    ASSERT_TRUE(waitFor([&] { return countOf(CmdOutputOn) == before + 1; }));
}

// With the real pauses: a page not on screen is not painted by the polls, but what it
// announces and lists still follows every poll; shown, it holds the last poll's values at
// once, and announces nothing again.
TEST_F(OnlineViewSim, AHiddenPageIsShownWithTheLastPoll) {
    sim::StatusBlockBuilder b(38);
    b.supplies(13800, 12100, 4000).alarm(65, 2);
    ApplicationWindows& w = startWindows(b.bytes());
    link().timings = CommTimings();
    ASSERT_NE(w.pages.zones, nullptr);
    showView(w.pages.zones);
    OnlinePage* p = page();
    ASSERT_NE(p, nullptr);
    ASSERT_TRUE(connect());
    ASSERT_TRUE(waitFor([&] { return !p->alarm_panel->toPlainText().isEmpty(); }, 30000));
    ASSERT_TRUE(pollsGoOn(2));
    EXPECT_FALSE(p->isVisible());
    EXPECT_TRUE(p->online_status->value(0).isEmpty());   // never painted while hidden
    EXPECT_TRUE(link().onlineSite().isStale(p));

    sim::StatusBlockBuilder c(38);
    c.supplies(12000, 12100, 4000).alarm(65, 2);
    simulator->setStatusBlock(c.bytes());
    ASSERT_TRUE(pollsGoOn(3));
    const QString alarms = p->alarm_panel->toPlainText();
    showView(p);
    // No wait: the feed brings the page up to date as it is shown.
    EXPECT_EQ(p->online_status->value(0), QLocale().toString(12.0, 'f', 1));
    EXPECT_FALSE(link().onlineSite().isStale(p));
    EXPECT_EQ(p->alarm_panel->toPlainText(), alarms);
    // On screen, the next polls paint it as they come.
    sim::StatusBlockBuilder d(38);
    d.supplies(11000, 12100, 4000).alarm(65, 2);
    simulator->setStatusBlock(d.bytes());
    EXPECT_TRUE(waitFor([&] { return p->online_status->value(0) == QLocale().toString(11.0, 'f', 1); }, 30000));
}

// The module grids stand on the modules page, each on its module's tab, showing the module
// that tab shows; the overview page keeps its own, fed from the same polls.
TEST_F(OnlineViewSim, ModuleGridsStandOnTheirModulesTabs) {
    sim::StatusBlockBuilder b(38);
    b.module(14).moduleByte(14, 17, 1).module(6).keyfob(3, 0x01, 0x05, 0).module(9);
    ApplicationWindows& w = startWindows(b.bytes());
    ModulesPage* modules = w.pages.modules;
    ASSERT_NE(modules, nullptr);
    auto* tabGrids = w.okno->findChild<ModuleGridsPage*>(QStringLiteral("moduletabgrids"));
    ASSERT_NE(tabGrids, nullptr);
    ASSERT_NE(tabGrids, grids());
    // Each grid sits in its tab's area.
    const std::pair<QWidget*, ModuleTab> places[] = {
        {tabGrids->kmo1online, TabOutputExpander}, {tabGrids->kmi1online, TabInputExpander},
        {tabGrids->lcdonline, TabTouchPanel},       {tabGrids->kby_status, TabZoneKeypad},
        {tabGrids->envsensinfo, TabAirSensor},      {tabGrids->vrbstatus, TabShutterModule},
        {tabGrids->fotix_status, TabLightModule},   {tabGrids->NFConline, TabNfcReader},
        {tabGrids->xk4stat, TabKeyfobReceiver},     {tabGrids->rodera, TabPowerSupply},
    };
    for (const auto& [grid, tab] : places) {
        ASSERT_NE(grid, nullptr);
        EXPECT_TRUE(modules->tabArea(tab)->isAncestorOf(grid)) << grid->objectName().toStdString();
    }
    ASSERT_TRUE(connect());
    modules->ShowModulePage(14, QStringLiteral("DUZ8:1"));
    EXPECT_EQ(tabGrids->shownOutputExpander, 0);
    showView(modules);
    ASSERT_TRUE(waitFor([&] { return tabGrids->kmo1online->value(0) == Ids(185); }));
    EXPECT_EQ(tabGrids->kmo1online->value(3), Ids(378));
    showView(tabGrids->xk4stat);
    EXPECT_EQ(tabGrids->xk4stat->value(4), QStringLiteral("3"));
    showView(tabGrids->kmo1online);
    // The tab's grid is shown where the tab is.
    w.okno->show();
    w.okno->showPage(modules);
    ASSERT_TRUE(waitFor([&] { return tabGrids->kmo1online->isVisible(); }));
    // The input expander's tab shows the expander chosen there.
    EXPECT_EQ(tabGrids->shownInputExpander, -1);
    modules->ShowModulePage(9, QStringLiteral("RIR8:2"));
    EXPECT_EQ(tabGrids->shownInputExpander, 1);
    ASSERT_TRUE(waitFor([&] { return tabGrids->kmi1online->value(0) == Ids(185); }));
    EXPECT_TRUE(tabGrids->kmi1online->isVisible());
    // The overview page has its own grids, fed by the same polls.
    ModuleGridsPage* g = grids();
    showView(g->xk4stat);
    ASSERT_TRUE(waitFor([&] { return g->xk4stat->value(4) == QStringLiteral("3"); }));
    EXPECT_FALSE(modules->isAncestorOf(g->kmo1online));
}

// A module grid is painted while its own tab is current: the others wait, and each is
// brought up to date from the last poll when its tab is shown, on the modules page and
// on the overview page alike.
TEST_F(OnlineViewSim, AModuleTabNotCurrentIsPaintedWhenShown) {
    sim::StatusBlockBuilder b(38);
    b.module(14).moduleByte(14, 17, 1).module(6).keyfob(3, 0x01, 0x05, 0);
    ApplicationWindows& w = startWindows(b.bytes());
    ModulesPage* modules = w.pages.modules;
    ASSERT_NE(modules, nullptr);
    auto* tabGrids = w.okno->findChild<ModuleGridsPage*>(QStringLiteral("moduletabgrids"));
    ASSERT_NE(tabGrids, nullptr);
    ModuleGridsPage* g = grids();
    ASSERT_NE(g, nullptr);
    g->shownOutputExpander = 0;
    OnlineSite& feed = link().onlineSite();
    ASSERT_TRUE(connect());
    modules->ShowModulePage(14, QStringLiteral("DUZ8:1"));
    showView(tabGrids->kmo1online);
    ASSERT_TRUE(waitFor([&] { return tabGrids->kmo1online->value(0) == Ids(185); }));
    ASSERT_TRUE(pollsGoOn(2));
    const QWidget* tabKeyfob = tabGrids->section(ModuleGridSection::Keyfob);
    const QWidget* pageKeyfob = g->section(ModuleGridSection::Keyfob);
    EXPECT_FALSE(tabKeyfob->isVisible());
    EXPECT_TRUE(tabGrids->xk4stat->value(4).isEmpty());   // never painted while its tab is not current
    EXPECT_TRUE(feed.isStale(tabKeyfob));
    EXPECT_TRUE(g->xk4stat->value(4).isEmpty());
    EXPECT_TRUE(feed.isStale(pageKeyfob));
    EXPECT_FALSE(feed.isStale(tabGrids->section(ModuleGridSection::OutputExpander)));

    sim::StatusBlockBuilder c(38);
    c.module(14).moduleByte(14, 17, 1).module(6).keyfob(5, 0x01, 0x05, 0);
    simulator->setStatusBlock(c.bytes());
    ASSERT_TRUE(pollsGoOn(3));
    showView(tabGrids->xk4stat);
    // No wait: the tab is brought up to date as it is shown.
    EXPECT_EQ(tabGrids->xk4stat->value(4), QStringLiteral("5"));
    EXPECT_FALSE(feed.isStale(tabKeyfob));
    ASSERT_TRUE(pollsGoOn(2));
    EXPECT_TRUE(feed.isStale(tabGrids->section(ModuleGridSection::OutputExpander)));
    // The overview page: its output expander tab, then its keyfob tab.
    showView(g->kmo1online);
    EXPECT_EQ(g->kmo1online->value(0), Ids(185));
    EXPECT_TRUE(g->xk4stat->value(4).isEmpty());
    showView(g->xk4stat);
    EXPECT_EQ(g->xk4stat->value(4), QStringLiteral("5"));
}

TEST_F(OnlineViewSim, BusyPanelScreenshots) {
    const QString dir = ScreenshotDir();
    if (dir.isEmpty()) GTEST_SKIP() << "KYR_SCREENSHOT_DIR not set";
    for (const Language lang : {Language::Polish, Language::English}) {
        TextTable::instance().setLanguage(lang);
        ApplicationWindows& w = startWindows(sim::BusyPanelBlock(38, 3));
        if (lang == Language::English) w.okno->EnglishClick();
        ASSERT_TRUE(connect());
        ModuleGridsPage* g = grids();
        for (QComboBox* c : {g->inputExpanderChoice, g->outputExpanderChoice, g->envChoice, g->nfcChoice, g->shutterChoice,
                             g->lightChoice})
            c->setCurrentIndex(0);
        for (int step = 4; step < 8; ++step) {
            simulator->setStatusBlock(sim::BusyPanelBlock(38, step));
            ASSERT_TRUE(pollsGoOn(2));
        }
        const QString tag = lang == Language::Polish ? QStringLiteral("pl") : QStringLiteral("en");
        w.okno->showPage(page());
        w.okno->resize(1280, 800);
        w.okno->show();
        QTest::qWait(300);
        w.okno->grab().save(dir + QStringLiteral("/online_page_%1.png").arg(tag));
        w.okno->showPage(g);
        for (int t = 0; t < g->tabs->count(); ++t) {
            g->tabs->setCurrentIndex(t);
            QTest::qWait(50);
            w.okno->grab().save(dir + QStringLiteral("/module_grids_%1_%2.png").arg(tag).arg(t));
        }
        w.online->show();
        QTest::qWait(100);
        w.online->grab().save(dir + QStringLiteral("/online_inputs_%1.png").arg(tag));
        w.winouts->show();
        QTest::qWait(100);
        w.winouts->grab().save(dir + QStringLiteral("/online_outputs_%1.png").arg(tag));
        link().StopCommThread(true);
        windows.reset();
        simulator->stop();
    }
}

TEST_F(OnlineViewSim, EventsAreAnnouncedOncePerChangeAndTheScriptErrorAgainAfterARead) {
    sim::StatusBlockBuilder b(38);
    b.logicError(true, 18, 12).module(6).keyfob(1, 0, 0, 2).module(32).nfcCard(0x0123456789ABCDEFull, 5).nfcTagEvent(201);
    ApplicationWindows& w = startWindows(b.bytes());
    ASSERT_TRUE(connect());
    OnlinePage* p = page();
    ModuleGridsPage* g = grids();
    ASSERT_TRUE(waitFor([&] { return g->nfcCodesList->toPlainText().contains(QStringLiteral("0123456789ABCDEF")); }));
    ASSERT_TRUE(pollsGoOn(4));
    const QString scriptLine = Tr(QStringLiteral("MSG_script_error_type")) + QStringLiteral("runtime");
    auto count = [](const QStringList& list, const QString& text) { return int(list.count(text)); };
    auto alarmLines = [&] { return p->alarm_panel->toPlainText().split(QLatin1Char('\n'), Qt::SkipEmptyParts); };
    EXPECT_EQ(count(alarmLines(), scriptLine), 1);
    EXPECT_EQ(count(feedback.popUps, scriptLine), 1);
    EXPECT_EQ(p->logicmessage->text(), scriptLine + QStringLiteral(" ") +
                                           FillPlaceholders(Tr(QStringLiteral("MSG_script_error_line")), {QStringLiteral("12")}));
    // The logic pages' own line says the same.
    ASSERT_NE(w.pages.logic, nullptr);
    EXPECT_EQ(w.pages.logic->controls().message->text(), p->logicmessage->text());
    EXPECT_EQ(count(feedback.popUps, Ids(630)), 1);                 // the keyfob event
    EXPECT_EQ(g->nfcCodesList->blockCount(), 1);                     // the card, once
    EXPECT_EQ(count(feedback.popUps, NfcTagEventText(DecodeNfcTagEvent(201))), 1);

    // A settings read: the error still present is announced once more.
    w.okno->connection().readAction()->trigger();
    ASSERT_TRUE(waitFor([&] { return link().state().settingsRead.load(); }));
    ASSERT_TRUE(pollsGoOn(4));
    ASSERT_TRUE(waitFor([&] { return count(alarmLines(), scriptLine) == 2; }));
    ASSERT_TRUE(pollsGoOn(3));
    EXPECT_EQ(count(alarmLines(), scriptLine), 2);
    EXPECT_EQ(count(feedback.popUps, Ids(630)), 1);

    // A settings write starts with both lines empty.
    ASSERT_FALSE(w.pages.logic->controls().message->text().isEmpty());
    w.okno->connection().writeAction()->trigger();
    EXPECT_TRUE(p->logicmessage->text().isEmpty());
    EXPECT_TRUE(w.pages.logic->controls().message->text().isEmpty());
    ASSERT_TRUE(waitFor([&] { return simulator->writesAccepted() > 0; }));
}

TEST_F(OnlineViewSim, CommandButtonsAndTheSmsSimulatorAgainstThePanel) {
    ApplicationWindows& w = startWindows(sim::StatusBlockBuilder(38).bytes());
    {
        std::lock_guard l(commands.lock);
        commands.words[CmdServiceMode] = -1;   // the panel does not confirm service mode
    }
    ASSERT_TRUE(connect());
    auto* buttons = w.okno->findChild<OnlineCommands*>();
    ASSERT_NE(buttons, nullptr);
    OnlinePage* p = page();

    buttons->settimebutton->click();
    ASSERT_TRUE(waitFor([&] { return feedback.statuses.contains(Ids(590)); }));
    {
        std::lock_guard l(commands.lock);
        EXPECT_EQ(commands.clock.size(), 8u);
    }

    buttons->getzoreknet->click();
    ASSERT_TRUE(waitFor([&] { return buttons->zorekstatmemo->toPlainText() == QStringLiteral("bus: 0 errors"); }));
    // The first statistics of the run come as the message box, as from the scan window.
    QMessageBox* box = nullptr;
    ASSERT_TRUE(waitFor([&] {
        box = w.okno->findChild<QMessageBox*>(QStringLiteral("busDiagnosticsBox"));
        return box && box->isVisible();
    }));
    EXPECT_EQ(box->text(), QStringLiteral("bus: 0 errors"));
    EXPECT_EQ(box->windowTitle(), Tr(QStringLiteral("MSG_scan_bus_caption")));
    box->close();
    ASSERT_TRUE(waitFor([&] { return !w.okno->findChild<QMessageBox*>(QStringLiteral("busDiagnosticsBox")); }));
    // Later ones only as the memo's line.
    buttons->getzoreknet->click();
    ASSERT_TRUE(waitFor([&] { return buttons->zorekstatmemo->toPlainText() == QStringLiteral("bus: 0 errors"); }));
    ASSERT_TRUE(pollsGoOn(2));
    EXPECT_EQ(w.okno->findChild<QMessageBox*>(QStringLiteral("busDiagnosticsBox")), nullptr);

    p->serwis->click();   // on; the panel stays silent
    ASSERT_TRUE(waitFor([&] { return feedback.statuses.contains(Tr(QStringLiteral("MSG_service_mode_failed"))); }));
    ASSERT_TRUE(waitFor([&] { return !p->serwis->isChecked(); }));

    // The SMS command simulator: the text goes as command 25 in 160 bytes, the answer comes back.
    Tvirtualsms& sms = *w.virtualsms;
    // The panel menu opens it too, placed before the module-presence check item.
    const QList<QAction*> panelMenu = w.okno->menuCentrala()->actions();
    const auto item = std::find_if(panelMenu.begin(), panelMenu.end(),
                                   [](QAction* a) { return a->objectName() == QLatin1String("virtualsmsMenu"); });
    ASSERT_NE(item, panelMenu.end());
    ASSERT_NE(item + 1, panelMenu.end());
    EXPECT_EQ((*(item + 1))->objectName(), QStringLiteral("searchdevsmenu"));
    EXPECT_EQ((*item)->text(), QStringLiteral("Sterowanie sms"));
    (*item)->trigger();
    EXPECT_TRUE(sms.isVisible());
    sms.sms_input->setText(QString(200, QLatin1Char('x')));
    sms.sendquery->click();
    ASSERT_TRUE(waitFor([&] { return sms.sms_box->toPlainText() == QStringLiteral("ODP: OK"); }));
    std::vector<uint8_t> sent;
    for (const auto& m : simulator->messages())
        if (!m.empty() && m[0] == CmdSimulatedSms) sent = m;
    // The block on the wire is padded; the request is its first 161 bytes.
    ASSERT_GE(sent.size(), 161u);
    EXPECT_EQ(std::count(sent.begin() + 1, sent.begin() + 161, uint8_t('x')), 160);
    sms.macroClick(4);
    ASSERT_TRUE(waitFor([&] {
        for (const auto& m : simulator->messages())
            if (!m.empty() && m[0] == CmdSimulatedSms && std::string(reinterpret_cast<const char*>(m.data() + 1)) == "0846 zal 3")
                return true;
        return false;
    }));
}
