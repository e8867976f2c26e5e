/*
 * Checks that the communication page moves settings between the byte records and its controls
 * without losing anything. The round-trip tests fill a record with seeded random bytes, load it
 * into the controls, store it back and compare byte by byte, allowing just the changes that
 * storing is meant to make. The other tests set known bits and edit controls to pin down which
 * byte belongs to which control. Page and tests work on the same records, so expected values are
 * copied before the page stores anything, and a load comes before a store so that the controls
 * hold the record's values.
 */
#include <gtest/gtest.h>

#include <QButtonGroup>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTimeEdit>
#include <QTimer>
#include <QRegularExpression>
#include <QToolButton>
#include <cstring>
#include <set>
#include <vector>

#include "image/bytes.h"
#include "image/program_defaults.h"
#include "image/text_fields.h"
#include "pages/comm/comm_page.h"
#include "pages/notify/notification_editor.h"
#include "pages/notify/sendreq_window.h"
#include "support/page_fixture.h"
#include "support/random_fill.h"
#include "widgets/grid_kit.h"

using namespace kyr;

namespace {

using test::copyOf;

// Members are built in the order written: the texts come first, and the model holder precedes the
// dialog and the page, which take references into it. Keep that order when adding members. r and c
// are references too, so a test sees the page's writes at once without fetching again.
struct CommFixture : ::testing::Test {
    test::TextsLoaded textsLoaded;
    test::ModelHolder h;
    Tsendreqwindow dialog{h.feedback};
    CommPage page{*h.model, h.feedback, dialog};
    SettingsRecords& r = h.records();
    const CommPage::Controls& c = page.controls();
};

using test::normalizeNarrow;

} // namespace

TEST_F(CommFixture, EventOptionsRandomRoundTrip) {
    // Used just to label a failure message; these bytes are compared as strictly as the rest.
    const std::set<int> flagBytes = {86, 87, 89, 180, 181, 368, 462, 463, 744, 838, 932};
    for (unsigned seed = 1; seed <= 40; ++seed) {
        test::RandomFill fill(seed);
        fill.bytes(r.systemEvents.bytes());
        fill.bytes(r.generalOptions);
        const auto events = copyOf(r.systemEvents.bytes());
        const auto options = copyOf(r.generalOptions);
        page.EventOptionsToGUI();
        page.GUIToEventOptions();
        for (int k = 0; k < 940; ++k) {
            // Option flags (any byte, shown ticked when not 0) and zone bytes come back as loaded.
            ASSERT_EQ(r.systemEvents[size_t(k)], events[size_t(k)]) << "seed " << seed << " byte " << k
                                                                    << (flagBytes.count(k) ? " (flag)" : "");
        }
        for (int k = 0; k < 144; ++k) {
            // The delay beyond its editor's 65000 stays as loaded.
            ASSERT_EQ(r.generalOptions[size_t(k)], options[size_t(k)]) << "seed " << seed << " byte " << k;
        }
    }
}

TEST_F(CommFixture, EventOptionsMapToTheirBoxes) {
    r.systemEvents.fill(0);
    // Each event has a block of 94 bytes, so byte 88 is offset 88 of block 0 and 182 is the same
    // offset in block 1 (94 + 88). Bit n stands for box n counted from 0: 0x0A has bits 1 and 3
    // set, hence alarmZones[1] and [3].
    r.systemEvents[88] = 0x0A;    // alarm zones 2 and 4
    r.systemEvents[182] = 0x01;   // arming zone 1
    r.systemEvents[838] = 1;      // panic: loud
    r.systemEvents[463] = 1;      // tamper: add zone
    putU16(r.generalOptions.data() + 86, 120);
    r.generalOptions[99] = 0x20;
    page.EventOptionsToGUI();
    EXPECT_FALSE(c.alarmZones[0]->isChecked());
    EXPECT_TRUE(c.alarmZones[1]->isChecked());
    EXPECT_TRUE(c.alarmZones[3]->isChecked());
    EXPECT_TRUE(c.armingZones[0]->isChecked());
    EXPECT_TRUE(c.panicLoud->isChecked());
    EXPECT_FALSE(c.fireLoud->isChecked());
    EXPECT_TRUE(c.tamperAddZone->isChecked());
    EXPECT_FALSE(c.tamperAddSource->isChecked());
    EXPECT_EQ(c.acLossDelay->value(), 120);
    EXPECT_EQ(c.acLossDelay->singleStep(), 60);
    EXPECT_TRUE(c.batteryTest->isChecked());
    c.batteryTest->setChecked(false);
    c.fireLoud->setChecked(true);
    // Changed after the load, so storing must alter its own bit in the record's present byte and
    // not write back a value remembered from loading. Clearing bit 5 (0x20) of 0xFF gives 0xDF.
    r.generalOptions[99] = 0xFF;   // another page's bits in the same byte
    page.GUIToEventOptions();
    EXPECT_EQ(r.generalOptions[99], 0xDF);
    // 932 is 9 * 94 + 86, offset 86 of block 9, where the loud fire box is stored.
    EXPECT_EQ(r.systemEvents[932], 1);
}

