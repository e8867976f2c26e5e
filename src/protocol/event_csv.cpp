/*
 * Escapes the captions and decoded event rows and joins them into CSV bytes: EventCsv hands each
 * cell with its fromPanel flag to CsvCell.
 */
#include "protocol/event_csv.h"

namespace kyr {

QString CsvCell(const QString& text, bool fromPanel) {
    QString cell = text;
    // The apostrophe goes in before the quoting test, so a panel text =1,2 comes out as "'=1,2".
    if (fromPanel && !cell.isEmpty() && QStringView(u"=+-@\t\r").contains(cell[0])) cell.prepend(u'\'');
    if (cell.contains(u',') || cell.contains(u'"') || cell.contains(u'\n') || cell.contains(u'\r')) {
        cell.replace(QStringLiteral("\""), QStringLiteral("\"\""));
        cell = u'"' + cell + u'"';
    }
    return cell;
}

QByteArray EventCsv(const std::array<QString, 5>& captions, const std::vector<EventRow>& rows) {
    QString out;
    const auto line = [&out](const std::array<QString, 5>& cells, const std::array<bool, 5>& fromPanel) {
        for (size_t c = 0; c < cells.size(); ++c) {
            if (c > 0) out += u',';
            out += CsvCell(cells[c], fromPanel[c]);
        }
        out += QStringLiteral("\r\n");
    };
    // Empty braces make all five flags false.
    line(captions, {});
    for (const EventRow& row : rows) line(row.cells, row.fromPanel);
    return out.toUtf8();
}

} // namespace kyr
