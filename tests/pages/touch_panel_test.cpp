// The touch-panel tab and its screen editor on the modules page: the settings of the four
// panels round-trip through the tab, a zone keypad keeps all but its tamper zone, every
// panel keeps its relay link through a build, and the editor stores widgets as an
// installer edits them.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QSpinBox>
#include <QStackedWidget>
#include <QToolButton>
#include <memory>
#include <vector>

#include "image/bytes.h"
#include "image/page_codecs.h"
#include "image/panel_records.h"
#include "image/panel_widgets.h"
#include "pages/modules/modules_page.h"
#include "pages/touch/panel_screen_editor.h"
#include "pages/touch/touch_install.h"
#include "pages/touch/touch_panel_tab.h"
#include "support/fake_command_sink.h"
#include "support/page_fixture.h"
#include "support/random_fill.h"

using namespace kyr;

namespace {

using test::copyOf;

// The site refers to the model, the feedback and the codecs, and the touch pages are installed
// into the modules page, so all of these are declared before the two pointers.
struct TouchFixture : ::testing::Test {
    test::TextsLoaded textsLoaded;
    test::ModelHolder h;
    SettingsRecords& r = h.records();
    PageCodecs codecs{*h.model};
    ModulesPage modules{*h.model, h.feedback};
    PageSite site{*h.model, h.feedback, codecs, [](const QString&, QWidget*) {}, nullptr, {}};
    TouchPanelTab* tab = nullptr;
    PanelScreenEditor* editor = nullptr;

    // The names have to be built before the touch pages are installed and any module is listed.
    // The editor belongs to the tab, so its pointer is good only as long as the tab lives.
    TouchFixture() {
        modules.BuildModuleNameList();
        tab = InstallTouchPages(site, modules);
        editor = &tab->editor();
    }
    // Configures slots as touch panels (kind 90 for seven-inch) and lists them.
    void configure(std::initializer_list<std::pair<int, uint8_t>> slots) {
        // Slots 0 to 3 carry the four panels in order, so a slot number here is also the panel
        // number used for settings and screen sets.
        for (auto [slot, version] : slots) {
            r.moduleConfig.slot[slot].configured = 1;
            r.moduleConfig.slot[slot].version8 = version;
        }
        modules.FillModuleLists();
    }
    // Goes through the modules page as a choice in its list would, so leaving the module shown
    // before stores it first.
    void show(int slot) {
        ModuleConfigTable& t = r.moduleConfig;
        modules.ShowModulePage(slot, ModuleListName(slot, t, modules.names()));
    }
    // The span points into the model and is no copy: writing through it changes the widgets that
    // the editor shows.
    std::span<uint8_t> set(int n) { return ScreenSetOf(h.model->screens, n); }
};

} // namespace

// Gives each panel random settings and works out what a show and a store should make of them. Only
// a few fields are derived, and all other bytes must come back as loaded.
TEST_F(TouchFixture, EveryPanelsSettingsRandomRoundTrip) {
    configure({{0, 80}, {1, 90}, {2, 80}, {3, 90}});
    for (unsigned seed = 1; seed <= 12; ++seed) {
        test::RandomFill fill(seed);
        for (int n = 0; n < 4; ++n) {
            PanelSettings& p = PanelSettingsOf(r, n);
            fill.bytes(p.bytes());
            // Slot 7 is randomised as well, because its first output is copied into the panel's
            // power line output.
            fill.bytes(r.moduleConfig.slot[7].bytes());
            r.moduleConfig.slot[n].tamperZone = uint8_t(fill.number(0, 4));
            const uint8_t tamper = r.moduleConfig.slot[n].tamperZone;
            r.generalOptions.panelTamperCopies = uint8_t(fill.number(0, 255));
            const uint8_t copies = r.generalOptions.panelTamperCopies;
            h.model->container.panelHardwareVersion = uint8_t(fill.number(0, 255));
            h.model->container.panelFirmwareVersion = uint8_t(fill.number(0, 255));

            PanelSettings e = p;
            // What showing and storing the page makes of the record (the option bytes behind
            // check boxes stay as loaded, whatever they hold).
            if (e.relayThermostat > 8) e.relayThermostat = 0;
            ApplyRelayLink(e, n);
            e.powerlineOutput = r.moduleConfig.slot[7].firstOutput;
            e.controlHardware = h.model->container.panelHardwareVersion;
            e.controlFirmware = h.model->container.panelFirmwareVersion;

            ASSERT_TRUE(tab->LCDToGrid(n));
            tab->GridToLCD(n);
            EXPECT_EQ(copyOf(p.bytes()), copyOf(e.bytes())) << "seed " << seed << " panel " << n;
            EXPECT_EQ(r.moduleConfig.slot[n].tamperZone, tamper);
            const uint8_t bit = uint8_t(1u << n);
            // Each panel owns one bit of this option byte. Panel 3 sets or clears 0x04 according
            // to its wrong-code option and leaves the bits of the other panels alone.
            EXPECT_EQ(r.generalOptions.panelTamperCopies, uint8_t(e.wrongCodesTamper ? (copies | bit) : (copies & ~bit)));
        }
    }
}

