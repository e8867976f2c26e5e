/*
 * Exercises the helpers that bind Qt controls to fields of raw byte records, along with the grid,
 * caption and command-reporting helpers used beside them. The binding tests share one path:
 * controls go into a BindingTable, load() copies record bytes into the controls, the test changes
 * some of them, and store() writes back into the same bytes. Expectations are made on the bytes as
 * well as on the controls, since a store must leave alone whatever the controls do not cover or
 * could not show. The grid tests drive KitGrid directly through its cell setters, signals, CSV
 * output and open editor.
 */
#include <gtest/gtest.h>

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTemporaryDir>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include "image/bytes.h"
#include "image/text_fields.h"
#include "protocol/command_sink.h"
#include "support/fake_command_sink.h"
#include "support/page_fixture.h"
#include "widgets/grid_kit.h"
#include "widgets/bit_bindings.h"
#include "widgets/page_kit.h"

using namespace kyr;
using namespace kyr::kit;

namespace {

#pragma pack(push, 1)
// The base gives access to the record as plain bytes, which the tests use to plant raw values at
// offsetof() positions and to read back exactly what a store wrote, without going through the
// typed members.
struct Sample : RecordBytesAccess<Sample> {
    uint8_t name[11];     // width 10
    uint16_t count;
    int8_t offset;
    uint8_t flags;
    uint32_t big;
    uint8_t choice;
    uint8_t mask[8];
};
#pragma pack(pop)
// 11 + 2 + 1 + 1 + 4 + 1 + 8 = 28, so this holds only while the struct is packed. With padding,
// the members after name could move away from the byte layout that the tests spell out.
static_assert(sizeof(Sample) == 28);

} // namespace

// One 11-byte field is bound three times, each time with another coding and its own table. The
// first two limits count characters, while the UTF-8 one has to count bytes, because one letter
// there may take two.
TEST(PageKit, TextFieldsAreCutToTheirWidthInTheirCoding) {
    Sample s;
    // A non-zero filler makes a missing terminator visible: in a zeroed record the byte after the
    // text would be 0 even if the store had not written it.
    s.fill(0xEE);
    QLineEdit narrow, plain, utf8;
    BindingTable t;
    t.add(text(&narrow, KYR_FIELD(Sample, name), TextCoding::Narrow));
    EXPECT_EQ(narrow.maxLength(), 10);
    narrow.setText(QStringLiteral("Łódź 12345678"));
    t.store(s);
    // The 13 typed characters are cut to 10, "Łódź 12345", one byte each, and the eleventh byte
    // compared is the terminator. The literal is split after \xF3 because the following d is a hex
    // digit and would otherwise be read as part of the escape.
    EXPECT_EQ(std::memcmp(s.name, "\xA3\xF3" "d\x9F 12345\0", 11), 0);

    BindingTable p;
    p.add(text(&plain, KYR_FIELD(Sample, name), TextCoding::NarrowPlain));
    plain.setText(QStringLiteral("Łódź"));
    p.store(s);
    EXPECT_EQ(std::memcmp(s.name, "Lodz\0", 5), 0);

    BindingTable u;
    u.add(text(&utf8, KYR_FIELD(Sample, name), TextCoding::Utf8));
    // Typing stops where the UTF-8 bytes would not fit.
    QString typed = QStringLiteral("ąąąąą");   // 10 bytes
    int pos = 0;
    EXPECT_EQ(utf8.validator()->validate(typed, pos), QValidator::Acceptable);
    // Five two-byte letters fill the 10 bytes exactly, so even a one-byte x makes 11. A limit of
    // 10 characters would still have let it in, as the text has only 6.
    typed += u'x';
    EXPECT_EQ(utf8.validator()->validate(typed, pos), QValidator::Invalid);
    utf8.setText(QStringLiteral("ąąąąąą"));   // set by the program: cut whole characters
    u.store(s);
    EXPECT_EQ(Utf8FieldToText(s.name, 10), QStringLiteral("ąąąąą"));
    EXPECT_EQ(s.name[10], 0);
    u.load(s);
    EXPECT_EQ(utf8.text(), QStringLiteral("ąąąąą"));
}

