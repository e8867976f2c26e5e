// The SIM/WiFi options page, the general options' codec with its views (site name of the
// zones page, clock panel of the communication page) and the e-mail settings.
#include <gtest/gtest.h>

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <algorithm>
#include <cstring>
#include <vector>

#include "image/sms_centres.h"
#include "image/bytes.h"
#include "image/program_defaults.h"
#include "image/text_fields.h"
#include "pages/options/clock_panel.h"
#include "pages/options/options_page.h"
#include "pages/zones/zones_page.h"
#include "support/page_fixture.h"
#include "support/random_fill.h"
#include "widgets/grid_kit.h"

using namespace kyr;

namespace {

using test::copyOf;

// Each line holds a number and a name, both closed by "#". The three entries get the list
// positions 0 to 2, which the selection test relies on.
SmsCentreList centres() {
    return ParseSmsCentres(QByteArray("+48601000310#Plus#\r\n+48501200777#Orange#\r\n+48602951111#T-Mobile#\r\n"));
}

// One record of general options is spread over three widgets: the options page, the site name on
// the zones page and the clock panel. r and c are references into h and page, and the page takes
// smsCentres in its constructor, so the order of members must stay.
struct OptionsFixture : ::testing::Test {
    test::TextsLoaded textsLoaded;
    test::ModelHolder h;
    SettingsRecords& r = h.records();
    SmsCentreList smsCentres = centres();
    OptionsPage page{*h.model, h.feedback, smsCentres};
    ZonesPage zones{*h.model, h.feedback};
    ClockPanel clock{h.feedback};
    const OptionsPage::Controls& c = page.controls();

    // Registers the two outside views with the page's codec. From then on GeneralOptionsToGUI and
    // GUIToGeneralOptions serve them too; without this the site name and clock fields would be
    // neither shown nor stored.
    OptionsFixture() {
        page.generalOptions().addView(SiteNameView(zones.controls().siteName));
        page.generalOptions().addView(clock.view());
    }
    void show() {
        page.GeneralOptionsToGUI();
        page.EmailSettingsToGUI();
    }
    void store() {
        page.GUIToEmailSettings();
        page.GUIToGeneralOptions();
    }
};

// Text fields as storing them again leaves them.
using test::normalizeNarrow;
// Decodes and encodes the field once, as showing and storing do. left counts characters while the
// field size is in bytes, so a text with Polish letters may still be shortened when it is encoded.
void normalizeUtf8(uint8_t* f, int n) { TextToUtf8Field(Utf8FieldToText(f, n).left(n), f, n); }

// Random bytes go in first, over the whole records, and the text fields are then overwritten with
// readable text. The other way round the texts would be lost, and random bytes in a text field
// need not survive decoding.
void fillOptions(test::RandomFill& fill, GeneralOptions& o, WifiSettings& w) {
    fill.bytes(o.bytes());
    fill.bytes(w.bytes());
    fill.utf8Field(o.siteName, 20);
    fill.narrowField(o.simPin, 4, QStringLiteral("0123456789"));
    fill.narrowField(o.modemNumber, 16, QStringLiteral("+0123456789"));
    fill.narrowField(o.smsCentre, 16, QStringLiteral("+0123456789"));
    fill.narrowField(o.ussdCode, 9, QStringLiteral("*#0123456789"));
    fill.narrowField(w.ssid, 31);
    fill.narrowField(w.key, 32);
    // A valid host most of the time; a short one gets the default (tested on its own).
    do fill.utf8Field(w.timeServerHost, 60);
    while (Utf8FieldToText(w.timeServerHost, 60).size() < 5);
}

// What storing the shown general options does to a record.
void expectedOptions(GeneralOptions& o) {
    // Only the fields named in this function may change when stored; a byte of any other field is
    // expected back exactly as it was loaded.
    normalizeUtf8(o.siteName, 20);
    // The PIN: one of another length than four stays as loaded until it is edited.
    normalizeNarrow(o.modemNumber, 16);
    normalizeNarrow(o.smsCentre, 16);
    // Left empty on purpose: a reaction above 3 has no item to select, and the expected record
    // keeps it.
    if (o.callReaction > 3) { /* no such item: kept */ }
    // The numbers of spin boxes (call times and limits, SMS wait, account minimum, clock
    // correction, time zone): out of range shown at the limit, kept as loaded unless edited.
    TextToFullWidthField(FullWidthFieldToText(o.ussdCode, 10), o.ussdCode, 10);
    // remoteAccess: a byte above 127 shows off and is kept unless edited.
}

void expectedWifi(WifiSettings& w) {
    // The network name may use all 32 bytes with no closing zero, so it goes through the
    // full-width functions, unlike the key below.
    TextToFullWidthField(FullWidthFieldToText(w.ssid, 32), w.ssid, 32);
    normalizeNarrow(w.key, 32);
    // channel: out of range shown at the limit, kept as loaded unless edited.
    // staticIp: a byte other than 0 or 1 is shown ticked and kept unless edited.
    normalizeUtf8(w.timeServerHost, 60);
}

void fillEmail(test::RandomFill& fill, EmailSettings& e) {
    fill.bytes(e.bytes());
    fill.narrowField(e.server, 30);
    fill.narrowField(e.user, 30);
    fill.narrowField(e.password, 30);
    fill.narrowField(e.senderAddress, 30);
    fill.utf8Field(e.senderName, 30);
}

void expectedEmail(EmailSettings& e) {
    // The sender name is left out of this loop because it is UTF-8, while these four are
    // single-byte text.
    for (uint8_t* f : {e.server, e.user, e.password, e.senderAddress}) normalizeNarrow(f, 30);
    normalizeUtf8(e.senderName, 30);
    // Done after the normalising, on the text as it will be stored: "a b" becomes "a_b".
    BlanksToUnderscores(e.senderName, 31);
    // The flags active, viaBridge and smsOnFailure are kept as loaded unless edited.
    // dailyLimit: above 500 shown as 500, kept as loaded unless edited.
}

} // namespace