TEST_F(TouchFixture, TheTabBindsEveryRowOfThePanelRecord) {
    for (const FieldRow& row : panel_rows::all) {
        if (row.field.offset == offsetof(PanelSettings, chartInterval)) continue;   // the editor's chart page
        EXPECT_TRUE(tab->bindings().covers(row.field)) << row.captionKey << " at " << row.field.offset;
    }
    // Copy and paste work from the same bindings, so a row missing from this table would be shown
    // and stored but not carried to another panel.
    const kit::BindingTable copies = tab->bindings().copyable();
    for (const FieldRow& row : panel_rows::all)
        if (row.field.offset != offsetof(PanelSettings, chartInterval)) { EXPECT_TRUE(copies.covers(row.field)) << row.captionKey; }
    bool walked = false;
    // The list of all records must include the panel settings, or checks that walk that list would
    // pass over them.
    for (const RecordRows& r : AllRecordRows()) walked = walked || r.record == "PanelSettings";
    EXPECT_TRUE(walked);
}

TEST_F(TouchFixture, AZoneKeypadsStoreChangesOnlyItsTamperZone) {
    configure({{0, 80}, {1, ZoneKeypadVersion}});
    show(1);
    ASSERT_EQ(modules.currentTab(), TabZoneKeypad);
    test::RandomFill fill(7);
    // All four settings records get random bytes, so that a stray write to any panel shows up in
    // the comparison.
    for (int n = 0; n < 4; ++n) fill.bytes(PanelSettingsOf(r, n).bytes());
    const auto before = std::make_unique<SettingsRecords>(r);
    // False says that this slot has no touch panel to show. The store that follows must then leave
    // the panel settings alone.
    EXPECT_FALSE(tab->LCDToGrid(1));
    tab->controls().keypadTamper->setCurrentIndex(2);
    codecs.run(step::GridToLCD);
    EXPECT_EQ(r.moduleConfig.slot[1].tamperZone, 2);
    // The one byte that may change is put back, and after that the complete records have to match
    // the copy.
    r.moduleConfig.slot[1].tamperZone = before->moduleConfig.slot[1].tamperZone;
    EXPECT_EQ(0, std::memcmp(&r, before.get(), sizeof(SettingsRecords)));
}

TEST_F(TouchFixture, RelayLinkOfEveryPanelSurvivesABuild) {
    // Thermostat numbers count from 1, a different one for each panel, so that a link stored under
    // the wrong panel is noticed.
    const uint8_t links[] = {2, 5, 8, 1};
    for (int n = 0; n < 4; ++n) PanelSettingsOf(r, n).relayThermostat = links[n];
    configure({{0, 80}, {1, 80}, {2, 80}, {3, 80}});
    show(0);
    // Only panel 1 is on display. The other three have not been shown since their links were set,
    // and the build still has to write them.
    codecs.GUIToSettings();
    for (int n = 0; n < 4; ++n)
        for (int k = 0; k < 8; ++k) {
            // The chosen thermostat carries 40 plus the panel index and the others carry 0: panel
            // 2 with link 5 puts 41 into thermostat[4].
            EXPECT_EQ(PanelSettingsOf(r, n).thermostat[k].relayPanel, links[n] == k + 1 ? 40 + n : 0) << n << " " << k;
        }
}

