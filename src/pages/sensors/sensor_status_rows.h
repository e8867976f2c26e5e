#pragma once
// The live reading of an environment sensor as a row of a grid. The one-row status grid
// of each sensor tab and the four grids of the sensor window paint their cells alike:
// the value, the state (green while the sensor reports "ok", yellow for a fault) and the
// alarm pictures (a), (b) and, for temperature, the gradient.
#include <QColor>
#include <QStringList>

#include "image/sensor_records.h"
#include "protocol/online_texts.h"

namespace kyr {

class TableGrid;

EnvKind EnvKindOf(SensorKind kind);
// 3 for temperature (with the gradient alarm), else 2.
int SensorAlarmCount(SensorKind kind);
// Caption identifiers of the reading's columns: "Wartość", "Stan", "Alarm (a)", "Alarm (b)"
// and, for temperature, "Alarm grad.".
QStringList SensorReadingColumnIds(SensorKind kind);

// The state cell's colour: none for a row without a sensor.
QColor SensorStateColour(const EnvSensorRow& reading);

// Writes a present reading into `row`: value at `firstColumn`, then the state and the alarms.
void ShowSensorRow(TableGrid& grid, int row, int firstColumn, SensorKind kind, const EnvSensorRow& reading);
// Empties the reading's cells of `row` (texts, colours and pictures).
void ClearSensorRow(TableGrid& grid, int row, int firstColumn, SensorKind kind);

// Widths of the reading's columns for the active language, from `firstColumn` on.
void FitSensorReadingColumns(TableGrid& grid, int firstColumn, SensorKind kind);

} // namespace kyr
