/*
 * Builds the settings controls of the keyfob receiver, door phone and NFC reader tabs and carries
 * their values to and from the settings records. Binding tables move the fields that map straight
 * to a control; three choices that share a byte with other settings are written by hand after the
 * table. An edit reaches the record at the next store, except for the notification, which is
 * written as soon as its dialog is accepted. Buttons that act on the devices queue commands
 * through sink_ and send nothing without it. InstallModuleTabs hands the load, store and reset
 * methods to the page codecs and the page's hooks.
 */
#include "pages/modules/module_tabs.h"

#include <algorithm>
#include <cstring>

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QVBoxLayout>

#include "image/feedback.h"
#include "image/new_configuration.h"
#include "image/settings_model.h"
#include "image/texts.h"
#include "pages/modules/modules_page.h"
#include "protocol/command_sink.h"
#include "protocol/commands.h"
#include "widgets/page_rules.h"
#include "widgets/page_site.h"

namespace kyr {

namespace {

// Each button has a 64-byte block of its own, so button 2 takes bytes 128 to 191. The span looks
// into the record itself and a write through it changes the settings. b is not checked here;
// callers keep it below KeyfobButtonCount.
std::span<uint8_t> keyfobButtonBytes(SettingsRecords& r, int b) {
    return std::span<uint8_t>(r.keyfobReceiver).subspan(size_t(64 * b), 64);
}
// Seven bytes for each reader: reader 3 takes bytes 21 to 27. GUIToNFC and NFCToGUI check the
// number before they come here.
std::span<uint8_t> nfcBytes(SettingsRecords& r, int n) {
    return std::span<uint8_t>(r.nfcReaders).subspan(size_t(7 * n), 7);
}

// A count of 3 gives the prefix followed by 0, 1 and 2. An entry's place in the list becomes its
// combo index, and for the keyfob functions and the NFC choices that index is the value written to
// the record, so the numbered texts have to follow the stored values.
QStringList tabKeys(const char* prefix, int count) {
    QStringList out;
    for (int k = 0; k < count; ++k) out << QStringLiteral("%1%2").arg(QString::fromLatin1(prefix)).arg(k);
    return out;
}

// A tab's controls scroll when the window is too short for them.
// The settings stand whole under the module's online grid; when the screen is too low for
// both, the tab scrolls as a whole (a strip of settings scrolling on its own under the grid
// left them a few lines).
void placeInArea(ModulesPage& page, ModuleTab tab, QLayout* content) {
    auto* inner = new QWidget;
    inner->setLayout(content);
    qobject_cast<QVBoxLayout*>(page.tabArea(tab)->layout())->addWidget(inner);
    page.scrollTabAsAWhole(tab);
}

// Qt holds setValue to the range, so a number outside it comes out as the nearest end: 0 put into
// a range of 1 to 100 shows 1.
QSpinBox* tabSpin(int minimum, int maximum, const char* name) {
    auto* s = new QSpinBox;
    s->setObjectName(QString::fromLatin1(name));
    s->setRange(minimum, maximum);
    return s;
}

} // namespace

// The page is the parent and deletes this object with itself, while model and feedback are held by
// reference and have to live as long. captions_ and nfcRules_ are made first because the builders
// register controls with them.
ModuleTabs::ModuleTabs(SettingsModel& model, Feedback& feedback, ModulesPage& page)
    : QObject(&page), model_(model), feedback_(feedback), page_(page) {
    captions_ = new kit::Captions(this);
    nfcRules_ = new kit::Rules(this);
    buildKeyfob(TabKeyfobReceiver);
    buildDoorPhone(TabDoorPhone);
    buildNfc(TabNfcReader);
}

// ---- keyfob receiver --------------------------------------------------------------------------

void ModuleTabs::buildKeyfob(ModuleTab tab) {
    // Each pass makes one button's group and fills the binding table that goes with it; the groups
    // stand two to a row. The function combo is not in that table: GUIToKeyfobReceiver and
    // KeyfobReceiverToGUI handle it themselves.
    auto* grid = new QGridLayout;
    const char* letters = "ABCD";
    for (int b = 0; b < KeyfobButtonCount; ++b) {
        KeyfobButton& k = c_.buttons[size_t(b)];
        auto* g = new QGroupBox;
        // The letter is added to a translated word, so a caption key alone is not enough. letters
        // may be captured as a pointer because a string literal lasts as long as the program.
        captions_->custom([g, b, letters] { g->setTitle(Tr(QStringLiteral("CAP_xk4_button")) + u' ' + QChar::fromLatin1(letters[b])); });
        k.function = new QComboBox;
        k.function->setObjectName(QStringLiteral("fun%1").arg(QChar::fromLatin1(char('a' + b))));
        captions_->items(k.function, tabKeys("CAP_xk4_function_", KeyfobFunctionCount));
        QList<QAbstractButton*> zoneBoxes;
        auto* zones = new QGridLayout;
        for (int z = 0; z < 4; ++z) {
            auto* box = new QCheckBox;
            box->setObjectName(QStringLiteral("xk4_strefa%1%2").arg(QChar::fromLatin1(char('a' + b))).arg(z + 1));
            captions_->custom([box, z] { box->setText(TrNumbered("CAP_xk4_zone", z + 1)); });
            k.zones[size_t(z)] = box;
            zoneBoxes << box;
            zones->addWidget(box, z / 2, z % 2);
            // clicked comes from the user and not from setChecked, so neither a load nor
            // zoneRule's own changes call the rule again. activated on the combo below works the
            // same way.
            connect(box, &QCheckBox::clicked, this, [this, b] { zoneRule(b, false); });
        }
        connect(k.function, &QComboBox::activated, this, [this, b] { zoneRule(b, true); });
        k.addNumber = new QCheckBox;
        captions_->text(k.addNumber, QString::fromLatin1(keyfob_rows::addNumber.captionKey));
        k.smsOn = new QLineEdit;
        k.smsOff = new QLineEdit;
        kit::BindingTable& t = buttonTables_[size_t(b)];
        t.add(kit::bits(zoneBoxes, keyfob_rows::zones));
        t.add(kit::check(static_cast<QAbstractButton*>(k.addNumber), keyfob_rows::addNumber));
        t.add(kit::text(k.smsOn, keyfob_rows::smsOn, kit::TextCoding::Narrow));
        t.add(kit::text(k.smsOff, keyfob_rows::smsOff, kit::TextCoding::Narrow));
        auto* form = new QGridLayout(g);
        form->addWidget(kit::RowLabel(captions_, keyfob_rows::function, k.function), 0, 0);
        form->addWidget(k.function, 0, 1);
        form->addLayout(zones, 1, 1);
        form->addWidget(k.addNumber, 2, 1);
        form->addWidget(kit::RowLabel(captions_, keyfob_rows::smsOn, k.smsOn), 3, 0);
        form->addWidget(k.smsOn, 3, 1);
        form->addWidget(kit::RowLabel(captions_, keyfob_rows::smsOff, k.smsOff), 4, 0);
        form->addWidget(k.smsOff, 4, 1);
        grid->addWidget(g, b / 2, b % 2);
    }
    // Recipients of the texts.
    auto* recipients = new QGroupBox;
    captions_->title(recipients, QStringLiteral("CAP_xk4_recipients"));
    auto* rg = new QGridLayout(recipients);
    QList<QAbstractButton*> sms, email;
    for (int n = 0; n < 8; ++n) {
        auto* s = new QCheckBox(QStringLiteral("%1").arg(n + 1));
        auto* e = new QCheckBox(QStringLiteral("%1").arg(n + 1));
        c_.smsRecipients[size_t(n)] = s;
        c_.emailRecipients[size_t(n)] = e;
        sms << s;
        email << e;
        rg->addWidget(s, 0, n + 1);
        rg->addWidget(e, 1, n + 1);
    }
    rg->addWidget(kit::RowLabel(captions_, keyfob_receiver_rows::smsRecipients, nullptr), 0, 0);
    rg->addWidget(kit::RowLabel(captions_, keyfob_receiver_rows::emailRecipients, nullptr), 1, 0);
    receiverTable_.add(kit::bits(sms, keyfob_receiver_rows::smsRecipients));
    receiverTable_.add(kit::bits(email, keyfob_receiver_rows::emailRecipients));

    // The receiver's outputs and keyfobs: commands, not settings.
    auto* commands = new QGroupBox;
    captions_->title(commands, QStringLiteral("CAP_xk4_commands"));
    auto* cg = new QGridLayout(commands);
    // None of these values goes into a binding table: KeyfobCommand reads them from the controls
    // when the write button is pressed. The first output's time may go up to 255, the other three
    // stop at 40.
    for (int k = 0; k < 4; ++k) {
        auto* mode = new QComboBox;
        mode->setObjectName(QStringLiteral("xk4_outmode%1").arg(k + 1));
        captions_->items(mode, tabKeys("CAP_xk4_output_mode_", 4));
        auto* time = tabSpin(1, k == 0 ? 255 : 40, "xk4_outtime");
        c_.outputModes[size_t(k)] = mode;
        c_.outputTimes[size_t(k)] = time;
        auto* label = new QLabel;
        captions_->custom([label, k] { label->setText(TrNumbered("CAP_xk4_output", k + 1)); });
        cg->addWidget(label, k, 0);
        cg->addWidget(mode, k, 1);
        cg->addWidget(time, k, 2);
    }
    auto button = [this](const char* name, const char* key) {
        auto* b = new QPushButton;
        b->setObjectName(QString::fromLatin1(name));
        captions_->text(b, QString::fromLatin1(key));
        return b;
    };
    c_.sendoutsconfig = button("sendoutsconfig", "CAP_xk4_write_outputs");
    c_.addnewpilot = button("addnewpilot", "CAP_xk4_learn");
    c_.deletepilotnb = button("deletepilotnb", "CAP_xk4_delete_one");
    c_.deleteallpilots = button("deleteallpilots", "CAP_xk4_delete_all");
    c_.keyfobNumber = tabSpin(1, 40, "pilotnb");
    cg->addWidget(c_.sendoutsconfig, 4, 1, 1, 2);
    cg->addWidget(c_.addnewpilot, 0, 4, 1, 2);
    cg->addWidget(c_.deletepilotnb, 1, 4);
    cg->addWidget(c_.keyfobNumber, 1, 5);
    cg->addWidget(c_.deleteallpilots, 2, 4, 1, 2);
    cg->setColumnMinimumWidth(3, 24);
    connect(c_.sendoutsconfig, &QPushButton::clicked, this, [this] { KeyfobCommand(KeyfobWriteOutputs); });
    connect(c_.addnewpilot, &QPushButton::clicked, this, [this] { KeyfobCommand(KeyfobLearn); });
    connect(c_.deletepilotnb, &QPushButton::clicked, this, [this] { KeyfobCommand(KeyfobDeleteOne); });
    connect(c_.deleteallpilots, &QPushButton::clicked, this, [this] { KeyfobCommand(KeyfobDeleteAll); });

    auto* v = new QVBoxLayout;
    v->setContentsMargins(0, 0, 0, 0);
    v->addLayout(grid);
    v->addWidget(recipients);
    v->addWidget(commands);
    v->addStretch(1);
    placeInArea(page_, tab, v);
}

// Gathers the four boxes into a mask with zone 1 as bit 0, lets KeyfobZonesAfterChange decide
// which zones stay, and puts the result back. Zones 1 and 3 checked make 5; if 4 comes back, zone
// 3 alone stays checked. functionChanged tells a new function from a click on a zone, and the
// function index is -1 when the record holds a value the list lacks.
void ModuleTabs::zoneRule(int b, bool functionChanged) {
    KeyfobButton& k = c_.buttons[size_t(b)];
    int zones = 0;
    for (int z = 0; z < 4; ++z) zones |= k.zones[size_t(z)]->isChecked() ? 1 << z : 0;
    const int kept = KeyfobZonesAfterChange(k.function->currentIndex(), zones, functionChanged);
    for (int z = 0; z < 4; ++z) k.zones[size_t(z)]->setChecked((kept >> z) & 1);
}

void ModuleTabs::ResetKeyfobReceiver() {
    std::fill(model_.records.keyfobReceiver.begin(), model_.records.keyfobReceiver.end(), uint8_t(0));
    // The controls have to follow the cleared record, or the next store would write the old values
    // back. The output modes are no part of the record, so this load does not reach them and they
    // are set separately; the output times stay.
    KeyfobReceiverToGUI();
    for (QComboBox* mode : c_.outputModes) mode->setCurrentIndex(0);
}

// The function shares its byte with the zones: its bits are stored by hand, and a value
// the list does not have shows nothing and is stored back unchanged.
void ModuleTabs::GUIToKeyfobReceiver() {
    for (int b = 0; b < KeyfobButtonCount; ++b) {
        const std::span<uint8_t> bytes = keyfobButtonBytes(model_.records, b);
        buttonTables_[size_t(b)].store(bytes);
        const int function = c_.buttons[size_t(b)].function->currentIndex();
        // Index -1 means the list had no entry for the stored value. Writing nothing then is what
        // keeps that value in the byte; otherwise the function goes in after the table has stored
        // the zones beside it.
        if (function >= 0) WriteRow(keyfob_rows::function, bytes, function);
    }
    receiverTable_.store(model_.records.keyfobReceiver);
}

void ModuleTabs::KeyfobReceiverToGUI() {
    for (int b = 0; b < KeyfobButtonCount; ++b) {
        const std::span<uint8_t> bytes = keyfobButtonBytes(model_.records, b);
        buttonTables_[size_t(b)].load(bytes);
        QComboBox* combo = c_.buttons[size_t(b)].function;
        QSignalBlocker blocker(combo);
        const int function = int(ReadRow(keyfob_rows::function, bytes));
        combo->setCurrentIndex(function < combo->count() ? function : -1);
    }
    receiverTable_.load(model_.records.keyfobReceiver);
}

void ModuleTabs::KeyfobCommand(int subCommand) {
    // Each known case fills args or returns, and an unknown sub-command ends in default, so a
    // command is not queued with args left empty.
    KeyfobArgs args{};
    switch (subCommand) {
    case KeyfobLearn: args = KeyfobLearnArgs(); break;
    case KeyfobDeleteOne:
        if (!KeyfobDeleteArgs(c_.keyfobNumber->value(), args)) return;
        break;
    case KeyfobDeleteAll:
        if (!feedback_.askQuestion(Ids(451))) return;
        args = KeyfobDeleteAllArgs();
        break;
    case KeyfobWriteOutputs: {
        std::array<KeyfobOutput, 4> outputs{};
        for (size_t k = 0; k < outputs.size(); ++k) outputs[k] = {c_.outputModes[k]->currentIndex(), c_.outputTimes[k]->value()};
        args = KeyfobOutputsArgs(outputs);
        break;
    }
    default: return;
    }
    if (!sink_) return;
    QueueOrReport(*sink_, feedback_, CmdKeyfobReceiver, 0, args);
}

// ---- door phone ----------------------------------------------------------------------------------

void ModuleTabs::buildDoorPhone(ModuleTab tab) {
    auto* form = new QGridLayout;
    auto combo = [this](const char* name, const QStringList& keys) {
        auto* c = new QComboBox;
        c->setObjectName(QString::fromLatin1(name));
        captions_->items(c, keys);
        return c;
    };
    c_.redirection = combo("doorphone_redirection", tabKeys("CAP_dpx_redirection_", 4));
    QStringList makers;
    // The list follows DoorPhonePresets, so a combo index is also a preset index;
    // doorphone_typeClick relies on that. The names are shown as they are, without translation.
    for (const DoorPhonePreset& p : DoorPhonePresets) makers << QString::fromUtf8(p.maker);
    c_.maker = new QComboBox;
    c_.maker->setObjectName(QStringLiteral("doorphone_type"));
    c_.maker->addItems(makers);
    c_.impedance = combo("doorphone_impedance", tabKeys("CAP_dpx_impedance_", 3));
    c_.delay = tabSpin(0, 30, "doorphone_delay");
    c_.echo = tabSpin(0, 255, "doorphone_echo");
    c_.microphone = tabSpin(0, 16, "doorphone_microphone");
    c_.earphone = tabSpin(1, 100, "doorphone_earphone");
    c_.dtmf = new QLineEdit;
    c_.dtmf->setObjectName(QStringLiteral("doorphone_dtmf"));
    doorTable_.add(kit::choice(c_.redirection, door_phone_rows::redirection.field));
    doorTable_.add(kit::spin(c_.delay, door_phone_rows::redirectionDelay));
    doorTable_.add(kit::text(c_.dtmf, door_phone_rows::dtmf, kit::TextCoding::Narrow));
    doorTable_.add(kit::choice(c_.maker, door_phone_rows::maker.field));
    doorTable_.add(kit::choice(c_.impedance, door_phone_rows::impedance.field));
    doorTable_.add(kit::spin(c_.echo, door_phone_rows::echoLevel));
    doorTable_.add(kit::spin(c_.microphone, door_phone_rows::microphoneGain));
    doorTable_.add(kit::spin(c_.earphone, door_phone_rows::earphoneGain));
    const std::pair<const FieldRow*, QWidget*> rows[] = {
        {&door_phone_rows::redirection, c_.redirection}, {&door_phone_rows::redirectionDelay, c_.delay},
        {&door_phone_rows::dtmf, c_.dtmf},               {&door_phone_rows::maker, c_.maker},
        {&door_phone_rows::impedance, c_.impedance},     {&door_phone_rows::echoLevel, c_.echo},
        {&door_phone_rows::microphoneGain, c_.microphone}, {&door_phone_rows::earphoneGain, c_.earphone},
    };
    int line = 0;
    for (const auto& [row, control] : rows) {
        form->addWidget(kit::RowLabel(captions_, *row, control), line, 0);
        form->addWidget(control, line, 1);
        ++line;
    }
    // activated fires for the user's choice and not when DoorPhoneToGUI selects the maker, so a
    // load does not replace the stored levels with the preset.
    connect(c_.maker, &QComboBox::activated, this, &ModuleTabs::doorphone_typeClick);
    c_.rygielopen = new QPushButton;
    c_.rygielopen->setObjectName(QStringLiteral("rygielopen"));
    captions_->text(c_.rygielopen, QStringLiteral("CAP_dpx_bolt_test"));
    connect(c_.rygielopen, &QPushButton::clicked, this, &ModuleTabs::rygielopenClick);
    c_.varpowiadomienie = new QPushButton;
    c_.varpowiadomienie->setObjectName(QStringLiteral("varpowiadomienie"));
    captions_->text(c_.varpowiadomienie, QStringLiteral("CAP_dpx_notification"));
    connect(c_.varpowiadomienie, &QPushButton::clicked, this, &ModuleTabs::varpowiadomienieClick);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(c_.varpowiadomienie);
    buttons->addWidget(c_.rygielopen);
    buttons->addStretch(1);
    form->addLayout(buttons, line, 1);
    form->setColumnStretch(2, 1);
    form->setRowStretch(line + 1, 1);
    placeInArea(page_, tab, form);
}

// No binding covers the notification, which varpowiadomienieClick writes into the same record.
void ModuleTabs::GUIToDoorPhone() { doorTable_.store(model_.records.doorPhone); }
void ModuleTabs::DoorPhoneToGUI() { doorTable_.load(model_.records.doorPhone); }

// Fills in the impedance and the three levels of the chosen maker; redirection, delay and DTMF
// text stay as the user set them. A number outside the table changes nothing.
void ModuleTabs::doorphone_typeClick(int maker) {
    if (maker < 0 || maker >= DoorPhoneMakerCount) return;
    // The controls take the preset; the record takes them at the next store.
    const DoorPhonePreset& p = DoorPhonePresets[size_t(maker)];
    c_.impedance->setCurrentIndex(p.impedance);
    c_.echo->setValue(p.echoLevel);
    c_.microphone->setValue(p.microphoneGain);
    c_.earphone->setValue(p.earphoneGain);
}

void ModuleTabs::varpowiadomienieClick() {
    if (!editNotification) return;
    // The dialog works on a copy. The record is plain bytes, so the notification is copied out
    // from its offset in DoorPhoneSettings and back to the same place afterwards.
    EventNotification n{};
    constexpr size_t at = offsetof(DoorPhoneSettings, notification);
    std::memcpy(n.data(), model_.records.doorPhone.data() + at, sizeof n);
    // A cancelled dialog leaves the record as it was, the door phone's own bytes included.
    if (!editNotification(Ids(771), n)) return;
    // Set after the dialog returns, so these two bytes hold the door phone's values whatever the
    // dialog left there.
    n.doorPhoneData[0] = DoorPhoneNotifyData[0];
    n.doorPhoneData[1] = DoorPhoneNotifyData[1];
    std::memcpy(model_.records.doorPhone.data() + at, n.data(), sizeof n);
    feedback_.remindToSend();
}

void ModuleTabs::rygielopenClick() {
    feedback_.showStatus(Ids(772));
    if (!sink_) return;
    // The bolt opens at once, not after the polls that wait.
    sink_->dropWaitingPolls();
    QueueOrReport(*sink_, feedback_, CmdOpenBolt, 0);
}

// ---- NFC readers ------------------------------------------------------------------------------

void ModuleTabs::buildNfc(ModuleTab tab) {
    // There is one set of controls for all the readers: GUIToNFC and NFCToGUI take the reader's
    // number and use nfcTable_ on that reader's seven bytes.
    auto* form = new QGridLayout;
    QList<QAbstractButton*> zones;
    auto* zoneRow = new QHBoxLayout;
    for (int z = 0; z < 4; ++z) {
        auto* box = new QCheckBox;
        box->setObjectName(QStringLiteral("nfczone%1").arg(z + 1));
        captions_->custom([box, z] { box->setText(TrNumbered("CAP_xk4_zone", z + 1)); });
        c_.nfcZones[size_t(z)] = box;
        zones << box;
        zoneRow->addWidget(box);
    }
    c_.nfcArming = new QComboBox;
    c_.nfcArming->setObjectName(QStringLiteral("nfcArming"));
    captions_->items(c_.nfcArming, tabKeys("CAP_nfc_arming_", 5));
    c_.nfcRelayMode = new QComboBox;
    c_.nfcRelayMode->setObjectName(QStringLiteral("nfcRelayMode"));
    captions_->items(c_.nfcRelayMode, tabKeys("CAP_nfc_relay_mode_", 4));
    c_.nfcRelayTime = tabSpin(0, 255, "nfcRelayTime");
    c_.nfcSoundTime = tabSpin(0, 255, "nfcSoundTime");
    c_.nfcOutput = tabSpin(1, 40, "nfcOutput");
    // Makes the check box, captions it from its row and binds it to nfcTable_ in one go, so a new
    // option needs one call here and a place in the layout list below.
    auto box = [this](const FieldRow& row) {
        auto* b = new QCheckBox;
        captions_->text(b, QString::fromLatin1(row.captionKey));
        nfcTable_.add(kit::check(static_cast<QAbstractButton*>(b), row));
        return b;
    };
    nfcTable_.add(kit::bits(zones, nfc_rows::zones));
    nfcTable_.add(kit::spin(c_.nfcRelayTime, nfc_rows::relayTime));
    nfcTable_.add(kit::spin(c_.nfcSoundTime, nfc_rows::alarmSoundTime));
    nfcTable_.add(kit::spin(c_.nfcOutput, nfc_rows::output));
    c_.nfcNight = box(nfc_rows::nightArm);
    c_.nfcExit = box(nfc_rows::exitButton);
    c_.nfcDoor = box(nfc_rows::doorContact);
    c_.nfcAttempts = box(nfc_rows::tamperAttempts);
    c_.nfcHousing = box(nfc_rows::housingTamper);
    c_.nfcLedOff = box(nfc_rows::ledOff);
    c_.nfcBuzzer = box(nfc_rows::buzzer);
    c_.nfcEntryExit = box(nfc_rows::entryExitSound);
    c_.nfcTimer1 = box(nfc_rows::timer1Access);
    c_.nfcBluetooth = box(nfc_rows::bluetooth);
    c_.nfcProximity = box(nfc_rows::proximity);
    // Made apart from the others because its value is not among the reader's seven bytes; it is
    // kept in generalOptions.nfcPush.
    c_.nfcPush = new QCheckBox;
    c_.nfcPush->setObjectName(QStringLiteral("nfcPush"));
    captions_->text(c_.nfcPush, QStringLiteral("CAP_nfc_push"));

    // The arming choice and the relay mode are kept in part of their byte: their bits
    // are stored by hand so that the bits beside them stay.
    int line = 0;
    auto addRow = [&](const FieldRow& row, QWidget* control) {
        form->addWidget(kit::RowLabel(captions_, row, control), line, 0);
        form->addWidget(control, line, 1);
        ++line;
    };
    form->addWidget(kit::RowLabel(captions_, nfc_rows::zones, nullptr), line, 0);
    form->addLayout(zoneRow, line++, 1);
    addRow(nfc_rows::arming, c_.nfcArming);
    addRow(nfc_rows::relayMode, c_.nfcRelayMode);
    addRow(nfc_rows::relayTime, c_.nfcRelayTime);
    addRow(nfc_rows::alarmSoundTime, c_.nfcSoundTime);
    addRow(nfc_rows::output, c_.nfcOutput);
    auto* options = new QGridLayout;
    int k = 0;
    for (QCheckBox* b : {c_.nfcNight, c_.nfcExit, c_.nfcDoor, c_.nfcAttempts, c_.nfcHousing, c_.nfcLedOff, c_.nfcBuzzer,
                         c_.nfcEntryExit, c_.nfcTimer1, c_.nfcBluetooth, c_.nfcProximity}) {
        // Six boxes go down the first column and the other five down the second: index 7 lands in
        // row 1 of column 1.
        options->addWidget(b, k % 6, k / 6);
        ++k;
    }
    form->addLayout(options, line++, 0, 1, 3);
    form->addWidget(c_.nfcPush, line++, 0, 1, 3);
    c_.nfcRelayOnButton = new QPushButton;
    c_.nfcRelayOnButton->setObjectName(QStringLiteral("nfcRelayOnButton"));
    captions_->text(c_.nfcRelayOnButton, QStringLiteral("CAP_nfc_relay_button"));
    c_.delateBondingButton = new QPushButton;
    c_.delateBondingButton->setObjectName(QStringLiteral("delateBondingButton"));
    captions_->text(c_.delateBondingButton, QStringLiteral("CAP_nfc_delete_phones"));
    connect(c_.nfcRelayOnButton, &QPushButton::clicked, this, &ModuleTabs::nfcRelayOnButtonClick);
    connect(c_.delateBondingButton, &QPushButton::clicked, this, &ModuleTabs::delateBondingButtonClick);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(c_.nfcRelayOnButton);
    buttons->addWidget(c_.delateBondingButton);
    buttons->addStretch(1);
    form->addLayout(buttons, line, 0, 1, 2);
    form->setColumnStretch(2, 1);

    // Mode 0 disables all three controls. Mode 1 enables the time and the timer box, mode 2 the
    // time and the output number, mode 3 the time alone. With nothing selected the index is -1,
    // which works out like mode 3.
    nfcRules_->enableWhen(c_.nfcRelayTime, [this] { return c_.nfcRelayMode->currentIndex() != 0; });
    nfcRules_->enableWhen(c_.nfcTimer1, [this] { return c_.nfcRelayMode->currentIndex() == 1; });
    nfcRules_->enableWhen(c_.nfcOutput, [this] { return c_.nfcRelayMode->currentIndex() == 2; });
    nfcRules_->watch(QList<QObject*>{c_.nfcRelayMode});
    form->setRowStretch(line + 1, 1);
    placeInArea(page_, tab, form);
}

// Writes the controls into one reader's settings. A number out of range changes nothing,
// lastReader_ included. The table goes first, then the two choices that share bytes, each skipped
// at -1 so a value the list lacks survives, and last the push flag in the general options.
void ModuleTabs::GUIToNFC(int reader) {
    if (reader < 0 || reader >= NfcReaderCount) return;
    lastReader_ = reader;
    std::span<uint8_t> r = nfcBytes(model_.records, reader);
    nfcTable_.store(r);
    if (c_.nfcArming->currentIndex() >= 0) WriteRow(nfc_rows::arming, r, c_.nfcArming->currentIndex());
    if (c_.nfcRelayMode->currentIndex() >= 0) WriteRow(nfc_rows::relayMode, r, c_.nfcRelayMode->currentIndex());
    model_.records.generalOptions.nfcPush[reader] = c_.nfcPush->isChecked() ? 1 : 0;
}

void ModuleTabs::NFCToGUI(int reader) {
    if (reader < 0 || reader >= NfcReaderCount) return;
    lastReader_ = reader;
    std::span<uint8_t> r = nfcBytes(model_.records, reader);
    nfcTable_.load(r);
    {
        // Blocked so that filling the controls does not pass for an edit by the user. The blockers
        // end with the braces, before the rules run.
        QSignalBlocker b1(c_.nfcRelayMode), b2(c_.nfcPush), b3(c_.nfcArming);
        // A value the list does not have shows nothing and is stored back unchanged.
        const int mode = int(ReadRow(nfc_rows::relayMode, r));
        // The list has four modes: a stored 3 selects the last, while 4 or more gives -1.
        c_.nfcRelayMode->setCurrentIndex(mode < c_.nfcRelayMode->count() ? mode : -1);
        const int arming = int(ReadRow(nfc_rows::arming, r));
        c_.nfcArming->setCurrentIndex(arming < c_.nfcArming->count() ? arming : -1);
        c_.nfcPush->setChecked(model_.records.generalOptions.nfcPush[reader] != 0);
    }
    // The relay mode changed with its signals blocked, so the rules have to be run by hand or the
    // fields would keep the enabled state of the reader shown before.
    nfcRules_->run();
}

// Gives -1 while another tab is in front, and both button handlers stop on a negative number, so a
// command goes to the reader the user is looking at.
int ModuleTabs::shownNfcReader() const {
    return page_.currentTab() == TabNfcReader ? page_.shownIndex(ModuleFamily::NfcReader) : -1;
}

// The reader's number goes along with the command. Waiting polls are dropped before it is queued,
// as for the bolt, so it does not stand behind them.
void ModuleTabs::nfcRelayOnButtonClick() {
    const int reader = shownNfcReader();
    if (reader < 0 || !sink_) return;
    sink_->dropWaitingPolls();
    QueueOrReport(*sink_, feedback_, CmdNfcRelay, reader);
}

void ModuleTabs::delateBondingButtonClick() {
    const int reader = shownNfcReader();
    if (reader < 0 || !sink_) return;
    sink_->dropWaitingPolls();
    QueueOrReport(*sink_, feedback_, CmdDeletePairedPhones, reader);
}

// ---- install ----------------------------------------------------------------------------------

ModuleTabs* InstallModuleTabs(PageSite& site, ModulesPage& modules, CommandSink* sink,
                              std::function<bool(const QString&, EventNotification&)> editNotification) {
    // tabs is a child of the modules page. The lambdas below hold it as a plain pointer, so they
    // must not be called once the page is gone.
    auto* tabs = new ModuleTabs(site.model, site.feedback, modules);
    tabs->setCommandSink(sink);
    tabs->editNotification = std::move(editNotification);
    PageCodecs& codecs = site.codecs;
    SettingsRecords& r = site.model.records;
    codecs.set(step::ResetKeyfobReceiver, [tabs] { tabs->ResetKeyfobReceiver(); });
    codecs.set(step::ResetDoorPhone, [tabs, &r] {
        // Record first, controls second: DoorPhoneToGUI shows what the reset left, and the next
        // store does not bring the old values back.
        ResetDoorPhoneRecord(r);
        tabs->DoorPhoneToGUI();
    });
    codecs.install(step::GUIToKeyfobReceiver, [tabs] { tabs->GUIToKeyfobReceiver(); });
    codecs.install(step::KeyfobReceiverToGUI, [tabs] { tabs->KeyfobReceiverToGUI(); });
    codecs.install(step::GUIToDoorPhone, [tabs] { tabs->GUIToDoorPhone(); });
    codecs.install(step::DoorPhoneToGUI, [tabs] { tabs->DoorPhoneToGUI(); });
    // These two need a reader's number, which the steps above do not take, so they are handed to
    // the page through its hooks.
    modules.hooks.GUIToNFC = [tabs](int n) { tabs->GUIToNFC(n); };
    modules.hooks.NFCToGUI = [tabs](int n) { tabs->NFCToGUI(n); };
    return tabs;
}

} // namespace kyr
