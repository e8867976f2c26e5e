#include "pages/options/options_page.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScrollArea>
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

const char* const ussdExamples[] = {"*124*# Orange",   "*100# PlusGSM",   "*101# T-Mobile", "*111# wRodzinie",
                                    "*127*1# NJU",     "*108# Heyah",     "*100# Sami Swoi", "*101# Play"};

constexpr int UssdTyped = 8;
constexpr int SmsCentreTyped = 15;
const QString PhoneCharacters = QStringLiteral("0-9+");

QLabel* label(kit::Captions* captions, const char* key, QWidget* buddy = nullptr) {
    auto* l = new QLabel;
    captions->text(l, QString::fromLatin1(key));
    if (buddy) l->setBuddy(buddy);
    return l;
}

// A spin box with the row's range and step, at the row's default.
QSpinBox* spinBox(const char* name, const FieldRow& row) {
    auto* s = new QSpinBox;
    s->setObjectName(QString::fromLatin1(name));
    kit::ApplyRange(s, row);
    s->setValue(int(row.defaultValue));
    return s;
}

QLineEdit* lineEdit(const char* name) {
    auto* e = new QLineEdit;
    e->setObjectName(QString::fromLatin1(name));
    return e;
}

// Narrow text that fills its field without a terminator when it is as long as the field.
kit::Binding fullWidthText(QLineEdit* edit, kit::Field field) {
    const int size = int(field.size);
    edit->setMaxLength(size);
    return kit::Binding{field, {edit},
                        [edit, size](const uint8_t* f) { edit->setText(FullWidthFieldToText(f, size)); },
                        [edit, size](uint8_t* f) { TextToFullWidthField(edit->text(), f, size); }};
}

kit::Binding ipAddress(QLineEdit* edit, kit::Field field) {
    return kit::Binding{field, {edit},
                        [edit](const uint8_t* f) { edit->setText(IpToText(f)); },
                        [edit](uint8_t* f) { TextToIp(edit->text().left(IpTextMaximum), f); }};
}

// The longest start of a text whose UTF-8 form fits `width` bytes.
QString FitUtf8(const QString& text, int width) {
    QString out = text;
    while (out.toUtf8().size() > width) out.chop(out.size() >= 2 && out.at(out.size() - 1).isLowSurrogate() ? 2 : 1);
    return out;
}

} // namespace

OptionsPage::OptionsPage(SettingsModel& model, Feedback& feedback, const SmsCentreList& smsCentres, QWidget* parent)
    : QWidget(parent), model_(model), feedback_(feedback), smsCentres_(smsCentres), codec_(model) {
    setObjectName(QStringLiteral("optionsPage"));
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

    buildBindings();
    buildRules();
    refreshSmsCentres();
    applyEmailEnabling();
}

QCheckBox* OptionsPage::box(const char* key) {
    auto* b = new QCheckBox;
    captions_->text(b, QString::fromLatin1(key));
    return b;
}

QCheckBox* OptionsPage::box(const FieldRow& row) { return box(row.captionKey); }

kit::CollapsiblePanel* OptionsPage::panel(const char* key) {
    auto* p = new kit::CollapsiblePanel;
    captions_->text(p->header(), QString::fromLatin1(key));
    connect(p, &kit::CollapsiblePanel::expandedChanged, this, [this] { modempanelExpand(); });
    return p;
}

// ---------------------------------------------------------------------------------------
// SIM card and GSM modem

QWidget* OptionsPage::buildSimModemPanel() {
    c_.simModemPanel = panel("CAP_opt_sim_modem");
    c_.simModemPanel->setObjectName(QStringLiteral("modempanel"));
    auto* body = c_.simModemPanel->bodyLayout();
    body->addWidget(buildSimPanel());
    body->addWidget(buildPrepaidPanel());
    body->addWidget(buildModemPanel());
    body->addWidget(buildSmsPanel());
    body->addWidget(buildCallsPanel());
    return c_.simModemPanel;
}