TEST_F(OptionsFixture, GeneralOptionsRandomRoundTrip) {
    for (unsigned seed = 1; seed <= 40; ++seed) {
        test::RandomFill fill(seed);
        fillOptions(fill, r.generalOptions, r.wifiSettings);
        // Copied before anything is shown; the expected changes are applied to these copies and
        // not to what the page stored, so the two results stay independent.
        GeneralOptions options = r.generalOptions;
        WifiSettings wifi = r.wifiSettings;
        page.GeneralOptionsToGUI();
        page.GUIToGeneralOptions();
        expectedOptions(options);
        expectedWifi(wifi);
        // Compares byte by byte so that a failure names the seed and the offset, which leads
        // straight to the field.
        for (size_t k = 0; k < sizeof(GeneralOptions); ++k) {
            ASSERT_EQ(r.generalOptions[k], options[k]) << "seed " << seed << " OPT byte " << k;
        }
        for (size_t k = 0; k < sizeof(WifiSettings); ++k) {
            ASSERT_EQ(r.wifiSettings[k], wifi[k]) << "seed " << seed << " WIFI byte " << k;
        }
        // What the program stored comes back byte for byte.
        page.GeneralOptionsToGUI();
        // Storing must settle after one round: what the first round changed, such as a normalised
        // text, may not change again in the second.
        page.GUIToGeneralOptions();
        EXPECT_EQ(copyOf(r.generalOptions.bytes()), copyOf(options.bytes())) << "seed " << seed;
        EXPECT_EQ(copyOf(r.wifiSettings.bytes()), copyOf(wifi.bytes())) << "seed " << seed;
    }
    // The fill gives each record a time server host of at least five characters, because a shorter
    // one would raise an error box here.
    EXPECT_TRUE(h.feedback.errorBoxes.isEmpty());
}

