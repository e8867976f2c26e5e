#pragma once
// The text report written beside every saved configuration file: what the main window and
// the online windows show at that moment (versions, identity, online grids, troubles, the
// state of every output and input, the module status grids). It asks the panel for
// nothing; the main window gathers the texts on screen into DiagnosticInputs and the
// windows that own a grid add theirs through the main window's report sources.
#include <array>
#include <cstdint>
#include <map>

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include "image/module_records.h"

namespace kyr {

// A grid's cell texts, row by row (row 0 is the header row where the grid has one).
using GridText = QList<QStringList>;

struct OnlineMasks {
    uint64_t violated = 0, tamper = 0, blocked = 0, failure = 0, alarmMemory = 0;
    uint64_t outputsOn = 0;
};

struct DiagnosticInputs {
    // Status bar panel 4 (firmware and language) and panel 2 (hardware), the board ID field.
    QString firmwareText, hardwareText, boardId;

    // Online page: the captions of its panels and their grids.
    QString boardStatusCaption, modemStatusCaption, wifiStatusCaption, connectionsCaption, zonesCaption,
        troublesCaption;
    GridText onlineStatus, modemStatus, wifiStatus, remoteConnections;   // 2 columns
    GridText zoneGrid;                                                   // strefa_online, header row
    QStringList alarmPanel;                                              // lines of alarm_panel
    QStringList panelTroubles, modemTroubles, moduleTroubles;            // awariapcb, awariemodem, awarieexp

    GridText outputGrid;   // online_wyjscia: header row, then outputs 1 to 40
    GridText inputGrid;    // online_wejscia: header row, then inputs 1 to 64
    OnlineMasks masks;

    // ModuleStatusTable as the last poll left it (all zero before the first).
    std::array<uint8_t, ModuleSlotCount * ModuleRecordSize> moduleStatus{};
    std::array<QString, ModuleSlotCount> moduleNames;
    // Two-column status grids of slots 6, 5, 39, 4 and 7 (xk4stat, rodera, ruvOnlineGrid,
    // qhstat, plcgateway).
    std::map<int, GridText> moduleGrids;
};

// The state word of input n (0-based) from the input masks.
QString InputStateText(const OnlineMasks& masks, int n);

// One line per grid row: column 0, a blank, column 1.
void AppendGridLines(QStringList& lines, const GridText& grid);

// Appends the report's lines. Headings are entries that begin with a line feed.
void BuildDiagnosticReport(const DiagnosticInputs& in, QStringList& lines);

// The file's bytes: Windows-1250, every line (and every line feed inside an entry) ended
// by a carriage return and a line feed, no preamble.
QByteArray EncodeReportText(const QStringList& lines);

} // namespace kyr