// Binding a spin box narrows its range to what both the editor and the field can hold. For count,
// -5..1000000 meets the 16-bit 0..65535 and gives 0..65535; for big, the editor's 0..600 lies
// inside the 32-bit range and stays.
TEST(PageKit, SpinLimitsComeFromTheField) {
    Sample s{};
    QSpinBox count, offset, big;
    count.setRange(-5, 1000000);
    offset.setRange(-1000, 1000);
    big.setRange(0, 600);
    BindingTable t;
    t.add(spin(&count, KYR_FIELD(Sample, count)));
    t.add(spin(&offset, KYR_FIELD(Sample, offset), Sign::Signed));
    t.add(spin(&big, KYR_FIELD(Sample, big)));
    EXPECT_EQ(count.minimum(), 0);
    EXPECT_EQ(count.maximum(), 65535);
    EXPECT_EQ(offset.minimum(), -128);
    EXPECT_EQ(offset.maximum(), 127);
    EXPECT_EQ(big.maximum(), 600);   // the editor's own range is narrower

    putU16(s.data() + offsetof(Sample, count), 65535);
    // 0x80 is -128 when read as a signed byte. The binding has to be told Sign::Signed for that;
    // read as unsigned, the same byte would be 128.
    s[offsetof(Sample, offset)] = 0x80;
    putU32(s.data() + offsetof(Sample, big), 100000);
    t.load(s);
    EXPECT_EQ(count.value(), 65535);
    EXPECT_EQ(offset.value(), -128);
    EXPECT_EQ(big.value(), 600);   // shown at the nearest bound
    offset.setValue(-3);
    t.store(s);
    // -3 in one byte is 256 - 3 = 253, or 0xFD.
    EXPECT_EQ(s[offsetof(Sample, offset)], 0xFD);
    EXPECT_EQ(getU32(s.data() + offsetof(Sample, big)), 100000u);   // untouched: kept as loaded
    big.setValue(599);
    t.store(s);
    EXPECT_EQ(getU32(s.data() + offsetof(Sample, big)), 599u);
}

namespace {

// One control bound to bytes 1.. of an 8-byte record, and what an installer's edit does.
struct KeptControl {
    // Owns the controls that binding and edit refer to by raw pointer. Being declared first it is
    // destroyed last, so the controls outlive both.
    std::vector<std::unique_ptr<QObject>> owned;
    Binding binding;
    std::function<void()> edit;
};

struct KeptCase {
    const char* name;
    std::vector<uint8_t> loaded;   // the record as read
    // Builds the controls only when the loop reaches the case, so each case starts with fresh ones
    // and keeps them no longer than its own pass.
    std::function<KeptControl()> make;
    std::vector<uint8_t> edited;   // the record stored after edit()
};

// Hands the object over to k.owned and returns the same pointer with its concrete type, which the
// case still needs for setup and for its lambdas. The object must come from new and must not have
// another owner.
template <typename T>
T* own(KeptControl& k, T* object) {
    k.owned.emplace_back(object);
    return object;
}

} // namespace