TEST_F(TouchFixture, ThermostatEightPickedAndShownAgain) {
    configure({{0, 80}, {2, 80}});
    show(2);
    ASSERT_EQ(tab->shownPanel(), 2);
    // The list index is the thermostat number itself, so 8 is the last thermostat. Its record is
    // element 7, where panel 3 leaves its mark of 42.
    tab->controls().relayThermostat->setCurrentIndex(8);
    show(0);   // leaving panel 3 stores it
    EXPECT_EQ(PanelSettingsOf(r, 2).relayThermostat, 8);
    EXPECT_EQ(PanelSettingsOf(r, 2).thermostat[7].relayPanel, 42);
    show(2);
    EXPECT_EQ(tab->controls().relayThermostat->currentIndex(), 8);
}

TEST_F(TouchFixture, ResetGivesEachPanelItsZonesAndSaverDelay) {
    codecs.ResetAllSettings();
    configure({{0, 80}, {1, 80}});
    show(1);
    // After a reset each panel shows the zone with its own number: panel 2 has zone 2 ticked and
    // not zone 1.
    EXPECT_FALSE(tab->controls().zoneStatus[0]->isChecked());
    EXPECT_TRUE(tab->controls().zoneStatus[1]->isChecked());
    EXPECT_TRUE(tab->controls().zoneTimes[1]->isChecked());
    EXPECT_EQ(tab->controls().saverDelay->value(), 10);
    show(0);
    EXPECT_TRUE(tab->controls().zoneStatus[0]->isChecked());
    EXPECT_FALSE(tab->controls().zoneStatus[1]->isChecked());
    // The other two panels have no zone ticked by default, unlike the first two.
    for (int n = 2; n < 4; ++n) EXPECT_EQ(PanelSettingsOf(r, n).zoneStatus, 0);
}

TEST_F(TouchFixture, PanelCommandsGoOutOnlyWithALink) {
    test::FakeCommandSink sink;
    tab->setCommandSink(&sink);
    bool open = false;
    // The closure reads the variable at each call, so setting it to true later opens the link
    // without a new hook.
    tab->linkOpen = [&open] { return open; };
    tab->resettprClick();
    // Without a link nothing may be queued, and the user learns of it from the status line.
    EXPECT_TRUE(sink.requests.empty());
    EXPECT_FALSE(h.feedback.statuses.isEmpty());
    open = true;
    tab->resettprClick();
    tab->AdvGlassButton8Click();
    ASSERT_EQ(sink.requests.size(), 2u);
    EXPECT_EQ(sink.requests[0].command, 43);
    EXPECT_EQ(sink.requests[0].arguments.size(), 32u);
    // Both buttons send the same command, and its first argument tells them apart: 1 for the
    // reset, 2 for setting the address.
    EXPECT_EQ(sink.requests[0].arguments[0], 1);
    EXPECT_EQ(sink.requests[1].arguments[0], 2);
    EXPECT_TRUE(h.feedback.popUps.contains(QStringLiteral("Podejdź do panela i ustaw wymagany adres.")));
}

TEST_F(TouchFixture, CopyAndPasteCarrySettingsAndTheFirstSixtyWidgets) {
    configure({{0, 90}, {1, 80}});
    // The source gets a pattern and the target a single marker value, so it can be seen exactly
    // how far the paste has written.
    for (int k = 0; k < ScreenSetBytes; ++k) set(0)[size_t(k)] = uint8_t(k * 7);
    for (int k = 0; k < ScreenSetBytes; ++k) set(1)[size_t(k)] = 0xEE;
    show(0);
    // Changed only in the control and not yet stored. The copy must take what the tab shows and
    // not the older value in the record.
    tab->controls().loudAlarm->setValue(120);
    tab->copytprClick();
    const std::vector<uint8_t> copied = copyOf(set(0));
    show(1);
    tab->pastetprClick();
    EXPECT_EQ(uint16_t(PanelSettingsOf(r, 1).loudAlarmTime), 120);
    EXPECT_EQ(tab->controls().loudAlarm->value(), 120);
    EXPECT_TRUE(std::equal(copied.begin(), copied.begin() + SmallScreenSetBytes, set(1).begin()));
    // The source is a seven-inch panel with more widgets than the target can show. The first byte
    // after the smaller set must still be the marker.
    EXPECT_EQ(set(1)[SmallScreenSetBytes], 0xEE);
}

