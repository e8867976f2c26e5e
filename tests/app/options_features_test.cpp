// The options, timers and monitoring pages inside the real main window: the drivers reach
// their codecs, and their records travel through the settings image and configuration files.
#include <gtest/gtest.h>

#include <QButtonGroup>
#include <QComboBox>
#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QSpinBox>
#include <QStackedWidget>
#include <cstring>
#include <vector>

#include "app/application.h"
#include "image/bytes.h"
#include "image/text_fields.h"
#include "pages/comm/comm_page.h"
#include "pages/monitoring/monitoring_page.h"
#include "pages/options/clock_panel.h"
#include "pages/options/options_page.h"
#include "pages/timers/timers_page.h"
#include "pages/zones/zones_page.h"
#include "support/random_fill.h"
#include "support/shell_fixture.h"
#include "widgets/dual_list.h"
#include "widgets/grid_kit.h"

using namespace kyr;
using namespace kyr::test;

namespace {

// Builds the whole set of application windows and checks three routes of the settings records: the
// codec steps and defaults after start, the trip through an image, and the trip through a
// configuration file. Codecs move values between the page controls and the records in the main
// window's model, and the container packs those records into an image or unpacks it. An edit on a
// page therefore reaches the records only once the pages are stored. Joining the records here in
// SectionList order lets one vector comparison cover every listed section.
std::vector<uint8_t> allRecords(SettingsRecords& r) {
    std::vector<uint8_t> out;
    for (const auto& s : SectionList) {
        auto bytes = RecordOf(r, s.name);
        out.insert(out.end(), bytes.begin(), bytes.end());
    }
    return out;
}

} // namespace

TEST_F(ShellFixture, DriversReachTheOptionsTimersAndMonitoringCodecs) {
    // The list has to be on disk before the windows are built, because the main window reads it
    // while starting and the pick list checked at the end is filled from it.
    WriteAll(path("data/smscenter.txt"), ReadAll(QStringLiteral(KYR_SOURCE_DIR "/data/smscenter.txt")));
    ApplicationWindows windows(environment());
    Tokno& w = *windows.okno;
    ASSERT_NE(windows.pages.options, nullptr);
    ASSERT_NE(windows.pages.timers, nullptr);
    ASSERT_NE(windows.pages.monitoring, nullptr);
    ASSERT_NE(windows.pages.clock, nullptr);
    // Holds the names of steps that still have no driver, so a step found in it means that its
    // page did not connect itself to the codecs.
    const QStringList empty = w.codecs().emptySteps();
    for (const char* step : {"GeneralOptionsToGUI", "GUIToGeneralOptions", "EmailSettingsToGUI", "GUIToEmailSettings",
                             "EmptyModemNumberField", "ResetTimers", "TimersToGUI", "GUIToTimers", "ResetMonitoringConfig",
                             "MonitoringConfigToGUI", "GUIToMonitoringConfig", "CaptionPriorityLists"})
        EXPECT_FALSE(empty.contains(QString::fromLatin1(step))) << step;
    // The clock panel sits on the communication page.
    EXPECT_TRUE(windows.pages.comm->isAncestorOf(windows.pages.clock));
    // indexOf returns -1 for a widget that is not in the stack, so 0 or more proves the page was
    // added.
    EXPECT_GE(w.pageStack()->indexOf(windows.pages.options), 0);
    EXPECT_GE(w.pageStack()->indexOf(windows.pages.timers), 0);
    EXPECT_GE(w.pageStack()->indexOf(windows.pages.monitoring), 0);

    // The creation sequence reset every area and showed the defaults.
    SettingsRecords& r = w.model().records;
    EXPECT_EQ(windows.pages.options->controls().ssid_edit->text(), QStringLiteral("KyrGSMIP64"));
    // Read by byte offset from the raw record, so a change to the record's layout before byte 168
    // breaks this check even if the default stays 120.
    EXPECT_EQ(getU16(r.monitoringConfig.data() + 168), 120);
    EXPECT_EQ(windows.pages.monitoring->controls().priorilist->chosenTexts().size(), 3);
    EXPECT_EQ(windows.pages.monitoring->controls().priorilist->chosenTitle()->text(), QStringLiteral("Priorytety kanałów"));
    for (const TimerRecord& t : r.timers.timer) EXPECT_EQ(t.mode, TimerMode::Off);
    // The button ids are the TimerMode values themselves, which lets the checked id be compared
    // directly with the mode; a group with nothing checked would give -1.
    EXPECT_EQ(windows.pages.timers->controls().timers[0].mode->checkedId(), TimerMode::Off);
    EXPECT_TRUE(feedback.errorBoxes.isEmpty()) << feedback.errorBoxes.join(u'|').toStdString();
    // The SMS-centre list the main window read fills the page's pick list.
    EXPECT_EQ(windows.pages.options->controls().centrum_combo->count(), w.smsCentres.pickList.size());
    // Needed beside the equality above, which two empty lists would also satisfy.
    EXPECT_GT(windows.pages.options->controls().centrum_combo->count(), 0);
}

