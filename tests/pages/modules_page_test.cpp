// The modules page: lists from the module table, tabs by slot, add and remove, tamper
// choices in the drivers, the bus scan request.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScopeGuard>
#include <QStackedWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <cstring>
#include <vector>

#include "image/module_records.h"
#include "pages/modules/modules_page.h"
#include "support/fake_command_sink.h"
#include "support/page_fixture.h"
#include "support/random_fill.h"

using namespace kyr;

namespace {

using test::copyOf;

// Runs the modules page on a model whose module table the tests write and read directly. nextPick
// and pickOk decide what the replaced pick dialog answers, offered keeps the names it was given,
// and calls lists the hooks with their arguments. A test usually sets slots, has the page fill its
// lists, clicks an entry, then compares the controls, the slot bytes and the order of calls.
struct ModulesFixture : ::testing::Test {
    test::TextsLoaded textsLoaded;
    test::ModelHolder h;
    SettingsRecords& r = h.records();
    ModulesPage page{*h.model, h.feedback};
    const ModulesPage::Controls& c = page.controls();
    ModuleConfigTable& table = r.moduleConfig;
    int countUpdates = 0;
    QString nextPick;
    bool pickOk = true;
    QStringList offered;
    std::vector<std::pair<QString, int>> calls;   // hooks in the order they ran

    ModulesFixture() {
        // The names come from the loaded texts, so this has to run again after a change of
        // language, before the lists are filled.
        page.BuildModuleNameList();
        page.hooks.updateInputCount = [this] { ++countUpdates; };
        page.pickModule = [this](const QStringList& names, QString& picked) {
            offered = names;
            picked = nextPick;
            return pickOk;
        };
        // Makes a hook that notes its own name and the index it was given. Both lambdas take the
        // name by value, so each hook keeps its own after record is gone.
        auto record = [this](const char* name) {
            return [this, name](int n) { calls.push_back({QString::fromLatin1(name), n}); };
        };
        page.hooks.GUIToNFC = record("GUIToNFC");
        page.hooks.NFCToGUI = record("NFCToGUI");
        page.hooks.LCDToGrid = record("LCDToGrid");
        page.hooks.GridToLCD = record("GridToLCD");
        page.hooks.GUIToShutterModule = record("GUIToShutterModule");
        page.hooks.ShutterModuleToGUI = record("ShutterModuleToGUI");
        page.hooks.GUIToLightModule = record("GUIToLightModule");
        page.hooks.LightModuleToGUI = record("LightModuleToGUI");
    }
    QStringList items(QListWidget* list) {
        QStringList out;
        for (int k = 0; k < list->count(); ++k) out << list->item(k)->text();
        return out;
    }
    QListWidgetItem* find(QListWidget* list, const QString& name) {
        for (int k = 0; k < list->count(); ++k)
            if (list->item(k)->text() == name) return list->item(k);
        return nullptr;
    }
    // Selects the entry and then calls the click handler itself, so one call is one click. If the
    // name is not listed, the ASSERT leaves only this helper and the test runs on.
    void click(QListWidget* list, const QString& name) {
        QListWidgetItem* item = find(list, name);
        ASSERT_NE(item, nullptr) << name.toStdString();
        list->setCurrentItem(item);
        page.listamoduly1Click(item);
    }
    void add(int bus, const QString& name) {
        nextPick = name;
        page.AddModule(bus);
    }
};

} // namespace

TEST_F(ModulesFixture, RandomTableSurvivesShowingAndStoring) {
    for (unsigned seed = 1; seed <= 20; ++seed) {
        test::RandomFill fill(seed);
        fill.bytes(table.bytes());
        // Only the value 1 counts as configured, and a random byte is rarely 1. Setting it in
        // about one slot of four gives the lists enough modules to walk through.
        for (auto& m : table.slot) m.configured = fill.number(0, 3) == 0 ? 1 : uint8_t(fill.number(0, 255));
        const std::vector<uint8_t> before = copyOf(table.bytes());
        page.FillModuleLists();
        page.NFCToGUI();
        page.TamperZonesToGUI();
        page.GUIToNFC();
        // Many of the random tamper bytes match no item of their combo. Such a combo shows no
        // choice, and storing must then leave the byte alone.
        page.GUIToTamperZones();
        EXPECT_EQ(copyOf(table.bytes()), before) << "seed " << seed;
        // Walking through every listed module and storing again changes nothing either.
        for (QListWidget* list : {c.bus1, c.bus2})
            for (int k = 0; k < list->count(); ++k) page.listamoduly1Click(list->item(k));
        // After the walk each family's tab holds the last member clicked, so this store would show
        // a choice written into the wrong slot.
        page.GUIToNFC();
        page.GUIToTamperZones();
        EXPECT_EQ(copyOf(table.bytes()), before) << "seed " << seed;
    }
}