// A value outside its control's range is shown at the nearest limit and stored back as
// loaded while the control still shows what load put there; an edit stores the edited value.
TEST(PageKit, ValuesOutsideTheControlsRangeStayAsLoadedUntilEdited) {
    // Field{1, n} covers n bytes from offset 1. The surrounding 9s are guards: a store that writes
    // too many bytes, or at the wrong offset, changes one of them and fails the comparison of the
    // whole record. Multi-byte values have their low byte first.
    const KeptCase cases[] = {
        {"spin below its range", {9, 0, 9, 9, 9, 9, 9, 9},
         [] {
             KeptControl k;
             auto* box = own(k, new QSpinBox);
             box->setRange(1, 100);
             k.binding = spin(box, Field{1, 1});
             k.edit = [box] { box->setValue(50); };
             return k;
         },
         {9, 50, 9, 9, 9, 9, 9, 9}},
        {"spin above its range, two bytes", {9, 0x10, 0x27, 9, 9, 9, 9, 9},
         [] {
             KeptControl k;
             auto* box = own(k, new QSpinBox);
             box->setRange(0, 600);
             k.binding = spin(box, Field{1, 2});
             k.edit = [box] { box->setValue(598); };
             return k;
         },
         {9, 0x56, 0x02, 9, 9, 9, 9, 9}},
        {"signed spin", {9, 0x9C, 9, 9, 9, 9, 9, 9},
         [] {
             KeptControl k;
             auto* box = own(k, new QSpinBox);
             box->setRange(-10, 10);
             k.binding = spin(box, Field{1, 1}, Sign::Signed);
             k.edit = [box] { box->setValue(-2); };
             return k;
         },
         {9, 0xFE, 9, 9, 9, 9, 9, 9}},
        {"track edit", {9, 0x80, 0x84, 0x1E, 0, 9, 9, 9},   // 2000000
         [] {
             KeptControl k;
             auto* track = own(k, new TrackEdit(0, 1000000));
             k.binding = spin(track, Field{1, 4});
             k.edit = [track] { track->setValue(5); };
             return k;
         },
         {9, 5, 0, 0, 0, 9, 9, 9}},
        {"spin kept in bits 2-4, the other bits its neighbours'", {9, 0xFF, 9, 9, 9, 9, 9, 9},
         [] {
             KeptControl k;
             auto* box = own(k, new QSpinBox);
             box->setRange(1, 5);
             // Bits 2-4 of 0xFF hold 7, above the limit of 5. Storing 2 clears those bits, 0xFF &
             // ~0x1C = 0xE3, and adds 2 << 2 = 0x08, giving 0xEB with the neighbouring bits still
             // set.
             k.binding = spinBits(box, Field{1, 1}, 2, 3);
             k.edit = [box] { box->setValue(2); };
             return k;
         },
         {9, 0xEB, 9, 9, 9, 9, 9, 9}},
        {"check box on a byte that is neither 0 nor 1", {9, 7, 9, 9, 9, 9, 9, 9},
         [] {
             KeptControl k;
             auto* box = own(k, new QCheckBox);
             // Any non-zero byte shows as checked, but writing a plain 1 for an untouched box
             // would turn the 7 into 1. The loaded byte has to survive until the box is changed.
             k.binding = flag(box, Field{1, 1});
             k.edit = [box] { box->setChecked(false); };
             return k;
         },
         {9, 0, 9, 9, 9, 9, 9, 9}},
        {"check cell on a byte that is neither 0 nor 1", {9, 0x80, 9, 9, 9, 9, 9, 9},
         [] {
             KeptControl k;
             auto* grid = own(k, new KitGrid(2, 2, 0, 0));
             grid->setCheckCell(1, 1, false);
             k.binding = cellFlag(grid, 1, 1, Field{1, 1});
             // Passes through the checked state that load had shown and ends unchecked, so the
             // stored byte must be 0 and not the loaded 0x80.
             k.edit = [grid] {
                 grid->setChecked(1, 1, false);
                 grid->setChecked(1, 1, true);
                 grid->setChecked(1, 1, false);
             };
             return k;
         },
         {9, 0, 9, 9, 9, 9, 9, 9}},
        {"combo box index without an item", {9, 5, 9, 9, 9, 9, 9, 9},
         [] {
             KeptControl k;
             auto* combo = own(k, new QComboBox);
             combo->addItems({QStringLiteral("a"), QStringLiteral("b")});
             k.binding = choice(combo, Field{1, 1});
             k.edit = [combo] { combo->setCurrentIndex(1); };
             return k;
         },
         {9, 1, 9, 9, 9, 9, 9, 9}},
        {"grid spin cell", {9, 0xFF, 0, 9, 9, 9, 9, 9},   // 255 in a cell of 1-100
         [] {
             KeptControl k;
             auto* grid = own(k, new KitGrid(2, 2, 0, 0));
             grid->setSpinCell(1, 1, 1, 1, 100);
             // A binding written by hand: its two functions get a pointer to the field's first
             // byte, not to the record's. The store function always writes, so keptValue() must
             // give back 255 for an untouched cell, although the cell's limit is 100.
             k.binding = Binding{Field{1, 2}, {grid},
                                 [grid](const uint8_t* f) { grid->setIntValue(1, 1, getU16(f)); },
                                 [grid](uint8_t* f) { putU16(f, uint16_t(grid->keptValue(1, 1))); }};
             k.edit = [grid] { grid->enterText(1, 1, QStringLiteral("42")); };
             return k;
         },
         {9, 42, 0, 9, 9, 9, 9, 9}},
        {"grid combo cell index without an item", {9, 7, 9, 9, 9, 9, 9, 9},
         [] {
             KeptControl k;
             auto* grid = own(k, new KitGrid(2, 2, 0, 0));
             grid->setComboCell(1, 1, {QStringLiteral("a"), QStringLiteral("b")}, 0);
             k.binding = Binding{Field{1, 1}, {grid},
                                 [grid](const uint8_t* f) { grid->setIntValue(1, 1, f[0]); },
                                 [grid](uint8_t* f) {
                                     // A negative value means there is no index to store, so the
                                     // byte is left as it was. Without the test, -1 would be cast
                                     // to 255 and written.
                                     if (const int v = grid->keptValue(1, 1); v >= 0) f[0] = uint8_t(v);
                                 }};
             k.edit = [grid] { grid->setIntValue(1, 1, 1); };
             return k;
         },
         {9, 1, 9, 9, 9, 9, 9, 9}},
    };
    for (const KeptCase& c : cases) {
        SCOPED_TRACE(c.name);
        KeptControl k = c.make();
        // Declared after k and therefore destroyed before it, so the table's bindings do not
        // outlive the controls they point to.
        BindingTable t;
        t.add(k.binding);
        std::vector<uint8_t> record = c.loaded;
        t.load(record);
        // Stored twice untouched: the bytes as read, each time.
        t.store(record);
        EXPECT_EQ(record, c.loaded);
        t.store(record);
        EXPECT_EQ(record, c.loaded);
        // Edited: the edited value; loaded again from it, stored as it is.
        k.edit();
        // The edit is stored over the original bytes again, so any bit or byte outside the field
        // must still match the loaded record.
        record = c.loaded;
        t.store(record);
        EXPECT_EQ(record, c.edited);
        // Loading the edited record replaces what was remembered from the first load. If the old
        // out-of-range value were still kept, the next store would bring it back.
        t.load(record);
        t.store(record);
        EXPECT_EQ(record, c.edited);
    }
}

