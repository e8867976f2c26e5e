// The inputs page: round trips of every input, the page's rules, copy and paste, the
// line kind of all inputs and the 2EOL/NC detection.
#include <gtest/gtest.h>

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTreeWidget>
#include <cstring>
#include <vector>

#include "image/bytes.h"
#include "image/module_records.h"
#include "image/text_fields.h"
#include "pages/inputs/inputs_page.h"
#include "pages/inputs/search2eolc_window.h"
#include "pages/notify/notification_editor.h"
#include "support/notification_expect.h"
#include "support/page_fixture.h"
#include "support/random_fill.h"
#include "widgets/grid_kit.h"

using namespace kyr;

namespace {

using test::copyOf;

// Runs the inputs page against settings records in memory, in both directions. One set of controls
// serves every input: InputToGUI or SelectInput loads a record into it, and GUIToInput or a move
// to another input stores it back. An edit therefore reaches its record only on storing, which is
// why many tests select a different input before they read the record. The feedback object in the
// model holder supplies the answers to questions and collects the questions, error boxes, beeps
// and status texts that the tests check.
struct InputsFixture : ::testing::Test {
    test::TextsLoaded textsLoaded;
    test::ModelHolder h;
    SettingsRecords& r = h.records();
    ModuleNames names = test::BuiltModuleNames();
    InputsPage page{*h.model, h.feedback, names};
    Tsearch2EOLCWindow window{h.feedback};
    const InputsPage::Controls& c = page.controls();

    // The inputs are reset before the tree is built because the node texts carry the input names,
    // as in "1. Wejscie 1".
    InputsFixture() {
        page.setDetectionWindow(&window);
        page.ResetInputs();
        page.RebuildInputTree(16);
    }
    // Takes the zero-based index and returns the record itself, so a test can write fields behind
    // the page's back. The page shows such a change only after the input is loaded again. Captions
    // count from one: input(3) appears as "4.".
    InputRecord& input(int n) { return r.inputs.input[n]; }
    uint8_t opt(std::size_t k) { return RecordOf(r, "OPT")[k]; }
    QString nodeText(int k) { return c.tree->topLevelItem(k)->text(0); }
};

// What showing and storing an input makes of it.
InputRecord expectedAfterRoundTrip(const InputRecord& in) {
    // Starts from a full copy, so every field not changed below is expected to come back byte for
    // byte, including values the editors cannot show.
    InputRecord e = in;
    // Index 20 is the byte after the 20 bytes of name text. It is expected to be zero after
    // storing, whatever it held before.
    e.name[20] = 0;
    // Untouched, the zones (none, or bytes other than 0/1), the sensitivity or output number
    // and the times beyond their editors' ranges stay as loaded.
    e.violation = test::ExpectedNotificationAfterRoundTrip(in.violation);
    e.restore = test::ExpectedNotificationAfterRoundTrip(in.restore);
    return e;
}

} // namespace

TEST_F(InputsFixture, RandomInputsChangeOnlyInOwnedFields) {
    for (unsigned seed = 1; seed <= 4; ++seed) {
        test::RandomFill fill(seed);
        fill.bytes(r.inputs.bytes());
        for (int n = 0; n < InputCount; ++n) {
            // Text fields are filled again with proper text, since arbitrary bytes would not
            // survive the conversion to a QString and back.
            fill.utf8Field(input(n).name, 20);
            fill.narrowField(input(n).violation.text, 30);
            fill.narrowField(input(n).restore.text, 30);
            // Mixes in two special cases: every fifth input has no zone, and every seventh is
            // output-driven, so its sensitivity field is read as an output number. Input 35, like
            // input 0, has both.
            if (n % 5 == 0) std::memset(input(n).zones, 0, 4);
            if (n % 7 == 0) SetLineKind(input(n), LineOutputDriven);
        }
        const InputSection before = r.inputs;
        // All inputs pass through the same controls one after another, so anything left over from
        // the previous input would show up as a changed byte in the next record.
        for (int n = 0; n < InputCount; ++n) {
            page.InputToGUI(n);
            page.GUIToInput(n);
        }
        for (int n = 0; n < InputCount; ++n) {
            const InputRecord e = expectedAfterRoundTrip(before.input[n]);
            ASSERT_EQ(copyOf(input(n).bytes()), copyOf(e.bytes())) << "seed " << seed << " input " << n;
        }
        // Stored once, the records survive further rounds unchanged.
        const InputSection once = r.inputs;
        // The second pass stores through GUIToInputPage instead of GUIToInput, so both ways of
        // storing have to leave settled records alone.
        for (int n = 0; n < InputCount; ++n) {
            page.InputToGUI(n);
            page.GUIToInputPage(n);
        }
        EXPECT_EQ(copyOf(r.inputs.bytes()), copyOf(once.bytes())) << "seed " << seed;
    }
}