TEST_F(OptionsFixture, BytesOfOtherPagesAreNeverTouched) {
    // Bytes shown by the inputs, modules, radio, logic, touch-panel, screen-editor and
    // integration pages, or by the communication page's own codec, and the unused ones.
    const std::vector<std::pair<int, int>> foreignOptions = {{66, 1}, {79, 2}, {84, 13}, {102, 42}};
    for (unsigned seed = 100; seed < 110; ++seed) {
        test::RandomFill fill(seed);
        fillOptions(fill, r.generalOptions, r.wifiSettings);
        const auto before = copyOf(r.generalOptions.bytes());
        const auto wifiBefore = copyOf(r.wifiSettings.bytes());
        show();
        // The user changes every control of the page.
        for (QCheckBox* b : page.findChildren<QCheckBox*>()) b->setChecked(!b->isChecked());
        // Only checkable groups have a state to flip. Flipping instead of setting makes a real
        // change whatever the random record loaded.
        for (QGroupBox* g : page.findChildren<QGroupBox*>())
            if (g->isCheckable()) g->setChecked(!g->isChecked());
        store();
        // Each pair is a first byte and a count: {84, 13} covers bytes 84 to 96 and {102, 42}
        // covers 102 to 143.
        for (const auto& [from, count] : foreignOptions)
            for (int k = from; k < from + count; ++k) ASSERT_EQ(r.generalOptions[size_t(k)], before[size_t(k)]) << k;
        // Bits of bytes 99 and 100 that other pages own.
        EXPECT_EQ(r.generalOptions[99] & 0xF0, before[99] & 0xF0);
        // Here the page shares single bits with others: in byte 100 bits 3 and 6 must stay, and in
        // byte 101 all but bit 0. The remaining bits may change, as the boxes were just flipped.
        EXPECT_EQ(r.generalOptions[100] & 0x48, before[100] & 0x48);
        EXPECT_EQ(r.generalOptions[101] & 0xFE, before[101] & 0xFE);
        for (int k : {0, 1, 2, 3, 105, 106, 107, 129, 191}) ASSERT_EQ(r.wifiSettings[size_t(k)], wifiBefore[size_t(k)]) << k;
        // Bytes 194 to 643 and, below, 73 to 103 lie outside what this page stores, so not even a
        // long text may spill into them.
        for (int k = 194; k < 644; ++k) ASSERT_EQ(r.wifiSettings[size_t(k)], wifiBefore[size_t(k)]) << k;
        for (int k = 73; k < 104; ++k) ASSERT_EQ(r.wifiSettings[size_t(k)], wifiBefore[size_t(k)]) << k;
    }
}

TEST_F(OptionsFixture, EmailSettingsRandomRoundTrip) {
    for (unsigned seed = 1; seed <= 30; ++seed) {
        test::RandomFill fill(seed);
        fillEmail(fill, r.emailSettings);
        // The copy is taken before the page sees the record and turned into the expected result
        // afterwards, as for the general options.
        EmailSettings e = r.emailSettings;
        page.EmailSettingsToGUI();
        page.GUIToEmailSettings();
        expectedEmail(e);
        for (size_t k = 0; k < sizeof(EmailSettings); ++k) {
            ASSERT_EQ(r.emailSettings[k], e[k]) << "seed " << seed << " SMTP byte " << k;
        }
        page.EmailSettingsToGUI();
        page.GUIToEmailSettings();
        EXPECT_EQ(copyOf(r.emailSettings.bytes()), copyOf(e.bytes()));
    }
}

TEST_F(OptionsFixture, DefaultsOfANewConfigurationAreShown) {
    // Both records are emptied first, so what the page shows below can come only from
    // SetDefaultSettings.
    r.generalOptions.fill(0);
    r.wifiSettings.fill(0);
    TestTransmissionSettings test{};
    SetDefaultSettings(test, r.generalOptions, r.commSettings, r.wifiSettings, ProgramDefaults::builtIn());
    page.GeneralOptionsToGUI();
    EXPECT_TRUE(c.call_active->isChecked());
    EXPECT_TRUE(c.sms_active->isChecked());
    EXPECT_TRUE(c.sms_control_active_check->isChecked());
    EXPECT_TRUE(c.replysms->isChecked());
    EXPECT_FALSE(c.no_sim_card->isChecked());
    EXPECT_EQ(c.calltime->value(), 20);
    EXPECT_TRUE(c.enablelocalapk->isChecked());
    EXPECT_TRUE(c.push_en->isChecked());
    EXPECT_TRUE(c.wifiactive->isChecked());
    EXPECT_EQ(c.wifimode->checkedId(), 0);
    EXPECT_EQ(c.ssid_edit->text(), QStringLiteral("KyrGSMIP64"));
    // Compared with the defaults object and not with a literal, so the test follows when a default
    // changes.
    EXPECT_EQ(c.wpa_edit->text(), ProgramDefaults::builtIn().wifiKey);
    EXPECT_EQ(clock.controls().gmtvalue->value(), 1);
    EXPECT_EQ(clock.controls().ntpserverURL->text(), ProgramDefaults::builtIn().timeServerHost);
    EXPECT_FALSE(c.mobile_connection_enabled->isChecked());
}

