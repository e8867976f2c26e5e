/*
 * Turns texts and masks the caller has already gathered into report lines, and those lines into
 * file bytes. BuildDiagnosticReport only appends to the caller's list, section by section in a
 * fixed order, taking input states from InputStateText. EncodeReportText runs last and settles the
 * line ends, so entries before it may carry bare line feeds. Nothing is kept between calls.
 */
#include "image/diagnostic_report.h"

#include "image/text_fields.h"

namespace kyr {

namespace {

// A row shorter than expected gives an empty text, so a grid not yet filled still yields a line.
QString cell(const QStringList& row, int column) { return column < row.size() ? row[column] : QString(); }

QString rowLine(const QStringList& row, std::initializer_list<int> columns) {
    QStringList parts;
    for (int c : columns) parts << cell(row, c);
    return parts.join(u' ');
}

// The range check comes first because a shift by a negative count or by 64 and more is undefined.
bool bitSet(uint64_t mask, int n) { return n >= 0 && n < 64 && ((mask >> n) & 1u) != 0; }

void appendSection(QStringList& lines, const QString& caption, const GridText& grid, std::initializer_list<int> columns) {
    lines << QStringLiteral("\n") + caption;
    for (const QStringList& row : grid) lines << rowLine(row, columns);
}

} // namespace

// The first matching mask wins: an input both blocked and violated reads "blokada". The alarm
// memory is no rival state and is appended to whichever word was chosen, "ok" included.
QString InputStateText(const OnlineMasks& m, int n) {
    QString text;
    if (bitSet(m.blocked, n)) text = QStringLiteral("blokada");
    else if (bitSet(m.tamper, n)) text = QStringLiteral("tamper");
    else if (bitSet(m.failure, n)) text = QStringLiteral("Awaria");
    else if (bitSet(m.violated, n)) text = QStringLiteral("Naruszenie");
    else text = QStringLiteral("ok");
    // Kept exactly as the service department knows it.
    if (bitSet(m.alarmMemory, n)) text += QStringLiteral(" by? alarm");
    return text;
}

void AppendGridLines(QStringList& lines, const GridText& grid) {
    for (const QStringList& row : grid) lines << rowLine(row, {0, 1});
}

void BuildDiagnosticReport(const DiagnosticInputs& in, QStringList& lines) {
    lines << in.firmwareText;
    lines << in.hardwareText;
    lines << QStringLiteral("BoardID ") + in.boardId;

    appendSection(lines, in.boardStatusCaption, in.onlineStatus, {0, 1});
    appendSection(lines, in.modemStatusCaption, in.modemStatus, {0, 1});
    appendSection(lines, in.wifiStatusCaption, in.wifiStatus, {0, 1});
    appendSection(lines, in.connectionsCaption, in.remoteConnections, {0, 1});
    appendSection(lines, in.zonesCaption, in.zoneGrid, {0, 1, 2});
    lines << in.alarmPanel;

    lines << QStringLiteral("\n") + in.troublesCaption;
    lines << in.panelTroubles << in.modemTroubles << in.moduleTroubles;

    // Row 0 of the two grids is the header row and stands for no output or input: its
    // state position repeats the header of the state column.
    lines << QStringLiteral("\nWyjścia");
    for (int r = 0; r < in.outputGrid.size(); ++r) {
        const QStringList& row = in.outputGrid[r];
        // Grid row r shows output r - 1 of the mask, so row 1 reads bit 0 and row 40 reads bit 39.
        const QString state = r == 0 ? cell(row, 3)
                                     : (bitSet(in.masks.outputsOn, r - 1) ? QStringLiteral("1") : QStringLiteral("0"));
        lines << rowLine(row, {0, 1, 2}) + u' ' + state;
    }

    lines << QStringLiteral("\nWejścia");
    for (int r = 0; r < in.inputGrid.size(); ++r) {
        const QStringList& row = in.inputGrid[r];
        const QString state = r == 0 ? cell(row, 3) : InputStateText(in.masks, r - 1);
        lines << QStringList{cell(row, 0), cell(row, 1), cell(row, 2), state, cell(row, 4)}.join(u' ');
    }

    lines << QStringLiteral("\nUrządzenia");
    // A slot counts as present when the first byte of its record is not zero; an all-zero table
    // lists no modules.
    const auto present = [&](int slot) { return in.moduleStatus[std::size_t(slot) * ModuleRecordSize] != 0; };
    // The order of this list is the order in the report.
    for (int slot : {6, 5, 39, 4, 7}) {
        if (!present(slot)) continue;
        lines << QStringLiteral("\n") + in.moduleNames[std::size_t(slot)];
        const auto grid = in.moduleGrids.find(slot);
        // A present slot without a grid still gets its heading.
        if (grid != in.moduleGrids.end()) AppendGridLines(lines, grid->second);
    }
    static constexpr int healthSlots[] = {0,  1,  2,  3,  14, 15, 16, 17, 8,  9,  10, 11, 12,
                                          13, 18, 19, 20, 21, 22, 23, 24, 25, 28, 29, 30, 31, 26, 27};
    // These slots have no grid; their two figures come straight from bytes 10 and 11 of the slot's
    // record.
    for (int slot : healthSlots) {
        if (!present(slot)) continue;
        const uint8_t* record = in.moduleStatus.data() + std::size_t(slot) * ModuleRecordSize;
        lines << QStringLiteral("\n") + in.moduleNames[std::size_t(slot)];
        lines << QString::asprintf("health:%i LQI:%i", int(record[10]), int(record[11]));
    }
}

QByteArray EncodeReportText(const QStringList& lines) {
    QByteArray out;
    for (QString line : lines) {
        // Carriage returns go first, or a line end already written as CR LF would come out as CR
        // CR LF. An entry "\nX" becomes an empty line followed by X.
        line.remove(u'\r');
        line.replace(u'\n', QStringLiteral("\r\n"));
        out += ToCp1250(line);
        out += "\r\n";
    }
    return out;
}

} // namespace kyr
