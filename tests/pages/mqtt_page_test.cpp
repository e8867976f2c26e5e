// The MQTT and MODBUS page: its record shown and stored byte for byte, the board
// identifier, the masked password and the Home Assistant export.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QFile>
#include <QGroupBox>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolButton>

#include "image/bytes.h"
#include "image/mqtt_records.h"
#include "image/mqtt_yaml.h"
#include "image/page_codecs.h"
#include "image/step_names.h"
#include "image/text_fields.h"
#include "pages/mqtt/mqtt_page.h"
#include "support/event_count.h"
#include "support/page_fixture.h"
#include "support/random_fill.h"
#include "support/screenshots.h"

using namespace kyr;

namespace {

// The page is built from the model, the feedback and the codecs, so those members have to stay
// declared above it. The constructor then installs the page's load and store methods as the two
// MQTT steps of `codecs`, which code holding only the codecs can run, while most tests call the
// page directly. Files written by the export go to `dir`, which QTemporaryDir removes afterwards.
struct MqttFixture : ::testing::Test {
    test::TextsLoaded textsLoaded;
    test::ModelHolder h;
    SettingsRecords& r = h.records();
    PageCodecs codecs{*h.model};
    MqttPage page{*h.model, h.feedback, codecs};
    QTemporaryDir dir;

    MqttFixture() {
        codecs.install(step::MqttSettingsToGUI, [this] { page.MqttSettingsToGUI(); });
        codecs.install(step::GUIToMqttSettings, [this] { page.GUIToMqttSettings(); });
    }
};

} // namespace

TEST_F(MqttFixture, RandomRecordsComeBackByteForByte) {
    for (unsigned seed = 1; seed <= 40; ++seed) {
        test::RandomFill fill(seed);
        // Raw bytes go in first and the four texts are drawn over them, so bytes that belong to no
        // control are random too and must come back unchanged.
        fill.bytes(r.mqttSettings);
        fill.narrowField(r.mqttSettings.broker, MqttBrokerWidth);
        fill.narrowField(r.mqttSettings.clientId, MqttClientIdWidth);
        fill.narrowField(r.mqttSettings.user, MqttUserWidth);
        fill.narrowField(r.mqttSettings.password, MqttPasswordWidth);
        // Texts are stored cut to their width with a zero after them; flags as 0 or 1.
        test::normalizeNarrow(r.mqttSettings.broker, MqttBrokerWidth);
        test::normalizeNarrow(r.mqttSettings.clientId, MqttClientIdWidth);
        test::normalizeNarrow(r.mqttSettings.user, MqttUserWidth);
        test::normalizeNarrow(r.mqttSettings.password, MqttPasswordWidth);
        // A check box can give back only 0 or 1, so each flag byte is cut to its lowest bit before
        // the copy is taken. A raw value such as 0x37 would come back as 1.
        for (int k = 100; k <= 106; ++k) r.mqttSettings[size_t(k)] &= 1;
        for (int k : {117, 118}) r.mqttSettings[size_t(k)] &= 1;
        r.wifiSettings.modbusServer &= 1;
        const auto before = test::copyOf(r.mqttSettings);
        // The MODBUS server flag lives in the WiFi record, so this page writes there as well.
        // Comparing the whole record shows that nothing else in it is disturbed.
        const auto wifi = test::copyOf(r.wifiSettings);
        page.MqttSettingsToGUI();
        page.GUIToMqttSettings();
        EXPECT_EQ(test::copyOf(r.mqttSettings), before) << seed;
        EXPECT_EQ(test::copyOf(r.wifiSettings), wifi) << seed;
    }
}

// "MQTT active" is a setting of its own: unticked, by the user or by a record that says so,
// it leaves every field as editable as it was ticked (the ones the page's rules disable
// stay disabled either way).
TEST_F(MqttFixture, UntickedActiveLeavesTheFieldsEditable) {
    ResetMqttSettings(r.mqttSettings, 0x10);
    r.mqttSettings.active = 1;
    page.MqttSettingsToGUI();
    const auto& c = page.controls();
    ASSERT_TRUE(c.mqttEnabled->isChecked());
    // Remembers how each direct child stood while the box was ticked. Some are disabled by the
    // page's own rules, so the later checks compare with this list and don't expect everything to
    // be enabled.
    std::vector<std::pair<QWidget*, bool>> ticked;
    for (QObject* o : c.mqttEnabled->children())
        if (auto* w = qobject_cast<QWidget*>(o)) ticked.push_back({w, w->isEnabled()});
    // With an empty list the comparisons below would pass without testing anything.
    ASSERT_FALSE(ticked.empty());
    auto same = [&](const char* when) {
        for (const auto& [w, enabled] : ticked) EXPECT_EQ(w->isEnabled(), enabled) << when << " " << w->objectName().toStdString();
    };
    // A checkable group box in Qt normally disables its children when it is unticked. The page has
    // to counter that both after a user's change and after a load, so both paths are tried.
    c.mqttEnabled->setChecked(false);
    same("unticked by the user");
    EXPECT_TRUE(c.mqttServer->isEnabled());
    r.mqttSettings.active = 0;
    page.MqttSettingsToGUI();
    EXPECT_FALSE(c.mqttEnabled->isChecked());
    same("unticked by the record");
    // A field edited while the box is unticked must still be stored, with the active flag staying
    // 0.
    c.mqttServer->setText(QStringLiteral("broker.example"));
    page.GUIToMqttSettings();
    EXPECT_EQ(r.mqttSettings.active, 0);
    EXPECT_EQ(AnsiFieldToText(r.mqttSettings.broker, MqttBrokerWidth), QStringLiteral("broker.example"));
    c.mqttEnabled->setChecked(true);
    same("ticked again");
}

