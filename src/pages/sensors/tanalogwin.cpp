#include "pages/sensors/tanalogwin.h"

#include <cmath>
#include <QButtonGroup>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QVBoxLayout>

#include "image/bytes.h"
#include "image/texts.h"
#include "pages/notify/sendreq_window.h"
#include "pages/sensors/decimal_binding.h"
#include "widgets/bar_value.h"

namespace kyr {

Tanalogwin::Tanalogwin(QWidget* parent) : ShellWindow(QStringLiteral("CAP_win_Tanalogwin"), parent) {
    captions_ = new kit::Captions(this);
    auto label = [this](const char* key, QWidget* buddy = nullptr) {
        auto* l = new QLabel;
        captions_->text(l, QString::fromLatin1(key));
        if (buddy) l->setBuddy(buddy);
        return l;
    };
    auto decimalBox = [this](const ValueRow& row, const char* name) {
        auto* box = new QDoubleSpinBox;
        box->setObjectName(QString::fromLatin1(name));
        table_.add(kit::decimal(box, row));
        return box;
    };
    auto modeCombo = [this](const FieldRow& row, const char* name) {
        auto* combo = new QComboBox;
        combo->setObjectName(QString::fromLatin1(name));
        captions_->items(combo, {QStringLiteral("CAP_analog_mode_0"), QStringLiteral("CAP_analog_mode_1"),
                                 QStringLiteral("CAP_analog_mode_2")});
        table_.add(kit::choice(combo, row.field));
        return combo;
    };
    auto spin = [this](const FieldRow& row, const char* name) {
        auto* box = new QSpinBox;
        box->setObjectName(QString::fromLatin1(name));
        table_.add(kit::spinKeepingLoaded(box, row));
        return box;
    };

    c_.name = new QLineEdit;
    c_.name->setObjectName(QStringLiteral("analog_name"));
    table_.add(kit::text(c_.name, analog_rows::name, kit::TextCoding::Utf8));
    c_.unit = new QLineEdit;
    c_.unit->setObjectName(QStringLiteral("jedn_U"));
    table_.add(kit::text(c_.unit, analog_rows::unit, kit::TextCoding::Utf8));
    connect(c_.unit, &QLineEdit::textChanged, this, [this] { AnalogUnitLabels(); });

    c_.voltage = new QRadioButton(QStringLiteral("0-10V"));
    c_.voltage->setObjectName(QStringLiteral("analog_type_voltage"));
    c_.current = new QRadioButton(QStringLiteral("4-20mA"));
    c_.current->setObjectName(QStringLiteral("analog_type_current"));
    c_.voltage->setChecked(true);
    {
        auto* group = new QButtonGroup(this);
        group->addButton(c_.voltage, 0);
        group->addButton(c_.current, 1);
        const Field field = analog_rows::inputType.field;
        kit::Binding b{field, {c_.voltage, c_.current}, {}, {}};
        b.show = [this](const uint8_t* f) { (f[0] & 1u ? c_.current : c_.voltage)->setChecked(true); };
        b.store = [this](uint8_t* f) { f[0] = uint8_t((f[0] & ~1u) | (c_.current->isChecked() ? 1u : 0u)); };
        table_.add(b);
        connect(c_.current, &QRadioButton::toggled, this, [this](bool on) { inputTypeChange(on); });
    }

    c_.modeA = modeCombo(analog_rows::modeA, "analog1_type");
    c_.levelA = decimalBox(analog_rows::levelA, "analog1_val");
    c_.modeB = modeCombo(analog_rows::modeB, "analog2_type");
    c_.levelB = decimalBox(analog_rows::levelB, "analog2_val");
    c_.gradient = decimalBox(analog_rows::gradient, "analoggrad_val");
    c_.hysteresis = decimalBox(analog_rows::hysteresis, "hist_U");
    c_.delay = spin(analog_rows::delay, "delay_U");
    c_.measured1 = spin(analog_rows::point1Measured, "xa");
    c_.measured2 = spin(analog_rows::point2Measured, "xb");
    c_.physical1 = decimalBox(analog_rows::point1Physical, "ya");
    c_.physical2 = decimalBox(analog_rows::point2Physical, "yb");

    // Only what the record holds is offered: the value in the message text.
    c_.options = new QListWidget;
    c_.options->setObjectName(QStringLiteral("opcje_U"));
    kit::FillCheckList(c_.options, 1, [](int) { return Tr(QStringLiteral("CAP_analog_value_in_message")); }, captions_);
    c_.options->setMaximumHeight(c_.options->sizeHintForRow(0) + 8);
    table_.add(kit::checkList(c_.options, analog_rows::valueInMessage));

    for (auto& l : c_.unitLabels) l = new QLabel;
    c_.gradientUnit = new QLabel;
    c_.measuredUnit1 = new QLabel(QStringLiteral("mV"));
    c_.measuredUnit1->setObjectName(QStringLiteral("jednostka"));
    c_.measuredUnit2 = new QLabel(QStringLiteral("mV"));

    auto button = [this](const char* key, const char* name) {
        auto* b = new QPushButton;
        b->setObjectName(QString::fromLatin1(name));
        captions_->text(b, QString::fromLatin1(key));
        return b;
    };
    c_.notifyA = button("CAP_sensors_notify_a", "analogwysokibutton");
    c_.notifyB = button("CAP_sensors_notify_b", "analogniskibutton");
    c_.notifyGradient = button("CAP_sensors_notify_gradient", "analoggradientbutton");
    c_.save = button("CAP_analog_save", "saveanalogsettings");
    connect(c_.notifyA, &QPushButton::clicked, this, [this] { showNotification(Notification::A); });
    connect(c_.notifyB, &QPushButton::clicked, this, [this] { showNotification(Notification::B); });
    connect(c_.notifyGradient, &QPushButton::clicked, this, [this] { showNotification(Notification::Gradient); });
    connect(c_.save, &QPushButton::clicked, this, [this] { saveanalogsettingsClick(); });

    c_.gauge = new QProgressBar;
    c_.gauge->setObjectName(QStringLiteral("analoggauge"));
    c_.gauge->setRange(0, 1000);
    c_.gauge->setValue(0);
    c_.gauge->setTextVisible(false);
    c_.gaugeMinimum = new QLabel;
    c_.gaugeMaximum = new QLabel;
    c_.gaugeText = new QLabel;
    c_.gaugeText->setAlignment(Qt::AlignCenter);

    // Input: name, type, unit, options.
    auto* inputBox = new QGroupBox;
    captions_->title(inputBox, QStringLiteral("CAP_analog_input"));
    auto* input = new QGridLayout(inputBox);
    input->addWidget(label("CAP_analog_name", c_.name), 0, 0);
    input->addWidget(c_.name, 0, 1, 1, 2);
    input->addWidget(label("CAP_analog_type"), 1, 0);
    input->addWidget(c_.voltage, 1, 1);
    input->addWidget(c_.current, 1, 2);
    input->addWidget(label("CAP_analog_unit", c_.unit), 2, 0);
    input->addWidget(c_.unit, 2, 1);
    input->addWidget(label("CAP_analog_delay", c_.delay), 3, 0);
    input->addWidget(c_.delay, 3, 1);
    input->addWidget(c_.options, 4, 0, 1, 3);
    input->setColumnStretch(2, 1);

    // Scaling: two points from the measured value to the physical value.
    auto* scaleBox = new QGroupBox;
    captions_->title(scaleBox, QStringLiteral("CAP_analog_scaling"));
    auto* scale = new QGridLayout(scaleBox);
    scale->addWidget(label("CAP_analog_point1"), 0, 0);
    scale->addWidget(c_.measured1, 0, 1);
    scale->addWidget(c_.measuredUnit1, 0, 2);
    scale->addWidget(c_.physical1, 0, 3);
    scale->addWidget(c_.unitLabels[3], 0, 4);
    scale->addWidget(label("CAP_analog_point2"), 1, 0);
    scale->addWidget(c_.measured2, 1, 1);
    scale->addWidget(c_.measuredUnit2, 1, 2);
    scale->addWidget(c_.physical2, 1, 3);
    scale->addWidget(c_.unitLabels[4], 1, 4);

    // Alarms.
    auto* alarmBox = new QGroupBox;
    captions_->title(alarmBox, QStringLiteral("CAP_sensors_alarms"));
    auto* alarms = new QGridLayout(alarmBox);
    alarms->addWidget(label("CAP_sensors_level_a", c_.modeA), 0, 0);
    alarms->addWidget(c_.modeA, 0, 1);
    alarms->addWidget(c_.levelA, 0, 2);
    alarms->addWidget(c_.unitLabels[0], 0, 3);
    alarms->addWidget(c_.notifyA, 0, 4);
    alarms->addWidget(label("CAP_sensors_level_b", c_.modeB), 1, 0);
    alarms->addWidget(c_.modeB, 1, 1);
    alarms->addWidget(c_.levelB, 1, 2);
    alarms->addWidget(c_.unitLabels[1], 1, 3);
    alarms->addWidget(c_.notifyB, 1, 4);
    alarms->addWidget(label("CAP_sensors_gradient", c_.gradient), 2, 0, 1, 2);
    alarms->addWidget(c_.gradient, 2, 2);
    alarms->addWidget(c_.gradientUnit, 2, 3);
    alarms->addWidget(c_.notifyGradient, 2, 4);
    alarms->addWidget(label("CAP_sensors_hysteresis", c_.hysteresis), 3, 0, 1, 2);
    alarms->addWidget(c_.hysteresis, 3, 2);
    alarms->addWidget(c_.unitLabels[2], 3, 3);

    c_.gaugeArea = new QWidget;
    c_.gaugeArea->setObjectName(QStringLiteral("analoggaugearea"));
    auto* gaugeColumn = new QVBoxLayout(c_.gaugeArea);
    gaugeColumn->setContentsMargins(0, 0, 0, 0);
    auto* gaugeRow = new QHBoxLayout;
    gaugeRow->addWidget(c_.gaugeMinimum);
    gaugeRow->addWidget(c_.gauge, 1);
    gaugeRow->addWidget(c_.gaugeMaximum);
    gaugeColumn->addLayout(gaugeRow);
    gaugeColumn->addWidget(c_.gaugeText);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(c_.save);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(inputBox);
    layout->addWidget(scaleBox);
    layout->addWidget(alarmBox);
    layout->addWidget(c_.gaugeArea);
    layout->addStretch(1);
    layout->addLayout(buttons);

    AnalogUnitLabels();
    showGauge();
}

void Tanalogwin::attach(AnalogInputRecord* record, DialogAccess notificationDialog) {
    record_ = record;
    dialog_ = std::move(notificationDialog);
    AnalogToGUI();
}

void Tanalogwin::AnalogToGUI() {
    if (!record_) return;
    // The type's proposal must not run here: the record's points replace it.
    table_.load(*record_);
    const bool current = c_.current->isChecked();
    c_.measuredUnit1->setText(current ? QStringLiteral("mA") : QStringLiteral("mV"));
    c_.measuredUnit2->setText(c_.measuredUnit1->text());
    AnalogUnitLabels();
    const GaugeRange range = AnalogGaugeRange(*record_);
    gaugeMinimum_ = range.minimum;
    gaugeMaximum_ = range.maximum;
    showGauge();
}

bool Tanalogwin::GUIToAnalog() {
    if (!record_) return true;
    table_.store(*record_);
    const GaugeRange range = AnalogGaugeRange(*record_);
    gaugeMinimum_ = range.minimum;
    gaugeMaximum_ = range.maximum;
    showGauge();
    return true;
}

void Tanalogwin::AnalogUnitLabels() {
    const QString u = c_.unit->text();
    for (QLabel* l : c_.unitLabels) l->setText(u'[' + u + u']');
    c_.gradientUnit->setText(u'[' + u + QStringLiteral("]/min"));
}

void Tanalogwin::showGauge() {
    c_.gaugeMinimum->setText(QString::number(gaugeMinimum_));
    c_.gaugeMaximum->setText(QString::number(gaugeMaximum_));
    c_.gaugeText->setText(c_.unit->text());
}

void Tanalogwin::setGaugeValue(double value) {
    // A damaged reading (not a number, infinite) leaves the needle where it was.
    if (!std::isfinite(value)) {
        c_.gaugeText->setText(QStringLiteral("??? ") + c_.unit->text());
        return;
    }
    const double span = gaugeMaximum_ - gaugeMinimum_;
    const double part = span > 0 ? (value - gaugeMinimum_) / span : 0;
    SetBarValue(c_.gauge, int(std::lround(std::clamp(part, 0.0, 1.0) * 1000)));
    // As the online page's row "Wejście AI" shows it.
    c_.gaugeText->setText(QLocale().toString(value, 'f', 1) + u' ' + c_.unit->text());
}

void Tanalogwin::saveanalogsettingsClick() {
    GUIToAnalog();
    if (stored) stored();
    close();
}

void Tanalogwin::inputTypeChange(bool currentInput) {
    const MeasuredRange points = ProposedPoints(currentInput);
    c_.measuredUnit1->setText(currentInput ? QStringLiteral("mA") : QStringLiteral("mV"));
    c_.measuredUnit2->setText(c_.measuredUnit1->text());
    c_.measured1->setValue(points.low);
    c_.measured2->setValue(points.high);
}

void Tanalogwin::showNotification(Notification which) {
    if (!record_ || !dialog_) return;
    switch (which) {
    case Notification::A: dialog_().ShowNotificationDialog(Tr(QStringLiteral("IDS_696")), record_->notifyA); break;
    case Notification::B: dialog_().ShowNotificationDialog(Tr(QStringLiteral("IDS_697")), record_->notifyB); break;
    case Notification::Gradient:
        dialog_().ShowNotificationDialog(Tr(QStringLiteral("IDS_698")), record_->notifyGradient);
        break;
    }
}

void Tanalogwin::showEvent(QShowEvent* event) {
    AnalogToGUI();
    ShellWindow::showEvent(event);
}

} // namespace kyr
