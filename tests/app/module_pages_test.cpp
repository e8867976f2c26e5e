// The modules, inputs and outputs pages inside the real main window: the drivers reach
// their codecs, a new configuration gives the defaults, and edits travel through the
// settings image and a configuration file.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTreeWidget>
#include <cstring>

#include "app/application.h"
#include "image/text_fields.h"
#include "pages/inputs/inputs_page.h"
#include "pages/inputs/search2eolc_window.h"
#include "online/module_grids.h"
#include "pages/modules/modules_page.h"
#include "pages/outputs/outputs_page.h"
#include "support/shell_fixture.h"

using namespace kyr;
using namespace kyr::test;

namespace {

// Builds the real windows, changes settings through page controls or the records themselves, and
// compares the two sides, so a broken link between widget, page and record shows up. Edits stay in
// the widgets of the selected input or output until something stores them: building the settings
// image, or leaving the page. `r` is a reference to the live records and follows resets and loads,
// while saved states are copies. Dialogs are replaced by hooks or by a preset answer, so the tests
// run without a user.
QStringList listItems(QListWidget* list) {
    QStringList out;
    for (int k = 0; k < list->count(); ++k) out << list->item(k)->text();
    return out;
}

} // namespace

TEST_F(ShellFixture, ModulePagesAreInstalledWithTheirDefaults) {
    ApplicationWindows windows(environment());
    Tokno& w = *windows.okno;
    ASSERT_NE(windows.pages.modules, nullptr);
    ASSERT_NE(windows.pages.inputs, nullptr);
    ASSERT_NE(windows.pages.outputs, nullptr);
    ASSERT_NE(windows.search2EOLCWindow, nullptr);
    const QStringList empty = w.codecs().emptySteps();
    // The steps are matched as text against the names the codecs report as empty, so this list has
    // to use the codecs' own spelling.
    for (const char* step : {"BuildModuleNameList", "ResetInputsOutputs", "GUIToInputPage", "GUIToOutputPage",
                             "DetachListawejscChange", "DetachListawyjscChange", "OutputToGUI", "InputToGUI",
                             "FillModuleLists", "GUIToTamperZones", "TamperZonesToGUI", "AttachListawejscChange",
                             "AttachListawyjscChange", "GUIToNFC", "NFCToGUI"})
        EXPECT_FALSE(empty.contains(QString::fromLatin1(step))) << step;

    // The reset of all settings at start: the slot plan, default inputs and outputs.
    const SettingsRecords& r = w.model().records;
    EXPECT_EQ(r.moduleConfig.slot[39].busAddress, 0xA0);
    // Indices count from 0, so 16 is the input named "Wejscie 17"; in the same way input[63] below
    // carries the name "Wejscie 64".
    EXPECT_EQ(r.moduleConfig.slot[8].firstInput, 16);
    EXPECT_EQ(r.moduleConfig.slot[17].firstOutput, 32);
    EXPECT_EQ(Utf8FieldToText(r.inputs.input[63].name, 20), QStringLiteral("Wejscie 64"));
    // The unary plus hands the macro a promoted copy of the field; without it the macro would bind
    // a reference to the field itself.
    EXPECT_EQ(+r.inputs.input[0].sensitivity, 500);
    EXPECT_EQ(Utf8FieldToText(r.outputs.output[39].name, 20), QStringLiteral("Wyjscie 40"));
    EXPECT_EQ(+r.outputs.output[0].onTime, 360u);
    EXPECT_EQ(w.model().records.generalOptions.inputsInUse, 16);
    EXPECT_EQ(w.model().records.generalOptions.outputsInUse, 40);
    // The tree follows the number of inputs in use, not the size of the record table: 64 inputs
    // have default names, yet 16 rows are shown.
    EXPECT_EQ(windows.pages.inputs->controls().tree->topLevelItemCount(), 16);
    EXPECT_EQ(windows.pages.outputs->controls().tree->topLevelItemCount(), 40);
    EXPECT_EQ(windows.pages.inputs->controls().name->text(), QStringLiteral("Wejscie 1"));
    EXPECT_EQ(windows.pages.modules->names().at(39), QStringLiteral("QHm-ORU"));

    // "Nowy" after edits: defaults again, and the edits of the page do not come back.
    InputsPage& inputs = *windows.pages.inputs;
    inputs.SelectInput(3);
    // The new name stays in the widget, unstored, when "Nowy" is clicked. If the reset stored the
    // page after setting the defaults, input[3] would read "Zmienione" instead of "Wejscie 4".
    inputs.controls().name->setText(QStringLiteral("Zmienione"));
    // Two fields of one slot with different fates: the address must return to 0xA0, while the
    // configured mark must survive the reset.
    w.model().records.moduleConfig.slot[39].busAddress = 0x11;
    w.model().records.moduleConfig.slot[39].configured = 1;
    w.Nowy1Click();
    EXPECT_EQ(Utf8FieldToText(r.inputs.input[3].name, 20), QStringLiteral("Wejscie 4"));
    EXPECT_EQ(inputs.currentInput(), 0);
    EXPECT_EQ(inputs.controls().name->text(), QStringLiteral("Wejscie 1"));
    EXPECT_EQ(r.moduleConfig.slot[39].busAddress, 0xA0);
    EXPECT_EQ(r.moduleConfig.slot[39].configured, 1) << "a new configuration keeps the configured modules";
}