TEST_F(InputsFixture, EveryFieldWhereItBelongs) {
    InputRecord& in = input(3);
    TextToUtf8Field(QStringLiteral("Kuchnia okno"), in.name, 20);
    // One byte holds both choices: the line kind in the low three bits and the input type above
    // them, so 9 << 3 selects entry 9 of the type list.
    in.kind = uint8_t((9 << 3) | Line2EolNo);
    in.options = 0x80 | 0x01 | 0x02 | 0x10 | 0x40;
    // The third zone byte is 5, neither 0 nor 1. It has to show as a ticked box and still be 5
    // after storing, because that box is never touched.
    std::memcpy(in.zones, "\x01\x00\x05\x00", 4);
    in.lockAfterAlarm = 200;
    in.sensitivity = 1250;
    in.maxViolationTime = 30;
    in.maxQuietTime = 600;
    in.inputDelay = 20;
    page.SelectInput(3);
    EXPECT_EQ(c.name->text(), QStringLiteral("Kuchnia okno"));
    EXPECT_EQ(c.caption->text(), QStringLiteral("4. Kuchnia okno"));
    EXPECT_EQ(c.lineKind->currentIndex(), Line2EolNo);
    EXPECT_EQ(c.type->currentIndex(), 9);
    EXPECT_TRUE(c.nightLine->isChecked());
    EXPECT_EQ(c.zoneLogic->checkedId(), 1);
    EXPECT_FALSE(c.checkWhenArming->isChecked());
    EXPECT_TRUE(c.onlyThreeAlarms->isChecked());
    EXPECT_EQ(c.radioLoss->checkedId(), 1);
    EXPECT_TRUE(c.zones[0]->isChecked());
    EXPECT_FALSE(c.zones[1]->isChecked());
    EXPECT_TRUE(c.zones[2]->isChecked());
    EXPECT_EQ(c.lock->value(), 200);
    EXPECT_EQ(+c.sensitivity->value(), 1250);
    EXPECT_EQ(c.maxViolation->value(), 30);
    EXPECT_EQ(c.maxQuiet->value(), 600);
    EXPECT_EQ(c.delay->value(), 20);
    EXPECT_TRUE(c.outputNumber->isHidden());
    EXPECT_FALSE(c.zoneLogicGroup->isEnabled()) << "type 10.24H has no zone logic";
    EXPECT_EQ(c.location->text(), QStringLiteral("Centrala-> I4"));

    c.userCannotLock->setChecked(true);
    // Two zones are ticked, yet the zone logic was disabled because type 9 has none. Changing to
    // type 0 enables it again without any change to the zones.
    c.type->setCurrentIndex(0);
    EXPECT_TRUE(c.zoneLogicGroup->isEnabled());
    // Moving to input 4 stores input 3. The reference "in" still points at that record, so the
    // checks below read the stored result.
    page.SelectInput(4);
    // Ticking userCannotLock adds 0x08 and nothing else: 0xD3 becomes 0xDB. The unary plus gives
    // EXPECT_EQ a promoted copy instead of a reference to the field.
    EXPECT_EQ(+in.options, 0x80 | 0x01 | 0x02 | 0x08 | 0x10 | 0x40);
    EXPECT_EQ(InputTypeOf(in), 0);
    EXPECT_EQ(LineKindOf(in), Line2EolNo);
    // The zone box was not changed: its byte stays as loaded.
    EXPECT_EQ(in.zones[2], 5);
}

TEST_F(InputsFixture, NoZoneStoresZoneOneButThePageKeepsShowingNone) {
    page.SelectInput(2);
    for (QCheckBox* z : c.zones) z->setChecked(false);
    // setChecked does not emit clicked, so the click handler is called by hand to run the page's
    // zone rule.
    page.s1checkboxClick();
    page.GUIToInput(2);
    // An edit that leaves no zone is stored as zone one, while an empty zone list that nobody
    // touched stays empty, as the random round trip expects. Storing does not reload the controls,
    // so the boxes remain clear until InputToGUI shows the record again.
    EXPECT_EQ(input(2).zones[0], 1);
    EXPECT_EQ(input(2).zones[1] + input(2).zones[2] + input(2).zones[3], 0);
    for (QCheckBox* z : c.zones) EXPECT_FALSE(z->isChecked());
    page.InputToGUI(2);
    EXPECT_TRUE(c.zones[0]->isChecked());
}

