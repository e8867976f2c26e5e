/*
 * Builds the page's controls and moves their values to and from the shared settings model. The
 * constructor makes the widgets, then fills two binding tables, one for the MQTT record and one
 * for the Wi-Fi record, and last sets the rules that enable dependent boxes. Loading fills the
 * controls from both tables and then runs the rules; storing goes the other way. A reset changes
 * the model alone, so a load has to follow before the controls show it. The YAML export first has
 * the codecs store the controls, then builds its text from the model, so the file follows the
 * latest edits.
 */
#include "pages/mqtt/mqtt_page.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QRandomGenerator>
#include <QRegularExpressionValidator>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

#include "image/feedback.h"
#include "image/file_write.h"
#include "image/mqtt_records.h"
#include "image/mqtt_yaml.h"
#include "image/page_codecs.h"
#include "image/settings_model.h"
#include "image/texts.h"
#include "widgets/flow_layout.h"
#include "widgets/page_rules.h"
#include "widgets/setting_group.h"

namespace kyr {

namespace {

// Keeps the array order, with the box for s1 first, because kit::bits ties the boxes to the zone
// field by their place in this list. Another order would tie a box to another zone.
QList<QAbstractButton*> partButtons(const std::array<QCheckBox*, 4>& boxes) { return {boxes[0], boxes[1], boxes[2], boxes[3]}; }

} // namespace

// The model, feedback and codecs are held by reference, so they must outlive the page. Most
// widgets are made without a parent and get one through the layouts that hold them.
MqttPage::MqttPage(SettingsModel& model, Feedback& feedback, PageCodecs& codecs, QWidget* parent)
    : QWidget(parent), model_(model), feedback_(feedback), codecs_(codecs) {
    setObjectName(QStringLiteral("mqttPage"));
    captions_ = new kit::Captions(this);
    QLabel* title = captions_->pageTitle(QStringLiteral("CAP_page_mqtt"));

    auto box = [this](const FieldRow& row, const char* name) {
        auto* b = new QCheckBox;
        b->setObjectName(QString::fromLatin1(name));
        captions_->text(b, QString::fromLatin1(row.captionKey));
        return b;
    };
    auto edit = [](const char* name) {
        auto* e = new QLineEdit;
        e->setObjectName(QString::fromLatin1(name));
        return e;
    };

    // Broker and account.
    c_.mqttEnabled = new QGroupBox;
    c_.mqttEnabled->setObjectName(QStringLiteral("mqttEnabled"));
    c_.mqttEnabled->setCheckable(true);
    captions_->title(c_.mqttEnabled, QStringLiteral("IDS_MQTT_active"));
    c_.mqttServer = edit("mqttServer");
    c_.mqttClientID = edit("mqttClientID");
    c_.mqttUser = edit("mqttUser");
    c_.mqttPassword = edit("mqttPassword");
    // Matches the show button, which starts unticked; from then on its toggled signal alone
    // switches between hidden and readable text.
    kit::ShowSecret(c_.mqttPassword, false);
    c_.mqttshowpassw = new QToolButton;
    c_.mqttshowpassw->setObjectName(QStringLiteral("mqttshowpassw"));
    c_.mqttshowpassw->setCheckable(true);
    captions_->text(c_.mqttshowpassw, QStringLiteral("IDS_MQTT_show_password"));
    connect(c_.mqttshowpassw, &QToolButton::toggled, this, [this](bool shown) { kit::ShowSecret(c_.mqttPassword, shown); });
    c_.mqttPort = new QSpinBox;
    c_.mqttPort->setObjectName(QStringLiteral("mqttPort"));
    c_.mqttInterwal = new QSpinBox;
    c_.mqttInterwal->setObjectName(QStringLiteral("mqttInterwal"));
    c_.mqttQos = new QComboBox;
    c_.mqttQos->setObjectName(QStringLiteral("mqttQos"));
    c_.mqttQos->addItems({QStringLiteral("Qos 0"), QStringLiteral("Qos 1"), QStringLiteral("Qos 2")});
    c_.idHexEdit = edit("idHexEdit");
    // Exactly what the record, the topics and the file name can carry: two hexadecimal digits.
    c_.idHexEdit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9a-fA-F]{0,2}")), c_.idHexEdit));
    // The pattern also accepts an empty field and a single digit, since the user must pass through
    // them while typing. Whoever reads the field therefore still has to check it with
    // ParseBoardId.
    c_.idHexEdit->setMaxLength(2);
    captions_->toolTip(c_.idHexEdit, QStringLiteral("IDS_MQTT_board_id_hint"));

