#pragma once
// Fixed-width, zero-terminated text fields of the settings records. Narrow fields are in
// Windows-1250, the panel's code page, whatever the host locale.
#include <cstdint>
#include <vector>
#include <QByteArray>
#include <QString>

namespace kyr {

QByteArray ToCp1250(const QString& text);           // unmappable characters become '?'
QString FromCp1250(const char* bytes, int length);
QString FromCp1250(const QByteArray& bytes);

// Stores at most n bytes of the text and a zero into the n + 1 bytes of the field.
void TextToAnsiField(const QString& text, uint8_t* field, int n);
// Reads up to the first zero, never past the n + 1 bytes of the field.
QString AnsiFieldToText(const uint8_t* field, int n);

// Stores at most n bytes of UTF-8, never splitting a character, and always a zero at byte n.
void TextToUtf8Field(const QString& text, uint8_t* field, int n);
QString Utf8FieldToText(const uint8_t* field, int n);

// Polish letters to plain ones, where the panel needs plain text.
QString StripDiacritics(const QString& text);

// Item n of a check list is bit n of the mask.
uint64_t CheckListToMask64(const std::vector<bool>& ticks);
void Mask64ToCheckList(std::vector<bool>& ticks, uint64_t mask);

} // namespace kyr
