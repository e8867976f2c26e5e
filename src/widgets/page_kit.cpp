/*
 * Ties editing controls to fields of a byte record and builds parts of pages around them. A
 * Binding joins a field to one function that shows its bytes in a control and one that stores them
 * back; BindingTable runs these over a whole record, handing each a pointer to its field.
 * KeepingLoaded wraps such a pair so that a control left alone writes back what was loaded, which
 * takes a load before the store. Captions sets texts at once and again on each language change,
 * and RowForm uses both tables to add a captioned editor from a FieldRow.
 */
#include "widgets/page_kit.h"

#include <QScrollArea>
#include <QVBoxLayout>
#include <algorithm>
#include <memory>
#include <vector>

#include <QAbstractButton>
#include <QCheckBox>
#include <QGridLayout>
#include <QButtonGroup>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QSignalBlocker>
#include <QSlider>
#include <QSpinBox>
#include <QStyle>
#include <QTextCursor>
#include <limits>

#include "image/text_fields.h"
#include "image/texts.h"
#include "widgets/grid_kit.h"

namespace kyr::kit {

// The lowest byte comes first: bytes 34 12 (hex) give 0x1234. Bytes past the eighth are ignored.
uint64_t ReadUnsigned(const uint8_t* p, std::size_t size) {
    uint64_t v = 0;
    for (std::size_t k = 0; k < size && k < 8; ++k) v |= uint64_t(p[k]) << (8 * k);
    return v;
}

int64_t ReadSigned(const uint8_t* p, std::size_t size) {
    const uint64_t v = ReadUnsigned(p, size);
    if (size >= 8) return int64_t(v);
    // Extends the sign from the field's top bit: for the one byte 0xFE, 0xFE ^ 0x80 is 0x7E, and
    // less 0x80 that is -2. The size must be at least 1 for the shift to be valid.
    const uint64_t sign = uint64_t(1) << (8 * size - 1);
    return int64_t((v ^ sign) - sign);
}

// Keeps the low bytes of the value: -2 goes into one byte as 0xFE, but 256 would go in as 0, so
// callers limit the range first.
void WriteUnsigned(uint8_t* p, std::size_t size, uint64_t value) {
    for (std::size_t k = 0; k < size && k < 8; ++k) p[k] = uint8_t(value >> (8 * k));
}

namespace {

bool fits(const Field& f, std::size_t recordSize) { return f.size > 0 && f.offset + f.size <= recordSize; }

// A negative width stands for the field's size less one: 15 for a field of 16 bytes. A width given
// by the caller is taken as it is.
int textWidth(const Field& f, int width) { return width >= 0 ? width : int(f.size) - 1; }

// Range of an integer field, within what a spin box can hold.
std::pair<int, int> fieldRange(std::size_t size, Sign sign) {
    // One unsigned byte gives 0..255 and two signed bytes -32768..32767. An unsigned field of four
    // bytes or more stops at 2147483647, the most an int holds.
    if (sign == Sign::Unsigned) {
        const uint64_t max = size >= 4 ? uint64_t(std::numeric_limits<int>::max()) : (uint64_t(1) << (8 * size)) - 1;
        return {0, int(max)};
    }
    if (size >= 4) return {std::numeric_limits<int>::min(), std::numeric_limits<int>::max()};
    const int half = 1 << (8 * size - 1);
    return {-half, half - 1};
}

int64_t readInt(const uint8_t* p, std::size_t size, Sign sign) {
    // The cap keeps an eight-byte unsigned value with its top bit set from turning negative in the
    // cast.
    return sign == Sign::Signed ? ReadSigned(p, size) : int64_t(std::min<uint64_t>(ReadUnsigned(p, size), uint64_t(std::numeric_limits<int64_t>::max())));
}

// Bits count on from byte to byte, lowest first: bit 10 is mask 0x04 of byte 1. The other seven
// bits of the byte stay as they were, so several bindings can share it.
void setBit(uint8_t* field, int bit, bool on) {
    uint8_t& byte = field[bit / 8];
    const uint8_t mask = uint8_t(1u << (bit % 8));
    byte = on ? uint8_t(byte | mask) : uint8_t(byte & ~mask);
}
bool getBit(const uint8_t* field, int bit) { return (field[bit / 8] >> (bit % 8)) & 1; }

} // namespace

void BindingTable::load(std::span<const uint8_t> record) const {
    for (const Binding& b : rows_) {
        Q_ASSERT(fits(b.field, record.size()));
        // Where assertions are compiled out, a row that does not lie within the record is passed
        // over here instead of touching bytes beyond it.
        if (!fits(b.field, record.size()) || !b.show || (b.copyOnly && !copyTable_)) continue;
        // The row's controls are silent while they are filled, so handlers of their change signals
        // do not take a load for an edit. The blockers end with each row. For a TrackEdit only its
        // own signal is blocked; its slider and spin box still follow each other.
        std::vector<QSignalBlocker> blockers;
        blockers.reserve(size_t(b.controls.size()));
        for (const auto& c : b.controls)
            if (c) blockers.emplace_back(c.data());
        b.show(record.data() + b.field.offset);
    }
}

BindingTable BindingTable::copyable() const {
    BindingTable copies;
    // Lets the rows marked copyOnly run in this table; load and store of the full table pass over
    // them. The copied functions share their KeepingLoaded state with the originals, so a load
    // through either table replaces the bytes both would put back.
    copies.copyTable_ = true;
    for (const Binding& b : rows_)
        if (b.copyable) copies.rows_.push_back(b);
    return copies;
}

// The field must lie whole within one binding: offset 4, size 2 is covered by a binding of offset
// 4, size 4, but a field spread over two neighbouring bindings is not covered.
bool BindingTable::covers(const Field& field) const {
    for (const Binding& b : rows_)
        if (b.field.offset <= field.offset && field.offset + field.size <= b.field.offset + b.field.size) return true;
    return false;
}

QList<QObject*> BindingTable::controls() const {
    // A control appears once however many rows name it, as a grid does with a row for each cell.
    QList<QObject*> all;
    for (const Binding& b : rows_)
        for (const auto& c : b.controls)
            if (c && !all.contains(c.data())) all << c.data();
    return all;
}

// The record should come in with its present contents: bit rows change only their own bits, and a
// choice with nothing selected writes nothing. Rows run in table order, so where two write the
// same bits the later one wins.
void BindingTable::store(std::span<uint8_t> record) const {
    for (const Binding& b : rows_) {
        Q_ASSERT(fits(b.field, record.size()));
        if (!fits(b.field, record.size()) || !b.store || (b.copyOnly && !copyTable_)) continue;
        b.store(record.data() + b.field.offset);
    }
}

// ---------------------------------------------------------------------------------------

TrackEdit::TrackEdit(int minimum, int maximum, QWidget* parent) : QWidget(parent) {
    slider_ = new QSlider(Qt::Horizontal, this);
    spin_ = new QSpinBox(this);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(slider_, 1);
    layout->addWidget(spin_);
    // Set before the connections below, so the first range sends no valueChanged.
    setRange(minimum, maximum);
    // Each handler compares before it sets, which ends the exchange. valueChanged comes from the
    // spin box's side alone: dragging the slider moves the spin box, whose handler finds the
    // slider already there and emits once.
    connect(slider_, &QSlider::valueChanged, this, [this](int v) {
        if (spin_->value() != v) spin_->setValue(v);
    });
    connect(spin_, &QSpinBox::valueChanged, this, [this](int v) {
        if (slider_->value() != v) slider_->setValue(v);
        Q_EMIT valueChanged(v);
    });
    setFocusProxy(spin_);
}

int TrackEdit::value() const { return spin_->value(); }
void TrackEdit::setValue(int value) {
    // The spin box limits the value and the slider copies the result: 300 in a range up to 255
    // puts both at 255.
    spin_->setValue(value);
    QSignalBlocker b(slider_);
    slider_->setValue(spin_->value());
}
void TrackEdit::setRange(int minimum, int maximum) {
    // A range that no longer holds the present value moves it, so valueChanged can come from here
    // too.
    spin_->setRange(minimum, maximum);
    slider_->setRange(minimum, maximum);
}
int TrackEdit::minimum() const { return spin_->minimum(); }
int TrackEdit::maximum() const { return spin_->maximum(); }

// ---------------------------------------------------------------------------------------

int EncodedLength(const QString& text, TextCoding coding) {
    return coding == TextCoding::Utf8 ? int(text.toUtf8().size()) : int(ToCp1250(text).size());
}

QValidator::State FieldWidthValidator::validate(QString& input, int&) const {
    // Invalid, not Intermediate, makes a line edit refuse the keystroke that would go over the
    // width.
    return EncodedLength(input, coding_) <= width_ ? Acceptable : Invalid;
}

QString FieldToText(const uint8_t* field, int width, TextCoding coding) {
    return coding == TextCoding::Utf8 ? Utf8FieldToText(field, width) : AnsiFieldToText(field, width);
}

void TextToField(const QString& text, uint8_t* field, int width, TextCoding coding) {
    switch (coding) {
    case TextCoding::Utf8: TextToUtf8Field(text, field, width); break;
    // The text passes through StripDiacritics before it is written, so what loads back can differ
    // from what was typed. Both narrow codings are read the same way.
    case TextCoding::NarrowPlain: TextToAnsiField(StripDiacritics(text), field, width); break;
    case TextCoding::Narrow: TextToAnsiField(text, field, width); break;
    }
}

Binding text(QLineEdit* edit, Field field, TextCoding coding, int width) {
    const int w = textWidth(field, width);
    edit->setMaxLength(w);
    // The maximum length counts characters: with a width of 16, sixteen "ą" would pass it and need
    // 32 bytes. The validator counts the bytes; one the edit already has is left in place.
    if (coding == TextCoding::Utf8 && !edit->validator()) edit->setValidator(new FieldWidthValidator(w, coding, edit));
    return Binding{field, {edit},
                   [edit, w, coding](const uint8_t* f) { edit->setText(FieldToText(f, w, coding)); },
                   [edit, w, coding](uint8_t* f) { TextToField(edit->text(), f, w, coding); }};
}

Binding memo(QPlainTextEdit* edit, Field field, int width) {
    const int w = textWidth(field, width);
    LimitPlainText(edit, w);
    return Binding{field, {edit},
                   [edit, w](const uint8_t* f) {
                       QString t = AnsiFieldToText(f, w);
                       // The field holds line breaks as CR LF and the editor as a single LF, so
                       // "a", a break and "b" are 3 characters on screen and 4 in the field.
                       // LimitPlainText counts each break as two for this reason.
                       t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
                       edit->setPlainText(t);
                   },
                   [edit, w](uint8_t* f) {
                       QString t = edit->toPlainText();
                       t.replace(u'\n', QStringLiteral("\r\n"));
                       TextToAnsiField(t, f, w);
                   }};
}

// Protects bytes the control cannot show exactly: 200 in a spin box that ends at 100 shows as 100,
// and storing that would change the record though nobody edited it. Untouched means the control
// shows the same as after the load, so a value changed and then set back also counts as untouched.
Binding KeepingLoaded(Binding binding, std::function<QVariant()> shown, uint64_t keptBits) {
    struct Loaded {
        std::vector<uint8_t> bytes;   // the field as load found it
        QVariant shown;               // what the control showed after load
    };
    // Held by a shared pointer because show and store are separate functions, both copied with the
    // binding, and must see the same loaded bytes.
    auto loaded = std::make_shared<Loaded>();
    const std::size_t size = binding.field.size;
    const auto show = binding.show;
    const auto store = binding.store;
    binding.show = [show, shown, loaded, size](const uint8_t* f) {
        if (show) show(f);
        loaded->bytes.assign(f, f + size);
        // Read back after show, so this is what the control made of the bytes (limited to its
        // range, say) and not the value in the field.
        loaded->shown = shown();
    };
    binding.store = [store, shown, loaded, size, keptBits](uint8_t* f) {
        // Before the first load there are no bytes to put back, so the control's value is stored
        // in the ordinary way, as it is after an edit.
        if (loaded->bytes.size() != size || shown() != loaded->shown) {
            if (store) store(f);
            return;
        }
        // Zero means the binding owns the whole field, and every loaded byte goes back.
        if (keptBits == 0) {
            std::copy(loaded->bytes.begin(), loaded->bytes.end(), f);
            return;
        }
        // Only the binding's own bits: the others belong to other bindings of the field.
        if (store) store(f);
        const uint64_t now = ReadUnsigned(f, size), then = ReadUnsigned(loaded->bytes.data(), size);
        // With keptBits 0x0F, 0xA3 in the record now and 0x57 loaded, the result is 0xA7: the high
        // half is the record's, the low half the loaded one.
        WriteUnsigned(f, size, (now & ~keptBits) | (then & keptBits));
    };
    return binding;
}

namespace {
template <typename Editor>
Binding spinBinding(Editor* editor, Field field, Sign sign) {
    const auto [lo, hi] = fieldRange(field.size, sign);
    // Only narrows the range the editor has: 0..1000 on one unsigned byte becomes 0..255. Set the
    // editor's range before binding, since a wider one set later would let store cut off high
    // bytes.
    editor->setRange(std::max(editor->minimum(), lo), std::min(editor->maximum(), hi));
    return KeepingLoaded(Binding{field, {editor},
                                 [editor, field, sign](const uint8_t* f) {
                                     const int64_t v = readInt(f, field.size, sign);
                                     // Limited as a 64-bit number before the cast; an unsigned
                                     // 0xFFFFFFFF cast to int first would show as -1.
                                     editor->setValue(int(std::clamp<int64_t>(v, editor->minimum(), editor->maximum())));
                                 },
                                 [editor, field](uint8_t* f) { WriteUnsigned(f, field.size, uint64_t(int64_t(editor->value()))); }},
                         [editor] { return QVariant(editor->value()); });
}
} // namespace

Binding spin(QSpinBox* editor, Field field, Sign sign) { return spinBinding(editor, field, sign); }
Binding spin(TrackEdit* editor, Field field, Sign sign) { return spinBinding(editor, field, sign); }
// Works exactly as spin does, which keeps the loaded bytes as well.
Binding spinKeepingLoaded(QSpinBox* editor, Field field, Sign sign) { return spinBinding(editor, field, sign); }
Binding spinKeepingLoaded(TrackEdit* editor, Field field, Sign sign) { return spinBinding(editor, field, sign); }

// The bit is counted from the start of the field and may lie past its first byte. Other bits are
// left alone, so no loaded copy is needed.
Binding check(QAbstractButton* box, Field field, int bit) {
    return Binding{field, {box},
                   [box, bit](const uint8_t* f) { box->setChecked(getBit(f, bit)); },
                   [box, bit](uint8_t* f) { setBit(f, bit, box->isChecked()); }};
}

Binding check(QGroupBox* group, Field field, int bit) {
    return Binding{field, {group},
                   [group, bit](const uint8_t* f) { group->setChecked(getBit(f, bit)); },
                   [group, bit](uint8_t* f) { setBit(f, bit, group->isChecked()); }};
}

// Any value but zero shows as ticked, while a tick writes 1. A loaded 7 therefore stays 7 unless
// the box is changed. The mask 0xFF covers the one byte written here; the rest of a wider field
// stays as the record has it.
Binding flag(QAbstractButton* box, Field field) {
    return KeepingLoaded(Binding{field, {box},
                                 [box](const uint8_t* f) { box->setChecked(f[0] != 0); },
                                 [box](uint8_t* f) { f[0] = box->isChecked() ? 1 : 0; }},
                         [box] { return QVariant(box->isChecked()); }, 0xFF);
}

Binding bits(const QList<QAbstractButton*>& boxes, Field field, int firstBit) {
    Binding b{field, {}, {}, {}};
    for (auto* box : boxes) b.controls << box;
    b.show = [boxes, firstBit](const uint8_t* f) {
        // Box k stands for bit firstBit + k, across byte borders too: three boxes from bit 6 use
        // bits 6 and 7 of one byte and bit 0 of the next.
        for (int k = 0; k < boxes.size(); ++k) boxes[k]->setChecked(getBit(f, firstBit + k));
    };
    b.store = [boxes, firstBit](uint8_t* f) {
        for (int k = 0; k < boxes.size(); ++k) setBit(f, firstBit + k, boxes[k]->isChecked());
    };
    return b;
}

Binding checkList(QListWidget* list, Field field, int firstBit) {
    return Binding{field, {list},
                   [list, field, firstBit](const uint8_t* f) {
                       std::vector<bool> ticks(size_t(list->count()));
                       // The field is read as one number of up to 64 bits and shifted so that bit
                       // firstBit belongs to the first item.
                       Mask64ToCheckList(ticks, ReadUnsigned(f, field.size) >> firstBit);
                       for (int k = 0; k < list->count(); ++k)
                           list->item(k)->setCheckState(ticks[size_t(k)] ? Qt::Checked : Qt::Unchecked);
                   },
                   [list, firstBit](uint8_t* f) {
                       std::vector<bool> ticks(size_t(list->count()));
                       for (int k = 0; k < list->count(); ++k) ticks[size_t(k)] = list->item(k)->checkState() == Qt::Checked;
                       const uint64_t mask = CheckListToMask64(ticks);
                       // Written bit by bit and not as a whole number, so the bits below firstBit
                       // and past the last item keep what the record has.
                       for (int k = 0; k < list->count(); ++k) setBit(f, firstBit + k, (mask >> k) & 1);
                   }};
}

Binding choice(QButtonGroup* group, Field field) {
    Binding b{field, {group}, {}, {}};
    // The buttons are listed beside the group so that load silences their own signals too.
    for (auto* button : group->buttons()) b.controls << button;
    b.show = [group, field](const uint8_t* f) {
        const uint64_t v = ReadUnsigned(f, field.size);
        // The field's value is the button's id. A value too large for an int can be no id and is
        // treated as unknown.
        QAbstractButton* button = v <= uint64_t(std::numeric_limits<int>::max()) ? group->button(int(v)) : nullptr;
        if (button) {
            button->setChecked(true);
        } else if (QAbstractButton* checked = group->checkedButton()) {
            // An exclusive group does not let its checked button be unchecked, so the rule is
            // lifted for a moment to show an unknown value as no choice.
            const bool exclusive = group->exclusive();
            group->setExclusive(false);
            checked->setChecked(false);
            group->setExclusive(exclusive);
        }
    };
    b.store = [group, field](uint8_t* f) {
        // With no button checked the field is left alone, so an unknown value in the record
        // survives a load and a store.
        if (group->checkedId() >= 0) WriteUnsigned(f, field.size, uint64_t(group->checkedId()));
    };
    return b;
}

Binding choice(QComboBox* combo, Field field) {
    return Binding{field, {combo},
                   [combo, field](const uint8_t* f) {
                       const uint64_t v = ReadUnsigned(f, field.size);
                       // The value is the item's index, checked against the items present at the
                       // time of the load: 9 in a list of four shows no selection, and store then
                       // leaves the 9 in place.
                       combo->setCurrentIndex(v < uint64_t(combo->count()) ? int(v) : -1);
                   },
                   [combo, field](uint8_t* f) {
                       if (combo->currentIndex() >= 0) WriteUnsigned(f, field.size, uint64_t(combo->currentIndex()));
                   }};
}

// The row and column are kept as numbers, so the binding stays with that position in the grid
// whatever text is moved there.
Binding cellText(KitGrid* grid, int row, int column, Field field, TextCoding coding, int width) {
    const int w = textWidth(field, width);
    return Binding{field, {grid},
                   [=](const uint8_t* f) { grid->setCellText(row, column, FieldToText(f, w, coding)); },
                   [=](uint8_t* f) { TextToField(grid->cellText(row, column), f, w, coding); }};
}

Binding cellCheck(KitGrid* grid, int row, int column, Field field, int bit) {
    return Binding{field, {grid},
                   [=](const uint8_t* f) { grid->setChecked(row, column, getBit(f, bit)); },
                   [=](uint8_t* f) { setBit(f, bit, grid->isChecked(row, column)); }};
}

Binding cellFlag(KitGrid* grid, int row, int column, Field field) {
    return KeepingLoaded(Binding{field, {grid},
                                 [=](const uint8_t* f) { grid->setChecked(row, column, f[0] != 0); },
                                 [=](uint8_t* f) { f[0] = grid->isChecked(row, column) ? 1 : 0; }},
                         [=] { return QVariant(grid->isChecked(row, column)); }, 0xFF);
}

Binding checkMatrix(KitGrid* grid, int firstRow, int firstColumn, int rows, int columns, Field field,
                    std::size_t rowStride) {
    // The last row counts with its field's size and not a full stride: 3 rows, stride 4 and size 2
    // make 4 * 2 + 2 = 10 bytes. Column 9 of the last row is then bit 1 of byte 9. There must be
    // at least one row.
    Field whole{field.offset, rowStride * std::size_t(rows - 1) + field.size};
    return Binding{whole, {grid},
                   [=](const uint8_t* f) {
                       for (int r = 0; r < rows; ++r)
                           for (int c = 0; c < columns; ++c)
                               grid->setChecked(firstRow + r, firstColumn + c, getBit(f + rowStride * std::size_t(r), c));
                   },
                   [=](uint8_t* f) {
                       for (int r = 0; r < rows; ++r)
                           for (int c = 0; c < columns; ++c)
                               setBit(f + rowStride * std::size_t(r), c, grid->isChecked(firstRow + r, firstColumn + c));
                   }};
}

void GridCellToField(int row, int column, const KitGrid* grid, uint8_t* field, int width) {
    TextToAnsiField(grid->cellText(row, column), field, width);
}

void LimitPlainText(QPlainTextEdit* edit, int maxCharacters) {
    QObject::connect(edit, &QPlainTextEdit::textChanged, edit, [edit, maxCharacters] {
        const QString t = edit->toPlainText();
        // A line break counts as two, as memo stores it.
        const int stored = int(t.size() + t.count(u'\n'));
        if (stored <= maxCharacters) return;
        // Finds how many characters fit without splitting a break: with a limit of 3, "ab", a
        // break and "c" are cut to "ab", since the break would bring the length to 4.
        int keep = 0, length = 0;
        while (keep < t.size() && length + (t[keep] == u'\n' ? 2 : 1) <= maxCharacters) length += t[keep++] == u'\n' ? 2 : 1;
        // Without the blocker the replacement would enter this handler again. Setting the text
        // also puts the cursor at the start and clears the undo history, hence the move to the
        // end.
        QSignalBlocker blocker(edit);
        edit->setPlainText(t.left(keep));
        edit->moveCursor(QTextCursor::End);
    });
}

void ShowSecret(QLineEdit* edit, bool shown) {
    edit->setEchoMode(shown ? QLineEdit::Normal : QLineEdit::Password);
    // The property takes a character code, and 42 is the asterisk. Any style sheet the edit had
    // before is replaced.
    edit->setStyleSheet(QStringLiteral("QLineEdit { lineedit-password-character: 42; }"));
}

// ---------------------------------------------------------------------------------------

Captions::Captions(QObject* parent) : QObject(parent) {
    connect(&TextTable::instance(), &TextTable::languageChanged, this, &Captions::applyAll);
}

void Captions::custom(std::function<void()> apply) {
    // Runs at once, so the widget has its text before any language change. Entries stay for the
    // life of this object and run again in the order they were added; the functions below hold
    // their widgets by QPointer because a widget may go first.
    apply();
    entries_.push_back(std::move(apply));
}

void Captions::text(QLabel* label, const QString& key) {
    custom([p = QPointer<QLabel>(label), key] { if (p) p->setText(Tr(key)); });
}
void Captions::text(QAbstractButton* button, const QString& key) {
    custom([p = QPointer<QAbstractButton>(button), key] { if (p) p->setText(Tr(key)); });
}
void Captions::title(QGroupBox* group, const QString& key) {
    custom([p = QPointer<QGroupBox>(group), key] { if (p) p->setTitle(Tr(key)); });
}
void Captions::windowTitle(QWidget* window, const QString& key) {
    custom([p = QPointer<QWidget>(window), key] { if (p) p->setWindowTitle(Tr(key)); });
}
void Captions::toolTip(QWidget* widget, const QString& key) {
    custom([p = QPointer<QWidget>(widget), key] { if (p) p->setToolTip(Tr(key)); });
}
void Captions::items(QComboBox* combo, const QStringList& keys) {
    custom([p = QPointer<QComboBox>(combo), keys] {
        if (!p) return;
        // Refilling clears the selection, so the index is put back with signals blocked and a
        // language change does not look like a choice. A combo that was empty gets -1 back and
        // starts with nothing selected.
        QSignalBlocker blocker(p.data());
        const int index = p->currentIndex();
        p->clear();
        for (const QString& k : keys) p->addItem(Tr(k));
        p->setCurrentIndex(index);
    });
}
void Captions::cell(KitGrid* grid, int row, int column, const QString& key) {
    custom([p = QPointer<KitGrid>(grid), row, column, key] {
        if (!p) return;
        // Keeps a new caption from being reported as an edit of the cell.
        QSignalBlocker blocker(p.data());
        p->setCellText(row, column, Tr(key));
    });
}

void FillCheckList(QListWidget* list, int count, const std::function<QString(int)>& caption, Captions* captions) {
    for (int k = 0; k < count; ++k) {
        auto* item = new QListWidgetItem(list);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        // An item shows its tick box only once it has a check state, so the flag above is not
        // enough.
        item->setCheckState(Qt::Unchecked);
    }
    // Captions go by row over the whole list, so it should be empty before the call. The list is
    // held by a plain pointer and must live as long as the Captions object.
    captions->custom([list, caption] {
        for (int k = 0; k < list->count(); ++k) list->item(k)->setText(caption(k));
    });
}

void WrapList(QListWidget* list, int rows, Captions* captions) {
    list->setFlow(QListView::LeftToRight);
    list->setWrapping(true);
    list->setResizeMode(QListView::Adjust);
    // Call this after FillCheckList with the same Captions: the sizes are measured from the items,
    // and after a language change the new texts must be set before they are measured.
    captions->custom([list, rows] {
        int width = 0;
        for (int k = 0; k < list->count(); ++k)
            width = std::max(width, list->fontMetrics().horizontalAdvance(list->item(k)->text()));
        const int height = list->sizeHintForRow(0) + 2;
        // Every cell is as wide as the widest caption plus 36 pixels: 84 gives 120. With a row
        // height of 18 + 2 = 20, three rows and a frame of 1, the list is 60 + 2 + 4 = 66 high.
        list->setGridSize(QSize(width + 36, height));
        list->setFixedHeight(height * rows + 2 * list->frameWidth() + 4);
    });
}

// The scroll area takes over the content, and the page takes over the scroll area through the
// layout. The page must not have a layout yet, or the new one is not installed.
void PlaceScrolled(QWidget* page, QWidget* content) {
    auto* scroll = new QScrollArea;
    scroll->setWidget(content);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(scroll);
}

void PlaceScrolledBeside(QWidget* page, QLayout* fixed, QWidget* content) {
    auto* scroll = new QScrollArea;
    scroll->setWidget(content);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* layout = new QHBoxLayout(page);
    // The margins the fixed part had inside a scrolled page; the content brings its own.
    const int m = page->style()->pixelMetric(QStyle::PM_LayoutLeftMargin, nullptr, page);
    // No right margin, so the scroll bar stands at the page's edge.
    layout->setContentsMargins(m, m, 0, m);
    layout->addLayout(fixed);
    layout->addWidget(scroll, 1);
}

void SetTitleFont(QWidget* label) {
    QFont f = label->font();
    f.setBold(true);
    // A font has its size in points or in pixels, and the other one reads as -1. 10 points become
    // 12.5, and 16 pixels become 20.
    if (f.pointSizeF() > 0)
        f.setPointSizeF(f.pointSizeF() * 1.25);
    else if (f.pixelSize() > 0)
        f.setPixelSize(f.pixelSize() * 5 / 4);
    label->setFont(f);
}

QLabel* Captions::pageTitle(const QString& key) {
    // Made without a parent; it belongs to the page once the caller puts it in a layout there.
    auto* title = new QLabel;
    SetTitleFont(title);
    text(title, key);
    return title;
}

void Captions::applyAll() {
    for (const auto& apply : entries_) apply();
}

// ---------------------------------------------------------------------------------------
// Bindings from field rows

namespace {

Sign signOf(const FieldRow& row) { return row.kind == RowKind::Signed ? Sign::Signed : Sign::Unsigned; }

int clampToInt(int64_t v) {
    return int(std::clamp<int64_t>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

} // namespace

Binding WithRow(Binding b, const FieldRow& row) {
    // BindingTable::copyable picks its rows by this mark, which the plain field bindings do not
    // take from a row.
    b.copyable = row.copyable;
    return b;
}

void ApplyRange(QSpinBox* spin, const FieldRow& row) {
    spin->setRange(clampToInt(row.minimum), clampToInt(row.maximum));
    spin->setSingleStep(row.step);
}

void ApplyRange(TrackEdit* edit, const FieldRow& row) {
    edit->setRange(clampToInt(row.minimum), clampToInt(row.maximum));
    edit->spinBox()->setSingleStep(row.step);
    edit->slider()->setSingleStep(row.step);
}

Binding spin(QSpinBox* editor, const FieldRow& row) {
    // Must come before the binding, which narrows this range to what the field holds: a row of
    // 0..300 on one unsigned byte ends as 0..255. The other way round the row's range would
    // replace that limit.
    ApplyRange(editor, row);
    return WithRow(spin(editor, row.field, signOf(row)), row);
}

Binding spinKeepingLoaded(QSpinBox* editor, const FieldRow& row) {
    ApplyRange(editor, row);
    return WithRow(spinKeepingLoaded(editor, row.field, signOf(row)), row);
}

Binding spinKeepingLoaded(TrackEdit* editor, const FieldRow& row) {
    ApplyRange(editor, row);
    return WithRow(spinKeepingLoaded(editor, row.field, signOf(row)), row);
}

Binding spin(TrackEdit* editor, const FieldRow& row) {
    ApplyRange(editor, row);
    return WithRow(spin(editor, row.field, signOf(row)), row);
}

Binding check(QAbstractButton* box, const FieldRow& row) {
    Q_ASSERT(!row.isBits() || row.bitCount == 1);
    // A row of bits binds its single bit; any other row is a whole byte, where every value but
    // zero means ticked.
    return WithRow(row.isBits() ? check(box, row.field, row.firstBit) : flag(box, row.field), row);
}

Binding check(QGroupBox* group, const FieldRow& row) {
    Q_ASSERT(row.isBits() && row.bitCount == 1);
    return WithRow(check(group, row.field, row.firstBit), row);
}

Binding text(QLineEdit* edit, const FieldRow& row, TextCoding coding) {
    // In a text row the maximum is the width of the text, not a value.
    return WithRow(text(edit, row.field, coding, int(row.maximum)), row);
}

Binding bits(const QList<QAbstractButton*>& boxes, const FieldRow& row) {
    // Fewer boxes than bits are allowed; the bits without a box keep the record's value.
    Q_ASSERT(boxes.size() <= row.bitCount);
    return WithRow(bits(boxes, row.field, row.firstBit), row);
}

Binding checkList(QListWidget* list, const FieldRow& row) { return WithRow(checkList(list, row.field, row.firstBit), row); }

Binding flag(QAbstractButton* box, const FieldRow& row) {
    Q_ASSERT(!row.isBits());
    return WithRow(flag(box, row.field), row);
}

QLabel* RowLabel(Captions* captions, const FieldRow& row, QWidget* buddy) {
    auto* label = new QLabel;
    // Without a caption key the label stays empty but is still made, so the editor keeps its
    // column.
    if (row.captionKey) captions->text(label, QString::fromLatin1(row.captionKey));
    label->setBuddy(buddy);
    return label;
}

QSpinBox* RowForm::spin(const FieldRow& row, const QString& objectName) {
    auto* editor = new QSpinBox;
    editor->setObjectName(objectName);
    table_.add(kit::spinKeepingLoaded(editor, row));
    // Set after the binding has applied the row's range: a new spin box ends at 99 and would cut a
    // default of 500. Until the first load this default is also what store writes.
    editor->setValue(clampToInt(row.defaultValue));
    grid_->addWidget(RowLabel(captions_, row, editor), line_, 0);
    grid_->addWidget(editor, line_++, 1, Qt::AlignLeft);
    return editor;
}

TrackEdit* RowForm::track(const FieldRow& row, const QString& objectName) {
    // The range 0..0 is only a start; the binding below sets the row's own before the default is
    // given.
    auto* editor = new TrackEdit(0, 0);
    editor->setObjectName(objectName);
    table_.add(kit::spinKeepingLoaded(editor, row));
    editor->setValue(clampToInt(row.defaultValue));
    grid_->addWidget(RowLabel(captions_, row, editor), line_, 0);
    grid_->addWidget(editor, line_++, 1);
    return editor;
}

QCheckBox* RowForm::check(const FieldRow& row, const QString& objectName) {
    auto* box = new QCheckBox;
    box->setObjectName(objectName);
    if (row.captionKey) captions_->text(box, QString::fromLatin1(row.captionKey));
    table_.add(kit::check(static_cast<QAbstractButton*>(box), row));
    box->setChecked(row.defaultValue != 0);
    // The box carries its own caption, so it spans both columns and needs no label.
    grid_->addWidget(box, line_++, 0, 1, 2);
    return box;
}

QLineEdit* RowForm::text(const FieldRow& row, const QString& objectName, TextCoding coding) {
    auto* edit = new QLineEdit;
    edit->setObjectName(objectName);
    // The row's default is not used for text: the edit starts empty until a record is loaded.
    table_.add(kit::text(edit, row, coding));
    grid_->addWidget(RowLabel(captions_, row, edit), line_, 0);
    grid_->addWidget(edit, line_++, 1);
    return edit;
}

} // namespace kyr::kit
