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

    c_.clockcorrect = new QSpinBox;
    c_.clockcorrect->setObjectName(QStringLiteral("clockcorrect"));
    c_.clockcorrect->setRange(-90, 90);
    c_.gmtvalue = new QSpinBox;
    c_.gmtvalue->setObjectName(QStringLiteral("gmtvalue"));
    c_.gmtvalue->setRange(-24, 24);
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
    connect(c_.NTPsychro, &QGroupBox::toggled, this, [this] { NTPsychroCheckBoxClick(); });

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
    NTPsychroCheckBoxClick();
}

void ClockPanel::NTPsychroCheckBoxClick() {
    const bool on = c_.NTPsychro->isChecked();
    c_.ntpserverLabel->setVisible(on);
    c_.ntpserverURL->setVisible(on);
}

GeneralOptionsCodec::View ClockPanel::view() {
    GeneralOptionsCodec::View v;
    const kit::Field time = KYR_FIELD(GeneralOptions, timeOptions);
    v.options.add(kit::spinKeepingLoaded(c_.clockcorrect, KYR_FIELD(GeneralOptions, clockCorrection), kit::Sign::Signed));
    v.options.add(kit::spinKeepingLoaded(c_.gmtvalue, KYR_FIELD(GeneralOptions, timeZone), kit::Sign::Signed));
    v.options.add(kit::check(c_.winter_summerchange, time, TimeOption::SummerTime));
    v.options.add(kit::check(c_.NTPsychro, time, TimeOption::TimeServer));
    v.options.add(kit::check(c_.gsmtimeupdate, time, TimeOption::GsmTime));

    // The host: at most 60 bytes of UTF-8; one shorter than 5 characters is replaced by the
    // default host when it is stored, whether or not synchronisation is on.
    QLineEdit* host = c_.ntpserverURL;
    host->setValidator(new kit::FieldWidthValidator(TimeServerHostWidth, kit::TextCoding::Utf8, host));
    Feedback* feedback = &feedback_;
    v.wifi.add(kit::Binding{KYR_FIELD(WifiSettings, timeServerHost), {host},
                            [host](const uint8_t* f) { host->setText(Utf8FieldToText(f, TimeServerHostWidth)); },
                            [host, feedback](uint8_t* f) {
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