QWidget* OptionsPage::buildSimPanel() {
    c_.simPanel = panel("CAP_opt_sim");
    c_.simPanel->setCollapsible(false);

    c_.pinedit = lineEdit("pinedit");
    c_.pinedit->setMaxLength(SimPinWidth);
    c_.pinedit->setValidator(options_kit::typingLimit(SimPinWidth, QStringLiteral("0-9"), c_.pinedit));
    c_.pinedit->setMaximumWidth(c_.pinedit->fontMetrics().horizontalAdvance(QStringLiteral("00000000")));
    kit::ShowSecret(c_.pinedit, false);
    c_.showpin = new QToolButton;
    c_.showpin->setCheckable(true);
    captions_->text(c_.showpin, QStringLiteral("CAP_opt_show"));
    connect(c_.showpin, &QToolButton::clicked, this, &OptionsPage::showpinClick);

    c_.nrmodemu = lineEdit("nrmodemu");
    // Typing stops at the field's 16 characters: more could be typed but not stored.
    c_.nrmodemu->setValidator(options_kit::typingLimit(ModemNumberWidth, PhoneCharacters, c_.nrmodemu));
    c_.smscenter = lineEdit("smscenter");
    c_.smscenter->setValidator(options_kit::typingLimit(SmsCentreTyped, PhoneCharacters, c_.smscenter));
    c_.centrum_combo = new QComboBox;
    c_.centrum_combo->setObjectName(QStringLiteral("centrum_combo"));
    connect(c_.centrum_combo, &QComboBox::activated, this, &OptionsPage::centrum_comboClick);
    c_.no_sim_card = box(general_option_rows::noSimCard);

    c_.apngrid = new kit::KitGrid(ApnRow::Count, 2, 0, 1);
    c_.apngrid->setObjectName(QStringLiteral("apngrid"));
    const char* apnKeys[] = {"CAP_opt_apn_name", "CAP_opt_apn_user", "CAP_opt_apn_password"};
    for (int r = 0; r < ApnRow::Count; ++r) {
        captions_->cell(c_.apngrid, r, 0, QString::fromLatin1(apnKeys[r]));
        c_.apngrid->setTextCell(r, 1, {}, ApnTextWidth);
    }
    c_.apngrid->setSecret(ApnRow::Password, 1, true);
    c_.apngrid->fitColumnToText(0);   // the row titles in the active language
    c_.apngrid->setColumnWidth(1, c_.apngrid->fontMetrics().horizontalAdvance(QString(24, u'x')));
    c_.apngrid->horizontalHeader()->setStretchLastSection(true);
    c_.apngrid->setFixedHeight(ApnRow::Count * c_.apngrid->verticalHeader()->defaultSectionSize() + 2 * c_.apngrid->frameWidth());
    c_.apngrid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    c_.apngrid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Without a scroll bar the grid must show both columns whole, the titles included.
    c_.apngrid->setWidthFollowsColumns(true);
    c_.showApnPassword = new QToolButton;
    c_.showApnPassword->setCheckable(true);
    captions_->text(c_.showApnPassword, QStringLiteral("CAP_opt_show"));
    connect(c_.showApnPassword, &QToolButton::toggled, c_.apngrid, &kit::KitGrid::setSecretsShown);

    auto* form = new QGridLayout;
    form->addWidget(label(captions_, "CAP_opt_pin", c_.pinedit), 0, 0);
    auto* pinRow = new QHBoxLayout;
    pinRow->addWidget(c_.pinedit);
    pinRow->addWidget(c_.showpin);
    pinRow->addStretch(1);
    form->addLayout(pinRow, 0, 1);
    form->addWidget(label(captions_, "CAP_opt_modem_number", c_.nrmodemu), 1, 0);
    form->addWidget(c_.nrmodemu, 1, 1);
    form->addWidget(label(captions_, "CAP_opt_sms_centre", c_.smscenter), 2, 0);
    form->addWidget(c_.smscenter, 2, 1);
    form->addWidget(c_.centrum_combo, 3, 1);
    form->addWidget(c_.no_sim_card, 4, 0, 1, 2);
    form->setColumnStretch(1, 1);

    auto* apnRow = new QHBoxLayout;
    apnRow->addWidget(c_.apngrid, 1);
    apnRow->addWidget(c_.showApnPassword, 0, Qt::AlignBottom);

    auto* body = c_.simPanel->bodyLayout();
    body->addLayout(form);
    body->addLayout(apnRow);
    return c_.simPanel;
}

QWidget* OptionsPage::buildPrepaidPanel() {
    c_.prepaidPanel = panel("CAP_opt_prepaid");
    c_.prepaidgroup = new QGroupBox;
    c_.prepaidgroup->setObjectName(QStringLiteral("prepaidgroup"));
    c_.prepaidgroup->setCheckable(true);
    captions_->title(c_.prepaidgroup, QStringLiteral("CAP_opt_prepaid_check"));

    c_.ussdcode = lineEdit("ussdcode");
    c_.ussdcode->setValidator(options_kit::typingLimit(UssdTyped, QStringLiteral("0-9*#"), c_.ussdcode));
    c_.examplecodes = new QComboBox;
    c_.examplecodes->setObjectName(QStringLiteral("examplecodes"));
    for (const char* item : ussdExamples) c_.examplecodes->addItem(QString::fromUtf8(item));
    c_.examplecodes->setCurrentIndex(-1);
    captions_->custom([this] { c_.examplecodes->setPlaceholderText(Tr(QStringLiteral("CAP_opt_ussd_examples"))); });
    connect(c_.examplecodes, &QComboBox::activated, this, &OptionsPage::examplecodesChange);
    c_.minmoney = spinBox("minmoney", general_option_rows::minMoney);
    c_.sendussdraport = box(general_option_rows::sendAccountState);

    auto* form = new QGridLayout(c_.prepaidgroup);
    form->addWidget(label(captions_, "CAP_opt_ussd", c_.ussdcode), 0, 0);
    form->addWidget(c_.ussdcode, 0, 1);
    form->addWidget(c_.examplecodes, 0, 2);
    form->addWidget(label(captions_, "CAP_opt_min_money", c_.minmoney), 1, 0);
    form->addWidget(c_.minmoney, 1, 1);
    form->addWidget(c_.sendussdraport, 2, 0, 1, 3);
    form->setColumnStretch(2, 1);
    c_.prepaidPanel->bodyLayout()->addWidget(c_.prepaidgroup);
    c_.prepaidPanel->setExpanded(false);
    return c_.prepaidPanel;
}

