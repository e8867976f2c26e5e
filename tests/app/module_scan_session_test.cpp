// A module bus scan against the simulated panel, as an installer runs it: identify, the
// scan window with what the panel found, the take-over, the module save and the settings
// write; a short scan answer shows nothing.
#include <gtest/gtest.h>

#include <QLabel>
#include <QMessageBox>
#include <QToolButton>

#include "app/application.h"
#include "app/connection_control.h"
#include "image/module_records.h"
#include "image/settings_image.h"
#include "pages/modules/modules_page.h"
#include "protocol/command_table.h"
#include "protocol/commands.h"
#include "sim/sim_commands.h"
#include "sim/sim_modules.h"
#include "support/module_bus_session.h"
#include "widgets/grid_kit.h"

using namespace kyr;
using namespace kyr::test;

namespace {

// Runs the scan window against a simulated panel whose bus contents and replies are set up before
// it starts. A click sends a request and the answer arrives later, so the tests poll with waitFor
// before they check windows, statuses or the panel's records. Shared bus counters are read under
// the bus lock, in short scopes that release it before the next wait. The scan delay is cut to 20
// ms to keep the runs short.
struct ScanSession : ModuleBusSession {
    void startPanel() {
        ModuleBusSession::startPanel({}, [](ConnectionControl& c) { c.commandTable().timings.scanDelayMs = 20; });
    }
    Tsearchwindow& scanWindow() { return *windows->searchwindow; }
};

} // namespace

TEST_F(ScanSession, ScanIsTakenOverSavedAndWritten) {
    // The slot comes first, then the bus counted from 0, then the version: 23 is read back below
    // as version8 of slot 8.
    bus.detect(8, 0, 23, 10);    // input expander 1
    bus.detect(14, 1, 22, 10);   // output expander 1 on bus 2
    bus.detect(1, 0, 50, 15);    // a zone keypad at address 2
    startPanel();
    // A fatal assertion inside a helper ends only that helper, so the test has to stop itself.
    if (HasFatalFailure()) return;
    ModulesPage& modules = *windows->pages.modules;
    modules.controls().identify1->click();
    ASSERT_TRUE(waitFor([&] { return scanWindow().isVisible(); }));
    EXPECT_EQ(scanWindow().detectedRows().size(), 3u);
    {
        std::lock_guard l(bus.lock);
        // One entry means that the click caused a single scan, with parameter 0.
        EXPECT_EQ(bus.scanParameters, std::vector<int>{0});
    }
    EXPECT_EQ(scanWindow().controls().deviceslist->cellText(1, 1), QStringLiteral("KM-I8-ZN:1"));

    // Take all over, write the settings when asked.
    scanWindow().MenuItem1Click();
    scanWindow().P1Click();
    feedback.answer = true;
    // Counted before the click, so that the wait below ends on a write made after it.
    const int writesBefore = simulator->writesAccepted();
    scanWindow().savemodulesClick();
    ASSERT_TRUE(waitFor([&] { return simulator->writesAccepted() > writesBefore; }));
    {
        std::lock_guard l(bus.lock);
        EXPECT_EQ(bus.moduleSaves, 1);
    }
    // These are the records held by the simulated panel, not the program's own, so the checks
    // prove what was sent.
    const auto panel = simulator->records();
    ASSERT_TRUE(panel);
    const ModuleConfigTable& t = panel->moduleConfig;
    EXPECT_EQ(t.slot[8].configured, 1);
    EXPECT_EQ(t.slot[14].configured, 1);
    EXPECT_EQ(t.slot[14].bus, 1);
    EXPECT_EQ(t.slot[1].configured, 1);
    EXPECT_EQ(t.slot[1].version8, ZoneKeypadVersion);
    EXPECT_EQ(t.slot[8].version8, 23);
    // Slots 8 and 1 were detected on bus 0, slot 14 on bus 1, hence two entries here and one in
    // the other list.
    EXPECT_EQ(modules.controls().bus1->count(), 2);
    EXPECT_EQ(modules.controls().bus2->count(), 1);
}

TEST_F(ScanSession, AShortScanShowsNoWindow) {
    bus.detect(8, 0, 23, 10);
    bus.scanFault = sim::ScanFault::Short;
    startPanel();
    if (HasFatalFailure()) return;
    windows->pages.modules->controls().identify1->click();
    // The failure status is awaited first; a hidden window proves nothing while the answer is
    // still on its way.
    ASSERT_TRUE(waitFor([&] { return feedback.statuses.contains(Ids(597)); }))
        << feedback.statuses.join(QStringLiteral(" | ")).toStdString();
    EXPECT_FALSE(scanWindow().isVisible());
    const auto& scan = link().commandTable().data.moduleScan;
    EXPECT_TRUE(std::all_of(scan.begin(), scan.end(), [](uint8_t b) { return b == 0; })) << "no partial table";
}

TEST_F(ScanSession, BusDiagnosticsAskedInTheScanWindowComeAsAMessageBox) {
    commands.busText = "Magistrala 1: OK";
    startPanel();
    if (HasFatalFailure()) return;
    scanWindow().show();
    scanWindow().checkNETButtonClick();
    QMessageBox* box = nullptr;
    // The box appears once the panel has replied, so each poll searches again; `box` is captured
    // by reference and stays usable after the wait.
    ASSERT_TRUE(waitFor([&] {
        box = scanWindow().findChild<QMessageBox*>();
        return box && box->isVisible();
    }));
    EXPECT_EQ(box->text(), QStringLiteral("Magistrala 1: OK"));
    box->close();
}

TEST_F(ScanSession, BusDiagnosticsTextWithALinkIsShownAsItStands) {
    // The panel's words reach the box as they are: no link under the user's mouse.
    commands.busText = "<a href=\"file:///etc/passwd\">Magistrala 1: OK</a>";
    startPanel();
    if (HasFatalFailure()) return;
    scanWindow().show();
    scanWindow().checkNETButtonClick();
    QMessageBox* box = nullptr;
    ASSERT_TRUE(waitFor([&] {
        box = scanWindow().findChild<QMessageBox*>();
        return box && box->isVisible();
    }));
    // text() returns the source string in either format, so the format is checked separately to
    // prove that the markup is not rendered.
    EXPECT_EQ(box->textFormat(), Qt::PlainText);
    EXPECT_EQ(box->text(), QStringLiteral("<a href=\"file:///etc/passwd\">Magistrala 1: OK</a>"));
    // Qt's message box gives its text label this object name; the label does the drawing, so its
    // own format matters too.
    const QLabel* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->textFormat(), Qt::PlainText);
    box->close();
}

TEST_F(ScanSession, AddressScreenButtonAsksEveryTouchPanelForItsAddressScreen) {
    startPanel();
    if (HasFatalFailure()) return;
    scanWindow().show();
    scanWindow().controls().sBitBtn1->click();
    EXPECT_TRUE(feedback.popUps.contains(TrId("IDS_TOUCH_ADDRESS_HINT")));
    // Command 43 with sub-command 2 reaches the panel.
    ASSERT_TRUE(waitFor([&] {
        for (const auto& m : simulator->messages())
            if (m.size() >= 2 && m[0] == CmdTouchPanel && m[1] == 2) return true;
        return false;
    }));
}
