/*
 * Checks that a 43-byte notification record survives being shown and stored: NotificationToGUI
 * fills the editor's controls from it and GUIToNotification writes them back, with bytes compared
 * before and after. Some tests call these two functions directly on the editor; others go through
 * the window, where prepare shows a record and the OK or Cancel button decides whether it is
 * written. The window reports to a recording feedback object, whose pop-ups and reminders the
 * tests count. Voice identifiers are the odd case: loaded ones stay as they are, while typed ones
 * are filtered and the refused ones named.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <cstring>

#include "image/notification_record.h"
#include "image/text_fields.h"
#include "pages/notify/notification_editor.h"
#include "pages/notify/sendreq_window.h"
#include "support/page_fixture.h"
#include "support/random_fill.h"
#include "widgets/grid_kit.h"

using namespace kyr;

namespace {

using Row = std::array<uint8_t, 43>;

// Copies the record into an array because gtest can compare and print an array byte by byte when a
// check fails.
Row bytesOf(const EventNotification& n) {
    Row r;
    std::memcpy(r.data(), n.data(), 43);
    return r;
}

// What showing and storing a notification without an edit makes of it: nothing changes,
// also where the bytes hold what the cells would refuse when typed (voice identifiers
// that name no message, Polish letters, a one-character code, flag bits 4-7).
EventNotification expectedAfterRoundTrip(const EventNotification& in) { return in; }

// The order of members matters: the texts are loaded before the dialog is built, and the dialog
// holds on to feedback, which must therefore exist first. gtest builds a new fixture for each
// test, so pop-up and reminder counts start at zero.
struct NotificationFixture : ::testing::Test {
    test::TextsLoaded textsLoaded;
    test::RecordingFeedback feedback;
    Tsendreqwindow dialog{feedback};
    NotificationEditor& editor() { return *dialog.editor(); }
    kit::KitGrid* texts() { return editor().textGrid(); }
};

} // namespace

TEST_F(NotificationFixture, RandomRecordsChangeOnlyAsSpecified) {
    for (unsigned seed = 1; seed <= 60; ++seed) {
        test::RandomFill fill(seed);
        EventNotification n;
        fill.bytes(n.bytes());
        fill.narrowField(n.text, 30);
        // The index seed % 9 / 3 cycles through the lists: seed 3 gives 1 ("Am3"), seed 6 gives 2
        // ("f"), seed 9 gives 0 ("12"). The field is zeroed first so that a short list leaves no
        // random tail, and strlen keeps the terminator out, since "Am3" already fills all three
        // bytes.
        if (seed % 3 == 0) {   // voice messages as the program writes them, now and then
            const char* lists[] = {"12", "Am3", "f"};
            std::memset(n.voiceMessages, 0, 3);
            std::memcpy(n.voiceMessages, lists[seed % 9 / 3], std::strlen(lists[seed % 9 / 3]));
        }
        const EventNotification expected = expectedAfterRoundTrip(n);
        NotificationToGUI(n, editor());
        // Starts as a copy of the shown record, so a byte that storing does not write still
        // matches, and a difference means that storing changed it.
        EventNotification stored = n;
        GUIToNotification(stored, editor());
        EXPECT_EQ(bytesOf(stored), bytesOf(expected)) << "seed " << seed;
        // Stored once, a record survives further rounds unchanged.
        NotificationToGUI(stored, editor());
        EventNotification again = stored;
        GUIToNotification(again, editor());
        EXPECT_EQ(bytesOf(again), bytesOf(stored)) << "seed " << seed;
    }
}

TEST_F(NotificationFixture, ShowsEveryFieldWhereItBelongs) {
    EventNotification n{};
    // Bit k of a recipient byte belongs to column k + 1: 0x81 has bits 0 and 7, hence columns 1
    // and 8, and 0x40 has bit 6, hence column 7.
    n.smsRecipients = 0x81;
    n.callRecipients = 0x02;
    n.emailRecipients = 0x40;
    n.pushClass = 3;
    TextToAnsiField(QStringLiteral("Alarm strefa 1"), n.text, 30);
    n.voiceMessages[0] = '1';
    n.voiceMessages[1] = '2';
    n.tcpCode[0] = 'E';
    n.tcpCode[1] = '1';
    n.flags = NotifyFlag::AddSystemState | NotifyFlag::Mqtt;
    NotificationToGUI(n, editor());
    auto* rg = editor().recipientGrid();
    EXPECT_TRUE(rg->isChecked(1, 1));
    EXPECT_TRUE(rg->isChecked(1, 8));
    EXPECT_FALSE(rg->isChecked(1, 2));
    EXPECT_TRUE(rg->isChecked(2, 2));
    EXPECT_TRUE(rg->isChecked(3, 7));
    EXPECT_EQ(texts()->cellText(0, 1), QStringLiteral("Alarm strefa 1"));
    EXPECT_EQ(texts()->cellText(1, 1), QStringLiteral("E1"));
    EXPECT_EQ(texts()->cellText(2, 1), QStringLiteral("1,2"));
    EXPECT_FALSE(texts()->isChecked(3, 1));
    EXPECT_TRUE(texts()->isChecked(4, 1));
    // The push flag is not set, so the group is unticked, yet the class list still shows the
    // stored class 3.
    EXPECT_FALSE(editor().pushGroup()->isChecked());
    EXPECT_EQ(editor().pushClassList()->currentIndex(), 3);
    EXPECT_TRUE(editor().mqttBox()->isChecked());
    EXPECT_EQ(rg->cellText(1, 0), QStringLiteral("Sms do:"));
    EXPECT_EQ(texts()->cellText(2, 0), QStringLiteral("Komunikaty LXV-2"));
}

TEST_F(NotificationFixture, EdgeCasesOfTheTextCells) {
    EventNotification n{};
    NotificationToGUI(n, editor());
    struct Case { QString text, tcp, voice; QByteArray storedText; QByteArray storedTcp; QByteArray storedVoice; QString shownVoice; };
    // A fourth voice message is cut off, a one-character code is stored as two zero bytes, Polish
    // letters lose their accents, and text beyond 30 characters is dropped. "x,y,z" names no
    // accepted message and leaves three zeros.
    const Case cases[] = {
        {QStringLiteral("Pożar w łazience, ósmy"), QStringLiteral("7"), QStringLiteral("1,2,3,4"),
         "Pozar w lazience, osmy", QByteArray(2, 0), "123", QStringLiteral("1,2,3")},
        {QStringLiteral("ŚĆść"), QStringLiteral("AB"), QStringLiteral("a, m"), "SCsc", "AB", QByteArray("am\0", 3), QStringLiteral("a,m")},
        {QStringLiteral("123456789012345678901234567890XYZ"), QString(), QStringLiteral("x,y,z"),
         "123456789012345678901234567890", QByteArray(2, 0), QByteArray(3, 0), QString()},
    };
    // The record is not cleared between cases, so a shorter value must also remove what the longer
    // one before it left: "SCsc" follows a text of 22 characters.
    for (const auto& c : cases) {
        texts()->setCellText(0, 1, c.text);
        texts()->setCellText(1, 1, c.tcp);
        texts()->setCellText(2, 1, c.voice);
        GUIToNotification(n, editor());
        EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(n.text)), c.storedText);
        EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(n.tcpCode), 2), c.storedTcp);
        EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(n.voiceMessages), 3).left(c.storedVoice.size()), c.storedVoice);
        NotificationToGUI(n, editor());
        EXPECT_EQ(texts()->cellText(2, 1), c.shownVoice);
        if (c.storedTcp == QByteArray(2, 0)) {
            EXPECT_EQ(texts()->cellText(1, 1), QString());
        }
    }
}

TEST_F(NotificationFixture, TypedVoiceMessagesAreCheckedAtOnce) {
    EventNotification n{};
    dialog.prepare(QStringLiteral("x"), n);
    // Of the four entries 1 and B stay, in the order typed, and the single pop-up names both
    // refused ones together.
    texts()->enterText(2, 1, QStringLiteral("1, G, 0, B"));
    EXPECT_EQ(texts()->cellText(2, 1), QStringLiteral("1,B"));   // the cell shows what will be stored
    ASSERT_EQ(feedback.popUps.size(), 1);
    EXPECT_TRUE(feedback.popUps[0].contains(QStringLiteral("G, 0"))) << feedback.popUps[0].toStdString();
    texts()->enterText(2, 1, QStringLiteral("3"));
    EXPECT_EQ(feedback.popUps.size(), 1);   // nothing dropped, nothing said
}

TEST_F(NotificationFixture, OkStoresCancelLeavesTheRecord) {
    test::RandomFill fill(7);
    EventNotification n;
    fill.bytes(n.bytes());
    // Bits 4-7 are set on purpose, so that their clearing after OK can be seen.
    n.flags = 0xF3;
    n.doorPhoneData[0] = 107;
    n.doorPhoneData[1] = 60;
    const Row before = bytesOf(n);

    dialog.prepare(QStringLiteral("Powiadomienie dla: Alarm początek"), n);
    EXPECT_EQ(dialog.captionLine()->text(), QStringLiteral("Powiadomienie dla: Alarm początek"));
    // Flips the cell instead of setting it, because the random record may hold either state.
    editor().recipientGrid()->setChecked(1, 5, !editor().recipientGrid()->isChecked(1, 5));
    texts()->setCellText(0, 1, QStringLiteral("zmieniony"));
    dialog.cancelButton()->click();
    EXPECT_EQ(bytesOf(n), before);
    EXPECT_EQ(feedback.reminders, 0);

    // Shows the record afresh, which must discard the cancelled edit. Had the first flip stayed in
    // the grid, the second would undo it and the XOR check below would fail.
    dialog.prepare(QStringLiteral("c"), n);
    editor().recipientGrid()->setChecked(1, 5, !editor().recipientGrid()->isChecked(1, 5));
    editor().pushGroup()->setChecked(true);
    editor().pushClassList()->setCurrentIndex(4);
    texts()->setCellText(2, 1, QStringLiteral("2,X"));
    dialog.okButton()->click();
    // Column 5 is bit 4, or 0x10, and the first byte of the record is smsRecipients.
    EXPECT_EQ(n.smsRecipients, before[0] ^ 0x10);
    EXPECT_EQ(n.flags & 0xF0, 0);            // bits 4-7 cleared
    EXPECT_EQ(n.flags & NotifyFlag::Push, NotifyFlag::Push);
    EXPECT_EQ(n.pushClass, 4);
    EXPECT_EQ(n.doorPhoneData[0], 107);      // bytes 41-42 untouched
    EXPECT_EQ(n.doorPhoneData[1], 60);
    EXPECT_EQ(n.voiceMessages[0], '2');
    EXPECT_EQ(n.voiceMessages[1], 0);
    EXPECT_EQ(feedback.reminders, 1);        // changed in memory: send it to the panel
    ASSERT_EQ(feedback.popUps.size(), 1);    // the dropped entry is named
    EXPECT_TRUE(feedback.popUps[0].contains(u'X'));
}

TEST_F(NotificationFixture, ModalDialogReturnsWhetherOkWasPressed) {
    EventNotification n{};
    // Queued before the blocking call and run once the dialog's event loop turns; without it
    // nothing would press a button and the call would not return.
    QTimer::singleShot(0, &dialog, [this] {
        editor().mqttBox()->setChecked(true);
        dialog.okButton()->click();
    });
    EXPECT_TRUE(dialog.ShowNotificationDialog(QStringLiteral("a"), n));
    EXPECT_EQ(n.flags, NotifyFlag::Mqtt);
    QTimer::singleShot(0, &dialog, [this] {
        editor().mqttBox()->setChecked(false);
        dialog.cancelButton()->click();
    });
    // The flag stored by the first run is still there although the box was unticked, which shows
    // that Cancel wrote nothing.
    EXPECT_FALSE(dialog.ShowNotificationDialog(QStringLiteral("a"), n));
    EXPECT_EQ(n.flags, NotifyFlag::Mqtt);
}

TEST_F(NotificationFixture, LoadedVoiceMessagesAreKeptUntilTyped) {
    EventNotification n{};
    const uint8_t loaded[3] = {'0', 'G', '1'};   // '0' and 'G' name no message this program offers
    std::memcpy(n.voiceMessages, loaded, 3);
    n.tcpCode[0] = 'Q';                          // a one-character code
    TextToAnsiField(QStringLiteral("Łódź"), n.text, 30);
    n.flags = 0xA5;
    dialog.prepare(QStringLiteral("x"), n);
    // OK is pressed with no edit in between, so all loaded bytes must come back, even flag bits
    // 4-7 of 0xA5, which the edited record in the test above loses.
    dialog.okButton()->click();
    EXPECT_EQ(std::memcmp(n.voiceMessages, loaded, 3), 0);
    EXPECT_EQ(n.tcpCode[0], 'Q');
    EXPECT_EQ(AnsiFieldToText(n.text, 30), QStringLiteral("Łódź"));
    EXPECT_EQ(n.flags, 0xA5);
    EXPECT_TRUE(feedback.popUps.isEmpty());

    // Typed, the same identifiers are refused and named.
    dialog.prepare(QStringLiteral("x"), n);
    texts()->enterText(2, 1, QStringLiteral("0,G,1"));
    dialog.okButton()->click();
    // The one accepted identifier moves up from third place to the first byte, and a zero follows
    // it.
    EXPECT_EQ(n.voiceMessages[0], '1');
    EXPECT_EQ(n.voiceMessages[1], 0);
    ASSERT_FALSE(feedback.popUps.isEmpty());
    EXPECT_TRUE(feedback.popUps[0].contains(QStringLiteral("0, G"))) << feedback.popUps[0].toStdString();
}
