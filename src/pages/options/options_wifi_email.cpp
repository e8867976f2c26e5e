// The options page's panels of the WiFi and internet settings (failures reported, static
// address, the WiFi interface) and of the mobile application and e-mail (the SMTP grid,
// its security and daily limit, remote access through the bridge and the buttons of the
// mobile application's windows).
#include "pages/options/options_page.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

#include "image/texts.h"
#include "pages/options/options_page_kit.h"
#include "widgets/collapsible_panel.h"
#include "widgets/grid_kit.h"

namespace kyr {

using options_kit::label;
using options_kit::lineEdit;
using options_kit::spinBox;

namespace {

// The longest start of a text whose UTF-8 form fits `width` bytes.
QString FitUtf8(const QString& text, int width) {
    // Characters are dropped from the end until the text fits; a text that already fits comes back
    // unchanged. With a width of 30, 29 plain letters and one ł take 31 bytes, so the ł goes and
    // 29 bytes remain. A surrogate pair is dropped whole, or half a character would be left. The
    // width must not be negative: an empty text still has 0 bytes, and the loop would not end.
    QString out = text;
    while (out.toUtf8().size() > width) out.chop(out.size() >= 2 && out.at(out.size() - 1).isLowSurrogate() ? 2 : 1);
    return out;
}

} // namespace

// ---------------------------------------------------------------------------------------
// WiFi and internet

QWidget* OptionsPage::buildWifiPanel() {
    c_.wifiPanel = panel("CAP_opt_wifi");

    auto* failures = new QGroupBox;
    captions_->title(failures, QStringLiteral("CAP_opt_fail_list"));
    c_.wififaillist = new QListWidget;
    c_.wififaillist->setObjectName(QStringLiteral("wififaillist"));
    // One row for each kind of failure, in the order of the keys below. A new kind needs both loop
    // counts, the key list and the factor in the height changed.
    for (int k = 0; k < 3; ++k) {
        auto* item = new QListWidgetItem(c_.wififaillist);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        // Qt draws the tick box only after a check state has been set, so even the unticked state
        // has to be stated.
        item->setCheckState(Qt::Unchecked);
    }
    // Texts and height are set together, because the row height can change with the text. The
    // items must exist before this is registered: the lambda uses item(k) without a check.
    captions_->custom([this] {
        const char* keys[] = {"CAP_opt_fail_wifi", "CAP_opt_fail_lan", "CAP_opt_fail_internet"};
        for (int k = 0; k < 3; ++k) c_.wififaillist->item(k)->setText(Tr(QString::fromLatin1(keys[k])));
        // Makes the three rows visible without scrolling: with a row of 18 and a frame of 1 the
        // height is 18 * 3 + 2 * 1 + 2 = 58.
        c_.wififaillist->setFixedHeight(c_.wififaillist->sizeHintForRow(0) * 3 + 2 * c_.wififaillist->frameWidth() + 2);
    });
    auto* failureLayout = new QVBoxLayout(failures);
    failureLayout->addWidget(c_.wififaillist);
    c_.restartwhennointernet = box(general_option_rows::restartNoInternet);

    c_.staticipgroup = new QGroupBox;
    c_.staticipgroup->setObjectName(QStringLiteral("staticipgroup"));
    c_.staticipgroup->setCheckable(true);
    // A group box becomes ticked when it is made checkable, so this line is needed to start
    // without a static address and with the five fields disabled.
    c_.staticipgroup->setChecked(false);
    captions_->title(c_.staticipgroup, QStringLiteral("CAP_opt_static_ip"));
    auto* ipForm = new QGridLayout(c_.staticipgroup);
    const char* ipNames[] = {"ip_edit", "ip_mask", "ip_gateway", "ip_dns1", "ip_dns2"};
    const char* ipKeys[] = {"CAP_opt_ip", "CAP_opt_mask", "CAP_opt_gateway", "CAP_opt_dns1", "CAP_opt_dns2"};
    // Addresses of the members of c_, so that one loop can both create the fields and store them.
    // The three arrays are read with the same index and must keep the same order.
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
    // setChecked does not emit clicked, so ticking the box from code does not run the handler.
    connect(c_.wifiactive, &QGroupBox::clicked, this, [this] { wifiactiveClick(); });
    auto* modeBox = new QGroupBox;
    captions_->title(modeBox, QStringLiteral("CAP_opt_wifi_mode"));
    c_.wifimode = new QButtonGroup(this);
    auto* modeLayout = new QVBoxLayout(modeBox);
    const char* modeKeys[] = {"CAP_opt_wifi_ap", "CAP_opt_wifi_client"};
    for (int k = 0; k < 2; ++k) {
        auto* radio = new QRadioButton;
        captions_->text(radio, QString::fromLatin1(modeKeys[k]));
        // The id is the position in modeKeys and is what checkedId() returns: 0 for the first
        // caption, 1 for the client one. No mode is ticked here, so it is -1 until one is set.
        c_.wifimode->addButton(radio, k);
        modeLayout->addWidget(radio);
    }
    connect(c_.wifimode, &QButtonGroup::idClicked, this, [this] { wifimodeChange(); });
    c_.ssid_edit = lineEdit("ssid_edit");
    c_.wpa_edit = lineEdit("wpa_edit");
    kit::ShowSecret(c_.wpa_edit, false);
    captions_->custom([this] { c_.wpa_edit->setPlaceholderText(Tr(QStringLiteral("CAP_opt_wpa_hint"))); });
    // The placeholder disappears as soon as the field holds a key, so the same hint is also kept
    // as a tool tip.
    captions_->toolTip(c_.wpa_edit, QStringLiteral("CAP_opt_wpa_hint"));
    // Sends this field's events through OptionsPage::eventFilter before the field handles them.
    // Only wpa_edit is registered in this method.
    c_.wpa_edit->installEventFilter(this);
    c_.show_wpa = new QToolButton;
    c_.show_wpa->setCheckable(true);
    captions_->text(c_.show_wpa, QStringLiteral("CAP_opt_show"));
    connect(c_.show_wpa, &QToolButton::clicked, this, &OptionsPage::show_wpaClick);
    c_.wifichannel = spinBox("wifichannel", wifi_rows::channel);

    // The layout belongs to the checkable group box, so unticking wifiactive disables the mode,
    // network name, key and channel together.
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

    // A reference to the member, so the assignment below stores the new grid in c_ as well.
    auto& g = c_.smtpgrid;
    g = new kit::KitGrid(SmtpRow::Count, 2, 1, 1);
    g->setObjectName(QStringLiteral("smtpgrid"));
    captions_->cell(g, 0, 0, QStringLiteral("CAP_opt_smtp_parameter"));
    captions_->cell(g, 0, 1, QStringLiteral("CAP_opt_smtp_value"));
    // Indexed by SmtpRow, so the order must match it. Entry 0 only fills the place of the title
    // row, whose two cells are set above; the loop starts at 1 and never reads it.
    const char* rowKeys[] = {nullptr, "CAP_opt_smtp_server", "CAP_opt_smtp_port", "CAP_opt_smtp_user", "CAP_opt_smtp_password",
                             "CAP_opt_sender_address", "CAP_opt_sender_name", "CAP_opt_sms_on_failure"};
    for (int r = 1; r < SmtpRow::Count; ++r) captions_->cell(g, r, 0, QString::fromLatin1(rowKeys[r]));
    // Typing stops at the 30 characters each field stores, so nothing typed is lost unseen.
    for (int r : {SmtpRow::Server, SmtpRow::User, SmtpRow::Password, SmtpRow::SenderAddress})
        g->setTextCell(r, 1, {}, SmtpTextWidth);
    // This limit counts characters, not bytes: 16 letters of two bytes each take 32 bytes, more
    // than the 30 stored. The validator below then cuts them to 15 letters, which is exactly 30
    // bytes.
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
    // Eight rows, the title row included, plus the frame: with rows of 24 and a frame of 1 that is
    // 8 * 24 + 2 * 1 = 194. The scroll bars are off, so a smaller height would hide the last row.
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
        // The radio button's id is the number in its caption key, so both follow EmailSecurity. A
        // new kind of security needs a higher Count and a caption for its number.
        c_.email_crypto_box->addButton(radio, k);
        cryptoLayout->addWidget(radio);
    }
    cryptoLayout->addStretch(1);

