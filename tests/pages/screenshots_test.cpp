// Pictures of the pages for a person to look at: run with KYR_SCREENSHOT_DIR set (under
// xvfb-run with QT_QPA_PLATFORM=xcb for real fonts). Skipped otherwise.
#include <gtest/gtest.h>

#include <QDir>
#include <QScrollArea>
#include <QTimer>

#include <QToolButton>

#include "image/comm_records.h"
#include "image/text_fields.h"
#include "pages/comm/comm_page.h"
#include "pages/notify/notification_editor.h"
#include "pages/notify/sendreq_window.h"
#include "pages/zones/zones_page.h"
#include "support/page_fixture.h"
#include "support/screenshots.h"

using namespace kyr;


// Each language round builds its own ModelHolder, dialog and pages, so no field content carries
// over from one round to the next. The inner blocks end each page before the next one is built.
// Files differ only by the language suffix, for example comm_pl.png and comm_en.png.
TEST(Screenshots, PagesAndDialogInPolishAndEnglish) {
    const QString dir = test::ScreenshotDir();
    if (dir.isEmpty()) GTEST_SKIP() << "KYR_SCREENSHOT_DIR not set";
    for (Language lang : {Language::Polish, Language::English}) {
        // Loaded before any widget of this round exists, so captions set during construction are
        // already in the right language.
        test::LoadProgramTexts(lang);
        const QString suffix = lang == Language::Polish ? QStringLiteral("pl") : QStringLiteral("en");
        test::ModelHolder h;
        auto& r = h.records();
        // Declared outside the blocks because CommPage takes a reference to it and the last block
        // shows it; it has to outlive the page.
        Tsendreqwindow dialog(h.feedback);
        {
            CommPage page(*h.model, h.feedback, dialog);
            page.SetDefaultSettings();
            page.SetDefaultEventOptions();
            page.CommPasswordsToGUI();
            page.TestTransmissionToGUI();
            page.EventOptionsToGUI();
            test::GrabWholePage(page, dir + QStringLiteral("/comm_%1.png").arg(suffix));
            // Called after the grab, so whatever it changes is not in the comm picture.
            page.commpassshowClick();
        }
        {
            for (int z = 0; z < 4; ++z) {
                TextToUtf8Field(QStringLiteral("Strefa parter %1").arg(z + 1), r.zones.zone[z].name, 20);
                r.zones.zone[z].entryTime = 30;
                r.zones.zone[z].exitTime = 45;
            }
            TextToAnsiField(QStringLiteral("+48600123456"), r.phoneNumbers.number[0], 16);
            TextToAnsiField(QStringLiteral("Jan Kowalski"), r.infoText.phoneName[0], 20);
            TextToAnsiField(QStringLiteral("jan@example.com"), r.emailAddresses.address[0], 30);
            TextToAnsiField(QStringLiteral("Klucze u sąsiada.\r\nAlarm: 112"), r.infoText.text, 359);
            ZonesPage page(*h.model, h.feedback);
            page.ZonesToGUI();
            page.PhonesToGUI(8);
            page.InfoTextToGUI();
            page.controls().zones[0].timersToggle->setChecked(true);
            test::GrabWholePage(page, dir + QStringLiteral("/zones_%1.png").arg(suffix));
        }
        {
            EventNotification n{};
            // Recipients are bit masks: 0x05 sets bits 0 and 2, 0x01 sets bit 0 alone.
            n.smsRecipients = 0x05;
            n.callRecipients = 0x01;
            n.flags = NotifyFlag::Push;
            TextToAnsiField(QStringLiteral("Alarm w strefie 1"), n.text, 30);
            n.voiceMessages[0] = '1';
            n.voiceMessages[1] = 'A';
            dialog.prepare(Tr(QStringLiteral("IDS_709")) + Tr(QStringLiteral("CAP_comm_btn_alarm_start")), n);
            dialog.show();
            // Lets the events queued by show() be handled before the dialog is grabbed.
            QCoreApplication::processEvents();
            ASSERT_TRUE(dialog.grab().save(dir + QStringLiteral("/dialog_%1.png").arg(suffix)));
            dialog.reject();
        }
    }
    // The loop ends with English loaded; the texts outlast this test, so Polish is put back for
    // the tests that follow.
    test::LoadProgramTexts(Language::Polish);
}
