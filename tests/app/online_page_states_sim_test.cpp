// The online state on the settings pages against a simulated panel: the shown input and
// output, the shutters grid's online columns and the users grid's NFC boxes follow the
// polls; the pages show nothing of it without a link.
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include "app/application.h"
#include "image/bytes.h"
#include "image/text_fields.h"
#include "image/texts.h"
#include "online/current_state_view.h"
#include "pages/inputs/inputs_page.h"
#include "pages/outputs/outputs_page.h"
#include "pages/sensors/shutters_page.h"
#include "pages/users/tuserswindow.h"
#include "protocol/online_texts.h"
#include "sim/sim_status.h"
#include "support/windows_sim_fixture.h"
#include "support/screenshots.h"
#include "widgets/grid_kit.h"
#include "widgets/online_site.h"

using namespace kyr;
using namespace kyr::test;

namespace {

constexpr int UsersNfcColumn = 9;

struct PageStatesSim : WindowsSimFixture {
    InputsPage& inputs() { return *windows->pages.inputs; }
    OutputsPage& outputs() { return *windows->pages.outputs; }
    ShuttersPage& shutters() { return *windows->pages.shutters; }
    CurrentStateView& inputState() { return *inputs().controls().onlineState; }
    CurrentStateView& outputState() { return *outputs().controls().onlineState; }
    kit::KitGrid& shutterGrid() { return *shutters().controls().grid; }

    // Shutters 1-8 on module 1, 9-12 radio controllers, 13-14 on panel outputs.
    void configureShutters() {
        ShutterSection& s = windows->okno->model().records.shutters;
        for (int n = 0; n < 14; ++n) {
            const int driver = n < 8 ? 2 : n < 12 ? 6 : 1;
            putU32(s.shutter[n].data() + 24, uint32_t(driver));
            s.shutter[n].channel = int8_t(n < 8 ? n + 1 : n + 3);
            TextToUtf8Field(QStringLiteral("Roleta %1").arg(n + 1), s.shutter[n].name, ShutterNameWidth);
        }
        s.shutterCount = 14;
        shutters().ShutterGroupToGUI();
    }
};

uint64_t bitOf(int n) { return uint64_t(1) << n; }

} // namespace