TEST_F(InputsFixture, OutputDrivenInputStoresTheOutputNumber) {
    // Sensitivity and output number share one field, and the line kind decides which editor it
    // belongs to. With LineOutputDriven the 7 goes to the output number, and the sensitivity
    // editor rests at its minimum.
    input(5).sensitivity = 7;
    SetLineKind(input(5), LineOutputDriven);
    page.SelectInput(5);
    EXPECT_FALSE(c.outputNumber->isHidden());
    EXPECT_EQ(c.outputNumber->value(), 7);
    EXPECT_EQ(+c.sensitivity->value(), c.sensitivity->minimum());
    c.outputNumber->setValue(12);
    page.SelectInput(6);
    EXPECT_EQ(+input(5).sensitivity, 12);
    // The same input as NO stores the sensitivity again.
    page.SelectInput(5);
    // Changing the kind swaps the editor at once, and the next store takes the shared field from
    // the sensitivity editor: 2000 replaces the 12.
    c.lineKind->setCurrentIndex(LineNO);
    EXPECT_TRUE(c.outputNumber->isHidden());
    c.sensitivity->setValue(2000);
    page.SelectInput(6);
    EXPECT_EQ(+input(5).sensitivity, 2000);
    EXPECT_EQ(LineKindOf(input(5)), LineNO);
}

// Values typed in the other tests, such as output 12 or sensitivity 2000, have to lie within these
// limits, because a Qt spin box clamps whatever setValue puts beyond them.
TEST_F(InputsFixture, EditorsAreLimitedToTheirFields) {
    EXPECT_EQ(c.lock->maximum(), 255);
    EXPECT_EQ(+c.sensitivity->minimum(), 100);
    EXPECT_EQ(+c.sensitivity->maximum(), 60000);
    EXPECT_EQ(c.maxViolation->maximum(), 600);
    EXPECT_EQ(c.outputNumber->minimum(), 1);
    EXPECT_EQ(c.outputNumber->maximum(), 40);
}

TEST_F(InputsFixture, TreeFollowsTheModulesThatCoverInputs) {
    ResetModuleTable(r.moduleConfig);
    // Besides rebuilding the tree, UpdateInputCount writes the count to
    // generalOptions.inputsInUse, so the record and the tree have to agree after each call.
    page.UpdateInputCount();
    EXPECT_EQ(page.inputCount(), 16);
    EXPECT_EQ(c.tree->topLevelItemCount(), 16);
    EXPECT_EQ(r.generalOptions.inputsInUse, 16);
    EXPECT_EQ(nodeText(0), QStringLiteral("1. Wejscie 1"));

    r.moduleConfig.slot[9].configured = 1;   // KM-I8-ZN:2, inputs 25-32
    page.UpdateInputCount();
    // The count does not stop at the last covered input: a module that ends at input 32 already
    // brings all 64 into use. Inputs between modules then exist without a location.
    EXPECT_EQ(page.inputCount(), 64);
    EXPECT_EQ(c.tree->topLevelItemCount(), 64);
    EXPECT_EQ(r.generalOptions.inputsInUse, 64);
    EXPECT_EQ(c.tree->topLevelItem(24)->childCount(), 1);
    EXPECT_EQ(c.tree->topLevelItem(24)->child(0)->text(0), QStringLiteral("KM-I8-ZN:2 I1"));
    EXPECT_EQ(c.tree->topLevelItem(3)->childCount(), 0) << "board inputs have no location node";
    EXPECT_EQ(c.tree->topLevelItem(40)->childCount(), 0) << "an input no module covers";
    page.SelectInput(40);
    EXPECT_TRUE(c.location->text().isEmpty());
    page.SelectInput(30);
    // The module starts at zero-based input 24, so index 30 is its seventh line (30 - 24 + 1),
    // shown as I7, and input I31 of the panel.
    EXPECT_EQ(c.location->text(), QStringLiteral("KM-I8-ZN:2 I7-> I31"));
}

