// Pages install their driver steps by the constants of step_names.h; a name the drivers do
// not know is refused loudly.
#include <gtest/gtest.h>

#include <iterator>
#include <memory>
#include <set>
#include <stdexcept>

#include "image/page_codecs.h"
#include "image/settings_model.h"
#include "image/step_names.h"
#include "support/recording_feedback.h"

using namespace kyr;

namespace {

// gtest builds a new fixture for each test, so a step installed in one test is gone in the next.
// The members stand in the order they need: the model is built from feedback, the codecs from the
// model.
struct StepNamesFixture : ::testing::Test {
    test::RecordingFeedback feedback;
    std::unique_ptr<SettingsModel> model = std::make_unique<SettingsModel>(feedback);
    PageCodecs codecs{*model};
};

TEST_F(StepNamesFixture, InstallingAnUnknownNameThrows) {
    EXPECT_THROW(codecs.install("GUIToNothing", [] {}), std::invalid_argument);
    EXPECT_THROW(codecs.install("NewConfiguration", [] {}), std::invalid_argument);   // a driver, not a step
    // Differs from the constant's name PhonesToGUI only in letter case, so near matches are
    // refused too.
    EXPECT_THROW(codecs.install("PhonesToGui", PageCodecs::Step([](int) {})), std::invalid_argument);
}

TEST_F(StepNamesFixture, AnInstalledStepRunsInItsDriver) {
    int shown = 0;
    codecs.install(step::ZonesToGUI, [&] { ++shown; });
    // Starts at -1 so that a step that never ran cannot pass for one that ran with a count.
    int phones = -1;
    codecs.install(step::PhonesToGUI, PageCodecs::Step([&](int count) { phones = count; }));
    codecs.SettingsToGUI();
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(phones, 8);
}

// Checks both directions: each constant is a step the drivers know, and each step in the listed
// orders has a constant. Entries for which isStep is false are passed over.
TEST_F(StepNamesFixture, TheConstantsAndTheDriversNameTheSameSteps) {
    std::set<std::string_view> constants(std::begin(step::all), std::end(step::all));
    for (std::string_view name : step::all) EXPECT_TRUE(codecs.isStep(name)) << name;
    for (auto order : {PageCodecs::ResetAllSettingsOrder(), PageCodecs::NewConfigurationOrder(),
                       PageCodecs::ResetToDefaultsOrder(), PageCodecs::GUIToSettingsOrder(),
                       PageCodecs::SettingsToGUIOrder(), PageCodecs::OtherSteps()})
        for (const StepCall& call : order)
            if (codecs.isStep(call.name)) { EXPECT_EQ(constants.count(call.name), 1u) << call.name << " has no constant"; }
}

} // namespace
