/*
 * Lets the user edit the event options, the test transmission and the communication passwords held
 * in the records of SettingsModel. The constructor builds the panels, then the bindings that tie
 * widgets to record fields, then the rules that show or hide the time editors; each stage uses
 * what the one before created. Methods ending in ToGUI load a record into the widgets and those
 * starting with GUITo store it back, so an ordinary edit reaches the model only at a store. A
 * generated key is written to the model at once, and a notification button opens the dialog on its
 * part of the event record.
 */
#include "pages/comm/comm_page.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTimeEdit>
#include <QToolButton>
#include <QVBoxLayout>

#include "image/feedback.h"
#include "image/program_defaults.h"
#include "image/settings_model.h"
#include "image/text_fields.h"
#include "image/texts.h"
#include "pages/notify/sendreq_window.h"
#include "widgets/bit_bindings.h"
#include "widgets/flow_layout.h"
#include "widgets/grid_kit.h"

namespace kyr {

namespace {

// Indexed by event block. This table, buttonKeys, the options array in buildEventsPanel and the
// blocks of the systemEvents record must keep one order, or a row would show one event and edit
// another.
const char* const eventLabelKeys[SystemEventCount] = {
    "CAP_comm_ev_alarm", "CAP_comm_ev_arming", "CAP_comm_ev_dc", "CAP_comm_ev_input_failure", "CAP_comm_ev_tamper",
    "CAP_comm_ev_ac", "CAP_comm_ev_accu", "CAP_comm_ev_low_battery", "CAP_comm_ev_panic", "CAP_comm_ev_fire",
};

// Captions of the start and end notification buttons; blocks 7-9 have a start button only.
const char* const buttonKeys[SystemEventCount][2] = {
    {"CAP_comm_btn_alarm_start", "CAP_comm_btn_alarm_end"},
    {"CAP_comm_btn_arming", "CAP_comm_btn_disarming"},
    {"CAP_comm_btn_dc_low", "CAP_comm_btn_dc_ok"},
    {"CAP_comm_btn_failure_start", "CAP_comm_btn_failure_end"},
    {"CAP_comm_btn_tamper_start", "CAP_comm_btn_tamper_end"},
    {"CAP_comm_btn_ac_lost", "CAP_comm_btn_ac_back"},
    {"CAP_comm_btn_failure_start", "CAP_comm_btn_failure_end"},
    {"CAP_comm_btn_failure", nullptr},
    {"CAP_comm_btn_panic", nullptr},
    {"CAP_comm_btn_fire", nullptr},
};

QFrame* separator() {
    auto* line = new QFrame;
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}

// Keeps the order of the array, because the bindings match boxes to bits by their position in the
// list.
QList<QAbstractButton*> buttons(const auto& boxes) {
    QList<QAbstractButton*> list;
    for (auto* b : boxes) list << b;
    return list;
}

} // namespace

// Wraps an existing dialog in an accessor. The lambda holds a reference, so the dialog must
// outlive the page.
CommPage::CommPage(SettingsModel& model, Feedback& feedback, Tsendreqwindow& notificationDialog, QWidget* parent)
    : CommPage(model, feedback, [&notificationDialog]() -> Tsendreqwindow& { return notificationDialog; }, parent) {}

// Keeps references to the model and the feedback, and an accessor instead of the dialog itself, so
// the dialog need not exist yet when the page is built.
CommPage::CommPage(SettingsModel& model, Feedback& feedback, DialogAccess notificationDialog, QWidget* parent)
    : QWidget(parent), model_(model), feedback_(feedback), dialog_(std::move(notificationDialog)) {
    setObjectName(QStringLiteral("commPage"));
    // Must exist before the title and the panels, which register their texts with it.
    captions_ = new kit::Captions(this);

    QLabel* title = captions_->pageTitle(QStringLiteral("CAP_comm_page"));

    // Kept as a member because addPanel inserts further panels into this column later.
    auto* right = rightColumn_ = new QVBoxLayout;
    right->addWidget(buildTestPanel());
    right->addWidget(buildStatePanel());
    right->addWidget(buildPasswordsPanel());
    // This stretch has to stay the last item of the column: addPanel inserts just before it.
    right->addStretch(1);

    // Side by side where the page is wide enough, one below the other where not.
    auto* columns = new kit::FlowLayout;
    columns->addWidget(buildEventsPanel());
    columns->addBlock(right);

    auto* content = new QWidget;
    auto* contentLayout = new QVBoxLayout(content);
    contentLayout->addWidget(title);
    contentLayout->addLayout(columns);
    contentLayout->addStretch(1);

    kit::PlaceScrolled(this, content);

    // The bindings and rules take the widget pointers stored in c_, so the panels must have been
    // built by now.
    buildBindings();
    buildRules();
    // Brings the time editors into line with the schedule before any record is loaded. While no
    // schedule button is checked, checkedId() is -1 and both editors are hidden.
    testintervalClick();
}

QCheckBox* CommPage::box(const QString& key) {
    // Created without a parent; the layout that receives the box later gives it one. A box that is
    // put in no layout would appear nowhere and have no owner.
    auto* b = new QCheckBox;
    captions_->text(b, key);
    return b;
}

QCheckBox* CommPage::box(const FieldRow& row) { return box(QString::fromLatin1(row.captionKey)); }

QWidget* CommPage::buildEventsPanel() {
    auto* group = new QGroupBox;
    captions_->title(group, QStringLiteral("CAP_comm_events"));
    auto* grid = new QGridLayout(group);

    // "For the zones": the label, then the four zone boxes beneath it.
    auto zoneRow = [this](const QString& labelKey, std::array<QCheckBox*, 4>& boxes) {
        auto* row = new QWidget;
        auto* v = new QVBoxLayout(row);
        v->setContentsMargins(0, 0, 0, 0);
        v->setSpacing(2);
        auto* label = new QLabel;
        captions_->text(label, labelKey);
        v->addWidget(label);
        auto* h = new QHBoxLayout;
        h->setContentsMargins(20, 0, 0, 0);
        for (int z = 0; z < 4; ++z) {
            boxes[size_t(z)] = new QCheckBox;
            // The caption contains the zone number, so it needs a callback instead of a plain key.
            // The pointer is copied into the callback, which then does not depend on the boxes
            // parameter after zoneRow has returned.
            captions_->custom([b = boxes[size_t(z)], z] { b->setText(Tr(QStringLiteral("CAP_comm_opt_zone")).arg(z + 1)); });
            h->addWidget(boxes[size_t(z)]);
        }
        h->addStretch(1);
        v->addLayout(h);
        return row;
    };

    c_.alarmAddZone = box(event_option_rows::alarmAddZone);
    c_.alarmOnlyOne = box(event_option_rows::alarmOnlyOne);
    c_.alarmAddInputName = box(event_option_rows::alarmAddInputName);
    c_.armingAddZone = box(event_option_rows::armingAddZone);
    c_.armingAddUser = box(event_option_rows::armingAddUser);
    c_.failureAddInput = box(event_option_rows::failureAddInput);
    c_.tamperAddSource = box(event_option_rows::tamperAddSource);
    c_.tamperAddZone = box(event_option_rows::tamperAddZone);
    c_.lowBatteryAddDevice = box(event_option_rows::lowBatteryAddDevice);
    c_.panicLoud = box(event_option_rows::panicLoud);
    c_.fireLoud = box(event_option_rows::fireLoud);
    // This box and the delay below sit among the event options but belong to the general options
    // record. That is why loading and storing this panel touches two records.
    c_.batteryTest = box(general_option_rows::batteryTest);
    c_.acLossDelay = new QSpinBox;

    auto* acDelay = new QWidget;
    {
        auto* h = new QHBoxLayout(acDelay);
        h->setContentsMargins(0, 0, 0, 0);
        auto* label = new QLabel;
        captions_->text(label, QStringLiteral("CAP_comm_ac_delay"));
        // The spin box must exist before this line, as the buddy link moves the focus from the
        // label's shortcut to it.
        label->setBuddy(c_.acLossDelay);
        h->addWidget(label);
        h->addWidget(c_.acLossDelay);
        h->addStretch(1);
    }

    // One list for each event block, in the order of eventLabelKeys; the empty list is block 2,
    // which has no options. The zoneRow calls also create the zone boxes that buildBindings uses
    // later, so these entries do more than arrange widgets.
    const QList<QWidget*> options[SystemEventCount] = {
        {c_.alarmAddZone, c_.alarmOnlyOne, zoneRow(QStringLiteral("CAP_comm_opt_alarm_zones"), c_.alarmZones), c_.alarmAddInputName},
        {c_.armingAddZone, c_.armingAddUser, zoneRow(QStringLiteral("CAP_comm_opt_arming_zones"), c_.armingZones)},
        {},
        {c_.failureAddInput},
        {c_.tamperAddSource, c_.tamperAddZone},
        {acDelay},
        {c_.batteryTest},
        {c_.lowBatteryAddDevice},
        {c_.panicLoud},
        {c_.fireLoud},
    };

    // One row per event: its name, its start and end buttons one above the other, its options.
    grid->setColumnStretch(2, 1);
    // Counted apart from k because separators take up rows too: event k lands in row 2k, so event
    // 1 has its separator in row 1 and its widgets in row 2.
    int row = 0;
    for (int k = 0; k < SystemEventCount; ++k) {
        if (k > 0) grid->addWidget(separator(), row++, 0, 1, 3);
        auto* label = new QLabel;
        QFont bold = label->font();
        bold.setBold(true);
        label->setFont(bold);
        label->setWordWrap(true);
        // Measured after the bold font is set, since bold text is wider. Captions longer than the
        // sample wrap within this width.
        label->setFixedWidth(label->fontMetrics().horizontalAdvance(QStringLiteral("Uzbrojenie / rozbr")));
        captions_->text(label, QString::fromLatin1(eventLabelKeys[k]));
        grid->addWidget(label, row, 0, Qt::AlignTop | Qt::AlignLeft);
        auto* buttonBox = new QVBoxLayout;
        buttonBox->setSpacing(2);
        for (int end = 0; end < 2; ++end) {
            // A null key means the event has no end button. Its place in c_.notificationButtons is
            // not filled here, and notificationCaption tests for that.
            if (!buttonKeys[k][end]) continue;
            auto* button = new QPushButton;
            // Block 1 gives event1Start and event1End.
            button->setObjectName(QStringLiteral("event%1%2").arg(k).arg(end ? "End" : "Start"));
            captions_->text(button, QString::fromLatin1(buttonKeys[k][end]));
            // k and end are copied, because the loop variables are gone by the time a button is
            // clicked.
            connect(button, &QPushButton::clicked, this, [this, k, end] { notificationClick(k, end == 1); });
            c_.notificationButtons[size_t(k)][size_t(end)] = button;
            buttonBox->addWidget(button);
        }
        buttonBox->addStretch(1);
        grid->addLayout(buttonBox, row, 1);
        auto* optionBox = new QVBoxLayout;
        optionBox->setSpacing(2);
        for (QWidget* w : options[k]) optionBox->addWidget(w);
        optionBox->addStretch(1);
        grid->addLayout(optionBox, row, 2);
        ++row;
    }
    return group;
}

QWidget* CommPage::buildTestPanel() {
    auto* group = new QGroupBox;
    captions_->title(group, QStringLiteral("CAP_comm_test_group"));

    c_.testKind = new QButtonGroup(this);
    auto* kindBox = new QGroupBox;
    captions_->title(kindBox, QStringLiteral("CAP_comm_test_kind"));
    auto* kindLayout = new QVBoxLayout(kindBox);
    for (int k = 0; k < 6; ++k) {
        auto* radio = new QRadioButton;
        captions_->text(radio, QStringLiteral("CAP_comm_test_kind_%1").arg(k));
        // The id given here is what checkedId() returns, so it ties the caption number to the
        // value that the choice binding works with.
        c_.testKind->addButton(radio, k);
        kindLayout->addWidget(radio);
    }
    kindLayout->addStretch(1);

    c_.testMode = new QButtonGroup(this);
    auto* modeBox = new QGroupBox;
    captions_->title(modeBox, QStringLiteral("CAP_comm_test_mode"));
    auto* modeLayout = new QVBoxLayout(modeBox);
    c_.testHours = new QSpinBox;
    c_.testMinutes = new QSpinBox;
    c_.testTime = new QTimeEdit;
    // Hours and minutes only, since the record has no field for seconds.
    c_.testTime->setDisplayFormat(QStringLiteral("HH:mm"));
    // The period's spin boxes and their units are shown and hidden together.
    c_.testPeriod = new QWidget;
    auto* period = new QHBoxLayout(c_.testPeriod);
    period->setContentsMargins(0, 0, 0, 0);
    auto* hoursLabel = new QLabel;
    captions_->text(hoursLabel, QStringLiteral("CAP_comm_test_hours"));
    auto* minutesLabel = new QLabel;
    captions_->text(minutesLabel, QStringLiteral("CAP_comm_test_minutes"));
    period->addWidget(c_.testHours);
    period->addWidget(hoursLabel);
    period->addWidget(c_.testMinutes);
    period->addWidget(minutesLabel);
    // Indexed by schedule id: 0 has the period, 1 the time of day, 2 no editor. buildRules tests
    // the same ids, so a change of order here must be made there as well.
    QWidget* const modeControl[3] = {c_.testPeriod, c_.testTime, nullptr};
    for (int m = 0; m < 3; ++m) {
        auto* radio = new QRadioButton;
        captions_->text(radio, QStringLiteral("CAP_comm_test_mode_%1").arg(m));
        c_.testMode->addButton(radio, m);
        auto* line = new QHBoxLayout;
        line->addWidget(radio);
        if (modeControl[m]) line->addWidget(modeControl[m]);
        line->addStretch(1);
        modeLayout->addLayout(line);
    }
    modeLayout->addStretch(1);
    // idClicked reports clicks by the user, not a button checked in code. After a load,
    // TestTransmissionToGUI therefore runs the rules itself.
    connect(c_.testMode, &QButtonGroup::idClicked, this, [this] { testintervalClick(); });

    c_.testSmsText = new QLineEdit;
    c_.testSmsText->setObjectName(QStringLiteral("testSmsText"));
    auto* smsLabel = new QLabel;
    captions_->text(smsLabel, QStringLiteral("CAP_comm_test_sms"));
    smsLabel->setBuddy(c_.testSmsText);

    c_.testRecipients = new kit::KitGrid(2, 8, 1, 0);
    c_.testRecipients->setObjectName(QStringLiteral("testRecipients"));
    // Row 0 shows the numbers 1 to 8 and row 1 holds the check boxes. The recipients binding
    // addresses row 1, columns 0 to 7, so the two must change together.
    for (int col = 0; col < 8; ++col) {
        c_.testRecipients->setFixedCell(0, col, QString::number(col + 1));
        c_.testRecipients->item(0, col)->setTextAlignment(Qt::AlignCenter);
        c_.testRecipients->setCheckCell(1, col, false);
    }
    // Comes after the cells are filled, because the size depends on their contents.
    c_.testRecipients->fitToContents();
    auto* recipientsLabel = new QLabel;
    captions_->text(recipientsLabel, QStringLiteral("CAP_comm_test_recipients"));

    auto* top = new QHBoxLayout;
    top->addWidget(kindBox);
    top->addWidget(modeBox, 1);
    auto* form = new QGridLayout;
    form->addWidget(smsLabel, 0, 0);
    form->addWidget(c_.testSmsText, 0, 1);
    form->addWidget(recipientsLabel, 1, 0);
    form->addWidget(c_.testRecipients, 1, 1, Qt::AlignLeft);
    form->setColumnStretch(1, 1);
    auto* layout = new QVBoxLayout(group);
    layout->addLayout(top);
    layout->addLayout(form);
    return group;
}

QWidget* CommPage::buildStatePanel() {
    auto* group = new QGroupBox;
    captions_->title(group, QStringLiteral("CAP_comm_state_group"));
    // The index in this array is the position handed to the contents binding: 0 is the system, 1
    // to 8 the temp boxes, 9 to 11 analog, inputs and outputs, 12 to 15 the zones and 16 to 23 the
    // hum boxes. Reordering the array would change which bits are stored.
    auto& s = c_.stateContents;
    for (auto& b : s) b = new QCheckBox;
    captions_->text(s[0], QStringLiteral("CAP_comm_state_system"));
    for (int t = 0; t < 8; ++t)
        captions_->custom([b = s[size_t(1 + t)], t] { b->setText(Tr(QStringLiteral("CAP_comm_state_temp")).arg(t + 1)); });
    captions_->text(s[9], QStringLiteral("CAP_comm_state_analog"));
    captions_->text(s[10], QStringLiteral("CAP_comm_state_inputs"));
    captions_->text(s[11], QStringLiteral("CAP_comm_state_outputs"));
    for (int z = 0; z < 4; ++z)
        captions_->custom([b = s[size_t(12 + z)], z] { b->setText(Tr(QStringLiteral("CAP_comm_state_zone")).arg(z + 1)); });
    for (int h = 0; h < 8; ++h)
        captions_->custom([b = s[size_t(16 + h)], h] { b->setText(Tr(QStringLiteral("CAP_comm_state_hum")).arg(h + 1)); });

    auto* grid = new QGridLayout;
    // Rearranges the first column for display without touching the array order. It lists the
    // indices that the other two columns leave out: those show 1 to 8 and 16 to 23.
    const int firstColumn[] = {0, 10, 11, 9, 12, 13, 14, 15};
    for (int r = 0; r < 8; ++r) {
        grid->addWidget(s[size_t(firstColumn[r])], r, 0);
        grid->addWidget(s[size_t(1 + r)], r, 1);
        grid->addWidget(s[size_t(16 + r)], r, 2);
    }
    grid->setColumnStretch(3, 1);

    // Ranges from the rows, when bound.
    c_.firstInput = new QSpinBox;
    c_.lastInput = new QSpinBox;
    c_.firstOutput = new QSpinBox;
    c_.lastOutput = new QSpinBox;
    auto* ranges = new QGridLayout;
    // Both range rows go through this one lambda, so their labels and spin boxes line up in the
    // same five columns.
    auto rangeRow = [&](int row, const QString& key, QSpinBox* from, QSpinBox* to) {
        auto* label = new QLabel;
        captions_->text(label, key);
        auto* fromLabel = new QLabel;
        captions_->text(fromLabel, QStringLiteral("CAP_comm_range_from"));
        auto* toLabel = new QLabel;
        captions_->text(toLabel, QStringLiteral("CAP_comm_range_to"));
        ranges->addWidget(label, row, 0);
        ranges->addWidget(fromLabel, row, 1);
        ranges->addWidget(from, row, 2);
        ranges->addWidget(toLabel, row, 3);
        ranges->addWidget(to, row, 4);
    };
    rangeRow(0, QStringLiteral("CAP_comm_range_inputs"), c_.firstInput, c_.lastInput);
    rangeRow(1, QStringLiteral("CAP_comm_range_outputs"), c_.firstOutput, c_.lastOutput);
    ranges->setColumnStretch(5, 1);

    auto* layout = new QVBoxLayout(group);
    layout->addLayout(grid);
    layout->addLayout(ranges);
    return group;
}

QWidget* CommPage::buildPasswordsPanel() {
    auto* group = new QGroupBox;
    captions_->title(group, QStringLiteral("CAP_comm_pass_group"));

    c_.commOptions = new QListWidget;
    c_.commOptions->setObjectName(QStringLiteral("commOptions"));
    for (int k = 0; k < CommOption::OwnedBits; ++k) {
        auto* item = new QListWidgetItem(c_.commOptions);
        // Without the selectable flag a click can tick an item but not highlight it.
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
    const char* optionKeys[] = {"CAP_comm_opt_sms_config", "CAP_comm_opt_remote", "CAP_comm_opt_consent"};
    // The array is captured by copy. The callback can then run again long after this function has
    // returned, and the string literals it points to last as long as the program.
    captions_->custom([this, optionKeys] {
        for (int k = 0; k < CommOption::OwnedBits; ++k) c_.commOptions->item(k)->setText(Tr(QString::fromLatin1(optionKeys[k])));
        // Makes the list exactly as tall as its items, so it needs no scrolling. Three rows of 20
        // pixels with a frame of 1 give 60 + 2 + 2 = 64. It is set along with the texts because
        // the row height is taken from an item that has its text.
        c_.commOptions->setFixedHeight(c_.commOptions->sizeHintForRow(0) * CommOption::OwnedBits + 2 * c_.commOptions->frameWidth() + 2);
    });

    auto secret = [this](int length, const char* name) {
        auto* edit = new QLineEdit;
        edit->setObjectName(QString::fromLatin1(name));
        // Limits typing to letters and digits, with an empty field allowed. The edit is the
        // validator's parent and deletes it.
        edit->setValidator(new QRegularExpressionValidator(
            QRegularExpression(QStringLiteral("[A-Za-z0-9]{0,%1}").arg(length)), edit));
        edit->setMaxLength(length);
        // Three characters more than the longest value, which leaves room for the frame and
        // margins.
        edit->setMinimumWidth(edit->fontMetrics().horizontalAdvance(QString(length + 3, u'0')));
        // Starts hidden, in step with the show button, which starts unchecked.
        kit::ShowSecret(edit, false);
        return edit;
    };
    c_.commPassword = secret(CommPasswordWidth, "commPassword");
    c_.servicePassword = secret(ServicePasswordWidth, "servicePassword");
    c_.tcpKey = secret(TcpKeyWidth, "tcpippassword");

    auto showButton = [this](void (CommPage::*handler)()) {
        auto* b = new QToolButton;
        // A checkable button changes its state before it emits clicked, so the handlers can read
        // isChecked() as the new state.
        b->setCheckable(true);
        captions_->text(b, QStringLiteral("CAP_comm_show"));
        connect(b, &QToolButton::clicked, this, handler);
        return b;
    };
    c_.showCommPassword = showButton(&CommPage::showcommpassClick);
    c_.showServicePassword = showButton(&CommPage::servicepasswshowClick);
    c_.showTcpKey = showButton(&CommPage::commpassshowClick);
    c_.generate = new QPushButton;
    c_.generate->setObjectName(QStringLiteral("generate"));
    captions_->text(c_.generate, QStringLiteral("CAP_comm_generate"));
    connect(c_.generate, &QPushButton::clicked, this, &CommPage::generateClick);

    auto* form = new QGridLayout;
    auto row = [&](int r, const QString& key, QLineEdit* edit, QToolButton* show) {
        auto* label = new QLabel;
        captions_->text(label, key);
        label->setBuddy(edit);
        form->addWidget(label, r, 0);
        form->addWidget(edit, r, 1);
        form->addWidget(show, r, 2);
    };
    row(0, QStringLiteral("CAP_comm_password"), c_.commPassword, c_.showCommPassword);
    row(1, QStringLiteral("CAP_comm_service_password"), c_.servicePassword, c_.showServicePassword);
    row(2, QStringLiteral("CAP_comm_tcp_key"), c_.tcpKey, c_.showTcpKey);
    form->addWidget(c_.generate, 2, 3);
    form->setColumnStretch(4, 1);

    auto* layout = new QVBoxLayout(group);
    layout->addWidget(c_.commOptions);
    layout->addLayout(form);
    return group;
}

void CommPage::buildBindings() {
    namespace ev = event_option_rows;
    // Ties the event option boxes to the systemEvents record. A box without a binding would be
    // shown but neither loaded nor stored.
    auto& e = eventOptions_;
    e.add(kit::flag(c_.alarmAddZone, ev::alarmAddZone));
    e.add(kit::flag(c_.alarmOnlyOne, ev::alarmOnlyOne));
    e.add(kit::bits(buttons(c_.alarmZones), ev::alarmZones));
    e.add(kit::flag(c_.alarmAddInputName, ev::alarmAddInputName));
    e.add(kit::flag(c_.armingAddZone, ev::armingAddZone));
    e.add(kit::flag(c_.armingAddUser, ev::armingAddUser));
    e.add(kit::bits(buttons(c_.armingZones), ev::armingZones));
    e.add(kit::flag(c_.failureAddInput, ev::failureAddInput));
    e.add(kit::flag(c_.tamperAddSource, ev::tamperAddSource));
    e.add(kit::flag(c_.tamperAddZone, ev::tamperAddZone));
    e.add(kit::flag(c_.lowBatteryAddDevice, ev::lowBatteryAddDevice));
    e.add(kit::flag(c_.panicLoud, ev::panicLoud));
    e.add(kit::flag(c_.fireLoud, ev::fireLoud));

    // A separate set, because these two widgets read and write the generalOptions record although
    // they stand in the events panel.
    generalOptions_.add(kit::spin(c_.acLossDelay, general_option_rows::acLossDelay));
    generalOptions_.add(kit::check(static_cast<QAbstractButton*>(c_.batteryTest), general_option_rows::batteryTest));

    namespace tr = test_transmission_rows;
    auto& t = testTransmission_;
    t.add(kit::choice(c_.testKind, tr::kind));
    // Has to be added before the time binding further down, which reads the schedule byte that
    // this one has just stored.
    t.add(kit::choice(c_.testMode, tr::schedule));
    // The hour and minute are a period (schedule 0) or a time of day; the schedule, stored
    // just before, says which. The time picker is set whatever the schedule, so that a
    // record whose schedule does not use it is stored back as it was loaded.
    kit::ApplyRange(c_.testHours, tr::hour);
    kit::ApplyRange(c_.testMinutes, tr::minute);
    const Field schedule = tr::schedule.field;
    // Offsets counted from the schedule byte, where the binding's field begins. If hour and minute
    // follow it directly they are 1 and 2, the field is 3 bytes long and the mask below is
    // 0xFFFF00, which leaves out byte 0, the schedule. The minute must come last, as the length is
    // taken from it.
    const std::size_t hourAt = tr::hour.field.offset - schedule.offset, minuteAt = tr::minute.field.offset - schedule.offset;
    // Untouched (schedule and all three editors as loaded), a time none of them can show
    // stays as loaded; the schedule byte is the choice's own.
    t.add(kit::KeepingLoaded(
        kit::Binding{schedule.at(0, minuteAt + 1), {c_.testHours, c_.testMinutes, c_.testTime},
                     [this, hourAt, minuteAt](const uint8_t* f) {
                         c_.testHours->setValue(f[hourAt]);
                         c_.testMinutes->setValue(f[minuteAt]);
                         // QTime is invalid for an hour above 23 or a minute above 59, while a
                         // period may exceed both. An hour value of 30 is shown as 23 here, and
                         // the spin box still gets the 30.
                         c_.testTime->setTime(QTime(std::min<int>(f[hourAt], 23), std::min<int>(f[minuteAt], 59)));
                     },
                     [this, hourAt, minuteAt](uint8_t* f) {
                         // Byte 0 is the schedule chosen on the page. For 0 the spin boxes supply
                         // the time, for any other value the time picker does.
                         const bool period = f[0] == 0;
                         f[hourAt] = uint8_t(period ? c_.testHours->value() : c_.testTime->time().hour());
                         f[minuteAt] = uint8_t(period ? c_.testMinutes->value() : c_.testTime->time().minute());
                     }},
        [this] {
            // A snapshot of what the user can change, used to tell whether anything was touched.
            // The schedule is part of it because it decides which editors supply the stored time.
            return QVariant(QVariantList{c_.testMode->checkedId(), c_.testHours->value(), c_.testMinutes->value(),
                                         c_.testTime->time()});
        },
        (uint64_t(0xFF) << (8 * hourAt)) | (uint64_t(0xFF) << (8 * minuteAt))));
    t.add(kit::checkMatrix(c_.testRecipients, 1, 0, 1, 8, tr::recipients.field, 1));
    t.add(kit::text(c_.testSmsText, tr::smsText, kit::TextCoding::Narrow));
    // Bit positions follow the array order set up in buildStatePanel, not the order on the screen.
    t.add(kit::bits(buttons(c_.stateContents), tr::contents));
    t.add(kit::spin(c_.firstInput, tr::firstInput));
    t.add(kit::spin(c_.lastInput, tr::lastInput));
    t.add(kit::spin(c_.firstOutput, tr::firstOutput));
    t.add(kit::spin(c_.lastOutput, tr::lastOutput));

    auto& p = commPasswords_;
    // The three options, one list item each from bit 0.
    p.add(kit::checkList(c_.commOptions, comm_rows::smsConfiguration.field, comm_rows::smsConfiguration.firstBit));
    p.add(kit::text(c_.commPassword, comm_rows::commPassword, kit::TextCoding::Narrow));
    p.add(kit::text(c_.servicePassword, comm_rows::servicePassword, kit::TextCoding::Narrow));
    p.add(kit::text(c_.tcpKey, comm_rows::tcpKey, kit::TextCoding::Narrow));
}

void CommPage::buildRules() {
    rules_ = new kit::Rules(this);
    // The period's spin boxes for schedule 0, the time of day for schedule 1, neither for 2.
    rules_->visibleWhen(c_.testPeriod, [this] { return c_.testMode->checkedId() == 0; });
    rules_->visibleWhen(c_.testTime, [this] { return c_.testMode->checkedId() == 1; });
    // Names the group whose changes make the two conditions above worth evaluating again.
    rules_->watch(QList<QObject*>{c_.testMode});
}

// ---------------------------------------------------------------------------------------

void CommPage::EventOptionsToGUI() {
    // The panel mixes fields of two records, so both are loaded here and both are stored in
    // GUIToEventOptions.
    eventOptions_.load(model_.records.systemEvents);
    generalOptions_.load(model_.records.generalOptions);
}

void CommPage::GUIToEventOptions() {
    eventOptions_.store(model_.records.systemEvents);
    generalOptions_.store(model_.records.generalOptions);
}

void CommPage::TestTransmissionToGUI(const TestTransmissionSettings& record) {
    testTransmission_.load(record);
    // Loading may have changed the schedule in code, which sends no idClicked, so the editors'
    // visibility is brought up to date here.
    rules_->run();
}

void CommPage::GUIToTestTransmission(TestTransmissionSettings& record) {
    // A range may not end before it starts. First 5 and last 3 become 5 and 5, and the corrected
    // value also shows in the editor. This has to precede the store, which reads the spin boxes.
    if (c_.lastInput->value() < c_.firstInput->value()) c_.lastInput->setValue(c_.firstInput->value());
    if (c_.lastOutput->value() < c_.firstOutput->value()) c_.lastOutput->setValue(c_.firstOutput->value());
    testTransmission_.store(record);
}

// The versions without arguments work on the model's record; those with one let a caller load or
// store a different record through the same widgets.
void CommPage::TestTransmissionToGUI() { TestTransmissionToGUI(model_.records.testTransmission); }
void CommPage::GUIToTestTransmission() { GUIToTestTransmission(model_.records.testTransmission); }

void CommPage::CommPasswordsToGUI(const CommSettings& record) { commPasswords_.load(record); }
void CommPage::GUIToCommPasswords(CommSettings& record) { commPasswords_.store(record); }
void CommPage::CommPasswordsToGUI() { CommPasswordsToGUI(model_.records.commSettings); }
void CommPage::GUIToCommPasswords() { GUIToCommPasswords(model_.records.commSettings); }

// Stores the key alone, so that edits to the other password fields stay out of the model until
// GUIToCommPasswords runs.
void CommPage::storeTcpKey() { TextToAnsiField(c_.tcpKey->text(), model_.records.commSettings.tcpKey, TcpKeyWidth); }

void CommPage::SetDefaultSettings() {
    auto& r = model_.records;
    // The kyr:: prefix is needed because the member of the same name hides the free function. Only
    // the records change, including the Wi-Fi settings; the widgets keep their old contents until
    // the load methods run.
    kyr::SetDefaultSettings(r.testTransmission, r.generalOptions, r.commSettings, r.wifiSettings,
                            ProgramDefaults::current());
}

// Changes the record only, so EventOptionsToGUI must follow before the page shows the defaults.
void CommPage::SetDefaultEventOptions() { kyr::SetDefaultEventOptions(model_.records.systemEvents); }

// Inserts before the closing stretch. With the three panels of the constructor and the stretch,
// count() is 4 and the new panel goes in at index 3, so later panels follow in the order they are
// added.
void CommPage::addPanel(QWidget* panel) { rightColumn_->insertWidget(rightColumn_->count() - 1, panel); }

void CommPage::testintervalClick() { rules_->run(); }

void CommPage::generateClick() {
    // The new key goes straight into the record and is then read back for display, so the edit and
    // the model agree without a store.
    MakeRandomHexKey(model_.records.commSettings.tcpKey);
    // Keeps the edit from announcing a text change that the user did not type. The blocker lasts
    // until the end of the function.
    QSignalBlocker blocker(c_.tcpKey);
    c_.tcpKey->setText(AnsiFieldToText(model_.records.commSettings.tcpKey, TcpKeyWidth));
    feedback_.remindToSend();
}

void CommPage::showcommpassClick() { kit::ShowSecret(c_.commPassword, c_.showCommPassword->isChecked()); }
void CommPage::servicepasswshowClick() { kit::ShowSecret(c_.servicePassword, c_.showServicePassword->isChecked()); }
void CommPage::commpassshowClick() { kit::ShowSecret(c_.tcpKey, c_.showTcpKey->isChecked()); }

// The block must be a valid index, which notificationClick checks before calling. The caption is
// the common heading plus the button's current text, so it follows the language in use.
QString CommPage::notificationCaption(int block, bool end) const {
    const QString head = Tr(QStringLiteral("IDS_709"));
    // The low battery block takes a text of its own in place of its button's caption.
    if (block == EventLowBattery) return head + Tr(QStringLiteral("CAP_comm_low_battery"));
    const QPushButton* button = c_.notificationButtons[size_t(block)][end ? 1 : 0];
    // An event without the requested button yields the heading alone.
    return head + (button ? button->text() : QString());
}

void CommPage::notificationClick(int block, bool end) {
    if (block < 0 || block >= SystemEventCount) return;
    // Blocks 7 to 9 have no end caption and so no end notification to edit.
    if (end && !buttonKeys[block][1]) return;
    SystemEventBlock& b = model_.records.systemEvents.block[block];
    // The accessor is called only now, at the click, by which time the dialog must have been
    // created. It receives the start or end part of the model's own block.
    dialog_().ShowNotificationDialog(notificationCaption(block, end), end ? b.end : b.start);
}

} // namespace kyr