QWidget* OptionsPage::buildModemPanel() {
    c_.modemPanel = panel("CAP_opt_modem");
    c_.nojamming = box(general_option_rows::noJamming);
    c_.nomonitlownet = box(general_option_rows::noLowSignal);
    c_.nogprsfail = box(general_option_rows::noGprsFailure);
    c_.modemrestart24h = box(general_option_rows::restart24h);
    c_.smssendtime = spinBox("smssendtime", general_option_rows::smsSendWait);
    auto* body = c_.modemPanel->bodyLayout();
    for (QWidget* w : {c_.nojamming, c_.nomonitlownet, c_.nogprsfail, c_.modemrestart24h}) body->addWidget(w);
    auto* row = new QHBoxLayout;
    row->addWidget(label(captions_, "CAP_opt_sms_send_time", c_.smssendtime));
    row->addWidget(c_.smssendtime);
    row->addStretch(1);
    body->addLayout(row);
    c_.modemPanel->setExpanded(false);
    return c_.modemPanel;
}

QWidget* OptionsPage::buildSmsPanel() {
    c_.smsPanel = panel("CAP_opt_sms");
    c_.sms_active = box(general_option_rows::smsActive);
    c_.sms_control_active_check = box(general_option_rows::smsControl);
    c_.listtelacess = box(general_option_rows::smsControlPhoneBookOnly);
    c_.replysms = box(general_option_rows::confirmSmsCommands);
    c_.echo = box(general_option_rows::echo);
    c_.dontconfirmouts = box(general_option_rows::dontConfirmOutputs);
    c_.smscounter = spinBox("smscounter", general_option_rows::smsLimit);
    auto* body = c_.smsPanel->bodyLayout();
    for (QWidget* w : {c_.sms_active, c_.sms_control_active_check, c_.listtelacess, c_.replysms, c_.echo, c_.dontconfirmouts})
        body->addWidget(w);
    auto* row = new QHBoxLayout;
    row->addWidget(label(captions_, "CAP_opt_sms_limit", c_.smscounter));
    row->addWidget(c_.smscounter);
    row->addStretch(1);
    body->addLayout(row);
    c_.smsPanel->setExpanded(false);
    return c_.smsPanel;
}

QWidget* OptionsPage::buildCallsPanel() {
    c_.callsPanel = panel("CAP_opt_calls");
    c_.call_active = box(general_option_rows::callActive);
    c_.disarmcancelcall = box(general_option_rows::disarmEndsCall);
    c_.hashcancelcall = box(general_option_rows::hashEndsCall);

    auto* reaction = new QGroupBox;
    captions_->title(reaction, QStringLiteral("CAP_opt_call_reaction"));
    c_.callanswerradio = new QButtonGroup(this);
    c_.callanswertime = spinBox("callanswertime", general_option_rows::callReactionTime);
    auto* reactionLayout = new QGridLayout(reaction);
    for (int k = 0; k < CallReaction::Count; ++k) {
        auto* radio = new QRadioButton;
        captions_->text(radio, QStringLiteral("CAP_opt_call_reaction_%1").arg(k));
        c_.callanswerradio->addButton(radio, k);
        reactionLayout->addWidget(radio, k, 0);
    }
    reactionLayout->addWidget(c_.callanswertime, 1, 1, 3, 1, Qt::AlignVCenter);
    reactionLayout->addWidget(label(captions_, "CAP_opt_seconds"), 1, 2, 3, 1, Qt::AlignVCenter);
    reactionLayout->setColumnStretch(3, 1);

    c_.calltime = spinBox("calltime", general_option_rows::callTime);
    c_.cliptime = spinBox("cliptime", general_option_rows::clipTime);
    c_.callcounter = spinBox("callcounter", general_option_rows::callLimit);
    auto* form = new QGridLayout;
    form->addWidget(label(captions_, "CAP_opt_call_time", c_.calltime), 0, 0);
    form->addWidget(c_.calltime, 0, 1);
    form->addWidget(label(captions_, "CAP_opt_clip_time", c_.cliptime), 1, 0);
    form->addWidget(c_.cliptime, 1, 1);
    form->addWidget(label(captions_, "CAP_opt_call_limit", c_.callcounter), 2, 0);
    form->addWidget(c_.callcounter, 2, 1);
    form->setColumnStretch(2, 1);

    c_.voiceMessages = new QWidget;
    c_.voiceMessages->setObjectName(QStringLiteral("voiceMessages"));
    auto* voice = new QHBoxLayout(c_.voiceMessages);
    voice->setContentsMargins(0, 0, 0, 0);

    auto* body = c_.callsPanel->bodyLayout();
    for (QWidget* w : {c_.call_active, c_.disarmcancelcall, c_.hashcancelcall}) body->addWidget(w);
    body->addWidget(reaction);
    body->addLayout(form);
    body->addWidget(c_.voiceMessages);
    c_.callsPanel->setExpanded(false);
    return c_.callsPanel;
}

