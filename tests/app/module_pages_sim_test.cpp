// Edits on the modules, inputs and outputs pages reach the simulated panel by a settings
// write and come back by a settings read.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QSpinBox>
#include <memory>

#include "app/application.h"
#include "image/texts.h"
#include "pages/inputs/inputs_page.h"
#include "pages/modules/modules_page.h"
#include "pages/outputs/outputs_page.h"
#include "radio/hub_page.h"
#include "radio/old_radio_page.h"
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

// The older radio module's tamper zone on its own page and on the modules page is one
// setting, byte 3 of module slot 4: a choice on either page shows on the other and is what
// the next write sends; a read, a new configuration and a change of language reach both.
TEST_F(ShellFixture, OldRadioTamperZoneIsOneSettingOnItsPageAndTheModulesPage) {
    ApplicationWindows windows(environment());
    Tokno& w = *windows.okno;
    SettingsRecords& r = w.model().records;
    ASSERT_NE(windows.pages.oldRadio, nullptr);
    ASSERT_NE(windows.pages.modules, nullptr);
    QComboBox* onModules = windows.pages.modules->controls().qhstrefatamper;
    QComboBox* onRadio = windows.pages.oldRadio->controls().qhstrefatamper;
    ASSERT_NE(onRadio, nullptr);
    ASSERT_EQ(onRadio->count(), 3);
    for (int k = 0; k < 3; ++k) EXPECT_EQ(onRadio->itemText(k), onModules->itemText(k));
    auto* label = windows.pages.oldRadio->findChild<QLabel*>(QStringLiteral("qhtamperlabel"));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->buddy(), onRadio);
    EXPECT_EQ(label->text(), QStringLiteral("Sabotaż w strefie"));

    // The panel's module settings, read: both combos show the module's byte.
    SimConnection c;
    c.open(AllLinkCases[0], false);
    auto site = std::make_unique<SettingsRecords>(r);
    FillModuleSite(*site);
    site->moduleConfig.slot[4].configured = 1;
    site->moduleConfig.slot[4].tamperZone = 1;
    site->moduleConfig.slot[39].tamperZone = 3;
    c.simulator->setImage(sim::PanelSimulator::BuildImage(c.simulator->config(), site.get()));
    ReadSettingsFromPanel(w, c);
    EXPECT_EQ(onRadio->currentIndex(), 1);
    EXPECT_EQ(onModules->currentIndex(), 1);

    // A choice on either page: the other follows, and the write carries it in slot 4 alone.
    struct Case {
        QComboBox* chosenOn;
        QComboBox* other;
        int zone;
    };
    for (const Case k : {Case{onRadio, onModules, 2}, Case{onModules, onRadio, 0}, Case{onRadio, onModules, 1}}) {
        SCOPED_TRACE(k.zone);
        k.chosenOn->setCurrentIndex(k.zone);
        EXPECT_EQ(k.other->currentIndex(), k.zone);
        WriteSettingsToPanel(w, c);
        const auto panel = c.simulator->records();
        ASSERT_TRUE(panel);
        ModuleConfigTable expected = site->moduleConfig;
        expected.slot[4].tamperZone = uint8_t(k.zone);
        EXPECT_EQ(panel->moduleConfig.slot[4].tamperZone, k.zone);
        EXPECT_EQ(panel->moduleConfig.slot[39].tamperZone, 3) << "the hub's zone is a byte of its own";
        EXPECT_EQ(0, std::memcmp(panel->moduleConfig.data(), expected.data(), sizeof(ModuleConfigTable)));
    }

    // A new configuration shows its bytes on every tamper combo, and the next store keeps
    // them; the panel's settings read again show the panel's.
    onRadio->setCurrentIndex(2);
    windows.pages.hub->qhstrefatamperN->setCurrentIndex(1);
    w.Nowy1Click();
    const int oldRadioZone = r.moduleConfig.slot[4].tamperZone, hubZone = r.moduleConfig.slot[39].tamperZone;
    EXPECT_EQ(onRadio->currentIndex(), oldRadioZone);
    EXPECT_EQ(onModules->currentIndex(), oldRadioZone);
    EXPECT_EQ(windows.pages.hub->qhstrefatamperN->currentIndex(), hubZone);
    EXPECT_EQ(windows.pages.modules->controls().qhstrefatamperN->currentIndex(), hubZone);
    ASSERT_TRUE(w.codecs().GUIToSettings());
    EXPECT_EQ(r.moduleConfig.slot[4].tamperZone, oldRadioZone);
    EXPECT_EQ(r.moduleConfig.slot[39].tamperZone, hubZone);
    ReadSettingsFromPanel(w, c);
    EXPECT_EQ(onRadio->currentIndex(), 1);
    EXPECT_EQ(onModules->currentIndex(), 1);

    // The items follow the language on both pages, the choice stays.
    TextTable::instance().setLanguage(Language::English);
    for (int k = 0; k < 3; ++k) EXPECT_EQ(onRadio->itemText(k), onModules->itemText(k));
    EXPECT_NE(onRadio->itemText(2), QStringLiteral("Brak alarmu"));
    EXPECT_EQ(label->text(), QStringLiteral("Tamper alarm in zone"));
    EXPECT_EQ(onRadio->currentIndex(), 1);
    TextTable::instance().setLanguage(Language::Polish);
    EXPECT_TRUE(c.simulator->problems().isEmpty()) << c.simulator->problems().join(u'\n').toStdString();
}