TEST_F(ShellFixture, ModulePagesTravelThroughAConfigurationFile) {
    ApplicationWindows windows(environment());
    Tokno& w = *windows.okno;
    SettingsRecords& r = w.model().records;
    ModulesPage& modules = *windows.pages.modules;
    InputsPage& inputs = *windows.pages.inputs;
    OutputsPage& outputs = *windows.pages.outputs;

    QString pick;
    // The hook stands in for the module choice and captures `pick` by reference, so the text has
    // to be set before each AddModule call. Returning true accepts the choice.
    modules.pickModule = [&](const QStringList&, QString& picked) {
        picked = pick;
        return true;
    };
    pick = QStringLiteral("KM-I8-ZN:2");
    // The argument is the bus counted from 0: this module is later expected in the bus1 list, the
    // keypad added with 1 in the bus2 list.
    modules.AddModule(0);
    pick = QStringLiteral("Klawiatura strefowa KBZ:3");
    modules.AddModule(1);
    // The additions raise the count from the default 16 to 64, which gives input 25, edited next,
    // a row in the tree.
    EXPECT_EQ(inputs.inputCount(), 64);
    EXPECT_EQ(inputs.controls().tree->topLevelItemCount(), 64);

    inputs.SelectInput(25);
    inputs.controls().name->setText(QStringLiteral("Garaż brama"));
    inputs.controls().lineKind->setCurrentIndex(Line2EolNc);
    inputs.controls().zones[3]->setChecked(true);
    outputs.SelectOutput(12);
    outputs.controls().name->setText(QStringLiteral("Syrena zewnętrzna"));
    outputs.controls().controlInputsGroup->setChecked(true);
    // Item 25 of the list stands for input 25 and becomes bit 25 of controlInputs, checked after
    // the save as 1 << 25, which is 33554432.
    outputs.controls().controlInputList->item(25)->setCheckState(Qt::Checked);

    const QString file = path("site.kzc");
    QString name = file;
    w.saveFileDialog = [&](const QString&, const QString&) { return file; };
    ASSERT_TRUE(w.zapisplik(name, true));   // the image build stores the shown records
    EXPECT_EQ(Utf8FieldToText(r.inputs.input[25].name, 20), QStringLiteral("Garaż brama"));
    EXPECT_EQ(+r.outputs.output[12].controlInputs, uint64_t(1) << 25);
    // Copies are needed because the reset below overwrites the records behind `r`. They are taken
    // after the save, since before it the page edits had not been stored.
    const InputSection savedInputs = r.inputs;
    const OutputSection savedOutputs = r.outputs;
    const ModuleConfigTable savedModules = r.moduleConfig;

    // Something else in memory and on the pages, then the file again.
    w.Nowy1Click();
    // The reset keeps configured modules, so this one is still taken and must not be offered for
    // adding again.
    EXPECT_FALSE(modules.availableModuleNames().contains(QStringLiteral("KM-I8-ZN:2"))) << "still listed";
    EXPECT_EQ(Utf8FieldToText(r.inputs.input[25].name, 20), QStringLiteral("Wejscie 26"));
    // An unstored edit on input 0, the one selected after the reset. If loading stored the page
    // over the records just read, "Inna" would land in input[0] and the comparison below would
    // fail.
    inputs.controls().name->setText(QStringLiteral("Inna"));
    w.openFileDialog = [&](const QString&, const QString&) { return file; };
    w.Wczytaj1Click();
    // Comparing whole sections byte by byte also covers the fields the test did not touch.
    EXPECT_EQ(0, std::memcmp(r.inputs.data(), savedInputs.data(), sizeof(InputSection)));
    EXPECT_EQ(0, std::memcmp(r.outputs.data(), savedOutputs.data(), sizeof(OutputSection)));
    EXPECT_EQ(0, std::memcmp(r.moduleConfig.data(), savedModules.data(), sizeof(ModuleConfigTable)));

    // The pages show what came back: input 1 and output 1 first, the modules listed.
    EXPECT_EQ(inputs.currentInput(), 0);
    EXPECT_EQ(outputs.currentOutput(), 0);
    EXPECT_EQ(listItems(modules.controls().bus1), QStringList{QStringLiteral("KM-I8-ZN:2")});
    EXPECT_EQ(listItems(modules.controls().bus2), QStringList{QStringLiteral("Klawiatura strefowa KBZ:3")});
    EXPECT_EQ(inputs.controls().tree->topLevelItemCount(), 64);
    inputs.SelectInput(25);
    EXPECT_EQ(inputs.controls().name->text(), QStringLiteral("Garaż brama"));
    EXPECT_EQ(inputs.controls().lineKind->currentIndex(), Line2EolNc);
    // Input 25 counted from 0 is I26. It is the module's I2, so the module's range begins at index
    // 24.
    EXPECT_EQ(inputs.controls().location->text(), QStringLiteral("KM-I8-ZN:2 I2-> I26"));
    outputs.SelectOutput(12);
    EXPECT_EQ(outputs.controls().name->text(), QStringLiteral("Syrena zewnętrzna"));
    EXPECT_EQ(outputs.controls().controlInputList->item(25)->checkState(), Qt::Checked);

    // The settings image built again holds the same records.
    ASSERT_EQ(w.model().container.BuildSettingsImage(), ImageSize);
    EXPECT_EQ(0, std::memcmp(r.inputs.data(), savedInputs.data(), sizeof(InputSection)));
    EXPECT_EQ(0, std::memcmp(r.outputs.data(), savedOutputs.data(), sizeof(OutputSection)));
}

