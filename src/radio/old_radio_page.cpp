// The older radio module's page as built (devices, remote controls, temperature sensors and
// the side panel with the module's state), its settings steps and its install; the status
// polls are shown by old_radio_status.cpp, the module's requests sent by
// old_radio_requests.cpp.
#include "radio/old_radio_page.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

#include "image/feedback.h"
#include "image/settings_model.h"
#include "image/step_names.h"
#include "image/texts.h"
#include "online/state_images.h"
#include "pages/options/general_options_codec.h"
#include "pages/options/options_page.h"
#include "radio/old_radio_cells.h"
#include "widgets/bit_bindings.h"
#include "widgets/grid_kit.h"
#include "widgets/page_site.h"

namespace kyr {

namespace {

using old_radio_cells::QhColumns;
using old_radio_cells::QhSettingsColumn;
using old_radio_cells::TempColumns;

// Caption keys numbered from 0, such as CAP_qh_zone_0 and CAP_qh_zone_1 for a count of 2. The
// position in the list equals the number in the key, so reordering the texts behind the keys
// changes what a combo box index means.
QStringList qhKeys(const char* prefix, int count) {
    QStringList out;
    for (int k = 0; k < count; ++k) out << QStringLiteral("%1%2").arg(QString::fromLatin1(prefix)).arg(k);
    return out;
}

// The button comes without text: the caller registers its caption with captions_, so that the text
// follows the language.
QPushButton* qhButton(const char* name) {
    auto* b = new QPushButton;
    b->setObjectName(QString::fromLatin1(name));
    return b;
}

// Numbers start at 1 because they are compared with the grid rows the user sees; code that indexes
// an array with the value has to subtract 1. The maximum itself can be chosen.
QSpinBox* qhSpin(const char* name, int maximum) {
    auto* s = new QSpinBox;
    s->setObjectName(QString::fromLatin1(name));
    s->setRange(1, maximum);
    return s;
}

} // namespace

// The order matters: the builders register their texts with captions_, so it has to exist before
// the first of them runs, and setHeadings() writes into grids from the three tabs and the side
// panel, so it comes after them.
OldRadioPage::OldRadioPage(SettingsModel& model, Feedback& feedback, QWidget* parent)
    : QWidget(parent), model_(model), feedback_(feedback) {
    setObjectName(QStringLiteral("nmib"));
    captions_ = new kit::Captions(this);
    InitOldRadioImage(image_);

    c_.nmibpage = new QTabWidget;
    c_.nmibpage->setObjectName(QStringLiteral("nmibpage"));
    c_.nmibpage->addTab(buildDetectorsTab(), QString());
    c_.nmibpage->addTab(buildRemotesTab(), QString());
    c_.nmibpage->addTab(buildTemperatureTab(), QString());
    // The tabs were added with empty titles. The indexes 0 to 2 are the order of the addTab()
    // calls above, so a tab inserted between them needs the numbers here changed too.
    captions_->custom([this] {
        c_.nmibpage->setTabText(0, Tr(QStringLiteral("CAP_qh_tab_detectors")));
        c_.nmibpage->setTabText(1, Tr(QStringLiteral("CAP_qh_tab_remotes")));
        c_.nmibpage->setTabText(2, Tr(QStringLiteral("CAP_qh_tab_temperature")));
    });

    auto* h = new QHBoxLayout(this);
    h->addWidget(c_.nmibpage, 1);
    h->addWidget(buildSidePanel());
    setHeadings();
    // Texts the page computed from the module's last answer follow a language switch at once;
    // the state cells follow by themselves.
    connect(&TextTable::instance(), &TextTable::languageChanged, this, [this] {
        if (devicesShown_) showDeviceCells();
        if (temperaturesShown_) showTemperatures();
    });
}

// ---- layout -----------------------------------------------------------------------------------

QWidget* OldRadioPage::buildDetectorsTab() {
    auto* w = new QWidget;
    auto* v = new QVBoxLayout(w);
    // The extra row is the heading, and column 0 holds the row numbers. Device i of the image is
    // therefore shown in row i + 1, a shift that both OldRadioTableToGUI() and
    // GUIToOldRadioTable() rely on.
    c_.qhtable = new kit::KitGrid(OldRadioDeviceCount + 1, QhColumns, 1, 1);
    c_.qhtable->setObjectName(QStringLiteral("qhtable"));
    for (int r = 1; r <= OldRadioDeviceCount; ++r)
        for (int col = 1; col < QhColumns; ++col) {
            c_.qhtable->setTextCell(r, col);
            // Cells start as read-only text. OldRadioTableToGUI() later turns columns 9 to 11 into
            // a spin cell and two lists in the rows that hold a detector.
            c_.qhtable->setCellEditable(r, col, false);
        }
    captions_->custom([this] { c_.qhtable->setToolTip(Tr(QStringLiteral("CAP_qh_polarity_hint"))); });
    v->addWidget(c_.qhtable, 1);
    auto* hint = new QLabel;
    hint->setWordWrap(true);
    captions_->text(hint, QStringLiteral("CAP_qh_polarity_hint"));
    v->addWidget(hint);

    c_.qheditgroup = new QGroupBox;
    c_.qheditgroup->setObjectName(QStringLiteral("qheditgroup"));
    captions_->title(c_.qheditgroup, QStringLiteral("CAP_qh_edit_group"));
    auto* g = new QGridLayout(c_.qheditgroup);
    c_.delsensoridbutton = qhButton("delsensoridbutton");
    captions_->text(c_.delsensoridbutton, QStringLiteral("CAP_qh_delete_detector"));
    c_.sensorid = qhSpin("sensorid", OldRadioDeviceCount);
    c_.deleteallsensors = qhButton("deleteallsensors");
    captions_->text(c_.deleteallsensors, QStringLiteral("CAP_qh_delete_all_detectors"));
    g->addWidget(c_.delsensoridbutton, 0, 0);
    g->addWidget(c_.sensorid, 0, 1);
    g->addWidget(c_.deleteallsensors, 1, 0, 1, 2);
    auto* interval = new QGroupBox;
    interval->setObjectName(QStringLiteral("qh_comm"));
    captions_->title(interval, QStringLiteral("CAP_qh_interval"));
    captions_->toolTip(interval, QStringLiteral("CAP_qh_interval_hint"));
    auto* ih = new QHBoxLayout(interval);
    c_.qh_comm = new QButtonGroup(this);
    // The button's id in the group is its index in OldRadioIntervalCodes, so the checked id leads
    // back to the code that the label shows.
    for (int i = 0; i < 3; ++i) {
        auto* r = new QRadioButton(QStringLiteral("%1s").arg(OldRadioIntervalCodes[i]));
        c_.intervals[size_t(i)] = r;
        c_.qh_comm->addButton(r, i);
        ih->addWidget(r);
    }
    // The group is exclusive, so with one button checked from the start the user can change the
    // choice but cannot clear it.
    c_.intervals[1]->setChecked(true);
    g->addWidget(interval, 0, 2, 2, 1);
    auto* linkLoss = new QGroupBox;
    linkLoss->setObjectName(QStringLiteral("pircommlost"));
    captions_->title(linkLoss, QString::fromLatin1(oldRadioLinkLossRow.captionKey));
    auto* lh = new QHBoxLayout(linkLoss);
    // The ids 0 and 1 are the group's choices. No button is checked here, because the value
    // belongs to the general options and reaches the group through generalOptionsBindings().
    c_.pircommlost = new QButtonGroup(this);
    for (int i = 0; i < 2; ++i) {
        auto* r = new QRadioButton;
        captions_->text(r, QStringLiteral("CAP_qh_link_loss_%1").arg(i));
        c_.pircommlost->addButton(r, i);
        lh->addWidget(r);
    }
    g->addWidget(linkLoss, 0, 3, 2, 1);
    g->setColumnStretch(4, 1);
    v->addWidget(c_.qheditgroup);
    connect(c_.delsensoridbutton, &QPushButton::clicked, this, &OldRadioPage::delsensoridbuttonClick);
    connect(c_.deleteallsensors, &QPushButton::clicked, this, &OldRadioPage::deleteallsensorsClick);
    return w;
}

// Returns the scroll area and not the inner widget: the reaction rows, recipients and remote
// controls may need more height than the window gives. The scroll area takes ownership of the
// inner widget.
QWidget* OldRadioPage::buildRemotesTab() {
    auto* inner = new QWidget;
    auto* v = new QVBoxLayout(inner);
    auto* group = new QGroupBox;
    captions_->title(group, QStringLiteral("CAP_qh_buttons_group"));
    auto* g = new QGridLayout(group);
    namespace rows = old_radio_button_rows;
    auto heading = [&](int column, const FieldRow& row) {
        auto* l = new QLabel;
        captions_->text(l, QString::fromLatin1(row.captionKey));
        g->addWidget(l, 0, column);
    };
    heading(1, rows::function);
    heading(2, rows::zone);
    heading(3, rows::smsOn);
    heading(4, rows::smsOff);
    for (int b = 0; b < OldRadioButtonCount; ++b) {
        // The letter goes into the object names: b = 0 gives qh_funa, qh_strefaa, qh_smsa1,
        // qh_smsa2 and add_id_a, and the row is labelled (A).
        const QChar letter = QChar::fromLatin1(char('a' + b));
        ButtonRow& k = c_.buttons[size_t(b)];
        k.function = new QComboBox;
        k.function->setObjectName(QStringLiteral("qh_fun") + letter);
        captions_->items(k.function, qhKeys("CAP_qh_function_", OldRadioFunctionCount));
        k.zone = new QComboBox;
        k.zone->setObjectName(QStringLiteral("qh_strefa") + letter);
        captions_->items(k.zone, qhKeys("CAP_qh_zone_", OldRadioZoneCount));
        k.smsOn = new QLineEdit;
        k.smsOn->setObjectName(QStringLiteral("qh_sms%1%2").arg(letter).arg(1));
        k.smsOff = new QLineEdit;
        k.smsOff->setObjectName(QStringLiteral("qh_sms%1%2").arg(letter).arg(2));
        k.addNumber = new QCheckBox;
        k.addNumber->setObjectName(QStringLiteral("add_id_") + letter);
        captions_->text(k.addNumber, QString::fromLatin1(rows::addNumber.captionKey));
        // Each button has its own table, but the tables share the same field rows. This works
        // because load and store are given the bytes of one button's record, so the field
        // positions are relative to that record.
        kit::BindingTable& t = buttonTables_[size_t(b)];
        t.add(kit::choice(k.function, rows::function));
        t.add(kit::choice(k.zone, rows::zone));
        t.add(kit::check(static_cast<QAbstractButton*>(k.addNumber), rows::addNumber));
        t.add(kit::text(k.smsOn, rows::smsOn, kit::TextCoding::Narrow));
        t.add(kit::text(k.smsOff, rows::smsOff, kit::TextCoding::Narrow));
        // Grid row 0 holds the headings, so button b sits in row b + 1.
        g->addWidget(new QLabel(QStringLiteral("(%1)").arg(QChar::fromLatin1(char('A' + b)))), b + 1, 0);
        g->addWidget(k.function, b + 1, 1);
        g->addWidget(k.zone, b + 1, 2);
        g->addWidget(k.smsOn, b + 1, 3);
        g->addWidget(k.smsOff, b + 1, 4);
        g->addWidget(k.addNumber, b + 1, 5);
    }
    // The two SMS text columns share the spare width; the combo boxes stay at their natural size.
    g->setColumnStretch(3, 1);
    g->setColumnStretch(4, 1);
    v->addWidget(group);

    auto* recipients = new QGridLayout;
    QList<QAbstractButton*> sms, email;
    // The boxes are appended in the order 1 to 8, and kit::bits() gets the lists in that order, so
    // the order of the appends must stay in step with the recipient numbers. Column 0 is left free
    // for the row labels.
    for (int n = 0; n < 8; ++n) {
        auto* s = new QCheckBox(QString::number(n + 1));
        auto* e = new QCheckBox(QString::number(n + 1));
        s->setObjectName(QStringLiteral("qh_sendmask%1").arg(n + 1));
        e->setObjectName(QStringLiteral("qh_sendtoemailmask%1").arg(n + 1));
        c_.qh_sendmask[size_t(n)] = s;
        c_.qh_sendtoemailmask[size_t(n)] = e;
        sms << s;
        email << e;
        recipients->addWidget(s, 0, n + 1);
        recipients->addWidget(e, 1, n + 1);
    }
    namespace actions = old_radio_action_rows;
    recipients->addWidget(kit::RowLabel(captions_, actions::smsRecipients, nullptr), 0, 0);
    recipients->addWidget(kit::RowLabel(captions_, actions::emailRecipients, nullptr), 1, 0);
    recipients->setColumnStretch(9, 1);
    c_.qh_buzzer = new QCheckBox;
    c_.qh_buzzer->setObjectName(QStringLiteral("qh_buzzer"));
    captions_->text(c_.qh_buzzer, QString::fromLatin1(actions::buzzer.captionKey));
    // Unlike the button tables, this one is loaded from and stored into the whole actions record,
    // so its fields are found from the start of that record.
    actionsTable_.add(kit::bits(sms, actions::smsRecipients));
    actionsTable_.add(kit::bits(email, actions::emailRecipients));
    actionsTable_.add(kit::check(static_cast<QAbstractButton*>(c_.qh_buzzer), actions::buzzer));
    v->addLayout(recipients);
    v->addWidget(c_.qh_buzzer);

    auto* remotes = new QHBoxLayout;
    c_.qh_del_pilot = qhButton("qh_del_pilot");
    captions_->text(c_.qh_del_pilot, QStringLiteral("CAP_qh_delete_remote"));
    c_.qh_pilot_nr = qhSpin("qh_pilot_nr", OldRadioRemoteCount);
    c_.qh_del_all = qhButton("qh_del_all");
    captions_->text(c_.qh_del_all, QStringLiteral("CAP_qh_delete_all_remotes"));
    remotes->addWidget(c_.qh_del_pilot);
    remotes->addWidget(c_.qh_pilot_nr);
    remotes->addWidget(c_.qh_del_all);
    remotes->addStretch(1);
    v->addLayout(remotes);
    connect(c_.qh_del_pilot, &QPushButton::clicked, this, &OldRadioPage::qh_del_pilotClick);
    connect(c_.qh_del_all, &QPushButton::clicked, this, &OldRadioPage::qh_del_allClick);

    // One heading row, no fixed column and a single data row. Code that shows a remote control
    // therefore writes to row 1, with columns counted from 0.
    c_.pilotygrid = new kit::KitGrid(2, 8, 1, 0);
    c_.pilotygrid->setObjectName(QStringLiteral("pilotygrid"));
    for (int col = 0; col < 8; ++col) {
        c_.pilotygrid->setTextCell(1, col);
        c_.pilotygrid->setCellEditable(1, col, false);
    }
    // Columns 1 to 5 hold state images and not text. They start as inactive so that the row does
    // not look blank before something is shown in it.
    for (int col = 1; col <= 5; ++col) setImageCell(c_.pilotygrid, 1, col, int(StateImage::Inactive));
    c_.pilotygrid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The height is fixed for one data row, with extra room when the heading is visible. The
    // vertical scroll bar is switched off because there is nothing more to scroll to.
    c_.pilotygrid->setFixedHeight(c_.pilotygrid->horizontalHeader()->isVisible() ? 90 : 70);
    v->addWidget(c_.pilotygrid);
    v->addStretch(1);

    auto* scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setWidget(inner);
    return scroll;
}

QWidget* OldRadioPage::buildTemperatureTab() {
    auto* w = new QWidget;
    auto* v = new QVBoxLayout(w);
    c_.tempgrid = new kit::KitGrid(OldRadioTempSensorCount + 1, TempColumns, 1, 1);
    c_.tempgrid->setObjectName(QStringLiteral("tempgrid"));
    for (int r = 1; r <= OldRadioTempSensorCount; ++r) {
        c_.tempgrid->setFixedCell(r, 0, QStringLiteral("%1.").arg(r));
        // The name column is left out of the read-only loop below, so it can be typed in, while
        // the measured columns from 2 on cannot.
        c_.tempgrid->setTextCell(r, 1, QString(), 20);   // names stay on screen only
        for (int col = 2; col < TempColumns; ++col) {
            c_.tempgrid->setTextCell(r, col);
            c_.tempgrid->setCellEditable(r, col, false);
        }
    }
    v->addWidget(c_.tempgrid, 1);
    auto* group = new QGroupBox;
    captions_->title(group, QStringLiteral("CAP_qh_temperature_group"));
    auto* h = new QHBoxLayout(group);
    c_.delete_temp_sensor = qhButton("delete_temp_sensor");
    captions_->text(c_.delete_temp_sensor, QStringLiteral("CAP_qh_delete_temperature"));
    c_.temp_sensorid = qhSpin("temp_sensorid", 4);
    c_.delete_temp_sensor_al = qhButton("delete_temp_sensor_al");
    captions_->text(c_.delete_temp_sensor_al, QStringLiteral("CAP_qh_delete_all_temperature"));
    h->addWidget(c_.delete_temp_sensor);
    h->addWidget(c_.temp_sensorid);
    h->addWidget(c_.delete_temp_sensor_al);
    h->addStretch(1);
    v->addWidget(group);
    connect(c_.delete_temp_sensor, &QPushButton::clicked, this, &OldRadioPage::delete_temp_sensorClick);
    connect(c_.delete_temp_sensor_al, &QPushButton::clicked, this, &OldRadioPage::delete_temp_sensor_alClick);
    return w;
}

QWidget* OldRadioPage::buildSidePanel() {
    auto* panel = new QWidget;
    auto* v = new QVBoxLayout(panel);
    v->setContentsMargins(0, 0, 0, 0);
    auto* heading = new QLabel;
    captions_->text(heading, QStringLiteral("CAP_qh_status"));
    v->addWidget(heading);
    // There is no heading row here, so status rows count from 0, unlike in the other grids of the
    // page. Column 0 is for captions and column 1 for values.
    c_.qhstat = new kit::KitGrid(8, 2, 0, 1);
    c_.qhstat->setObjectName(QStringLiteral("qhstat"));
    for (int r = 0; r < 8; ++r) {
        c_.qhstat->setTextCell(r, 1);
        c_.qhstat->setCellEditable(r, 1, false);
    }
    c_.qhstat->horizontalHeader()->hide();
    c_.qhstat->verticalHeader()->hide();
    c_.qhstat->fitColumnToText(0, 80);
    c_.qhstat->fitColumnToText(1, 90);
    c_.qhstat->setWidthFollowsColumns(true);
    c_.qhstat->fitToContents();
    v->addWidget(c_.qhstat);

    c_.qhprogram = new QCheckBox;
    c_.qhprogram->setObjectName(QStringLiteral("qhprogram"));
    captions_->text(c_.qhprogram, QStringLiteral("CAP_qh_program"));
    c_.walk = new QCheckBox;
    c_.walk->setObjectName(QStringLiteral("walk"));
    captions_->text(c_.walk, QStringLiteral("CAP_qh_walk"));
    v->addWidget(c_.qhprogram);
    v->addWidget(c_.walk);
    c_.sendqhconfig = qhButton("sendqhconfig");
    captions_->text(c_.sendqhconfig, QStringLiteral("CAP_qh_send_config"));
    c_.readsensorsbutton = qhButton("readsensorsbutton");
    captions_->text(c_.readsensorsbutton, QStringLiteral("CAP_qh_read_config"));
    v->addWidget(c_.sendqhconfig);
    v->addWidget(c_.readsensorsbutton);
    auto* tamperLabel = new QLabel;
    tamperLabel->setObjectName(QStringLiteral("qhtamperlabel"));
    captions_->text(tamperLabel, QStringLiteral("CAP_qh_tamper"));
    c_.qhstrefatamper = new QComboBox;
    c_.qhstrefatamper->setObjectName(QStringLiteral("qhstrefatamper"));
    // As the label's buddy, the combo box gets the focus when the label's shortcut key is pressed,
    // if its caption defines one.
    tamperLabel->setBuddy(c_.qhstrefatamper);
    v->addWidget(tamperLabel);
    v->addWidget(c_.qhstrefatamper);

    auto* legend = new QGroupBox;
    captions_->title(legend, QStringLiteral("CAP_qh_legend"));
    auto* lv = new QVBoxLayout(legend);
    const std::pair<QColor, const char*> entries[] = {
        {Qt::gray, "CAP_qh_legend_empty"}, {Qt::red, "CAP_qh_legend_no_link"}, {Qt::yellow, "CAP_qh_legend_battery"}};
    for (const auto& [colour, key] : entries) {
        auto* l = new QLabel;
        // A label does not paint its own background by default; without this the legend colour set
        // in the palette would not show.
        l->setAutoFillBackground(true);
        QPalette p = l->palette();
        p.setColor(QPalette::Window, colour);
        // The text is black whatever the system theme, since a light theme text colour would be
        // hard to read on yellow.
        p.setColor(QPalette::WindowText, Qt::black);
        l->setPalette(p);
        l->setMargin(2);
        captions_->text(l, QString::fromLatin1(key));
        lv->addWidget(l);
    }
    v->addWidget(legend);
    c_.rssiButton = qhButton("rssiButton");
    captions_->text(c_.rssiButton, QStringLiteral("CAP_qh_rssi_button"));
    v->addWidget(c_.rssiButton);
    v->addStretch(1);

    // toggled() also fires when code calls setChecked(), not just on a click. Code that sets these
    // two boxes from the module's state has to block their signals, or the handlers run as if the
    // user had acted.
    connect(c_.qhprogram, &QCheckBox::toggled, this, &OldRadioPage::qhprogramStateChanged);
    connect(c_.walk, &QCheckBox::toggled, this, &OldRadioPage::walkStateChanged);
    connect(c_.sendqhconfig, &QPushButton::clicked, this, &OldRadioPage::sendqhconfigClick);
    connect(c_.readsensorsbutton, &QPushButton::clicked, this, &OldRadioPage::readsensorsbuttonClick);
    connect(c_.rssiButton, &QPushButton::clicked, this, &OldRadioPage::rssiButtonClick);
    return panel;
}

void OldRadioPage::setHeadings() {
    for (int col = 0; col < QhColumns; ++col)
        captions_->cell(c_.qhtable, 0, col, QStringLiteral("CAP_qh_device_column_%1").arg(col));
    for (int col = 0; col < 8; ++col)
        captions_->cell(c_.pilotygrid, 0, col, QStringLiteral("CAP_qh_remote_column_%1").arg(col));
    for (int col = 0; col < TempColumns; ++col)
        captions_->cell(c_.tempgrid, 0, col, QStringLiteral("CAP_qh_temperature_column_%1").arg(col));
    // Rows 0 to 6 get a caption; the eighth row of the grid has none from here.
    for (int r = 0; r < 7; ++r) captions_->cell(c_.qhstat, r, 0, QStringLiteral("CAP_qh_status_row_%1").arg(r));
    for (int r = 1; r <= OldRadioDeviceCount; ++r) c_.qhtable->setFixedCell(r, 0, QStringLiteral("%1.").arg(r));
    // Columns as wide as what they show, in either language.
    for (int col = 0; col < QhColumns; ++col) c_.qhtable->fitColumnToText(col, 36);
    // The pulse count and pet weight cells open a list to choose from: the column is as wide
    // as that list with its widest item, in the language shown.
    captions_->custom([this] {
        c_.qhtable->fitColumnToText(10, c_.qhtable->choiceCellWidth(OldRadioPulseCountTexts()));
        c_.qhtable->fitColumnToText(11, c_.qhtable->choiceCellWidth(OldRadioPetWeightTexts()));
    });
    for (int col = 0; col < 8; ++col) c_.pilotygrid->fitColumnToText(col, 44);
    for (int col = 0; col < TempColumns; ++col) c_.tempgrid->fitColumnToText(col, 44);
    // This has to follow the loop above, which fits column 1 as well. The name cells start empty,
    // so fitting alone would leave the column too narrow for a typed name.
    c_.tempgrid->setColumnWidth(1, 140);
}

// ---- driver steps -----------------------------------------------------------------------------

void OldRadioPage::InitOldRadioTexts() {
    // Image and actions record go back to their defaults before anything is shown. The table step
    // at the end writes the function and zone boxes again from the image, so the image's button
    // bytes must match the record by then.
    InitOldRadioImage(image_);
    ResetOldRadioActions();
    OldRadioActionsToGUI();
    // The module's button bytes start as the reactions' defaults: shown as zeros they would
    // replace the defaults at the next store.
    const OldRadioActions& r = model_.records.oldRadioActions;
    // One byte holds both choices: the function in the low four bits and the zone in the high
    // four. For 0x32 the function part is 2 and the zone part is 3.
    for (int b = 0; b < OldRadioButtonCount; ++b) image_.buttonConfig[size_t(b)] = r.button[b].functionZone;
    // Bit 0 of byte 5 is the buzzer, taken from bit 0 of the options. The other bits become 0
    // here, while the later stores keep them.
    image_.buttonConfig[5] = uint8_t(r.options & 1);
    // Forced, so that rows without a device are reset too and no cells of an earlier device stay
    // behind.
    OldRadioTableToGUI(true);
}

// The kyr:: prefix is needed: inside the class the member of the same name hides the free
// function, and the call with an argument would not compile.
void OldRadioPage::ResetOldRadioActions() { kyr::ResetOldRadioActions(model_.records.oldRadioActions); }

// Stores the controls into the settings record and copies the button bytes and the buzzer bit to
// the module's image, so that both hold the same reactions afterwards.
void OldRadioPage::GUIToOldRadioActions() {
    OldRadioActions& r = model_.records.oldRadioActions;
    for (int b = 0; b < OldRadioButtonCount; ++b) {
        buttonTables_[size_t(b)].store(r.button[b].bytes());
        // Read after the store, because the byte to copy is the one the binding table has just
        // written.
        image_.buttonConfig[size_t(b)] = r.button[b].functionZone;
    }
    actionsTable_.store(r.bytes());
    // Bit 0 alone is replaced: 0x06 with the buzzer on becomes 0x07, and 0x07 with it off becomes
    // 0x06.
    image_.buttonConfig[5] = uint8_t((image_.buttonConfig[5] & ~1) | (r.options & 1));
}

// Fills the controls from the settings record and leaves the image's button bytes as they are.
// Those follow when GUIToOldRadioActions() or GUIToOldRadioTable() next reads the controls.
void OldRadioPage::OldRadioActionsToGUI() {
    const OldRadioActions& r = model_.records.oldRadioActions;
    for (int b = 0; b < OldRadioButtonCount; ++b) buttonTables_[size_t(b)].load(r.button[b].bytes());
    actionsTable_.load(r.bytes());
}

// Shows the module's image: the settings columns of the devices, then the function, zone and
// buzzer controls. Without force, the row of an empty device is skipped and keeps the cells it
// had.
void OldRadioPage::OldRadioTableToGUI(bool force) {
    const QStringList pulses = OldRadioPulseCountTexts(), pets = OldRadioPetWeightTexts();
    for (int i = 0; i < OldRadioDeviceCount; ++i) {
        const OldRadioDevice& d = image_.devices[size_t(i)];
        const int r = i + 1;
        if (d.empty() && !force) continue;
        if (d.type() == OldRadioDetectorType) {
            // The spin cell accepts 1 to 8, so a stored sensitivity of 0 is shown as 1. A later
            // GUIToOldRadioTable() then reads that 1 from the cell.
            c_.qhtable->setSpinCell(r, 9, std::max(1, d.sensitivity()), 1, 8);
            c_.qhtable->setComboCell(r, 10, pulses, d.pulseIndex());
            c_.qhtable->setComboCell(r, 11, pets, d.petIndex());
        } else {
            // Other devices have no settings to edit. The cells are made plain again in case the
            // row held a detector before, whose spin cell and lists would otherwise remain.
            for (int col = QhSettingsColumn; col < QhColumns; ++col) {
                c_.qhtable->setTextCell(r, col);
                c_.qhtable->setCellEditable(r, col, false);
            }
        }
    }
    for (int b = 0; b < OldRadioButtonCount; ++b) {
        // The values come from the image and not from the user, so the boxes must not report them
        // as a change.
        const QSignalBlocker f(c_.buttons[size_t(b)].function), z(c_.buttons[size_t(b)].zone);
        // The low four bits select the function and the high four the zone. With 0x21
        // OldRadioNibbleItem() gets 1 for the function and 2 for the zone, and returns the list
        // item to select.
        c_.buttons[size_t(b)].function->setCurrentIndex(OldRadioNibbleItem(image_.buttonConfig[size_t(b)] & 0x0F));
        c_.buttons[size_t(b)].zone->setCurrentIndex(OldRadioNibbleItem(image_.buttonConfig[size_t(b)] >> 4));
    }
    const QSignalBlocker buzzer(c_.qh_buzzer);
    c_.qh_buzzer->setChecked(image_.buttonConfig[5] & 1);
}

// Takes the table and the reaction controls into the image. When a detector's settings are refused
// it returns false with the image unchanged, so a caller must check the result before it sends
// anything.
bool OldRadioPage::GUIToOldRadioTable() {
    // A cell may still be open for editing; its editor is closed before the cell texts are read.
    c_.qhtable->closeEditor();
    // The work is done on a copy, which replaces the image's bytes after the last row is accepted.
    // A refusal in row 5 thus also drops the new bytes of rows 1 to 4.
    std::array<uint8_t, OldRadioDeviceCount> config = image_.deviceConfig;
    for (int i = 0; i < OldRadioDeviceCount; ++i) {
        const int r = i + 1;
        const uint8_t before = config[size_t(i)];
        // What a row holds is decided by the device type in the image, not by the cells. For
        // anything but a detector the byte is derived from the previous one and the texts are
        // ignored.
        if (image_.devices[size_t(i)].type() != OldRadioDetectorType) {
            config[size_t(i)] = OldRadioFixedConfigByte(before);
            continue;
        }
        const auto byte = OldRadioConfigFromTexts(c_.qhtable->cellText(r, 9), c_.qhtable->cellText(r, 10),
                                                  c_.qhtable->cellText(r, 11), before);
        // The first refused row ends the run with a beep and a status text. The message uses i +
        // 1, the number shown in the table's first column.
        if (!byte) {
            feedback_.errorBeep();
            feedback_.showStatus(Tr(QStringLiteral("MSG_qh_detector_settings_refused")).arg(i + 1));
            return false;
        }
        config[size_t(i)] = *byte;
    }
    image_.deviceConfig = config;
    for (int b = 0; b < OldRadioButtonCount; ++b) {
        const int function = c_.buttons[size_t(b)].function->currentIndex();
        const int zone = c_.buttons[size_t(b)].zone->currentIndex();
        uint8_t& byte = image_.buttonConfig[size_t(b)];
        // An index of -1 means nothing is selected, and that half of the byte is kept. From 0x21,
        // function 4 gives 0x24, and zone 3 then gives 0x34. The function index is not masked, so
        // its list must not grow beyond 16 items or it would spill into the zone bits.
        if (function >= 0) byte = uint8_t((byte & 0xF0) | function);
        if (zone >= 0) byte = uint8_t((byte & 0x0F) | (zone << 4));
    }
    image_.buttonConfig[5] = uint8_t((image_.buttonConfig[5] & ~1) | (c_.qh_buzzer->isChecked() ? 1 : 0));
    return true;
}

// The reaction to a lost link is edited on this page but kept in the general options, so it is
// offered as a binding for their codec. The table refers to this page's button group, so the page
// has to live as long as the table is in use.
kit::BindingTable OldRadioPage::generalOptionsBindings() const {
    kit::BindingTable t;
    t.add(kit::choice(c_.pircommlost, oldRadioLinkLossRow));
    return t;
}

// ---- install ----------------------------------------------------------------------------------

OldRadioPage* InstallOldRadioPage(PageSite& site, OptionsPage* options) {
    auto* page = new OldRadioPage(site.model, site.feedback);
    site.addPage(QStringLiteral("CAP_page_old_radio"), page);
    // Without an options page the link loss choice is still shown but is not tied to the general
    // options.
    if (options) {
        GeneralOptionsCodec::View view;
        view.options = page->generalOptionsBindings();
        options->generalOptions().addView(std::move(view));
    }
    // The steps are registered under their names, and the program's settings code runs them from
    // there. The lambdas hold the bare page pointer, so the page must outlive the codecs.
    site.codecs.install(step::InitOldRadioTexts, [page] { page->InitOldRadioTexts(); });
    site.codecs.install(step::GUIToOldRadioActions, [page] { page->GUIToOldRadioActions(); });
    site.codecs.install(step::OldRadioActionsToGUI, [page] { page->OldRadioActionsToGUI(); });
    return page;
}

} // namespace kyr