TEST_F(CommFixture, TestTransmissionRandomRoundTrip) {
    for (unsigned seed = 1; seed <= 60; ++seed) {
        test::RandomFill fill(seed);
        auto& t = r.testTransmission;
        fill.bytes(t.bytes());
        fill.narrowField(t.smsText, 20);
        // Even seeds keep the random byte, which is mostly no valid mode and must survive the
        // round trip as well.
        if (seed % 2) t.schedule = uint8_t(seed % 3);   // every mode, and now and then none
        if (seed % 4 == 1) t.kind = uint8_t(seed % 6);
        const auto before = copyOf(t.bytes());
        page.TestTransmissionToGUI();
        page.GUIToTestTransmission();

        auto expected = before;
        TestTransmissionSettings e;
        std::memcpy(e.data(), expected.data(), 37);
        normalizeNarrow(e.smsText, 20);
        // Untouched numbers beyond their editors' ranges (the hour and minute too) stay as
        // loaded; only a last number shown below the first is raised to it when stored.
        const uint8_t firstInput = std::clamp<uint8_t>(e.firstInput, 1, 48);
        // The comparison uses the numbers as the editors show them, not the raw bytes. With first
        // 60 and last 20 the page shows 48 and 20, so last is stored as 48 while first stays 60. A
        // last of 200 shows as 64, is not below 48 and stays 200.
        if (std::clamp<uint8_t>(e.lastInput, 1, 64) < firstInput) e.lastInput = firstInput;
        const uint8_t firstOutput = std::clamp<uint8_t>(e.firstOutput, 1, 32);
        // The last output's editor goes down to 0 but the first starts at 1, so a loaded last
        // output of 0 is raised whatever the first is.
        if (std::clamp<uint8_t>(e.lastOutput, 0, 40) < firstOutput) e.lastOutput = firstOutput;
        for (int k = 0; k < 37; ++k) ASSERT_EQ(t[size_t(k)], e[size_t(k)]) << "seed " << seed << " byte " << k;
    }
}