TEST_F(ModulesFixture, ListsFromTheTable) {
    // The first four slots are the panel and keypad addresses, so slot 1 is number 2. version8
    // decides which name and kind the device gets; bus picks the list, 0 for the first and 1 for
    // the second.
    table.slot[1].configured = 1;
    table.slot[1].bus = 1;
    table.slot[1].version8 = ZoneKeypadVersion;
    table.slot[2].configured = 1;
    table.slot[2].version8 = SevenInchPanelVersion;
    table.slot[3].configured = 1;
    table.slot[3].version8 = 80;
    table.slot[9].configured = 1;
    table.slot[39].configured = 1;
    table.slot[39].bus = 1;
    table.slot[40].configured = 1;   // no device in this slot
    table.slot[5].configured = 2;    // only 1 means configured
    page.FillModuleLists();
    // Entries follow the slots: 2, 3 and 9. Slots 5 and 40 appear on neither list.
    EXPECT_EQ(items(c.bus1), QStringList({QStringLiteral("Panel dotykowy QVD7:3"), QStringLiteral("Panel dotykowy QVD:4"),
                                          QStringLiteral("KM-I8-ZN:2")}));
    EXPECT_EQ(items(c.bus2), QStringList({QStringLiteral("Klawiatura strefowa KBZ:2"), QStringLiteral("QHm-ORU")}));
    EXPECT_EQ(page.panelKinds()[1], ZoneKeypadKind);
    EXPECT_EQ(page.panelKinds()[2], SevenInchPanelKind);
    EXPECT_EQ(page.panelKinds()[3], TouchPanelKind);
    EXPECT_EQ(c.bus1->currentRow(), 0);
    // The keypad is in slot 1 on the second bus. It is shown before the entry in row 0 of the
    // first list because the slot order decides, not the list.
    EXPECT_EQ(page.currentPanel(), 1) << "the keypad shown first";
    EXPECT_EQ(c.header->text(), QStringLiteral("Klawiatura strefowa KBZ:2")) << "the first in slot order";
    EXPECT_EQ(page.currentTab(), TabZoneKeypad);
    EXPECT_EQ(countUpdates, 1);
    const QStringList available = page.availableModuleNames();
    // A name on a list is no longer offered, while number 1 of the same family still is.
    EXPECT_FALSE(available.contains(QStringLiteral("KM-I8-ZN:2")));
    EXPECT_FALSE(available.contains(QStringLiteral("Klawiatura strefowa KBZ:2")));
    EXPECT_TRUE(available.contains(QStringLiteral("KM-I8-ZN:1")));
    EXPECT_TRUE(std::is_sorted(available.begin(), available.end()));
    // The touch panels were loaded into the touch-panel tab as they were listed.
    EXPECT_EQ(std::count(calls.begin(), calls.end(), std::pair<QString, int>{QStringLiteral("LCDToGrid"), 2}), 1);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), std::pair<QString, int>{QStringLiteral("LCDToGrid"), 3}), 1);
}

TEST_F(ModulesFixture, EmptyTableShowsEmptyListsAndKeepsTheTab) {
    table.slot[8].configured = 1;
    page.FillModuleLists();
    EXPECT_EQ(page.currentTab(), TabInputExpander);
    // Filling from an empty table clears the lists and the header but does not change the tab.
    // Removing the last module by hand is different: that opens the empty tab.
    table.slot[8].configured = 0;
    page.FillModuleLists();
    EXPECT_EQ(c.bus1->count(), 0);
    EXPECT_EQ(c.bus2->count(), 0);
    EXPECT_TRUE(c.header->text().isEmpty());
    EXPECT_EQ(page.currentTab(), TabInputExpander);
}

