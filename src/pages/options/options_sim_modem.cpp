// The options page's panel of the SIM card and the GSM modem: the SIM card (PIN, the
// panel's number, the SMS centre, the APN grid), the prepaid account, the modem, SMS and
// voice calls.
#include "pages/options/options_page.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QToolButton>

#include "image/monitoring_records.h"
#include "image/texts.h"
#include "pages/options/options_page_kit.h"
#include "widgets/collapsible_panel.h"
#include "widgets/grid_kit.h"

namespace kyr {

using options_kit::label;
using options_kit::lineEdit;
using options_kit::spinBox;

namespace {

// buildPrepaidPanel adds these in order, so a position here is the index that examplecodesChange
// receives. Each entry is a code, one space and a name. The code alone does not identify an entry:
// positions 1 and 6 both hold *100#, and positions 2 and 7 both hold *101#.
const char* const ussdExamples[] = {"*124*# Orange",   "*100# PlusGSM",   "*101# T-Mobile", "*111# wRodzinie",
                                    "*127*1# NJU",     "*108# Heyah",     "*100# Sami Swoi", "*101# Play"};

// Limits typing in ussdcode. The longest example code, *127*1#, has 7 characters, so each example
// fits.
constexpr int UssdTyped = 8;
constexpr int SmsCentreTyped = 15;
const QString PhoneCharacters = QStringLiteral("0-9+");

} // namespace

// ---------------------------------------------------------------------------------------
// SIM card and GSM modem

QWidget* OptionsPage::buildSimModemPanel() {
    // Each builder called below creates its own part of c_ and returns the panel to be placed, so
    // those controls exist only after this method has run. The object name is modempanel, although
    // c_.modemPanel is the inner panel made by buildModemPanel: a lookup by object name and one by
    // member reach different panels.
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
    // This panel stays open, while the four placed after it start folded with setExpanded(false).
    c_.simPanel->setCollapsible(false);

    c_.pinedit = lineEdit("pinedit");
    // The two limits do different work: the validator checks typing only, while the maximum length
    // also cuts a text set by the program. nrmodemu and smscenter get just the validator here, so
    // setText can give them a longer text.
    c_.pinedit->setMaxLength(SimPinWidth);
    c_.pinedit->setValidator(options_kit::typingLimit(SimPinWidth, QStringLiteral("0-9"), c_.pinedit));
    c_.pinedit->setMaximumWidth(c_.pinedit->fontMetrics().horizontalAdvance(QStringLiteral("00000000")));
    kit::ShowSecret(c_.pinedit, false);
    c_.showpin = new QToolButton;
    c_.showpin->setCheckable(true);
    captions_->text(c_.showpin, QStringLiteral("CAP_opt_show"));
    // setChecked does not emit clicked, so code that changes the button's state must also update
    // the field itself.
    connect(c_.showpin, &QToolButton::clicked, this, &OptionsPage::showpinClick);

    c_.nrmodemu = lineEdit("nrmodemu");
    // Typing stops at the field's 16 characters: more could be typed but not stored.
    c_.nrmodemu->setValidator(options_kit::typingLimit(ModemNumberWidth, PhoneCharacters, c_.nrmodemu));
    c_.smscenter = lineEdit("smscenter");
    c_.smscenter->setValidator(options_kit::typingLimit(SmsCentreTyped, PhoneCharacters, c_.smscenter));
    c_.centrum_combo = new QComboBox;
    c_.centrum_combo->setObjectName(QStringLiteral("centrum_combo"));
    // activated reports a choice by the user, not a setCurrentIndex, so refilling the list does
    // not run centrum_comboClick. The combo is still empty at this point; refreshSmsCentres fills
    // it.
    connect(c_.centrum_combo, &QComboBox::activated, this, &OptionsPage::centrum_comboClick);
    c_.no_sim_card = box(general_option_rows::noSimCard);

    // There is no title row, so ApnRow counts from 0; the e-mail grid has one and its value rows
    // count from 1.
    c_.apngrid = new kit::KitGrid(ApnRow::Count, 2, 0, 1);
    c_.apngrid->setObjectName(QStringLiteral("apngrid"));
    // Read with the same index as the grid rows, so the order must stay that of ApnRow: name,
    // user, password.
    const char* apnKeys[] = {"CAP_opt_apn_name", "CAP_opt_apn_user", "CAP_opt_apn_password"};
    for (int r = 0; r < ApnRow::Count; ++r) {
        captions_->cell(c_.apngrid, r, 0, QString::fromLatin1(apnKeys[r]));
        c_.apngrid->setTextCell(r, 1, {}, ApnTextWidth);
    }
    c_.apngrid->setSecret(ApnRow::Password, 1, true);
    c_.apngrid->fitColumnToText(0);   // the row titles in the active language
    c_.apngrid->setColumnWidth(1, c_.apngrid->fontMetrics().horizontalAdvance(QString(24, u'x')));
    c_.apngrid->horizontalHeader()->setStretchLastSection(true);
    // Exactly the three rows plus the frame above and below: with rows of 24 and a frame of 1 it
    // is 3 * 24 + 2 * 1 = 74. Both scroll bars are off, so a smaller height would hide the
    // password row.
    c_.apngrid->setFixedHeight(ApnRow::Count * c_.apngrid->verticalHeader()->defaultSectionSize() + 2 * c_.apngrid->frameWidth());
    c_.apngrid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    c_.apngrid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Without a scroll bar the grid must show both columns whole, the titles included.
    c_.apngrid->setWidthFollowsColumns(true);
    c_.showApnPassword = new QToolButton;
    c_.showApnPassword->setCheckable(true);
    captions_->text(c_.showApnPassword, QStringLiteral("CAP_opt_show"));
    // toggled reports each change of state, by the user or by setChecked, so code can hide the
    // password again with setChecked(false) alone.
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

// The group box is checkable, so Qt disables the controls inside it while it is unticked; a
// control that must stay usable then has to be placed outside prepaidgroup.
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
    // Adding the first item to an empty combo box selects it. Index -1 undoes that, and the
    // placeholder text set below is shown only while nothing is selected.
    c_.examplecodes->setCurrentIndex(-1);
    captions_->custom([this] { c_.examplecodes->setPlaceholderText(Tr(QStringLiteral("CAP_opt_ussd_examples"))); });
    // activated is also sent when the entry already selected is picked again, so
    // examplecodesChange runs for a repeated choice too.
    connect(c_.examplecodes, &QComboBox::activated, this, &OptionsPage::examplecodesChange);
    // spinBox sets the row's range before its default. Qt starts a spin box at 0 to 99 and would
    // cut a larger default set first.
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
    // The braced list needs elements of one type, here QCheckBox*; a spin box put among them would
    // not compile without a cast.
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
    // A new box has to be added to this list as well as created above, or it gets no place in the
    // panel.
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
    // A button group is no widget and gets no place in a layout, so the page is made its parent
    // and deletes it.
    c_.callanswerradio = new QButtonGroup(this);
    c_.callanswertime = spinBox("callanswertime", general_option_rows::callReactionTime);
    auto* reactionLayout = new QGridLayout(reaction);
    for (int k = 0; k < CallReaction::Count; ++k) {
        auto* radio = new QRadioButton;
        captions_->text(radio, QStringLiteral("CAP_opt_call_reaction_%1").arg(k));
        // The id is the reaction's number, so checkedId() gives the chosen reaction directly. No
        // radio button is ticked here, so checkedId() is -1 until one is set.
        c_.callanswerradio->addButton(radio, k);
        reactionLayout->addWidget(radio, k, 0);
    }
    // Rows 1 to 3 share this one time, centred beside them; reaction 0 has no time next to it. A
    // reaction numbered 4 would fall outside the span.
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

    // An empty container with its layout already installed: other code can reach it through
    // controls() and add the buttons. The zero margins line them up with the boxes above.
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

} // namespace kyr
