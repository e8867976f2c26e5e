// The outputs page: round trips of every output, the exclusion of the technical control
// sources and the page's other rules.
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
#include "image/input_records.h"
#include "image/module_records.h"
#include "image/text_fields.h"
#include "pages/notify/notification_editor.h"
#include "pages/outputs/outputs_page.h"
#include "support/notification_expect.h"
#include "support/page_fixture.h"
#include "support/random_fill.h"

using namespace kyr;

namespace {

using test::copyOf;

// Member order matters: the texts load first, then come the records and module names, and the page
// that refers to them is built last and destroyed first. GoogleTest makes a new fixture for each
// test, so edits to the records never reach another test.
struct OutputsFixture : ::testing::Test {
    test::TextsLoaded textsLoaded;
    test::ModelHolder h;
    SettingsRecords& r = h.records();
    ModuleNames names = test::BuiltModuleNames();
    OutputsPage page{*h.model, h.feedback, names};
    const OutputsPage::Controls& c = page.controls();

    // The reset writes the default names into the records and the tree then shows them, so the
    // rebuild comes second.
    OutputsFixture() {
        page.ResetOutputs();
        page.RebuildOutputTree();
    }
    // The index is zero-based while the page counts from 1: output(9) is shown as output 10. The
    // reference is to the live record, so a write through it bypasses the widgets until the output
    // is loaded again.
    OutputRecord& output(int n) { return r.outputs.output[n]; }
};

// Applies to a copy of the loaded record the changes that showing and storing it may make.
// Whatever is not altered here has to come back byte for byte, so a field newly owned or
// normalised by the page needs a line here.
OutputRecord expectedAfterRoundTrip(const OutputRecord& in) {
    OutputRecord e = in;
    e.name[20] = 0;
    e.options = in.options & ~(1u << OutputOption::AlwaysZero);
    // onTime beyond MaxOnTime and zone bytes other than 0/1 stay as loaded while untouched.
    test::NormalizeNarrowField(e.smsOn, 20);
    test::NormalizeNarrowField(e.smsOff, 20);
    test::NormalizeNarrowField(e.dtmfOn, 4);
    test::NormalizeNarrowField(e.dtmfOff, 4);
    // The list has nine CLIP items, so only bits 0 to 8 survive: 0xFF05 becomes 0x105.
    e.clipNumbers = uint16_t(in.clipNumbers & 0x1FF);
    e.switchOn = test::ExpectedNotificationAfterRoundTrip(in.switchOn);
    e.switchOff = test::ExpectedNotificationAfterRoundTrip(in.switchOff);
    return e;
}

} // namespace

TEST_F(OutputsFixture, RandomOutputsChangeOnlyInOwnedFields) {
    for (unsigned seed = 1; seed <= 4; ++seed) {
        test::RandomFill fill(seed);
        // Random bytes reach the spare bits and unowned fields as well. The text fields are then
        // overwritten with generated text, so that the comparison does not depend on how arbitrary
        // bytes decode.
        fill.bytes(r.outputs.bytes());
        for (int n = 0; n < OutputCount; ++n) {
            OutputRecord& o = output(n);
            fill.utf8Field(o.name, 20);
            fill.narrowField(o.smsOn, 20);
            fill.narrowField(o.smsOff, 20);
            fill.narrowField(o.dtmfOn, 4, QStringLiteral("0123456789*#"));
            fill.narrowField(o.dtmfOff, 4, QStringLiteral("0123456789*#"));
            fill.narrowField(o.switchOn.text, 30);
            fill.narrowField(o.switchOff.text, 30);
            // Every third output gets no zone at all. The expected record leaves zones alone, so a
            // plain load and store must not add zone 1, although clicking on the page does.
            if (n % 3 == 0) std::memset(o.zones, 0, 4);
        }
        // All outputs are stored before any is compared with this snapshot, so a store that also
        // damages a neighbouring output is caught.
        const OutputSection before = r.outputs;
        for (int n = 0; n < OutputCount; ++n) {
            page.OutputToGUI(n);
            page.GUIToOutput(n);
        }
        for (int n = 0; n < OutputCount; ++n)
            ASSERT_EQ(copyOf(output(n).bytes()), copyOf(expectedAfterRoundTrip(before.output[n]).bytes()))
                << "seed " << seed << " output " << n;
        // Once normalised, the data must be stable: a second round, this time stored through
        // GUIToOutputPage, may not change a byte of the whole section.
        const OutputSection once = r.outputs;
        for (int n = 0; n < OutputCount; ++n) {
            page.OutputToGUI(n);
            page.GUIToOutputPage(n);
        }
        EXPECT_EQ(copyOf(r.outputs.bytes()), copyOf(once.bytes())) << "seed " << seed;
    }
}

