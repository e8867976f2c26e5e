// The module tabs: the keyfob receiver, door phone and NFC reader records shown and stored
// byte-exactly, the keyfob zone rule on the controls, the door phone presets and
// notification, and the commands the buttons queue.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <cstring>
#include <random>

#include "image/module_tab_records.h"
#include "pages/modules/module_tabs.h"
#include "pages/modules/modules_page.h"
#include "protocol/commands.h"
#include "support/fake_command_sink.h"
#include "support/page_fixture.h"

using namespace kyr;

namespace {

using Bytes = std::vector<uint8_t>;

// Fills the whole array from a generator started with the given seed. The cast keeps the low eight
// bits of each 32-bit draw, and the same seed gives the same bytes again, so a failing seed can be
// repeated.
template <size_t N>
void randomFill(std::array<uint8_t, N>& a, unsigned seed) {
    std::mt19937 random(seed);
    for (auto& b : a) b = uint8_t(random());
}

// Joins the settings records, the modules page and the module tabs around one model. Tests put
// bytes into r, let the tabs show and store them, then read r again; what the buttons queue lands
// in sink. The members are built in the order written, so page must stay above tabs, which takes
// it as an argument, and tabs above c, which refers to its controls.
struct TabsFixture : ::testing::Test {
    test::TextsLoaded textsLoaded;
    test::ModelHolder h;
    SettingsRecords& r = h.records();
    ModulesPage page{*h.model, h.feedback};
    test::FakeCommandSink sink;
    ModuleTabs tabs{*h.model, h.feedback, page};
    const ModuleTabs::Controls& c = tabs.controls();

    // The two NFC hooks let the page drive the tabs: when it changes the reader shown, it calls
    // them to store one reader and load the other. The keyfob receiver and the door phone have no
    // hook here, so the tests call their methods directly.
    TabsFixture() {
        page.BuildModuleNameList();
        tabs.setCommandSink(&sink);
        page.hooks.GUIToNFC = [this](int n) { tabs.GUIToNFC(n); };
        page.hooks.NFCToGUI = [this](int n) { tabs.NFCToGUI(n); };
    }
};

} // namespace

TEST_F(TabsFixture, RecordsSurviveShowingAndStoringAndOnlyOwnedBytesChange) {
    // Each record is shown right before it is stored. For the readers this order matters, since
    // one set of controls serves them all: storing reader 1 while reader 0 is shown would write
    // reader 0's values into it.
    auto showAndStore = [this] {
        tabs.KeyfobReceiverToGUI();
        tabs.GUIToKeyfobReceiver();
        tabs.DoorPhoneToGUI();
        tabs.GUIToDoorPhone();
        for (int n = 0; n < NfcReaderCount; ++n) {
            tabs.NFCToGUI(n);
            tabs.GUIToNFC(n);
        }
    };
    // The offsets give the three records different bytes: round 1 uses seeds 1, 11 and 21.
    for (unsigned seed : {1u, 2u, 3u}) {
        randomFill(r.keyfobReceiver, seed);
        randomFill(r.doorPhone, seed + 10);
        randomFill(r.nfcReaders, seed + 20);
        // These are copies, not references, so they keep the original bytes while showAndStore
        // changes the records.
        const auto keyfob = r.keyfobReceiver;
        const auto door = r.doorPhone;
        const auto nfc = r.nfcReaders;
        showAndStore();
        // Bytes no control owns stay: the keyfob receiver's tail, the door phone's
        // notification, the NFC readers' last byte; and every bit of the number and bit fields.
        EXPECT_TRUE(std::equal(keyfob.begin() + 258, keyfob.end(), r.keyfobReceiver.begin() + 258)) << seed;
        // The four buttons have 64 bytes each, so button 2 starts at byte 128. Its first byte must
        // come back exactly; its second only has to stay zero or non-zero, as a random value there
        // may be stored as another non-zero one. Bytes 256 and 257 follow the last button.
        for (int b = 0; b < 4; ++b) {
            EXPECT_EQ(r.keyfobReceiver[size_t(64 * b)], keyfob[size_t(64 * b)]) << "function and zones, button " << b;
            EXPECT_EQ(r.keyfobReceiver[size_t(64 * b + 1)] != 0, keyfob[size_t(64 * b + 1)] != 0);
        }
        EXPECT_EQ(r.keyfobReceiver[256], keyfob[256]);
        EXPECT_EQ(r.keyfobReceiver[257], keyfob[257]);
        EXPECT_TRUE(std::equal(door.begin() + 12, door.end(), r.doorPhone.begin() + 12)) << seed;
        // A reader takes 7 bytes, so byte 4 of reader 1 is byte 11 of the record. In byte 5 only
        // the low six bits are compared. Bytes 1 to 3 are not compared with the random original;
        // the second pass below covers them.
        for (int n = 0; n < NfcReaderCount; ++n) {
            EXPECT_EQ(r.nfcReaders[size_t(7 * n)], nfc[size_t(7 * n)]) << "zones and arming, reader " << n;
            EXPECT_EQ(r.nfcReaders[size_t(7 * n + 4)], nfc[size_t(7 * n + 4)]) << "relay mode and options";
            EXPECT_EQ(r.nfcReaders[size_t(7 * n + 5)] & 0x3F, nfc[size_t(7 * n + 5)] & 0x3F);
            EXPECT_EQ(r.nfcReaders[size_t(7 * n + 6)], nfc[size_t(7 * n + 6)]);
        }
        // A second pass changes nothing more.
        const auto keyfobOnce = r.keyfobReceiver;
        const auto doorOnce = r.doorPhone;
        const auto nfcOnce = r.nfcReaders;
        showAndStore();
        EXPECT_EQ(r.keyfobReceiver, keyfobOnce);
        EXPECT_EQ(r.doorPhone, doorOnce);
        EXPECT_EQ(r.nfcReaders, nfcOnce);
    }
}