TEST_F(ShellFixture, RecordsTravelThroughTheSettingsImage) {
    ApplicationWindows windows(environment());
    Tokno& w = *windows.okno;
    SettingsRecords& r = w.model().records;
    for (unsigned seed = 1; seed <= 3; ++seed) {
        RandomFill fill(seed);
        for (const auto& s : SectionList) fill.bytes(RecordOf(r, s.name));
        // This host name and the two addresses below must follow the random fill, which covers
        // whole records and would overwrite them.
        TextToUtf8Field(QStringLiteral("pool.ntp.org"), r.wifiSettings.timeServerHost, 60);
        // A station address the pages would refuse to store is tested on its own.
        fill.addressField(r.monitoringConfig.stationAddress, 15);
        fill.addressField(r.monitoringConfig.backupAddress, 15);
        // Shown and stored once, the records are what the program writes.
        w.codecs().SettingsToGUI();
        w.codecs().GUIToSettings();
        // The build writes the touch panels' label table from the names: what is sent is
        // what the build leaves.
        ASSERT_EQ(w.model().container.BuildSettingsImage(), ImageSize);
        const std::vector<uint8_t> sent = allRecords(r);
        // A copy, because the second build below writes into container.image again and would
        // otherwise be compared with itself.
        const ImageBytes image = w.model().container.image;

        // The panel answers with the same image.
        for (const auto& s : SectionList)
            if (s.name != "M_TLAB") std::memset(RecordOf(r, s.name).data(), 0, RecordOf(r, s.name).size());
        ASSERT_TRUE(w.model().container.DecodeSettingsImage());
        EXPECT_EQ(allRecords(r), sent) << "seed " << seed;
        // No GUIToSettings follows this time, so the rebuilt image also shows that displaying the
        // records does not alter them.
        w.codecs().SettingsToGUI();
        ASSERT_EQ(w.model().container.BuildSettingsImage(), ImageSize);
        EXPECT_EQ(allRecords(r), sent) << "seed " << seed;
        EXPECT_TRUE(w.model().container.image == image) << "seed " << seed;
    }
}