TEST_F(ModulesFixture, EveryTouchPanelReachesItsTab) {
    for (int slot = 0; slot < 4; ++slot) table.slot[slot].configured = 1;
    page.FillModuleLists();
    for (int slot = 0; slot < 4; ++slot) {
        // Emptied before each click, so the first and last entries belong to this click alone.
        calls.clear();
        // The text is the first panel's name. Its digit 1 is replaced by the panel's number, so
        // slot 2 looks for number 3.
        click(c.bus1, Tr(QStringLiteral("IDS_452")).replace(QStringLiteral("1"), QString::number(slot + 1)));
        EXPECT_EQ(page.currentTab(), TabTouchPanel) << slot;
        EXPECT_EQ(page.currentPanel(), slot);
        ASSERT_FALSE(calls.empty());
        EXPECT_EQ(calls.back(), (std::pair<QString, int>{QStringLiteral("LCDToGrid"), slot}));
        if (slot > 0) {
            // The panel left is stored before the next one is loaded. The other way round, the new
            // panel's values would be written into the old one.
            EXPECT_EQ(calls.front(), (std::pair<QString, int>{QStringLiteral("GridToLCD"), slot - 1}))
                << "the panel edited before keeps its changes";
        }
    }
    // In English the names differ; the routing does not.
    test::LoadProgramTexts(Language::English);
    // The names have to be built again before the lists are filled, or the entries would keep
    // their Polish names.
    page.BuildModuleNameList();
    page.FillModuleLists();
    click(c.bus1, QStringLiteral("Touch panel QVD:3"));
    EXPECT_EQ(page.currentPanel(), 2);
    EXPECT_EQ(page.currentTab(), TabTouchPanel);
    // The texts are shared by the whole program, so Polish is put back for the tests that follow.
    test::LoadProgramTexts(Language::Polish);
}

TEST_F(ModulesFixture, TabsBySlot) {
    struct Case { int slot; ModuleTab tab; };
    // For families with several members the cases use one that is not the first, such as slot 12
    // for input expander 5, so the routing has to know the whole range of slots and not only its
    // start.
    const Case cases[] = {
        {4, TabOldRadio}, {5, TabPowerSupply}, {6, TabKeyfobReceiver}, {7, TabPowerlineHub}, {12, TabInputExpander},
        {15, TabOutputExpander}, {20, TabAirSensor}, {27, TabLightModule}, {30, TabShutterModule}, {33, TabNfcReader},
        {39, TabRadioHub}, {41, TabDoorPhone}, {43, TabDustSensor},
    };
    for (const Case& k : cases) table.slot[k.slot].configured = 1;
    page.FillModuleLists();
    // A separate list of names, built from the same texts, gives the name to click for each slot.
    ModuleNames names;
    names.Build();
    for (const Case& k : cases) {
        click(c.bus1, names.at(k.slot));
        EXPECT_EQ(page.currentTab(), k.tab) << k.slot;
        EXPECT_EQ(c.header->text(), names.at(k.slot));
        EXPECT_EQ(page.shownSlot(), k.slot);
    }
    click(c.bus1, QStringLiteral("KM-LIGHT16-ZN:2"));
    EXPECT_EQ(c.address[TabLightModule]->text(), QStringLiteral("Adres:2"));
    // Address 2 is index 1 within its family: the address counts from 1 and the index from 0.
    EXPECT_EQ(page.shownIndex(ModuleFamily::LightModule), 1);
}