TEST_F(InputsFixture, RebuildKeepsEditsOfTheShownInput) {
    page.SelectInput(0);
    c.name->setText(QStringLiteral("Drzwi"));
    r.moduleConfig.slot[8].configured = 1;
    r.moduleConfig.slot[8].inputCount = 8;
    // Changing the count rebuilds the tree and reloads the page, so the shown input has to be
    // stored first or the typed name would be lost.
    page.UpdateInputCount();
    EXPECT_EQ(Utf8FieldToText(input(0).name, 20), QStringLiteral("Drzwi"));
    EXPECT_EQ(nodeText(0), QStringLiteral("1. Drzwi"));
    // Detached (the drivers show new records): nothing is stored.
    c.name->setText(QStringLiteral("Stare"));
    page.setListHandlersAttached(false);
    // With the handlers detached, the rebuild skips storing and only loads. The typed "Stare" is
    // dropped, and the name box returns to the "Drzwi" of the record.
    page.RebuildInputTree(64);
    page.setListHandlersAttached(true);
    EXPECT_EQ(Utf8FieldToText(input(0).name, 20), QStringLiteral("Drzwi"));
    EXPECT_EQ(c.name->text(), QStringLiteral("Drzwi"));
}

TEST_F(InputsFixture, TreeSelectionAndButtonsMoveBetweenInputs) {
    page.SelectInput(0);
    c.name->setText(QStringLiteral("Pierwsze"));
    // Selecting a tree node acts like SelectInput: the input shown so far is stored before the new
    // one is loaded, so the typed name is already in record 0.
    c.tree->setCurrentItem(c.tree->topLevelItem(5));
    EXPECT_EQ(page.currentInput(), 5);
    EXPECT_EQ(Utf8FieldToText(input(0).name, 20), QStringLiteral("Pierwsze"));
    page.nextinputbuttonClick();
    EXPECT_EQ(page.currentInput(), 6);
    EXPECT_EQ(c.tree->currentItem(), c.tree->topLevelItem(6));
    page.SelectInput(15);
    // Index 15 is the last of the 16 inputs in use, so the button stays there instead of wrapping
    // round or entering unused records. The previous button stops at 0 in the same way.
    page.nextinputbuttonClick();
    EXPECT_EQ(page.currentInput(), 15) << "16 inputs in use";
    page.SelectInput(0);
    page.previnputbuttonClick();
    EXPECT_EQ(page.currentInput(), 0);
    // A click on a location node selects its input.
    r.moduleConfig.slot[9].configured = 1;
    r.moduleConfig.slot[9].firstInput = 24;
    r.moduleConfig.slot[9].inputCount = 8;
    page.UpdateInputCount();
    // Child nodes stand for a location, not an input of their own. Selecting one leads to its
    // parent's index, here 26.
    c.tree->setCurrentItem(c.tree->topLevelItem(26)->child(0));
    EXPECT_EQ(page.currentInput(), 26);
    // Detached handlers: the selection stores and shows nothing.
    page.setListHandlersAttached(false);
    c.tree->setCurrentItem(c.tree->topLevelItem(3));
    EXPECT_EQ(page.currentInput(), 26);
    page.setListHandlersAttached(true);
}

TEST_F(InputsFixture, TypingANameUpdatesCaptionTreeAndViolationText) {
    page.SelectInput(6);
    QSignalSpy edited(&page, &InputsPage::inputNameEdited);
    c.name->setText(QStringLiteral("Łazienka ćma"));
    // setText produces no key event, so the key handler is called directly.
    page.in_nameKeyUp();
    EXPECT_EQ(c.caption->text(), QStringLiteral("I7. Łazienka ćma"));
    EXPECT_EQ(nodeText(6), QStringLiteral("I7. Łazienka ćma")) << "the tree node as the caption";
    // The violation text is derived from the name: Polish letters lose their marks, and the
    // one-based input number follows in brackets, giving "Lazienka cma (7)" for index 6. The
    // signal below carries the zero-based index and the name as typed.
    EXPECT_EQ(c.violation->textGrid()->cellText(NotificationRow::Text, 1), QStringLiteral("Lazienka cma (7)"));
    ASSERT_EQ(edited.count(), 1);
    EXPECT_EQ(edited[0][0].toInt(), 6);
    EXPECT_EQ(edited[0][1].toString(), QStringLiteral("Łazienka ćma"));
}

