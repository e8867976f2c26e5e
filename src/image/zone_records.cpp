/*
 * Reduces typed phone numbers to the characters that are stored.
 */
#include "image/zone_records.h"

namespace kyr {

QString KeepPhoneDigits(const QString& text) {
    QString out;
    for (qsizetype k = 0; k < text.size(); ++k) {
        const QChar c = text[k];
        if ((c >= u'0' && c <= u'9') || (k == 0 && c == u'+')) out += c;
    }
    return out;
}

QString NormalizePhoneNumber(const QString& typed, bool* ok) {
    // Trimming comes first so that a plus after leading blanks moves to index 0 and is kept.
    const QString kept = KeepPhoneDigits(typed.trimmed());
    if (ok) *ok = kept.size() <= PhoneNumberWidth;
    return kept;
}

} // namespace kyr