// Three bindings share the flags byte, so each store must change its own bits and keep what the
// others have just written. The list covers bits 8-47 of the 64-bit mask with its 40 items,
// leaving 0-7 and 48-63 to be preserved.
TEST(PageKit, BitBindingsTouchOnlyTheirBits) {
    Sample s{};
    // 0xA5 is 1010 0101: bits 0, 2, 5 and 7 are set. Bits 0-2 belong to no control here and must
    // come through unchanged.
    s.flags = 0xA5;
    QCheckBox b0, b1, b2, single;
    QGroupBox group;
    group.setCheckable(true);
    QListWidget list;
    for (int k = 0; k < 40; ++k) {
        auto* item = new QListWidgetItem(QString::number(k), &list);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
    }
    BindingTable t;
    t.add(bits({&b0, &b1, &b2}, KYR_FIELD(Sample, flags), 3));
    t.add(check(&single, KYR_FIELD(Sample, flags), 7));
    t.add(check(&group, KYR_FIELD(Sample, flags), 6));
    t.add(checkList(&list, KYR_FIELD(Sample, mask), 8));
    putU64(s.data() + offsetof(Sample, mask), 0xFFFF'0000'0000'FF01ULL | (uint64_t(1) << 8) | (uint64_t(1) << 47));
    t.load(s);
    EXPECT_FALSE(b0.isChecked());   // bit 3 of 0xA5
    EXPECT_FALSE(b1.isChecked());   // bit 4
    EXPECT_TRUE(b2.isChecked());    // bit 5
    EXPECT_TRUE(single.isChecked());
    EXPECT_FALSE(group.isChecked());
    EXPECT_EQ(list.item(0)->checkState(), Qt::Checked);     // bit 8
    EXPECT_EQ(list.item(39)->checkState(), Qt::Checked);    // bit 47
    EXPECT_EQ(list.item(1)->checkState(), Qt::Checked);     // bit 9 of 0xFF01
    EXPECT_EQ(list.item(8)->checkState(), Qt::Unchecked);   // bit 16

    b0.setChecked(true);
    single.setChecked(false);
    group.setChecked(true);
    list.item(0)->setCheckState(Qt::Unchecked);
    t.store(s);
    // Step by step: 0xA5 | 0x08 = 0xAD, without 0x80 it is 0x2D, and with 0x40 it is 0x6D.
    EXPECT_EQ(s.flags, 0x6D);   // 0xA5 with bit 3 set, bit 7 clear, bit 6 set; bits 0-2 kept
    const uint64_t mask = getU64(s.data() + offsetof(Sample, mask));
    EXPECT_EQ(mask & 0xFF, 0x01u);                          // below the list: kept
    EXPECT_EQ(mask >> 48, 0xFFFFu);                         // above the list: kept
    EXPECT_FALSE(mask & (uint64_t(1) << 8));
    EXPECT_TRUE(mask & (uint64_t(1) << 47));
}

TEST(PageKit, ChoiceWithoutItemShowsNothingAndKeepsTheValue) {
    Sample s{};
    QButtonGroup group;
    QRadioButton r0, r1, r2;
    group.addButton(&r0, 0);
    group.addButton(&r1, 1);
    group.addButton(&r2, 2);
    QComboBox combo;
    combo.addItems({QStringLiteral("a"), QStringLiteral("b")});
    BindingTable t;
    t.add(choice(&group, KYR_FIELD(Sample, choice)));
    t.add(choice(&combo, KYR_FIELD(Sample, offset)));
    s.choice = 2;
    s.offset = 1;
    // Valid choices are loaded first, so that the next load has a shown selection to clear rather
    // than controls that were empty from the start.
    t.load(s);
    EXPECT_TRUE(r2.isChecked());
    EXPECT_EQ(combo.currentIndex(), 1);
    s.choice = 9;
    s.offset = 5;
    t.load(s);
    // An exclusive QButtonGroup does not let its checked button simply be unchecked, so reaching
    // -1 takes more from the binding than calling setChecked(false) on r2.
    EXPECT_EQ(group.checkedId(), -1);
    EXPECT_EQ(combo.currentIndex(), -1);
    // With nothing selected both controls report -1, which as a byte would be 255. The store has
    // to keep 9 and 5 instead.
    t.store(s);
    EXPECT_EQ(s.choice, 9);
    EXPECT_EQ(s.offset, 5);
    r1.setChecked(true);
    combo.setCurrentIndex(0);
    t.store(s);
    EXPECT_EQ(s.choice, 1);
    EXPECT_EQ(s.offset, 0);
}

// The loaded values differ from what the controls start with, so unblocked setters would have
// emitted their signals. That makes the zero counts meaningful; loading equal values would emit
// nothing in any case.
TEST(PageKit, LoadBlocksTheControlsSignals) {
    Sample s{};
    s.count = 42;
    s.flags = 1;
    QSpinBox count;
    count.setRange(0, 100);
    QCheckBox box;
    TrackEdit track(0, 100);
    BindingTable t;
    t.add(spin(&count, KYR_FIELD(Sample, count)));
    t.add(flag(&box, KYR_FIELD(Sample, flags)));
    t.add(spin(&track, KYR_FIELD(Sample, choice)));
    s.choice = 77;
    QSignalSpy countSpy(&count, &QSpinBox::valueChanged), boxSpy(&box, &QCheckBox::toggled),
        trackSpy(&track, &TrackEdit::valueChanged);
    t.load(s);
    EXPECT_EQ(count.value(), 42);
    EXPECT_TRUE(box.isChecked());
    EXPECT_EQ(track.value(), 77);
    EXPECT_EQ(track.slider()->value(), 77);   // the slider follows although signals were blocked
    EXPECT_EQ(countSpy.count(), 0);
    EXPECT_EQ(boxSpy.count(), 0);
    EXPECT_EQ(trackSpy.count(), 0);
    count.setValue(43);   // the user's changes are signalled again
    EXPECT_EQ(countSpy.count(), 1);
}

// The 12-byte field holds 11 characters and a terminator. In the editor a line break is the single
// character \n, but it takes two bytes in the field, so load must turn CR LF into \n and store
// must turn it back.
TEST(PageKit, MemoStoresLineBreaksAsCrLfAndLimitsTyping) {
    uint8_t field[12];
    std::memset(field, 0xEE, sizeof field);
    QPlainTextEdit edit;
    BindingTable t;
    t.add(memo(&edit, Field{0, 12}));
    TextToAnsiField(QStringLiteral("ab\r\ncd"), field, 11);
    t.load(std::span<const uint8_t>(field, 12));
    EXPECT_EQ(edit.toPlainText(), QStringLiteral("ab\ncd"));
    t.store(std::span<uint8_t>(field, 12));
    EXPECT_EQ(std::memcmp(field, "ab\r\ncd\0", 7), 0);
    edit.setPlainText(QStringLiteral("0123456789abc"));   // typing past 11 stops at 11
    EXPECT_EQ(edit.toPlainText(), QStringLiteral("0123456789a"));
}

// Each row takes one byte and column c shows bit c - 1. 0x81 therefore checks columns 1 and 8 of
// the first row. The binding is made before the cells can be checked and works unchanged once they
// can, so it looks at the cell kind on each load.
TEST(PageKit, GridCellsAndMatrix) {
    KitGrid grid(4, 9, 1, 1);
    uint8_t masks[3] = {0x81, 0x00, 0xFF};
    BindingTable t;
    t.add(checkMatrix(&grid, 1, 1, 3, 8, Field{0, 1}, 1));
    t.load(std::span<const uint8_t>(masks, 3));   // text cells have no check state to set
    EXPECT_EQ(grid.cellKind(1, 1), CellKind::Text);
    EXPECT_FALSE(grid.item(1, 1)->data(Qt::CheckStateRole).isValid());
    for (int r = 1; r <= 3; ++r)
        for (int c = 1; c <= 8; ++c) grid.setCheckCell(r, c, false);
    t.load(std::span<const uint8_t>(masks, 3));
    EXPECT_TRUE(grid.isChecked(1, 1));
    EXPECT_TRUE(grid.isChecked(1, 8));
    EXPECT_FALSE(grid.isChecked(1, 2));
    EXPECT_FALSE(grid.isChecked(2, 5));
    EXPECT_TRUE(grid.isChecked(3, 4));
    grid.setChecked(2, 3, true);
    grid.setChecked(3, 8, false);
    t.store(std::span<uint8_t>(masks, 3));
    EXPECT_EQ(masks[0], 0x81);
    // Column 3 is bit 2, so the empty second byte becomes 0x04. In the third row, clearing column
    // 8 takes bit 7 from 0xFF and leaves 0x7F.
    EXPECT_EQ(masks[1], 0x04);
    EXPECT_EQ(masks[2], 0x7F);
}

TEST(PageKit, GridKindsRadioValidationAndCsv) {
    KitGrid grid(3, 4, 1, 1);
    grid.setFixedCell(0, 1, QStringLiteral("Name; first"));
    grid.setTextCell(1, 1, QStringLiteral("a\"b"), 5);
    grid.setSpinCell(1, 2, 500, 0, 100);
    grid.setComboCell(1, 3, {QStringLiteral("x"), QStringLiteral("y")}, 1);
    grid.setRadioCell(2, 1, 7, true);
    grid.setRadioCell(2, 2, 7, false);
    grid.setButtonCell(2, 3, QStringLiteral("Go"));
    EXPECT_EQ(grid.cellKind(0, 1), CellKind::Fixed);
    EXPECT_FALSE(grid.item(0, 1)->flags() & Qt::ItemIsEditable);
    EXPECT_EQ(grid.intValue(1, 2), 100);   // clamped to its limits
    EXPECT_EQ(grid.cellText(1, 3), QStringLiteral("y"));
    // Index 5 is past the two items, so the cell ends up with no choice and reports -1. It stays
    // that way, which is why its CSV field is empty further down.
    grid.setIntValue(1, 3, 5);
    EXPECT_EQ(grid.intValue(1, 3), -1);

    QSignalSpy edited(&grid, &KitGrid::cellEdited);
    grid.item(2, 2)->setCheckState(Qt::Checked);   // as a click does
    EXPECT_TRUE(grid.isChecked(2, 2));
    EXPECT_FALSE(grid.isChecked(2, 1));             // one per group
    grid.item(2, 2)->setCheckState(Qt::Unchecked);  // a radio cannot be cleared by a click
    EXPECT_TRUE(grid.isChecked(2, 2));
    EXPECT_GE(edited.count(), 1);

    QSignalSpy clicked(&grid, &KitGrid::buttonClicked);
    qobject_cast<QAbstractButton*>(grid.cellWidget(2, 3))->click();
    ASSERT_EQ(clicked.count(), 1);
    EXPECT_EQ(clicked[0][0].toInt(), 2);
    EXPECT_EQ(clicked[0][1].toInt(), 3);

    QSignalSpy messages(&grid, &KitGrid::validationMessage);
    // The validator is set for column 1. It returns the text the cell is to keep and may fill in
    // message, which the grid then passes on through validationMessage. "long" has 4 characters,
    // so the cell gets "ok".
    grid.setValidator(1, [](int, int, const QString& typed, QString& message) {
        if (typed.size() > 2) {
            message = QStringLiteral("too long");
            return QStringLiteral("ok");
        }
        return typed;
    });
    grid.enterText(1, 1, QStringLiteral("long"));
    EXPECT_EQ(grid.cellText(1, 1), QStringLiteral("ok"));
    ASSERT_EQ(messages.count(), 1);
    EXPECT_EQ(messages[0][0].toString(), QStringLiteral("too long"));

    // Text set by the program does not go through the validator: these 3 characters would
    // otherwise have been replaced by "ok" and the CSV line below would differ.
    grid.setCellText(1, 1, QStringLiteral("a\"b"));
    const QString csv = grid.toCsv();
    const QStringList lines = csv.split(QStringLiteral("\r\n"));
    // Four columns give three separators, empty cells included. A field containing a semicolon or
    // a quote is put in quotes and its inner quotes are doubled; check and radio states are
    // written as 0 or 1.
    EXPECT_EQ(lines[0], QStringLiteral(";\"Name; first\";;"));
    EXPECT_EQ(lines[1], QStringLiteral(";\"a\"\"b\";100;"));   // the combo cell has no item chosen
    EXPECT_EQ(lines[2], QStringLiteral(";0;1;Go"));
    QTemporaryDir dir;
    QString error;
    ASSERT_TRUE(grid.exportCsv(dir.filePath(QStringLiteral("grid.csv")), &error)) << error.toStdString();
    QFile f(dir.filePath(QStringLiteral("grid.csv")));
    // Opened without QIODevice::Text, so the CR LF line ends are not translated and the content
    // can be compared with toCsv() directly.
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(f.readAll()), csv);
    EXPECT_FALSE(grid.exportCsv(dir.filePath(QStringLiteral("no/such/dir/grid.csv")), &error));
    EXPECT_FALSE(error.isEmpty());
}