TEST_F(MqttFixture, EditsReachTheRecord) {
    ResetMqttSettings(r.mqttSettings, 0x10);
    page.MqttSettingsToGUI();
    const auto& c = page.controls();
    // The identifier is shown in hexadecimal, so the byte 0x10 appears as "10" and not as 16.
    EXPECT_EQ(c.idHexEdit->text(), QStringLiteral("10"));
    EXPECT_EQ(c.mqttPort->value(), 1883);
    EXPECT_EQ(c.mqttInterwal->value(), 2);
    c.mqttEnabled->setChecked(true);
    c.mqttServer->setText(QStringLiteral("mqtt://broker.local"));
    c.mqttPassword->setText(QStringLiteral("tajne"));
    c.mqttPartMask[2]->setChecked(true);
    c.mqttSensorsMask->item(MqttPublish::Shutters)->setCheckState(Qt::Checked);
    c.idHexEdit->setText(QStringLiteral("Ab"));
    c.modbusCheck->setChecked(true);
    page.GUIToMqttSettings();
    EXPECT_EQ(r.mqttSettings.active, 1);
    EXPECT_EQ(AnsiFieldToText(r.mqttSettings.broker, MqttBrokerWidth), QStringLiteral("mqtt://broker.local"));
    EXPECT_EQ(AnsiFieldToText(r.mqttSettings.password, MqttPasswordWidth), QStringLiteral("tajne"));
    // Box 2 stands for bit 2, so the mask is 1 << 2 = 0x04. The sensor list works the same way in
    // the 16-bit value at offset 110, with the item's index as the bit number.
    EXPECT_EQ(r.mqttSettings.zones, 0x04);
    EXPECT_EQ(getU16(r.mqttSettings.data() + 110), 1u << MqttPublish::Shutters);
    EXPECT_EQ(r.mqttSettings.boardId, 0xab);
    EXPECT_EQ(r.wifiSettings.modbusServer, 1);
    // One digit is not an identifier: the byte keeps its value.
    c.idHexEdit->setText(QStringLiteral("7"));
    page.GUIToMqttSettings();
    EXPECT_EQ(r.mqttSettings.boardId, 0xab);
}

TEST_F(MqttFixture, BoardIdentifierTakesTwoHexDigitsOnly) {
    QLineEdit* id = page.controls().idHexEdit;
    id->clear();
    id->setFocus();
    // The characters are picked from the edges of the valid ranges: '/' and ':' stand on either
    // side of the digits, '@' just before 'A' and 'g' just after 'f'. Only 0, F and 3 are
    // hexadecimal digits, and the 3 is dropped because two are already in place.
    for (QChar ch : QStringLiteral("g/:@0.zF3")) {
        // Each character is sent as a key press of its own, because setText would bypass the
        // keyboard handling under test. The key code is 0, so the character travels in the event's
        // text.
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
        QCoreApplication::sendEvent(id, &press);
    }
    EXPECT_EQ(id->text(), QStringLiteral("0F"));
}

TEST_F(MqttFixture, PasswordIsMaskedUntilShown) {
    const auto& c = page.controls();
    EXPECT_EQ(c.mqttPassword->echoMode(), QLineEdit::Password);
    c.mqttshowpassw->setChecked(true);
    EXPECT_EQ(c.mqttPassword->echoMode(), QLineEdit::Normal);
    c.mqttshowpassw->setChecked(false);
    EXPECT_EQ(c.mqttPassword->echoMode(), QLineEdit::Password);
}

TEST_F(MqttFixture, RulesFollowTheirBoxes) {
    const auto& c = page.controls();
    // With zone arming off in the record, the load itself has to disable the code box. The click
    // further down then has to enable it at once, with no new load.
    r.mqttSettings.zoneArming = 0;
    page.MqttSettingsToGUI();
    EXPECT_FALSE(c.HAneedcodeCheck->isEnabled());
    EXPECT_FALSE(c.mqttsimpleInputCheck->isEnabled());
    c.partitionarmCheckbox->click();
    EXPECT_TRUE(c.HAneedcodeCheck->isEnabled());
    c.mqttSensorsMask->item(MqttPublish::Inputs)->setCheckState(Qt::Checked);
    EXPECT_TRUE(c.mqttsimpleInputCheck->isEnabled());
}