TEST_F(TabsFixture, KeyfobZoneRuleOnEachButtonsOwnControls) {
    r.keyfobReceiver.fill(0);
    // The function sits in the low bits and the zones in the upper four, zone 1 lowest: 0b0101 is
    // zones 1 and 3, which makes the byte 0x52. B's byte is 0x33.
    r.keyfobReceiver[0] = uint8_t(2 | (0b0101 << 4));   // A: night toggle with zones 1 and 3
    r.keyfobReceiver[64] = uint8_t(3 | (0b0011 << 4));  // B: arm, zones 1 and 2
    tabs.KeyfobReceiverToGUI();
    const auto& a = c.buttons[0];
    const auto& b = c.buttons[1];
    // Loading leaves the two zones as they are, although the rule allows a toggle only one; the
    // rule acts when a zone is clicked.
    EXPECT_TRUE(a.zones[0]->isChecked());
    EXPECT_TRUE(a.zones[2]->isChecked()) << "shown as read";
    // B's function is not a toggle: another zone is fine.
    b.zones[3]->click();
    EXPECT_TRUE(b.zones[0]->isChecked() && b.zones[1]->isChecked() && b.zones[3]->isChecked());
    // A's next zone change resets it to zone 1.
    a.zones[1]->click();
    EXPECT_TRUE(a.zones[0]->isChecked());
    EXPECT_FALSE(a.zones[1]->isChecked());
    EXPECT_FALSE(a.zones[2]->isChecked());
    tabs.GUIToKeyfobReceiver();
    // A's byte is now 0x12, zone 1 alone; B's is 0xB3, with zone 4 added to zones 1 and 2. The
    // functions 2 and 3 are untouched.
    EXPECT_EQ(r.keyfobReceiver[0], uint8_t(2 | (1 << 4)));
    EXPECT_EQ(r.keyfobReceiver[64], uint8_t(3 | (0b1011 << 4)));
}