// ---------------------------------------------------------------------------------------
// The screen editor

TEST_F(TouchFixture, EditorShowsTheGridOfThePanelKind) {
    configure({{0, 80}, {1, 90}});
    show(0);
    EXPECT_EQ(editor->kind(), 0);
    // The smaller panel has 5 x 3 tiles on 4 screens, 60 in all. The seven-inch one has 6 x 4 on 3
    // screens, 72 in all.
    EXPECT_EQ(editor->tilesPerScreen(), 15);
    EXPECT_EQ(editor->controls().screens->count(), 4);
    // The look settings exist for seven-inch widgets only, so the group is hidden for the smaller
    // panel.
    EXPECT_FALSE(editor->controls().look.group->isVisibleTo(editor));
    EXPECT_EQ(editor->controls().type->count(), 68);
    show(1);
    EXPECT_EQ(editor->kind(), 1);
    EXPECT_EQ(editor->tilesPerScreen(), 24);
    EXPECT_EQ(editor->controls().screens->count(), 3);
    EXPECT_TRUE(editor->controls().look.group->isVisibleTo(editor));
    EXPECT_EQ(editor->controls().type->count(), 89);
}

// The kind list may be changed by hand: it sets only the grid, 5 x 3 or 6 x 4. The panel's
// kind, its 60 tiles and its widget types stay; a part-full last screen offers no tile past
// the panel's last. Showing a panel again gives its own grid back.
TEST_F(TouchFixture, KindListByHandSetsOnlyTheGrid) {
    codecs.ResetAllSettings();
    configure({{0, 80}, {1, 90}});
    show(0);
    QComboBox* kindList = editor->controls().tprType;
    ASSERT_NE(kindList, nullptr);
    EXPECT_EQ(kindList->objectName(), QStringLiteral("tprType"));
    ASSERT_EQ(kindList->count(), 2);
    EXPECT_EQ(kindList->currentIndex(), 0);
    editor->tprTypeChange(1);
    EXPECT_EQ(editor->columns(), 6);
    EXPECT_EQ(editor->rows(), 4);
    EXPECT_EQ(editor->tilesPerScreen(), 24);
    EXPECT_EQ(editor->kind(), 0);
    EXPECT_EQ(editor->controls().type->count(), 68);
    EXPECT_FALSE(editor->controls().look.group->isVisibleTo(editor));
    EXPECT_EQ(editor->controls().screens->count(), 3) << "60 tiles on screens of 24";
    editor->controls().screens->setCurrentIndex(2);
    EXPECT_EQ(editor->shownScreen(), 2);
    // Two full screens take 48 tiles, so index 11 on the third screen is the sixtieth and last
    // tile.
    EXPECT_TRUE(editor->controls().tiles[11]->isEnabled()) << "tile 60";
    EXPECT_FALSE(editor->controls().tiles[12]->isEnabled()) << "no tile 61 on a panel of 60";
    // A click on a disabled button has no effect, so the editor cannot move to a widget past the
    // panel's last.
    editor->controls().tiles[12]->click();
    EXPECT_LT(editor->currentWidget(), 60);
    editor->tprTypeChange(0);
    EXPECT_EQ(editor->columns(), 5);
    EXPECT_EQ(editor->controls().screens->count(), 4);
    // The seven-inch panel shows its own grid; by hand 5 x 3 keeps its 72 tiles.
    show(1);
    EXPECT_EQ(kindList->currentIndex(), 1);
    EXPECT_EQ(editor->tilesPerScreen(), 24);
    editor->tprTypeChange(0);
    EXPECT_EQ(editor->kind(), 1);
    EXPECT_EQ(editor->tilesPerScreen(), 15);
    // 72 tiles on screens of 15 need five screens, and the last one is part full with 12.
    EXPECT_EQ(editor->controls().screens->count(), 5);
    EXPECT_EQ(editor->controls().type->count(), 89);
    show(0);
    show(1);
    EXPECT_EQ(editor->tilesPerScreen(), 24) << "its own grid again";
    EXPECT_EQ(kindList->currentIndex(), 1);
}