TEST(PageKit, GridCellToFieldIsANarrowThirtyCharacterField) {
    KitGrid grid(2, 2, 0, 1);
    grid.setTextCell(1, 1, QStringLiteral("smtp.przykład.pl/ąęść-0123456789-0123456789"));
    uint8_t field[32];
    std::memset(field, 0xEE, sizeof field);
    GridCellToField(1, 1, &grid, field);
    // In the narrow coding each Polish letter is one byte, so 30 characters fill 30 bytes: 22 up
    // to and including the hyphen, then 8 digits. Byte 30 gets the terminator, and byte 31 must
    // keep its filler.
    EXPECT_EQ(AnsiFieldToText(field, 30), QStringLiteral("smtp.przykład.pl/ąęść-01234567"));
    EXPECT_EQ(field[30], 0);
    EXPECT_EQ(field[31], 0xEE);
}

TEST(PageKit, CloseEditorCommitsTheTypedValue) {
    KitGrid grid(2, 2, 0, 1);
    grid.setTextCell(0, 1, QStringLiteral("old"), 4);
    grid.show();
    grid.setCurrentCell(0, 1);
    grid.editItem(grid.item(0, 1));
    auto* editor = grid.findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->maxLength(), 4);
    // Changes only the editor widget. The cell keeps "old" until the editor's text is committed,
    // which is what closeEditor() has to do before it closes.
    editor->setText(QStringLiteral("new"));
    EXPECT_EQ(grid.cellText(0, 1), QStringLiteral("old"));
    grid.closeEditor();
    EXPECT_EQ(grid.cellText(0, 1), QStringLiteral("new"));
    grid.closeEditor();   // nothing open: nothing happens
    EXPECT_EQ(grid.cellText(0, 1), QStringLiteral("new"));
}

