/*
 * Builds the page for zones, phone book and notes, and moves their values between the widgets and
 * the model's records. The builders fill binding tables once; afterwards the ...ToGUI methods load
 * widgets from the records and the GUITo... methods store them back. Phone numbers go outside the
 * tables, because they are normalized and may be refused. The phone-book names live in the same
 * InfoText record as the notes, so ClearInfoText has to run before GUIToPhones when the page is
 * stored, or it would wipe the names just written.
 */
#include "pages/zones/zones_page.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>

#include "image/feedback.h"
#include "image/settings_model.h"
#include "image/text_fields.h"
#include "image/texts.h"
#include "image/zone_rows.h"
#include "widgets/flow_layout.h"
#include "widgets/grid_kit.h"

namespace kyr {

namespace {

// The position in the list matters: kit::bits pairs the boxes with bits in this order, so timer 1
// comes first.
QList<QAbstractButton*> buttons(const std::array<QCheckBox*, 4>& boxes) {
    return {boxes[0], boxes[1], boxes[2], boxes[3]};
}

// Typing room for a number written with blanks, dashes or brackets.
constexpr int TypedPhoneLength = 32;

} // namespace

ZonesPage::ZonesPage(SettingsModel& model, Feedback& feedback, QWidget* parent)
    : QWidget(parent), model_(model), feedback_(feedback) {
    setObjectName(QStringLiteral("zonesPage"));
    captions_ = new kit::Captions(this);

    QLabel* title = captions_->pageTitle(QStringLiteral("CAP_zones_page"));

    // Zones two by two on the left; the phone book, the site name and the notes on the right.
    auto* zones = new QGridLayout;
    // Zone index 2, the third zone, lands in row 1, column 0. Row 2 holds nothing and takes the
    // spare height, which keeps the panels together at the top.
    for (int z = 0; z < ZoneCount; ++z) zones->addWidget(buildZonePanel(z), z / 2, z % 2, Qt::AlignTop);
    zones->setRowStretch(2, 1);

    c_.infoMemo = new QPlainTextEdit;
    c_.infoMemo->setObjectName(QStringLiteral("infomemo"));
    // Tab moves on to the next control instead of putting a tab character into the notes.
    c_.infoMemo->setTabChangesFocus(true);
    auto* infoLabel = new QLabel;
    captions_->text(infoLabel, QStringLiteral("CAP_zones_info"));
    infoLabel->setBuddy(c_.infoMemo);
    // This page creates and places the field but binds it to no table, so none of the load and
    // store methods here touch it.
    c_.siteName = new QLineEdit;
    c_.siteName->setObjectName(QStringLiteral("sitename"));
    auto* siteLabel = new QLabel;
    captions_->text(siteLabel, QStringLiteral("CAP_zones_site_name"));
    siteLabel->setBuddy(c_.siteName);
    auto* side = new QGridLayout;
    side->addWidget(siteLabel, 0, 0);
    side->addWidget(c_.siteName, 0, 1);
    side->addWidget(infoLabel, 1, 0, 1, 2);
    side->addWidget(c_.infoMemo, 2, 0, 1, 2);
    side->setRowStretch(2, 1);

    auto* right = new QVBoxLayout;
    right->addWidget(buildPhoneBook());
    right->addLayout(side, 1);

    // Side by side where the page is wide enough, the phone book below the zones where not.
    auto* columns = new kit::FlowLayout;
    columns->addBlock(zones);
    columns->addBlock(right);

    auto* content = new QWidget;
    auto* contentLayout = new QVBoxLayout(content);
    contentLayout->addWidget(title);
    contentLayout->addLayout(columns, 1);

    kit::PlaceScrolled(this, content);

    info_.add(kit::memo(c_.infoMemo, KYR_FIELD(InfoText, text), InfoTextWidth));
}

// Fills the zone's entry in c_.zones with new controls, lays them out and binds them in the zone's
// own table. The caller places the returned panel.
QWidget* ZonesPage::buildZonePanel(int zone) {
    ZoneControls& z = c_.zones[size_t(zone)];
    z.panel = new QGroupBox;
    z.panel->setObjectName(QStringLiteral("zone%1").arg(zone + 1));
    captions_->custom([p = z.panel, zone] { p->setTitle(Tr(QStringLiteral("CAP_zones_zone")).arg(zone + 1)); });

    z.name = new QLineEdit;
    z.entryTime = new kit::TrackEdit(0, MaxZoneTime);
    z.exitTime = new kit::TrackEdit(0, MaxZoneTime);
    auto box = [this](const char* key) {
        auto* b = new QCheckBox;
        captions_->text(b, QString::fromLatin1(key));
        return b;
    };
    z.tamper24h = box("CAP_zones_tamper24");
    z.noEntryTimeNight = box("CAP_zones_no_entry_night");
    z.noExitTimeNight = box("CAP_zones_no_exit_night");
    z.timerOnlyArms = box("CAP_zones_timer_only_arms");
    z.postponeArming = box("CAP_zones_postpone");

    auto timerGroup = [this](const char* key, std::array<QCheckBox*, 4>& boxes) {
        auto* g = new QGroupBox;
        captions_->title(g, QString::fromLatin1(key));
        auto* h = new QHBoxLayout(g);
        for (int t = 0; t < 4; ++t) {
            boxes[size_t(t)] = new QCheckBox;
            // The box pointer is copied into the callback, because the boxes parameter is gone by
            // the time the caption is set again.
            captions_->custom([b = boxes[size_t(t)], t] { b->setText(Tr(QStringLiteral("CAP_zones_timer")).arg(t + 1)); });
            h->addWidget(boxes[size_t(t)]);
        }
        h->addStretch(1);
        return g;
    };

    z.timersPanel = new QWidget;
    auto* timers = new QVBoxLayout(z.timersPanel);
    timers->setContentsMargins(0, 0, 0, 0);
    timers->addWidget(timerGroup("CAP_zones_full_timers", z.fullArmTimers));
    timers->addWidget(timerGroup("CAP_zones_night_timers", z.nightArmTimers));
    timers->addWidget(z.timerOnlyArms);
    timers->addWidget(z.postponeArming);
    // The closed state is set by hand here and by the right arrow below. A new button is unchecked
    // and toggled() fires only on a change, so the handler would not set it at the start.
    z.timersPanel->setVisible(false);

    z.timersToggle = new QToolButton;
    z.timersToggle->setCheckable(true);
    z.timersToggle->setArrowType(Qt::RightArrow);
    z.timersToggle->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    z.timersToggle->setAutoRaise(true);
    captions_->text(z.timersToggle, QStringLiteral("CAP_zones_timers"));
    // Capturing z by reference outlasts this method because it refers to an element of the member
    // array c_.zones, which does not move while the page exists.
    connect(z.timersToggle, &QToolButton::toggled, this, [&z](bool open) {
        z.timersToggle->setArrowType(open ? Qt::DownArrow : Qt::RightArrow);
        z.timersPanel->setVisible(open);
    });

    auto* form = new QGridLayout;
    auto label = [this](const char* key, QWidget* buddy) {
        auto* l = new QLabel;
        captions_->text(l, QString::fromLatin1(key));
        l->setBuddy(buddy);
        return l;
    };
    form->addWidget(label("CAP_zones_name", z.name), 0, 0);
    form->addWidget(z.name, 0, 1);
    form->addWidget(label("CAP_zones_entry_time", z.entryTime), 1, 0);
    form->addWidget(z.entryTime, 1, 1);
    form->addWidget(label("CAP_zones_exit_time", z.exitTime), 2, 0);
    form->addWidget(z.exitTime, 2, 1);
    form->setColumnStretch(1, 1);

    auto* layout = new QVBoxLayout(z.panel);
    layout->addLayout(form);
    layout->addWidget(z.tamper24h);
    layout->addWidget(z.noEntryTimeNight);
    layout->addWidget(z.noExitTimeNight);
    layout->addWidget(z.timersToggle);
    layout->addWidget(z.timersPanel);
    layout->addStretch(1);

    // The table holds no zone number: the zone's record is passed at each load and store, so the
    // same zone_rows fields serve all zones. A control left out here would be shown but neither
    // loaded nor stored.
    auto& t = zoneTables_[size_t(zone)];
    t.add(kit::text(z.name, zone_rows::name, kit::TextCoding::Utf8));
    t.add(kit::spin(z.entryTime, zone_rows::entryTime));
    t.add(kit::spin(z.exitTime, zone_rows::exitTime));
    t.add(kit::bits(buttons(z.fullArmTimers), zone_rows::fullArmTimers));
    t.add(kit::bits(buttons(z.nightArmTimers), zone_rows::nightArmTimers));
    // In the order of ZoneOption's bits.
    t.add(kit::bits({z.timerOnlyArms, z.postponeArming, z.tamper24h, z.noEntryTimeNight, z.noExitTimeNight},
                    zone_rows::options));
    return z.panel;
}

QWidget* ZonesPage::buildPhoneBook() {
    auto* group = new QGroupBox;
    captions_->title(group, QStringLiteral("CAP_zones_phonebook"));
    // Row 0 carries the column captions, so entry index n of the records is found in grid row n +
    // 1 throughout this page.
    auto* grid = new kit::KitGrid(PhoneBookSize + 1, 4, 1, 1);
    grid->setObjectName(QStringLiteral("telefony"));
    c_.phoneBook = grid;
    captions_->cell(grid, 0, PhoneColumn::Number, QStringLiteral("CAP_zones_col_nr"));
    captions_->cell(grid, 0, PhoneColumn::Name, QStringLiteral("CAP_zones_col_name"));
    captions_->cell(grid, 0, PhoneColumn::Phone, QStringLiteral("CAP_zones_col_phone"));
    captions_->cell(grid, 0, PhoneColumn::Email, QStringLiteral("CAP_zones_col_email"));
    for (int n = 1; n <= PhoneBookSize; ++n) {
        grid->setFixedCell(n, PhoneColumn::Number, QString::number(n));
        grid->item(n, PhoneColumn::Number)->setTextAlignment(Qt::AlignCenter);
        grid->setTextCell(n, PhoneColumn::Name, {}, PhoneNameWidth);
        // The cell accepts more characters than a plain number needs, since the validator below
        // reduces what was typed before its length counts.
        grid->setTextCell(n, PhoneColumn::Phone, {}, TypedPhoneLength);
        grid->setTextCell(n, PhoneColumn::Email, {}, EmailAddressWidth);
    }
    grid->setValidator(PhoneColumn::Phone, [this](int row, int, const QString& typed, QString& message) {
        return checkedPhoneNumber(row, typed, message);
    });
    connect(grid, &kit::KitGrid::validationMessage, this, [this](const QString& text) {
        feedback_.errorBeep();
        feedback_.errorBox(text);
    });
    // Gives each column the wider of a sample text and its caption, then fixes the grid to the
    // exact sum of its rows and columns plus the frame on both sides. With its own scroll bars
    // off, the grid relies on the page around it to scroll.
    auto fit = [grid] {
        const QFontMetrics fm = grid->fontMetrics();
        grid->setColumnWidth(PhoneColumn::Number, fm.horizontalAdvance(QStringLiteral("Nr.")) + 16);
        grid->setColumnWidth(PhoneColumn::Name, fm.horizontalAdvance(QStringLiteral("Jan Kowalski")) + 16);
        grid->setColumnWidth(PhoneColumn::Phone, fm.horizontalAdvance(QStringLiteral("+0000000000000000")) + 16);
        grid->setColumnWidth(PhoneColumn::Email, fm.horizontalAdvance(QStringLiteral("jan.kowalski@poczta.pl")) + 16);
        for (int c = 0; c < grid->columnCount(); ++c)
            grid->setColumnWidth(c, std::max(grid->columnWidth(c), fm.horizontalAdvance(grid->cellText(0, c)) + 16));
        int w = 2 * grid->frameWidth(), h = 2 * grid->frameWidth();
        for (int c = 0; c < grid->columnCount(); ++c) w += grid->columnWidth(c);
        for (int r = 0; r < grid->rowCount(); ++r) h += grid->rowHeight(r);
        grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        grid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        grid->setFixedSize(w, h);
    };
    // Registered with the captions, after the header cells, because the widths depend on the
    // header texts.
    captions_->custom(fit);

    for (int n = 0; n < PhoneBookSize; ++n) {
        // The name is bound to InfoText and the address to EmailAddresses, so load and store must
        // be given the matching record for each table.
        nameRows_[size_t(n)].add(kit::cellText(grid, n + 1, PhoneColumn::Name, KYR_ELEMENT(InfoText, phoneName, n),
                                 kit::TextCoding::Narrow, PhoneNameWidth));
        emailRows_[size_t(n)].add(kit::cellText(grid, n + 1, PhoneColumn::Email, KYR_ELEMENT(EmailAddresses, address, n),
                                  kit::TextCoding::Narrow, EmailAddressWidth));
    }

    auto* layout = new QVBoxLayout(group);
    layout->addWidget(grid);
    return group;
}

// Returns the text the cell is to hold. An accepted number comes back normalized with the message
// untouched; a refused one sets the message and returns what the cell held before, so a typing
// error does not erase a good number.
QString ZonesPage::checkedPhoneNumber(int row, const QString& typed, QString& message) const {
    bool ok = false;
    const QString number = NormalizePhoneNumber(typed, &ok);
    if (ok) return number;
    message = Tr(QStringLiteral("MSG_phone_too_long")).arg(typed.trimmed()).arg(PhoneNumberWidth);
    return c_.phoneBook->cellText(row, PhoneColumn::Phone);   // the cell keeps its number
}

// Reads the name fields, not the records, in zone order: the first name belongs to zone 1.
QStringList ZonesPage::shownZoneNames() const {
    QStringList names;
    for (const auto& z : c_.zones) names << z.name->text();
    return names;
}

void ZonesPage::ZonesToGUI() {
    for (int z = 0; z < ZoneCount; ++z) zoneTables_[size_t(z)].load(model_.records.zones.zone[z]);
    // Sent after the loop, since the names are taken from the fields just loaded.
    Q_EMIT zoneNamesChanged(shownZoneNames());
}

void ZonesPage::GUIToZones() {
    for (int z = 0; z < ZoneCount; ++z) zoneTables_[size_t(z)].store(model_.records.zones.zone[z]);
    // The page sends this signal only on loading and storing, so names edited in between reach the
    // listeners here.
    Q_EMIT zoneNamesChanged(shownZoneNames());
}

// Changes the records alone; the grid goes on showing the old entries until PhonesToGUI runs.
void ZonesPage::ClearPhoneBook() {
    model_.records.phoneNumbers.fill(0);
    model_.records.emailAddresses.fill(0);
}

void ZonesPage::PhonesToGUI(int count) {
    // A count of 12 becomes 8 and a negative one becomes 0. Rows beyond the count keep the text
    // they show.
    count = std::clamp(count, 0, PhoneBookSize);
    auto& r = model_.records;
    // The grid emits no signals of its own while it is filled, so loading cannot bring up the
    // validator's error box.
    QSignalBlocker blocker(c_.phoneBook);
    for (int n = 0; n < count; ++n) {
        nameRows_[size_t(n)].load(r.infoText);
        emailRows_[size_t(n)].load(r.emailAddresses);
        c_.phoneBook->setCellText(n + 1, PhoneColumn::Phone, AnsiFieldToText(r.phoneNumbers.number[n], PhoneNumberWidth));
    }
}

void ZonesPage::GUIToPhones(int count) {
    count = std::clamp(count, 0, PhoneBookSize);
    // An editor still open is closed before the first cell is read, so the loop does not work
    // beside an unfinished edit.
    c_.phoneBook->closeEditor();
    auto& r = model_.records;
    QStringList refused;
    for (int n = 0; n < count; ++n) {
        // Name and address are stored before the number is examined, so a refused number holds
        // back neither them nor the entries that follow.
        nameRows_[size_t(n)].store(r.infoText);
        emailRows_[size_t(n)].store(r.emailAddresses);
        const QString cell = c_.phoneBook->cellText(n + 1, PhoneColumn::Phone);
        bool ok = false;
        const QString number = NormalizePhoneNumber(cell, &ok);
        if (ok)
            TextToAnsiField(number, r.phoneNumbers.number[n], PhoneNumberWidth);
        else
            refused << Tr(QStringLiteral("MSG_phone_too_long")).arg(cell.trimmed()).arg(PhoneNumberWidth);
    }
    // A number that does not fit is never cut: the record keeps the number it had.
    if (!refused.isEmpty()) {
        // Refusals are gathered over the loop and shown in one box, one line for each entry.
        feedback_.errorBeep();
        feedback_.errorBox(refused.join(u'\n'));
    }
}

// Clears the phone-book names along with the notes, as both are fields of this record.
void ZonesPage::ClearInfoText() { model_.records.infoText.fill(0); }

void ZonesPage::InfoTextToGUI() {
    c_.infoMemo->clear();
    info_.load(model_.records.infoText);
}

// The table binds the notes field alone, so the names that GUIToPhones stored earlier in the same
// record stay.
void ZonesPage::GUIToInfoText() { info_.store(model_.records.infoText); }

} // namespace kyr