TEST_F(InputsFixture, LineKindChangesIconVisibilityOfTheOutputNumber) {
    page.SelectInput(1);
    c.lineKind->setCurrentIndex(LineOutputDriven);
    EXPECT_FALSE(c.outputNumber->isHidden());
    c.lineKind->setCurrentIndex(LineEOL);
    EXPECT_TRUE(c.outputNumber->isHidden());
}

TEST_F(InputsFixture, ZoneRules) {
    page.SelectInput(0);
    EXPECT_FALSE(c.zoneLogicGroup->isEnabled());
    // click() toggles the box and emits clicked, which runs the page's zone rules. The second
    // ticked zone is what makes the zone logic available.
    c.zones[1]->click();
    EXPECT_TRUE(c.zoneLogicGroup->isEnabled());
    c.zoneLogic->button(1)->setChecked(true);
    c.zones[1]->click();   // back to one zone: the logic returns to its first choice
    EXPECT_FALSE(c.zoneLogicGroup->isEnabled());
    EXPECT_EQ(c.zoneLogic->checkedId(), 0);

    // "Linia impulsowa" with type 6: one zone only. The rule reads the page's box.
    c.impulseLine->setChecked(true);
    c.type->setCurrentIndex(ArmToggleType);
    c.zones[2]->click();
    // When the rule applies, the page falls back to zone one alone, undoing the click on the third
    // box.
    EXPECT_TRUE(c.zones[0]->isChecked());
    EXPECT_FALSE(c.zones[2]->isChecked());
    c.impulseLine->setChecked(false);
    c.zones[2]->click();
    EXPECT_TRUE(c.zones[2]->isChecked());
    // Switching the option on has to apply the rule to zones that are already ticked, not just to
    // later clicks on a zone.
    c.impulseLine->click();   // switched on by the user
    EXPECT_FALSE(c.zones[2]->isChecked());

    // The box, not the stored option, decides until the options are stored.
    c.impulseLine->setChecked(false);
    r.generalOptions.networkOptions = uint8_t(1u << NetworkOption::ImpulseLine);
    c.zones[3]->click();
    EXPECT_TRUE(c.zones[3]->isChecked());
    c.impulseLine->setChecked(true);
    // The type is moved away and back because a combo box emits no change signal when it is set to
    // the index it already has. The return to ArmToggleType runs the rule and clears the fourth
    // zone.
    c.type->setCurrentIndex(0);
    c.type->setCurrentIndex(ArmToggleType);
    EXPECT_FALSE(c.zones[3]->isChecked());
}

TEST_F(InputsFixture, CopyAndPasteTakeTheSettingsButNotTheName) {
    EXPECT_FALSE(c.paste->isEnabled()) << "nothing to paste yet";
    InputRecord& from = input(2);
    TextToUtf8Field(QStringLiteral("Źródło"), from.name, 20);
    from.kind = uint8_t((4 << 3) | LineEOL);
    from.options = 0x1F | 0x20 | 0x40;
    std::memcpy(from.zones, "\x00\x01\x01\x00", 4);
    from.lockAfterAlarm = 9;
    from.sensitivity = 3000;
    from.maxViolationTime = 11;
    from.maxQuietTime = 12;
    from.inputDelay = 40;
    from.violation.smsRecipients = 0x81;
    TextToAnsiField(QStringLiteral("Alarm"), from.violation.text, 30);
    from.restore.callRecipients = 0x02;
    page.SelectInput(2);
    page.CopyInputSettings();
    EXPECT_TRUE(c.paste->isEnabled());

    InputRecord& to = input(9);
    TextToUtf8Field(QStringLiteral("Cel"), to.name, 20);
    // Starting the target at 0 shows exactly which option bits are pasted: the source holds 0x7F
    // and 0x1F arrives, so 0x20 and 0x40 are left out.
    to.options = 0;
    to.sensitivity = 500;
    page.SelectInput(9);
    page.PasteInputSettings();
    EXPECT_EQ(c.name->text(), QStringLiteral("Cel"));
    // Leaving input 9 stores the page, so the pasted settings are in the record before the fields
    // are compared.
    page.SelectInput(10);
    EXPECT_EQ(Utf8FieldToText(to.name, 20), QStringLiteral("Cel"));
    EXPECT_EQ(to.kind, from.kind);
    EXPECT_EQ(+to.options, 0x1F) << "no MQTT bit, no radio-link choice";
    EXPECT_EQ(to.zones[1], 1);
    EXPECT_EQ(to.zones[2], 1);
    EXPECT_EQ(to.zones[0], 0);
    EXPECT_EQ(to.lockAfterAlarm, 9);
    EXPECT_EQ(+to.sensitivity, 3000);
    EXPECT_EQ(+to.maxViolationTime, 11);
    EXPECT_EQ(+to.maxQuietTime, 12);
    EXPECT_EQ(+to.inputDelay, 40);
    EXPECT_EQ(to.violation.smsRecipients, 0x81);
    EXPECT_EQ(AnsiFieldToText(to.violation.text, 30), QStringLiteral("Alarm"));
    EXPECT_EQ(to.restore.callRecipients, 0x02);
}