    auto* account = new QGridLayout;
    int line = 0;
    // Adds one row to the grid: label, field and, where given, a widget beside the field. It
    // captures line by reference and advances it, so the order of the calls below is the order on
    // screen.
    auto put = [&](const FieldRow& row, QWidget* w, QWidget* beside = nullptr) {
        account->addWidget(kit::RowLabel(captions_, row, w), line, 0);
        account->addWidget(w, line, 1);
        if (beside) account->addWidget(beside, line, 2);
        ++line;
    };
    put(mqtt_rows::broker, c_.mqttServer);
    put(mqtt_rows::port, c_.mqttPort);
    put(mqtt_rows::clientId, c_.mqttClientID);
    put(mqtt_rows::user, c_.mqttUser);
    put(mqtt_rows::password, c_.mqttPassword, c_.mqttshowpassw);
    put(mqtt_rows::qos, c_.mqttQos);
    put(mqtt_rows::interval, c_.mqttInterwal);
    put(mqtt_rows::boardId, c_.idHexEdit);
    account->setColumnStretch(1, 1);
    // Measured in the field's own font, so an address of this length stays readable whatever the
    // font size.
    c_.mqttServer->setMinimumWidth(c_.mqttServer->fontMetrics().horizontalAdvance(QStringLiteral("mqtt://broker.example.com")));

    c_.mqttCleanSession = box(mqtt_rows::cleanSession, "mqttCleanSession");
    c_.mqttretain = box(mqtt_rows::retain, "mqttretain");
    c_.mqttSSL = box(mqtt_rows::useSsl, "mqttSSL");
    // Hidden but still bound in buildBindings, so loading and storing go on covering its field
    // although the user can't change it here.
    c_.mqttSSL->setVisible(false);
    c_.mqttSubscribleSms = box(mqtt_rows::commandsAsSms, "mqttSubscribleSms");
    c_.sendSMSCheck = box(mqtt_rows::smsThroughModem, "sendSMSCheck");
    captions_->toolTip(c_.sendSMSCheck, QStringLiteral("IDS_MQTT_send_sms_hint"));
    c_.mqttsimpleInputCheck = box(mqtt_rows::numericInputStatus, "mqttsimpleInputCheck");

    auto* enabledLayout = new QVBoxLayout(c_.mqttEnabled);
    enabledLayout->addLayout(account);
    for (QWidget* w : {static_cast<QWidget*>(c_.mqttCleanSession), static_cast<QWidget*>(c_.mqttretain),
                       static_cast<QWidget*>(c_.mqttSSL), static_cast<QWidget*>(c_.mqttSubscribleSms),
                       static_cast<QWidget*>(c_.sendSMSCheck)})
        enabledLayout->addWidget(w);

    // Zones and the connection path.
    auto* zonesGroup = new QGroupBox;
    captions_->title(zonesGroup, QStringLiteral("IDS_MQTT_zones"));
    c_.partitionarmCheckbox = box(mqtt_rows::zoneArming, "partitionarmCheckbox");
    c_.HAneedcodeCheck = box(mqtt_rows::haNeedsCode, "HAneedcodeCheck");
    auto* zoneRow = new QHBoxLayout;
    // Index z is zero-based while the caption and object name count from 1: z = 0 gives "s1" and
    // "mqttPart1".
    for (int z = 0; z < MqttZoneCount; ++z) {
        auto* b = new QCheckBox(QStringLiteral("s%1").arg(z + 1));
        b->setObjectName(QStringLiteral("mqttPart%1").arg(z + 1));
        c_.mqttPartMask[size_t(z)] = b;
        zoneRow->addWidget(b);
    }
    zoneRow->addStretch(1);
    auto* zonesLayout = new QVBoxLayout(zonesGroup);
    zonesLayout->addWidget(c_.partitionarmCheckbox);
    zonesLayout->addWidget(c_.HAneedcodeCheck);
    zonesLayout->addLayout(zoneRow);