TEST_F(OutputsFixture, EveryControlHasItsOwnFieldOrBit) {
    // Each control alone, switched on, stores exactly its bit or value; showing it again
    // gives the same page.
    std::vector<std::pair<QString, std::function<void()>>> changes;
    using namespace OutputOption;
    // The changes run later, in the loop below, so each lambda copies its widget pointer; a
    // reference to the loop variable would be dangling by then.
    for (QCheckBox* b : {c.pulsing, c.nightAlarm, c.fullArmIndicator, c.nightArmIndicator, c.entryTime, c.exitTime,
                         c.armPulses, c.tamperAlarm, c.mobileApp, c.smokePower, c.logicProcessor, c.commonFailure,
                         c.noAcPower, c.noInternet, c.gsmJamming, c.shutterModule, c.smokeAlarm, c.panicAlarm,
                         c.smsNeedsCode})
        changes.push_back({b->objectName(), [b] { b->setChecked(true); }});
    for (QGroupBox* g : {c.alarmGroup, c.smsGroup, c.clipGroup, c.dtmfGroup, c.keyfobGroup, c.thermostatGroup,
                         c.controlInputsGroup, c.humidityGroup, c.co2Group, c.hydrocarbonGroup})
        changes.push_back({g->objectName(), [g] { g->setChecked(true); }});
    for (QComboBox* cb : {c.keyfobButton, c.thermostatMode, c.controlLogic, c.humidityThreshold, c.co2Threshold,
                          c.hydrocarbonThreshold})
        changes.push_back({cb->objectName(), [cb] { cb->setCurrentIndex(cb->count() - 1); }});
    // One below the maximum, because a top value may wrap: CO2 sensor 8 is stored as 0, which
    // could look the same as an untouched field.
    for (QSpinBox* s : {c.thermostatNumber, c.humiditySensor, c.co2Sensor, c.hydrocarbonSensor, c.onTime, c.alarmDelay})
        changes.push_back({s->objectName(), [s] { s->setValue(s->maximum() - 1); }});
    for (QLineEdit* e : {c.name, c.smsOn, c.smsOff, c.dtmfOn, c.dtmfOff})
        changes.push_back({e->objectName(), [e] { e->setText(QStringLiteral("12")); }});
    // These are toggled, not switched on, since zone 1 is already checked after a reset and
    // checking it again would change nothing. setChecked emits no clicked signal, so the click
    // rule that restores zone 1 does not undo the change.
    for (const auto* boxes : {&c.zones, &c.timers, &c.nfcRelays, &c.nfcButtons})
        for (QCheckBox* b : *boxes) changes.push_back({b->objectName(), [b] { b->setChecked(!b->isChecked()); }});
    changes.push_back({QStringLiteral("polarity"), [this] { c.polarity->button(1)->setChecked(true); }});
    changes.push_back({QStringLiteral("mode"), [this] { c.mode->button(1)->setChecked(true); }});
    for (int k = 0; k < c.clipList->count(); ++k)
        changes.push_back({QStringLiteral("clip %1").arg(k), [this, k] { c.clipList->item(k)->setCheckState(Qt::Checked); }});
    for (int k = 0; k < c.controlInputList->count(); ++k)
        changes.push_back({QStringLiteral("input %1").arg(k),
                           [this, k] { c.controlInputList->item(k)->setCheckState(Qt::Checked); }});

    // Holds the stored record for each earlier control. All start from the same reset state, so
    // two equal records mean that two controls wrote the same bits.
    std::vector<std::vector<uint8_t>> seen;
    for (const auto& [what, change] : changes) {
        page.ResetOutputs();
        // Loading after the reset is needed because the widgets still hold the previous control's
        // change, which the next store would write too.
        page.OutputToGUI(12);
        const std::vector<uint8_t> before = copyOf(output(12).bytes());
        change();
        page.GUIToOutput(12);
        const std::vector<uint8_t> after = copyOf(output(12).bytes());
        EXPECT_NE(after, before) << what.toStdString() << " has no field";
        for (const auto& other : seen) EXPECT_NE(after, other) << what.toStdString() << " shares a field";
        seen.push_back(after);
        page.OutputToGUI(12);
        page.GUIToOutput(12);
        EXPECT_EQ(copyOf(output(12).bytes()), after) << what.toStdString() << " does not survive a round";
    }
}

