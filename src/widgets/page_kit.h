#pragma once
// The page kit: how a page maps a settings record to its controls and back.
//
// 1. The record is a packed struct in src/image (see image/record_bytes.h).
// 2. The page builds one BindingTable per record shown (one per panel when a page shows
//    several records side by side), in its constructor, after the controls' ranges are set:
//
//        table.add(kit::text (nameEdit,  KYR_FIELD(ZoneRecord, name), TextCoding::Utf8));
//        table.add(kit::spin (entryTime, KYR_FIELD(ZoneRecord, entryTime)));
//        table.add(kit::bits ({t1, t2, t3, t4}, KYR_FIELD(ZoneRecord, fullArmTimers), 0));
//        table.add(kit::check(tamperBox, KYR_FIELD(ZoneRecord, options), ZoneOption::Tamper24h));
//
// 3. The codec pair is then a line each:
//
//        void ZonesToGUI()  { table.load(records.zones.zone[z]); }   // controls' signals blocked
//        void GUIToZones()  { table.store(records.zones.zone[z]); }  // only the bound bytes and bits
//
//    store() writes a whole field only where the binding owns it whole (texts, numbers,
//    choices, flags); bit bindings read-modify-write their bits and leave the others.
//    Rules a table cannot say (mutual exclusions, enabling, values taken from other
//    records) are named functions beside the table, run after load() or before store().
//
// Binding kinds: text (narrow, narrow with plain letters, or UTF-8; cut to the field's
// width, typing limited to it), memo (multi-line narrow text, CR LF line breaks), spin
// (the field's range limits the editor: "spin limits from the field"), check (one bit),
// flag (a whole byte 0/1), bits (boxes on consecutive bits, 8 to 64), checkList (items of a
// QListWidget on consecutive bits, through CheckListToMask64), choice (QButtonGroup or
// QComboBox: the index is the value; a value without an item shows nothing selected and
// is stored back unchanged), cellText, cellCheck and checkMatrix (cells of a KitGrid; see grid_kit.h
// for the grid's cell kinds).
//
// Texts: every caption goes through a Captions object (Tr() keys), which sets it now and
// again when the language changes. A change a page makes to a record outside the codec
// pair (a dialog's OK, a generated key) is followed by Feedback::remindToSend().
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
#include <QWidget>

class QAbstractButton;
class QButtonGroup;
class QComboBox;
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

// A field of a record: byte offset and size.
struct Field {
    std::size_t offset = 0;
    std::size_t size = 0;
    Field at(std::size_t extraOffset, std::size_t newSize) const { return {offset + extraOffset, newSize}; }
};

#define KYR_FIELD(Record, member) ::kyr::kit::Field{offsetof(Record, member), sizeof(Record::member)}
// Element `index` of an array member.
#define KYR_ELEMENT(Record, arrayMember, index)                                              \
    ::kyr::kit::Field{offsetof(Record, arrayMember) + std::size_t(index) * sizeof(Record::arrayMember[0]), \
                      sizeof(Record::arrayMember[0])}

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
};

class BindingTable {
public:
    void add(Binding binding) { rows_.push_back(std::move(binding)); }
    void load(std::span<const uint8_t> record) const;
    void store(std::span<uint8_t> record) const;
    std::size_t size() const { return rows_.size(); }

private:
    std::vector<Binding> rows_;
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
Binding spin(QSpinBox* spin, Field field, Sign sign = Sign::Unsigned);
// A spin box that shows a value outside its range at the nearest limit, but stores the
// loaded bytes back unchanged unless the user moved it: storing an untouched page must
// give back the bytes it was shown.
Binding spinKeepingLoaded(QSpinBox* spin, Field field, Sign sign = Sign::Unsigned);
Binding spinKeepingLoaded(TrackEdit* edit, Field field, Sign sign = Sign::Unsigned);
Binding spin(TrackEdit* edit, Field field, Sign sign = Sign::Unsigned);
Binding check(QAbstractButton* box, Field field, int bit);
Binding check(QGroupBox* group, Field field, int bit);
Binding flag(QAbstractButton* box, Field field);
Binding bits(const QList<QAbstractButton*>& boxes, Field field, int firstBit);
Binding checkList(QListWidget* list, Field field, int firstBit = 0);
Binding choice(QButtonGroup* group, Field field);
Binding choice(QComboBox* combo, Field field);
Binding cellText(KitGrid* grid, int row, int column, Field field, TextCoding coding, int width = -1);
Binding cellCheck(KitGrid* grid, int row, int column, Field field, int bit);
// Check cells: row r of the matrix is the field at field.offset + r * rowStride, column c
// is bit c of it. Only the matrix's bits are written.
Binding checkMatrix(KitGrid* grid, int firstRow, int firstColumn, int rows, int columns, Field field,
                    std::size_t rowStride);

// The text of one grid cell into a narrow field of `width` characters (31 bytes for 30).
void GridCellToField(int row, int column, const KitGrid* grid, uint8_t* field, int width = 30);

// Limits a plain-text edit to `maxCharacters` (line breaks count as two, as stored).
void LimitPlainText(QPlainTextEdit* edit, int maxCharacters);

// Shows a secret edit's text as "*" per character, or in clear.
void ShowSecret(QLineEdit* edit, bool shown);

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