    c_.connectionPathGroup = new QGroupBox;
    captions_->title(c_.connectionPathGroup, QStringLiteral("IDS_MQTT_path"));
    c_.mqttConModeRadio = new QButtonGroup(this);
    auto* pathLayout = new QVBoxLayout(c_.connectionPathGroup);
    // The button id k is also the number in the caption key, and the choice binding works on this
    // group. Reordering the buttons means keeping id and caption together.
    for (int k = 0; k < 3; ++k) {
        auto* radio = new QRadioButton;
        captions_->text(radio, QStringLiteral("IDS_MQTT_path_%1").arg(k));
        c_.mqttConModeRadio->addButton(radio, k);
        pathLayout->addWidget(radio);
    }
    // The whole group is disabled, so the user sees the loaded path but can't pick another one.
    // Its binding stays in the table.
    c_.connectionPathGroup->setEnabled(false);

    // What is published.
    auto* publishedGroup = new QGroupBox;
    captions_->title(publishedGroup, QStringLiteral("IDS_MQTT_published"));
    c_.mqttSensorsMask = new QListWidget;
    c_.mqttSensorsMask->setObjectName(QStringLiteral("mqttSensorsMask"));
    // Row n takes caption IDS_MQTT_pub_n, and buildRules looks up a row by its MqttPublish number.
    // The rows must therefore stay in the order of those numbers.
    kit::FillCheckList(c_.mqttSensorsMask, MqttPublicationCount,
                       [](int n) { return Tr(QStringLiteral("IDS_MQTT_pub_%1").arg(n)); }, captions_);
    auto* publishedLayout = new QVBoxLayout(publishedGroup);
    publishedLayout->addWidget(c_.mqttSensorsMask);
    publishedLayout->addWidget(c_.mqttsimpleInputCheck);
    // All twelve items in view, whatever the font.
    c_.mqttSensorsMask->setSizeAdjustPolicy(QAbstractScrollArea::AdjustToContents);
    // The list grows to its contents, so it needs no scroll bar.
    c_.mqttSensorsMask->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    // The broker link as the status poll reports it (hidden, as the panel reports it only in part).
    c_.brokerGroup = new QGroupBox;
    captions_->title(c_.brokerGroup, QStringLiteral("IDS_MQTT_broker_link"));
    c_.mqttIndicator = new QLabel;
    c_.mqttIndicator->setObjectName(QStringLiteral("mqttIndicator"));
    c_.mqttIndicator->setFixedSize(16, 16);
    (new QHBoxLayout(c_.brokerGroup))->addWidget(c_.mqttIndicator);
    c_.brokerGroup->setVisible(false);
    // Gives the indicator its grey "not connected" look before the first poll. It has to come
    // after the label is created, since the method reads the label's style sheet.
    setBrokerConnected(false);

    c_.makeYAMLButton = new QPushButton;
    c_.makeYAMLButton->setObjectName(QStringLiteral("makeYAMLButton"));
    captions_->text(c_.makeYAMLButton, QStringLiteral("IDS_MQTT_yaml"));
    connect(c_.makeYAMLButton, &QPushButton::clicked, this, [this] { makeYAMLButtonClick(); });

    c_.modbusCheck = new QCheckBox;
    c_.modbusCheck->setObjectName(QStringLiteral("modbusCheck"));
    captions_->text(c_.modbusCheck, QStringLiteral("IDS_MQTT_modbus"));

    auto* left = new QVBoxLayout;
    left->addWidget(c_.mqttEnabled);
    left->addWidget(c_.makeYAMLButton, 0, Qt::AlignLeft);
    left->addWidget(c_.modbusCheck);
    left->addStretch(1);
    auto* right = new QVBoxLayout;
    right->addWidget(zonesGroup);
    right->addWidget(c_.connectionPathGroup);
    right->addWidget(publishedGroup);
    right->addWidget(c_.brokerGroup);
    right->addStretch(1);
    auto* columns = new kit::FlowLayout;
    columns->addBlock(left);
    columns->addBlock(right);

    auto* content = new QWidget;
    auto* contentLayout = new QVBoxLayout(content);
    contentLayout->addWidget(title);
    contentLayout->addLayout(columns, 1);
    kit::PlaceScrolled(this, content);

