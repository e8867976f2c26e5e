/*
 * Lays out the keyfob settings and moves them between the widgets and the bytes of
 * model_.records.hubKeyfobConfig. Binding tables filled in the constructor copy most fields both
 * ways; the function choice is handled by hand because it shares its byte with other bits, and the
 * double-click box because its flag is shown from the HubImage. Storing ends by handing the
 * finished section to ApplyHubKeyfobConfig together with the image. Clicks of the user pass
 * through zoneRule, loading does not.
 */
#include "radio/hub_keyfob_tab.h"

#include <algorithm>

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "image/page_codecs.h"
#include "image/settings_model.h"
#include "image/step_names.h"
#include "image/texts.h"
#include "protocol/hub_keyfob_config.h"

namespace kyr {

namespace {

// Button b owns the 64 bytes from 64 * b, so button C (b = 2) starts at byte 128. The span is a
// view: writes through it land in the records themselves.
std::span<uint8_t> hubKeyfobButtonBytes(SettingsRecords& r, int b) {
    return std::span<uint8_t>(r.hubKeyfobConfig).subspan(size_t(64 * b), 64);
}

// The order here is the order of the combo items, and the item index is what zoneRule and the
// store work with. A key inserted in the middle would shift the meaning of those after it.
QStringList hubKeyfobFunctionKeys() {
    QStringList keys;
    for (int k = 0; k < KeyfobFunctionCount; ++k) keys << QStringLiteral("CAP_xk4_function_%1").arg(k);
    keys << QStringLiteral("CAP_hubkf_function_7");
    return keys;
}

} // namespace

HubKeyfobTab::HubKeyfobTab(SettingsModel& model, HubImage& image, QWidget* parent)
    : QWidget(parent), model_(model), image_(image) {
    setObjectName(QStringLiteral("TabSheet3Settings"));
    captions_ = new kit::Captions(this);
    auto* outer = new QVBoxLayout(this);
    auto* group = new QGroupBox;
    captions_->title(group, QStringLiteral("CAP_hubkf_group"));
    outer->addWidget(group);
    auto* v = new QVBoxLayout(group);
    auto* grid = new QGridLayout;
    v->addLayout(grid);
    for (int b = 0; b < KeyfobButtonCount; ++b) {
        const QChar letter = QChar::fromLatin1(char('a' + b));
        Button& k = buttons[size_t(b)];
        auto* box = new QGroupBox(QStringLiteral("(%1)").arg(letter.toUpper()));
        k.function = new QComboBox;
        k.function->setObjectName(QStringLiteral("qh_fun%1n").arg(letter));
        captions_->items(k.function, hubKeyfobFunctionKeys());
        QList<QAbstractButton*> zoneBoxes;
        auto* zones = new QHBoxLayout;
        zones->addWidget(new QLabel(QStringLiteral("[")));
        for (int z = 0; z < 4; ++z) {
            auto* c = new QCheckBox;
            c->setObjectName(QStringLiteral("qh_strefa%1n_%2").arg(letter).arg(z + 1));
            // The lambda can run after the loop has ended, so it keeps c and z by value.
            captions_->custom([c, z] { c->setText(TrNumbered("CAP_xk4_zone", z + 1)); });
            k.zones[size_t(z)] = c;
            zoneBoxes << c;
            zones->addWidget(c);
            // clicked comes from the user; the setChecked calls in zoneRule do not raise it, so
            // the rule cannot call itself.
            connect(c, &QCheckBox::clicked, this, [this, b] { zoneRule(b, false); });
        }
        zones->addWidget(new QLabel(QStringLiteral("]")));
        zones->addStretch(1);
        connect(k.function, &QComboBox::activated, this, [this, b] { zoneRule(b, true); });
        k.smsOn = new QLineEdit;
        k.smsOn->setObjectName(QStringLiteral("qh_sms%11n").arg(letter));
        k.smsOff = new QLineEdit;
        k.smsOff->setObjectName(QStringLiteral("qh_sms%12n").arg(letter));
        k.addNumber = new QCheckBox;
        k.addNumber->setObjectName(QStringLiteral("add_id_%1n").arg(letter));
        captions_->text(k.addNumber, QStringLiteral("CAP_hubkf_add_number"));
        kit::BindingTable& t = buttonTables_[size_t(b)];
        t.add(kit::bits(zoneBoxes, keyfob_rows::zones));
        t.add(kit::check(static_cast<QAbstractButton*>(k.addNumber), keyfob_rows::addNumber));
        t.add(kit::text(k.smsOn, keyfob_rows::smsOn, kit::TextCoding::Narrow));
        t.add(kit::text(k.smsOff, keyfob_rows::smsOff, kit::TextCoding::Narrow));
        auto* form = new QGridLayout(box);
        form->addWidget(kit::RowLabel(captions_, hub_keyfob_rows::function, k.function), 0, 0);
        form->addWidget(k.function, 0, 1);
        form->addLayout(zones, 1, 0, 1, 2);   // the whole width: four zone names need it
        form->addWidget(kit::RowLabel(captions_, keyfob_rows::smsOn, k.smsOn), 2, 0);
        form->addWidget(k.smsOn, 2, 1);
        form->addWidget(kit::RowLabel(captions_, keyfob_rows::smsOff, k.smsOff), 3, 0);
        form->addWidget(k.smsOff, 3, 1);
        form->addWidget(k.addNumber, 4, 1);
        form->setColumnStretch(1, 1);
        // Two boxes to a row: button C (b = 2) lands in row 1, column 0.
        grid->addWidget(box, b / 2, b % 2);
    }

    auto* recipients = new QGridLayout;
    QList<QAbstractButton*> sms, email;
    for (int n = 0; n < 8; ++n) {
        auto* s = new QCheckBox(QString::number(n + 1));
        s->setObjectName(QStringLiteral("qh_sendmaskn_%1").arg(n + 1));
        auto* e = new QCheckBox(QString::number(n + 1));
        e->setObjectName(QStringLiteral("qh_sendtoemailmaskn_%1").arg(n + 1));
        qh_sendmaskn[size_t(n)] = s;
        qh_sendtoemailmaskn[size_t(n)] = e;
        sms << s;
        email << e;
        recipients->addWidget(s, 0, n + 1);
        recipients->addWidget(e, 1, n + 1);
    }
    auto* smsLabel = new QLabel;
    captions_->text(smsLabel, QStringLiteral("CAP_hubkf_send_sms"));
    auto* emailLabel = new QLabel;
    captions_->text(emailLabel, QStringLiteral("CAP_hubkf_send_email"));
    recipients->addWidget(smsLabel, 0, 0);
    recipients->addWidget(emailLabel, 1, 0);
    // Column 0 holds the labels and 1 to 8 the boxes; the empty column 9 takes the spare width and
    // keeps the boxes together.
    recipients->setColumnStretch(9, 1);
    recipientTable_.add(kit::bits(sms, keyfob_receiver_rows::smsRecipients));
    recipientTable_.add(kit::bits(email, keyfob_receiver_rows::emailRecipients));
    v->addLayout(recipients);

    doubleClick = new QCheckBox;
    doubleClick->setObjectName(QStringLiteral("doubleClick"));
    captions_->text(doubleClick, QStringLiteral("CAP_hubkf_double"));
    captions_->toolTip(doubleClick, QStringLiteral("CAP_hubkf_double_hint"));
    v->addWidget(doubleClick);
    outer->addStretch(1);
    captions_->applyAll();
}

// The hub takes one zone for the two toggling functions, as the keyfob receiver does.
void HubKeyfobTab::zoneRule(int b, bool functionChanged) {
    // The boxes are packed into a mask, zone 1 as bit 0: zones 1 and 3 give 1 | 4 = 5. The mask
    // that comes back is written to all four boxes, so zones the rule drops are unchecked at once.
    Button& k = buttons[size_t(b)];
    int zones = 0;
    for (int z = 0; z < 4; ++z) zones |= k.zones[size_t(z)]->isChecked() ? 1 << z : 0;
    const int kept = KeyfobZonesAfterChange(k.function->currentIndex(), zones, functionChanged);
    for (int z = 0; z < 4; ++z) k.zones[size_t(z)]->setChecked((kept >> z) & 1);
}

void HubKeyfobTab::GUIToHubKeyfobConfig() {
    auto& section = model_.records.hubKeyfobConfig;
    for (int b = 0; b < KeyfobButtonCount; ++b) {
        const std::span<uint8_t> bytes = hubKeyfobButtonBytes(model_.records, b);
        // The table goes first and the function after it: the function replaces just the low four
        // bits of byte 0 and keeps the upper four as the table left them.
        buttonTables_[size_t(b)].store(bytes);
        // No function chosen keeps the field's "nothing" form (all four bits set).
        bytes[0] = uint8_t((bytes[0] & 0xF0) | HubKeyfobFunctionField(buttons[size_t(b)].function->currentIndex()));
    }
    recipientTable_.store(section);
    // Comes last because it reads the section, which is complete only after the buttons and the
    // recipients are stored.
    ApplyHubKeyfobConfig(std::span<const uint8_t, HubKeyfobConfigSize>(section), doubleClick->isChecked(), image_);
}

void HubKeyfobTab::HubKeyfobConfigToGUI() {
    for (int b = 0; b < KeyfobButtonCount; ++b) {
        const std::span<uint8_t> bytes = hubKeyfobButtonBytes(model_.records, b);
        buttonTables_[size_t(b)].load(bytes);
        QComboBox* combo = buttons[size_t(b)].function;
        // Loading shows the stored zones as they are: zoneRule hangs on activated, which
        // setCurrentIndex does not raise, and the blocker keeps the combo's other signals quiet
        // too.
        const QSignalBlocker blocker(combo);
        combo->setCurrentIndex(HubKeyfobFunctionItem(bytes[0]));
    }
    recipientTable_.load(model_.records.hubKeyfobConfig);
    ShowHubDoubleClick();
    Q_EMIT shown();
}

void HubKeyfobTab::ShowHubDoubleClick() {
    const QSignalBlocker blocker(doubleClick);
    doubleClick->setChecked(image_.keyfobDoubleClick != 0);
}

// Both codecs keep the bare tab pointer, so the tab has to outlive their use.
void InstallHubKeyfobCodecs(PageCodecs& codecs, HubKeyfobTab* tab) {
    codecs.install(step::GUIToHubKeyfobConfig, [tab] { tab->GUIToHubKeyfobConfig(); });
    codecs.install(step::HubKeyfobConfigToGUI, [tab] { tab->HubKeyfobConfigToGUI(); });
}

} // namespace kyr