TEST_F(ModulesFixture, SwitchingExpandersStoresAndLoadsTheirTamperChoice) {
    for (int slot : {8, 9, 10}) table.slot[slot].configured = 1;
    table.slot[8].tamperZone = 0;
    table.slot[10].tamperZone = 2;
    page.FillModuleLists();   // shows KM-I8-ZN:1
    EXPECT_EQ(c.km8i1strefatamper->currentIndex(), 0);
    c.km8i1strefatamper->setCurrentIndex(1);
    // The click stores the 1 chosen for expander 1 into slot 8, then loads the 2 of slot 10 into
    // the same combo.
    click(c.bus1, QStringLiteral("KM-I8-ZN:3"));
    EXPECT_EQ(table.slot[8].tamperZone, 1);
    EXPECT_EQ(c.km8i1strefatamper->currentIndex(), 2);
    EXPECT_EQ(page.shownIndex(ModuleFamily::InputExpander), 2);
    EXPECT_EQ(c.address[TabInputExpander]->text(), QStringLiteral("Adres:3"));
    c.km8i1strefatamper->setCurrentIndex(0);
    page.GUIToTamperZones();
    // Storing writes only to the expander shown, number 3. Slot 9 was not opened and keeps its 0.
    EXPECT_EQ(table.slot[10].tamperZone, 0);
    EXPECT_EQ(table.slot[9].tamperZone, 0);

    // New records (a settings read): the choice on the tab is not stored into them.
    table.slot[10].tamperZone = 1;
    table.slot[8].tamperZone = 2;
    // The combo still belongs to expander 3 and now holds 0. If filling the lists stored it, slot
    // 10 would lose its new 1.
    c.km8i1strefatamper->setCurrentIndex(0);
    page.FillModuleLists();
    page.TamperZonesToGUI();
    EXPECT_EQ(table.slot[10].tamperZone, 1);
    EXPECT_EQ(table.slot[8].tamperZone, 2);
    EXPECT_EQ(c.km8i1strefatamper->currentIndex(), 2) << "expander 1 shown again, with its own choice";
}

// A second combo for a module's tamper zone (the hub page's) stands for the same byte: it
// takes the items and value, either choice shows in the other, loads reach both. Modules of
// a family with several members have no single byte to share.
TEST_F(ModulesFixture, SharedTamperComboStandsForTheSameByte) {
    QComboBox hubCopy, oldRadioCopy, expanderCopy;
    // Loaded before the combos are shared, so each copy has a value to take over at once.
    table.slot[39].tamperZone = 3;
    page.TamperZonesToGUI();
    ASSERT_TRUE(page.shareTamperCombo(ModuleSlot::RadioHub, &hubCopy));
    ASSERT_TRUE(page.shareTamperCombo(ModuleSlot::OldRadio, &oldRadioCopy));
    // A refused combo is left as it was, without items, which the count below confirms.
    EXPECT_FALSE(page.shareTamperCombo(ModuleSlot::InputExpander0, &expanderCopy));
    EXPECT_FALSE(page.shareTamperCombo(ModuleSlot::NfcReader0, &expanderCopy));
    EXPECT_EQ(expanderCopy.count(), 0);
    // The two modules offer different choices, five for the hub and three for the old radio, so
    // the items must come from the module's own combo.
    EXPECT_EQ(hubCopy.count(), 5);
    EXPECT_EQ(hubCopy.itemText(4), c.qhstrefatamperN->itemText(4));
    EXPECT_EQ(oldRadioCopy.count(), 3);
    EXPECT_EQ(hubCopy.currentIndex(), 3);

    // Only the copy is changed here. The value reaches the byte because the page's combo follows
    // it and is the one stored.
    hubCopy.setCurrentIndex(1);
    EXPECT_EQ(c.qhstrefatamperN->currentIndex(), 1);
    page.GUIToTamperZones();
    EXPECT_EQ(table.slot[39].tamperZone, 1);
    c.qhstrefatamperN->setCurrentIndex(2);
    EXPECT_EQ(hubCopy.currentIndex(), 2);

    table.slot[39].tamperZone = 4;
    // Three items allow the values 0 to 2. With 9 both combos go to index -1, and the store that
    // follows skips the byte, so the 9 survives.
    table.slot[4].tamperZone = 9;   // no such item: nothing shown on either
    page.TamperZonesToGUI();
    EXPECT_EQ(hubCopy.currentIndex(), 4);
    EXPECT_EQ(oldRadioCopy.currentIndex(), -1);
    page.GUIToTamperZones();
    EXPECT_EQ(table.slot[4].tamperZone, 9);
}