TEST_F(MqttFixture, ExportWritesTheFileUnderTheIdentifiersName) {
    ResetMqttSettings(r.mqttSettings, 0x0a);
    r.generalOptions.inputsInUse = 16;
    // The quotes in the name test the escaping: in the YAML text each one must appear with a
    // backslash before it.
    TextToUtf8Field(QStringLiteral("Okno \"1\""), r.inputs.input[2].name, 20);
    r.inputs.input[2].options |= 1u << InputOption::Mqtt;
    page.MqttSettingsToGUI();
    QString offered;
    page.chooseSaveFile = [&](const QString& name) {
        offered = name;
        // The chosen name has no extension, yet the file is opened below as wynik.yaml, so the
        // page has to add the ending itself.
        return dir.filePath(QStringLiteral("wynik"));
    };
    ASSERT_TRUE(page.makeYAMLButtonClick());
    EXPECT_EQ(offered, QStringLiteral("kyr64config_0a.yaml"));
    QFile f(dir.filePath(QStringLiteral("wynik.yaml")));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    EXPECT_EQ(bytes, MqttYamlFileBytes(BuildMqttYaml(r)));
    EXPECT_TRUE(bytes.contains("name: \"Okno \\\"1\\\"\""));
    // The topic contains the identifier as two lower-case digits, and the input number counts from
    // 1, so input[2] becomes in3.
    EXPECT_TRUE(bytes.contains("k64/0a/in3"));
}

TEST_F(MqttFixture, ExportRefusesABadIdentifierAndReportsAFailedWrite) {
    page.MqttSettingsToGUI();
    int asked = 0;
    page.chooseSaveFile = [&](const QString&) {
        ++asked;
        // The temporary directory has no such folder, so opening the file for writing fails even
        // though the identifier is good.
        return dir.filePath(QStringLiteral("missing/folder/x.yaml"));
    };
    page.controls().idHexEdit->setText(QStringLiteral("a"));
    EXPECT_FALSE(page.makeYAMLButtonClick());
    // The identifier is checked before the file dialog: with a single digit the user gets the
    // error box and is never asked for a name.
    EXPECT_EQ(asked, 0);
    EXPECT_TRUE(h.feedback.errorBoxes.contains(Tr(QStringLiteral("IDS_MQTT_board_id_bad"))));
    page.controls().idHexEdit->setText(QStringLiteral("0b"));
    EXPECT_FALSE(page.makeYAMLButtonClick());
    EXPECT_EQ(asked, 1);
    // "Błąd zapisu pliku !", and below it why.
    EXPECT_TRUE(h.feedback.popUps.contains(Tr(QStringLiteral("IDS_MQTT_write_error")) + u'\n' +
                                           Tr(QStringLiteral("MSG_file_no_folder"))));
    // Cancelled: nothing written, nothing reported.
    page.chooseSaveFile = [](const QString&) { return QString(); };
    EXPECT_FALSE(page.makeYAMLButtonClick());
}

TEST_F(MqttFixture, Screenshots) {
    const QString shots = test::ScreenshotDir();
    // The pictures are made on request only. Without the directory setting the test is reported as
    // skipped, not as passed.
    if (shots.isEmpty()) GTEST_SKIP() << "KYR_SCREENSHOT_DIR is not set";
    ResetMqttSettings(r.mqttSettings, 0x0a);
    r.mqttSettings.active = 1;
    for (Language language : {Language::Polish, Language::English}) {
        test::LoadProgramTexts(language);
        page.MqttSettingsToGUI();
        test::GrabWholePage(page, shots + (language == Language::Polish ? QStringLiteral("/mqtt_pl.png")
                                                                        : QStringLiteral("/mqtt_en.png")));
    }
    // The loaded texts are shared by the whole program, so Polish is put back for the tests that
    // compare Polish captions.
    test::LoadProgramTexts(Language::Polish);
}

TEST_F(MqttFixture, TheBrokerIndicatorIsRestyledOnlyWhenTheStateChanges) {
    QLabel* indicator = page.controls().mqttIndicator;
    test::EventCount counter(QEvent::StyleChange);
    indicator->installEventFilter(&counter);
    page.setBrokerConnected(true);
    const QString on = indicator->styleSheet();
    // The first report must cause at least one style change. How many Qt sends is left open, so
    // the later checks compare with this count and not with a fixed number.
    const int after = counter.count;
    EXPECT_GT(after, 0);
    for (int k = 0; k < 5; ++k) page.setBrokerConnected(true);   // every poll reports it
    EXPECT_EQ(counter.count, after);
    // A real change of state must restyle the label again, giving a style sheet that differs from
    // the connected one and contains the grey #c0c0c0.
    page.setBrokerConnected(false);
    EXPECT_GT(counter.count, after);
    EXPECT_NE(indicator->styleSheet(), on);
    EXPECT_TRUE(indicator->styleSheet().contains(QStringLiteral("#c0c0c0")));
}