TEST_F(ShellFixture, LeavingTheInputsPageStoresItsInput) {
    ApplicationWindows windows(environment());
    Tokno& w = *windows.okno;
    InputsPage& inputs = *windows.pages.inputs;
    // The page has to be the current one before the edit, because the store under test happens on
    // leaving it.
    w.showPage(&inputs);
    inputs.SelectInput(2);
    inputs.controls().delay->setValue(90);
    w.showPage(windows.pages.outputs);
    // No save or image build has run here, so the value can have reached the record only through
    // the page change.
    EXPECT_EQ(+w.model().records.inputs.input[2].inputDelay, 90);
    OutputsPage& outputs = *windows.pages.outputs;
    outputs.SelectOutput(5);
    outputs.controls().onTime->setValue(77);
    w.showPage(windows.pages.modules);
    EXPECT_EQ(+w.model().records.outputs.output[5].onTime, 77u);
}

TEST_F(ShellFixture, DetectionWindowIsWiredToTheInputsPage) {
    ApplicationWindows windows(environment());
    InputsPage& inputs = *windows.pages.inputs;
    for (InputRecord& in : windows.okno->model().records.inputs.input) SetLineKind(in, Line2EolNc);
    LineValues values{};
    values.fill(1200);
    // One value out of line with the rest: input 4 reads 5000 against 1200 elsewhere, and after
    // applying it alone of the two checked inputs becomes LineNone.
    values[4] = 5000;
    inputs.connectionOpened();
    inputs.setLineValues(values, true);
    inputs.I1Click();
    ASSERT_TRUE(windows.search2EOLCWindow->isVisible());
    // The answer has to be set before the click, as applying may ask for confirmation.
    feedback.answer = true;
    windows.search2EOLCWindow->applyClick();
    EXPECT_EQ(LineKindOf(windows.okno->model().records.inputs.input[4]), LineNone);
    EXPECT_EQ(LineKindOf(windows.okno->model().records.inputs.input[3]), Line2EolNc);
    EXPECT_FALSE(windows.search2EOLCWindow->isVisible());
}

// The module shown on the modules page is the one the module online grids show.
TEST_F(ShellFixture, ModuleOnlineGridsFollowTheModulesPage) {
    ApplicationWindows windows(environment());
    ModulesPage* modules = windows.pages.modules;
    ASSERT_NE(modules, nullptr);
    auto* grids = windows.okno->findChild<ModuleGridsPage*>(QStringLiteral("modulegridspage"));
    ASSERT_NE(grids, nullptr);
    // -1 means that no module has been shown yet.
    EXPECT_EQ(grids->shownInputExpander, -1);
    struct Case {
        int slot;
        QComboBox* choice;
        // A pointer to the page's live member, so the loop reads the value as it is after
        // ShowModulePage.
        const int* shown;
        int index;
    };
    const Case cases[] = {
        {10, grids->inputExpanderChoice, &grids->shownInputExpander, 2},
        {15, grids->outputExpanderChoice, &grids->shownOutputExpander, 1},
        {20, grids->envChoice, &grids->shownEnvSensorModule, 2},
        {27, grids->lightChoice, &grids->shownLightModule, 1},
        {31, grids->shutterChoice, &grids->shownShutterModule, 3},
        {33, grids->nfcChoice, &grids->shownNfcReader, 1},
        {8, grids->inputExpanderChoice, &grids->shownInputExpander, 0},
    };
    // The expected index is the module's place in its family: slot 8 gives 0 and slot 10 gives 10
    // - 8 = 2. The last case goes back to the first family, so a selection left at 2 would be
    // noticed.
    for (const Case& c : cases) {
        modules->ShowModulePage(c.slot, QStringLiteral("moduł"));
        ASSERT_NE(c.choice, nullptr);
        EXPECT_EQ(c.choice->currentIndex(), c.index) << "slot " << c.slot;
        EXPECT_EQ(*c.shown, c.index) << "slot " << c.slot;
        // Holds as long as the choice combo is a direct child of its tab's widget.
        EXPECT_EQ(grids->tabs->currentWidget(), c.choice->parentWidget()) << "slot " << c.slot;
    }
    // A module without a grid family here changes nothing.
    modules->ShowModulePage(6, QStringLiteral("moduł"));
    // Both values are left over from the loop: slot 8 set the first to 0, slot 33 the second to 1.
    EXPECT_EQ(grids->shownInputExpander, 0);
    EXPECT_EQ(grids->shownNfcReader, 1);
}