TEST_F(PageStatesSim, ThePagesFollowThePanelAndForgetItWhenTheLinkEnds) {
    sim::StatusBlockBuilder b(38);
    b.inputMasks(bitOf(2), 0, 0, 0, 0).lineValue(2, 4700).lineValue(0, 50).outputMasks(bitOf(1), 0);
    b.shutter(0, 0x40 | 0x80 | 6, 35, 0).shutter(1, 0x40, 0x80 | 70, 0x01).shutter(8, 0x00, 24, 0).shutter(12, 0x40, 90, 0);
    startWindows(b.bytes());
    configureShutters();
    inputs().SelectInput(2);
    outputs().SelectOutput(1);
    // Before any link: nothing.
    showView(&inputs());
    EXPECT_TRUE(inputState().offline());
    showView(&outputs());
    EXPECT_TRUE(outputState().offline());
    showView(&shutters());
    EXPECT_EQ(shutterGrid().cellText(1, ShutterColumn::State), QString());

    ASSERT_TRUE(connect());
    ASSERT_TRUE(waitFor([&] { return shutterGrid().cellProgress(1, ShutterColumn::Position) >= 0; }));
    // Module channel rising at 35 % with 300 mA.
    EXPECT_EQ(shutterGrid().cellProgress(1, ShutterColumn::Position), 35);
    EXPECT_EQ(shutterGrid().cellText(1, ShutterColumn::Current), QStringLiteral("300"));
    EXPECT_EQ(shutters().stateImage(1), StateImage::UpArrow);
    // Overload: its text and the warning sign.
    EXPECT_EQ(shutterGrid().cellText(2, ShutterColumn::State), TrId("MSG_shutter_overload"));
    EXPECT_EQ(shutters().stateImage(2), StateImage::Warning);
    // Radio controller calibrating: no bar.
    EXPECT_EQ(shutterGrid().cellText(9, ShutterColumn::State), TrId("MSG_shutter_calibrating"));
    EXPECT_EQ(shutterGrid().cellProgress(9, ShutterColumn::Position), -1);
    // A shutter on a panel output has no online values.
    EXPECT_EQ(shutterGrid().cellText(13, ShutterColumn::State), QString());

    showView(&inputs());
    ASSERT_TRUE(waitFor([&] { return !inputState().offline(); }));
    EXPECT_EQ(inputState().image(), StateImage::Active);
    EXPECT_EQ(inputState().stateText(), Ids(382));
    EXPECT_EQ(inputState().lineText(), QLocale().toString(4.7, 'f', 1));
    // Another input is shown at once, from the last poll.
    inputs().SelectInput(0);
    EXPECT_EQ(inputState().image(), StateImage::Normal);
    EXPECT_EQ(inputState().lineText(), Ids(363));
    inputs().SelectInput(2);

    showView(&outputs());
    ASSERT_TRUE(waitFor([&] { return !outputState().offline(); }));
    EXPECT_EQ(outputState().image(), StateImage::Active);
    EXPECT_EQ(outputState().stateText(), Ids(628));

    // The panel changes: the page shown follows.
    sim::StatusBlockBuilder c(38);
    c.inputMasks(0, 0, bitOf(2), 0, 0).outputMasks(0, 0).shutter(0, 0x40, 0x80 | 60, 0);
    simulator->setStatusBlock(c.bytes());
    ASSERT_TRUE(waitFor([&] { return outputState().image() == StateImage::Normal; }));
    EXPECT_EQ(outputState().stateText(), Ids(627));
    showView(&inputs());
    ASSERT_TRUE(waitFor([&] { return inputState().image() == StateImage::Inactive; }));
    EXPECT_EQ(inputState().stateText(), Ids(375));
    showView(&shutters());
    ASSERT_TRUE(waitFor([&] { return shutterGrid().cellProgress(1, ShutterColumn::Position) == 60; }));
    EXPECT_EQ(shutters().stateImage(1), StateImage::DownArrow);

    // The link ends: every page forgets the panel, shown or not.
    link().StopCommThread(true);
    EXPECT_EQ(shutterGrid().cellText(1, ShutterColumn::State), QString());
    EXPECT_EQ(shutterGrid().cellProgress(1, ShutterColumn::Position), -1);
    EXPECT_EQ(shutters().stateImage(1), StateImage::None);
    EXPECT_TRUE(inputState().offline());
    EXPECT_TRUE(inputState().lineText().isEmpty());
    EXPECT_TRUE(outputState().offline());
    inputs().SelectInput(0);
    EXPECT_TRUE(inputState().offline());
}

// The input and output pages show the panel's state while on screen: not on screen, the
// polls leave them; shown, they show the last poll at once.
TEST_F(PageStatesSim, AnInputsOrOutputsPageNotShownIsPaintedWhenShown) {
    sim::StatusBlockBuilder b(38);
    b.inputMasks(bitOf(2), 0, 0, 0, 0).lineValue(2, 4700).outputMasks(bitOf(1), 0);
    startWindows(b.bytes());
    inputs().SelectInput(2);
    outputs().SelectOutput(1);
    showView(&shutters());
    ASSERT_TRUE(connect());
    ASSERT_TRUE(pollsGoOn(2));
    EXPECT_TRUE(inputState().offline());
    EXPECT_TRUE(outputState().offline());
    EXPECT_TRUE(link().onlineSite().isStale(&inputs()));

    showView(&inputs());
    // No wait: shown, the page is brought up to date from the last poll.
    EXPECT_EQ(inputState().image(), StateImage::Active);
    EXPECT_EQ(inputState().lineText(), QLocale().toString(4.7, 'f', 1));
    showView(&outputs());
    EXPECT_EQ(outputState().image(), StateImage::Active);
    EXPECT_EQ(outputState().stateText(), Ids(628));
}

