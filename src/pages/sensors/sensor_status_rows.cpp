/*
 * Paints one sensor reading into consecutive cells of a grid row, from a first column chosen by
 * the caller. The column order is value, state, then the alarms, and the captions, painting,
 * clearing and width fitting here all rely on it. The sensor kind decides how many alarm columns
 * there are.
 */
#include "pages/sensors/sensor_status_rows.h"

#include <algorithm>
#include <QFontMetrics>
#include <QHeaderView>

#include "image/texts.h"
#include "online/online_page.h"
#include "online/status_grid.h"

namespace kyr {

// EnvKindOf converts by number alone, so the two enums must agree; reordering one of them stops
// the build here.
static_assert(int(EnvKind::Temperature) == int(SensorKind::Temperature) && int(EnvKind::Humidity) == int(SensorKind::Humidity) &&
              int(EnvKind::Co2) == int(SensorKind::Co2) && int(EnvKind::Tvoc) == int(SensorKind::Tvoc));

EnvKind EnvKindOf(SensorKind kind) { return EnvKind(int(kind)); }

int SensorAlarmCount(SensorKind kind) { return kind == SensorKind::Temperature ? 3 : 2; }

// The length has to stay 2 + SensorAlarmCount(kind), five for temperature and four otherwise,
// because ShowSensorRow puts alarm a at firstColumn + 2 + a.
QStringList SensorReadingColumnIds(SensorKind kind) {
    QStringList ids{QStringLiteral("CAP_envonline_col_value"), QStringLiteral("CAP_envonline_col_state"),
                    QStringLiteral("CAP_envonline_col_alarm_a"), QStringLiteral("CAP_envonline_col_alarm_b")};
    if (kind == SensorKind::Temperature) ids << QStringLiteral("CAP_envonline_col_alarm_gradient");
    return ids;
}

QColor SensorStateColour(const EnvSensorRow& reading) {
    if (!reading.present) return {};
    return reading.fault ? OnlineColour::Yellow() : OnlineColour::Green();
}

// An absent reading clears the cells, so the values of a sensor shown earlier do not linger.
void ShowSensorRow(TableGrid& grid, int row, int firstColumn, SensorKind kind, const EnvSensorRow& reading) {
    if (!reading.present) {
        ClearSensorRow(grid, row, firstColumn, kind);
        return;
    }
    grid.setCell(row, firstColumn, reading.value);
    grid.setCell(row, firstColumn + 1, reading.state, SensorStateColour(reading));
    for (int a = 0; a < SensorAlarmCount(kind); ++a) grid.setCellImage(row, firstColumn + 2 + a, reading.alarms[size_t(a)]);
}

void ClearSensorRow(TableGrid& grid, int row, int firstColumn, SensorKind kind) {
    grid.setCell(row, firstColumn, QString());
    grid.setCell(row, firstColumn + 1, QString());
    for (int a = 0; a < SensorAlarmCount(kind); ++a) grid.setCellImage(row, firstColumn + 2 + a, StateImage::None);
}

void FitSensorReadingColumns(TableGrid& grid, int firstColumn, SensorKind kind) {
    const QFontMetrics header(grid.horizontalHeader()->font());
    const QFontMetrics cells(grid.font());
    const QStringList ids = SensorReadingColumnIds(kind);
    for (int k = 0; k < ids.size(); ++k) {
        int width = header.horizontalAdvance(Tr(ids[k])) + 20;
        // The value column has room for "-55.5" even when its translated caption is shorter.
        if (k == 0) width = std::max(width, cells.horizontalAdvance(QStringLiteral("-55.5")) + 16);
        // The state column fits the longest state text of the language.
        if (k == 1)
            for (const QString& t : {TrId("MSG_online_ok"), Ids(433), Ids(530)})
                width = std::max(width, cells.horizontalAdvance(t) + 16);
        if (k >= 2) width = std::max(width, 20 + 12);
        grid.setColumnWidth(firstColumn + k, width);
    }
}

} // namespace kyr
