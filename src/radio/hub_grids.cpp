/*
 * Fills five tables with the hub's devices, shutters, sensors, last keyfob event and own state,
 * taken from the hub image. FillHubDeviceGrid lays out the device rows from the device types, and
 * ShowHubGrids then walks the same types with the same row steps to write the live values. The
 * layout must therefore be filled again whenever the types change, or values land in wrong rows.
 * In four of the tables row 0 is the caption row and data starts at row 1; the hub table has
 * captions in column 0 instead. Cells are created on demand and rewritten only when their text or
 * image changes.
 */
#include "radio/hub_grids.h"

#include <algorithm>

#include <QHeaderView>
#include <QLocale>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTableWidget>

#include "image/texts.h"
#include "online/state_images.h"

namespace kyr {

namespace {

// No image. Cells store the image number plus one, so a cell that never had an image reads back as
// this value.
constexpr int HubImageNone = -1;
// The panel's inputs and outputs: a hub range reaching past them gets no names there.
constexpr int HubPanelInputs = 64, HubPanelOutputs = 40;
// Hub device types as the radio records carry them.
constexpr int HubTypeNone = 0, HubTypeBatteryIo = 5, HubTypeIo24 = 6, HubTypeIo230 = 7, HubTypeSocket = 8;

bool hubIsDetector(int t) { return t >= 1 && t <= 4; }
// These types have two inputs and two outputs and take two table rows. FillHubDeviceGrid and
// ShowHubGrids both rely on this test to stay in step.
bool hubIsTwoRow(int t) { return t == HubTypeIo24 || t == HubTypeIo230; }

QString hubFixed(double v, int decimals) { return QLocale().toString(v, 'f', decimals); }
QString hubDashes() { return QStringLiteral("---"); }
// The byte holds tenths and 255 stands for no version: 12 is shown as 1.20, with the decimal sign
// of the locale.
QString hubVersion(uint8_t v) { return v == 255 ? hubDashes() : hubFixed(v / 10.0, 2); }
// Padded with zeros to eight digits: 0x1A2B becomes 00001A2B.
QString hubHex8(uint32_t v) { return QStringLiteral("%1").arg(v, 8, 16, QLatin1Char('0')).toUpper(); }

// The position in these tables is the column number used throughout the code below, so moving a
// caption means changing the numbers in the setCell, setImage and clearRow calls as well as the
// widths in fitColumns.
const char* const HubDeviceHeaders[HubGrids::DeviceColumns] = {
    "", "HUB_col_input", "HUB_col_output", "HUB_col_type", "S/N", "Sv", "Hv", "Slevel", "RSSI[dbm]", "LQI",
    "LConnTime", "Ubat.[V]", "HUB_col_fault", "HUB_col_settings"};
const char* const HubShutterHeaders[HubGrids::ShutterColumns] = {
    "ID", "S/N", "Sv", "Hv", "HUB_col_raising", "HUB_col_lowering", "HUB_col_position", "Slevel", "RSSI[dbm]", "LQI",
    "LConnTime", "HUB_col_fault", "HUB_col_settings"};
const char* const HubSensorHeaders[HubGrids::SensorColumns] = {
    "", "S/N", "Sv", "Hv", "Temp[C]", "RH[%]", "Slevel", "RSSI[dbm]", "LQI", "LConnTime", "Vbat.[V]",
    "HUB_col_connected", "HUB_col_type"};
const char* const HubKeyfobHeaders[HubGrids::KeyfobColumns] = {"ID", "S/N", "B_A", "B_B", "B_C", "B_D", "Slevel",
                                                                 "HUB_col_battery"};
// The order is that of the row numbers in showHubState.
const char* const HubStateRows[HubGrids::HubRows] = {"HUB_col_connected", "HUB_row_soft", "HUB_row_hard",
                                                      "HUB_row_supply", "Tamper", "Walk test",
                                                      "HUB_row_learn", "HUB_row_noise", "LQI"};

// Identifiers go through the language; plain captions stand as they are.
QString hubCaption(const char* text) {
    const QString t = QString::fromLatin1(text);
    return t.startsWith(QLatin1String("HUB_")) ? Tr(t) : t;
}

QTableWidget* hubMakeGrid(QWidget* parent, const char* name, int rows, int columns) {
    auto* g = new QTableWidget(rows, columns, parent);
    g->setObjectName(QString::fromLatin1(name));
    // The table's own headers stay hidden because captions are ordinary cells, written by
    // hubHeaderRow or, for the hub table, by retranslate.
    g->horizontalHeader()->hide();
    g->verticalHeader()->hide();
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->verticalHeader()->setDefaultSectionSize(22);
    g->setIconSize(QSize(20, 20));
    return g;
}

// Existing items are reused, so a second call after a language change only replaces the texts.
void hubHeaderRow(QTableWidget* g, const char* const* captions, int n) {
    for (int c = 0; c < n; ++c) {
        auto* it = g->item(0, c);
        if (!it) {
            it = new QTableWidgetItem;
            g->setItem(0, c, it);
        }
        it->setText(hubCaption(captions[c]));
        it->setBackground(QColor(225, 225, 225));
        QFont f = it->font();
        f.setBold(true);
        it->setFont(f);
    }
}

} // namespace

HubGrids::HubGrids(QWidget* parent) {
    alarmdevgrid = hubMakeGrid(parent, "alarmdevgrid", 1 + HubDevicePositions, DeviceColumns);
    vrbwgrid = hubMakeGrid(parent, "vrbwgrid", 1 + HubShutterCount, ShutterColumns);
    tempgridNew = hubMakeGrid(parent, "tempgridNew", 1 + HubSensorCount, SensorColumns);
    ruvNewKeyfobOnline = hubMakeGrid(parent, "ruvNewKeyfobOnline", 2, KeyfobColumns);
    ruvOnlineGrid = hubMakeGrid(parent, "ruvOnlineGrid", HubRows, 2);
    // Shutter and sensor numbers are written once here. The polls clear those rows from column 1
    // or later, so the numbers stay.
    for (int k = 0; k < HubShutterCount; ++k) setCell(vrbwgrid, k + 1, 0, QString::number(k + 1));
    for (int k = 0; k < HubSensorCount; ++k) setCell(tempgridNew, k + 1, 0, QString::number(k + 1));
    // The four button cells start with the inactive image, the state ShowHubGrids also returns
    // them to when the keyfob event goes away.
    for (int c = 2; c <= 5; ++c) setImage(ruvNewKeyfobOnline, 1, c, int(StateImage::Inactive));
    // Creates the value cells as well, which the painting in showHubState and ShowHubMissing
    // needs, since both skip a missing item.
    for (int r = 0; r < HubRows; ++r) setCell(ruvOnlineGrid, r, 1, hubDashes());
    retranslate();
}

// Rewrites captions only; texts that polls or FillHubDeviceGrid wrote stay in the old language
// until those run again. The widths are fitted afterwards because they depend on the caption
// lengths.
void HubGrids::retranslate() {
    hubHeaderRow(alarmdevgrid, HubDeviceHeaders, DeviceColumns);
    hubHeaderRow(vrbwgrid, HubShutterHeaders, ShutterColumns);
    hubHeaderRow(tempgridNew, HubSensorHeaders, SensorColumns);
    hubHeaderRow(ruvNewKeyfobOnline, HubKeyfobHeaders, KeyfobColumns);
    for (int r = 0; r < HubRows; ++r) setCell(ruvOnlineGrid, r, 0, hubCaption(HubStateRows[r]));
    fitColumns();
    ruvOnlineGrid->horizontalHeader()->setStretchLastSection(true);
}

void HubGrids::fitColumns() {
    // Each column as wide as its caption and what it holds now, in the grid's own font, and
    // at least as wide as the values the polls write later. No wider: at 1280 x 800 the
    // device list then shows its positions, inputs, outputs, types and radio columns
    // through "RSSI[dbm]" without a column cut at the edge.
    auto widths = [](QTableWidget* g, std::initializer_list<int> w) {
        int c = 0;
        for (int width : w) {
            // The content width must be set first, as columnWidth then returns it for the
            // comparison. A column whose contents need 52 pixels with a minimum of 40 ends at 52,
            // one that needs 25 ends at 40.
            g->resizeColumnToContents(c);
            g->setColumnWidth(c, std::max(width, g->columnWidth(c)));
            ++c;
        }
    };
    widths(alarmdevgrid, {30, 90, 90, 110, 70, 40, 40, 75, 60, 40, 70, 60, 95, 110});
    widths(vrbwgrid, {30, 70, 40, 40, 80, 80, 70, 75, 60, 40, 70, 60, 80});
    widths(tempgridNew, {30, 70, 40, 40, 60, 50, 75, 60, 40, 70, 60, 100, 200});
    widths(ruvNewKeyfobOnline, {40, 80, 45, 45, 45, 45, 90, 70});
    ruvOnlineGrid->resizeColumnToContents(0);
    // The panel input and output names carry a state image, which the next poll draws: room
    // for it now (as the style lays out a cell with both), or the names would be cut once it
    // comes.
    QStyleOptionViewItem cell;
    cell.initFrom(alarmdevgrid);
    cell.widget = alarmdevgrid;
    cell.features = QStyleOptionViewItem::HasDisplay | QStyleOptionViewItem::HasDecoration;
    cell.decorationSize = alarmdevgrid->iconSize();
    cell.decorationPosition = QStyleOptionViewItem::Left;
    cell.displayAlignment = Qt::AlignLeft | Qt::AlignVCenter;
    cell.icon = StateImageIcon(StateImage::Inactive);
    for (int c : {1, 2}) {
        int need = 0;
        for (int r = 1; r < alarmdevgrid->rowCount(); ++r) {
            const QTableWidgetItem* it = alarmdevgrid->item(r, c);
            // Empty cells ask for no room, so before the first FillHubDeviceGrid the columns keep
            // the widths set above.
            if (!it || it->text().isEmpty()) continue;
            // Attributes the item's font does not set are taken from the grid's font, so the
            // measurement uses the font the cell is drawn with.
            cell.font = it->font().resolve(alarmdevgrid->font());
            cell.fontMetrics = QFontMetrics(cell.font);
            cell.text = it->text();
            const QSize hint =
                alarmdevgrid->style()->sizeFromContents(QStyle::CT_ItemViewItem, &cell, QSize(), alarmdevgrid);
            // One more pixel for the grid line, which takes its room from the section.
            need = std::max(need, hint.width() + (alarmdevgrid->showGrid() ? 1 : 0));
        }
        // Only ever widened, so the minimum widths from above still hold.
        if (alarmdevgrid->columnWidth(c) < need) alarmdevgrid->setColumnWidth(c, need);
    }
}

QString HubGrids::cell(const QTableWidget* grid, int row, int column) const {
    const QTableWidgetItem* it = grid->item(row, column);
    return it ? it->text() : QString();
}

// One cell stands for the whole row, since colourRow paints the columns alike. Column 0 of the
// device grid is left unpainted and cannot serve for this. An invalid colour is returned for an
// unpainted row.
QColor HubGrids::rowColour(const QTableWidget* grid, int row) const {
    const int column = grid == alarmdevgrid ? 3 : 1;
    const QTableWidgetItem* it = grid->item(row, column);
    return it && it->background().style() != Qt::NoBrush ? it->background().color() : QColor();
}

int HubGrids::cellImage(const QTableWidget* grid, int row, int column) const {
    const QTableWidgetItem* it = grid->item(row, column);
    // A missing value converts to 0 and so gives -1; image 0 is stored as 1 and comes back as 0.
    return it ? it->data(Qt::UserRole).toInt() - 1 : HubImageNone;
}

// A position outside the grid is ignored. The comparison before setText avoids a change signal and
// a repaint for the many cells that stay equal from poll to poll.
void HubGrids::setCell(QTableWidget* grid, int row, int column, const QString& text) {
    if (row < 0 || row >= grid->rowCount() || column < 0 || column >= grid->columnCount()) return;
    QTableWidgetItem* it = grid->item(row, column);
    if (!it) {
        it = new QTableWidgetItem;
        grid->setItem(row, column, it);
    }
    if (it->text() != text) it->setText(text);
}

void HubGrids::setImage(QTableWidget* grid, int row, int column, int image) {
    if (row < 0 || row >= grid->rowCount() || column < 0 || column >= grid->columnCount()) return;
    QTableWidgetItem* it = grid->item(row, column);
    if (!it) {
        it = new QTableWidgetItem;
        grid->setItem(row, column, it);
    }
    // The stored number decides whether the icon is set again. Code that removes an icon must
    // therefore reset this value too, as clearRow does, or the same image would not be drawn next
    // time.
    if (it->data(Qt::UserRole).toInt() == image + 1) return;
    it->setData(Qt::UserRole, image + 1);
    it->setIcon(image < 0 ? QIcon() : StateImageIcon(StateImage(image)));
}

// An invalid colour removes the background. Missing cells are created here, as otherwise they
// would leave gaps in the coloured row.
void HubGrids::colourRow(QTableWidget* grid, int row, const QColor& colour) {
    if (row < 0 || row >= grid->rowCount()) return;
    for (int c = 0; c < grid->columnCount(); ++c) {
        if (grid == alarmdevgrid && c == 0) continue;   // the position keeps the fixed look
        QTableWidgetItem* it = grid->item(row, c);
        if (!it) {
            it = new QTableWidgetItem;
            grid->setItem(row, c, it);
        }
        it->setBackground(colour.isValid() ? QBrush(colour) : QBrush());
    }
}

// Both column limits are included. Items are kept and so is their background; callers set the
// colour separately.
void HubGrids::clearRow(QTableWidget* grid, int row, int first, int last) {
    for (int c = first; c <= last; ++c) {
        if (QTableWidgetItem* it = grid->item(row, c)) {
            it->setText(QString());
            it->setIcon(QIcon());
            it->setData(Qt::UserRole, QVariant());
        }
    }
}

// The number shown in column 0 is the only link from a row to its position: "5" gives 4. The
// second row of a two-row device and the blank rows at the end have no number and give -1.
int HubGrids::DevicePositionOfRow(int row) const {
    bool ok = false;
    const int n = cell(alarmdevgrid, row, 0).toInt(&ok);
    return ok && n >= 1 && n <= HubDevicePositions ? n - 1 : -1;
}

// For a two-row device this is the upper row. A position whose type takes no row gives -1.
int HubGrids::RowOfDevicePosition(int position) const {
    for (int r = 1; r < alarmdevgrid->rowCount(); ++r)
        if (DevicePositionOfRow(r) == position) return r;
    return -1;
}

// Builds the device rows from nothing: grow, clear, lay out, shrink, then add serial numbers and
// settings. Live radio values and input states are cleared and come back with the next
// ShowHubGrids.
void HubGrids::FillHubDeviceGrid(const HubImage& image, const HubRange& range) {
    QTableWidget* g = alarmdevgrid;
    const bool signalsWere = g->blockSignals(true);
    // The largest layout first, because the final row count is known only after the walk.
    g->setRowCount(DeviceGridRows + 1);
    // Spans left from an earlier layout would hide cells if a two-row device has since given way
    // to a one-row type.
    g->clearSpans();
    for (int r = 1; r < g->rowCount(); ++r) {
        clearRow(g, r, 0, DeviceColumns - 1);
        colourRow(g, r, QColor());
    }
    auto inputText = [&](int k) {
        // Two limits apply: the size of the hub's own range and the panel's last input. With
        // firstInput 60, k = 3 is input 63 and gets its name, while k = 4 is out of range even if
        // the hub has more inputs. An unset name hook leaves the cell empty.
        if (k < range.inputs && range.firstInput + k < HubPanelInputs)
            return inputName ? inputName(range.firstInput + k) : QString();
        return Tr(QStringLiteral("HUB_out_of_range"));
    };
    auto outputText = [&](int j) {
        if (j < range.outputs && range.firstOutput + j < HubPanelOutputs)
            return outputName ? outputName(range.firstOutput + j) : QString();
        return Tr(QStringLiteral("HUB_out_of_range"));
    };
    // r is the row, k and j count inputs and outputs, and extra counts second rows. For types 1,
    // 6, 8 the detector takes row 1 and input 0, the two-row device rows 2 and 3 with inputs and
    // outputs 1 and 2, and the socket row 4 with output 3.
    int r = 1, k = 0, j = 0, extra = 0;
    for (int p = 0; p < HubDevicePositions; ++p) {
        const int t = image.deviceRadio[size_t(p)][0];
        // Skipped before the counters move, so such a position uses up neither an input nor an
        // output number.
        if (t > HubTypeSocket) continue;   // sensors, shutters and unknown types take no row
        setCell(g, r, 3, HubDeviceTypeName(t));
        setCell(g, r, 0, QString::number(p + 1));
        if (t == HubTypeNone) {
            colourRow(g, r, HubColour::Grey());
        } else if (hubIsDetector(t)) {
            setCell(g, r, 1, inputText(k));
        } else if (t == HubTypeBatteryIo) {
            setCell(g, r, 1, inputText(k));
            setCell(g, r, 2, outputText(j));
        } else if (hubIsTwoRow(t)) {
            // All columns except the input and output names are merged over both rows, as they
            // describe the device and not one of its channels.
            g->setSpan(r, 0, 2, 1);
            for (int c = 3; c < DeviceColumns; ++c) g->setSpan(r, c, 2, 1);
            setCell(g, r, 1, inputText(k));
            setCell(g, r, 2, outputText(j));
            // Steps to the second channel; the common step at the end of the loop then moves past
            // it.
            ++k, ++j, ++r;
            setCell(g, r, 1, inputText(k));
            setCell(g, r, 2, outputText(j));
            ++extra;
        } else if (t == HubTypeSocket) {
            setCell(g, r, 2, outputText(j));
        }
        // Both counters move for every listed position, even if its type lacks an input or an
        // output or the position is empty. The numbering is thus tied to positions.
        ++r, ++k, ++j;
    }
    // Skipped positions leave blank rows at the end. They carry no position number, so the loop
    // below passes over them.
    g->setRowCount(1 + HubDevicePositions + extra);
    for (int row = 1; row < g->rowCount(); ++row) {
        const int q = DevicePositionOfRow(row);
        if (q < 0) continue;
        if (image.deviceRadio[size_t(q)][0] == 2) {
            // The contact detector reports no serial number by itself.
            for (int c = 4; c <= 6; ++c) setCell(g, row, c, hubDashes());
        } else {
            const uint8_t* rec = image.serialTable[0].data() + q * HubSerialRecordSize;
            // The serial number is stored low byte first: bytes 78 56 34 12 read as 0x12345678.
            const uint32_t serial = uint32_t(rec[0]) | uint32_t(rec[1]) << 8 | uint32_t(rec[2]) << 16 | uint32_t(rec[3]) << 24;
            // Versions only for a position the hub reported a serial number for.
            if (serial != 0) {
                setCell(g, row, 4, hubHex8(serial));
                setCell(g, row, 5, hubVersion(rec[4]));
                setCell(g, row, 6, hubVersion(rec[5]));
            }
        }
        ShowDeviceSettings(image, row, q);
    }
    // Puts back the earlier setting instead of plainly unblocking, in case the caller had signals
    // blocked.
    g->blockSignals(signalsWere);
    fitColumns();
}

// Without the position's bit in deviceMask the configuration is not shown and the cell stays as it
// is.
void HubGrids::ShowDeviceSettings(const HubImage& image, int row, int position) {
    if (position < 0 || position >= HubDevicePositions || !(image.deviceMask & (1u << position))) return;
    const HubDeviceConfig& c = image.deviceConfig[size_t(position)];
    // The first byte is split into its low five bits and bit 5: 0x23 is shown as "3,1", followed
    // by the other five bytes in decimal.
    setCell(alarmdevgrid, row, 13,
            QStringLiteral("%1,%2,%3,%4,%5,%6,%7")
                .arg(c[0] & 0x1F).arg((c[0] >> 5) & 1).arg(c[1]).arg(c[2]).arg(c[3]).arg(c[4]).arg(c[5]));
}

// Refreshes the settings column of both grids without laying out the rows again. A record whose
// mask bit is clear is passed over.
void HubGrids::ShowSettingsSummaries(const HubImage& image) {
    for (int r = 1; r < alarmdevgrid->rowCount(); ++r) {
        const int p = DevicePositionOfRow(r);
        if (p >= 0) ShowDeviceSettings(image, r, p);
    }
    for (int k = 0; k < HubShutterCount; ++k) {
        if (!(image.shutterMask & (1u << k))) continue;
        const HubShutterConfig& c = image.shutterConfig[size_t(k)];
        setCell(vrbwgrid, k + 1, 12, QStringLiteral("%1,%2,%3").arg(c[0] & 0x1F).arg(c[1]).arg(c[2]));
    }
}

void HubGrids::ShowSerials(const HubImage& image, int deviceClass) {
    // Classes count from 1 while serialTable counts from 0; other values are ignored.
    if (deviceClass < 1 || deviceClass > HubSerialClasses) return;
    QTableWidget* g = deviceClass == 1 ? alarmdevgrid : deviceClass == 2 ? vrbwgrid : tempgridNew;
    // The device grid has its input, output and type columns in front, so its serial number and
    // two versions start at column 4 instead of 1.
    const int first = deviceClass == 1 ? 4 : 1;
    const int records = deviceClass == 1 ? HubDevicePositions : deviceClass == 2 ? HubShutterCount : HubSensorCount;
    for (int r = 1; r < g->rowCount(); ++r) {
        const int q = deviceClass == 1 ? std::max(DevicePositionOfRow(r), 0) : r - 1;
        // The loop goes over table rows, so this guard keeps the read inside the serial table.
        if (q >= records) continue;
        const uint8_t* rec = image.serialTable[size_t(deviceClass - 1)].data() + q * HubSerialRecordSize;
        const uint32_t serial = uint32_t(rec[0]) | uint32_t(rec[1]) << 8 | uint32_t(rec[2]) << 16 | uint32_t(rec[3]) << 24;
        if (serial != 0) {
            setCell(g, r, first, hubHex8(serial));
            setCell(g, r, first + 1, hubVersion(rec[4]));
            setCell(g, r, first + 2, hubVersion(rec[5]));
        } else {
            for (int c = first; c < first + 3; ++c) setCell(g, r, c, hubDashes());
        }
    }
}

void HubGrids::showDeviceRadio(const HubImage& image, int p, int r) {
    QTableWidget* g = alarmdevgrid;
    const HubDeviceRadio& R = image.deviceRadio[size_t(p)];
    const uint8_t s1 = image.deviceStates[size_t(p)][1];
    // Bit 0 of the second state byte or a signal of 0 means there are no radio values to show, and
    // dashes replace those of the last poll.
    if (!(s1 & 0x01) && R[3] != 0) {
        setCell(g, r, 7, SignalLevelText((s1 >> 2) & 3));
        // The byte is a signed value: 196 is shown as -60.
        setCell(g, r, 8, QString::number(int8_t(R[3])));
        // 127 stands for no value.
        setCell(g, r, 9, R[2] == 127 ? hubDashes() : QString::number(R[2]));
        // The counter runs in steps of five: 12 is shown as 60.
        setCell(g, r, 10, QString::number(R[4] * 5));
        // 0 and 1 are codes, 2 to 24 give a text, and from 25 on the byte is read as tenths: 30 is
        // shown as 3.00.
        QString battery;
        if (R[1] == 0) battery = hubDashes();
        else if (R[1] == 1) battery = Tr(QStringLiteral("HUB_battery_fault"));
        else if (R[1] < 25) battery = TrId("IDS_456");
        else battery = hubFixed(R[1] / 10.0, 2);
        setCell(g, r, 11, battery);
    } else {
        for (int c = 7; c <= 11; ++c) setCell(g, r, c, hubDashes());
    }
    // The order of the tests is a ranking. A link time lower than at the previous call comes
    // first: after 40, a value of 12 turns the row light green even when fault bits are set.
    if (int32_t(R[4]) < lastLinkTimes_[size_t(p)]) {
        colourRow(g, r, HubColour::LightGreen());
    } else if (s1 & 0x01) {
        colourRow(g, r, HubColour::Red());
    } else if (s1 & 0x02) {
        setCell(g, r, 12, Tr(QStringLiteral("HUB_weak_battery")));
        colourRow(g, r, HubColour::Yellow());
    } else if (R[5] & 0x01) {
        setCell(g, r, 12, Tr(QStringLiteral("HUB_fault_yes")));
        colourRow(g, r, HubColour::Gold());
    } else {
        // Orange marks a device whose low five configuration bits are all zero; it is reached only
        // when none of the conditions above holds.
        colourRow(g, r, (image.deviceConfig[size_t(p)][0] & 0x1F) == 0 ? HubColour::Orange() : QColor());
        setCell(g, r, 12, Tr(QStringLiteral("HUB_fault_no")));
    }
    // Stored last, because the comparison above needs the value of the previous call.
    lastLinkTimes_[size_t(p)] = R[4];
}

void HubGrids::showShutterRadio(const HubImage& image, int k, int r) {
    QTableWidget* g = vrbwgrid;
    const uint8_t f = image.shutterFlags[size_t(k)];
    const HubShutterRadio& R = image.shutterRadio[size_t(k)];
    if (!(f & 0x04) && R[1] != 0) {
        // Shutter records carry no ready level as the device states do, so it is worked out from
        // the signal and the quality byte.
        setCell(g, r, 7, SignalLevelText(ClassifyLinkQuality(int8_t(R[1]), R[0])));
        setCell(g, r, 8, QString::number(int8_t(R[1])));
        setCell(g, r, 9, R[0] == 127 ? hubDashes() : QString::number(R[0]));
        setCell(g, r, 10, QString::number(R[2] * 5));
    } else {
        for (int c = 7; c <= 10; ++c) setCell(g, r, c, hubDashes());
    }
    // Bit 2 of the flags both hides the radio values and wins over the orange of an empty
    // configuration.
    if (f & 0x04) colourRow(g, r, HubColour::Red());
    else colourRow(g, r, (image.shutterConfig[size_t(k)][0] & 0x1F) == 0 ? HubColour::Orange() : QColor());
}

void HubGrids::showSensorRadio(const HubImage& image, int k, int r) {
    QTableWidget* g = tempgridNew;
    const HubSensorStatus& S = image.sensors[size_t(k)];
    // Values need a sensor state other than 0 and a signal other than 0.
    if (S[5] != 0 && S[3] != 0) {
        setCell(g, r, 6, SignalLevelText(S[12] & 0x07));
        setCell(g, r, 7, QString::number(int8_t(S[3])));
        setCell(g, r, 8, S[4] == 127 ? hubDashes() : QString::number(S[4]));
        setCell(g, r, 9, QString::number(S[11] * 5));
    } else {
        for (int c = 6; c <= 9; ++c) setCell(g, r, c, hubDashes());
    }
    if (S[5] == 2) colourRow(g, r, HubColour::Red());
    else if (S[5] == 3) colourRow(g, r, HubColour::Orange());
    else colourRow(g, r, (S[12] & 0x08) ? HubColour::Yellow() : QColor());
}

void HubGrids::ShowHubGrids(const HubImage& image, const HubModuleStatus& hub) {
    if (!keyfobTextsLoaded_) {
        keyfobTextsLoaded_ = true;
        // Indexed by the two level bits of the keyfob byte, so the order matters. Read at the
        // first call and kept.
        keyfobLevelTexts_ = {TrId("IDS_442"), TrId("IDS_453"), TrId("IDS_441"), TrId("IDS_440")};
    }
    // 1. Devices, walking the rows as the list laid them out.
    int r = 1;
    for (int p = 0; p < HubDevicePositions && r < alarmdevgrid->rowCount(); ++p) {
        // A type above the socket matches no branch below and does not move r, just as
        // FillHubDeviceGrid gave it no row.
        const int t = image.deviceRadio[size_t(p)][0];
        const uint8_t s0 = image.deviceStates[size_t(p)][0], s1 = image.deviceStates[size_t(p)][1];
        if (t == HubTypeNone) {
            clearRow(alarmdevgrid, r, 1, 2);
            clearRow(alarmdevgrid, r, 7, 12);
            colourRow(alarmdevgrid, r, HubColour::Grey());
            ++r;
        } else if (hubIsDetector(t) || t == HubTypeBatteryIo) {
            // Bit 0 of s1 ranks first, then bit 7 of s0, and only then does bit 3 choose image 0
            // or 1. With s0 = 0x88 the tamper image is shown although bit 3 is set.
            const int input = (s1 & 0x01) ? int(StateImage::Warning) : (s0 & 0x80) ? int(StateImage::Tamper) : (s0 >> 3) & 1;
            setImage(alarmdevgrid, r, 1, input);
            if (t == HubTypeBatteryIo) setImage(alarmdevgrid, r, 2, (s0 >> 5) & 1);
            showDeviceRadio(image, p, r);
            ++r;
        } else if (hubIsTwoRow(t)) {
            setImage(alarmdevgrid, r, 1, (s0 >> 3) & 1);
            setImage(alarmdevgrid, r, 2, (s0 >> 5) & 1);
            showDeviceRadio(image, p, r);
            ++r;
            // The second channel uses the next bit of each pair: 4 after 3 for the input, 6 after
            // 5 for the output.
            setImage(alarmdevgrid, r, 1, (s0 >> 4) & 1);
            setImage(alarmdevgrid, r, 2, (s0 >> 6) & 1);
            showDeviceRadio(image, p, r);
            ++r;
        } else if (t == HubTypeSocket) {
            setImage(alarmdevgrid, r, 2, (s0 >> 5) & 1);
            showDeviceRadio(image, p, r);
            ++r;
        }
    }

    // 2. Shutter controllers.
    for (int k = 0; k < HubShutterCount; ++k) {
        const int row = k + 1;
        const uint8_t f = image.shutterFlags[size_t(k)];
        // The upper five bits hold a position or a code from 0 to 31; the lower three are the two
        // movement bits and the link bit.
        const int c = f >> 3;
        if (image.shutterMask & (1u << k)) {
            setImage(vrbwgrid, row, 4, f & 1);
            setImage(vrbwgrid, row, 5, (f >> 1) & 1);
            QString position;
            bool fault = false;
            // Up to 20 the value counts steps of five percent: f = 0x50 gives c = 10 and shows 50.
            // The values 21 and 25 to 29 have no text and are treated as faults.
            if (c <= 20) position = QString::number(c * 5);
            else if (c == 30) position = QStringLiteral("Clik open");
            else if (c == 31) position = QStringLiteral("Clik close");
            else if (c == 24) position = Tr(QStringLiteral("HUB_shutter_calibration"));
            else if (c == 23) position = Tr(QStringLiteral("HUB_shutter_unknown"));
            else if (c == 22) position = Tr(QStringLiteral("HUB_shutter_none"));
            else {
                position = hubDashes();
                fault = true;
            }
            setCell(vrbwgrid, row, 6, position);
            if (fault) {
                // The fault number is the code less 20: f = 0xD8 gives c = 27 and shows fault 7.
                setCell(vrbwgrid, row, 11, QString::number(c - 20));
                setImage(vrbwgrid, row, 11, int(StateImage::Warning));
            } else {
                setCell(vrbwgrid, row, 11, hubDashes());
                // The warning image must be taken away explicitly, since setCell changes only the
                // text.
                setImage(vrbwgrid, row, 11, HubImageNone);
            }
            showShutterRadio(image, k, row);
        } else {
            clearRow(vrbwgrid, row, 1, 11);
            setCell(vrbwgrid, row, 1, Tr(QStringLiteral("HUB_fault_no")));
            colourRow(vrbwgrid, row, HubColour::Grey());
        }
    }

    // 3. Sensors.
    for (int k = 0; k < HubSensorCount; ++k) {
        const int row = k + 1;
        const HubSensorStatus& S = image.sensors[size_t(k)];
        static const char* const states[] = {"", "HUB_sensor_yes", "HUB_sensor_nolink", "HUB_sensor_notready"};
        // The bounds are tested before S[5] indexes the four texts.
        setCell(tempgridNew, row, 11, S[5] >= 1 && S[5] <= 3 ? Tr(QString::fromLatin1(states[S[5]])) : QString());
        if (S[5] == 1) {
            // The two bytes, low one first, form a signed number of tenths: EC FF is -20 and shows
            // -2.0. Without the cast to int16_t it would appear as 6551.6.
            setCell(tempgridNew, row, 4, hubFixed(int16_t(uint16_t(S[0] | S[1] << 8)) / 10.0, 1));
            setCell(tempgridNew, row, 5, QString::number(S[2]));
            setCell(tempgridNew, row, 10, hubFixed(S[6] / 10.0, 1));
            const int kind = (S[12] >> 4) & 7;
            // Kinds 3 to 7 leave the type empty. The suffix for bit 7 applies to kind 2 only.
            QString type;
            if (kind == 1) type = QStringLiteral("RHT Oru");
            else if (kind == 2) type = QStringLiteral("Thermo Oru");
            else if (kind == 0) type = Tr(QStringLiteral("HUB_sensor_none"));
            if (kind == 2 && (S[12] & 0x80)) type += QLatin1Char(' ') + Tr(QStringLiteral("HUB_sensor_external"));
            setCell(tempgridNew, row, 12, type);
            colourRow(tempgridNew, row, (S[12] & 0x08) ? HubColour::Yellow() : QColor());
        } else {
            clearRow(tempgridNew, row, 4, 10);
            colourRow(tempgridNew, row, HubColour::Grey());
        }
        // Has to follow the clearing above, which empties columns 6 to 9 that are written here.
        showSensorRadio(image, k, row);
    }

    // 4. The last keyfob event.
    const int n = image.keyfobEvent[0];
    const uint8_t kf = image.keyfobEvent[1];
    if (n != 0) {
        // For kf = 0x45 bits 5 and 6 give level 2, the third text; bit 4 is clear and selects
        // IDS_458; the low bits show images 1, 0, 1, 0 for the four buttons.
        setCell(ruvNewKeyfobOnline, 1, 0, QString::number(n));
        const uint32_t stored = uint32_t(image.keyfobEvent[2]) | uint32_t(image.keyfobEvent[3]) << 8 |
                                uint32_t(image.keyfobEvent[4]) << 16 | uint32_t(image.keyfobEvent[5]) << 24;
        // Unlike the device serial numbers, this one goes through SwapBytes32 after being
        // assembled low byte first.
        setCell(ruvNewKeyfobOnline, 1, 1, hubHex8(SwapBytes32(stored)));
        setCell(ruvNewKeyfobOnline, 1, 6, keyfobLevelTexts_[size_t((kf >> 5) & 3)]);
        setCell(ruvNewKeyfobOnline, 1, 7, (kf & 0x10) ? TrId("IDS_457") : TrId("IDS_458"));
        for (int b = 0; b < 4; ++b) setImage(ruvNewKeyfobOnline, 1, 2 + b, (kf >> b) & 1);
    } else if (lastKeyfobNumber_ != 0) {
        for (int c : {0, 1, 6, 7}) setCell(ruvNewKeyfobOnline, 1, c, QString());
        for (int b = 0; b < 4; ++b) setImage(ruvNewKeyfobOnline, 1, 2 + b, int(StateImage::Inactive));
    }
    lastKeyfobNumber_ = n;

    // 5. The hub.
    showHubState(image, hub);
}

void HubGrids::showHubState(const HubImage& image, const HubModuleStatus& hub) {
    QTableWidget* g = ruvOnlineGrid;
    const uint8_t flags = image.state[hubstate::Flags];
    // Touches existing cells only, so it follows the setCell of its row. An invalid colour removes
    // the background left by an earlier state.
    auto paint = [g](int row, const QColor& colour) {
        if (QTableWidgetItem* it = g->item(row, 1)) it->setBackground(colour.isValid() ? QBrush(colour) : QBrush());
    };
    setCell(g, 3, 1, hubFixed(image.state[hubstate::Supply] / 10.0, 1));
    if (flags & 0x08) {
        setCell(g, 4, 1, TrId("IDS_378"));
        paint(4, HubColour::Orange());
    } else {
        setCell(g, 4, 1, TrId("IDS_460"));
        paint(4, HubColour::Green());
    }
    setCell(g, 5, 1, (flags & 0x20) ? TrId("IDS_461") : TrId("IDS_183"));
    paint(5, (flags & 0x20) ? HubColour::Lime() : QColor());
    setCell(g, 6, 1, (flags & 0x10) ? TrId("IDS_461") : TrId("IDS_183"));
    paint(6, (flags & 0x10) ? HubColour::Red() : QColor());
    const int8_t noise = int8_t(image.state[hubstate::Noise]);
    // Bit 6 replaces the number by a text, but the colour still follows the measured value.
    setCell(g, 7, 1, (flags & 0x40) ? TrId("IDS_142") : QString::number(noise));
    // Yellow above -95, so -90 is marked and -100 is not. 0 is left out.
    paint(7, noise > -95 && noise != 0 ? HubColour::Yellow() : QColor());
    // Fault codes 1-3 are all faults: the hub never reports a negative code.
    const int fault = HubFaultCode(image);
    setCell(g, 0, 1, HubStateText(image));
    paint(0, fault > 0 ? HubColour::Red() : HubColour::Green());
    setCell(g, 1, 1, hub.software == 255 ? hubDashes() : hubFixed(hub.software / 10.0, 1));
    setCell(g, 2, 1, hub.hardware == 255 ? hubDashes() : hubFixed(hub.hardware / 10.0, 1));
    setCell(g, 8, 1, QString::number(hub.lqi));
}

// Used instead of showHubState when there is no hub to report on. Only the hub table is written;
// the other four grids keep their contents.
void HubGrids::ShowHubMissing() {
    setCell(ruvOnlineGrid, 0, 1, TrId("IDS_186"));
    if (QTableWidgetItem* it = ruvOnlineGrid->item(0, 1)) it->setBackground(HubColour::Orange());
    for (int r = 1; r < HubRows; ++r) setCell(ruvOnlineGrid, r, 1, hubDashes());
}

} // namespace kyr