TEST_F(PageStatesSim, TheUsersGridTicksTheTagsThePanelReports) {
    sim::StatusBlockBuilder b(38);
    b.nfcTagEvent(99);
    ApplicationWindows& w = startWindows(b.bytes());
    kit::KitGrid& grid = *w.UsersWindow->usersgrid;
    ASSERT_TRUE(connect());
    ASSERT_TRUE(pollsGoOn(2));
    for (int row = 1; row <= 31; ++row) EXPECT_FALSE(grid.isChecked(row, UsersNfcColumn)) << row;

    struct Step {
        uint8_t event;
        int row;        // the row that changes (0: none)
        bool checked;
    };
    const Step steps[] = {
        {105, 5, true},    // assigned to user 5
        {131, 31, true},   // user 31
        {100, 0, false},   // the master code has no row
        {205, 5, false},   // deleted from user 5
        {232, 0, false},   // user 32 has no row either
        {255, 0, false},   // already programmed: nothing changes
        {99, 0, false},
    };
    std::array<bool, 32> expected{};
    for (const Step& s : steps) {
        SCOPED_TRACE(int(s.event));
        simulator->setStatusBlock(sim::StatusBlockBuilder(38).nfcTagEvent(s.event).bytes());
        ASSERT_TRUE(pollsGoOn(3));
        if (s.row) expected[size_t(s.row)] = s.checked;
        for (int row = 1; row <= 31; ++row) EXPECT_EQ(grid.isChecked(row, UsersNfcColumn), expected[size_t(row)]) << row;
    }
    // The box is the panel's: the record says so too.
    EXPECT_TRUE(w.UsersWindow->area().user[30].flags & 1);
    EXPECT_FALSE(w.UsersWindow->area().user[4].flags & 1);
}

TEST_F(PageStatesSim, Screenshots) {
    const QString dir = ScreenshotDir();
    if (dir.isEmpty()) GTEST_SKIP() << "KYR_SCREENSHOT_DIR not set";
    for (const Language lang : {Language::Polish, Language::English}) {
        TextTable::instance().setLanguage(lang);
        ApplicationWindows& w = startWindows(sim::BusyPanelBlock(38, 64));
        if (lang == Language::English) w.okno->EnglishClick();
        configureShutters();
        ASSERT_TRUE(connect());
        ASSERT_TRUE(pollsGoOn(3));
        inputs().SelectInput(0);
        outputs().SelectOutput(6);
        const QString tag = lang == Language::Polish ? QStringLiteral("pl") : QStringLiteral("en");
        w.okno->resize(1280, 800);
        w.okno->show();
        for (const auto& [page, name] : {std::pair<QWidget*, const char*>{&inputs(), "inputs"},
                                         std::pair<QWidget*, const char*>{&outputs(), "outputs"},
                                         std::pair<QWidget*, const char*>{&shutters(), "shutters"}}) {
            w.okno->showPage(page);
            ASSERT_TRUE(pollsGoOn(2));
            QTest::qWait(200);
            w.okno->grab().save(dir + QStringLiteral("/online_state_%1_%2.png").arg(QString::fromLatin1(name), tag));
        }
        link().StopCommThread(true);
        w.okno->showPage(&inputs());
        QTest::qWait(100);
        w.okno->grab().save(dir + QStringLiteral("/online_state_inputs_offline_%1.png").arg(tag));
        windows.reset();
        simulator->stop();
    }
    TextTable::instance().setLanguage(Language::Polish);
}

// The shutters' online columns are painted while the grid is on screen: not on screen, the
// polls leave it; shown, it shows the last poll at once.
TEST_F(PageStatesSim, TheShuttersGridNotShownIsPaintedWhenShown) {
    sim::StatusBlockBuilder b(38);
    b.shutter(0, 0x40 | 0x80 | 6, 35, 0);
    startWindows(b.bytes());
    configureShutters();
    showView(&inputs());
    ASSERT_TRUE(connect());
    ASSERT_TRUE(waitFor([&] { return !inputState().offline(); }));
    ASSERT_TRUE(pollsGoOn(2));
    EXPECT_FALSE(shutterGrid().isVisible());
    EXPECT_EQ(shutterGrid().cellProgress(1, ShutterColumn::Position), -1);
    EXPECT_TRUE(link().onlineSite().isStale(&shutterGrid()));

    showView(&shutters());
    // No wait: shown, the grid is brought up to date from the last poll.
    EXPECT_EQ(shutterGrid().cellProgress(1, ShutterColumn::Position), 35);
    EXPECT_EQ(shutterGrid().cellText(1, ShutterColumn::Current), QStringLiteral("300"));
    EXPECT_FALSE(link().onlineSite().isStale(&shutterGrid()));
}
