/*
 * Builds the controls for the clock, the time zone and the time server, and describes to the
 * general options codec how they map onto two shared records. The constructor makes the controls
 * and the visibility rule; the view built afterwards holds pointers to them and to the panel, not
 * their values. The codec loads and stores through that view later on, so the panel must live as
 * long as the codec uses it. After a load the view runs the visibility rule again.
 */
#include "pages/options/clock_panel.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QVBoxLayout>

#include "image/feedback.h"
#include "image/options_records.h"
#include "image/program_defaults.h"
#include "image/text_fields.h"
#include "image/texts.h"

namespace kyr {

ClockPanel::ClockPanel(Feedback& feedback, QWidget* parent) : QGroupBox(parent), feedback_(feedback) {
    setObjectName(QStringLiteral("clockPanel"));
    auto* captions = new kit::Captions(this);
    captions->title(this, QStringLiteral("CAP_clock_group"));

    // The controls start without a parent; the layouts further down hand them to the group box or
    // the panel, which then owns them.
    c_.clockcorrect = new QSpinBox;
    c_.clockcorrect->setObjectName(QStringLiteral("clockcorrect"));
    c_.gmtvalue = new QSpinBox;
    c_.gmtvalue->setObjectName(QStringLiteral("gmtvalue"));
    // The same rows are passed to the bindings in view(), so the limits of the edit and the stored
    // field come from one place.
    kit::ApplyRange(c_.clockcorrect, general_option_rows::clockCorrection);
    kit::ApplyRange(c_.gmtvalue, general_option_rows::timeZone);
    c_.winter_summerchange = new QCheckBox;
    captions->text(c_.winter_summerchange, QStringLiteral("CAP_clock_summer_time"));
    c_.gsmtimeupdate = new QCheckBox;
    captions->text(c_.gsmtimeupdate, QStringLiteral("CAP_clock_gsm_time"));

    c_.NTPsychro = new QGroupBox;
    c_.NTPsychro->setObjectName(QStringLiteral("NTPsychro"));
    c_.NTPsychro->setCheckable(true);
    captions->title(c_.NTPsychro, QStringLiteral("CAP_clock_time_server"));
    c_.ntpserverLabel = new QLabel;
    captions->text(c_.ntpserverLabel, QStringLiteral("CAP_clock_server_host"));
    c_.ntpserverURL = new QLineEdit;
    c_.ntpserverURL->setObjectName(QStringLiteral("ntpserverURL"));
    c_.ntpserverLabel->setBuddy(c_.ntpserverURL);
    auto* ntp = new QGridLayout(c_.NTPsychro);
    ntp->addWidget(c_.ntpserverLabel, 0, 0);
    ntp->addWidget(c_.ntpserverURL, 0, 1);
    ntp->setColumnStretch(1, 1);
    rules_ = new kit::Rules(this);
    // An unchecked group box merely greys its children; this rule hides the host and its label as
    // well.
    rules_->visibleWhen({c_.ntpserverLabel, c_.ntpserverURL}, [this] { return c_.NTPsychro->isChecked(); });
    rules_->watch(QList<QObject*>{c_.NTPsychro});

    auto* form = new QGridLayout;
    auto* correctionLabel = new QLabel;
    captions->text(correctionLabel, QStringLiteral("CAP_clock_correction"));
    correctionLabel->setBuddy(c_.clockcorrect);
    auto* zoneLabel = new QLabel;
    captions->text(zoneLabel, QStringLiteral("CAP_clock_time_zone"));
    zoneLabel->setBuddy(c_.gmtvalue);
    form->addWidget(correctionLabel, 0, 0);
    form->addWidget(c_.clockcorrect, 0, 1);
    form->addWidget(zoneLabel, 1, 0);
    form->addWidget(c_.gmtvalue, 1, 1);
    form->setColumnStretch(2, 1);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(c_.winter_summerchange);
    layout->addWidget(c_.gsmtimeupdate);
    layout->addWidget(c_.NTPsychro);
    // A group box starts checked when it is made checkable, so the rule is run once to match that
    // state before anything is loaded.
    NTPsychroCheckBoxClick();
}

void ClockPanel::NTPsychroCheckBoxClick() { rules_->run(); }

GeneralOptionsCodec::View ClockPanel::view() {
    GeneralOptionsCodec::View v;
    namespace go = general_option_rows;
    v.options.add(kit::spinKeepingLoaded(c_.clockcorrect, go::clockCorrection));
    v.options.add(kit::spinKeepingLoaded(c_.gmtvalue, go::timeZone));
    // The cast picks the overload for buttons; the time-server group box is no button and needs
    // another one.
    v.options.add(kit::check(static_cast<QAbstractButton*>(c_.winter_summerchange), go::summerTime));
    v.options.add(kit::check(c_.NTPsychro, go::timeServer));
    v.options.add(kit::check(static_cast<QAbstractButton*>(c_.gsmtimeupdate), go::gsmTime));

    // The host: at most 60 bytes of UTF-8; one shorter than 5 characters is replaced by the
    // default host when it is stored, whether or not synchronisation is on.
    QLineEdit* host = c_.ntpserverURL;
    // A maximum length on the edit would count characters, not bytes: 40 letters of two bytes each
    // need 80 bytes and do not fit.
    host->setValidator(new kit::FieldWidthValidator(TimeServerHostWidth, kit::TextCoding::Utf8, host));
    Feedback* feedback = &feedback_;
    v.wifi.add(kit::Binding{wifi_rows::timeServerHost.field, {host},
                            [host](const uint8_t* f) { host->setText(Utf8FieldToText(f, TimeServerHostWidth)); },
                            [host, feedback](uint8_t* f) {
                                // "ab.c" has 4 characters and is replaced, "a.com" has 5 and is
                                // kept. The default goes into the edit first, so the user sees
                                // what is stored by the line below.
                                if (host->text().size() < TimeServerHostMinimum) {
                                    feedback->errorBox(Tr(QStringLiteral("MSG_ntp_host_invalid")));
                                    host->setText(ProgramDefaults::current().timeServerHost);
                                }
                                TextToUtf8Field(host->text(), f, TimeServerHostWidth);
                            }});
    v.afterShow = [this] { NTPsychroCheckBoxClick(); };
    return v;
}

} // namespace kyr