TEST(PageKit, CaptionsFollowTheLanguage) {
    test::LoadProgramTexts(Language::Polish);
    QCheckBox box;
    QComboBox combo;
    {
        Captions captions(nullptr);
        captions.text(&box, QStringLiteral("CAP_notify_mqtt"));
        captions.items(&combo, {QStringLiteral("CAP_notify_class_0"), QStringLiteral("CAP_notify_class_1")});
        combo.setCurrentIndex(1);
        EXPECT_EQ(box.text(), QStringLiteral("Wyślij przez MQTT"));
        // The widgets must follow within this call, as no event loop runs before the checks.
        // Renewing the combo's items must also keep the selected index, which clearing and
        // refilling the list would lose.
        TextTable::instance().setLanguage(Language::English);
        EXPECT_EQ(box.text(), QStringLiteral("Send over MQTT"));
        EXPECT_EQ(combo.itemText(0), QStringLiteral("Intrusion alarm"));
        EXPECT_EQ(combo.currentIndex(), 1);
    }
    // The text table is shared by the whole program, so Polish is put back for tests that run
    // later. The EXPECT checks above do not stop the test, so a failed one still reaches this
    // line.
    test::LoadProgramTexts(Language::Polish);
}

TEST(PageKit, RefusedCommandIsReported) {
    test::RecordingFeedback feedback;
    test::FakeCommandSink sink;
    const uint8_t args[3] = {1, 2, 3};
    EXPECT_TRUE(QueueOrReport(sink, feedback, 41, 7, args));
    ASSERT_EQ(sink.requests.size(), 1u);
    EXPECT_EQ(sink.requests[0].command, 41);
    EXPECT_EQ(sink.requests[0].parameter, 7);
    EXPECT_EQ(sink.requests[0].arguments, (std::vector<uint8_t>{1, 2, 3}));
    EXPECT_EQ(feedback.errorBeeps, 0);
    // From here the sink refuses. The request must not be recorded, and the refusal must show up
    // as a false result, one error beep and one non-empty status text.
    sink.accept = false;
    EXPECT_FALSE(QueueOrReport(sink, feedback, 41, 8));
    EXPECT_EQ(sink.requests.size(), 1u);
    EXPECT_EQ(feedback.errorBeeps, 1);
    ASSERT_EQ(feedback.statuses.size(), 1);
    EXPECT_FALSE(feedback.statuses[0].isEmpty());
}