TEST_F(ModulesFixture, TamperZonesInTheDrivers) {
    table.slot[6].tamperZone = 1;
    table.slot[39].tamperZone = 3;
    table.slot[4].tamperZone = 2;
    table.slot[5].tamperZone = 9;    // no such item: kept as it is
    table.slot[14].tamperZone = 1;
    page.TamperZonesToGUI();
    EXPECT_EQ(c.xk4strefatamper->currentIndex(), 1);
    // The two names differ only in the last letter but belong to different slots: the one with N
    // to slot 39, the other to slot 4.
    EXPECT_EQ(c.qhstrefatamperN->currentIndex(), 3);
    EXPECT_EQ(c.qhstrefatamper->currentIndex(), 2);
    EXPECT_EQ(c.vltecotamperstrefa->currentIndex(), -1);
    // The combo is shared by all output expanders. With none of them shown it is not loaded, so
    // the 1 in slot 14 does not appear in it.
    EXPECT_EQ(c.km8o1strefatamper->currentIndex(), 0) << "no output expander shown yet";
    c.xk4strefatamper->setCurrentIndex(2);
    c.qhstrefatamperN->setCurrentIndex(4);
    // A choice made with no output expander shown has no slot to go to, and the check after the
    // store finds slot 14 unchanged.
    c.km8o1strefatamper->setCurrentIndex(2);
    page.GUIToTamperZones();
    EXPECT_EQ(table.slot[6].tamperZone, 2);
    EXPECT_EQ(table.slot[39].tamperZone, 4);
    EXPECT_EQ(table.slot[5].tamperZone, 9);
    EXPECT_EQ(table.slot[14].tamperZone, 1) << "no output expander shown: its choice belongs to none";
    EXPECT_EQ(c.qhstrefatamperN->count(), 5);
    // The last choice is worded differently from tab to tab, so a test or code should compare the
    // index and not the text.
    EXPECT_EQ(c.vltecotamperstrefa->itemText(2), QStringLiteral("Brak"));
    EXPECT_EQ(c.xk4strefatamper->itemText(2), QStringLiteral("Brak alarmu"));
}

TEST_F(ModulesFixture, FamilyMembersKeepTheirTabsEdits) {
    for (int slot : {28, 29, 32, 33}) table.slot[slot].configured = 1;
    table.slot[33].tamperZone = 3;
    page.FillModuleLists();
    // Filling the lists has already shown shutter module 1, the first in slot order. Its load is
    // dropped from the record here, which is why the first call expected below is its store.
    calls.clear();
    click(c.bus1, QStringLiteral("KM-VRB8-ZN:2"));
    click(c.bus1, QStringLiteral("KM-VRB8-ZN:2"));
    using Call = std::pair<QString, int>;
    const std::vector<Call> shutters = {{QStringLiteral("GUIToShutterModule"), 0}, {QStringLiteral("ShutterModuleToGUI"), 1},
                                        {QStringLiteral("GUIToShutterModule"), 1}, {QStringLiteral("ShutterModuleToGUI"), 1}};
    EXPECT_EQ(calls, shutters) << "showing the same module again stores it first";
    calls.clear();
    click(c.bus1, QStringLiteral("Czytnik KM-NFC-ZN:1"));
    c.NFCstrefatamper->setCurrentIndex(1);
    click(c.bus1, QStringLiteral("Czytnik KM-NFC-ZN:2"));
    EXPECT_EQ(table.slot[32].tamperZone, 1);
    EXPECT_EQ(c.NFCstrefatamper->currentIndex(), 3);
    // The first reader opened has none before it in the family, so the list begins with a load.
    // The shutter module is not stored when its tab is left for a reader; no such call is in the
    // list.
    const std::vector<Call> nfc = {{QStringLiteral("NFCToGUI"), 0}, {QStringLiteral("GUIToNFC"), 0}, {QStringLiteral("NFCToGUI"), 1}};
    EXPECT_EQ(calls, nfc);
    // Called without an index, GUIToNFC writes the tamper choice of the reader shown, here reader
    // 2 in slot 33.
    c.NFCstrefatamper->setCurrentIndex(0);
    page.GUIToNFC();
    EXPECT_EQ(table.slot[33].tamperZone, 0);
}