    c_.emailcounter = new kit::TrackEdit(0, EmailLimitMaximum);
    c_.emailcounter->setObjectName(QStringLiteral("emailcounter"));
    // The spin box and the slider get the same step, so an arrow key moves the limit equally in
    // either; a page jump on the slider is five such steps.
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
    // Gives the group a choice from the start, so checkedId() is 0 and not -1 even before any
    // settings are shown. The button is looked up by id, so this must follow the loop that adds
    // it.
    c_.mobile_connection_type->button(0)->setChecked(true);
    c_.dontusegprs = box(general_option_rows::noGprs);
    c_.bridgenofail = box(general_option_rows::noBridgeFailure);
    c_.push_en = box(general_option_rows::push);
    auto* remoteLayout = new QVBoxLayout(c_.mobile_connection_enabled);
    remoteLayout->addWidget(methodBox);
    for (QWidget* w : {c_.dontusegprs, c_.bridgenofail, c_.push_en}) remoteLayout->addWidget(w);

    // Placed directly in the panel, outside mobile_connection_enabled, so unticking that group box
    // does not disable it along with the group's own controls.
    c_.enablelocalapk = box(general_option_rows::localAppConnections);

    // Takes a pointer to the member, not the function itself, so the hook is read at each click.
    // It can therefore be set or replaced after the page has been built.
    auto button = [this](const char* key, const char* name, std::function<void()> OptionsPage::*hook) {
        auto* b = new QPushButton;
        b->setObjectName(QString::fromLatin1(name));
        captions_->text(b, QString::fromLatin1(key));
        connect(b, &QPushButton::clicked, this, [this, hook] {
            // Calling an empty std::function throws std::bad_function_call, so the hook is tested
            // first and a click without one does nothing.
            if (this->*hook) (this->*hook)();
        });
        return b;
    };
    c_.screenEditorButton = button("CAP_opt_screen_editor", "screenEditorButton", &OptionsPage::openMobileScreenEditor);
    c_.appSettingsButton = button("CAP_opt_app_settings", "appSettingsButton", &OptionsPage::openAppSettingsScreen);
    c_.storeQrButton = button("CAP_opt_store_qr", "storeQrButton", &OptionsPage::openStoreQrCodes);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {c_.screenEditorButton, c_.appSettingsButton, c_.storeQrButton}) buttons->addWidget(b);
    // Takes up the spare width, which would otherwise widen the three buttons.
    buttons->addStretch(1);

    auto* body = c_.mobileEmailPanel->bodyLayout();
    body->addWidget(c_.email_active);
    body->addWidget(c_.mobile_connection_enabled);
    body->addWidget(c_.enablelocalapk);
    body->addLayout(buttons);
    return c_.mobileEmailPanel;
}

} // namespace kyr