TEST_F(OptionsFixture, WifiInterfaceGroupAndMode) {
    // The interface is a 32-bit number at byte 4: 0 is off, and a chosen mode is stored as its
    // button id plus one, so button 0 gives 1 and button 1 gives 2. With 0 no button is checked
    // and the id reads -1.
    putU32(r.wifiSettings.data() + 4, 0);
    page.GeneralOptionsToGUI();
    EXPECT_FALSE(c.wifiactive->isChecked());
    EXPECT_EQ(c.wifimode->checkedId(), -1);
    page.GUIToGeneralOptions();
    EXPECT_EQ(getU32(r.wifiSettings.data() + 4), 0u);

    // Checking the group picks the access point when no mode is chosen.
    c.wifiactive->setChecked(true);
    // Called by hand because setChecked does not emit the clicked signal a user's click would.
    page.wifiactiveClick();
    EXPECT_EQ(c.wifimode->checkedId(), 0);
    page.GUIToGeneralOptions();
    EXPECT_EQ(getU32(r.wifiSettings.data() + 4), 1u);

    c.wifimode->button(1)->setChecked(true);
    page.wifimodeChange();
    EXPECT_FALSE(c.wifichannel->isEnabled());
    page.GUIToGeneralOptions();
    EXPECT_EQ(getU32(r.wifiSettings.data() + 4), 2u);

    // The access point enables the channel and clears the static address.
    c.staticipgroup->setChecked(true);
    c.wifimode->button(0)->setChecked(true);
    page.wifimodeChange();
    EXPECT_TRUE(c.wifichannel->isEnabled());
    EXPECT_FALSE(c.staticipgroup->isChecked());

    // A mode this program does not know keeps its value while the group stays checked.
    putU32(r.wifiSettings.data() + 4, 7);
    page.GeneralOptionsToGUI();
    EXPECT_TRUE(c.wifiactive->isChecked());
    EXPECT_EQ(c.wifimode->checkedId(), -1);
    page.GUIToGeneralOptions();
    EXPECT_EQ(getU32(r.wifiSettings.data() + 4), 7u);
}

TEST_F(OptionsFixture, SmsCentreListSelection) {
    ASSERT_EQ(c.centrum_combo->count(), 3);
    // The list is never stored itself; its selection is found by looking up the number held in the
    // record.
    TextToAnsiField(QStringLiteral("+48501200777"), r.generalOptions.smsCentre, 16);
    page.GeneralOptionsToGUI();
    EXPECT_EQ(c.centrum_combo->currentText(), QStringLiteral("Orange"));

    // A number that is not in the list leaves the selection as it was.
    TextToAnsiField(QStringLiteral("+48111222333"), r.generalOptions.smsCentre, 16);
    page.GeneralOptionsToGUI();
    EXPECT_EQ(c.smscenter->text(), QStringLiteral("+48111222333"));
    EXPECT_EQ(c.centrum_combo->currentText(), QStringLiteral("Orange"));

    // Picking an entry copies its number into the edit, and storing reads the edit. Showing the
    // record again then finds the same entry, at index 2.
    page.centrum_comboClick(2);
    EXPECT_EQ(c.smscenter->text(), QStringLiteral("+48602951111"));
    page.GUIToGeneralOptions();
    EXPECT_EQ(AnsiFieldToText(r.generalOptions.smsCentre, 16), QStringLiteral("+48602951111"));
    page.GeneralOptionsToGUI();
    EXPECT_EQ(c.centrum_combo->currentIndex(), 2);
}

TEST_F(OptionsFixture, SenderNameBlanksAreStoredAsUnderscores) {
    c.smtpgrid->setCellText(SmtpRow::SenderName, 1, QStringLiteral("Alarm dom łąka"));
    // The blanks are replaced when the name is stored, and the grid shows the underscores once the
    // record is read back.
    page.GUIToEmailSettings();
    EXPECT_EQ(Utf8FieldToText(r.emailSettings.senderName, 30), QStringLiteral("Alarm_dom_łąka"));
    page.EmailSettingsToGUI();
    EXPECT_EQ(c.smtpgrid->cellText(SmtpRow::SenderName, 1), QStringLiteral("Alarm_dom_łąka"));

    // A typed name is kept within 30 bytes of UTF-8.
    c.smtpgrid->enterText(SmtpRow::SenderName, 1, QStringLiteral("ąąąąąąąąąąąąąąąąą"));
    // Each "ą" takes two bytes in UTF-8, so 15 of them fill the 30 bytes and the rest is cut,
    // without splitting a letter.
    EXPECT_EQ(c.smtpgrid->cellText(SmtpRow::SenderName, 1), QString(15, u'ą'));
}

