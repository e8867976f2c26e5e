#pragma once
// A site as a panel holds it (modules on both buses, named inputs and outputs), and the
// program's side of a settings read and write against the simulated panel, ending where
// the communication thread hands over to the window thread.
#include <cstring>

#include <gtest/gtest.h>

#include "app/tokno.h"
#include "image/settings_image.h"
#include "image/settings_records.h"
#include "image/text_fields.h"
#include "sim/sim_client.h"
#include "support/sim_links.h"

namespace kyr::test {

inline void FillModuleSite(SettingsRecords& r) {
    ModuleConfigTable& m = r.moduleConfig;
    for (int slot : {8, 9, 14, 39, 1, 32, 28}) m.slot[slot].configured = 1;
    m.slot[39].bus = 1;
    m.slot[1].bus = 1;
    m.slot[1].version8 = ZoneKeypadVersion;
    m.slot[39].firstInput = 32;
    m.slot[39].inputCount = 16;
    m.slot[9].tamperZone = 1;
    const char* inputNames[] = {"Drzwi wejściowe", "Salon PIR", "Kuchnia PIR", "Okno sypialnia", "Garaż brama",
                                "Czujka dymu", "Taras kurtyna", "Piwnica zalanie"};
    const int kinds[] = {Line2EolNc, Line2EolNc, LineNC, LineEOL, LineNO, Line2EolNo, LineOutputDriven, LineNone};
    for (int n = 0; n < 8; ++n) {
        TextToUtf8Field(QString::fromUtf8(inputNames[n]), r.inputs.input[n].name, 20);
        SetLineKind(r.inputs.input[n], kinds[n]);
    }
    r.inputs.input[0].kind = uint8_t((2 << 3) | Line2EolNc);
    r.inputs.input[0].zones[1] = 1;
    r.inputs.input[0].violation.smsRecipients = 0x03;
    TextToAnsiField(QStringLiteral("Naruszenie drzwi"), r.inputs.input[0].violation.text, 30);
    r.inputs.input[6].sensitivity = 3;   // driven by output 3
    const char* outputNames[] = {"Syrena wewn.", "Syrena zewn.", "Brama garażu", "Oświetlenie ogród"};
    for (int n = 0; n < 4; ++n) TextToUtf8Field(QString::fromUtf8(outputNames[n]), r.outputs.output[n].name, 20);
    r.outputs.output[0].options = (1u << OutputOption::BurglaryAlarm) | (1u << OutputOption::ControlInputs);
    r.outputs.output[0].alarmDelay = 30;
    r.outputs.output[0].controlInputs = 0x5;
}

// The settings read as the program runs it: the panel's header becomes the working
// header, the sections go into the records and every page shows them.
inline void ReadSettingsFromPanel(Tokno& w, SimConnection& c) {
    ImageBytes image{};
    ASSERT_EQ(sim::ReadSettings(*c.transfer, c.simulator->config().communicationPassword, true, image), sim::Exchange::Ok);
    SettingsContainer& container = w.model().container;
    container.image = image;
    std::memcpy(container.workingHeader.data(), image.data() + HeaderOffsetInImage, HeaderSize);
    ASSERT_TRUE(container.DecodeSettingsImage());
    w.codecs().SettingsToGUI();
}

// The settings write: the image is built from the pages and the changed banks go out.
inline void WriteSettingsToPanel(Tokno& w, SimConnection& c) {
    SettingsContainer& container = w.model().container;
    ASSERT_EQ(container.BuildSettingsImage(), ImageSize);
    const sim::WriteReport report = sim::WriteSettings(*c.transfer, container.image, &container.previousImage, true);
    ASSERT_EQ(report.result, sim::Exchange::Ok) << sim::ExchangeName(report.result);
}

} // namespace kyr::test
