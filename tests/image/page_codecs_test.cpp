/*
 * Pins the order in which PageCodecs runs its named steps and what the built-in steps do to the
 * model's records. The fixture's trace hook turns each step call into text in one shared list,
 * which the tests compare with literal sequences for resetting, storing and showing. That list
 * only grows, so a test clears it before it looks at the next driver. Other tests replace steps by
 * name, watch records change under a reset, and register store checks that can stop a store before
 * its first step.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <stdexcept>

#include "image/bytes.h"
#include "image/page_codecs.h"
#include "image/settings_model.h"
#include "support/recording_feedback.h"

using namespace kyr;

namespace {

struct CodecsFixture : ::testing::Test {
    // Declaration order matters: the model is built on the feedback and the codecs on the model,
    // so each must exist before the next one and outlive it.
    test::RecordingFeedback feedback;
    std::unique_ptr<SettingsModel> model = std::make_unique<SettingsModel>(feedback);
    PageCodecs codecs{*model};
    QStringList calls;

    void SetUp() override {
        // The argument is added only when it is not negative: PhonesToGUI with 8 becomes
        // "PhonesToGUI(8)", OutputToGUI with 0 still shows "(0)", and a step with a negative
        // argument keeps its bare name.
        codecs.trace = [this](const StepCall& c) {
            QString name = QString::fromLatin1(c.name.data(), qsizetype(c.name.size()));
            if (c.argument >= 0) name += QStringLiteral("(%1)").arg(c.argument);
            calls << name;
        };
    }
};

// The longer sequences below are built from this one, so a step added to the defaults has to be
// entered only here.
const QStringList resetToDefaults = {
    "ClearLogicBlockCount", "ClearPhoneBook", "PhonesToGUI(8)", "SetDefaultSettings",
    "GeneralOptionsToGUI", "CommPasswordsToGUI", "EmailSettingsToGUI", "ZonesToGUI", "TestTransmissionToGUI",
    "ResetAnalogInput", "ResetTempSensors", "ResetHumiditySensors", "ResetCo2Sensors", "ResetTvocSensors",
    "MonitoringConfigToGUI", "ResetDoorPhone", "ResetThermostats", "ResetLightModules",
    "ResetMqttSettings", "MqttSettingsToGUI", "SetDefaultSystemEventOptions", "EventOptionsToGUI"};

// The 22 default steps come first and three more resets follow, 25 calls in all.
QStringList newConfiguration() {
    return resetToDefaults + QStringList{"ResetInputsOutputs", "ResetTimers", "ResetLogicModel"};
}

// The image is reset before anything is filled in again. The 25 calls of a new configuration sit
// between 8 leading and 12 trailing steps, which makes 45. ResetLightModules appears twice, once
// among the defaults and once near the end, and both calls are expected.
QStringList resetAllSettings() {
    return QStringList{"ResetSettingsImage", "BuildModuleNameList", "ResetPanelSettings(1)", "ResetKeyfobReceiver",
                       "InitOldRadioTexts", "ResetHubSettings", "PlcNodeFlagsToGUI", "ResetMonitoringConfig"} +
           newConfiguration() +
           QStringList{"ResetScreenSet(0)", "ResetScreenSet(1)", "ResetScreenSet(2)", "ResetScreenSet(3)",
                       "ScreenSetToTiles(0)", "ScreenSetToTiles(1)", "ScreenSetToTiles(2)", "ScreenSetToTiles(3)",
                       "InitShutterPage", "ResetShutterModules", "ResetLightModules", "ResetNFCReaders"};
}

} // namespace

TEST_F(CodecsFixture, ResetDriversRunInTheirOrder) {
    codecs.ResetToDefaults();
    EXPECT_EQ(calls, resetToDefaults);
    calls.clear();
    codecs.NewConfiguration();
    EXPECT_EQ(calls, newConfiguration());
    calls.clear();
    codecs.ResetAllSettings();
    EXPECT_EQ(calls, resetAllSettings());
    calls.clear();
    // "Nowy" runs NewConfiguration twice: inside the reset of all settings and after it.
    codecs.Nowy();
    EXPECT_EQ(calls, resetAllSettings() + newConfiguration());
}

TEST_F(CodecsFixture, GUIToSettingsOrder) {
    codecs.GUIToSettings();
    // The extra parentheses around the list keep the preprocessor from splitting it at its commas
    // into separate macro arguments. No store checks are registered here, so nothing can stop the
    // run.
    EXPECT_EQ(calls, (QStringList{
        "ClearInfoText", "GUIToInputPage", "GUIToOutputPage", "GUIToMonitoringConfig", "GUIToPhones(8)",
        "GUIToTestTransmission", "GUIToZones", "GUIToEmailSettings", "GUIToCommPasswords", "GUIToGeneralOptions",
        "GUIToTimers", "GUIToTempSensor", "GUIToHumiditySensor", "GUIToCo2Sensor", "GUIToTvocSensor",
        "GUIToLogicModel", "GUIToThermostat", "GridToLCDLabels", "GridToLCD",
        "GUIToKeyfobReceiver", "GUIToOldRadioActions", "GUIToHubKeyfobConfig", "GUIToDoorPhone",
        "GUIToShutterGroup", "GUIToLightModule", "GUIToShutterModule", "GUIToNFC", "UpdateShutterChannelFlags",
        "GUIToAnalog(0)", "GUIToMqttSettings", "GUIToInfoText", "GUIToTamperZones", "GUIToSystemEventOptions",
        "inputspanelExpand", "outputspanelExpand"}));
}

TEST_F(CodecsFixture, SettingsToGUIOrderInsideTheBulkShow) {
    // Both hooks write into the list the trace uses, so the comparison also proves that "begin"
    // precedes the first step and "end" follows the last. Between them the list change handlers
    // are detached before the lists are filled and attached again after the panels expand.
    codecs.beginBulkShow = [this] { calls << "begin"; };
    codecs.endBulkShow = [this] { calls << "end"; };
    codecs.SettingsToGUI();
    EXPECT_EQ(calls, (QStringList{
        "begin", "DetachListawejscChange", "DetachListawyjscChange", "OutputToGUI(0)", "InputToGUI(0)", "PhonesToGUI(8)",
        "MonitoringConfigToGUI", "GeneralOptionsToGUI", "CommPasswordsToGUI", "EmailSettingsToGUI", "ZonesToGUI",
        "TestTransmissionToGUI", "TimersToGUI", "RefreshTempSensorList", "TempSensorToGUI",
        "RefreshHumiditySensorList", "HumiditySensorToGUI", "RefreshCo2List", "Co2SensorToGUI", "RefreshTvocList",
        "TvocSensorToGUI", "FillModuleLists", "LogicModelToGUI", "KeyfobReceiverToGUI", "OldRadioActionsToGUI",
        "HubKeyfobConfigToGUI", "DoorPhoneToGUI", "AnalogToGUI(0)", "RefreshThermostatList", "ThermostatToGUI",
        "ShutterGroupToGUI", "MobileScreenToGUI", "EventOptionsToGUI", "LightModuleToGUI", "ShutterModuleToGUI",
        "NFCToGUI", "MqttSettingsToGUI", "InfoTextToGUI", "TamperZonesToGUI", "inputspanelExpand",
        "outputspanelExpand", "AttachListawejscChange", "AttachListawyjscChange", "end"}));

    // A codec that throws still ends the bulk show (cursor and drawing come back).
    calls.clear();
    // ZonesToGUI runs in the middle of the sequence, so the exception leaves SettingsToGUI with
    // steps still to come. The caller must receive it, and "end" must still be the last entry.
    codecs.set("ZonesToGUI", [] { throw std::runtime_error("bad value"); });
    EXPECT_THROW(codecs.SettingsToGUI(), std::runtime_error);
    EXPECT_EQ(calls.last(), QStringLiteral("end"));
}

TEST_F(CodecsFixture, PagesReplaceStepsByName) {
    int zones = 0, phones = -1;
    EXPECT_TRUE(codecs.set("GUIToZones", [&] { ++zones; }));
    // Starting from -1, phones can only become 8 if the driver hands its argument on to the
    // replacement step.
    EXPECT_TRUE(codecs.set("GUIToPhones", PageCodecs::Step([&](int n) { phones = n; })));
    EXPECT_FALSE(codecs.set("GUIToNothing", [] {}));
    EXPECT_FALSE(codecs.set("NewConfiguration", [] {}));   // a driver, not a step
    codecs.GUIToSettings();
    EXPECT_EQ(zones, 1);
    EXPECT_EQ(phones, 8);

    // A step leaves this list once a page has set it. EmptyModemNumberField is in none of the
    // sequences above, so the list reaches beyond the steps of these drivers.
    QStringList empty = codecs.emptySteps();
    EXPECT_FALSE(empty.contains("GUIToZones"));
    EXPECT_FALSE(empty.contains("ResetSettingsImage"));   // built in
    EXPECT_TRUE(empty.contains("ZonesToGUI"));
    EXPECT_TRUE(empty.contains("EmptyModemNumberField"));
    // removeDuplicates returns how many entries it removed, so 0 means each name is listed once,
    // even though some steps are run by several drivers.
    EXPECT_EQ(empty.removeDuplicates(), 0);
}

TEST_F(CodecsFixture, BuiltInStepsClearTheirRecords) {
    // Non-zero fills with differing values: a zero found later can only have been written by a
    // step.
    model->records.phoneNumbers.fill(0x31);
    model->records.emailAddresses.fill(0x32);
    model->records.infoText.fill(0x33);
    model->records.logicModel.fill(0x44);
    model->container.image.fill(0x55);
    codecs.ResetToDefaults();
    for (uint8_t b : model->records.phoneNumbers) ASSERT_EQ(b, 0);
    for (uint8_t b : model->records.emailAddresses) ASSERT_EQ(b, 0);
    // The count takes bytes 10724 to 10727. The bytes on either side, 10723 and 10728, must keep
    // 0x44, so the step may not clear a wider range.
    EXPECT_EQ(getU32(model->records.logicModel.data() + 10724), 0u);
    EXPECT_EQ(model->records.logicModel[10723], 0x44);   // only the block count
    EXPECT_EQ(model->records.logicModel[10728], 0x44);
    EXPECT_EQ(model->records.infoText[0], 0x33);          // not touched by the reset
    // ClearInfoText runs first in this driver and no page has set GUIToInfoText here, so nothing
    // fills the text again after it is cleared.
    codecs.GUIToSettings();
    for (uint8_t b : model->records.infoText) ASSERT_EQ(b, 0);
    codecs.ResetAllSettings();
    // After the reset the first four bytes of the image hold its own size, while byte 100 shows
    // that the 0x55 fill is gone.
    EXPECT_EQ(getU32(model->container.image.data()), uint32_t(ImageSize));
    EXPECT_EQ(model->container.image[100], 0);
}

TEST_F(CodecsFixture, AStoreCheckThatRefusesStopsGUIToSettingsBeforeAnyStep) {
    QString refusal;
    int asked = 0;
    // Accepts by returning an empty string and counts how often it is asked.
    codecs.addStoreCheck(QStringLiteral("first"), [&] {
        ++asked;
        return QString();
    });
    // Reads refusal by reference, so the test turns acceptance into refusal later just by
    // assigning a text.
    codecs.addStoreCheck(QStringLiteral("second"), [&] { return refusal; });
    EXPECT_EQ(codecs.storeCheckNames(), (QStringList{QStringLiteral("first"), QStringLiteral("second")}));

    EXPECT_TRUE(codecs.GUIToSettings());
    EXPECT_FALSE(calls.isEmpty());
    EXPECT_TRUE(feedback.errorBoxes.isEmpty());

    calls.clear();
    refusal = QStringLiteral("Pole „Adres IP”: „1.2.3” nie jest adresem IP");
    // Snapshot of all records, so the memcmp below catches a change in any section, not only in
    // those a test would think to name.
    const auto before = std::make_unique<SettingsRecords>(model->records);
    EXPECT_FALSE(codecs.GUIToSettings());
    EXPECT_TRUE(calls.isEmpty());
    EXPECT_EQ(std::memcmp(&model->records, before.get(), sizeof(SettingsRecords)), 0);
    EXPECT_EQ(feedback.errorBoxes, QStringList{refusal});
    EXPECT_EQ(feedback.errorBeeps, 1);
    EXPECT_EQ(codecs.StoreRefusal(), refusal);
    // Two calls of GUIToSettings and one of StoreRefusal: each asks the checks anew instead of
    // reusing an earlier answer.
    EXPECT_EQ(asked, 3);
}
