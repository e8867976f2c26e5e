// The options page itself: its three columns of panels, the bindings of its controls to the
// general options, the WiFi settings and the e-mail settings, the driver calls, the rules
// between its controls and their handlers. The panels are built in options_sim_modem.cpp
// (SIM card, prepaid account, modem, SMS, calls) and options_wifi_email.cpp (WiFi and
// internet, mobile application and e-mail).
#include "pages/options/options_page.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <limits>

#include "image/sms_centres.h"
#include "image/bytes.h"
#include "image/feedback.h"
#include "image/settings_model.h"
#include "image/text_fields.h"
#include "image/texts.h"
#include "widgets/bit_bindings.h"
#include "widgets/flow_layout.h"
#include "widgets/collapsible_panel.h"
#include "widgets/grid_kit.h"

namespace kyr {

using options_kit::groupFlag;
using options_kit::selectButton;

namespace {

// Narrow text that fills its field without a terminator when it is as long as the field.
kit::Binding fullWidthText(QLineEdit* edit, kit::Field field) {
    // No byte is set aside for a terminator, so a field of 32 bytes takes 32 characters.
    const int size = int(field.size);
    edit->setMaxLength(size);
    return kit::Binding{field, {edit},
                        [edit, size](const uint8_t* f) { edit->setText(FullWidthFieldToText(f, size)); },
                        [edit, size](uint8_t* f) { TextToFullWidthField(edit->text(), f, size); }};
}

// Nothing here keeps the loaded bytes: each store writes the address again from the text, cut to
// IpTextMaximum first.
kit::Binding ipAddress(QLineEdit* edit, kit::Field field) {
    return kit::Binding{field, {edit},
                        [edit](const uint8_t* f) { edit->setText(IpToText(f)); },
                        [edit](uint8_t* f) { TextToIp(edit->text().left(IpTextMaximum), f); }};
}

} // namespace

OptionsPage::OptionsPage(SettingsModel& model, Feedback& feedback, const SmsCentreList& smsCentres, QWidget* parent)
    : QWidget(parent), model_(model), feedback_(feedback), smsCentres_(smsCentres), codec_(model) {
    setObjectName(QStringLiteral("optionsPage"));
    // Must exist before the panels are built, since box() and panel() register their captions with
    // it.
    captions_ = new kit::Captions(this);

    QLabel* title = captions_->pageTitle(QStringLiteral("CAP_opt_page"));

    // Side by side where the page is wide enough, below one another where not.
    auto* columns = new kit::FlowLayout;
    columns->addWidget(buildSimModemPanel());
    columns->addWidget(buildWifiPanel());
    columns->addWidget(buildMobileEmailPanel());

    auto* content = new QWidget;
    auto* contentLayout = new QVBoxLayout(content);
    contentLayout->addWidget(title);
    contentLayout->addLayout(columns);
    contentLayout->addStretch(1);

    kit::PlaceScrolled(this, content);

    // The order counts: the bindings and rules use the controls the panel builders have put into
    // c_, and applyEmailEnabling needs the rules that buildRules creates.
    buildBindings();
    buildRules();
    refreshSmsCentres();
    applyEmailEnabling();
}

// The box has no parent yet; it gets one from the layout it is put into.
QCheckBox* OptionsPage::box(const char* key) {
    auto* b = new QCheckBox;
    captions_->text(b, QString::fromLatin1(key));
    return b;
}

QCheckBox* OptionsPage::box(const FieldRow& row) { return box(row.captionKey); }

// Each panel made here reports folding and unfolding to modempanelExpand, so a new panel needs no
// connection of its own.
kit::CollapsiblePanel* OptionsPage::panel(const char* key) {
    auto* p = new kit::CollapsiblePanel;
    captions_->text(p->header(), QString::fromLatin1(key));
    connect(p, &kit::CollapsiblePanel::expandedChanged, this, [this] { modempanelExpand(); });
    return p;
}

// ---------------------------------------------------------------------------------------
// Bindings

void OptionsPage::pinToGUI(const uint8_t* field) {
    // An empty field leaves an empty edit for four digits; a stored PIN is shown as it is.
    c_.pinedit->setMaxLength(SimPinWidth);
    // A zero in the first byte alone means there is no PIN, whatever bytes follow it.
    c_.pinedit->setText(field[0] == 0 ? QString() : AnsiFieldToText(field, SimPinWidth));
    c_.pinedit->setEnabled(true);
}

// Fills two sets of tables: a view for the general options and WiFi records, handed to the codec,
// and email_, which the page loads and stores itself. The functions given to the bindings run at
// each load and store, long after this method has returned, and read the controls through this
// page or a copied pointer.
void OptionsPage::buildBindings() {
    GeneralOptionsCodec::View view;
    auto& o = view.options;

    // PIN: stored only when it has exactly four characters, else empty; a loaded PIN of
    // another length stays as loaded until the installer edits it.
    o.add(kit::KeepingLoaded(kit::Binding{general_option_rows::simPin.field, {c_.pinedit},
                                          [this](const uint8_t* f) { pinToGUI(f); },
                                          [this](uint8_t* f) {
                                              const QString pin = c_.pinedit->text();
                                              // Typing "4321" stores it, typing "12" stores an
                                              // empty field. A loaded "123" that nobody touches
                                              // does not get this far, because the wrapper
                                              // compares the edit's text with what was shown.
                                              TextToAnsiField(pin.size() == SimPinWidth ? pin : QString(), f, SimPinWidth);
                                          }},
                             [this] { return QVariant(c_.pinedit->text()); }));
    o.add(kit::text(c_.nrmodemu, general_option_rows::modemNumber, kit::TextCoding::Narrow));
    // SMS centre: the number, and the list entry with that number when there is one.
    c_.smscenter->setMaxLength(SmsCentreWidth);
    // The edit alone is stored. The list is a way to fill it, so a number that is in no entry can
    // be stored as well.
    o.add(kit::Binding{general_option_rows::smsCentre.field, {c_.smscenter, c_.centrum_combo},
                       [this](const uint8_t* f) {
                           const QString number = AnsiFieldToText(f, SmsCentreWidth);
                           c_.smscenter->setText(number);
                           for (int k = 0; k < c_.centrum_combo->count(); ++k) {
                               // The item data is the position in the centre table, not the row in
                               // the list, because blank entries are left out of the list: with
                               // entry 2 blank, row 1 stands for entry 3.
                               const int entry = c_.centrum_combo->itemData(k).toInt();
                               if (entry > 0 && entry < SmsCentreList::Capacity &&
                                   smsCentres_.entries[size_t(entry)].number == number) {
                                   c_.centrum_combo->setCurrentIndex(k);
                                   break;
                               }
                           }
                       },
                       [this](uint8_t* f) { TextToAnsiField(c_.smscenter->text(), f, SmsCentreWidth); }});
    // From here to the account limit, one binding ties one control to one row, and the row
    // supplies the field and its limits.
    o.add(kit::choice(c_.callanswerradio, general_option_rows::callReaction));
    o.add(kit::spinKeepingLoaded(c_.callanswertime, general_option_rows::callReactionTime));
    o.add(kit::spinKeepingLoaded(c_.calltime, general_option_rows::callTime));
    o.add(kit::spinKeepingLoaded(c_.cliptime, general_option_rows::clipTime));
    o.add(kit::spinKeepingLoaded(c_.callcounter, general_option_rows::callLimit));
    o.add(kit::spinKeepingLoaded(c_.smscounter, general_option_rows::smsLimit));
    o.add(kit::spinKeepingLoaded(c_.smssendtime, general_option_rows::smsSendWait));
    o.add(fullWidthText(c_.ussdcode, general_option_rows::ussdCode.field));
    o.add(kit::spinKeepingLoaded(c_.minmoney, general_option_rows::minMoney));
    // Remote access through the bridge: 1-127 is on with method (value - 1); a byte above
    // 127 shows off and stays as loaded until the installer changes the box or the method.
    o.add(kit::KeepingLoaded(
        kit::Binding{general_option_rows::remoteAccess.field, {c_.mobile_connection_enabled, c_.mobile_connection_type},
                     [this](const uint8_t* f) {
                         const int v = f[0];
                         // Byte 1 selects button 0 and byte 3 selects button 2. Byte 60 shows as
                         // on with no button selected if the group has no button 59.
                         if (v >= 1 && v <= 127) {
                             c_.mobile_connection_enabled->setChecked(true);
                             // A method this program does not know: none selected, kept when stored.
                             selectButton(c_.mobile_connection_type, v - 1);
                         } else {
                             c_.mobile_connection_enabled->setChecked(false);
                         }
                     },
                     [this](uint8_t* f) {
                         // Off writes 0. On with a selected button writes its id plus one; on with
                         // none selected writes nothing, so the byte keeps what it held.
                         if (!c_.mobile_connection_enabled->isChecked())
                             f[0] = 0;
                         else if (c_.mobile_connection_type->checkedId() >= 0)
                             f[0] = uint8_t(c_.mobile_connection_type->checkedId() + 1);
                     }},
        [this] {
            // Both controls belong to the compared state, so changing the method alone counts as
            // an edit: going from button 2 to button 0 turns byte 3 into 1.
            return QVariant(QVariantList{c_.mobile_connection_enabled->isChecked(), c_.mobile_connection_type->checkedId()});
        }));

    namespace go = general_option_rows;
    // One line ties a button to the row of its flag, so a further flag needs a control and a line
    // here. Holding the controls as QAbstractButton picks the same overload of check for the whole
    // table.
    const std::pair<QAbstractButton*, const FieldRow&> bits[] = {
        {c_.no_sim_card, go::noSimCard},
        {c_.call_active, go::callActive},
        {c_.disarmcancelcall, go::disarmEndsCall},
        {c_.hashcancelcall, go::hashEndsCall},
        {c_.sms_active, go::smsActive},
        {c_.sms_control_active_check, go::smsControl},
        {c_.listtelacess, go::smsControlPhoneBookOnly},
        {c_.replysms, go::confirmSmsCommands},
        {c_.echo, go::echo},
        {c_.dontconfirmouts, go::dontConfirmOutputs},
        {c_.nojamming, go::noJamming},
        {c_.nomonitlownet, go::noLowSignal},
        {c_.nogprsfail, go::noGprsFailure},
        {c_.modemrestart24h, go::restart24h},
        {c_.sendussdraport, go::sendAccountState},
        {c_.restartwhennointernet, go::restartNoInternet},
        {c_.bridgenofail, go::noBridgeFailure},
        {c_.dontusegprs, go::noGprs},
        {c_.enablelocalapk, go::localAppConnections},
        {c_.push_en, go::push},
    };
    for (const auto& [box, row] : bits) o.add(kit::check(box, row));
    o.add(kit::check(c_.prepaidgroup, go::prepaidCheck));
    o.add(kit::checkList(c_.wififaillist, go::networkFailures));

    auto& w = view.wifi;
    // WiFi interface: 0 off, else active with mode (value - 1).
    w.add(kit::Binding{wifi_rows::interfaceMode.field, {c_.wifiactive, c_.wifimode},
                       [this](const uint8_t* f) {
                           const uint32_t v = getU32(f);
                           c_.wifiactive->setChecked(v != 0);
                           // Mode 1 selects button 0 and mode 2 button 1. Zero is handled before
                           // the subtraction, which would wrap around in unsigned arithmetic, and
                           // a value too large for an int becomes -1; both leave the group without
                           // a selection.
                           selectButton(c_.wifimode, v == 0 || v - 1 > uint32_t(std::numeric_limits<int>::max()) ? -1 : int(v - 1));
                       },
                       [this](uint8_t* f) {
                           // This binding needs no wrapper to keep an unknown mode: such a mode
                           // leaves no button selected, and the store then writes nothing.
                           if (!c_.wifiactive->isChecked())
                               putU32(f, WifiMode::Off);
                           else if (c_.wifimode->checkedId() >= 0)
                               putU32(f, uint32_t(c_.wifimode->checkedId() + 1));
                           // active with a mode this program does not know: kept as loaded
                       }});
    w.add(fullWidthText(c_.ssid_edit, wifi_rows::ssid.field));
    w.add(kit::text(c_.wpa_edit, wifi_rows::key, kit::TextCoding::Narrow));
    w.add(kit::spinKeepingLoaded(c_.wifichannel, wifi_rows::channel));
    w.add(groupFlag(c_.staticipgroup, wifi_rows::staticIp.field));
    w.add(ipAddress(c_.ip_edit, wifi_rows::ip.field));
    w.add(ipAddress(c_.ip_mask, wifi_rows::mask.field));
    w.add(ipAddress(c_.ip_gateway, wifi_rows::gateway.field));
    w.add(ipAddress(c_.ip_dns1, wifi_rows::dns1.field));
    w.add(ipAddress(c_.ip_dns2, wifi_rows::dns2.field));

    // rules_ is still null at this point, as buildRules runs later. The function reads it through
    // this when called, so it must not be called before the constructor is through.
    view.afterShow = [this] { rules_->run(); };
    // The view is moved into the codec, and o and w refer into it, so no binding can be added
    // through them after this line.
    codec_.addView(std::move(view));

    // The e-mail record is not part of the view: its own pair of methods loads and stores this
    // table, and they accept a record other than the model's.
    auto& e = email_;
    auto* g = c_.smtpgrid;
    // Column 1 of the grid holds the values, one setting per row, and each text cell gets the
    // limit of its own row.
    e.add(kit::cellText(g, SmtpRow::Server, 1, email_rows::server.field, kit::TextCoding::Narrow, int(email_rows::server.maximum)));
    e.add(kit::cellText(g, SmtpRow::User, 1, email_rows::user.field, kit::TextCoding::Narrow, int(email_rows::user.maximum)));
    e.add(kit::cellText(g, SmtpRow::Password, 1, email_rows::password.field, kit::TextCoding::Narrow, int(email_rows::password.maximum)));
    e.add(kit::cellText(g, SmtpRow::SenderAddress, 1, email_rows::senderAddress.field, kit::TextCoding::Narrow,
                        int(email_rows::senderAddress.maximum)));
    e.add(kit::Binding{email_rows::senderName.field, {g},
                       [g](const uint8_t* f) { g->setCellText(SmtpRow::SenderName, 1, Utf8FieldToText(f, SmtpTextWidth)); },
                       [g](uint8_t* f) {
                           TextToUtf8Field(g->cellText(SmtpRow::SenderName, 1), f, SmtpTextWidth);
                           // Works on the encoded bytes after the text is written: "Main Office"
                           // is stored as "Main_Office", while the cell keeps its blank until the
                           // next load. The range is one byte longer than the text width, so the
                           // field must have that room.
                           BlanksToUnderscores(f, SmtpTextWidth + 1);
                       }});
    e.add(kit::Binding{email_rows::port.field, {g},
                       [g](const uint8_t* f) { g->setIntValue(SmtpRow::Port, 1, getU16(f)); },
                       [g](uint8_t* f) { putU16(f, uint16_t(g->keptValue(SmtpRow::Port, 1))); }});
    e.add(kit::cellFlag(g, SmtpRow::SmsOnFailure, 1, email_rows::smsOnFailure.field));
    e.add(groupFlag(c_.email_active, email_rows::active.field));
    e.add(kit::flag(c_.sendemailviabridge, email_rows::viaBridge));
    e.add(kit::choice(c_.email_crypto_box, email_rows::security));
    e.add(kit::spinKeepingLoaded(c_.emailcounter, email_rows::dailyLimit));
}

// ---------------------------------------------------------------------------------------
// Codecs

void OptionsPage::GeneralOptionsToGUI() {
    // Comes before the load because the SMS centre binding searches the list for the loaded number
    // and would otherwise look through old entries.
    refreshSmsCentres();
    codec_.GeneralOptionsToGUI();
}

void OptionsPage::GUIToGeneralOptions() { codec_.GUIToGeneralOptions(); }

void OptionsPage::EmailSettingsToGUI(const EmailSettings& settings) {
    // A cell editor left open would belong to the previous record while the grid below it is
    // filled with the new one.
    c_.smtpgrid->closeEditor();
    email_.load(settings);
    // The load can change the e-mail and bridge boxes, on which the enabling of the SMTP grid
    // depends.
    applyEmailEnabling();
}

void OptionsPage::GUIToEmailSettings(EmailSettings& settings) {
    // The bindings read the cells of the grid, so an open cell editor is closed before they run.
    c_.smtpgrid->closeEditor();
    email_.store(settings);
}

// The pair without arguments serves the page steps and works on the model's record; the pair above
// takes the record from its caller.
void OptionsPage::EmailSettingsToGUI() { EmailSettingsToGUI(model_.records.emailSettings); }
void OptionsPage::GUIToEmailSettings() { GUIToEmailSettings(model_.records.emailSettings); }

void OptionsPage::EmptyModemNumberField() {
    // Clears the edit without its change signals, so no handler takes this for typing. The record
    // itself changes at the next store.
    QSignalBlocker blocker(c_.nrmodemu);
    c_.nrmodemu->clear();
}

// Brings the list into line with the centre table and leaves it alone, selection included, when it
// already shows the same names.
void OptionsPage::refreshSmsCentres() {
    QStringList names;
    QList<int> entries;
    // The count is capped at the size of the table before it is used for indexing. The loop starts
    // at 1, and the other users of the item data likewise refuse entry 0.
    const int count = std::min(smsCentres_.count, SmsCentreList::Capacity);
    for (int k = 1; k < count; ++k) {
        const SmsCentre& c = smsCentres_.entries[size_t(k)];
        if (c.name.isEmpty() && c.number.isEmpty()) continue;
        // A centre without a name is listed by its number; one with neither was skipped above.
        names << (c.name.isEmpty() ? c.number : c.name);
        entries << k;
    }
    QStringList current;
    for (int k = 0; k < c_.centrum_combo->count(); ++k) current << c_.centrum_combo->itemText(k);
    // The list holds names and table positions but no numbers; a number is read from the table at
    // the moment it is needed.
    if (current == names) return;
    // Clearing and refilling changes the current row several times; blocked signals keep that from
    // looking like a choice by the user.
    QSignalBlocker blocker(c_.centrum_combo);
    c_.centrum_combo->clear();
    for (int k = 0; k < names.size(); ++k) c_.centrum_combo->addItem(names[k], entries[k]);
    // Adding the first item to an empty combo box selects it, so the selection is taken back and
    // no centre looks chosen.
    c_.centrum_combo->setCurrentIndex(-1);
}

// ---------------------------------------------------------------------------------------
// Handlers

void OptionsPage::showpinClick() { kit::ShowSecret(c_.pinedit, c_.showpin->isChecked()); }
void OptionsPage::show_wpaClick() { kit::ShowSecret(c_.wpa_edit, c_.show_wpa->isChecked()); }

void OptionsPage::centrum_comboClick(int index) {
    // A combo box reports -1 when nothing is selected, and that must not replace the number in the
    // edit.
    if (index < 0 || index >= c_.centrum_combo->count()) return;
    const int entry = c_.centrum_combo->itemData(index).toInt();
    if (entry <= 0 || entry >= SmsCentreList::Capacity) return;
    c_.smscenter->setText(smsCentres_.entries[size_t(entry)].number);
}

void OptionsPage::examplecodesChange(int index) {
    if (index < 0 || index >= c_.examplecodes->count()) return;
    const QString item = c_.examplecodes->itemText(index);
    // The code ends at the first blank: "*100# Balance" gives "*100#", and an item without a blank
    // is taken whole. The length limit set together with the edit's binding still applies.
    const qsizetype blank = item.indexOf(u' ');
    c_.ussdcode->setText(blank < 0 ? item : item.left(blank));
}

void OptionsPage::wifimodeChange() {
    // The channel rule is listed for the mode buttons, so it is run for the one now checked; with
    // none checked there is nothing to run.
    if (QAbstractButton* mode = c_.wifimode->checkedButton()) rules_->runFor(mode);
    // An access point has no static address of its own.
    if (c_.wifimode->checkedId() == 0) c_.staticipgroup->setChecked(false);
}

void OptionsPage::wifiactiveClick() {
    // Without a selected mode the store would leave the mode field as it was. Choosing button 0
    // makes sure that active is stored as 1.
    if (c_.wifimode->checkedId() < 0) selectButton(c_.wifimode, 0);
}

// The result tells whether the key is long enough. It does not keep the user in the edit; the
// delayed call below brings the focus back.
bool OptionsPage::wpa_editExit() {
    if (c_.wpa_edit->text().size() >= WifiKeyMinimum) return true;
    feedback_.showPopUp(Tr(QStringLiteral("MSG_wpa_too_short")));
    feedback_.errorBeep();
    // The focus change that led here is still in progress, so the focus is set from the event loop
    // once it is over. The call is dropped if the edit has been destroyed, and does nothing if the
    // edit has been hidden by then.
    QTimer::singleShot(0, c_.wpa_edit, [e = c_.wpa_edit] {
        if (e->isVisible()) e->setFocus(Qt::OtherFocusReason);
    });
    return false;
}

// Each condition is a function that reads the controls when the rule runs, so the rules hold no
// state that could go stale. The handlers below pass the controls listed with a rule to runFor.
void OptionsPage::buildRules() {
    rules_ = new kit::Rules(this);
    // A client takes the channel of its access point.
    rules_->enableWhen({c_.wifichannel}, [this] { return c_.wifimode->checkedId() != 1; },
                       {c_.wifimode->button(0), c_.wifimode->button(1)});
    // Mail through the bridge's account needs no SMTP server of its own.
    rules_->enableWhen({c_.smtpgrid, c_.cryptoGroup}, [this] { return !c_.sendemailviabridge->isChecked(); },
                       {c_.sendemailviabridge, c_.email_active});
    // The bridge's account only with remote access and e-mail on (switching remote access
    // has a rule of its own, mobile_connection_enabledCheckBoxClick).
    rules_->enableWhen({c_.sendemailviabridge},
                       [this] { return c_.mobile_connection_enabled->isChecked() && c_.email_active->isChecked(); },
                       {c_.email_active});
}

// Despite the name this runs the whole rule set, the one for the WiFi channel included.
void OptionsPage::applyEmailEnabling() { rules_->run(); }

void OptionsPage::sendemailviabridgeClick() { rules_->runFor(c_.sendemailviabridge); }

void OptionsPage::email_activeCheckBoxClick() { rules_->runFor(c_.email_active); }

// Sets the bridge box directly, because no rule is listed for the remote access box. Switching off
// while e-mail is inactive changes nothing here.
void OptionsPage::mobile_connection_enabledCheckBoxClick() {
    if (c_.mobile_connection_enabled->isChecked()) {
        // Switched on with no method chosen: the first method, so that storing turns it on.
        if (c_.mobile_connection_type->checkedId() < 0) selectButton(c_.mobile_connection_type, 0);
        c_.sendemailviabridge->setEnabled(true);
    } else if (c_.email_active->isChecked()) {
        // Mail cannot go through the bridge without remote access, so the choice is cleared as
        // well as disabled; a box that is greyed but still checked would go on being stored as on.
        c_.sendemailviabridge->setChecked(false);
        c_.sendemailviabridge->setEnabled(false);
        // The SMTP grid and the security group depend on the box just cleared, and this call makes
        // them usable again.
        sendemailviabridgeClick();
    }
}

void OptionsPage::modempanelExpand() {
    // Qt lays the page out again by itself once the panels ask for their new size.
    for (QWidget* w : {static_cast<QWidget*>(c_.simModemPanel), static_cast<QWidget*>(c_.mobileEmailPanel)})
        if (w) w->updateGeometry();
}

// Checks the WiFi key when the user leaves its edit. The event is passed on in any case, so the
// edit still handles its own loss of focus.
bool OptionsPage::eventFilter(QObject* watched, QEvent* event) {
    if (watched == c_.wpa_edit && event->type() == QEvent::FocusOut && !checkingKey_) {
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        // Only when the user moves on inside the window, not when the window loses focus.
        if ((reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason || reason == Qt::MouseFocusReason ||
             reason == Qt::ShortcutFocusReason) &&
            c_.wpa_edit->isVisible()) {
            // The message shown by the check can itself move the focus and raise another FocusOut;
            // the flag keeps that from starting a second check inside the first.
            checkingKey_ = true;
            wpa_editExit();
            checkingKey_ = false;
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace kyr