TEST_F(ShellFixture, PageEditsTravelThroughAConfigurationFile) {
    ApplicationWindows windows(environment());
    Tokno& w = *windows.okno;
    SettingsRecords& r = w.model().records;
    const auto& o = windows.pages.options->controls();
    const auto& clock = windows.pages.clock->controls();
    const auto& t = windows.pages.timers->controls();
    const auto& m = windows.pages.monitoring->controls();

    windows.pages.zones->controls().siteName->setText(QStringLiteral("Magazyn Łódź"));
    o.smscenter->setText(QStringLiteral("+48601000310"));
    o.smtpgrid->setCellText(SmtpRow::Server, 1, QStringLiteral("smtp.example.pl"));
    o.apngrid->setCellText(ApnRow::Name, 1, QStringLiteral("internet"));
    o.calltime->setValue(45);
    clock.gmtvalue->setValue(2);
    t.timers[1].mode->button(TimerMode::Daily)->setChecked(true);
    // Checking a button from code emits no clicked signal, so the test applies the new mode itself
    // before it adds an entry.
    windows.pages.timers->ApplyTimerMode(1);
    windows.pages.timers->timergrid1ButtonClick(1, 1, TimerColumn::Add);
    // Grid row 1 feeds entry[0] of the record: 06:30:00 typed here is the hour 6 expected there
    // after the save.
    t.timers[1].grid->setCellText(1, TimerColumn::Time, QStringLiteral("06:30:00"));
    m.gprsenabled->setChecked(true);
    m.smsrecvphone->setText(QStringLiteral("600700800"));
    m.gprssettings->setCellText(GprsRow::Address, 1, QStringLiteral("192.168.1.10"));

    const QString file = path("site.kzc");
    QString name = file;
    // Answers in place of a real dialog, so the save runs unattended and ends up at a known path.
    w.saveFileDialog = [&](const QString&, const QString&) { return file; };
    ASSERT_TRUE(w.zapisplik(name, true));
    const auto saved = allRecords(r);
    // The test never called GUIToSettings, so finding 45 in the record shows that saving stores
    // the pages first.
    EXPECT_EQ(r.generalOptions.callTime, 45);
    EXPECT_EQ(r.timers.timer[1].entry[0].hour, 6);

    // Something else on the pages, then the file again.
    w.Nowy1Click();
    EXPECT_EQ(r.timers.timer[1].mode, TimerMode::Off);
    EXPECT_EQ(AnsiFieldToText(r.emailSettings.server, 30), QString());   // nothing of the settings before stays
    EXPECT_EQ(o.smtpgrid->cellText(SmtpRow::Server, 1), QString());
    // Differs from the saved 45, so the 45 expected after loading can come only from the file.
    o.calltime->setValue(11);
    w.openFileDialog = [&](const QString&, const QString&) { return file; };
    w.Wczytaj1Click();
    EXPECT_EQ(windows.pages.zones->controls().siteName->text(), QStringLiteral("Magazyn Łódź"));
    EXPECT_EQ(o.calltime->value(), 45);
    EXPECT_EQ(clock.gmtvalue->value(), 2);
    EXPECT_EQ(o.smtpgrid->cellText(SmtpRow::Server, 1), QStringLiteral("smtp.example.pl"));
    EXPECT_EQ(o.apngrid->cellText(ApnRow::Name, 1), QStringLiteral("internet"));
    // The test never typed a modem number, so no fixed text is expected: an empty field passes,
    // and so does the text held in the record.
    EXPECT_TRUE(o.nrmodemu->text().isEmpty() || o.nrmodemu->text() == AnsiFieldToText(r.generalOptions.modemNumber, 16));
    EXPECT_EQ(t.timers[1].mode->checkedId(), TimerMode::Daily);
    // Three rows for a single entry: the entry sits in row 1, with one row before it and one
    // after.
    EXPECT_EQ(t.timers[1].grid->rowCount(), 3);
    EXPECT_EQ(t.timers[1].grid->cellText(1, TimerColumn::Time), QStringLiteral("06:30:00"));
    EXPECT_TRUE(m.gprsenabled->isChecked());
    EXPECT_EQ(m.smsrecvphone->text(), QStringLiteral("600700800"));
    EXPECT_EQ(m.gprssettings->cellText(GprsRow::Address, 1), QStringLiteral("192.168.1.10"));

    // Loaded and stored again without touching the pages: the same bytes.
    w.codecs().GUIToSettings();
    // Compares every listed section with its state right after the save, which also catches
    // changes in fields that the checks above do not name.
    EXPECT_EQ(allRecords(r), saved);
}