TEST_F(ModulesFixture, AddingAndRemovingModules) {
    add(0, QStringLiteral("KM-I8-ZN:4"));
    EXPECT_TRUE(offered.contains(QStringLiteral("KM-I8-ZN:4")));
    EXPECT_EQ(items(c.bus1), QStringList{QStringLiteral("KM-I8-ZN:4")});
    // Input expanders start at slot 8, so number 4 is slot 11.
    EXPECT_EQ(table.slot[11].configured, 1);
    EXPECT_EQ(table.slot[11].bus, 0);
    EXPECT_EQ(page.currentTab(), TabInputExpander);
    EXPECT_EQ(c.header->text(), QStringLiteral("KM-I8-ZN:4"));
    EXPECT_EQ(countUpdates, 1);
    EXPECT_EQ(h.feedback.reminders, 1);
    EXPECT_FALSE(page.availableModuleNames().contains(QStringLiteral("KM-I8-ZN:4")));

    // The radio hub gets its defaults only when its slot was not configured.
    table.slot[39].firstInput = 50;
    add(1, QStringLiteral("QHm-ORU"));
    EXPECT_EQ(table.slot[39].firstInput, 24);
    EXPECT_EQ(table.slot[39].bus, 1);
    table.slot[39].firstInput = 50;
    table.slot[39].busAddress = 0x77;
    c.bus2->setCurrentRow(0);
    page.ToolButton6Click();
    EXPECT_EQ(c.bus2->count(), 0);
    EXPECT_EQ(table.slot[39].configured, 0);
    // Removing clears the configured mark and leaves the other values in the slot. They do not
    // return with the hub: adding it again writes the defaults.
    EXPECT_EQ(table.slot[39].firstInput, 50) << "removing keeps the ranges";
    // The input expander is still on the first list. Only the list that lost a module is searched
    // for the next one to show.
    EXPECT_EQ(page.currentTab(), TabEmpty);
    EXPECT_TRUE(page.availableModuleNames().contains(QStringLiteral("QHm-ORU")));
    add(1, QStringLiteral("QHm-ORU"));
    EXPECT_EQ(table.slot[39].firstInput, 24) << "not configured when added again: the hub's defaults";

    // Cancel, nothing picked, a name that is no module: nothing happens.
    const QStringList before1 = items(c.bus1);
    // The name is valid and free, so only the cancelled answer keeps it off the list.
    pickOk = false;
    add(0, QStringLiteral("KM-I8-ZN:1"));
    pickOk = true;
    add(0, QString());
    add(0, QStringLiteral("0"));
    add(0, QStringLiteral("KM-I8-ZN:4"));   // already listed, no longer offered
    EXPECT_EQ(items(c.bus1), before1);
    EXPECT_EQ(table.slot[8].configured, 0);
    // These picks are dropped quietly; an error box is for a panel or keypad address already in
    // use.
    EXPECT_TRUE(h.feedback.errorBoxes.isEmpty());

    // Removing without a selection does nothing.
    c.bus1->clearSelection();
    page.delmodulenet2Click();
    EXPECT_EQ(items(c.bus1), before1);
}

