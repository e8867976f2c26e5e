// Edits on the modules, inputs and outputs pages reach the simulated panel by a settings
// write and come back by a settings read.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QSpinBox>
#include <memory>

#include "app/application.h"
#include "pages/inputs/inputs_page.h"
#include "pages/modules/modules_page.h"
#include "pages/outputs/outputs_page.h"
#include "support/module_site.h"
#include "support/shell_fixture.h"

using namespace kyr;
using namespace kyr::test;

TEST_F(ShellFixture, ModulePagesTravelToTheSimulatedPanelAndBack) {
    ApplicationWindows windows(environment());
    Tokno& w = *windows.okno;
    SettingsRecords& r = w.model().records;
    ModulesPage& modules = *windows.pages.modules;
    InputsPage& inputs = *windows.pages.inputs;
    OutputsPage& outputs = *windows.pages.outputs;

    // The panel holds a site; the program reads it.
    SimConnection c;
    c.open(AllLinkCases[0], false);
    auto site = std::make_unique<SettingsRecords>(r);
    FillModuleSite(*site);
    c.simulator->setImage(sim::PanelSimulator::BuildImage(c.simulator->config(), site.get()));
    ReadSettingsFromPanel(w, c);
    ASSERT_EQ(0, std::memcmp(r.moduleConfig.data(), site->moduleConfig.data(), sizeof(ModuleConfigTable)));
    EXPECT_EQ(modules.controls().bus1->count(), 5);
    EXPECT_EQ(modules.controls().bus2->item(0)->text(), QStringLiteral("Klawiatura strefowa KBZ:2"));
    EXPECT_EQ(inputs.controls().name->text(), QStringLiteral("Drzwi wejściowe"));
    EXPECT_EQ(inputs.inputCount(), 64);

    // Edits on every page.
    QString pick = QStringLiteral("KM-O8x-ZN:3");
    modules.pickModule = [&](const QStringList&, QString& picked) {
        picked = pick;
        return true;
    };
    modules.AddModule(1);
    for (int k = 0; k < modules.controls().bus1->count(); ++k)
        if (modules.controls().bus1->item(k)->text() == QStringLiteral("KM-I8-ZN:2"))
            modules.listamoduly1Click(modules.controls().bus1->item(k));
    EXPECT_EQ(modules.controls().km8i1strefatamper->currentIndex(), 1);
    modules.controls().km8i1strefatamper->setCurrentIndex(2);
    inputs.SelectInput(33);
    inputs.controls().name->setText(QStringLiteral("Radiowa czujka"));
    inputs.controls().lineKind->setCurrentIndex(Line2EolNc);
    inputs.controls().delay->setValue(30);
    outputs.SelectOutput(2);
    outputs.controls().mode->button(1)->setChecked(true);
    outputs.controls().smsGroup->setChecked(true);
    outputs.controls().smsOn->setText(QStringLiteral("BRAMA OTWORZ"));

    WriteSettingsToPanel(w, c);
    // The panel's image holds the edits.
    const auto panel = c.simulator->records();
    ASSERT_TRUE(panel);
    EXPECT_EQ(0, std::memcmp(panel->inputs.data(), r.inputs.data(), sizeof(InputSection)));
    EXPECT_EQ(0, std::memcmp(panel->outputs.data(), r.outputs.data(), sizeof(OutputSection)));
    EXPECT_EQ(0, std::memcmp(panel->moduleConfig.data(), r.moduleConfig.data(), sizeof(ModuleConfigTable)));
    EXPECT_EQ(panel->moduleConfig.slot[16].configured, 1);
    EXPECT_EQ(panel->moduleConfig.slot[16].bus, 1);
    EXPECT_EQ(panel->moduleConfig.slot[9].tamperZone, 2);
    EXPECT_EQ(Utf8FieldToText(panel->inputs.input[33].name, 20), QStringLiteral("Radiowa czujka"));
    EXPECT_EQ(+panel->inputs.input[33].inputDelay, 30);
    EXPECT_EQ(AnsiFieldToText(panel->outputs.output[2].smsOn, 20), QStringLiteral("BRAMA OTWORZ"));

    // A new configuration in the program, then the panel's settings again.
    w.Nowy1Click();
    EXPECT_EQ(Utf8FieldToText(r.inputs.input[33].name, 20), QStringLiteral("Wejscie 34"));
    ReadSettingsFromPanel(w, c);
    EXPECT_EQ(0, std::memcmp(panel->inputs.data(), r.inputs.data(), sizeof(InputSection)));
    EXPECT_EQ(0, std::memcmp(panel->outputs.data(), r.outputs.data(), sizeof(OutputSection)));
    EXPECT_EQ(0, std::memcmp(panel->moduleConfig.data(), r.moduleConfig.data(), sizeof(ModuleConfigTable)));
    QStringList bus2;
    for (int k = 0; k < modules.controls().bus2->count(); ++k) bus2 << modules.controls().bus2->item(k)->text();
    EXPECT_TRUE(bus2.contains(QStringLiteral("KM-O8x-ZN:3")));
    inputs.SelectInput(33);
    EXPECT_EQ(inputs.controls().name->text(), QStringLiteral("Radiowa czujka"));
    EXPECT_EQ(inputs.controls().location->text(), QStringLiteral("QHm-ORU I2-> I34"));
    outputs.SelectOutput(2);
    EXPECT_EQ(outputs.controls().mode->checkedId(), 1);
    EXPECT_EQ(outputs.controls().smsOn->text(), QStringLiteral("BRAMA OTWORZ"));
    EXPECT_TRUE(c.simulator->problems().isEmpty()) << c.simulator->problems().join(u'\n').toStdString();
}
