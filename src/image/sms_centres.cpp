/*
 * Splits a Windows-1250 buffer into centres in one pass: the bytes are cut at the first zero and
 * decoded, then scanned character by character. The current line number is the entry index, and
 * the field counter, reset at each line end, picks number or name.
 */
#include "image/sms_centres.h"

#include "image/text_fields.h"

namespace kyr {

SmsCentreList ParseSmsCentres(const QByteArray& bytes) {
    SmsCentreList list;
    const qsizetype zero = bytes.indexOf('\0');
    const QString text = FromCp1250(zero < 0 ? bytes : bytes.left(zero));

    int line = 1;
    int field = 0;
    qsizetype start = 0;
    for (qsizetype k = 0; k < text.size(); ++k) {
        const QChar c = text[k];
        if (c == u'#') {
            const QString value = text.mid(start, k - start);
            start = k + 1;
            if (line < SmsCentreList::Capacity) {
                if (field == 0) {
                    list.entries[std::size_t(line)].number = value;
                } else {
                    list.entries[std::size_t(line)].name = value;
                    list.pickList << value;
                }
            }
            ++field;
        } else if (c == u'\n') {
            if (line < SmsCentreList::Capacity) ++line;
            field = 0;
            start = k + 1;
        }
    }
    list.count = line;
    return list;
}

} // namespace kyr