TEST_F(CommFixture, TestTransmissionModesAndRanges) {
    auto& t = r.testTransmission;
    t.fill(0);
    t.kind = 1;
    t.schedule = 2;
    t.hour = 7;
    t.minute = 30;
    // 0x82 has bits 1 and 7 set, and the grid's columns count from 0, so columns 1 and 7 are
    // ticked.
    t.recipients = 0x82;
    t.contents[0] = 0x03;
    // Content boxes run on through the bytes, eight to each: bit 7 of byte 2 is box 2 * 8 + 7 =
    // 23.
    t.contents[2] = 0x80;
    // Marker values at both ends of bytes that no control shows; storing has to leave them alone.
    t.unused33[0] = 0x5A;
    t.unused33[3] = 0xA5;
    page.show();
    page.TestTransmissionToGUI();
    // Mode 2: neither the spin boxes nor the time picker.
    EXPECT_FALSE(c.testHours->isVisibleTo(&page));
    EXPECT_FALSE(c.testTime->isVisibleTo(&page));
    EXPECT_EQ(c.testKind->checkedId(), 1);
    EXPECT_TRUE(c.testRecipients->isChecked(1, 1));
    EXPECT_TRUE(c.testRecipients->isChecked(1, 7));
    EXPECT_FALSE(c.testRecipients->isChecked(1, 0));
    EXPECT_TRUE(c.stateContents[0]->isChecked());
    EXPECT_TRUE(c.stateContents[1]->isChecked());
    EXPECT_TRUE(c.stateContents[23]->isChecked());
    // Storing mode 2 takes the hidden time picker's hour and minute.
    c.testTime->setTime(QTime(5, 15));
    // The hidden hours box holds 99 while mode 2 is stored, and the record must still get hour 5
    // from the time picker. The 99 stays in the box and reaches the record once mode 0 is chosen
    // and stored.
    c.testHours->setValue(99);
    page.GUIToTestTransmission();
    EXPECT_EQ(t.hour, 5);
    EXPECT_EQ(t.minute, 15);
    EXPECT_EQ(t.unused33[0], 0x5A);
    EXPECT_EQ(t.unused33[3], 0xA5);

    c.testMode->button(0)->click();   // as the user does
    EXPECT_TRUE(c.testHours->isVisibleTo(&page));
    EXPECT_FALSE(c.testTime->isVisibleTo(&page));
    c.testMode->button(1)->click();
    EXPECT_FALSE(c.testHours->isVisibleTo(&page));
    EXPECT_TRUE(c.testTime->isVisibleTo(&page));
    c.testMode->button(0)->click();
    page.GUIToTestTransmission();
    EXPECT_EQ(t.schedule, 0);
    EXPECT_EQ(t.hour, 99);

    // A last input below the first is raised to the first, on the page and in the record.
    c.firstInput->setValue(5);
    // The editor accepts 3 although the first input is 5; the correction happens on storing, which
    // also updates the editor.
    c.lastInput->setValue(3);
    c.firstOutput->setValue(10);
    c.lastOutput->setValue(0);
    page.GUIToTestTransmission();
    EXPECT_EQ(c.lastInput->value(), 5);
    EXPECT_EQ(t.firstInput, 5);
    EXPECT_EQ(t.lastInput, 5);
    EXPECT_EQ(c.lastOutput->value(), 10);
    EXPECT_EQ(t.lastOutput, 10);
}

TEST_F(CommFixture, PasswordsRandomRoundTrip) {
    for (unsigned seed = 1; seed <= 40; ++seed) {
        test::RandomFill fill(seed);
        auto& s = r.commSettings;
        fill.bytes(s.bytes());
        const QString alnum = QStringLiteral("ABCXYZabcxyz0123456789");
        // The text fields are written after the random fill, which would otherwise leave arbitrary
        // bytes in them. The expected copy is taken after that and before the page stores, so the
        // whole record can be compared.
        fill.narrowField(s.commPassword, 6, alnum);
        fill.narrowField(s.servicePassword, 4, alnum);
        fill.narrowField(s.tcpKey, 16, alnum);
        CommSettings e = s;
        normalizeNarrow(e.commPassword, 6);
        normalizeNarrow(e.servicePassword, 4);
        normalizeNarrow(e.tcpKey, 16);
        page.CommPasswordsToGUI();
        page.GUIToCommPasswords();
        EXPECT_EQ(copyOf(s.bytes()), copyOf(e.bytes())) << "seed " << seed;
    }
}