TEST_F(InputsFixture, ChangingTheLineKindOfAllInputsKeepsUnsavedEdits) {
    page.SelectInput(4);
    c.name->setText(QStringLiteral("Niezapisane"));
    h.feedback.answer = false;
    // The refused call still asks its question, which is why two questions are counted after the
    // second call and the text is read from index 1.
    page.SetAllInputsType(LineNC);
    EXPECT_EQ(LineKindOf(input(0)), LineNO) << "No changes nothing";
    h.feedback.answer = true;
    page.SetAllInputsType(Line2EolNc);
    ASSERT_EQ(h.feedback.questions.size(), 2);
    EXPECT_EQ(h.feedback.questions[1], QStringLiteral("Czy na pewno zmienić polaryzację wszystkich wejść?"));
    for (int n = 0; n < InputCount; ++n) EXPECT_EQ(LineKindOf(input(n)), Line2EolNc) << n;
    // The bulk change covers the shown input too. Its typed name has to be stored before the
    // records are changed, and the page reloaded afterwards so that the line kind box does not
    // show the old value.
    EXPECT_EQ(Utf8FieldToText(input(4).name, 20), QStringLiteral("Niezapisane"));
    EXPECT_EQ(c.name->text(), QStringLiteral("Niezapisane"));
    EXPECT_EQ(c.lineKind->currentIndex(), Line2EolNc);
    EXPECT_EQ(h.feedback.statuses.last(), QStringLiteral("Zmieniono polaryzację, pamiętaj o przesłaniu ustawień do centrali."));
    EXPECT_EQ(h.feedback.infoBeeps, 1);
}

TEST_F(InputsFixture, DetectionIsRefusedWithoutLineValuesSinceConnecting) {
    for (InputRecord& in : r.inputs.input) SetLineKind(in, Line2EolNc);
    // Without line values the click ends in an error box and a beep. The window stays closed, and
    // no line kind changes.
    page.I1Click();
    EXPECT_EQ(h.feedback.errorBoxes.size(), 1);
    EXPECT_EQ(h.feedback.errorBeeps, 1);
    EXPECT_FALSE(window.isVisible());
    for (const InputRecord& in : r.inputs.input) EXPECT_EQ(LineKindOf(in), Line2EolNc);

    // Values of an earlier connection do not count once a new one opens.
    LineValues values{};
    page.setLineValues(values, true);
    page.connectionOpened();
    page.I1Click();
    EXPECT_EQ(h.feedback.errorBoxes.size(), 2);
    // Closing the connection discards the values just as opening one does, so the third click is
    // refused as well.
    page.setLineValues(values, true);
    page.connectionClosed();
    page.I1Click();
    EXPECT_EQ(h.feedback.errorBoxes.size(), 3);
}