TEST_F(TouchFixture, ClickingAnotherTileStoresTheShownOnesParametersFirst) {
    codecs.ResetAllSettings();
    configure({{0, 80}});
    show(0);
    editor->ekranyTileClick(1);   // disarming, zone 1
    ASSERT_EQ(editor->shownPage(), WidgetPage::Disarm);
    // Zones 1 and 3 are now ticked. The boxes are written to the record only when another tile is
    // chosen, as bits 0 and 2, which gives 0x05.
    editor->controls().disarmZones[2]->setChecked(true);
    editor->ekranyTileClick(5);
    EXPECT_EQ(WidgetOf(set(0), 1).parameters[0], 0x05);
    // The same tile twice stores nothing a second time.
    editor->ekranyTileClick(3);   // output list
    editor->ekranyTileClick(3);
    // Clicking the tile already shown leaves nothing waiting to be stored.
    EXPECT_FALSE(editor->paramsPending());
}

TEST_F(TouchFixture, ArmingWithNoZoneTickedStoresZoneOne) {
    codecs.ResetAllSettings();
    configure({{0, 80}});
    show(0);
    editor->ekranyTileClick(0);
    // Unticking every zone would leave an arming widget that arms nothing, so the store puts zone
    // 1 back. The low four bits hold the zones.
    for (QCheckBox* b : editor->controls().armZones) b->setChecked(false);
    editor->ekranyTileClick(2);
    EXPECT_EQ(WidgetOf(set(0), 0).parameters[0] & 0x0F, 0x01);
}

TEST_F(TouchFixture, AChartIntervalBeyondItsRangeStaysUntilEdited) {
    configure({{0, 80}});
    show(0);
    PanelSettingsOf(r, 0).chartInterval = 0;   // the box holds 1-60
    editor->ekranyTileClick(4);
    editor->widget_typeMChange(6);   // a temperature chart
    ASSERT_EQ(editor->shownPage(), WidgetPage::TempGraph);
    // The box cannot hold 0 and shows its lowest value, 1. What it shows therefore differs from
    // the record, and leaving the tile must not write that 1.
    EXPECT_EQ(editor->chartInterval(), 1);
    editor->ekranyTileClick(5);   // stores the chart tile untouched
    EXPECT_EQ(PanelSettingsOf(r, 0).chartInterval, 0);
    editor->ekranyTileClick(4);
    // A value set in the box is an edit, so leaving the tile now replaces the loaded 0.
    editor->controls().chartInterval->setValue(30);
    editor->ekranyTileClick(5);
    EXPECT_EQ(PanelSettingsOf(r, 0).chartInterval, 30);
}

TEST_F(TouchFixture, TypeCaptionAndDeleteWriteTheRecordAtOnce) {
    configure({{0, 80}});
    show(0);
    editor->ekranyTileClick(20);
    editor->widget_typeMChange(68);   // beyond the smaller panel's types: refused
    // The refusal leaves the record as it was, with type 0.
    EXPECT_EQ(WidgetOf(set(0), 20).type, 0);
    editor->widget_typeMChange(16);
    EXPECT_EQ(WidgetOf(set(0), 20).type, 16);
    EXPECT_EQ(editor->shownPage(), WidgetPage::Outs);
    editor->widget_textChange(QString(25, u'a'));
    // No other tile has been chosen yet: type and caption go into the record while the tile is
    // shown, unlike the parameters.
    EXPECT_EQ(WidgetCaption(WidgetOf(set(0), 20)), QString(25, u'a'));
    WidgetOf(set(0), 20).parameters[5] = 0x33;
    editor->ekranyKeyDown(Qt::Key_Delete);
    EXPECT_EQ(WidgetOf(set(0), 20).type, 0);
    EXPECT_EQ(WidgetCaption(WidgetOf(set(0), 20)), QString());
    EXPECT_EQ(WidgetOf(set(0), 20).parameters[5], 0x33);   // kept until another type is stored
}