TEST_F(OptionsFixture, PinIsStoredOnlyWithFourCharacters) {
    TextToAnsiField(QStringLiteral("1234"), r.generalOptions.simPin, 4);
    page.GeneralOptionsToGUI();
    EXPECT_EQ(c.pinedit->text(), QStringLiteral("1234"));
    EXPECT_TRUE(c.pinedit->isEnabled());
    // Three characters are not a PIN: the stored one is emptied and the old "1234" does not stay.
    // A loaded PIN of the wrong length that nobody edits is a different case and is kept.
    c.pinedit->setText(QStringLiteral("123"));
    page.GUIToGeneralOptions();
    EXPECT_EQ(r.generalOptions.simPin[0], 0);

    r.generalOptions.simPin[0] = 0;
    page.GeneralOptionsToGUI();
    EXPECT_TRUE(c.pinedit->text().isEmpty());
    EXPECT_EQ(c.pinedit->maxLength(), 4);
    // Shown as "*" until revealed.
    EXPECT_EQ(c.pinedit->echoMode(), QLineEdit::Password);
    c.showpin->setChecked(true);
    page.showpinClick();
    EXPECT_EQ(c.pinedit->echoMode(), QLineEdit::Normal);
}

TEST_F(OptionsFixture, UssdExamplesAndTheUssdField) {
    // Looks the entry up by its text, so the test does not depend on its place in the list;
    // findText returns -1 when it is missing. Only the code in front of the blank goes into the
    // edit.
    const int nju = c.examplecodes->findText(QStringLiteral("*127*1# NJU"));
    ASSERT_GE(nju, 0);
    page.examplecodesChange(nju);
    EXPECT_EQ(c.ussdcode->text(), QStringLiteral("*127*1#"));

    // Ten characters fill the field without running into the account minimum after it.
    r.generalOptions.minMoney = 42;
    page.GeneralOptionsToGUI();
    c.ussdcode->setText(QStringLiteral("*100*1234#"));
    page.GUIToGeneralOptions();
    EXPECT_EQ(r.generalOptions.minMoney, 42);
    EXPECT_EQ(FullWidthFieldToText(r.generalOptions.ussdCode, 10), QStringLiteral("*100*1234#"));
}

TEST_F(OptionsFixture, LongestSsidAndKeyStayInTheirFields) {
    page.GeneralOptionsToGUI();
    // 40 characters are more than the 32 bytes of either field; both texts must be cut at 32 and
    // come back at that length with nothing of the neighbouring fields read along.
    c.ssid_edit->setText(QString(40, u'N'));
    c.wpa_edit->setText(QString(40, u'k'));
    page.GUIToGeneralOptions();
    EXPECT_EQ(FullWidthFieldToText(r.wifiSettings.ssid, 32), QString(32, u'N'));
    EXPECT_EQ(AnsiFieldToText(r.wifiSettings.key, 32), QString(32, u'k'));
    page.GeneralOptionsToGUI();
    EXPECT_EQ(c.ssid_edit->text(), QString(32, u'N'));
    EXPECT_EQ(c.wpa_edit->text(), QString(32, u'k'));
}

TEST_F(OptionsFixture, PolishTextsTravelAsUtf8) {
    zones.controls().siteName->setText(QStringLiteral("Dom Łódź żółć"));
    c.smtpgrid->setCellText(SmtpRow::SenderName, 1, QStringLiteral("Źdźbło"));
    // Shows only the general options, so the sender name typed into the e-mail grid stays for the
    // store below, while the site name has to be typed again.
    page.GeneralOptionsToGUI();   // shows the record: the site name is empty
    zones.controls().siteName->setText(QStringLiteral("Dom Łódź żółć"));
    clock.controls().ntpserverURL->setText(QStringLiteral("czas.zażółć.pl"));
    store();
    // Seven of the thirteen characters take two bytes, so the name fills its 20 bytes exactly.
    // Reading it as a C string also checks that a zero follows.
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(r.generalOptions.siteName)), QStringLiteral("Dom Łódź żółć").toUtf8());
    // The controls are emptied first, so the texts found after show must come from the records.
    zones.controls().siteName->clear();
    clock.controls().ntpserverURL->clear();
    c.smtpgrid->setCellText(SmtpRow::SenderName, 1, {});
    show();
    EXPECT_EQ(zones.controls().siteName->text(), QStringLiteral("Dom Łódź żółć"));
    EXPECT_EQ(clock.controls().ntpserverURL->text(), QStringLiteral("czas.zażółć.pl"));
    EXPECT_EQ(c.smtpgrid->cellText(SmtpRow::SenderName, 1), QStringLiteral("Źdźbło"));
}