TEST_F(InputsFixture, DetectionFromPollValues) {
    for (InputRecord& in : r.inputs.input) SetLineKind(in, Line2EolNc);
    SetLineKind(input(1), LineNC);
    TextToUtf8Field(QStringLiteral("Salon"), input(0).name, 20);
    page.InputToGUI(0);   // the page shows input 1 as it is now
    LineValues values{};
    values.fill(5000);       // a real reading, but no 2EOL/NC: 2EOL/NC inputs become "Brak"
    values[0] = 1200;        // at rest
    values[1] = 2000;        // violated
    values[2] = 0;           // a short line says nothing: input 3 keeps its kind
    values[3] = 12000;       // an open line neither
    values[20] = 1200;       // not in use (16 inputs): nothing changes
    // The connection is opened before the values are set, because opening discards whatever was
    // received earlier.
    page.connectionOpened();
    page.setLineValues(values, true);
    page.SelectInput(5);
    c.name->setText(QStringLiteral("Edytowane"));
    // The click stores the shown input before the list is filled, so the name just typed into
    // input 6 is already in its record.
    page.I1Click();
    EXPECT_EQ(Utf8FieldToText(input(5).name, 20), QStringLiteral("Edytowane")) << "the list shows the names as typed";
    ASSERT_TRUE(window.isVisible());
    QListWidget* list = window.list();
    // The list has a row for every input, though 16 are in use. A row's index is thus the input's
    // index, and the rest appear unticked.
    ASSERT_EQ(list->count(), 64);
    EXPECT_EQ(list->item(0)->text(), QStringLiteral("1 Centrala->Salon [") + LineValueText(1200) + QStringLiteral("] [OK] 2EOLNC"));
    // The last 18 characters are exactly "[naruszony] 2EOLNC", which leaves the name and the
    // measured value out of this check.
    EXPECT_EQ(list->item(1)->text().right(18), QStringLiteral("[naruszony] 2EOLNC"));
    EXPECT_EQ(list->item(2)->text(), QStringLiteral("3 Centrala->Wejscie 3 [zwarcie] [Poza zakresem]"));
    EXPECT_EQ(list->item(0)->checkState(), Qt::Checked);
    EXPECT_TRUE(list->item(0)->flags() & Qt::ItemIsEnabled);
    EXPECT_EQ(list->item(2)->checkState(), Qt::Unchecked);
    EXPECT_FALSE(list->item(2)->flags() & Qt::ItemIsEnabled);
    EXPECT_EQ(list->item(20)->checkState(), Qt::Unchecked) << "an input not in use is not offered";
    EXPECT_TRUE(list->item(20)->text().startsWith(QStringLiteral("21 ->")));

    // No: nothing changes, the window hides.
    h.feedback.answer = false;
    window.applyClick();
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(LineKindOf(input(4)), Line2EolNc);

    page.I1Click();
    c.name->setText(QStringLiteral("Później"));   // typed while the window is open
    h.feedback.answer = true;
    // Applying stores the shown input first, so the name typed after the list was built survives.
    // The detected kinds are then written, and the page is loaded again.
    window.applyClick();
    EXPECT_EQ(h.feedback.questions.last(), QStringLiteral("Czy przepisać nowo wykryte ustawienia wejść do programu?"));
    EXPECT_EQ(LineKindOf(input(0)), Line2EolNc);
    // Input 2 was LineNC. Its reading of 2000 counts as a violated 2EOL/NC line, so detection
    // switches an input to this kind as well as away from it.
    EXPECT_EQ(LineKindOf(input(1)), Line2EolNc);
    EXPECT_EQ(LineKindOf(input(2)), Line2EolNc);
    EXPECT_EQ(LineKindOf(input(3)), Line2EolNc);
    // Input 5 was 2EOL/NC, but 5000 fits neither the resting nor the violated state, so it becomes
    // LineNone. Input 21 below keeps its kind despite a reading of 1200, since it is not in use.
    EXPECT_EQ(LineKindOf(input(4)), LineNone);
    EXPECT_EQ(LineKindOf(input(15)), LineNone);
    EXPECT_EQ(LineKindOf(input(20)), Line2EolNc);
    EXPECT_EQ(Utf8FieldToText(input(5).name, 20), QStringLiteral("Później"));
    EXPECT_EQ(c.lineKind->currentIndex(), LineNone);
    EXPECT_EQ(h.feedback.statuses.last(), QStringLiteral("Zmieniono, pamiętaj o przesłaniu ustawień do centrali."));
    EXPECT_FALSE(window.isVisible());
}

TEST_F(InputsFixture, MappingButtonWaitsForTheMappingWindow) {
    EXPECT_FALSE(c.mapping->isEnabled());
    QWidget* anchor = nullptr;
    // Setting the opener is what enables the button. A click then passes the button itself to the
    // opener as the anchor widget.
    page.setInputMappingOpener([&](QWidget* at) { anchor = at; });
    EXPECT_TRUE(c.mapping->isEnabled());
    c.mapping->click();
    EXPECT_EQ(anchor, c.mapping);
}

TEST_F(InputsFixture, LeavingThePageStoresTheShownInput) {
    page.SelectInput(3);
    c.delay->setValue(120);
    // Leaving the page is the one store that needs no move to another input; without it the last
    // edit would stay in the controls.
    page.pageLeft();
    EXPECT_EQ(+input(3).inputDelay, 120);
}