TEST_F(TouchFixture, OutputTilesOfferEveryDocumentedOutputAndShuttersUpTo32) {
    configure({{0, 80}});
    show(0);
    editor->ekranyTileClick(6);
    editor->widget_typeMChange(17);
    const PanelScreenEditor::OutsControls& o = editor->controls().outs;
    // findData gives -1 for a value that is not in the list, so these lines say that outputs 70
    // and 56 are offered and 60 is not.
    EXPECT_GE(o.output->findData(70), 0);
    EXPECT_GE(o.output->findData(56), 0);
    EXPECT_LT(o.output->findData(60), 0);
    o.function->setCurrentIndex(0);
    o.output->setCurrentIndex(o.output->findData(70));
    editor->ekranyTileClick(7);
    EXPECT_EQ(WidgetOf(set(0), 6).parameters[0], 70);
    EXPECT_EQ(WidgetOf(set(0), 6).parameters[4], 0);

    editor->ekranyTileClick(6);
    o.function->setCurrentIndex(1);
    o.showScreen->setChecked(false);
    o.controlType->setCurrentIndex(0);
    o.shutter->setValue(32);
    EXPECT_EQ(o.shutter->value(), 32);
    o.action->setCurrentIndex(2);   // stop
    // Leaving the tile writes the shutter settings over the output settings stored before. The
    // byte numbers below are the parameter index plus 38: index 4 is byte 42.
    editor->ekranyTileClick(7);
    const PanelWidget& w = WidgetOf(set(0), 6);
    EXPECT_EQ(w.parameters[4], 1);    // byte 42: shutters
    EXPECT_EQ(w.parameters[6], 31);   // byte 44: shutter 32
    // The stored action is not the list index: the third entry, index 2, is written as 5.
    EXPECT_EQ(w.parameters[7], 5);    // byte 45: stop
    editor->ekranyTileClick(6);
    EXPECT_EQ(o.shutter->value(), 32);
    o.controlType->setCurrentIndex(1);   // groups: 1-4
    // There are only four groups, so switching the control type lowers the range and pulls the 32
    // down to 4.
    EXPECT_EQ(o.shutter->value(), 4);
}

// A new tile switched to shutter control shows what its bytes hold: control type
// "Roleta" (byte 43 = 0), shutter 1 (byte 44 = 0) and raising, on a fresh editor and after
// a group tile was shown; leaving it stores them so.
TEST_F(TouchFixture, ANewShutterTileShowsItsControlType) {
    configure({{0, 80}});
    show(0);
    const PanelScreenEditor::OutsControls& o = editor->controls().outs;
    // Used for two tiles, before and after a group tile was shown. A failed ASSERT leaves only
    // this lambda, and the test goes on.
    auto newShutterTile = [&](int tile) {
        editor->ekranyTileClick(tile);
        editor->widget_typeMChange(19);   // "Roleta podnoszenie"
        ASSERT_EQ(editor->shownPage(), WidgetPage::Outs);
        o.function->setCurrentIndex(1);   // "Sterowanie roletami"
        ASSERT_FALSE(o.singleShutter->isHidden());
        EXPECT_EQ(o.controlType->currentIndex(), 0) << tile;
        EXPECT_EQ(o.controlType->currentText(), Tr(QStringLiteral("IDS_TOUCH_SHUTTER_ONE"))) << tile;
        EXPECT_EQ(o.shutter->value(), 1) << tile;
        // The action is compared by the value behind the list entry, because the entry's position
        // differs from what is stored.
        EXPECT_EQ(o.action->currentData().toInt(), 3) << tile;   // "Podnoszenie"
    };
    newShutterTile(20);
    editor->ekranyTileClick(21);
    EXPECT_EQ(WidgetOf(set(0), 20).parameters[4], 1);   // byte 42: shutters
    EXPECT_EQ(WidgetOf(set(0), 20).parameters[5], 0);   // byte 43: "Roleta"

    // A group tile shown first: the new tile does not take its control type.
    PanelWidget& group = WidgetOf(set(0), 6);
    group.type = 19;
    group.parameters[4] = 1;
    group.parameters[5] = 1;   // "Grupa rolet"
    group.parameters[6] = 2;   // group 3
    editor->ekranyTileClick(6);
    EXPECT_EQ(o.controlType->currentIndex(), 1);
    newShutterTile(22);
    editor->ekranyTileClick(21);
    EXPECT_EQ(WidgetOf(set(0), 22).parameters[5], 0);
    EXPECT_EQ(WidgetOf(set(0), 22).parameters[6], 0);
    // The group tile was only looked at, so its own control type must still be there after the new
    // tile was made.
    EXPECT_EQ(WidgetOf(set(0), 6).parameters[5], 1);
}

