/*
 * Checks that the zones page carries settings between the in-memory records and its widgets
 * without losing or altering a byte it does not own. The usual path is to fill a record, let the
 * page show it, optionally change widgets, store it back and compare bytes with a copy taken
 * beforehand. Zones, phone numbers and e-mail addresses have their own records, while the contact
 * names share the info text section with the free text. That sharing makes the store order matter:
 * the section is cleared first, then names and text are written into it.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QToolButton>
#include <cstring>
#include <vector>

#include "image/bytes.h"
#include "image/text_fields.h"
#include "pages/zones/zones_page.h"
#include "support/page_fixture.h"
#include "support/random_fill.h"
#include "widgets/grid_kit.h"

using namespace kyr;

namespace {

using test::copyOf;

// Members are initialised in declaration order, and each needs the earlier ones: the page is built
// on the model in h, r refers into the records of h, and c into the page. Reordering them would
// bind references to objects not yet constructed. Since r is a reference, tests see what the page
// stores without fetching the records again.
struct ZonesFixture : ::testing::Test {
    test::TextsLoaded textsLoaded;
    test::ModelHolder h;
    ZonesPage page{*h.model, h.feedback};
    SettingsRecords& r = h.records();
    const ZonesPage::Controls& c = page.controls();
    kit::KitGrid* book() const { return c.phoneBook; }
};

using test::normalizeNarrow;

// Includes separators as well as digits and the plus sign, so random numbers also exercise the
// normalisation done on storing.
const QString phoneAlphabet = QStringLiteral("0123456789+- ()/");

} // namespace

TEST_F(ZonesFixture, ZonesRandomRoundTrip) {
    for (unsigned seed = 1; seed <= 40; ++seed) {
        test::RandomFill fill(seed);
        fill.bytes(r.zones.bytes());
        for (auto& z : r.zones.zone) fill.utf8Field(z.name, 20);
        // The expected bytes are copied before the page runs, because storing writes back into
        // r.zones itself. The comparison covers the whole section, so random values in unused
        // bytes have to survive too.
        ZoneSection e = r.zones;
        for (auto& z : e.zone) {
            z.name[20] = 0;   // a UTF-8 field always ends at its last byte
            // Entry and exit times beyond the editors' 600 s stay as loaded.
        }
        page.ZonesToGUI();
        page.GUIToZones();
        EXPECT_EQ(copyOf(r.zones.bytes()), copyOf(e.bytes())) << "seed " << seed;
    }
}

TEST_F(ZonesFixture, ZoneFieldsAndOwnedBits) {
    // With every bit set beforehand, any unused byte or unowned bit that the page clears shows up
    // as a difference below.
    r.zones.fill(0xFF);
    ZoneRecord& z = r.zones.zone[1];
    TextToUtf8Field(QStringLiteral("Piętro łazienka"), z.name, 20);
    z.entryTime = 30;
    z.exitTime = 45;
    z.fullArmTimers = 0xF5;    // timers 1 and 3
    z.nightArmTimers = 0xA2;   // timer 2
    z.options = 0xE4;          // 24-hour tamper only
    // The spy has to be connected before the zones are shown, since showing them already emits the
    // signal once.
    QSignalSpy names(&page, &ZonesPage::zoneNamesChanged);
    page.ZonesToGUI();
    const auto& zc = c.zones[1];
    EXPECT_EQ(zc.name->text(), QStringLiteral("Piętro łazienka"));
    EXPECT_EQ(zc.entryTime->value(), 30);
    EXPECT_EQ(zc.exitTime->value(), 45);
    EXPECT_TRUE(zc.fullArmTimers[0]->isChecked());
    EXPECT_FALSE(zc.fullArmTimers[1]->isChecked());
    EXPECT_TRUE(zc.fullArmTimers[2]->isChecked());
    EXPECT_TRUE(zc.nightArmTimers[1]->isChecked());
    EXPECT_TRUE(zc.tamper24h->isChecked());
    EXPECT_FALSE(zc.noEntryTimeNight->isChecked());
    EXPECT_FALSE(zc.timerOnlyArms->isChecked());
    // The names reach the online page's zone grid as soon as they are shown.
    ASSERT_EQ(names.count(), 1);
    EXPECT_EQ(names[0][0].toStringList().at(1), QStringLiteral("Piętro łazienka"));

    // Every option box off: bits 0-4 clear, bits 5-7 as loaded.
    zc.tamper24h->setChecked(false);
    // Only the low four bits belong to the boxes: 0xF5 is 1111 0101, and clearing the low half
    // leaves 1111 0000, which is 0xF0. The night timers are left alone, so 0xA2 must come back
    // unchanged.
    for (auto* b : zc.fullArmTimers) b->setChecked(false);
    zc.name->setText(QStringLiteral("Garaż"));
    zc.exitTime->setValue(600);
    page.GUIToZones();
    EXPECT_EQ(z.options, 0xE0);
    EXPECT_EQ(z.fullArmTimers, 0xF0);
    EXPECT_EQ(z.nightArmTimers, 0xA2);
    EXPECT_EQ(uint16_t(z.exitTime), 600);   // a copy: no reference to a packed member
    EXPECT_EQ(Utf8FieldToText(z.name, 20), QStringLiteral("Garaż"));
    EXPECT_EQ(z.unused21, 0xFF);
    EXPECT_EQ(z.unused29[4], 0xFF);
    // Renaming and storing together add exactly one signal to the one from showing.
    ASSERT_EQ(names.count(), 2);
    EXPECT_EQ(names[1][0].toStringList().at(1), QStringLiteral("Garaż"));
    EXPECT_EQ(zc.entryTime->maximum(), 600);
}

TEST_F(ZonesFixture, PhoneBookRandomRoundTrip) {
    for (unsigned seed = 1; seed <= 40; ++seed) {
        test::RandomFill fill(seed);
        fill.bytes(r.phoneNumbers.bytes());
        fill.bytes(r.emailAddresses.bytes());
        fill.bytes(r.infoText.bytes());
        for (int n = 0; n < 8; ++n) {
            fill.narrowField(r.phoneNumbers.number[n], 16, phoneAlphabet);
            fill.narrowField(r.emailAddresses.address[n], 30);
            fill.narrowField(r.infoText.phoneName[n], 20);
        }
        PhoneNumbers phones = r.phoneNumbers;
        EmailAddresses emails = r.emailAddresses;
        InfoText info = r.infoText;
        bool anyRefused = false;
        for (int n = 0; n < 8; ++n) {
            // Names and addresses are compared in their normalised form, because random bytes in
            // the fields need not come back literally.
            normalizeNarrow(emails.address[n], 30);
            normalizeNarrow(info.phoneName[n], 20);
            bool ok = false;
            const QString kept = NormalizePhoneNumber(AnsiFieldToText(phones.number[n], 16), &ok);
            if (ok)
                TextToAnsiField(kept, phones.number[n], 16);
            else
                anyRefused = true;   // 17 digits: the number stays as it was
        }
        // The feedback object keeps its boxes across all seeds, so only growth counts: a box must
        // appear exactly when some number of this seed was refused.
        const int boxesBefore = int(h.feedback.errorBoxes.size());
        page.PhonesToGUI(8);
        page.GUIToPhones(8);
        EXPECT_EQ(copyOf(r.phoneNumbers.bytes()), copyOf(phones.bytes())) << "seed " << seed;
        EXPECT_EQ(copyOf(r.emailAddresses.bytes()), copyOf(emails.bytes())) << "seed " << seed;
        EXPECT_EQ(copyOf(r.infoText.bytes()), copyOf(info.bytes())) << "seed " << seed;
        EXPECT_EQ(int(h.feedback.errorBoxes.size()) > boxesBefore, anyRefused) << "seed " << seed;
    }
}

TEST_F(ZonesFixture, PhoneBookWidthsAndNumbers) {
    r.phoneNumbers.fill(0);
    // Grid rows count from 1 because row 0 holds the headings, while record slots count from 0:
    // row 1 is stored in slot 0. The name is cut after 20 characters and the address after 30.
    book()->setCellText(1, PhoneColumn::Name, QStringLiteral("Bardzo długie imię i nazwisko"));
    book()->setCellText(1, PhoneColumn::Phone, QStringLiteral("+48 600-123-456"));
    book()->setCellText(1, PhoneColumn::Email, QStringLiteral("bardzo.dlugi.adres.email@przyklad.pl"));
    book()->setCellText(2, PhoneColumn::Phone, QStringLiteral(" +48 600"));
    page.GUIToPhones(8);
    EXPECT_EQ(AnsiFieldToText(r.infoText.phoneName[0], 20), QStringLiteral("Bardzo długie imię i"));
    EXPECT_EQ(AnsiFieldToText(r.phoneNumbers.number[0], 16), QStringLiteral("+48600123456"));
    EXPECT_EQ(AnsiFieldToText(r.emailAddresses.address[0], 30), QStringLiteral("bardzo.dlugi.adres.email@przyk"));
    EXPECT_EQ(AnsiFieldToText(r.phoneNumbers.number[1], 16), QStringLiteral("+48600"));   // blanks around are no part of it
    EXPECT_TRUE(h.feedback.errorBoxes.isEmpty());

    // Typed: separators go before the length is checked; too many digits are refused.
    book()->enterText(3, PhoneColumn::Phone, QStringLiteral("+48 (22) 123-45-67"));
    // The typed text has 18 characters, over the field's 16, but only 12 remain once the
    // separators are gone.
    EXPECT_EQ(book()->cellText(3, PhoneColumn::Phone), QStringLiteral("+48221234567"));
    book()->enterText(3, PhoneColumn::Phone, QStringLiteral("1234 5678 9012 3456 7"));
    EXPECT_EQ(book()->cellText(3, PhoneColumn::Phone), QStringLiteral("+48221234567"));   // kept, not cut
    ASSERT_EQ(h.feedback.errorBoxes.size(), 1);
    EXPECT_TRUE(h.feedback.errorBoxes[0].contains(QStringLiteral("1234 5678 9012 3456 7")));
    EXPECT_EQ(h.feedback.errorBeeps, 1);

    // A number set by the program that does not fit is refused on storing, never cut.
    TextToAnsiField(QStringLiteral("111"), r.phoneNumbers.number[4], 16);
    // setCellText puts the number in without the check that enterText triggers, so the 17 digits
    // are first refused by GUIToPhones. Row 5 is slot 4, which keeps its 111, and the second box
    // adds to the one from typing.
    book()->setCellText(5, PhoneColumn::Phone, QStringLiteral("12345678901234567"));
    page.GUIToPhones(8);
    EXPECT_EQ(AnsiFieldToText(r.phoneNumbers.number[4], 16), QStringLiteral("111"));
    EXPECT_EQ(h.feedback.errorBoxes.size(), 2);
}

TEST_F(ZonesFixture, PhonesToGuiShowsTheThreeSlots) {
    // Slot 7 is the last one and appears in row 8, so an offset error between slots and rows would
    // show here.
    TextToAnsiField(QStringLiteral("Anna"), r.infoText.phoneName[7], 20);
    TextToAnsiField(QStringLiteral("+4812"), r.phoneNumbers.number[7], 16);
    TextToAnsiField(QStringLiteral("a@b.pl"), r.emailAddresses.address[7], 30);
    page.PhonesToGUI(8);
    EXPECT_EQ(book()->cellText(8, PhoneColumn::Name), QStringLiteral("Anna"));
    EXPECT_EQ(book()->cellText(8, PhoneColumn::Phone), QStringLiteral("+4812"));
    EXPECT_EQ(book()->cellText(8, PhoneColumn::Email), QStringLiteral("a@b.pl"));
    EXPECT_EQ(book()->cellText(0, PhoneColumn::Phone), QStringLiteral("Numer tel."));
    EXPECT_EQ(book()->cellText(8, PhoneColumn::Number), QStringLiteral("8"));
}

TEST_F(ZonesFixture, InfoTextRoundTripAndStoreOrder) {
    for (unsigned seed = 1; seed <= 20; ++seed) {
        test::RandomFill fill(seed);
        fill.bytes(r.infoText.bytes());
        // Program-written text: lines joined by CR LF, zero-padded after it.
        QStringList lines;
        for (int k = 0, count = fill.number(1, 6); k < count; ++k) lines << fill.text(fill.number(0, 60), test::RandomFill::narrowAlphabet());
        QString text = lines.join(QStringLiteral("\r\n"));
        // Wipes the random fill from the field, including the byte after the 359 characters, so
        // nothing stale remains behind a shorter text.
        std::memset(r.infoText.text, 0, 360);
        TextToAnsiField(text, r.infoText.text, 359);
        for (int n = 0; n < 8; ++n) {
            std::memset(r.infoText.phoneName[n], 0, 21);
            TextToAnsiField(fill.text(fill.number(0, 20), test::RandomFill::narrowAlphabet()), r.infoText.phoneName[n], 20);
        }
        const auto before = copyOf(r.infoText.bytes());
        // Names and text must both be in the widgets before the section is cleared, as the clear
        // wipes the only other copy.
        page.PhonesToGUI(8);
        page.InfoTextToGUI();
        // As the pages are stored: the section cleared, the names, later the text.
        page.ClearInfoText();
        // Each of the two stores must leave the other's part of the shared section intact, or the
        // final comparison fails.
        page.GUIToPhones(8);
        page.GUIToInfoText();
        EXPECT_EQ(copyOf(r.infoText.bytes()), before) << "seed " << seed;
    }
}

TEST_F(ZonesFixture, InfoTextIsCutTo359Characters) {
    page.InfoTextToGUI();
    c.infoMemo->setPlainText(QString(400, u'x'));
    EXPECT_EQ(c.infoMemo->toPlainText().size(), 359);   // typing stops at the field's width
    page.ClearInfoText();
    page.GUIToInfoText();
    EXPECT_EQ(r.infoText.text[358], 'x');
    EXPECT_EQ(r.infoText.text[359], 0);
    // The section is 528 bytes: 360 of text and eight names of 21 bytes, 168 in all. No names are
    // stored here, so the rest stays zero.
    for (int k = 360; k < 528; ++k) EXPECT_EQ(r.infoText[size_t(k)], 0) << k;
    // Showing replaces what the memo held.
    page.ClearInfoText();
    page.InfoTextToGUI();
    EXPECT_TRUE(c.infoMemo->toPlainText().isEmpty());
}

TEST_F(ZonesFixture, TimerPanelRollsOutAndIn) {
    page.show();
    const auto& z = c.zones[0];
    // isVisibleTo asks about the panel relative to the page, so the result does not depend on the
    // page itself being on screen.
    EXPECT_FALSE(z.timersPanel->isVisibleTo(&page));
    z.timersToggle->click();
    EXPECT_TRUE(z.timersPanel->isVisibleTo(&page));
    z.timersToggle->click();
    EXPECT_FALSE(z.timersPanel->isVisibleTo(&page));
}

TEST_F(ZonesFixture, NewConfigurationEmptiesThePhoneBookButKeepsTheNames) {
    TextToAnsiField(QStringLiteral("Anna"), r.infoText.phoneName[0], 20);
    TextToAnsiField(QStringLiteral("123"), r.phoneNumbers.number[0], 16);
    TextToAnsiField(QStringLiteral("a@b.pl"), r.emailAddresses.address[0], 30);
    r.zones.zone[0].name[0] = 'Z';
    // Showing the old entries first makes the empty cells below meaningful: the second call has to
    // overwrite them.
    page.PhonesToGUI(8);
    page.ClearPhoneBook();
    page.PhonesToGUI(8);
    for (uint8_t b : r.phoneNumbers) ASSERT_EQ(b, 0);
    for (uint8_t b : r.emailAddresses) ASSERT_EQ(b, 0);
    EXPECT_EQ(book()->cellText(1, PhoneColumn::Phone), QString());
    EXPECT_EQ(book()->cellText(1, PhoneColumn::Email), QString());
    // The name survives because it lives in the info text section, which ClearPhoneBook leaves
    // alone.
    EXPECT_EQ(book()->cellText(1, PhoneColumn::Name), QStringLiteral("Anna"));
    EXPECT_EQ(r.zones.zone[0].name[0], 'Z');
}