// ---------------------------------------------------------------------------------------
// WiFi and internet

QWidget* OptionsPage::buildWifiPanel() {
    c_.wifiPanel = panel("CAP_opt_wifi");

    auto* failures = new QGroupBox;
    captions_->title(failures, QStringLiteral("CAP_opt_fail_list"));
    c_.wififaillist = new QListWidget;
    c_.wififaillist->setObjectName(QStringLiteral("wififaillist"));
    for (int k = 0; k < 3; ++k) {
        auto* item = new QListWidgetItem(c_.wififaillist);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
    captions_->custom([this] {
        const char* keys[] = {"CAP_opt_fail_wifi", "CAP_opt_fail_lan", "CAP_opt_fail_internet"};
        for (int k = 0; k < 3; ++k) c_.wififaillist->item(k)->setText(Tr(QString::fromLatin1(keys[k])));
        c_.wififaillist->setFixedHeight(c_.wififaillist->sizeHintForRow(0) * 3 + 2 * c_.wififaillist->frameWidth() + 2);
    });
    auto* failureLayout = new QVBoxLayout(failures);
    failureLayout->addWidget(c_.wififaillist);
    c_.restartwhennointernet = box(general_option_rows::restartNoInternet);

    c_.staticipgroup = new QGroupBox;
    c_.staticipgroup->setObjectName(QStringLiteral("staticipgroup"));
    c_.staticipgroup->setCheckable(true);
    c_.staticipgroup->setChecked(false);
    captions_->title(c_.staticipgroup, QStringLiteral("CAP_opt_static_ip"));
    auto* ipForm = new QGridLayout(c_.staticipgroup);
    const char* ipNames[] = {"ip_edit", "ip_mask", "ip_gateway", "ip_dns1", "ip_dns2"};
    const char* ipKeys[] = {"CAP_opt_ip", "CAP_opt_mask", "CAP_opt_gateway", "CAP_opt_dns1", "CAP_opt_dns2"};
    QLineEdit** ipEdits[] = {&c_.ip_edit, &c_.ip_mask, &c_.ip_gateway, &c_.ip_dns1, &c_.ip_dns2};
    for (int k = 0; k < 5; ++k) {
        QLineEdit* e = lineEdit(ipNames[k]);
        e->setMaxLength(IpTextMaximum);
        e->setValidator(options_kit::typingLimit(IpTextMaximum, QStringLiteral("0-9. "), e));
        // A text that is no address is marked and refused by the installer's address check.
        *ipEdits[k] = e;
        ipForm->addWidget(label(captions_, ipKeys[k], e), k, 0);
        ipForm->addWidget(e, k, 1);
    }

    c_.wifiactive = new QGroupBox;
    c_.wifiactive->setObjectName(QStringLiteral("wifiactive"));
    c_.wifiactive->setCheckable(true);
    captions_->title(c_.wifiactive, QStringLiteral("CAP_opt_wifi_active"));
    connect(c_.wifiactive, &QGroupBox::clicked, this, [this] { wifiactiveClick(); });
    auto* modeBox = new QGroupBox;
    captions_->title(modeBox, QStringLiteral("CAP_opt_wifi_mode"));
    c_.wifimode = new QButtonGroup(this);
    auto* modeLayout = new QVBoxLayout(modeBox);
    const char* modeKeys[] = {"CAP_opt_wifi_ap", "CAP_opt_wifi_client"};
    for (int k = 0; k < 2; ++k) {
        auto* radio = new QRadioButton;
        captions_->text(radio, QString::fromLatin1(modeKeys[k]));
        c_.wifimode->addButton(radio, k);
        modeLayout->addWidget(radio);
    }
    connect(c_.wifimode, &QButtonGroup::idClicked, this, [this] { wifimodeChange(); });
    c_.ssid_edit = lineEdit("ssid_edit");
    c_.wpa_edit = lineEdit("wpa_edit");
    kit::ShowSecret(c_.wpa_edit, false);
    captions_->custom([this] { c_.wpa_edit->setPlaceholderText(Tr(QStringLiteral("CAP_opt_wpa_hint"))); });
    captions_->toolTip(c_.wpa_edit, QStringLiteral("CAP_opt_wpa_hint"));
    c_.wpa_edit->installEventFilter(this);
    c_.show_wpa = new QToolButton;
    c_.show_wpa->setCheckable(true);
    captions_->text(c_.show_wpa, QStringLiteral("CAP_opt_show"));
    connect(c_.show_wpa, &QToolButton::clicked, this, &OptionsPage::show_wpaClick);
    c_.wifichannel = spinBox("wifichannel", wifi_rows::channel);

    auto* wifiForm = new QGridLayout(c_.wifiactive);
    wifiForm->addWidget(modeBox, 0, 0, 1, 3);
    wifiForm->addWidget(label(captions_, "CAP_opt_ssid", c_.ssid_edit), 1, 0);
    wifiForm->addWidget(c_.ssid_edit, 1, 1, 1, 2);
    wifiForm->addWidget(label(captions_, "CAP_opt_wpa", c_.wpa_edit), 2, 0);
    wifiForm->addWidget(c_.wpa_edit, 2, 1);
    wifiForm->addWidget(c_.show_wpa, 2, 2);
    wifiForm->addWidget(label(captions_, "CAP_opt_wifi_channel", c_.wifichannel), 3, 0);
    wifiForm->addWidget(c_.wifichannel, 3, 1, Qt::AlignLeft);
    wifiForm->setColumnStretch(1, 1);

    auto* body = c_.wifiPanel->bodyLayout();
    body->addWidget(failures);
    body->addWidget(c_.restartwhennointernet);
    body->addWidget(c_.staticipgroup);
    body->addWidget(c_.wifiactive);
    return c_.wifiPanel;
}

// ---------------------------------------------------------------------------------------
// Mobile application and e-mail

QWidget* OptionsPage::buildMobileEmailPanel() {
    c_.mobileEmailPanel = panel("CAP_opt_mobile_email");

    c_.email_active = new QGroupBox;
    c_.email_active->setObjectName(QStringLiteral("email_active"));
    c_.email_active->setCheckable(true);
    captions_->title(c_.email_active, QStringLiteral("CAP_opt_email_active"));

    auto& g = c_.smtpgrid;
    g = new kit::KitGrid(SmtpRow::Count, 2, 1, 1);
    g->setObjectName(QStringLiteral("smtpgrid"));
    captions_->cell(g, 0, 0, QStringLiteral("CAP_opt_smtp_parameter"));
    captions_->cell(g, 0, 1, QStringLiteral("CAP_opt_smtp_value"));
    const char* rowKeys[] = {nullptr, "CAP_opt_smtp_server", "CAP_opt_smtp_port", "CAP_opt_smtp_user", "CAP_opt_smtp_password",
                             "CAP_opt_sender_address", "CAP_opt_sender_name", "CAP_opt_sms_on_failure"};
    for (int r = 1; r < SmtpRow::Count; ++r) captions_->cell(g, r, 0, QString::fromLatin1(rowKeys[r]));
    // Typing stops at the 30 characters each field stores, so nothing typed is lost unseen.
    for (int r : {SmtpRow::Server, SmtpRow::User, SmtpRow::Password, SmtpRow::SenderAddress})
        g->setTextCell(r, 1, {}, SmtpTextWidth);
    g->setTextCell(SmtpRow::SenderName, 1, {}, SmtpRow::SenderNameTyped);
    g->setSpinCell(SmtpRow::Port, 1, 0, int(email_rows::port.minimum), int(email_rows::port.maximum));
    g->setCheckCell(SmtpRow::SmsOnFailure, 1, false);
    g->item(SmtpRow::SmsOnFailure, 1)->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    g->setSecret(SmtpRow::Password, 1, true);
    // The sender name is stored as at most 30 bytes of UTF-8: keep what fits.
    g->setValidator(1, [](int row, int, const QString& typed, QString&) {
        return row == SmtpRow::SenderName ? FitUtf8(typed, SmtpTextWidth) : typed;
    });
    g->fitColumnToText(0);
    g->setColumnWidth(1, g->fontMetrics().horizontalAdvance(QString(26, u'x')));
    g->horizontalHeader()->setStretchLastSection(true);
    g->setFixedHeight(SmtpRow::Count * g->verticalHeader()->defaultSectionSize() + 2 * g->frameWidth());
    g->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    g->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    g->setWidthFollowsColumns(true);
    c_.showSmtpPassword = new QToolButton;
    c_.showSmtpPassword->setCheckable(true);
    captions_->text(c_.showSmtpPassword, QStringLiteral("CAP_opt_show"));
    connect(c_.showSmtpPassword, &QToolButton::toggled, g, &kit::KitGrid::setSecretsShown);

    c_.cryptoGroup = new QGroupBox;
    captions_->title(c_.cryptoGroup, QStringLiteral("CAP_opt_security"));
    c_.email_crypto_box = new QButtonGroup(this);
    auto* cryptoLayout = new QHBoxLayout(c_.cryptoGroup);
    for (int k = 0; k < EmailSecurity::Count; ++k) {
        auto* radio = new QRadioButton;
        captions_->text(radio, QStringLiteral("CAP_opt_security_%1").arg(k));
        c_.email_crypto_box->addButton(radio, k);
        cryptoLayout->addWidget(radio);
    }
    cryptoLayout->addStretch(1);

    c_.emailcounter = new kit::TrackEdit(0, EmailLimitMaximum);
    c_.emailcounter->setObjectName(QStringLiteral("emailcounter"));
    c_.emailcounter->spinBox()->setSingleStep(EmailLimitStep);
    c_.emailcounter->slider()->setSingleStep(EmailLimitStep);
    c_.emailcounter->slider()->setPageStep(5 * EmailLimitStep);
    c_.emailcounter->setValue(100);
    c_.sendemailviabridge = box(email_rows::viaBridge);
    c_.sendemailviabridge->setObjectName(QStringLiteral("sendemailviabridge"));

    auto* emailLayout = new QVBoxLayout(c_.email_active);
    auto* gridRow = new QHBoxLayout;
    gridRow->addWidget(g, 1);
    gridRow->addWidget(c_.showSmtpPassword, 0, Qt::AlignBottom);
    emailLayout->addLayout(gridRow);
    emailLayout->addWidget(c_.cryptoGroup);
    auto* limitRow = new QHBoxLayout;
    limitRow->addWidget(label(captions_, "CAP_opt_email_limit", c_.emailcounter));
    limitRow->addWidget(c_.emailcounter, 1);
    emailLayout->addLayout(limitRow);
    emailLayout->addWidget(c_.sendemailviabridge);

    c_.mobile_connection_enabled = new QGroupBox;
    c_.mobile_connection_enabled->setObjectName(QStringLiteral("mobile_connection_enabled"));
    c_.mobile_connection_enabled->setCheckable(true);
    c_.mobile_connection_enabled->setChecked(false);
    captions_->title(c_.mobile_connection_enabled, QStringLiteral("CAP_opt_remote"));
    connect(c_.mobile_connection_enabled, &QGroupBox::clicked, this, [this] { mobile_connection_enabledCheckBoxClick(); });
    auto* methodBox = new QGroupBox;
    captions_->title(methodBox, QStringLiteral("CAP_opt_remote_method"));
    c_.mobile_connection_type = new QButtonGroup(this);
    auto* methodLayout = new QVBoxLayout(methodBox);
    for (int k = 0; k < 2; ++k) {
        auto* radio = new QRadioButton;
        captions_->text(radio, QStringLiteral("CAP_opt_remote_method_%1").arg(k));
        c_.mobile_connection_type->addButton(radio, k);
        methodLayout->addWidget(radio);
    }
    c_.mobile_connection_type->button(0)->setChecked(true);
    c_.dontusegprs = box(general_option_rows::noGprs);
    c_.bridgenofail = box(general_option_rows::noBridgeFailure);
    c_.push_en = box(general_option_rows::push);
    auto* remoteLayout = new QVBoxLayout(c_.mobile_connection_enabled);
    remoteLayout->addWidget(methodBox);
    for (QWidget* w : {c_.dontusegprs, c_.bridgenofail, c_.push_en}) remoteLayout->addWidget(w);

    c_.enablelocalapk = box(general_option_rows::localAppConnections);

    auto button = [this](const char* key, const char* name, std::function<void()> OptionsPage::*hook) {
        auto* b = new QPushButton;
        b->setObjectName(QString::fromLatin1(name));
        captions_->text(b, QString::fromLatin1(key));
        connect(b, &QPushButton::clicked, this, [this, hook] {
            if (this->*hook) (this->*hook)();
        });
        return b;
    };
    c_.screenEditorButton = button("CAP_opt_screen_editor", "screenEditorButton", &OptionsPage::openMobileScreenEditor);
    c_.appSettingsButton = button("CAP_opt_app_settings", "appSettingsButton", &OptionsPage::openAppSettingsScreen);
    c_.storeQrButton = button("CAP_opt_store_qr", "storeQrButton", &OptionsPage::openStoreQrCodes);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {c_.screenEditorButton, c_.appSettingsButton, c_.storeQrButton}) buttons->addWidget(b);
    buttons->addStretch(1);

    auto* body = c_.mobileEmailPanel->bodyLayout();
    body->addWidget(c_.email_active);
    body->addWidget(c_.mobile_connection_enabled);
    body->addWidget(c_.enablelocalapk);
    body->addLayout(buttons);
    return c_.mobileEmailPanel;
}