    // The bindings hold pointers to the controls, so all of these must exist by now. The rules
    // come second because they watch the table that buildBindings fills.
    buildBindings();
    buildRules();
    // Unticking "MQTT active" does nothing else: the settings stay editable.
    kit::KeepGroupFieldsEnabled(c_.mqttEnabled);
}

// Ties each record field to its control, with one function to load it and one to store it. A new
// setting needs its entry here, or it will neither show nor be saved.
void MqttPage::buildBindings() {
    using kit::TextCoding;
    // The group box is a whole-byte flag: any value other than 0 shows it on.
    mqtt_.add(kit::Binding{KYR_FIELD(MqttSettings, active), {c_.mqttEnabled},
                           [this](const uint8_t* f) {
                               c_.mqttEnabled->setChecked(f[0] != 0);
                               // Qt disables the children of a checkable group box when it is
                               // unticked. This has to follow setChecked so that the fields stay
                               // editable after loading a record with the flag off. A loaded 5
                               // shows as ticked, and the store function below writes it as 1.
                               kit::ReenableGroupFields(c_.mqttEnabled);
                           },
                           [this](uint8_t* f) { f[0] = c_.mqttEnabled->isChecked() ? 1 : 0; }});
    mqtt_.add(kit::text(c_.mqttServer, mqtt_rows::broker, TextCoding::Narrow));
    mqtt_.add(kit::text(c_.mqttClientID, mqtt_rows::clientId, TextCoding::Narrow));
    mqtt_.add(kit::text(c_.mqttUser, mqtt_rows::user, TextCoding::Narrow));
    mqtt_.add(kit::text(c_.mqttPassword, mqtt_rows::password, TextCoding::Narrow));
    mqtt_.add(kit::check(c_.mqttCleanSession, mqtt_rows::cleanSession));
    mqtt_.add(kit::check(c_.mqttretain, mqtt_rows::retain));
    mqtt_.add(kit::check(c_.mqttSSL, mqtt_rows::useSsl));
    mqtt_.add(kit::check(c_.mqttSubscribleSms, mqtt_rows::commandsAsSms));
    mqtt_.add(kit::check(c_.HAneedcodeCheck, mqtt_rows::haNeedsCode));
    mqtt_.add(kit::check(c_.partitionarmCheckbox, mqtt_rows::zoneArming));
    mqtt_.add(kit::bits(partButtons(c_.mqttPartMask), mqtt_rows::zones));
    // Only the field is passed here and for the QoS below, as neither control takes its texts from
    // the row: the radio buttons and the list items got theirs in the constructor.
    mqtt_.add(kit::choice(c_.mqttConModeRadio, mqtt_rows::connectionPath.field));
    mqtt_.add(kit::choice(c_.mqttQos, mqtt_rows::qos.field));
    mqtt_.add(kit::checkList(c_.mqttSensorsMask, mqtt_rows::published));
    mqtt_.add(kit::spinKeepingLoaded(c_.mqttInterwal, mqtt_rows::interval));
    mqtt_.add(kit::spinKeepingLoaded(c_.mqttPort, mqtt_rows::port));
    mqtt_.add(kit::check(c_.sendSMSCheck, mqtt_rows::smsThroughModem));
    mqtt_.add(kit::check(c_.mqttsimpleInputCheck, mqtt_rows::numericInputStatus));
    // Two lower-case digits; an edit that does not hold two digits leaves the byte as it is.
    mqtt_.add(kit::Binding{mqtt_rows::boardId.field, {c_.idHexEdit},
                           [this](const uint8_t* f) { c_.idHexEdit->setText(BoardIdText(f[0])); },
                           [this](uint8_t* f) {
                               // With 0x2a loaded the field shows "2a". If the user cuts it to
                               // "2", parsing gives no value and the byte stays 0x2a.
                               if (const auto id = ParseBoardId(c_.idHexEdit->text())) f[0] = *id;
                           }});
    // The one setting of this page that lives in the Wi-Fi record, hence the separate table. The
    // rest of that record is not bound here.
    wifi_.add(kit::flag(c_.modbusCheck, KYR_FIELD(WifiSettings, modbusServer)));
}