TEST_F(CommFixture, PasswordEditsAndOptions) {
    auto& s = r.commSettings;
    s.fill(0);
    s.options = 0xFA;   // bits 3-7 belong to no control
    TextToAnsiField(QStringLiteral("a1b2c3"), s.commPassword, 6);
    TextToAnsiField(QStringLiteral("9999"), s.servicePassword, 4);
    TextToAnsiField(QStringLiteral("0123456789abcdef"), s.tcpKey, 16);
    page.CommPasswordsToGUI();
    EXPECT_EQ(c.commOptions->item(0)->checkState(), Qt::Unchecked);
    // 0xFA is 1111 1010 in binary: bit 1 is set, bits 0 and 2 are clear.
    EXPECT_EQ(c.commOptions->item(1)->checkState(), Qt::Checked);
    EXPECT_EQ(c.commOptions->item(2)->checkState(), Qt::Unchecked);
    EXPECT_EQ(c.commPassword->text(), QStringLiteral("a1b2c3"));
    // Secrets show as "*" until revealed.
    for (QLineEdit* e : {c.commPassword, c.servicePassword, c.tcpKey}) EXPECT_EQ(e->echoMode(), QLineEdit::Password);
    c.showTcpKey->click();
    EXPECT_EQ(c.tcpKey->echoMode(), QLineEdit::Normal);
    // Each button reveals its own field alone, so the password stays masked while the key is
    // readable.
    EXPECT_EQ(c.commPassword->echoMode(), QLineEdit::Password);
    c.showTcpKey->click();
    EXPECT_EQ(c.tcpKey->echoMode(), QLineEdit::Password);
    c.showCommPassword->click();
    EXPECT_EQ(c.commPassword->echoMode(), QLineEdit::Normal);
    c.showServicePassword->click();
    EXPECT_EQ(c.servicePassword->echoMode(), QLineEdit::Normal);
    // Letters and digits only, at most the field's width.
    int pos = 0;
    // validate() takes both arguments by non-const reference, so they have to be variables.
    // Invalid, unlike Intermediate, makes the line edit refuse the keystroke.
    QString typed = QStringLiteral("ab-1");
    EXPECT_EQ(c.commPassword->validator()->validate(typed, pos), QValidator::Invalid);
    EXPECT_EQ(c.servicePassword->maxLength(), 4);
    EXPECT_EQ(c.tcpKey->maxLength(), 16);

    c.commOptions->item(0)->setCheckState(Qt::Checked);
    c.commOptions->item(1)->setCheckState(Qt::Unchecked);
    c.commPassword->setText(QStringLiteral("zz"));
    page.GUIToCommPasswords();
    // Ticking bit 0 and clearing bit 1 turns 0xFA into 0xF9, with bits 3-7 carried over.
    EXPECT_EQ(s.options, 0xF9);
    // The shorter text must end where it should: leftovers of the old one would read back as
    // "zzb2c3".
    EXPECT_EQ(AnsiFieldToText(s.commPassword, 6), QStringLiteral("zz"));
}

TEST_F(CommFixture, GenerateWritesTheKeyAtOnce) {
    // A known non-zero filler makes stray writes visible. The click itself must write the key and
    // a zero after its 16 characters, with no store call from the test, while bytes 0 and 30 keep
    // 0x41.
    r.commSettings.fill(0x41);
    page.CommPasswordsToGUI();
    c.generate->click();
    const QString first = AnsiFieldToText(r.commSettings.tcpKey, 16);
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9a-f]{16}$")).match(first).hasMatch());
    EXPECT_EQ(r.commSettings.tcpKey[16], 0);
    EXPECT_EQ(c.tcpKey->text(), first);
    EXPECT_EQ(r.commSettings[0], 0x41);
    EXPECT_EQ(r.commSettings[30], 0x41);
    EXPECT_EQ(h.feedback.reminders, 1);
    c.generate->click();
    EXPECT_NE(AnsiFieldToText(r.commSettings.tcpKey, 16), first);
}