TEST_F(OutputsFixture, FieldsAndBits) {
    OutputRecord& o = output(9);
    o.options = (1u << OutputOption::Sms) | (1u << OutputOption::AlwaysZero) | 0xC0000000u;
    // The sum is 0x4F: bits 0 and 1 hold polarity and mode, 3 << 2 is key fob button index 3 and 2
    // << 5 is thermostat mode index 2.
    o.modes = uint8_t(1 | 2 | (3 << 2) | (2 << 5));
    o.thresholds = 0xC0 | (1 << 4);
    // These two numbers are stored one lower than shown: the low 4 reads as thermostat 5 and the 7
    // in bits 3 to 5 as humidity sensor 8. Bits 6 and 7 are set to check that they are kept.
    o.sensorsA = uint8_t(0xC0 | 4 | (7 << 3));
    // Here the number is stored as it is, except that 8 becomes 0: the low bits 0 read as CO2
    // sensor 8 and the 5 in bits 3 to 5 as hydrocarbon sensor 5. The top two bits give control
    // logic index 3.
    o.sensorsB = uint8_t((3 << 6) | 0 | (5 << 3));
    o.timers = 0xF2;
    o.onTime = 5000;
    o.alarmDelay = 65535;
    // The word is 0xFF05, so bits 0, 2 and 8 land on list items and bits 9 to 15 have none.
    o.clipNumbers = 0xFF00 | 0x05;
    o.controlInputs = 0xFFFFFFFF00000001ull;
    page.SelectOutput(9);
    EXPECT_TRUE(c.smsGroup->isChecked());
    EXPECT_EQ(c.polarity->checkedId(), 1);
    EXPECT_EQ(c.mode->checkedId(), 1);
    EXPECT_EQ(c.keyfobButton->currentIndex(), 3);
    EXPECT_EQ(c.thermostatMode->currentIndex(), 2);
    EXPECT_EQ(c.hydrocarbonThreshold->currentIndex(), 1);
    EXPECT_EQ(c.thermostatNumber->value(), 5);
    EXPECT_EQ(c.humiditySensor->value(), 8);
    EXPECT_EQ(c.co2Sensor->value(), 8) << "sensor 8 is stored as 0";
    EXPECT_EQ(c.hydrocarbonSensor->value(), 5);
    EXPECT_EQ(c.controlLogic->currentIndex(), 3);
    EXPECT_TRUE(c.timers[1]->isChecked());
    EXPECT_FALSE(c.timers[0]->isChecked());
    EXPECT_EQ(+c.onTime->value(), 5000);
    EXPECT_EQ(+c.alarmDelay->value(), 65535);
    EXPECT_EQ(+c.alarmDelay->maximum(), 65535);
    EXPECT_EQ(c.clipList->item(0)->checkState(), Qt::Checked);
    EXPECT_EQ(c.clipList->item(8)->checkState(), Qt::Checked);
    EXPECT_EQ(c.clipList->item(1)->checkState(), Qt::Unchecked);
    EXPECT_EQ(c.controlInputList->count(), 32);
    EXPECT_EQ(c.controlInputList->item(0)->checkState(), Qt::Checked);
    EXPECT_EQ(c.controlInputList->item(0)->text(), QStringLiteral("I1"));
    EXPECT_EQ(c.location->text(), QString());
    EXPECT_EQ(c.caption->text(), QStringLiteral("10. Wyjscie 10"));

    c.controlInputList->item(31)->setCheckState(Qt::Checked);
    c.co2Sensor->setValue(8);
    // Selecting another output stores the one being left, so this call writes the widgets back
    // into output 9 before the checks below.
    page.SelectOutput(0);
    EXPECT_EQ(+o.options, (1u << OutputOption::Sms) | 0xC0000000u) << "bit 17 is written 0, bits 30-31 kept";
    EXPECT_EQ(+o.controlInputs, 0xFFFFFFFF80000001ull) << "inputs 33-64 the list cannot show are kept";
    EXPECT_EQ(+o.clipNumbers, 0x105) << "the CLIP word is rebuilt from its nine items";
    EXPECT_EQ(o.sensorsB & 7, 0);
    EXPECT_EQ(o.sensorsA, uint8_t(0xC0 | 4 | (7 << 3)));
    EXPECT_EQ(o.thresholds, 0xC0 | (1 << 4));
    EXPECT_EQ(o.timers, 0xF2);
}