// ---------------------------------------------------------------------------------------
// Bindings

void OptionsPage::pinToGUI(const uint8_t* field) {
    // An empty field leaves an empty edit for four digits; a stored PIN is shown as it is.
    c_.pinedit->setMaxLength(SimPinWidth);
    c_.pinedit->setText(field[0] == 0 ? QString() : AnsiFieldToText(field, SimPinWidth));
    c_.pinedit->setEnabled(true);
}

void OptionsPage::buildBindings() {
    GeneralOptionsCodec::View view;
    auto& o = view.options;

    // PIN: stored only when it has exactly four characters, else empty; a loaded PIN of
    // another length stays as loaded until the installer edits it.
    o.add(kit::KeepingLoaded(kit::Binding{general_option_rows::simPin.field, {c_.pinedit},
                                          [this](const uint8_t* f) { pinToGUI(f); },
                                          [this](uint8_t* f) {
                                              const QString pin = c_.pinedit->text();
                                              TextToAnsiField(pin.size() == SimPinWidth ? pin : QString(), f, SimPinWidth);
                                          }},
                             [this] { return QVariant(c_.pinedit->text()); }));
    o.add(kit::text(c_.nrmodemu, general_option_rows::modemNumber, kit::TextCoding::Narrow));
    // SMS centre: the number, and the list entry with that number when there is one.
    c_.smscenter->setMaxLength(SmsCentreWidth);
    o.add(kit::Binding{general_option_rows::smsCentre.field, {c_.smscenter, c_.centrum_combo},
                       [this](const uint8_t* f) {
                           const QString number = AnsiFieldToText(f, SmsCentreWidth);
                           c_.smscenter->setText(number);
                           for (int k = 0; k < c_.centrum_combo->count(); ++k) {
                               const int entry = c_.centrum_combo->itemData(k).toInt();
                               if (entry > 0 && entry < SmsCentreList::Capacity &&
                                   smsCentres_.entries[size_t(entry)].number == number) {
                                   c_.centrum_combo->setCurrentIndex(k);
                                   break;
                               }
                           }
                       },
                       [this](uint8_t* f) { TextToAnsiField(c_.smscenter->text(), f, SmsCentreWidth); }});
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
                         if (v >= 1 && v <= 127) {
                             c_.mobile_connection_enabled->setChecked(true);
                             // A method this program does not know: none selected, kept when stored.
                             selectButton(c_.mobile_connection_type, v - 1);
                         } else {
                             c_.mobile_connection_enabled->setChecked(false);
                         }
                     },
                     [this](uint8_t* f) {
                         if (!c_.mobile_connection_enabled->isChecked())
                             f[0] = 0;
                         else if (c_.mobile_connection_type->checkedId() >= 0)
                             f[0] = uint8_t(c_.mobile_connection_type->checkedId() + 1);
                     }},
        [this] {
            return QVariant(QVariantList{c_.mobile_connection_enabled->isChecked(), c_.mobile_connection_type->checkedId()});
        }));

    namespace go = general_option_rows;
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
                           selectButton(c_.wifimode, v == 0 || v - 1 > uint32_t(std::numeric_limits<int>::max()) ? -1 : int(v - 1));
                       },
                       [this](uint8_t* f) {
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

    view.afterShow = [this] { rules_->run(); };
    codec_.addView(std::move(view));

    auto& e = email_;
    auto* g = c_.smtpgrid;
    e.add(kit::cellText(g, SmtpRow::Server, 1, email_rows::server.field, kit::TextCoding::Narrow, int(email_rows::server.maximum)));
    e.add(kit::cellText(g, SmtpRow::User, 1, email_rows::user.field, kit::TextCoding::Narrow, int(email_rows::user.maximum)));
    e.add(kit::cellText(g, SmtpRow::Password, 1, email_rows::password.field, kit::TextCoding::Narrow, int(email_rows::password.maximum)));
    e.add(kit::cellText(g, SmtpRow::SenderAddress, 1, email_rows::senderAddress.field, kit::TextCoding::Narrow,
                        int(email_rows::senderAddress.maximum)));
    e.add(kit::Binding{email_rows::senderName.field, {g},
                       [g](const uint8_t* f) { g->setCellText(SmtpRow::SenderName, 1, Utf8FieldToText(f, SmtpTextWidth)); },
                       [g](uint8_t* f) {
                           TextToUtf8Field(g->cellText(SmtpRow::SenderName, 1), f, SmtpTextWidth);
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
    refreshSmsCentres();
    codec_.GeneralOptionsToGUI();
}

void OptionsPage::GUIToGeneralOptions() { codec_.GUIToGeneralOptions(); }

void OptionsPage::EmailSettingsToGUI(const EmailSettings& settings) {
    c_.smtpgrid->closeEditor();
    email_.load(settings);
    applyEmailEnabling();
}

void OptionsPage::GUIToEmailSettings(EmailSettings& settings) {
    c_.smtpgrid->closeEditor();
    email_.store(settings);
}

void OptionsPage::EmailSettingsToGUI() { EmailSettingsToGUI(model_.records.emailSettings); }
void OptionsPage::GUIToEmailSettings() { GUIToEmailSettings(model_.records.emailSettings); }

void OptionsPage::EmptyModemNumberField() {
    QSignalBlocker blocker(c_.nrmodemu);
    c_.nrmodemu->clear();
}

void OptionsPage::refreshSmsCentres() {
    QStringList names;
    QList<int> entries;
    const int count = std::min(smsCentres_.count, SmsCentreList::Capacity);
    for (int k = 1; k < count; ++k) {
        const SmsCentre& c = smsCentres_.entries[size_t(k)];
        if (c.name.isEmpty() && c.number.isEmpty()) continue;
        names << (c.name.isEmpty() ? c.number : c.name);
        entries << k;
    }
    QStringList current;
    for (int k = 0; k < c_.centrum_combo->count(); ++k) current << c_.centrum_combo->itemText(k);
    if (current == names) return;
    QSignalBlocker blocker(c_.centrum_combo);
    c_.centrum_combo->clear();
    for (int k = 0; k < names.size(); ++k) c_.centrum_combo->addItem(names[k], entries[k]);
    c_.centrum_combo->setCurrentIndex(-1);
}

// ---------------------------------------------------------------------------------------
// Handlers

void OptionsPage::showpinClick() { kit::ShowSecret(c_.pinedit, c_.showpin->isChecked()); }
void OptionsPage::show_wpaClick() { kit::ShowSecret(c_.wpa_edit, c_.show_wpa->isChecked()); }

void OptionsPage::centrum_comboClick(int index) {
    if (index < 0 || index >= c_.centrum_combo->count()) return;
    const int entry = c_.centrum_combo->itemData(index).toInt();
    if (entry <= 0 || entry >= SmsCentreList::Capacity) return;
    c_.smscenter->setText(smsCentres_.entries[size_t(entry)].number);
}

void OptionsPage::examplecodesChange(int index) {
    if (index < 0 || index >= c_.examplecodes->count()) return;
    const QString item = c_.examplecodes->itemText(index);
    const qsizetype blank = item.indexOf(u' ');
    c_.ussdcode->setText(blank < 0 ? item : item.left(blank));
}

void OptionsPage::wifimodeChange() {
    if (QAbstractButton* mode = c_.wifimode->checkedButton()) rules_->runFor(mode);
    // An access point has no static address of its own.
    if (c_.wifimode->checkedId() == 0) c_.staticipgroup->setChecked(false);
}

void OptionsPage::wifiactiveClick() {
    if (c_.wifimode->checkedId() < 0) selectButton(c_.wifimode, 0);
}

bool OptionsPage::wpa_editExit() {
    if (c_.wpa_edit->text().size() >= WifiKeyMinimum) return true;
    feedback_.showPopUp(Tr(QStringLiteral("MSG_wpa_too_short")));
    feedback_.errorBeep();
    QTimer::singleShot(0, c_.wpa_edit, [e = c_.wpa_edit] {
        if (e->isVisible()) e->setFocus(Qt::OtherFocusReason);
    });
    return false;
}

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

void OptionsPage::applyEmailEnabling() { rules_->run(); }

void OptionsPage::sendemailviabridgeClick() { rules_->runFor(c_.sendemailviabridge); }

void OptionsPage::email_activeCheckBoxClick() { rules_->runFor(c_.email_active); }

void OptionsPage::mobile_connection_enabledCheckBoxClick() {
    if (c_.mobile_connection_enabled->isChecked()) {
        // Switched on with no method chosen: the first method, so that storing turns it on.
        if (c_.mobile_connection_type->checkedId() < 0) selectButton(c_.mobile_connection_type, 0);
        c_.sendemailviabridge->setEnabled(true);
    } else if (c_.email_active->isChecked()) {
        c_.sendemailviabridge->setChecked(false);
        c_.sendemailviabridge->setEnabled(false);
        sendemailviabridgeClick();
    }
}

void OptionsPage::modempanelExpand() {
    // Qt lays the page out again by itself once the panels ask for their new size.
    for (QWidget* w : {static_cast<QWidget*>(c_.simModemPanel), static_cast<QWidget*>(c_.mobileEmailPanel)})
        if (w) w->updateGeometry();
}

bool OptionsPage::eventFilter(QObject* watched, QEvent* event) {
    if (watched == c_.wpa_edit && event->type() == QEvent::FocusOut && !checkingKey_) {
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        // Only when the user moves on inside the window, not when the window loses focus.
        if ((reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason || reason == Qt::MouseFocusReason ||
             reason == Qt::ShortcutFocusReason) &&
            c_.wpa_edit->isVisible()) {
            checkingKey_ = true;
            wpa_editExit();
            checkingKey_ = false;
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace kyr