TEST_F(CommFixture, NewConfigurationKeepsTheNotifications) {
    test::RandomFill fill(3);
    // Random contents, so that notifications being cleared or replaced by defaults would show up
    // in the comparison below.
    fill.bytes(r.systemEvents.bytes());
    const auto before = copyOf(r.systemEvents.bytes());
    ProgramDefaults::setCurrent(ProgramDefaults{QStringLiteral("qwe123"), QStringLiteral("4321"),
                                                QStringLiteral("abcdefgh"), QStringLiteral("ntp.example.com")});
    page.SetDefaultSettings();
    page.CommPasswordsToGUI();
    page.TestTransmissionToGUI();
    page.SetDefaultEventOptions();
    page.EventOptionsToGUI();
    // The current defaults are shared by the whole process. They are put back before the checks,
    // because a failing ASSERT leaves the test at once and would pass these values on to later
    // tests.
    ProgramDefaults::setCurrent(ProgramDefaults::builtIn());
    EXPECT_EQ(c.commPassword->text(), QStringLiteral("qwe123"));
    EXPECT_EQ(c.servicePassword->text(), QStringLiteral("4321"));
    EXPECT_EQ(c.testSmsText->text(), QStringLiteral("System ok"));
    EXPECT_EQ(c.testHours->value(), 24);
    EXPECT_TRUE(c.batteryTest->isChecked());
    EXPECT_TRUE(c.alarmZones[0]->isChecked());
    EXPECT_FALSE(c.panicLoud->isChecked());
    for (int b = 0; b < SystemEventCount; ++b)
        for (int k = 0; k < 86; ++k) {
            // The first 86 bytes of each 94-byte block hold the event's notifications and the rest
            // its options, such as the zones at offset 88. Setting default options may write to
            // the second part only.
            ASSERT_EQ(r.systemEvents[size_t(94 * b + k)], before[size_t(94 * b + k)]) << b << " " << k;
        }
    // The time server default is kept in the Wi-Fi record, so SetDefaultSettings reaches beyond
    // this page's own records.
    EXPECT_EQ(Utf8FieldToText(r.wifiSettings.data() + 130, 60), QStringLiteral("ntp.example.com"));
}

TEST_F(CommFixture, NotificationButtonsOpenTheDialogOnTheirRecord) {
    // The caption: "Powiadomienie dla: " and the button's caption; the low-battery button
    // says "Słaba bateria".
    EXPECT_EQ(page.notificationCaption(EventAlarm, false), QStringLiteral("Powiadomienie dla: Alarm początek"));
    EXPECT_EQ(page.notificationCaption(EventAcPower, true), QStringLiteral("Powiadomienie dla: Powrót zasilania AC"));
    EXPECT_EQ(page.notificationCaption(EventLowBattery, false), QStringLiteral("Powiadomienie dla: Słaba bateria"));
    int buttons = 0;
    for (const auto& pair : c.notificationButtons)
        for (auto* b : pair) buttons += b != nullptr;
    EXPECT_EQ(buttons, 17);
    // The second index is 0 for an event's start and 1 for its end. Events without an end have a
    // null there, so check before using it.
    for (int k = EventLowBattery; k <= EventFire; ++k) EXPECT_EQ(c.notificationButtons[size_t(k)][1], nullptr);

    r.systemEvents.fill(0);
    QString seenCaption;
    // Must be queued before the button is clicked: the click does not return until the dialog
    // closes, and the timer fires inside the dialog's own event loop, where it fills in the grid
    // and presses OK.
    QTimer::singleShot(0, &dialog, [&] {
        seenCaption = dialog.captionLine()->text();
        dialog.editor()->recipientGrid()->setChecked(2, 3, true);   // call phone 3
        dialog.okButton()->click();
    });
    c.notificationButtons[EventTamper][1]->click();
    EXPECT_EQ(seenCaption, QStringLiteral("Powiadomienie dla: Sabotaż koniec"));
    // In this grid, phone columns count from 1, so column 3 is bit 2, or 0x04.
    EXPECT_EQ(r.systemEvents.block[EventTamper].end.callRecipients, 0x04);
    EXPECT_EQ(r.systemEvents.block[EventTamper].start.callRecipients, 0);
    int changed = 0;
    for (uint8_t b : r.systemEvents) changed += b != 0;
    // The record began as all zeros, so a single non-zero byte proves that OK touched neither
    // other events nor other fields.
    EXPECT_EQ(changed, 1);
    EXPECT_EQ(h.feedback.reminders, 1);

    // In English the caption follows the language.
    TextTable::instance().setLanguage(Language::English);
    // The page was built in Polish, so the caption has to be looked up on each call and not kept
    // from construction.
    EXPECT_EQ(page.notificationCaption(EventAlarm, true), QStringLiteral("Notification for: Alarm end"));
    // The text table is a singleton, so the language would otherwise carry over into later tests.
    TextTable::instance().setLanguage(Language::Polish);
}
