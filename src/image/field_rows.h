#pragma once
// Field rows: what the program knows about one field of a record, stated once beside the
// record: where its bytes are, its range and default, the key of its caption and whether
// the copy and paste of a record carries it. The pages make their controls from rows
// (widgets/page_kit.h), the defaults of a new configuration are written from rows, and a
// test walks the rows of every record (in range, inside the record, no overlap unless
// declared shared).
//
//     namespace zone_rows {
//     inline constexpr FieldRow entryTime = NumberRow(KYR_FIELD(ZoneRecord, entryTime), 0, 600, 30, "CAP_zone_entry");
//     inline constexpr FieldRow tamper    = BitRow(KYR_FIELD(ZoneRecord, options), ZoneOption::Tamper24h, 0, "CAP_zone_tamper");
//     inline constexpr FieldRow all[]     = {entryTime, tamper};
//     }
//     ApplyRowDefaults(zone_rows::all, record);   // the defaults, nothing else
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace kyr {

// A field of a record: byte offset and size.
struct Field {
    std::size_t offset = 0;
    std::size_t size = 0;
    constexpr Field at(std::size_t extraOffset, std::size_t newSize) const { return {offset + extraOffset, newSize}; }
};

#define KYR_FIELD(Record, member) ::kyr::Field{offsetof(Record, member), sizeof(Record::member)}
// Element `index` of an array member.
#define KYR_ELEMENT(Record, arrayMember, index)                                              \
    ::kyr::Field{offsetof(Record, arrayMember) + std::size_t(index) * sizeof(Record::arrayMember[0]), \
                 sizeof(Record::arrayMember[0])}

enum class RowKind : uint8_t {
    Unsigned,   // the whole field, little-endian
    Signed,     // the whole field, two's complement
    Bits,       // `bitCount` bits from `firstBit` of the field, read as a little-endian word
    Text,       // a zero-terminated text of `maximum` bytes or characters (no numeric default)
};

struct FieldRow {
    Field field;
    RowKind kind = RowKind::Unsigned;
    int firstBit = 0;
    int bitCount = 0;
    int64_t minimum = 0;
    int64_t maximum = 0;
    int64_t defaultValue = 0;
    int step = 1;
    const char* captionKey = nullptr;
    bool copyable = false;       // the copy and paste of one record carries it
    bool sharesBits = false;     // other rows of the record name the same bits (one of them at a time)
    bool writesDefault = true;   // false: another row of the same bits gives the default

    // Modifiers, for use in a row's declaration.
    constexpr FieldRow copied() const { FieldRow r = *this; r.copyable = true; return r; }
    constexpr FieldRow shared() const { FieldRow r = *this; r.sharesBits = true; return r; }
    constexpr FieldRow withoutDefault() const { FieldRow r = *this; r.writesDefault = false; return r; }
    constexpr FieldRow stepping(int by) const { FieldRow r = *this; r.step = by; return r; }

    constexpr bool isBits() const { return kind == RowKind::Bits; }
    // The first and one-past-last bit of the record that the row covers.
    constexpr std::size_t firstRecordBit() const { return field.offset * 8 + (isBits() ? std::size_t(firstBit) : 0); }
    constexpr std::size_t endRecordBit() const {
        return isBits() ? firstRecordBit() + std::size_t(bitCount) : (field.offset + field.size) * 8;
    }
};

// A number in the whole field.
constexpr FieldRow NumberRow(Field field, int64_t minimum, int64_t maximum, int64_t defaultValue, const char* captionKey) {
    FieldRow r;
    r.field = field;
    r.minimum = minimum;
    r.maximum = maximum;
    r.defaultValue = defaultValue;
    r.captionKey = captionKey;
    return r;
}
constexpr FieldRow SignedRow(Field field, int64_t minimum, int64_t maximum, int64_t defaultValue, const char* captionKey) {
    FieldRow r = NumberRow(field, minimum, maximum, defaultValue, captionKey);
    r.kind = RowKind::Signed;
    return r;
}
// A whole byte that is 0 or 1.
constexpr FieldRow FlagRow(Field field, int defaultValue, const char* captionKey) {
    return NumberRow(field, 0, 1, defaultValue, captionKey);
}
// A choice or a number kept in `bitCount` bits from `firstBit`.
constexpr FieldRow BitsRow(Field field, int firstBit, int bitCount, int64_t minimum, int64_t maximum,
                           int64_t defaultValue, const char* captionKey) {
    FieldRow r = NumberRow(field, minimum, maximum, defaultValue, captionKey);
    r.kind = RowKind::Bits;
    r.firstBit = firstBit;
    r.bitCount = bitCount;
    return r;
}
// One bit.
constexpr FieldRow BitRow(Field field, int bit, int defaultValue, const char* captionKey) {
    return BitsRow(field, bit, 1, 0, 1, defaultValue, captionKey);
}
// Bits on consecutive positions, one control each (a mask): the range is the whole mask.
// A mask of 64 bits is read as a signed word, so its range is every such word.
constexpr FieldRow MaskRow(Field field, int firstBit, int bitCount, uint64_t defaultValue, const char* captionKey) {
    if (bitCount >= 64) return BitsRow(field, firstBit, bitCount, INT64_MIN, INT64_MAX, int64_t(defaultValue), captionKey);
    const int64_t all = bitCount >= 63 ? INT64_MAX : (int64_t(1) << bitCount) - 1;
    return BitsRow(field, firstBit, bitCount, 0, all, int64_t(defaultValue), captionKey);
}
// A text of at most `width` bytes or characters; its default, where it has one, is the
// reset function's.
constexpr FieldRow TextRow(Field field, int width, const char* captionKey) {
    FieldRow r = NumberRow(field, 0, width, 0, captionKey);
    r.kind = RowKind::Text;
    r.writesDefault = false;
    return r;
}

// The rows of one record type, for the tests that walk every record.
struct RecordRows {
    std::string_view record;
    std::size_t size;
    std::span<const FieldRow> rows;
};
std::span<const RecordRows> AllRecordRows();

// The value of a row in a record (numbers and bits; 0 for a text).
int64_t ReadRow(const FieldRow& row, std::span<const uint8_t> record);
// Writes a number or bits of a row; the other bits of the field stay as they are.
void WriteRow(const FieldRow& row, std::span<uint8_t> record, int64_t value);
// Every row's default that the row writes; nothing else changes.
void ApplyRowDefaults(std::span<const FieldRow> rows, std::span<uint8_t> record);

} // namespace kyr
