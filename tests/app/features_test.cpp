// The pages inside the real main window: the drivers reach their codecs.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>

#include "app/application.h"
#include "app/connection_control.h"
#include "image/module_records.h"
#include "image/comm_records.h"
#include "image/text_fields.h"
#include "image/texts.h"
#include "image/zone_records.h"
#include "pages/inputs/inputs_page.h"
#include "pages/sensors/sensors_page.h"
#include "pages/sensors/tanalogwin.h"
#include "pages/zones/zones_page.h"
#include "support/shell_fixture.h"

using namespace kyr;
using namespace kyr::test;

// Round trip of a zone name: it is typed on the page, saved, replaced on screen, and must come
// back when the file is opened. That needs saving to collect the page's text and loading to push
// the file back to the page.
TEST_F(ShellFixture, PagesTravelThroughAConfigurationFile) {
    ApplicationWindows windows(environment());
    Tokno& w = *windows.okno;
    ASSERT_NE(windows.pages.zones, nullptr);
    ASSERT_NE(windows.pages.comm, nullptr);
    // Two steps are looked up by name, since the round trip below follows only the zone name.
    EXPECT_FALSE(w.codecs().emptySteps().contains(QStringLiteral("GUIToZones")));
    EXPECT_FALSE(w.codecs().emptySteps().contains(QStringLiteral("EventOptionsToGUI")));

    // The reset of all settings at start gave the communication defaults.
    const CommSettings& comm = w.model().records.commSettings;
    // The text begins at byte 1 of the record, so byte 0 is skipped.
    EXPECT_EQ(AnsiFieldToText(comm.data() + 1, 6), QStringLiteral("123456"));

    // The letters ą and ę are outside ASCII, so an encoding that loses them on the way to the file
    // or back fails the last comparison.
    windows.pages.zones->controls().zones[0].name->setText(QStringLiteral("Parter ąę"));
    const QString file = path("site.kzc");
    // zapisplik works on its own copy, while the const file answers both dialogs.
    QString name = file;
    w.saveFileDialog = [&](const QString&, const QString&) { return file; };
    ASSERT_TRUE(w.zapisplik(name, true));

    // Without a different name here the last check would pass even if loading did nothing.
    windows.pages.zones->controls().zones[0].name->setText(QStringLiteral("Inna"));
    w.openFileDialog = [&](const QString&, const QString&) { return file; };
    w.Wczytaj1Click();
    EXPECT_EQ(windows.pages.zones->controls().zones[0].name->text(), QStringLiteral("Parter ąę"));
}

// The write button refuses while two configured modules share a first input.
TEST_F(ShellFixture, WriteButtonRefusesModulesSharingAFirstInput) {
    ApplicationWindows windows(environment());
    Tokno& w = *windows.okno;
    ModuleConfigTable& table = w.model().records.moduleConfig;
    for (int slot : {8, 9}) {   // two input expanders
        table.slot[slot].configured = 1;
        table.slot[slot].inputCount = 8;
        // Both slots now claim inputs 16 to 23.
        table.slot[slot].firstInput = 16;
    }
    feedback.answer = true;   // "write although nothing was read?" Yes
    w.connection().module_writeClick();
    // An empty queue shows that the refusal came before any command was queued.
    EXPECT_EQ(w.connection().queue().CommandQueueCount(), 0);
    EXPECT_TRUE(feedback.errorBoxes.contains(Tr(QStringLiteral("IDS_9096"))));

    // Slot 8 keeps 16 to 23 and slot 9 starts at 24, so the same click now queues one command.
    table.slot[9].firstInput = 24;
    w.connection().module_writeClick();
    EXPECT_EQ(w.connection().queue().CommandQueueCount(), 1);
}

// "Wejście analogowe" sits on the inputs page (and nowhere else) and opens the analog
// input window.
TEST_F(ShellFixture, AnalogInputButtonOnTheInputsPage) {
    ApplicationWindows windows(environment());
    ASSERT_NE(windows.pages.inputs, nullptr);
    ASSERT_NE(windows.analogwin, nullptr);
    QPushButton* button = windows.pages.inputs->controls().analogInput;
    ASSERT_NE(button, nullptr);
    EXPECT_TRUE(windows.pages.inputs->isAncestorOf(button));
    EXPECT_EQ(button->text(), Tr(QStringLiteral("CAP_sensors_analog_button")));
    const auto named = windows.okno->findChildren<QPushButton*>(QStringLiteral("analog_input"));
    EXPECT_EQ(named.size(), 1);
    // A missing sensors page is accepted; only a second button on it would fail.
    if (windows.pages.sensors) EXPECT_EQ(windows.pages.sensors->findChild<QPushButton*>(QStringLiteral("analog_input")), nullptr);
    EXPECT_FALSE(windows.analogwin->isVisible());
    button->click();
    EXPECT_TRUE(windows.analogwin->isVisible());
    windows.analogwin->hide();
}