TEST_F(OutputsFixture, TechnicalSourcesExcludeEachOther) {
    const auto& sources = page.exclusiveSources();
    ASSERT_EQ(sources.size(), 11u);
    // QGroupBox is not a QAbstractButton although both can be checked, so the two helpers try the
    // group box first and treat the rest as buttons.
    auto on = [](QWidget* w) {
        if (auto* g = qobject_cast<QGroupBox*>(w)) return g->isChecked();
        return qobject_cast<QAbstractButton*>(w)->isChecked();
    };
    auto set = [](QWidget* w, bool v) {
        if (auto* g = qobject_cast<QGroupBox*>(w)) g->setChecked(v);
        else qobject_cast<QAbstractButton*>(w)->setChecked(v);
    };
    for (QWidget* sender : sources) {
        // setChecked sends no clicked signal, so all sources can be on at once before the handler
        // is called directly. Each source takes a turn as the sender and must be the only one left
        // on.
        for (QWidget* w : sources) set(w, true);
        page.SelectOutputSource(sender);
        for (QWidget* w : sources) EXPECT_EQ(on(w), w == sender) << sender->objectName().toStdString();
    }
    // Through a click: "Logic processor" switches "Awaria zbiorcza" off; unchecking changes nothing.
    for (QWidget* w : sources) set(w, false);
    c.commonFailure->setChecked(true);
    c.logicProcessor->click();
    EXPECT_TRUE(c.logicProcessor->isChecked());
    EXPECT_FALSE(c.commonFailure->isChecked());
    c.logicProcessor->click();
    for (QWidget* w : sources) EXPECT_FALSE(on(w));
    // A group clicked on.
    c.noInternet->setChecked(true);
    c.humidityGroup->setChecked(true);
    // The group was checked from code, not by the user, so the handler is called by hand.
    page.SelectOutputSource(c.humidityGroup);
    EXPECT_FALSE(c.noInternet->isChecked());
    // Other sources stay as they are.
    c.smsGroup->setChecked(true);
    c.tamperAlarm->setChecked(true);
    // The humidity group is still on from the step above, so finding it off afterwards shows that
    // the exclusion did run while SMS and tamper stayed on.
    c.shutterModule->click();
    EXPECT_TRUE(c.smsGroup->isChecked());
    EXPECT_TRUE(c.tamperAlarm->isChecked());
    EXPECT_FALSE(c.humidityGroup->isChecked());
}

TEST_F(OutputsFixture, ControlInputsAndKeyfobsSwitchThermostatsOff) {
    c.thermostatGroup->setChecked(true);
    c.controlInputsGroup->setChecked(true);
    page.en_inputsCheckBoxClick();
    EXPECT_FALSE(c.thermostatGroup->isChecked());
    // Thermostats on leave the control inputs on (they are no technical source).
    c.thermostatGroup->setChecked(true);
    page.SelectOutputSource(c.thermostatGroup);
    EXPECT_TRUE(c.controlInputsGroup->isChecked());
    // No handler is called here: checking the key fob group is enough by itself to switch off the
    // thermostats, which were still on from the step before.
    c.keyfobGroup->setChecked(true);
    EXPECT_FALSE(c.thermostatGroup->isChecked());
}

TEST_F(OutputsFixture, OutputAlwaysHasAZoneOnThePage) {
    page.SelectOutput(2);
    EXPECT_TRUE(c.zones[0]->isChecked());
    c.zones[0]->click();
    EXPECT_TRUE(c.zones[0]->isChecked()) << "unchecking the only zone checks zone 1 again";
    // Zone 3 is checked before zone 1 is cleared, so one zone remains and zone 1 may stay off. In
    // the other order zone 1 would come back at once.
    c.zones[2]->click();
    c.zones[0]->click();
    EXPECT_FALSE(c.zones[0]->isChecked());
    EXPECT_TRUE(c.zones[2]->isChecked());
}