TEST_F(OptionsFixture, RemoteAccessMethod) {
    // The stored number is the method's button id plus one, and 0 means off; 2 therefore ticks the
    // box and selects id 1.
    r.generalOptions.remoteAccess = 2;
    page.GeneralOptionsToGUI();
    EXPECT_TRUE(c.mobile_connection_enabled->isChecked());
    EXPECT_EQ(c.mobile_connection_type->checkedId(), 1);
    EXPECT_EQ(c.mobile_connection_type->checkedButton()->text(),
              QStringLiteral("łączenie na życzenie aplikacji mobilnej  (sms [xxxx] deviceup)"));
    c.mobile_connection_enabled->setChecked(false);
    page.GUIToGeneralOptions();
    EXPECT_EQ(r.generalOptions.remoteAccess, 0);

    // Off leaves the method as it was; over 127 is off.
    r.generalOptions.remoteAccess = 200;
    page.GeneralOptionsToGUI();
    EXPECT_FALSE(c.mobile_connection_enabled->isChecked());
    // The selection is left over from the value 2 shown earlier, since 200 does not name a method.
    // Ticking the box again stores this method, 1 + 1 = 2.
    EXPECT_EQ(c.mobile_connection_type->checkedId(), 1);
    c.mobile_connection_enabled->setChecked(true);
    page.mobile_connection_enabledCheckBoxClick();
    page.GUIToGeneralOptions();
    EXPECT_EQ(r.generalOptions.remoteAccess, 2);
}

TEST_F(OptionsFixture, ShortTimeServerHostTakesTheDefault) {
    page.GeneralOptionsToGUI();
    // Three characters are below the minimum of five, so the host is refused. The default then
    // goes into both the edit and the record, which keeps the two in step.
    clock.controls().ntpserverURL->setText(QStringLiteral("ntp"));
    clock.controls().NTPsychro->setChecked(false);   // checked whether or not synchronisation is on
    page.GUIToGeneralOptions();
    ASSERT_EQ(h.feedback.errorBoxes.size(), 1);
    EXPECT_EQ(h.feedback.errorBoxes[0], QStringLiteral("Niepoprawy adres serwera NTP\nPrzyjmuję default"));
    EXPECT_EQ(clock.controls().ntpserverURL->text(), ProgramDefaults::current().timeServerHost);
    EXPECT_EQ(Utf8FieldToText(r.wifiSettings.timeServerHost, 60), ProgramDefaults::current().timeServerHost);

    clock.controls().ntpserverURL->setText(QStringLiteral("ntp.example.pl"));
    page.GUIToGeneralOptions();
    // The count is still 1, so a long enough host raised no further message.
    EXPECT_EQ(h.feedback.errorBoxes.size(), 1);
}

TEST_F(OptionsFixture, TimeServerHostVisibleOnlyWithSynchronisation) {
    // isVisible is true only when the parent widgets are shown too, so without this the checks for
    // a visible field would fail whatever the options say.
    clock.show();
    r.generalOptions.timeOptions = 0;
    page.GeneralOptionsToGUI();
    EXPECT_FALSE(clock.controls().ntpserverURL->isVisible());
    // TimeServer is a bit number and not a mask, hence the shift.
    r.generalOptions.timeOptions = 1 << TimeOption::TimeServer;
    page.GeneralOptionsToGUI();
    EXPECT_TRUE(clock.controls().ntpserverURL->isVisible());
    EXPECT_TRUE(clock.controls().ntpserverLabel->isVisible());
    // The field must react to the box itself, before anything is stored or shown again.
    clock.controls().NTPsychro->setChecked(false);   // the user unticks it
    EXPECT_FALSE(clock.controls().ntpserverURL->isVisible());
}

