// The modules page after a removal, and the address switches of the module tabs.
#include <gtest/gtest.h>

#include <QLabel>
#include <QListWidget>
#include <QStackedWidget>

#include "image/module_records.h"
#include "pages/modules/modules_page.h"
#include "support/page_fixture.h"
#include "widgets/dip_switch.h"

using namespace kyr;

namespace {

// Runs the modules page on a fresh model, with the pick dialog replaced by a callback that accepts
// nextPick. Modules are thus added through AddModule as if picked by hand, and the tests look at
// the lists, the tabs and the table slots that follow. c and table refer to the page's controls
// and the model's records, so they show each change at once.
struct AddressFixture : ::testing::Test {
    test::TextsLoaded textsLoaded;
    test::ModelHolder h;
    ModulesPage page{*h.model, h.feedback};
    const ModulesPage::Controls& c = page.controls();
    ModuleConfigTable& table = h.records().moduleConfig;
    QString nextPick;

    AddressFixture() {
        page.BuildModuleNameList();
        // The name is read when the page asks for it, so add must set nextPick before it calls
        // AddModule.
        page.pickModule = [this](const QStringList&, QString& picked) {
            picked = nextPick;
            return true;
        };
    }
    void add(int bus, const QString& name) {
        nextPick = name;
        page.AddModule(bus);
    }
    QListWidgetItem* find(QListWidget* list, const QString& name) {
        for (int k = 0; k < list->count(); ++k)
            if (list->item(k)->text() == name) return list->item(k);
        return nullptr;
    }
};

// The switches as drawn: lever up for on, down for off.
std::vector<bool> DrawnSwitches(kit::DipSwitchPicture& dip) {
    // The widget is not laid out by a window here, so it gets its preferred size before the slots
    // are measured and the picture is taken.
    dip.resize(dip.sizeHint());
    const QImage image = dip.grab().toImage();
    std::vector<bool> on;
    for (int k = 0; k < dip.switchCount(); ++k) {
        const QRect slot = dip.slotRect(k);
        // Looks a quarter of the height in from either end: in a slot with rows 0 to 39 these are
        // rows 10 and 29. The lever covers just one of the two points, so finding its colour at
        // both or at neither fails the test.
        const QPoint upper(slot.center().x(), slot.top() + slot.height() / 4);
        const QPoint lower(slot.center().x(), slot.bottom() - slot.height() / 4);
        const bool up = image.pixelColor(upper) == kit::DipSwitchPicture::leverColor();
        const bool down = image.pixelColor(lower) == kit::DipSwitchPicture::leverColor();
        EXPECT_NE(up, down) << "switch " << k + 1 << " must be either on or off";
        on.push_back(up);
    }
    return on;
}

} // namespace

TEST_F(AddressFixture, RemovingAModuleShowsTheFirstOneLeft) {
    add(0, QStringLiteral("KM-I8-ZN:2"));
    add(0, QStringLiteral("KM-O8x-ZN:3"));
    add(0, QStringLiteral("QHm-ORU"));
    add(1, QStringLiteral("AIR-SENSOR:1"));
    ASSERT_EQ(c.bus1->count(), 3);
    // The module added last is the one shown.
    EXPECT_EQ(page.currentTab(), TabAirSensor);

    // Removing the radio hub from bus 1: its first entry, the input expander, is shown.
    c.bus1->setCurrentItem(find(c.bus1, QStringLiteral("QHm-ORU")));
    page.delmodulenet2Click();
    ASSERT_EQ(c.bus1->count(), 2);
    EXPECT_EQ(page.currentTab(), TabInputExpander);
    EXPECT_EQ(c.header->text(), QStringLiteral("KM-I8-ZN:2"));
    EXPECT_EQ(c.bus1->currentRow(), 0);
    EXPECT_TRUE(c.bus1->item(0)->isSelected());
    EXPECT_EQ(page.currentModuleName(), QStringLiteral("KM-I8-ZN:2"));
    EXPECT_TRUE(c.bus2->selectedItems().isEmpty());

    // Removing the first one shows the next first.
    c.bus1->setCurrentRow(0);
    page.delmodulenet2Click();
    EXPECT_EQ(page.currentTab(), TabOutputExpander);
    EXPECT_EQ(c.header->text(), QStringLiteral("KM-O8x-ZN:3"));
    // Input expanders start at slot 8, so number 2 is slot 9.
    EXPECT_EQ(table.slot[9].configured, 0);

    // The last one: the empty page.
    c.bus1->setCurrentRow(0);
    page.delmodulenet2Click();
    EXPECT_EQ(page.currentTab(), TabEmpty);
    EXPECT_TRUE(c.header->text().isEmpty());
}

TEST_F(AddressFixture, TabsShowTheAddressSwitches) {
    struct Case {
        const char* name;
        ModuleTab tab;
        int switches;
        // The switches show the address less one in binary, lowest bit first. Address 6 gives 5,
        // binary 101: on, off, on. Two switches therefore reach address 4 and three reach address
        // 8.
        std::vector<bool> on;   // switch 1 first; address 1 is all off
    };
    const Case cases[] = {
        {"KM-I8-ZN:1", TabInputExpander, 3, {false, false, false}},
        {"KM-I8-ZN:4", TabInputExpander, 3, {true, true, false}},
        {"KM-I8-ZN:6", TabInputExpander, 3, {true, false, true}},
        {"KM-O8x-ZN:2", TabOutputExpander, 2, {true, false}},
        {"AIR-SENSOR:8", TabAirSensor, 3, {true, true, true}},
        {"KM-LIGHT16-ZN:2", TabLightModule, 2, {true, false}},
        {"Czytnik KM-NFC-ZN:3", TabNfcReader, 2, {false, true}},
        {"Klawiatura strefowa KBZ:4", TabZoneKeypad, 2, {true, true}},
        {"Panel dotykowy QVD7:2", TabTouchPanel, 2, {true, false}},
        {"KM-VRB8-ZN:3", TabShutterModule, 2, {false, true}},
    };
    // The modules stay on the list from case to case. The keypad and the touch panel have
    // different addresses because the page refuses a second device at the same one.
    for (const Case& k : cases) {
        add(0, QString::fromLatin1(k.name));
        ASSERT_EQ(page.currentTab(), k.tab) << k.name;
        kit::DipSwitchPicture* dip = c.dip[size_t(k.tab)];
        ASSERT_NE(dip, nullptr) << k.name;
        EXPECT_EQ(dip->switchCount(), k.switches) << k.name;
        EXPECT_EQ(DrawnSwitches(*dip), k.on) << k.name;
        // The expected address is the last character of the name, so a case with a two-digit
        // address would need another way.
        EXPECT_EQ(c.address[size_t(k.tab)]->text(),
                  Tr(QStringLiteral("CAP_mod_address")) + QString::fromLatin1(k.name).right(1))
            << k.name;
    }
    // Tabs of modules without an address have no switches.
    for (ModuleTab t : {TabOldRadio, TabKeyfobReceiver, TabPowerSupply, TabRadioHub, TabEmpty}) {
        // The pointer stays null for these tabs, so code that goes through the array has to check
        // each entry before using it.
        EXPECT_EQ(c.dip[size_t(t)], nullptr) << t;
    }
}
