/*
 * Builds the editor for one output record at a time and carries its values between the widgets and
 * the settings model. Construction runs in a fixed order: the widgets are made first, then the
 * binding table that points at them, and last the browser, whose callbacks load and store through
 * that table. Loading a record runs the table and then fills the two notification editors, which
 * stand outside it; storing goes the same way back. The last online status is kept apart from the
 * record and is drawn again whenever another output is loaded.
 */
#include "pages/outputs/outputs_page.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "image/bytes.h"
#include "image/feedback.h"
#include "image/input_records.h"
#include "image/module_records.h"
#include "image/settings_model.h"
#include "image/text_fields.h"
#include "image/texts.h"
#include "online/current_state_view.h"
#include "pages/notify/notification_editor.h"
#include "protocol/online_status.h"
#include "protocol/online_texts.h"
#include "widgets/bit_bindings.h"
#include "widgets/flow_layout.h"
#include "widgets/grid_kit.h"

namespace kyr {

namespace {

// A text with its number; no "%1" in it (texts not read yet) gives the text as it is.

QString outputName(const OutputRecord& r) { return Utf8FieldToText(r.name, OutputNameWidth); }

// The names of the shared parts.
const IoPageNames outputNames{
    .tree = "listawyjsc",
    .treeWidth = 210,
    .caption = "outputcaption",
    .location = "out_location",
    .previous = "outsup",
    .previousKey = "CAP_out_previous",
    .next = "outsdown",
    .nextKey = "CAP_out_next",
    .mapping = "outputsassign",
    .mappingKey = "CAP_out_mapping",
    .letter = QLatin1Char('O'),
    .count = OutputCount,
    .boardCount = BoardOutputCount,
};

} // namespace

// captions_ is read out of shape_, which works because shape_ is declared before captions_ in the
// class: members are initialised in declaration order, so swapping the two declarations would read
// an unbuilt object.
OutputsPage::OutputsPage(SettingsModel& model, Feedback& feedback, const ModuleNames& names, QWidget* parent)
    : QWidget(parent), model_(model), feedback_(feedback), names_(names), shape_(this, feedback, outputNames),
      captions_(shape_.captions) {
    setObjectName(QStringLiteral("wyjsciapage"));
    // Needed before buildEditor(), which registers the exclusion rules on it while the groups are
    // being made.
    rules_ = new kit::Rules(this);

    c_.tree = shape_.tree;
    c_.previous = shape_.previous;
    // Without focus a click on the button leaves the keyboard in the field being edited, and Tab
    // passes over the two buttons.
    c_.previous->setFocusPolicy(Qt::NoFocus);
    c_.next = shape_.next;
    c_.next->setFocusPolicy(Qt::NoFocus);

    auto* navigation = new QHBoxLayout;
    navigation->addWidget(c_.previous);
    navigation->addWidget(c_.next);
    shape_.placeBeside(navigation, buildEditor());

    // Has to follow buildEditor(): the bindings take the widget pointers by value from c_, which
    // starts out zeroed, so an earlier call would bind null pointers.
    buildBindings();

    // The callbacks are, in order: show a record, store a record, its name, its location. The name
    // comes from the model and not from the name field, so a name still being typed is not visible
    // through it until GUIToOutput() has run.
    shape_.makeBrowser([this](int n) { OutputToGUI(n); }, [this](int n) { GUIToOutput(n); },
                       [this](int n) { return outputName(model_.records.outputs.output[n]); },
                       [this](int n) { return OutputLocationText(n); });
    // browser_ is null up to this point, and the inline methods of the class, such as
    // currentOutput(), use it without a check, so nothing called earlier in the constructor may
    // rely on them.
    browser_ = shape_.browser;
    browser_->setNavigation(c_.previous, c_.next);
}

// Creates the controls, fills c_ with them and returns the finished editor widget. Most widgets
// start without a parent; they get one, and with it an owner, when their layout is installed on a
// widget, so a control left out of the layouts would stay an ownerless window of its own.
QWidget* OutputsPage::buildEditor() {
    auto label = [this](const char* key, QWidget* buddy) {
        auto* l = new QLabel;
        captions_->text(l, QString::fromLatin1(key));
        l->setBuddy(buddy);
        return l;
    };
    auto box = [this](const char* name, const char* key) { return shape_.checkBox(name, key); };
    // A checkable group stands for an option and its parameters together: its check mark is the
    // option, and Qt disables the children while it is off. The children keep their values, so
    // switching the group on again brings them back.
    auto group = [this](const char* name, const char* key) {
        auto* g = new QGroupBox;
        g->setObjectName(QString::fromLatin1(name));
        g->setCheckable(true);
        g->setChecked(false);
        captions_->title(g, QString::fromLatin1(key));
        return g;
    };
    // The order of the keys fixes the index of each entry, so changing the order or inserting a
    // key in the middle changes what an index means for the bindings made later.
    auto combo = [this](const char* name, const QStringList& keys) {
        auto* c = new QComboBox;
        c->setObjectName(QString::fromLatin1(name));
        captions_->items(c, keys);
        c->setCurrentIndex(0);
        return c;
    };
    // QSpinBox clamps whatever is set outside lo to hi, so the range here also limits what a
    // loaded record can show.
    auto number = [](const char* name, int lo, int hi) {
        auto* s = new QSpinBox;
        s->setObjectName(QString::fromLatin1(name));
        s->setRange(lo, hi);
        return s;
    };
    // The last parameter is a reference to a pointer: the call returns the widget for the layout
    // and leaves the button group in the c_ member, where the bindings find it.
    auto radios = [this](const char* titleKey, std::initializer_list<const char*> keys, QButtonGroup*& buttons) {
        return shape_.radioGroup(titleKey, keys, buttons, Qt::Horizontal);
    };
    const QStringList thresholdKeys = {QStringLiteral("CAP_out_threshold_a"), QStringLiteral("CAP_out_threshold_b")};

    c_.caption = shape_.caption;
    c_.location = shape_.location;
    c_.name = new QLineEdit;
    c_.name->setObjectName(QStringLiteral("out_name"));
    // textEdited fires for the user's typing and not for setText(), so loading another record does
    // not announce a changed name. textChanged would do so on each load.
    connect(c_.name, &QLineEdit::textEdited, this, &OutputsPage::out_nameKeyUp);

    // Basic settings.
    auto* polarity = radios("CAP_out_polarity", {"CAP_out_no", "CAP_out_nc"}, c_.polarity);
    auto* mode = radios("CAP_out_mode", {"CAP_out_mono", "CAP_out_bi"}, c_.mode);
    c_.onTime = number("out_ontime", 0, int(MaxOnTime));
    auto* basics = new QGridLayout;
    basics->addWidget(label("CAP_out_name", c_.name), 0, 0);
    basics->addWidget(c_.name, 0, 1);
    basics->addWidget(polarity, 1, 0, 1, 2);
    basics->addWidget(mode, 2, 0, 1, 2);
    basics->addWidget(label("CAP_out_on_time", c_.onTime), 3, 0);
    basics->addWidget(c_.onTime, 3, 1, Qt::AlignLeft);
    basics->setColumnStretch(1, 1);

    // Fills c_.zones as well as returning the group; buildBindings() later ties the four boxes to
    // their rows by index.
    auto* zonesGroup = shape_.zoneGroup("CAP_out_zones", "out_s%1", c_.zones, [this] { s1Click(); });
    auto* timersGroup = new QGroupBox;
    captions_->title(timersGroup, QStringLiteral("CAP_out_timers"));
    auto* timersLayout = new QHBoxLayout(timersGroup);
    for (int t = 0; t < 4; ++t) {
        auto* b = new QCheckBox;
        b->setObjectName(QStringLiteral("out_timer%1").arg(t + 1));
        // The closure holds b and t by value because it can outlive this pass of the loop. The
        // number shown is one higher than the index: t = 0 gives "Timer 1" and the object name
        // out_timer1.
        captions_->custom([b, t] { b->setText(QStringLiteral("Timer %1").arg(t + 1)); });
        c_.timers[size_t(t)] = b;
        timersLayout->addWidget(b);
    }
    timersLayout->addStretch(1);

    // Alarm states.
    c_.alarmGroup = group("alarm_s", "CAP_out_burglary");
    // 0 to 65535 is the full range of an unsigned 16-bit number.
    c_.alarmDelay = number("out_delay", 0, 65535);
    {
        auto* g = new QHBoxLayout(c_.alarmGroup);
        g->addWidget(label("CAP_out_alarm_delay", c_.alarmDelay));
        g->addWidget(c_.alarmDelay);
        g->addStretch(1);
    }
    c_.pulsing = box("en_pulse", "CAP_out_pulsing");
    c_.nightAlarm = box("en_nightalarm", "CAP_out_night_alarm");
    c_.fullArmIndicator = box("en_fullarm", "CAP_out_full_arm");
    c_.nightArmIndicator = box("en_nightarm", "CAP_out_night_arm");
    c_.entryTime = box("en_entry", "CAP_out_entry_time");
    c_.exitTime = box("en_exit", "CAP_out_exit_time");
    c_.armPulses = box("en_armpulses", "CAP_out_arm_pulses");
    c_.tamperAlarm = box("en_tamper", "CAP_out_tamper");
    c_.smokeAlarm = box("en_smokealarm", "CAP_out_smoke_alarm");
    c_.panicAlarm = box("en_panic", "CAP_out_panic");
    auto* alarms = new QGroupBox;
    captions_->title(alarms, QStringLiteral("CAP_out_alarm_states"));
    {
        auto* v = new QVBoxLayout(alarms);
        v->addWidget(c_.alarmGroup);
        // This list sets the order on the screen; the order in which the boxes were created above
        // has no effect on it.
        for (QCheckBox* b : {c_.nightAlarm, c_.tamperAlarm, c_.smokeAlarm, c_.panicAlarm, c_.fullArmIndicator,
                             c_.nightArmIndicator, c_.entryTime, c_.exitTime, c_.armPulses, c_.pulsing})
            v->addWidget(b);
    }

    // Technical conditions, mutually exclusive.
    c_.smokePower = box("en_smokepower", "CAP_out_smoke_power");
    c_.noAcPower = box("en_noac", "CAP_out_no_ac");
    c_.gsmJamming = box("en_jamming", "CAP_out_jamming");
    c_.noInternet = box("en_nointernet", "CAP_out_no_internet");
    c_.commonFailure = box("en_fail", "CAP_out_common_failure");
    c_.logicProcessor = box("en_lp", "CAP_out_logic");
    c_.shutterModule = box("en_shutter", "CAP_out_shutter");

    c_.thermostatGroup = group("en_termo", "CAP_out_thermostats");
    c_.thermostatNumber = number("out_thermostat", 1, 8);
    c_.thermostatMode = combo("out_thermomode", {QStringLiteral("CAP_out_thermo_room"), QStringLiteral("CAP_out_thermo_a"),
                                                 QStringLiteral("CAP_out_thermo_b")});
    {
        auto* g = new QGridLayout(c_.thermostatGroup);
        g->addWidget(label("CAP_out_thermostat_number", c_.thermostatNumber), 0, 0);
        g->addWidget(c_.thermostatNumber, 0, 1, Qt::AlignLeft);
        g->addWidget(label("CAP_out_thermostat_mode", c_.thermostatMode), 1, 0);
        g->addWidget(c_.thermostatMode, 1, 1);
        g->setColumnStretch(1, 1);
    }
    // The two widget parameters are references to pointers, so one call fills both the threshold
    // and the sensor member of c_ and returns the group for the third. It captures the local
    // helpers by reference and must not be kept beyond this function.
    auto sensorGroup = [&](const char* name, const char* key, QComboBox*& threshold, QSpinBox*& sensor,
                           const char* thresholdName, const char* sensorName) {
        QGroupBox* g = group(name, key);
        threshold = combo(thresholdName, thresholdKeys);
        sensor = number(sensorName, 1, 8);
        auto* l = new QGridLayout(g);
        l->addWidget(label("CAP_out_threshold", threshold), 0, 0);
        l->addWidget(threshold, 0, 1);
        l->addWidget(label("CAP_out_sensor_number", sensor), 1, 0);
        l->addWidget(sensor, 1, 1, Qt::AlignLeft);
        l->setColumnStretch(1, 1);
        return g;
    };
    c_.humidityGroup = sensorGroup("en_hum", "CAP_out_humidity", c_.humidityThreshold, c_.humiditySensor,
                                   "out_humthreshold", "out_humsensor");
    c_.co2Group = sensorGroup("en_co2", "CAP_out_co2", c_.co2Threshold, c_.co2Sensor, "out_co2threshold", "out_co2sensor");
    c_.hydrocarbonGroup = sensorGroup("en_h2", "CAP_out_hydrocarbons", c_.hydrocarbonThreshold, c_.hydrocarbonSensor,
                                      "out_h2threshold", "out_h2sensor");
    // The panel has the carbon dioxide and hydrocarbon controls, the page does not offer
    // them; their bits are still kept by the hidden groups.
    c_.co2Group->setVisible(false);
    c_.hydrocarbonGroup->setVisible(false);

    // Check boxes and group boxes are mixed here, hence the plain QWidget pointers. The two hidden
    // groups belong to the set too, so choosing a visible source also clears a hidden one that
    // came in with a loaded record.
    exclusive_ = {c_.smokePower, c_.noAcPower, c_.gsmJamming, c_.noInternet, c_.commonFailure, c_.logicProcessor,
                  c_.shutterModule, c_.thermostatGroup, c_.humidityGroup, c_.co2Group, c_.hydrocarbonGroup};
    rules_->exclusive(exclusive_);
    auto* technical = new QGroupBox;
    captions_->title(technical, QStringLiteral("CAP_out_technical"));
    {
        auto* v = new QVBoxLayout(technical);
        for (QCheckBox* b : {c_.smokePower, c_.noAcPower, c_.gsmJamming, c_.noInternet, c_.commonFailure,
                             c_.logicProcessor, c_.shutterModule})
            v->addWidget(b);
        v->addWidget(c_.thermostatGroup);
        v->addWidget(c_.humidityGroup);
        // Added although hidden: the layout gives the two groups their parent and owner, and a
        // hidden widget takes no space in it.
        v->addWidget(c_.co2Group);
        v->addWidget(c_.hydrocarbonGroup);
    }

    // Remote and local control.
    c_.smsGroup = group("en_sms", "CAP_out_sms");
    c_.smsOn = new QLineEdit;
    c_.smsOn->setObjectName(QStringLiteral("out_smson"));
    c_.smsOff = new QLineEdit;
    c_.smsOff->setObjectName(QStringLiteral("out_smsoff"));
    c_.smsNeedsCode = box("en_smscode", "CAP_out_sms_code");
    {
        auto* g = new QGridLayout(c_.smsGroup);
        g->addWidget(label("CAP_out_sms_on", c_.smsOn), 0, 0);
        g->addWidget(c_.smsOn, 0, 1);
        g->addWidget(label("CAP_out_sms_off", c_.smsOff), 1, 0);
        g->addWidget(c_.smsOff, 1, 1);
        g->addWidget(c_.smsNeedsCode, 2, 0, 1, 2);
    }
    c_.clipGroup = group("en_clip", "CAP_out_clip");
    c_.clipList = new QListWidget;
    c_.clipList->setObjectName(QStringLiteral("out_cliplist"));
    // Items 0 to 7 are captioned as phones 1 to 8, and the ninth, k = 8, gets the "any" text. The
    // index of an item is also its bit number when the CLIP word is stored, so new items may not
    // be put in between.
    kit::FillCheckList(c_.clipList, ClipItems, [](int k) {
        return k < 8 ? TrNumbered("CAP_out_clip_phone", k + 1) : Tr(QStringLiteral("CAP_out_clip_any"));
    }, captions_);
    kit::WrapList(c_.clipList, 3, captions_);
    (new QVBoxLayout(c_.clipGroup))->addWidget(c_.clipList);
    c_.dtmfGroup = group("en_dtmf", "CAP_out_dtmf");
    c_.dtmfOn = new QLineEdit;
    c_.dtmfOn->setObjectName(QStringLiteral("out_dtmfon"));
    c_.dtmfOff = new QLineEdit;
    c_.dtmfOff->setObjectName(QStringLiteral("out_dtmfoff"));
    {
        auto* g = new QGridLayout(c_.dtmfGroup);
        g->addWidget(label("CAP_out_dtmf_on", c_.dtmfOn), 0, 0);
        g->addWidget(c_.dtmfOn, 0, 1);
        g->addWidget(label("CAP_out_dtmf_off", c_.dtmfOff), 1, 0);
        g->addWidget(c_.dtmfOff, 1, 1);
    }
    c_.mobileApp = box("en_app", "CAP_out_mobile_app");
    c_.keyfobGroup = group("en_keyfob", "CAP_out_keyfobs");
    c_.keyfobButton = combo("out_keyfobbutton", {QStringLiteral("CAP_out_button_a"), QStringLiteral("CAP_out_button_b"),
                                                 QStringLiteral("CAP_out_button_c"), QStringLiteral("CAP_out_button_d"),
                                                 QStringLiteral("CAP_out_button_e")});
    {
        auto* g = new QHBoxLayout(c_.keyfobGroup);
        g->addWidget(label("CAP_out_keyfob_button", c_.keyfobButton));
        g->addWidget(c_.keyfobButton, 1);
    }
    // Keyfobs and control inputs drive the output themselves: no thermostat with them.
    rules_->switchesOff(c_.keyfobGroup, c_.thermostatGroup, /*onToggle=*/true);
    c_.controlInputsGroup = group("en_inputs", "CAP_out_control_inputs");
    c_.controlInputList = new QListWidget;
    c_.controlInputList->setObjectName(QStringLiteral("out_inputlist"));
    // Captions count from 1 while the items count from 0: item 0 is shown as input 1.
    kit::FillCheckList(c_.controlInputList, ControlInputItems, [](int k) { return TrNumbered("CAP_out_input_item", k + 1); },
                  captions_);
    kit::WrapList(c_.controlInputList, 7, captions_);
    c_.controlLogic = combo("out_inputlogic", {QStringLiteral("CAP_out_logic_and"), QStringLiteral("CAP_out_logic_or"),
                                               QStringLiteral("CAP_out_logic_nor"), QStringLiteral("CAP_out_logic_xor")});
    {
        auto* g = new QGridLayout(c_.controlInputsGroup);
        g->addWidget(label("CAP_out_input_logic", c_.controlLogic), 0, 0);
        g->addWidget(c_.controlLogic, 0, 1);
        g->addWidget(c_.controlInputList, 1, 0, 1, 2);
    }
    // The rule is registered in one direction. Neither this group nor the keyfob group is in
    // exclusive_, so nothing set up here clears them when the thermostat group is switched on.
    rules_->switchesOff(c_.controlInputsGroup, c_.thermostatGroup);

    // The box text is a fixed name with a number and needs no caption key. The object name joins
    // prefix and number: "out_nfcrelay" with k = 0 gives out_nfcrelay1.
    auto nfcGroup = [&](const char* key, std::array<QCheckBox*, 4>& boxes, const char* prefix) {
        auto* g = new QGroupBox;
        captions_->title(g, QString::fromLatin1(key));
        auto* h = new QHBoxLayout(g);
        for (int k = 0; k < 4; ++k) {
            auto* b = new QCheckBox(QStringLiteral("KM-NFC:%1").arg(k + 1));
            b->setObjectName(QStringLiteral("%1%2").arg(QString::fromLatin1(prefix)).arg(k + 1));
            boxes[size_t(k)] = b;
            h->addWidget(b);
        }
        h->addStretch(1);
        return g;
    };
    auto* nfcRelays = nfcGroup("CAP_out_nfc_relay", c_.nfcRelays, "out_nfcrelay");
    auto* nfcButtons = nfcGroup("CAP_out_nfc_button", c_.nfcButtons, "out_nfcbutton");

    auto* control = new QGroupBox;
    captions_->title(control, QStringLiteral("CAP_out_control"));
    {
        auto* v = new QVBoxLayout(control);
        v->addWidget(c_.controlInputsGroup);
        v->addWidget(c_.keyfobGroup);
        v->addWidget(c_.smsGroup);
        v->addWidget(c_.clipGroup);
        v->addWidget(c_.dtmfGroup);
        v->addWidget(c_.mobileApp);
        v->addWidget(nfcRelays);
        v->addWidget(nfcButtons);
    }

    c_.mapping = shape_.mapping;
    connect(c_.mapping, &QPushButton::clicked, this, [this] { shape_.openMapping(); });

    auto* first = new QVBoxLayout;
    first->addLayout(basics);
    first->addWidget(zonesGroup);
    first->addWidget(timersGroup);
    first->addWidget(alarms);
    first->addWidget(c_.mapping, 0, Qt::AlignLeft);
    // The stretch at the end takes up the spare height, so the groups stay together at the top
    // when the other column is taller.
    first->addStretch(1);
    auto* second = new QVBoxLayout;
    second->addWidget(technical);
    second->addWidget(control);
    second->addStretch(1);
    auto* notifications = new kit::FlowLayout;
    // Each call also leaves its editor in c_. These editors have no rows in the binding table,
    // which is why OutputToGUI() and GUIToOutput() handle them separately.
    notifications->addWidget(shape_.notificationGroup("CAP_out_notify_on", c_.switchOn, "onnotify"));
    notifications->addWidget(shape_.notificationGroup("CAP_out_notify_off", c_.switchOff, "offnotify"));

    c_.onlineState = new CurrentStateView(QStringLiteral("outputball"), QString(), QStringLiteral("CAP_online_state_output"));
    auto* body = new kit::FlowLayout;
    body->addBlock(first);
    body->addBlock(second);

    // Filled in by editorColumn(), which hands back the column's layout as its result and the
    // widget to return through this reference.
    QWidget* editor = nullptr;
    QVBoxLayout* v = shape_.editorColumn(editor, c_.onlineState);
    v->addLayout(body);
    v->addLayout(notifications);
    v->addStretch(1);
    return editor;
}

// Ties the controls to the fields of the output record. One table serves both directions, so a new
// option needs a single row here to be loaded and stored; without it the widget would keep showing
// the value left from the previous output. Runs once, since a second run would add the rows again.
void OutputsPage::buildBindings() {
    using kit::Binding;
    namespace rows = output_rows;

    // The coding must agree with outputName(), which decodes the same field as UTF-8 for the
    // browser; the SMS and DTMF texts further down use the narrow coding instead.
    table_.add(kit::text(c_.name, rows::name, kit::TextCoding::Utf8));
    // The pairing is what counts here, not the order: a box next to the wrong row would read and
    // write another option's bit without any error from the compiler.
    const std::pair<QCheckBox*, const FieldRow*> boxes[] = {
        {c_.pulsing, &rows::pulsing}, {c_.nightAlarm, &rows::nightAlarm}, {c_.fullArmIndicator, &rows::fullArmIndicator},
        {c_.nightArmIndicator, &rows::nightArmIndicator}, {c_.entryTime, &rows::entryTime}, {c_.exitTime, &rows::exitTime},
        {c_.armPulses, &rows::armPulses}, {c_.tamperAlarm, &rows::tamperAlarm}, {c_.smsNeedsCode, &rows::smsNeedsCode},
        {c_.mobileApp, &rows::mobileApp}, {c_.smokePower, &rows::smokePower}, {c_.logicProcessor, &rows::logicProcessor},
        {c_.commonFailure, &rows::commonFailure}, {c_.noAcPower, &rows::noAcPower}, {c_.noInternet, &rows::noInternet},
        {c_.gsmJamming, &rows::gsmJamming}, {c_.shutterModule, &rows::shutterModule}, {c_.smokeAlarm, &rows::smokeAlarm},
        {c_.panicAlarm, &rows::panicAlarm},
    };
    // The cast names the button form of kit::check; the groups below go in as QGroupBox, which is
    // not a QAbstractButton.
    for (const auto& [box, row] : boxes) table_.add(kit::check(static_cast<QAbstractButton*>(box), *row));
    const std::pair<QGroupBox*, const FieldRow*> groups[] = {
        {c_.alarmGroup, &rows::burglaryAlarm}, {c_.smsGroup, &rows::sms}, {c_.clipGroup, &rows::clip},
        {c_.dtmfGroup, &rows::dtmf}, {c_.keyfobGroup, &rows::keyfobs}, {c_.thermostatGroup, &rows::thermostats},
        {c_.controlInputsGroup, &rows::controlInputsOn}, {c_.humidityGroup, &rows::humidity}, {c_.co2Group, &rows::co2},
        {c_.hydrocarbonGroup, &rows::hydrocarbons},
    };
    // This binds just the check mark of each group. The parameters inside have rows of their own,
    // so they do not depend on this row to be loaded or stored.
    for (const auto& [g, row] : groups) table_.add(kit::check(g, *row));
    // Bit 17 has no control and is always written 0.
    table_.add(Binding{rows::alwaysZero.field, {}, {}, [](uint8_t* f) {
                           // The bit number is split into a byte and a bit within it: bit 17 is
                           // bit 1 of byte 2, the mask is 0xFD, and the other seven bits of that
                           // byte stay as they are. The two empty members before this function
                           // leave the row with nothing to do but store.
                           const int bit = rows::alwaysZero.firstBit;
                           f[bit / 8] &= uint8_t(~(1u << (bit % 8)));
                       }});

    table_.add(kit::choice(c_.polarity, rows::polarity));
    table_.add(kit::choice(c_.mode, rows::mode));
    table_.add(kit::choice(c_.keyfobButton, rows::keyfobButton));
    table_.add(kit::choice(c_.thermostatMode, rows::thermostatMode));
    table_.add(kit::choice(c_.humidityThreshold, rows::humidityThreshold));
    table_.add(kit::choice(c_.co2Threshold, rows::co2Threshold));
    table_.add(kit::choice(c_.hydrocarbonThreshold, rows::hydrocarbonThreshold));
    // This row and the next pass 1, while the carbon dioxide and hydrocarbon rows pass 0 and 8.
    // The spin boxes all run from 1 to 8, but the two pairs are coded differently in the record,
    // so a row cannot be copied from one pair to the other.
    table_.add(kit::spinBits(c_.thermostatNumber, rows::thermostatNumber, 1));
    table_.add(kit::spinBits(c_.humiditySensor, rows::humiditySensor, 1));
    // Sensor 8 is kept as 0 in three bits: a stored 0 is sensor 8.
    table_.add(kit::spinBits(c_.co2Sensor, rows::co2Sensor, 0, 8));
    table_.add(kit::spinBits(c_.hydrocarbonSensor, rows::hydrocarbonSensor, 0, 8));
    table_.add(kit::choice(c_.controlLogic, rows::controlLogic));
    table_.add(kit::bits({c_.timers[0], c_.timers[1], c_.timers[2], c_.timers[3]}, rows::timers));
    table_.add(kit::spin(c_.onTime, rows::onTime));
    table_.add(kit::spin(c_.alarmDelay, rows::alarmDelay));
    table_.add(kit::text(c_.smsOn, rows::smsOn, kit::TextCoding::Narrow));
    table_.add(kit::text(c_.smsOff, rows::smsOff, kit::TextCoding::Narrow));
    table_.add(kit::text(c_.dtmfOn, rows::dtmfOn, kit::TextCoding::Narrow));
    table_.add(kit::text(c_.dtmfOff, rows::dtmfOff, kit::TextCoding::Narrow));
    // Each zone has its own row, so the boxes are bound one at a time and not as a group of bits
    // like the timers.
    for (int z = 0; z < 4; ++z) table_.add(kit::check(static_cast<QAbstractButton*>(c_.zones[size_t(z)]), rows::zones[z]));
    table_.add(kit::bits({c_.nfcRelays[0], c_.nfcRelays[1], c_.nfcRelays[2], c_.nfcRelays[3]}, rows::nfcRelays));
    table_.add(kit::bits({c_.nfcButtons[0], c_.nfcButtons[1], c_.nfcButtons[2], c_.nfcButtons[3]}, rows::nfcButtons));
    // The CLIP word is rebuilt from its nine items.
    kit::Binding clipBinding = kit::checkList(c_.clipList, rows::clipNumbers);
    // Only the store half is replaced; loading stays as checkList() made it. The word starts from
    // 0, so bits without an item are written as 0 whatever the record held. With the first and the
    // ninth item checked the result is 1 + 256 = 257. The list pointer is captured by value
    // because the function outlives this method.
    clipBinding.store = [list = c_.clipList](uint8_t* f) {
        uint16_t word = 0;
        for (int k = 0; k < list->count(); ++k)
            if (list->item(k)->checkState() == Qt::Checked) word = uint16_t(word | (1u << k));
        putU16(f, word);
    };
    table_.add(clipBinding);
    // Inputs 33-64 cannot be chosen in the list; their bits are kept as loaded.
    table_.add(kit::checkList(c_.controlInputList, rows::controlInputs));
}

// ---------------------------------------------------------------------------------------
// Codecs

QString OutputsPage::OutputLocationText(int n) const {
    // The kyr:: prefix is required: inside the class the plain name finds this one-argument
    // member, which hides the free function.
    return kyr::OutputLocationText(n, model_.records.moduleConfig, names_);
}

// Shows record n without storing what the page held before, so unsaved edits of the previous
// output are lost unless the caller stored them first.
void OutputsPage::OutputToGUI(int n) {
    // An index out of range leaves the page exactly as it was, still showing the earlier output.
    if (n < 0 || n >= OutputCount) return;
    const OutputRecord& r = model_.records.outputs.output[n];
    shape_.showLocation(n, OutputLocationText(n));
    // n counts from 0, so the outputs on the board are 0 to BoardOutputCount - 1. For the others
    // the two pulse boxes are merely hidden: the table still loads and stores them, which carries
    // their bits through unchanged.
    const bool board = n < BoardOutputCount;
    c_.pulsing->setVisible(board);
    c_.armPulses->setVisible(board);
    table_.load(r);
    browser_->markShown();
    NotificationToGUI(r.switchOn, *c_.switchOn);
    NotificationToGUI(r.switchOff, *c_.switchOff);
    // Redraws from the status already kept, so the state matches the new output without waiting
    // for the next poll.
    showOnlineState(n);
}

// Takes in a new poll result; showOnlineState(), which differs only in its first letter, does the
// drawing. A null status replaces the kept one as well, and the display then goes offline.
void OutputsPage::ShowOnlineState(std::shared_ptr<const OnlineStatus> status) {
    shape_.online = std::move(status);
    showOnlineState(browser_->current());
}

void OutputsPage::showOnlineState(int n) {
    const std::shared_ptr<const OnlineStatus>& online = shape_.online;
    // The order of the tests matters: the status must exist before its system part is looked at,
    // and that part can be absent on its own. An index out of range, such as from a browser with
    // nothing chosen, also ends in the offline display.
    if (!online || !online->system || n < 0 || n >= OutputCount) {
        c_.onlineState->showOffline();
        return;
    }
    c_.onlineState->showState(CurrentOutputState(online->system->masks(), n));
}

// Writes whatever the widgets show into record n and does not check that n is the output on the
// page. Passing another index would overwrite that record with the shown one's values.
void OutputsPage::GUIToOutput(int n) {
    if (n < 0 || n >= OutputCount) return;
    OutputRecord& r = model_.records.outputs.output[n];
    table_.store(r);
    shape_.storeNotifications(r.switchOn, *c_.switchOn, r.switchOff, *c_.switchOff);
}

// Goes through the shape and not straight to GUIToOutput(), which the browser holds as its store
// callback. The overload without a parameter passes the current output.
void OutputsPage::GUIToOutputPage(int n) { shape_.storePage(n); }

void OutputsPage::SelectOutput(int n) { shape_.select(n); }

// Suited to records that have just been replaced in the model: storing the old page contents
// first, as a user's choice of output does, would overwrite the new data.
void OutputsPage::setCurrentOutput(int n) { shape_.setCurrent(n); }

// Changes the model and leaves the widgets alone. The page has to be loaded again with
// OutputToGUI() before anything is stored, or the old values shown would go back into the reset
// record.
void OutputsPage::ResetOutputs() {
    for (int n = 0; n < OutputCount; ++n) ResetOutput(n, model_.records.outputs.output[n]);
}

// Changes the configuration as well as the tree: whatever count was loaded is replaced by the
// fixed OutputCount, so the general options differ afterwards if they held another number.
void OutputsPage::RebuildOutputTree() {
    model_.records.generalOptions.outputsInUse = uint8_t(OutputCount);
    browser_->rebuild(OutputCount);
}

int OutputsPage::CountOutputZones() { return IoPageShape::countZones(c_.zones); }

// ---------------------------------------------------------------------------------------
// Rules and handlers

void OutputsPage::SelectOutputSource(QWidget* sender) { rules_->applyExclusion(sender); }

// Does by direct call what the rule from buildEditor() does for the control inputs. Unchecking the
// group does nothing, so a thermostat option that was cleared is not restored.
void OutputsPage::en_inputsCheckBoxClick() {
    if (c_.controlInputsGroup->isChecked()) kit::Rules::switchOff(c_.thermostatGroup);
}

// The keyfob counterpart of the method above; it looks at this page's group, whichever page the
// call came from.
void OutputsPage::en_keyfobCheckBoxChanged() {
    if (c_.keyfobGroup->isChecked()) kit::Rules::switchOff(c_.thermostatGroup);
}

void OutputsPage::s1Click() { CountOutputZones(); }

void OutputsPage::listawyjscChange(QTreeWidgetItem* item) { shape_.treeChanged(item); }

void OutputsPage::outsupClick() { browser_->previous(); }

void OutputsPage::outsdownClick() { browser_->next(); }

// The text is taken from the field because the record receives the name only at the next store.
// The signal carries the index counted from 0, and it goes out on each edit, so receivers must not
// read the new name from the model.
void OutputsPage::out_nameKeyUp() {
    const int n = browser_->current();
    const QString name = c_.name->text();
    shape_.showTypedName(n, name, QString());
    Q_EMIT outputNameEdited(n, name);
}

void OutputsPage::pageLeft() { browser_->pageLeft(); }

// Can be called after construction, since the button's click handler asks the shape for the
// mapping window at the moment of the click.
void OutputsPage::setOutputMappingOpener(std::function<void(QWidget* anchor)> open) {
    shape_.setMappingOpener(std::move(open));
}

} // namespace kyr