TEST_F(OptionsFixture, ClockFieldsAreSignedBytes) {
    clock.controls().clockcorrect->setValue(-90);
    clock.controls().gmtvalue->setValue(-5);
    page.GUIToGeneralOptions();
    // Reads the bytes as signed: -90 is stored as 166 and -5 as 251.
    EXPECT_EQ(int8_t(r.generalOptions[81]), -90);
    EXPECT_EQ(int8_t(r.generalOptions[82]), -5);
    r.generalOptions[81] = uint8_t(int8_t(-120));
    page.GeneralOptionsToGUI();
    EXPECT_EQ(clock.controls().clockcorrect->value(), -90);   // shown at the nearest bound
}

TEST_F(OptionsFixture, ShortWpaKeyIsReportedWhenLeft) {
    // One character short of the minimum of eight. The check returns false and reports with one
    // pop-up and one beep, but it does not change the text.
    c.wpa_edit->setText(QStringLiteral("1234567"));
    EXPECT_FALSE(page.wpa_editExit());
    ASSERT_EQ(h.feedback.popUps.size(), 1);
    EXPECT_EQ(h.feedback.popUps[0], QStringLiteral("Za krótkie has?o ! min. 8 znaków"));
    EXPECT_EQ(h.feedback.errorBeeps, 1);
    // It is stored as typed all the same.
    page.GUIToGeneralOptions();
    EXPECT_EQ(AnsiFieldToText(r.wifiSettings.key, 32), QStringLiteral("1234567"));

    c.wpa_edit->setText(QStringLiteral("12345678"));
    EXPECT_TRUE(page.wpa_editExit());
    EXPECT_EQ(h.feedback.errorBeeps, 1);

    // Leaving the edit with the tab key runs the check.
    page.show();
    c.wpa_edit->setText(QString());
    // A made-up focus event stands for the tab key, so the test needs no real keyboard focus.
    // sendEvent delivers it before returning, which lets the event live on the stack and the beep
    // be counted at once. An empty key counts as too short as well.
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QCoreApplication::sendEvent(c.wpa_edit, &out);
    EXPECT_EQ(h.feedback.errorBeeps, 2);
}

TEST_F(OptionsFixture, InvalidAddressStoresAllOnes) {
    page.GeneralOptionsToGUI();
    c.ip_edit->setText(QStringLiteral("192.168.1.300"));
    c.ip_gateway->setText(QStringLiteral("192.168.1.1"));
    page.GUIToGeneralOptions();
    const uint8_t all[4] = {255, 255, 255, 255}, gw[4] = {192, 168, 1, 1};
    EXPECT_EQ(0, std::memcmp(r.wifiSettings.ip, all, 4));
    EXPECT_EQ(0, std::memcmp(r.wifiSettings.gateway, gw, 4));
}

TEST_F(OptionsFixture, EmailEnablingRules) {
    r.emailSettings.active = 1;
    r.emailSettings.viaBridge = 1;
    r.generalOptions.remoteAccess = 1;
    // Both records must be shown, because the bridge box depends on the e-mail flags in one and on
    // remote access in the other.
    page.GeneralOptionsToGUI();
    page.EmailSettingsToGUI();
    EXPECT_FALSE(c.smtpgrid->isEnabled());
    EXPECT_TRUE(c.sendemailviabridge->isEnabled());

    c.sendemailviabridge->setChecked(false);
    // While the bridge is used the server grid is disabled. Unticking the box hands control back
    // to the grid and the encryption group.
    page.sendemailviabridgeClick();
    EXPECT_TRUE(c.smtpgrid->isEnabled());
    EXPECT_TRUE(c.cryptoGroup->isEnabled());

    // Remote access switched off while e-mail is on: the bridge account cannot be used.
    c.sendemailviabridge->setChecked(true);
    page.sendemailviabridgeClick();
    c.mobile_connection_enabled->setChecked(false);
    page.mobile_connection_enabledCheckBoxClick();
    // The box is unticked as well as disabled, so that storing afterwards cannot keep the bridge
    // switched on without remote access.
    EXPECT_FALSE(c.sendemailviabridge->isChecked());
    EXPECT_FALSE(c.sendemailviabridge->isEnabled());

    c.mobile_connection_enabled->setChecked(true);
    page.mobile_connection_enabledCheckBoxClick();
    EXPECT_TRUE(c.sendemailviabridge->isEnabled());

    // E-mail itself is the other condition: with it off the box is disabled even though remote
    // access is on again.
    c.email_active->setChecked(false);
    page.email_activeCheckBoxClick();
    EXPECT_FALSE(c.sendemailviabridge->isEnabled());
}