TEST_F(TabsFixture, KeyfobCommandsQueueTheirBlocks) {
    // The number shown counts from 1 and the one sent from 0, so 5 goes out as 4 in the first
    // request.
    c.keyfobNumber->setValue(5);
    c.deletepilotnb->click();
    c.addnewpilot->click();
    // Deleting all keyfobs asks first. The refused question queues nothing, so five clicks make
    // four requests but two questions.
    h.feedback.answer = false;
    c.deleteallpilots->click();
    h.feedback.answer = true;
    c.deleteallpilots->click();
    c.outputModes[1]->setCurrentIndex(2);
    c.outputTimes[1]->setValue(30);
    c.sendoutsconfig->click();
    ASSERT_EQ(sink.requests.size(), 4u);
    for (const auto& q : sink.requests) {
        EXPECT_EQ(q.command, CmdKeyfobReceiver);
        EXPECT_EQ(q.arguments.size(), 10u);
    }
    EXPECT_EQ(sink.requests[0].arguments, (Bytes{2, 4, 0, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(sink.requests[1].arguments, (Bytes{1, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(sink.requests[2].arguments[0], 3);
    // After the leading 4 come a mode and a time for each output. The second pair is 3 and 30: the
    // mode goes out as its index plus one, the time as shown.
    EXPECT_EQ(sink.requests[3].arguments, (Bytes{4, 1, 1, 3, 30, 1, 1, 1, 1, 0}));
    EXPECT_EQ(h.feedback.questions.size(), 2);
    // A full queue is said so.
    sink.accept = false;
    c.addnewpilot->click();
    EXPECT_EQ(h.feedback.errorBeeps, 1);
}

TEST_F(TabsFixture, DoorPhonePresetNotificationAndBolt) {
    // The record is a plain byte array, so it is viewed as the settings struct to be given its
    // defaults.
    ResetDoorPhoneSettings(*reinterpret_cast<DoorPhoneSettings*>(r.doorPhone.data()));
    tabs.DoorPhoneToGUI();
    EXPECT_EQ(c.impedance->currentIndex(), 2);
    EXPECT_EQ(c.echo->value(), 98);
    EXPECT_TRUE(c.dtmf->text().isEmpty());
    tabs.doorphone_typeClick(4);   // Kenwei
    EXPECT_EQ(c.echo->value(), 42);
    EXPECT_EQ(c.earphone->value(), 30);
    EXPECT_EQ(c.microphone->value(), 7);
    EXPECT_EQ(r.doorPhone[9], 98) << "the record takes the preset at the next store";
    tabs.GUIToDoorPhone();
    EXPECT_EQ(r.doorPhone[9], 42);
    EXPECT_EQ(r.doorPhone[11], 30);

    // The notification: Cancel changes nothing, OK stores it with the door phone's bytes.
    bool confirm = false;
    QString caption;
    // Takes the place of the notification dialog. It changes n even when it returns false, so the
    // comparison after the first click shows that a cancelled edit does not reach the record.
    tabs.editNotification = [&](const QString& text, EventNotification& n) {
        caption = text;
        n.smsRecipients = 0x05;
        return confirm;
    };
    const auto before = r.doorPhone;
    c.varpowiadomienie->click();
    EXPECT_EQ(caption, Ids(771));
    EXPECT_EQ(r.doorPhone, before);
    confirm = true;
    c.varpowiadomienie->click();
    EXPECT_EQ(r.doorPhone[12], 0x05);
    // The callback sets only the recipients, so the values in bytes 53 and 54 do not come from it.
    EXPECT_EQ(r.doorPhone[53], 107);
    EXPECT_EQ(r.doorPhone[54], 60);

    c.rygielopen->click();
    ASSERT_EQ(sink.requests.size(), 1u);
    EXPECT_EQ(sink.requests[0].command, CmdOpenBolt);
    EXPECT_EQ(sink.pollsDroppedAt, 0) << "the waiting polls go before the bolt is queued";
    EXPECT_TRUE(h.feedback.statuses.contains(Ids(772)));
}

TEST_F(TabsFixture, NfcReadersTamperPushRulesAndButtons) {
    ModuleConfigTable& table = r.moduleConfig;
    // Slots 32 and 33 are readers 1 and 2. Their records start at bytes 0 and 7, and their push
    // options are entries 0 and 1.
    table.slot[32].configured = table.slot[33].configured = 1;
    table.slot[33].tamperZone = 2;
    r.generalOptions.nfcPush[1] = 1;
    ResetNfcSection(*reinterpret_cast<NfcSection*>(r.nfcReaders.data()));
    // Clears the low three bits, the relay mode, and keeps the options in the other five.
    r.nfcReaders[7 + 4] = uint8_t((r.nfcReaders[7 + 4] & ~7) | 0);   // reader 2: relay off
    // No reader shown: the buttons send nothing.
    c.nfcRelayOnButton->click();
    EXPECT_TRUE(sink.requests.empty());
    page.FillModuleLists();
    // The page fills its own tamper combo, and its hook has the tabs fill the rest.
    page.ShowModulePage(33, page.names().at(33));
    EXPECT_EQ(page.controls().NFCstrefatamper->currentIndex(), 2);
    EXPECT_EQ(page.controls().NFCstrefatamper->currentText(), Tr(QStringLiteral("CAP_mod_zone_3")));
    EXPECT_TRUE(c.nfcPush->isChecked());
    EXPECT_FALSE(c.nfcRelayTime->isEnabled()) << "relay off";
    EXPECT_FALSE(c.nfcOutput->isEnabled());
    c.nfcRelayMode->setCurrentIndex(2);
    EXPECT_TRUE(c.nfcOutput->isEnabled());
    EXPECT_FALSE(c.nfcTimer1->isEnabled());
    c.nfcRelayOnButton->click();
    EXPECT_EQ(sink.pollsDroppedAt, 0);
    c.delateBondingButton->click();
    // The value follows the requests already queued: 0 for the first command and 1 for the second,
    // so the polls are dropped before each of them.
    EXPECT_EQ(sink.pollsDroppedAt, 1);
    ASSERT_EQ(sink.requests.size(), 2u);
    EXPECT_EQ(sink.requests[0].command, CmdNfcRelay);
    // The parameter is the reader's index from 0, so 1 stands for reader 2.
    EXPECT_EQ(sink.requests[0].parameter, 1);
    EXPECT_EQ(sink.requests[1].command, CmdDeletePairedPhones);
    EXPECT_EQ(sink.requests[1].parameter, 1);
    // Switching to reader 1 stores reader 2 (relay mode, push, tamper).
    c.nfcPush->setChecked(false);
    page.ShowModulePage(32, page.names().at(32));
    EXPECT_EQ(r.nfcReaders[7 + 4] & 7, 2);
    EXPECT_EQ(r.generalOptions.nfcPush[1], 0);
    EXPECT_EQ(table.slot[33].tamperZone, 2) << "kept when written back";
    EXPECT_EQ(tabs.lastNfcReader(), 0);
}

TEST_F(TabsFixture, LeavingTheNfcTabStoresTheReaderShown) {
    ModuleConfigTable& table = r.moduleConfig;
    table.slot[32].configured = 1;
    table.slot[8].configured = 1;   // an input expander beside it
    ResetNfcSection(*reinterpret_cast<NfcSection*>(r.nfcReaders.data()));
    page.FillModuleLists();
    page.ShowModulePage(32, page.names().at(32));
    ASSERT_EQ(page.currentTab(), TabNfcReader);
    c.nfcRelayTime->setValue(99);
    c.nfcPush->setChecked(true);
    page.controls().NFCstrefatamper->setCurrentIndex(3);
    // The 2 is the default relay time set by the reset; the 99 waits in the control until the
    // reader is left.
    EXPECT_EQ(r.nfcReaders[1], 2) << "not stored on every change";
    page.ShowModulePage(8, page.names().at(8));
    EXPECT_EQ(page.currentTab(), TabInputExpander);
    EXPECT_EQ(r.nfcReaders[1], 99);
    EXPECT_EQ(r.generalOptions.nfcPush[0], 1);
    EXPECT_EQ(table.slot[32].tamperZone, 3);
    // New records coming in are not overwritten by what the tab showed before.
    page.ShowModulePage(32, page.names().at(32));
    c.nfcRelayTime->setValue(50);
    // Stands for a settings read that brings 7 while the control still holds 50. Filling the lists
    // must not store the control first, or the 50 would replace the new value.
    r.nfcReaders[1] = 7;
    page.FillModuleLists();
    EXPECT_EQ(r.nfcReaders[1], 7);
}
