#pragma once
// The event list as a CSV file: every row including the captions, five columns,
// comma-separated, UTF-8, lines ended by CR LF.
//
// A cell holding a comma, a quote or a line break is quoted (quotes doubled). A cell that
// begins with a text the panel sent and starts with "=", "+", "-", "@", a tab or a
// carriage return gets a leading apostrophe, so a spreadsheet opening the file shows
// the text instead of running it as a formula.
#include <array>
#include <vector>

#include <QByteArray>
#include <QString>

#include "protocol/event_decoder.h"

namespace kyr {

QString CsvCell(const QString& text, bool fromPanel);
QByteArray EventCsv(const std::array<QString, 5>& captions, const std::vector<EventRow>& rows);

} // namespace kyr