TEST_F(OptionsFixture, SecretsOfTheGridsAreMasked) {
    EXPECT_TRUE(c.smtpgrid->isSecret(SmtpRow::Password, 1));
    EXPECT_TRUE(c.apngrid->isSecret(ApnRow::Password, 1));
    EXPECT_FALSE(c.smtpgrid->secretsShown());
    c.showSmtpPassword->setChecked(true);
    // No handler is called by the test here; ticking the box alone has to reach the grid. The
    // Wi-Fi key has a mask of its own and stays hidden.
    EXPECT_TRUE(c.smtpgrid->secretsShown());
    EXPECT_EQ(c.wpa_edit->echoMode(), QLineEdit::Password);
}

TEST_F(OptionsFixture, ModemNumberIsEmptiedForAFileLoad) {
    c.nrmodemu->setText(QStringLiteral("600100200"));
    page.EmptyModemNumberField();
    EXPECT_TRUE(c.nrmodemu->text().isEmpty());
}

TEST_F(OptionsFixture, MobileApplicationButtonsRunTheirHooks) {
    int opened = 0;
    // The hook is still unset, so the click has to check for that before calling it.
    c.screenEditorButton->click();   // nothing set yet: nothing happens
    page.openMobileScreenEditor = [&] { ++opened; };
    c.screenEditorButton->click();
    EXPECT_EQ(opened, 1);
}

// The three buttons that open the mobile application's windows say what they open, in
// Polish as given and in English as translated.
TEST_F(OptionsFixture, MobileApplicationButtonsCarryTheirCaptions) {
    struct Case {
        QPushButton* button;
        const char* polish;
        const char* english;
    };
    const Case cases[] = {
        {c.screenEditorButton, "Edycja ekranu aplikacji mobilnej", "Edit the mobile application screen"},
        {c.appSettingsButton, "Pokaż ekran ustawień aplikacji", "Show the application settings screen"},
        {c.storeQrButton, "Kody QR do pobrania aplikacji", "QR codes to download the application"},
    };
    for (const Case& k : cases) EXPECT_EQ(k.button->text(), QString::fromUtf8(k.polish));
    // Loading another language must relabel the buttons of the open page in place; the same
    // pointers are read again, and once more after the return to Polish.
    test::LoadProgramTexts(Language::English);
    for (const Case& k : cases) EXPECT_EQ(k.button->text(), QString::fromUtf8(k.english));
    test::LoadProgramTexts(Language::Polish);
    for (const Case& k : cases) EXPECT_EQ(k.button->text(), QString::fromUtf8(k.polish));
}

TEST_F(OptionsFixture, ValuesTheSpinBoxesCannotShowAreKeptUntilEdited) {
    // These zeros lie below what the boxes can show (15, 5 and 1), and 900 lies above the daily
    // limit of 500, so both ends of a range are covered.
    r.generalOptions.smsSendWait = 0;
    r.generalOptions.minMoney = 0;
    r.wifiSettings.channel = 0;
    putU16(r.emailSettings.data() + offsetof(EmailSettings, dailyLimit), 900);
    show();
    EXPECT_EQ(c.emailcounter->value(), 500);
    EXPECT_EQ(c.smssendtime->value(), 15);
    EXPECT_EQ(c.minmoney->value(), 5);
    EXPECT_EQ(c.wifichannel->value(), 1);
    // Nothing was moved, so the limits that the boxes show must not replace the loaded values.
    store();
    EXPECT_EQ(r.generalOptions.smsSendWait, 0);
    EXPECT_EQ(r.generalOptions.minMoney, 0);
    EXPECT_EQ(r.wifiSettings.channel, 0);
    EXPECT_EQ(getU16(r.emailSettings.data() + offsetof(EmailSettings, dailyLimit)), 900);

    // Moved by the user: his value.
    show();
    // Each new value differs from the one displayed, so it counts as an edit: 499 against the 500
    // shown for 900. Only then is the loaded number replaced.
    c.emailcounter->setValue(499);
    c.smssendtime->setValue(20);
    c.minmoney->setValue(6);
    c.wifichannel->setValue(7);
    store();
    EXPECT_EQ(r.generalOptions.smsSendWait, 20);
    EXPECT_EQ(r.generalOptions.minMoney, 6);
    EXPECT_EQ(r.wifiSettings.channel, 7);
    EXPECT_EQ(getU16(r.emailSettings.data() + offsetof(EmailSettings, dailyLimit)), 499);
}
