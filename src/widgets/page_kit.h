#pragma once
// The page kit: how a page maps a settings record to its controls and back. A new page
// needs its record, its field rows and its layout; this is a whole small page of four
// records shown one at a time (copy it):
//
//   image/zone_records.h, beside the record (what a field is, once):
//       namespace zone_rows {
//       inline constexpr FieldRow name      = TextRow(KYR_FIELD(ZoneRecord, name), 20, "CAP_zone_name");
//       inline constexpr FieldRow entryTime = NumberRow(KYR_FIELD(ZoneRecord, entryTime), 0, 600, 30, "CAP_zone_entry").copied();
//       inline constexpr FieldRow tamper    = BitRow(KYR_FIELD(ZoneRecord, options), ZoneOption::Tamper24h, 0, "CAP_zone_tamper").copied();
//       inline constexpr FieldRow all[]     = {name, entryTime, tamper};   // listed in AllRecordRows()
//       }
//       void ResetZone(ZoneRecord& r) { r.fill(0); ApplyRowDefaults(zone_rows::all, r); }
//
//   pages/zones/zones_page.cpp (layout, rows, browser, rules):
//       auto* form = new QGridLayout;
//       kit::RowForm rows(form, table_, captions_);            // label, buddy, range, default, binding
//       c_.name   = rows.text(zone_rows::name, "zonename", kit::TextCoding::Utf8);
//       c_.entry  = rows.spin(zone_rows::entryTime, "entrytime");
//       c_.tamper = rows.check(zone_rows::tamper, "tamper24h");
//
//       rules_ = new kit::Rules(this);                          // page_rules.h
//       rules_->enableWhen(c_.entry, [this] { return !c_.tamper->isChecked(); });
//       rules_->watch(table_);                                  // runs on any change of a bound control
//
//       browser_ = new kit::RecordBrowser(c_.tree, c_.caption, this);   // record_browser.h
//       browser_->show  = [this](int z) { table_.load(model_.records.zones.zone[z]); browser_->markShown(); rules_->run(); };
//       browser_->store = [this](int z) { table_.store(model_.records.zones.zone[z]); };
//       browser_->name  = [this](int z) { return Utf8FieldToText(model_.records.zones.zone[z].name, 20); };
//       browser_->setNavigation(c_.previous, c_.next);
//       browser_->setClipboard(table_.copyable(), clipboard_.bytes(), c_.copy, c_.paste);
//       browser_->rebuild(ZoneCount);
//
//   pages/zones/zones_install.cpp (the page installs itself; features.cpp only calls this):
//       ZonesPage* InstallZonesPage(PageSite& site) {
//           auto* page = new ZonesPage(site.model, site.feedback);
//           site.addPage(QStringLiteral("CAP_page_zones"), page);
//           site.codecs.install(step::ZonesToGUI, [page] { page->browser().select(0); });
//           site.codecs.install(step::GUIToZones, [page] { page->browser().storeShown(); });
//           return page;
//       }
//
// The parts in detail:
//
// 1. The record is a packed struct in src/image (see image/record_bytes.h); its field rows
//    (image/field_rows.h) sit beside it. Defaults of a new configuration come from the rows.
// 2. The page builds one BindingTable per record shown (one per panel when a page shows
//    several records side by side), in its constructor. From a row, one call sets the
//    control's range and step and binds it; without a row the field is given directly:
//
//        table.add(kit::spin  (entryTime, zone_rows::entryTime));
//        table.add(kit::choice(reference, comm_rows::sunReference)); // bit_bindings.h; flag() for a 0/1 byte
//        table.add(kit::text  (nameEdit,  KYR_FIELD(ZoneRecord, name), TextCoding::Utf8));
//        table.add(kit::bits ({t1, t2, t3, t4}, KYR_FIELD(ZoneRecord, fullArmTimers), 0));
//        table.add(kit::check(tamperBox, KYR_FIELD(ZoneRecord, options), ZoneOption::Tamper24h));
//
// 3. The codec pair is then a line each:
//
//        void ZonesToGUI()  { table.load(records.zones.zone[z]); }   // controls' signals blocked
//        void GUIToZones()  { table.store(records.zones.zone[z]); }  // only the bound bytes and bits
//
//    A field whose reading depends on a neighbour (a key and the byte that says its form,
//    an hour and the schedule stored just before it) is one binding over both fields,
//    `row.field.at(0, size)`, stored after the binding of the neighbour it reads.
//
//    store() writes a whole field only where the binding owns it whole (texts, numbers,
//    choices, flags); bit bindings read-modify-write their bits and leave the others.
//    Enabling, visibility and exclusions are declared rules (page_rules.h), run after
//    load(), after a paste and on any change of a bound control; what a rule cannot say
//    (values taken from other records) stays a named function beside the table.
//
// Binding kinds: text (narrow, narrow with plain letters, or UTF-8; cut to the field's
// width, typing limited to it), memo (multi-line narrow text, CR LF line breaks), spin
// (the field's range limits the editor: "spin limits from the field"; a loaded value
// beyond the editor's range is kept until edited, see KeepingLoaded), check (one bit),
// flag (a whole byte 0/1; another byte is kept until the box is changed), bits (boxes on consecutive bits, 8 to 64), checkList (items of a
// QListWidget on consecutive bits, through CheckListToMask64), choice (QButtonGroup or
// QComboBox: the index is the value; a value without an item shows nothing selected and
// is stored back unchanged), cellText, cellCheck and checkMatrix (cells of a KitGrid; see grid_kit.h
// for the grid's cell kinds).
//
// Address edits (IPv4 addresses typed as text) are registered once by the page's installer
// with kit::CheckAddress (widgets/address_check.h): a text that is no address stops every
// store of the pages with a message naming the field.
//
// Texts: every caption goes through a Captions object (Tr() keys), which sets it now and
// again when the language changes. A change a page makes to a record outside the codec
// pair (a dialog's OK, a generated key) is followed by Feedback::remindToSend().
//
// Online views (what a status poll shows) install themselves the same way, on the poll
// feed (widgets/online_site.h) that the connection publishes into:
//
//       feed.subscribe(page, FeedStep::ShowOnlineStatus,                // paints: only while shown
//                      [page](const FeedPoll& p) { page->ShowOnlineValues(*p.status); });
//       feed.subscribe(nullptr, FeedStep::ShowOnlineStatus,             // announces: every poll
//                      [page](const FeedPoll& p) { page->RecordOnlineStatus(*p.status, p.events, p.modemInfo); });
//
//    A view not on screen is skipped and, when shown, gets the last poll of each step it
//    missed, with no events. Whatever announces, counts, keeps a list or a chart, or keeps
//    data that other code reads subscribes with no view (split a routine in two when it
//    both paints and does that). See online/online_install.cpp.
//    What the view paints must not look live after the link is lost: cover its live part
//    with LinkWatch::instance().watch(widget) (widgets/link_watch.h), or, for a widget too
//    small for a cover, make it say so from the feed's LinkLost and LinkEnded steps. A
//    whole-program test opens every view the feed names after a loss and checks it.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <span>
#include <vector>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QValidator>
#include <QVariant>
#include <QWidget>

