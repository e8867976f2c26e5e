// Pictures of the options, clock, timers and monitoring pages for a person to look at: run
// with KYR_SCREENSHOT_DIR set (under xvfb-run with QT_QPA_PLATFORM=xcb for real fonts).
// Skipped otherwise.
#include <gtest/gtest.h>

#include <QButtonGroup>
#include <QDir>
#include <QScrollArea>

#include "image/sms_centres.h"
#include "image/bytes.h"
#include "image/program_defaults.h"
#include "image/text_fields.h"
#include "pages/comm/comm_page.h"
#include "pages/monitoring/monitoring_page.h"
#include "pages/notify/sendreq_window.h"
#include "pages/options/clock_panel.h"
#include "pages/options/options_page.h"
#include "pages/timers/timers_page.h"
#include "support/fake_command_sink.h"
#include "support/page_fixture.h"
#include "support/screenshots.h"
#include "widgets/collapsible_panel.h"
#include "widgets/grid_kit.h"

using namespace kyr;


// Each language pass fills one set of records with sample values, then builds the pages block by
// block on that same model, copies records to widgets with the ToGUI calls and grabs the result. A
// record has to be set before the matching ToGUI call to appear in the picture, and what one block
// writes stays in the records for the later blocks of the pass.
TEST(Screenshots, OptionsTimersAndMonitoringInPolishAndEnglish) {
    const QString dir = test::ScreenshotDir();
    if (dir.isEmpty()) GTEST_SKIP() << "KYR_SCREENSHOT_DIR not set";
    // The second entry carries the number stored in smsCentre below, so the list has an entry that
    // matches the record.
    const SmsCentreList centres = ParseSmsCentres(QByteArray("+48601000310#Plus#\n+48501200777#Orange#\n"));
    for (Language lang : {Language::Polish, Language::English}) {
        test::LoadProgramTexts(lang);
        const QString suffix = lang == Language::Polish ? QStringLiteral("pl") : QStringLiteral("en");
        // A new holder for each pass keeps edits such as the timer modes out of the next language.
        // The texts are already loaded, so defaults and widgets made from here on can use the
        // language of the pass.
        test::ModelHolder h;
        auto& r = h.records();
        TestTransmissionSettings test{};
        SetDefaultSettings(test, r.generalOptions, r.commSettings, r.wifiSettings, ProgramDefaults::builtIn());
        ResetMonitoringConfig(r.monitoringConfig);
        // The sample values come after the default and reset calls, which could overwrite them if
        // run later.
        TextToAnsiField(QStringLiteral("+48501200777"), r.generalOptions.smsCentre, 16);
        TextToAnsiField(QStringLiteral("600123456"), r.generalOptions.modemNumber, 16);
        TextToAnsiField(QStringLiteral("internet"), r.monitoringConfig.apnName, 30);
        TextToAnsiField(QStringLiteral("smtp.example.pl"), r.emailSettings.server, 30);
        putU16(r.emailSettings.data() + offsetof(EmailSettings, port), 587);
        TextToAnsiField(QStringLiteral("tajne"), r.emailSettings.password, 30);
        r.emailSettings.active = 1;
        putU16(r.emailSettings.data() + offsetof(EmailSettings, dailyLimit), 100);
        {
            OptionsPage page(*h.model, h.feedback, centres);
            test::FakeCommandSink sink;
            // The APN grid sits on the options page but the monitoring page works with it, so it
            // is bound before MonitoringConfigToGUI runs. Being declared second, monitoring is
            // destroyed first, while the grid still exists.
            MonitoringPage monitoring(*h.model, h.feedback, sink);
            monitoring.bindApnGrid(page.controls().apngrid);
            monitoring.MonitoringConfigToGUI();
            page.GeneralOptionsToGUI();
            page.EmailSettingsToGUI();
            for (auto* p : {page.controls().prepaidPanel, page.controls().modemPanel, page.controls().smsPanel,
                            page.controls().callsPanel})
                p->setExpanded(true);
            test::GrabWholePage(page, dir + QStringLiteral("/options_%1.png").arg(suffix));
        }
        {
            Tsendreqwindow dialog(h.feedback);
            CommPage comm(*h.model, h.feedback, dialog);
            auto* clock = new ClockPanel(h.feedback);
            comm.addPanel(clock);
            OptionsPage options(*h.model, h.feedback, centres);
            // Only comm is grabbed, yet an options page is needed: the clock's view is registered
            // with its general options, so that GeneralOptionsToGUI below reaches the clock panel
            // too.
            options.generalOptions().addView(clock->view());
            r.generalOptions.timeOptions |= 1 << TimeOption::TimeServer;
            comm.CommPasswordsToGUI();
            comm.TestTransmissionToGUI();
            comm.EventOptionsToGUI();
            options.GeneralOptionsToGUI();
            test::GrabWholePage(comm, dir + QStringLiteral("/comm_clock_%1.png").arg(suffix));
        }
        {
            TimersPage page(*h.model, h.feedback);
            page.ResetTimers();
            TimerRecord& t = r.timers.timer[0];
            t.mode = TimerMode::Astronomical;
            t.count = 1;
            TimerRecord& w = r.timers.timer[1];
            w.mode = TimerMode::Weekly;
            w.count = 3;
            // Gives state 1 at 6:30 on weekDay 1, state 0 at 12:30 on weekDay 2 and state 1 at
            // 18:30 on weekDay 3.
            for (int k = 0; k < 3; ++k) {
                w.entry[k].state = uint8_t(k % 2 == 0);
                w.entry[k].hour = uint8_t(6 + 6 * k);
                w.entry[k].minute = 30;
                w.entry[k].weekDay = uint8_t(k + 1);
            }
            // These are fixed byte offsets, so a change in the layout of commSettings has to be
            // followed here by hand.
            putU16(r.commSettings.data() + 30, 52);
            putU16(r.commSettings.data() + 32, 21);
            page.TimersToGUI();
            test::GrabWholePage(page, dir + QStringLiteral("/timers1_%1.png").arg(suffix));
            // The same loaded page is grabbed again with its second tab in front; no new ToGUI
            // call is made.
            page.controls().tabs->setCurrentIndex(1);
            test::GrabWholePage(page, dir + QStringLiteral("/timers2_%1.png").arg(suffix));
        }
        {
            test::FakeCommandSink sink;
            MonitoringPage page(*h.model, h.feedback, sink);
            r.monitoringConfig.enabled = 1;
            r.monitoringConfig.protocol = MonitoringProtocol::KronosNet;
            r.monitoringConfig.objectCode[3] = 0x39;
            r.monitoringConfig.objectCode[2] = 0x30;
            TextToAnsiField(QStringLiteral("192.168.1.10"), r.monitoringConfig.stationAddress, 15);
            TextToAnsiField(QStringLiteral("5000"), r.monitoringConfig.stationPort, 5);
            TextToAnsiField(QStringLiteral("klucz1234567890A"), r.monitoringConfig.stationKey, 16);
            r.monitoringConfig.channels[2] = 0;
            TextToAnsiField(QStringLiteral("+48600123456"), r.monitoringConfig.smsReceiverPhone, 20);
            page.MonitoringConfigToGUI();
            page.setServerConnection(false, QStringLiteral("Brak"));
            test::GrabWholePage(page, dir + QStringLiteral("/monitoring_%1.png").arg(suffix));
        }
    }
    // The last pass leaves English loaded, and the loaded texts outlast this test, so Polish is
    // put back for whatever runs next in the same process.
    test::LoadProgramTexts(Language::Polish);
}
