/*
 * Edits the records of one kind of environment sensor, one sensor at a time. The descriptor kind_
 * supplies field positions, ranges, caption keys and which optional controls exist, so the same
 * class serves different kinds. buildEditor creates the controls and registers their bindings in
 * table_; SensorToGUI loads a record through that table and GUIToSensor stores it, both also
 * handed to browser_ as callbacks. Live readings are kept apart in readings_ and painted for the
 * selected sensor.
 */
#include "pages/sensors/sensor_tab.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "image/settings_model.h"
#include "image/text_fields.h"
#include "image/texts.h"
#include "pages/notify/sendreq_window.h"
#include "pages/sensors/decimal_binding.h"
#include "online/status_grid.h"
#include "pages/sensors/record_list.h"
#include "pages/sensors/sensor_status_rows.h"
#include "widgets/record_browser.h"

namespace kyr {

namespace {

// Forms the numbered caption identifiers: prefix "CAP_x" and index 2 give "CAP_x_2".
QString key(const char* prefix, int index) { return QString::fromLatin1(prefix) + u'_' + QString::number(index); }

} // namespace

SensorTab::SensorTab(const EnvSensorKind& kind, SettingsModel& model, DialogAccess notificationDialog, QWidget* parent)
    : QWidget(parent), kind_(kind), model_(model), dialog_(std::move(notificationDialog)) {
    // The key is converted with its explicit length, so it need not end in a null character.
    const QString k = QString::fromLatin1(kind.key.data(), qsizetype(kind.key.size()));
    setObjectName(k + QStringLiteral("tab"));
    captions_ = new kit::Captions(this);

    // buildEditor runs here before browser_ is created, so nothing in it may call selected(),
    // directly or through showKeptReading.
    c_.list = kit::PlaceRecordList(this, k + QStringLiteral("list"), buildEditor());

    // The tab writes its own captions: the list shows the name, or the number alone.
    browser_ = new kit::RecordBrowser(c_.list, nullptr, this);
    // The callbacks are in place before rebuild creates the entries; RefreshList then writes the
    // captions from the stored records.
    browser_->show = [this](int n) { SensorToGUI(n); };
    browser_->store = [this](int n) { GUIToSensor(n); };
    browser_->name = [this](int n) { return sensorName(n); };
    browser_->rebuild(EnvSensorCount);
    RefreshList();
}

// Creates the controls first and lays them out afterwards, since the labels need their buddy
// widgets to exist. Each bound control is added to table_ where it is made, so a new field needs
// both a binding and a place in one of the group boxes.
QWidget* SensorTab::buildEditor() {
    const QString k = QString::fromLatin1(kind_.key.data(), qsizetype(kind_.key.size()));
    auto* content = new QWidget;
    auto* outer = new QVBoxLayout(content);
    c_.caption = new QLabel;
    kit::SetTitleFont(c_.caption);
    outer->addWidget(c_.caption);

    // The shown sensor's live reading, one row under the column captions.
    c_.statusGrid = new TableGrid(SensorStatusGridName(kind_.kind), 1, SensorReadingColumnIds(kind_.kind));
    c_.statusGrid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The lambda captures the grid and the kind by value because captions_ keeps it after this
    // method has returned. The columns are fitted before their widths are summed, and the last
    // section must not stretch, or the fixed size would not match the columns.
    auto fitGrid = [grid = c_.statusGrid, kind = kind_.kind] {
        grid->retranslate();
        FitSensorReadingColumns(*grid, 0, kind);
        grid->horizontalHeader()->setStretchLastSection(false);
        int width = 2 * grid->frameWidth();
        for (int c = 0; c < grid->columnCount(); ++c) width += grid->columnWidth(c);
        grid->setFixedSize(width, 2 * grid->frameWidth() + grid->horizontalHeader()->sizeHint().height() + grid->rowHeight(0));
    };
    fitGrid();
    captions_->custom(fitGrid);
    outer->addWidget(c_.statusGrid);

    auto label = [this](const char* captionKey, QWidget* buddy) {
        auto* l = new QLabel;
        captions_->text(l, QString::fromLatin1(captionKey));
        l->setBuddy(buddy);
        return l;
    };
    auto decimalBox = [&](const ValueRow& row, const QString& name) {
        auto* box = new QDoubleSpinBox;
        box->setObjectName(name);
        table_.add(kit::decimal(box, row));
        return box;
    };
    auto modeCombo = [&](const FieldRow& row, const QString& name) {
        auto* combo = new QComboBox;
        combo->setObjectName(name);
        QStringList keys;
        for (int i = 0; i < SensorMode::Count; ++i) keys << key(kind_.modeKey, i);
        captions_->items(combo, keys);
        table_.add(kit::choice(combo, row.field));
        return combo;
    };

    c_.name = new QLineEdit;
    c_.name->setObjectName(k + QStringLiteral("_name"));
    table_.add(kit::text(c_.name, TextRow(kind_.name, SensorNameWidth, "CAP_sensors_name"), kit::TextCoding::Utf8));
    // textEdited reports typing only, not setText, so loading a record into the box does not run
    // nameChange.
    connect(c_.name, &QLineEdit::textEdited, this, [this] { nameChange(); });

    c_.modeA = modeCombo(kind_.modeA, k + QStringLiteral("a_mode"));
    c_.levelA = decimalBox(kind_.levelA, k + QStringLiteral("1_val"));
    c_.modeB = modeCombo(kind_.modeB, k + QStringLiteral("b_mode"));
    c_.levelB = decimalBox(kind_.levelB, k + QStringLiteral("2_val"));
    c_.hysteresis = decimalBox(kind_.hysteresis, k + QStringLiteral("_hyst"));
    // A field size of 0 in the descriptor means that the kind lacks the value. The control is then
    // not created, so each later use has to stay under the same test.
    const bool hasGradient = kind_.gradient.field.size != 0;
    const bool hasOffset = kind_.offset.field.size != 0;
    if (hasGradient) c_.gradient = decimalBox(kind_.gradient, k + QStringLiteral("_grad"));
    if (hasOffset) c_.offset = decimalBox(kind_.offset, k + QStringLiteral("_offset"));
    c_.interval = new kit::TrackEdit(int(kind_.interval.minimum), int(kind_.interval.maximum));
    c_.interval->setObjectName(k + QStringLiteral("_interval"));
    table_.add(kit::spinKeepingLoaded(c_.interval, kind_.interval));
    c_.source = new QComboBox;
    c_.source->setObjectName(k + QStringLiteral("sensor_map"));
    {
        QStringList keys;
        for (int i = 0; i < kind_.sourceCount; ++i) keys << key(kind_.sourceKey, i);
        captions_->items(c_.source, keys);
    }
    table_.add(kit::choice(c_.source, kind_.source.field));
    c_.number = decimalBox(kind_.number, k + QStringLiteral("sensor_id"));

    c_.options = new QListWidget;
    c_.options->setObjectName(k + QStringLiteral("_options"));
    kit::FillCheckList(c_.options, kind_.options.bitCount,
                       [this](int bit) { return Tr(key(kind_.optionKey, bit)); }, captions_);
    // The height is taken after the list is filled, since sizeHintForRow needs an existing row.
    // One row is added to spare: four options at 18 pixels a row give 18 * 5 + 4 = 94.
    c_.options->setMinimumHeight(c_.options->sizeHintForRow(0) * (kind_.options.bitCount + 1) + 4);
    c_.options->setMaximumHeight(c_.options->minimumHeight());
    table_.add(kit::checkList(c_.options, kind_.options));

    auto button = [this](const char* captionKey, const QString& name, Notification which) {
        auto* b = new QPushButton;
        b->setObjectName(name);
        captions_->text(b, QString::fromLatin1(captionKey));
        connect(b, &QPushButton::clicked, this, [this, which] { showNotification(which); });
        return b;
    };
    c_.notifyA = button("CAP_sensors_notify_a", k + QStringLiteral("_anotify"), Notification::A);
    c_.notifyB = button("CAP_sensors_notify_b", k + QStringLiteral("_bnotify"), Notification::B);
    // The gradient's notification has its own field and its own test, apart from hasGradient; that
    // is why the layout below checks the button's pointer before placing it.
    if (kind_.notifyGradient.size != 0)
        c_.notifyGradient = button("CAP_sensors_notify_gradient", k + QStringLiteral("_gradnotify"), Notification::Gradient);
    c_.notifyFailure = button("CAP_sensors_notify_failure", k + QStringLiteral("_sensorfail"), Notification::Failure);

    // Sensor: name, source and number.
    auto* sensorBox = new QGroupBox;
    captions_->title(sensorBox, QStringLiteral("CAP_sensors_sensor"));
    auto* sensorGrid = new QGridLayout(sensorBox);
    sensorGrid->addWidget(label("CAP_sensors_name", c_.name), 0, 0);
    sensorGrid->addWidget(c_.name, 0, 1);
    sensorGrid->addWidget(label("CAP_sensors_source", c_.source), 1, 0);
    sensorGrid->addWidget(c_.source, 1, 1);
    sensorGrid->addWidget(label("CAP_sensors_number", c_.number), 2, 0);
    sensorGrid->addWidget(c_.number, 2, 1);
    if (hasOffset) {
        sensorGrid->addWidget(label("CAP_sensors_offset", c_.offset), 3, 0);
        sensorGrid->addWidget(c_.offset, 3, 1);
    }
    sensorGrid->setColumnStretch(1, 1);

    // Alarms: mode, level and notification per row, then hysteresis and gradient.
    auto* alarmBox = new QGroupBox;
    captions_->title(alarmBox, QStringLiteral("CAP_sensors_alarms"));
    auto* alarms = new QGridLayout(alarmBox);
    alarms->addWidget(label("CAP_sensors_level_a", c_.modeA), 0, 0);
    alarms->addWidget(c_.modeA, 0, 1);
    alarms->addWidget(c_.levelA, 0, 2);
    alarms->addWidget(c_.notifyA, 0, 3);
    alarms->addWidget(label("CAP_sensors_level_b", c_.modeB), 1, 0);
    alarms->addWidget(c_.modeB, 1, 1);
    alarms->addWidget(c_.levelB, 1, 2);
    alarms->addWidget(c_.notifyB, 1, 3);
    alarms->addWidget(label("CAP_sensors_hysteresis", c_.hysteresis), 2, 0);
    alarms->addWidget(c_.hysteresis, 2, 2);
    // The running row puts the failure button directly below whatever is present: in row 4 with a
    // gradient, in row 3 without one.
    int row = 3;
    if (hasGradient) {
        alarms->addWidget(label("CAP_sensors_gradient", c_.gradient), row, 0, 1, 2);
        alarms->addWidget(c_.gradient, row, 2);
        if (c_.notifyGradient) alarms->addWidget(c_.notifyGradient, row, 3);
        ++row;
    }
    alarms->addWidget(c_.notifyFailure, row, 3);
    alarms->setColumnStretch(1, 1);

    // Logging.
    auto* logBox = new QGroupBox;
    captions_->title(logBox, QStringLiteral("CAP_sensors_logging"));
    auto* log = new QGridLayout(logBox);
    log->addWidget(label("CAP_sensors_interval", c_.interval), 0, 0);
    log->addWidget(c_.interval, 0, 1);
    log->addWidget(c_.options, 1, 0, 1, 2);
    log->setColumnStretch(1, 1);

    outer->addWidget(sensorBox);
    outer->addWidget(alarmBox);
    outer->addWidget(logBox);
    outer->addStretch(1);
    return content;
}

// The spans point into the model's records, so writing through them changes the configuration at
// once, even though these methods are const.
std::span<uint8_t> SensorTab::section() const { return RecordOf(model_.records, kind_.section); }
// The methods that use this test for an empty span before touching the bytes; a new caller has to
// do the same, as selected() may not name a sensor.
std::span<uint8_t> SensorTab::record(int n) const { return SensorRecord(kind_, section(), n); }

int SensorTab::selected() const { return browser_->current(); }

// The bytes are reset first, because the captions and the editor are both filled from them. The
// final SensorToGUI replaces the old control values, which a later store would otherwise write
// over the reset record.
void SensorTab::ResetSensors() {
    ResetSensorSection(kind_, section());
    browser_->setCurrent(0);
    RefreshList();
    SensorToGUI(0);
}

// Captions come from the stored section, so a name that is typed but not yet stored is not picked
// up here.
void SensorTab::RefreshList() {
    kit::RefreshRecordList(*browser_, EnvSensorCount, [this](int n) { return SensorListCaption(kind_, section(), n); });
}

// An empty record leaves the editor as it was. The live row is painted for selected(), not for n,
// so the list must already stand on n when this is called with readings at hand.
void SensorTab::SensorToGUI(int n) {
    std::span<uint8_t> r = record(n);
    if (r.empty()) return;
    table_.load(r);
    c_.caption->setText(SensorListCaption(kind_, section(), n));
    browser_->markShown();
    if (readings_) showKeptReading();
}

// Without a default label the compiler can warn when a new kind is not handled; a value outside
// the enum gives an empty name.
QString SensorStatusGridName(SensorKind kind) {
    switch (kind) {
    case SensorKind::Temperature: return QStringLiteral("temperaturegrid");
    case SensorKind::Humidity: return QStringLiteral("humiditygrid");
    case SensorKind::Co2: return QStringLiteral("co2grid");
    case SensorKind::Tvoc: return QStringLiteral("tvocgrid");
    }
    return QString();
}

// Keeps its own copy, so moving to another sensor can paint that sensor's reading without a new
// call. A null pointer drops the copy and empties the row.
void SensorTab::ShowReading(const EnvSensorReadings* readings) {
    if (readings) readings_ = *readings;
    else readings_.reset();
    showKeptReading();
}

// Covers the cases with nothing to paint, no readings or no valid selection, by clearing the row
// instead of leaving the last values in it.
void SensorTab::showKeptReading() {
    const int n = selected();
    if (!readings_ || n < 0 || n >= EnvSensorCount) {
        ClearSensorRow(*c_.statusGrid, 0, 0, kind_.kind);
        return;
    }
    ShowSensorRow(*c_.statusGrid, 0, 0, kind_.kind, EnvSensorRowOf(*readings_, EnvKindOf(kind_.kind), n));
}

// Decodes the name from the record, not from the edit box, and gives an empty string when there is
// no such record.
QString SensorTab::sensorName(int n) const {
    std::span<uint8_t> r = record(n);
    return r.empty() ? QString() : Utf8FieldToText(r.data() + kind_.name.offset, SensorNameWidth);
}

// Until this runs, edits to the bound controls exist only in the controls; the record keeps its
// former bytes.
void SensorTab::GUIToSensor(int n) {
    std::span<uint8_t> r = record(n);
    if (r.empty()) return;
    table_.store(r);
}

void SensorTab::selectSensor(int n) { browser_->select(n); }

// Only the list entry follows the typing. The record and the title above the editor keep the
// former name until the sensor is stored and shown again.
void SensorTab::nameChange() {
    const int n = selected();
    if (n < 0 || n >= EnvSensorCount) return;
    kit::ShowTypedName(*browser_, n, c_.name->text());
}

// The number counts from 1: with index 4 selected, the gradient caption is the text of IDS_694
// followed by 5. Failure captions are numbered for temperature and humidity only; the remaining
// cases use the text now in the name box, stored or not.
QString SensorTab::notificationCaption(Notification which) const {
    const int number = selected() + 1;
    switch (which) {
    case Notification::Gradient: return Tr(QStringLiteral("IDS_694")) + QString::number(number);
    case Notification::Failure:
        if (kind_.kind == SensorKind::Temperature || kind_.kind == SensorKind::Humidity)
            return Tr(QStringLiteral("IDS_695")) + QString::number(number);
        return c_.name->text();
    default: return c_.name->text();
    }
}

// Notifications bypass table_: the dialog is handed the one at the chosen field of the selected
// record. Nothing opens without a valid record, for a field of size 0, or when the tab was given
// no access to the dialog.
void SensorTab::showNotification(Notification which) {
    Field field;
    switch (which) {
    case Notification::A: field = kind_.notifyA; break;
    case Notification::B: field = kind_.notifyB; break;
    case Notification::Gradient: field = kind_.notifyGradient; break;
    case Notification::Failure: field = kind_.notifyFailure; break;
    }
    std::span<uint8_t> r = record(selected());
    if (r.empty() || field.size == 0 || !dialog_) return;
    dialog_().ShowNotificationDialog(notificationCaption(which), NotificationAt(r, field));
}

} // namespace kyr