TEST_F(TouchFixture, DefaultsOfOnePanelOnly) {
    configure({{0, 80}, {2, 80}});
    // All four sets hold the same marker, so a reset that reached another panel's widgets would
    // change it.
    for (int n = 0; n < 4; ++n) std::fill(set(n).begin(), set(n).end(), uint8_t(0x11));
    show(2);
    editor->defaultscreensClick();
    std::vector<uint8_t> e(ScreenSetBytes);
    // The expected bytes come from the same function applied to an empty set, so the test does not
    // depend on what the defaults are.
    ResetScreenSet(e);
    EXPECT_EQ(copyOf(set(2)), e);
    for (int n : {0, 1, 3}) EXPECT_EQ(set(n)[100], 0x11);
}

TEST_F(TouchFixture, SendPacksTheSetAndPlacesTheSmallPanelsWidgets) {
    test::FakeCommandSink sink;
    editor->setCommandSink(&sink);
    int cleared = 0;
    editor->clearQueue = [&cleared] { ++cleared; };
    codecs.ResetAllSettings();
    configure({{0, 80}, {1, 90}});
    show(0);
    editor->sendscreensClick();
    ASSERT_EQ(sink.requests.size(), 1u);
    // The queue is emptied once before the screens are sent, so older requests do not go out along
    // with them.
    EXPECT_EQ(cleared, 1);
    EXPECT_EQ(sink.requests[0].command, 75);
    const std::vector<uint8_t>& a = sink.requests[0].arguments;
    ASSERT_GE(a.size(), 3u);
    EXPECT_EQ(a[0], 0);
    const PanelWidget& w17 = WidgetOf(set(0), 17);
    // With 15 tiles on a screen, index 17 is the third tile of the second screen. Sending writes
    // the screen and the position into the widget's own record.
    EXPECT_EQ(w17.screen, 1);
    EXPECT_EQ(getU16(w17.data() + 2), 204);
    EXPECT_EQ(getU16(w17.data() + 4), 18);

    show(1);
    editor->readscreensClick();
    ASSERT_EQ(sink.requests.size(), 2u);
    EXPECT_EQ(sink.requests[1].command, 74);
    // The request names the panel by its index, 1 here, and the editor remembers it as the panel
    // whose screens are awaited.
    EXPECT_EQ(sink.requests[1].arguments, (std::vector<uint8_t>{1, 1}));
    EXPECT_EQ(editor->pendingReadPanel(), 1);
}

TEST_F(TouchFixture, LookOfASevenInchWidgetWithCopyAndPaste) {
    configure({{1, 90}});
    show(1);
    editor->ekranyTileClick(2);
    editor->controls().look.opacity->setValue(128);
    editor->controls().look.underline->setChecked(true);
    // Copies the look from the controls, as tile 2 has not been stored yet at this point.
    editor->copyWidgetLookClick();
    editor->ekranyTileClick(9);   // stores the look of tile 2
    // Bytes 4 and 5 hold the opacity and the underline on this panel, while on the smaller one
    // they hold part of the widget's position. The panel kind decides how they are read.
    EXPECT_EQ(WidgetOf(set(1), 2).data()[4], 128);
    EXPECT_EQ(WidgetOf(set(1), 2).data()[5], 1);
    editor->pasteWidgetLookClick();
    // The paste fills the controls of tile 9, and choosing another tile writes them to its record.
    editor->ekranyTileClick(10);
    EXPECT_EQ(WidgetOf(set(1), 9).data()[4], 128);
    EXPECT_EQ(WidgetOf(set(1), 9).data()[5], 1);
}