TEST_F(OutputsFixture, PulseBoxesOnlyForBoardOutputsButStoredForAll) {
    page.SelectOutput(3);
    // isHidden reports the box's own flag. isVisible would be false for both boxes here, because
    // the page is never shown.
    EXPECT_FALSE(c.pulsing->isHidden());
    EXPECT_FALSE(c.armPulses->isHidden());
    output(20).options = (1u << OutputOption::Pulsing) | (1u << OutputOption::ArmPulses);
    page.SelectOutput(20);
    EXPECT_TRUE(c.pulsing->isHidden());
    EXPECT_TRUE(c.armPulses->isHidden());
    // Leaving output 21 stores it while its pulse boxes are hidden, and both bits must survive
    // that.
    page.SelectOutput(21);
    EXPECT_EQ(+output(20).options, (1u << OutputOption::Pulsing) | (1u << OutputOption::ArmPulses));
}

TEST_F(OutputsFixture, TreeAndNavigation) {
    EXPECT_EQ(c.tree->topLevelItemCount(), 40);
    EXPECT_EQ(r.generalOptions.outputsInUse, 40);
    EXPECT_EQ(c.tree->topLevelItem(0)->text(0), QStringLiteral("1. Wyjscie 1"));
    // firstOutput is zero-based, so this module covers indexes 8 to 15. Index 9 is its second
    // output, hence O2, and index 7 lies just before it and gets no child.
    r.moduleConfig.slot[14].configured = 1;
    r.moduleConfig.slot[14].firstOutput = 8;
    r.moduleConfig.slot[14].outputCount = 8;
    page.RebuildOutputTree();
    ASSERT_EQ(c.tree->topLevelItem(9)->childCount(), 1);
    EXPECT_EQ(c.tree->topLevelItem(9)->child(0)->text(0), QStringLiteral("KM-O8x-ZN:1 O2"));
    EXPECT_EQ(c.tree->topLevelItem(7)->childCount(), 0);
    page.SelectOutput(9);
    EXPECT_EQ(c.location->text(), QStringLiteral("KM-O8x-ZN:1 O2-> O10"));
    page.SelectOutput(0);
    EXPECT_EQ(c.location->text(), QStringLiteral("Centrala-> O1"));

    c.name->setText(QStringLiteral("Syrena"));
    QSignalSpy edited(&page, &OutputsPage::outputNameEdited);
    // Setting the text from code sends no key event, so the key handler is called directly. It
    // updates the caption and the tree and emits the signal once, before the name is stored in the
    // record.
    page.out_nameKeyUp();
    EXPECT_EQ(c.caption->text(), QStringLiteral("1. Syrena"));
    EXPECT_EQ(c.tree->topLevelItem(0)->text(0), QStringLiteral("1. Syrena"));
    ASSERT_EQ(edited.count(), 1);
    // Moving on stores the output being left, which is how the new name reaches record 0.
    page.outsdownClick();
    EXPECT_EQ(page.currentOutput(), 1);
    EXPECT_EQ(Utf8FieldToText(output(0).name, 20), QStringLiteral("Syrena"));
    page.outsupClick();
    // The second step up starts from output 0 and stays there; stepping down from 39 stops in the
    // same way, with no wrap-around.
    page.outsupClick();
    EXPECT_EQ(page.currentOutput(), 0);
    page.SelectOutput(39);
    page.outsdownClick();
    EXPECT_EQ(page.currentOutput(), 39);
    // Choosing a module entry in the tree selects the output it hangs under, just as the top-level
    // item stands for it.
    c.tree->setCurrentItem(c.tree->topLevelItem(9)->child(0));
    EXPECT_EQ(page.currentOutput(), 9);
}

TEST_F(OutputsFixture, Defaults) {
    // These values come from ResetOutputs in the fixture's constructor. Only zone 1 is on, which
    // the zone tests above rely on.
    const OutputRecord& o = output(4);
    EXPECT_EQ(Utf8FieldToText(o.name, 20), QStringLiteral("Wyjscie 5"));
    EXPECT_EQ(o.modes, 0);
    EXPECT_EQ(+o.onTime, 360u);
    EXPECT_EQ(o.zones[0], 1);
    EXPECT_EQ(o.zones[1] + o.zones[2] + o.zones[3], 0);
    EXPECT_EQ(+o.options, 0u);
}