// The pick dialog as an installer uses it: OK (or Enter) adds the entry highlighted at that
// moment, whether the highlight came from a click or the arrow keys; a double click adds the
// entry clicked; Cancel, or OK with nothing highlighted, adds nothing.
TEST_F(ModulesFixture, PickDialogAddsTheHighlightedEntry) {
    // With no callback set the page opens its own dialog, so the test can work it with real clicks
    // and keys.
    page.pickModule = nullptr;   // the real dialog
    enum class Close { Ok, Enter, DoubleClick, Cancel };
    struct Case {
        const char* name;
        int clickRow;   // -1: no click
        std::vector<Qt::Key> keys;
        Close close;
        bool adds;
    };
    const Case cases[] = {
        {"click, two rows down, OK", 1, {Qt::Key_Down, Qt::Key_Down}, Close::Ok, true},
        {"arrow keys only, OK", -1, {Qt::Key_Down, Qt::Key_Down, Qt::Key_Down}, Close::Ok, true},
        {"click, one row up, Enter", 4, {Qt::Key_Up}, Close::Enter, true},
        {"click, End, OK", 0, {Qt::Key_End}, Close::Ok, true},
        {"click, OK", 2, {}, Close::Ok, true},
        {"arrow key, Enter", -1, {Qt::Key_Down}, Close::Enter, true},
        {"double click", 3, {}, Close::DoubleClick, true},
        {"click, one row down, Cancel", 0, {Qt::Key_Down}, Close::Cancel, false},
        {"nothing highlighted, OK", -1, {}, Close::Ok, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        const QStringList before = items(c.bus1);
        QString expected;
        bool dialogSeen = false;
        // AddModule does not return while the dialog is open, so the steps are queued beforehand
        // and run from the dialog's own event loop. The locals taken by reference are still alive
        // then.
        QTimer::singleShot(0, &page, [&] {
            auto* dialog = page.findChild<QDialog*>(QStringLiteral("device_dialog"));
            // Whatever happens here, the dialog closes: the test never waits on it.
            auto close = qScopeGuard([&] {
                if (dialog && dialog->isVisible()) dialog->reject();
            });
            // Leaving here keeps dialogSeen false, and the ASSERT after AddModule reports it.
            if (!dialog || !QTest::qWaitForWindowExposed(dialog)) return;
            dialogSeen = true;
            auto* list = dialog->findChild<QListWidget*>();
            auto* buttons = dialog->findChild<QDialogButtonBox*>();
            // The cases click as far down as row 4, so a shorter list would not do. expected then
            // stays empty and the check below fails for the cases that add a module.
            if (!list || !buttons || list->count() < 6) return;
            auto clickRow = [list](int row, bool twice) {
                const QPoint at = list->visualItemRect(list->item(row)).center();
                QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
                if (twice) QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
            };
            if (k.clickRow >= 0) clickRow(k.clickRow, k.close == Close::DoubleClick);
            // The arrow keys move from the entry with the focus frame: the one clicked, or
            // before any click the first (focused, not highlighted).
            int row = list->currentRow();
            for (Qt::Key key : k.keys) {
                QTest::keyClick(list, key);
                // The row is worked out by the test and not read from the list, so a dialog that
                // adds the entry clicked earlier is caught: a click on row 1 and two steps down
                // must add row 3. The last branch is for End, which goes to the last row.
                row = key == Qt::Key_Down ? row + 1 : key == Qt::Key_Up ? row - 1 : list->count() - 1;
            }
            if (row >= 0) expected = list->item(row)->text();
            switch (k.close) {
            case Close::Ok: buttons->button(QDialogButtonBox::Ok)->click(); break;
            case Close::Enter: QTest::keyClick(list, Qt::Key_Return); break;
            case Close::Cancel: buttons->button(QDialogButtonBox::Cancel)->click(); break;
            // The double click was already sent above and must accept the dialog by itself.
            case Close::DoubleClick: break;
            }
        });
        page.AddModule(0);
        ASSERT_TRUE(dialogSeen);
        // The modules stay from case to case, so each round compares with the list as it was just
        // before. Names already added are no longer offered, and the same row can mean another
        // module in the next round.
        const QStringList after = items(c.bus1);
        if (!k.adds) {
            EXPECT_EQ(after, before);
            continue;
        }
        ASSERT_FALSE(expected.isEmpty());
        ASSERT_EQ(after.size(), before.size() + 1) << after.join(u'|').toStdString();
        // A new entry goes to the end of its bus list, and the page opens it.
        EXPECT_EQ(after.back(), expected);
        EXPECT_EQ(c.header->text(), expected);
        EXPECT_FALSE(page.availableModuleNames().contains(expected));
    }
}

TEST_F(ModulesFixture, OneDeviceAtEachKeypadAddress) {
    // Number 2 means slot 1 for all three kinds of device. A keypad and a panel with the same
    // number would share one slot, so the second is refused, even on the other bus.
    add(0, QStringLiteral("Panel dotykowy QVD7:2"));
    EXPECT_EQ(table.slot[1].version8, SevenInchPanelVersion);
    EXPECT_EQ(page.panelKinds()[1], SevenInchPanelKind);
    EXPECT_EQ(page.currentTab(), TabTouchPanel);
    add(1, QStringLiteral("Klawiatura strefowa KBZ:2"));
    ASSERT_EQ(h.feedback.errorBoxes.size(), 1);
    EXPECT_EQ(h.feedback.errorBoxes[0], QStringLiteral("Panel/klawiatura o tym adresie jest już na liście!"));
    // The refused keypad must not leave its version in the slot, or the panel would turn into a
    // keypad the next time the lists are filled.
    EXPECT_EQ(table.slot[1].version8, SevenInchPanelVersion);
    add(1, QStringLiteral("Panel dotykowy QVD:2"));
    EXPECT_EQ(h.feedback.errorBoxes.size(), 2) << "the plain touch panel of the same address as well";
    EXPECT_EQ(c.bus2->count(), 0);

    // A keypad added by hand looks like one read from the panel.
    add(0, QStringLiteral("Klawiatura strefowa KBZ:3"));
    // The version is written when the module is added, because filling the lists works out the
    // kind from it. The refill below must give the same names again.
    EXPECT_EQ(table.slot[2].version8, ZoneKeypadVersion);
    EXPECT_EQ(page.currentTab(), TabZoneKeypad);
    EXPECT_EQ(c.address[TabZoneKeypad]->text(), QStringLiteral("Adres:3"));
    page.FillModuleLists();
    EXPECT_TRUE(items(c.bus1).contains(QStringLiteral("Klawiatura strefowa KBZ:3")));
    EXPECT_TRUE(items(c.bus1).contains(QStringLiteral("Panel dotykowy QVD7:2")));
}

TEST_F(ModulesFixture, ScanTheBusFromEitherList) {
    int prepared = 0;
    page.hooks.beforeModuleScan = [&] { ++prepared; };
    // No command sink is set yet. The hook has run all the same, which is why the count below is 3
    // after one failed and two queued scans.
    page.identyfikujClick();
    EXPECT_EQ(h.feedback.errorBeeps, 1) << "no link to queue on";
    EXPECT_EQ(h.feedback.statuses.last(), Tr(QStringLiteral("MSG_mod_no_link")));
    test::FakeCommandSink sink;
    page.setCommandSink(&sink);
    c.identify1->click();
    c.identify2->click();
    ASSERT_EQ(sink.requests.size(), 2u);
    EXPECT_EQ(sink.requests[0].command, CmdScanModules);
    EXPECT_EQ(sink.requests[0].parameter, 0);
    // The parameter is the bus, counted from 0, so each button scans the bus of its own list.
    EXPECT_EQ(sink.requests[1].parameter, 1);
    EXPECT_EQ(prepared, 3);
    // A sink that refuses the request is answered with a beep, just as a missing one is.
    sink.accept = false;
    page.ToolButton4Click();
    EXPECT_EQ(h.feedback.errorBeeps, 2);
}

TEST_F(ModulesFixture, UpdateModuleListsByName) {
    // Adds by name without the pick dialog. The result tells whether the name belongs to a module;
    // here air sensor 3 is slot 20.
    EXPECT_TRUE(page.UpdateModuleLists(QStringLiteral("AIR-SENSOR:3"), 1));
    EXPECT_EQ(items(c.bus2), QStringList{QStringLiteral("AIR-SENSOR:3")});
    EXPECT_EQ(table.slot[20].configured, 1);
    EXPECT_FALSE(page.UpdateModuleLists(QStringLiteral("no such module"), 0));
    EXPECT_TRUE(page.UpdateModuleLists(QStringLiteral("Panel dotykowy QVD7:4"), 0));
    // The name alone sets the version, so number 4 is marked as a seven-inch panel in slot 3, and
    // its settings are loaded into the tab.
    EXPECT_EQ(table.slot[3].version8, SevenInchPanelVersion);
    EXPECT_EQ(calls.back(), (std::pair<QString, int>{QStringLiteral("LCDToGrid"), 3}));
}