// Each condition is a function that reads the controls when the rules run, so it judges what is on
// screen and not what is in the model.
void MqttPage::buildRules() {
    rules_ = new kit::Rules(this);
    rules_->enableWhen(c_.HAneedcodeCheck, [this] { return c_.partitionarmCheckbox->isChecked(); });
    rules_->enableWhen(c_.mqttsimpleInputCheck, [this] {
        // The item may be null if the list has no such row; the box is then disabled instead of
        // the pointer being followed.
        QListWidgetItem* item = c_.mqttSensorsMask->item(MqttPublish::Inputs);
        return item && item->checkState() == Qt::Checked;
    });
    // Only the MQTT table is watched, since no rule depends on the MODBUS box.
    rules_->watch(mqtt_);
}

void MqttPage::MqttSettingsToGUI() {
    mqtt_.load(model_.records.mqttSettings);
    wifi_.load(model_.records.wifiSettings);
    // Must come after both loads: run earlier, the rules would enable or disable boxes by the
    // ticks of the previous configuration.
    rules_->run();
}

// Writes into the records of the shared model. A board identifier that doesn't parse leaves its
// byte alone and is not reported here; makeYAMLButtonClick checks it for itself.
void MqttPage::GUIToMqttSettings() {
    mqtt_.store(model_.records.mqttSettings);
    wifi_.store(model_.records.wifiSettings);
}

void MqttPage::ResetMqttSettings() {
    // The kyr:: prefix is needed: without it the name would resolve to this member, which takes no
    // arguments. bounded(255) excludes its limit, so the result is 0 to 254 and fits the byte.
    kyr::ResetMqttSettings(model_.records.mqttSettings, uint8_t(QRandomGenerator::global()->bounded(255)));
}

void MqttPage::setBrokerConnected(bool connected) {
    // The 8-pixel radius is half the label's fixed 16-pixel side, which turns the square into a
    // disc: green when connected, grey otherwise. Change the two sizes together.
    const QString sheet = QStringLiteral("background: %1; border-radius: 8px;")
                              .arg(connected ? QStringLiteral("#30c030") : QStringLiteral("#c0c0c0"));
    // Every status poll reports the broker; a style sheet set again re-polishes the label.
    if (c_.mqttIndicator->styleSheet() != sheet) c_.mqttIndicator->setStyleSheet(sheet);
}

bool MqttPage::makeYAMLButtonClick() {
    // Checked before storing, because the store would silently keep the old byte. With 0x10 in the
    // model and "3" in the field, the export would otherwise go out under identifier 10.
    const auto id = ParseBoardId(c_.idHexEdit->text());
    if (!id) {
        feedback_.errorBeep();
        feedback_.errorBox(Tr(QStringLiteral("IDS_MQTT_board_id_bad")));
        c_.idHexEdit->setFocus();
        return false;
    }
    // Covers storing, building the text and writing, so a standard exception from any of them ends
    // in a message and a false result.
    try {
        // A page that refuses to be stored has said why: nothing is exported.
        if (!codecs_.GUIToSettings()) return false;
        // Built after the store and before the file dialog, so an exception here is reported
        // before the user is asked for a name. The suggested name uses the identifier just stored.
        const QString text = BuildMqttYaml(model_.records);
        const QString suggested = MqttExportBaseName(model_.records.mqttSettings.boardId) + QStringLiteral(".yaml");
        QString path;
        if (chooseSaveFile) path = chooseSaveFile(suggested);
        else
            path = QFileDialog::getSaveFileName(window(), QString(), suggested, Tr(QStringLiteral("IDS_MQTT_yaml_filter")));
        // Cancelling only skips the file. The pages have already been stored into the model and
        // that is not undone.
        if (path.isEmpty()) return false;
        // Only a name without any suffix is extended: "panel" becomes "panel.yaml", while
        // "panel.txt" stays as the user typed it.
        if (QFileInfo(path).suffix().isEmpty()) path += QStringLiteral(".yaml");
        QString problem;
        if (!WriteFileAtomically(path, MqttYamlFileBytes(text), &problem)) {
            // The reason filled in by the writer goes on a second line below the general message.
            feedback_.showPopUp(Tr(QStringLiteral("IDS_MQTT_write_error")) + u'\n' + problem);
            return false;
        }
        feedback_.showStatus(Tr(QStringLiteral("IDS_MQTT_saved")).arg(QFileInfo(path).fileName()));
        return true;
    } catch (const std::exception&) {
        feedback_.showPopUp(Tr(QStringLiteral("IDS_MQTT_write_error")));
        return false;
    }
}

} // namespace kyr