#include "image/field_rows.h"

class QAbstractButton;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGridLayout;
class QGroupBox;
class QLabel;
class QLayout;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QSlider;
class QSpinBox;

namespace kyr::kit {

class KitGrid;
class Captions;

// Fields and field rows belong to the byte core (image/field_rows.h).
using kyr::Field;
using kyr::FieldRow;

enum class TextCoding {
    Narrow,       // Windows-1250
    NarrowPlain,  // Windows-1250 after StripDiacritics: for texts the panel sends out
    Utf8,         // names shown by touch panels and the mobile application
};

enum class Sign { Unsigned, Signed };

// Little-endian integers of 1 to 8 bytes.
uint64_t ReadUnsigned(const uint8_t* p, std::size_t size);
int64_t ReadSigned(const uint8_t* p, std::size_t size);
void WriteUnsigned(uint8_t* p, std::size_t size, uint64_t value);

struct Binding {
    Field field;
    QList<QPointer<QObject>> controls;              // signals blocked while showing
    std::function<void(const uint8_t* field)> show; // gets the field's first byte
    std::function<void(uint8_t* field)> store;
    bool copyable = false;   // the copy and paste of one record carries it (from its row)
    bool copyOnly = false;   // used by copy and paste only, not by load and store
};
// The one rule for a value that a control cannot show as loaded (a number outside the
// control's range, a byte behind a check box that is neither 0 nor 1, a text the control
// would refuse): load shows the nearest thing the control has, and while the control still
// shows what load put there (`shown` gives the same), store writes back the loaded bits of
// `keptBits` (the whole field when 0; a mask over its first 8 bytes otherwise); a control
// the installer changed stores what it shows. Storing an untouched page must give back the
// bytes it was shown. spin(), spinBits(), flag() and cellFlag() follow it; a page's own
// binding of such a value wraps itself in it.
Binding KeepingLoaded(Binding binding, std::function<QVariant()> shown, uint64_t keptBits = 0);

// Marks a binding as carried by copy and paste.
inline Binding Copied(Binding b) { b.copyable = true; return b; }
// A binding that only copy and paste use (the plain form of a field whose load and store
// follow a rule that the clipboard does not).
inline Binding CopyOnly(Binding b) { b.copyable = true; b.copyOnly = true; return b; }

class BindingTable {
public:
    void add(Binding binding) { rows_.push_back(std::move(binding)); }
    void load(std::span<const uint8_t> record) const;
    void store(std::span<uint8_t> record) const;
    std::size_t size() const { return rows_.size(); }
    // True when one binding's field holds the whole of `field` (tests walk the rows with it).
    bool covers(const Field& field) const;
    // The bindings that copy and paste carry, as a table of their own.
    BindingTable copyable() const;
    // Every control the table shows (rules watch them for changes).
    QList<QObject*> controls() const;

private:
    std::vector<Binding> rows_;
    bool copyTable_ = false;   // made by copyable(): its copy-only bindings take part
};

// A slider and a spin box showing one number ("track edit"); they follow each other
// without depending on signals, so they stay in step while a codec blocks signals.
class TrackEdit : public QWidget {
    Q_OBJECT
public:
    explicit TrackEdit(int minimum, int maximum, QWidget* parent = nullptr);
    int value() const;
    void setValue(int value);
    void setRange(int minimum, int maximum);
    int minimum() const;
    int maximum() const;
    QSpinBox* spinBox() const { return spin_; }
    QSlider* slider() const { return slider_; }
Q_SIGNALS:
    void valueChanged(int value);

private:
    QSlider* slider_;
    QSpinBox* spin_;
};

// Limits typing to what fits `width` bytes in the given coding.
class FieldWidthValidator : public QValidator {
public:
    FieldWidthValidator(int width, TextCoding coding, QObject* parent = nullptr)
        : QValidator(parent), width_(width), coding_(coding) {}
    State validate(QString& input, int& pos) const override;

private:
    int width_;
    TextCoding coding_;
};

// Bytes of a text in a coding, as it would be stored.
int EncodedLength(const QString& text, TextCoding coding);
// Shows and stores texts of fields.
QString FieldToText(const uint8_t* field, int width, TextCoding coding);
void TextToField(const QString& text, uint8_t* field, int width, TextCoding coding);

// The binding kinds. `width` -1 means the field's size less the terminator.
Binding text(QLineEdit* edit, Field field, TextCoding coding, int width = -1);
Binding memo(QPlainTextEdit* edit, Field field, int width = -1);
// A number outside the editor's range is shown at the nearest limit and kept unless the
// installer changes it (KeepingLoaded).
Binding spin(QSpinBox* spin, Field field, Sign sign = Sign::Unsigned);
// The same as spin() (every spin keeps a loaded value it cannot show); the name stays for
// the pages that said so before the rule was the kit's own.
Binding spinKeepingLoaded(QSpinBox* spin, Field field, Sign sign = Sign::Unsigned);
Binding spinKeepingLoaded(TrackEdit* edit, Field field, Sign sign = Sign::Unsigned);
Binding spin(TrackEdit* edit, Field field, Sign sign = Sign::Unsigned);
Binding check(QAbstractButton* box, Field field, int bit);
Binding check(QGroupBox* group, Field field, int bit);
// A whole byte 0/1; another value shows ticked and is kept unless the box is changed.
Binding flag(QAbstractButton* box, Field field);
Binding bits(const QList<QAbstractButton*>& boxes, Field field, int firstBit);
Binding checkList(QListWidget* list, Field field, int firstBit = 0);
Binding choice(QButtonGroup* group, Field field);
Binding choice(QComboBox* combo, Field field);
Binding cellText(KitGrid* grid, int row, int column, Field field, TextCoding coding, int width = -1);
Binding cellCheck(KitGrid* grid, int row, int column, Field field, int bit);
// A whole byte 0/1 in a check cell, kept as flag() keeps it.
Binding cellFlag(KitGrid* grid, int row, int column, Field field);
// Check cells: row r of the matrix is the field at field.offset + r * rowStride, column c
// is bit c of it. Only the matrix's bits are written.
Binding checkMatrix(KitGrid* grid, int firstRow, int firstColumn, int rows, int columns, Field field,
                    std::size_t rowStride);

// Bindings from field rows: the row's range and step go onto the control first, then the
// binding is made for the row's field (a bit row binds its bit, a whole-byte row its 0/1).
Binding spin(QSpinBox* spin, const FieldRow& row);
Binding spinKeepingLoaded(QSpinBox* spin, const FieldRow& row);
Binding spin(TrackEdit* edit, const FieldRow& row);
Binding spinKeepingLoaded(TrackEdit* edit, const FieldRow& row);
Binding check(QAbstractButton* box, const FieldRow& row);
Binding check(QGroupBox* group, const FieldRow& row);
Binding text(QLineEdit* edit, const FieldRow& row, TextCoding coding);
Binding bits(const QList<QAbstractButton*>& boxes, const FieldRow& row);
Binding checkList(QListWidget* list, const FieldRow& row);
// choice() and spinBits() from a row: widgets/bit_bindings.h.
// A whole byte 0/1 shown by a check box or a checkable group box.
Binding flag(QAbstractButton* box, const FieldRow& row);
// The binding with the row's copy flag.
Binding WithRow(Binding binding, const FieldRow& row);
// Sets a spin box's range and step from a row (limited to what the box can hold).
void ApplyRange(QSpinBox* spin, const FieldRow& row);
void ApplyRange(TrackEdit* edit, const FieldRow& row);

// A label whose caption is the row's, with the control as its buddy.
QLabel* RowLabel(Captions* captions, const FieldRow& row, QWidget* buddy);

// A form of rows: each call makes the control of a row, puts it with its label on the
// next line of the grid and adds its binding to the table, in one step. The control
// starts at the row's default; numbers keep a loaded value outside the range unless the
// user changes it.
class RowForm {
public:
    RowForm(QGridLayout* grid, BindingTable& table, Captions* captions) : grid_(grid), table_(table), captions_(captions) {}
    QSpinBox* spin(const FieldRow& row, const QString& objectName);
    TrackEdit* track(const FieldRow& row, const QString& objectName);
    QCheckBox* check(const FieldRow& row, const QString& objectName);
    QLineEdit* text(const FieldRow& row, const QString& objectName, TextCoding coding);
    int nextLine() const { return line_; }
    void skipLine() { ++line_; }

private:
    QGridLayout* grid_;
    BindingTable& table_;
    Captions* captions_;
    int line_ = 0;
};

// The text of one grid cell into a narrow field of `width` characters (31 bytes for 30).
void GridCellToField(int row, int column, const KitGrid* grid, uint8_t* field, int width = 30);

// Limits a plain-text edit to `maxCharacters` (line breaks count as two, as stored).
void LimitPlainText(QPlainTextEdit* edit, int maxCharacters);

// Shows a secret edit's text as "*" per character, or in clear.
void ShowSecret(QLineEdit* edit, bool shown);

// A list of `count` check items (unchecked) whose captions follow the language.
void FillCheckList(QListWidget* list, int count, const std::function<QString(int)>& caption, Captions* captions);
// Check items side by side in `rows` rows, each cell as wide as the longest caption.
void WrapList(QListWidget* list, int rows, Captions* captions);

// Puts a page's content into a frameless scroll area that fills the page.
void PlaceScrolled(QWidget* page, QWidget* content);
// The same beside a part that stays in view while the content scrolls (a record list).
void PlaceScrolledBeside(QWidget* page, QLayout* fixed, QWidget* content);

// Bold and a quarter larger: the title line of a page or of the record it shows. Works for
// fonts sized in points and in pixels alike.
void SetTitleFont(QWidget* label);

// The page's captions: each is set at once and again whenever the language changes.
class Captions : public QObject {
    Q_OBJECT
public:
    explicit Captions(QObject* parent);
    void text(QLabel* label, const QString& key);
    void text(QAbstractButton* button, const QString& key);
    void title(QGroupBox* group, const QString& key);
    void windowTitle(QWidget* window, const QString& key);
    void toolTip(QWidget* widget, const QString& key);
    void items(QComboBox* combo, const QStringList& keys);      // keeps the selected index
    void cell(KitGrid* grid, int row, int column, const QString& key);
    void custom(std::function<void()> apply);                   // composed texts
    // The bold title line at the top of a page.
    QLabel* pageTitle(const QString& key);
    void applyAll();

private:
    std::vector<std::function<void()>> entries_;
};

} // namespace kyr::kit
