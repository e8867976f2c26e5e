#pragma once
// The radio hub's five online grids: alarm devices and I/O modules (`alarmdevgrid`, a
// two-channel module takes two rows), shutter controllers (`vrbwgrid`), temperature and
// humidity sensors (`tempgridNew`), the last keyfob event (`ruvNewKeyfobOnline`) and the
// hub itself (`ruvOnlineGrid`). Row 0 of the first four is their header row and column 0
// of the device grid the position, so that cells are addressed as the forms number them.
// Everything is drawn from HubImage; nothing here sends a request.
#include <array>
#include <cstdint>
#include <functional>

#include <QColor>
#include <QString>

#include "protocol/hub_status.h"

class QTableWidget;
class QWidget;

namespace kyr {

// The hub's panel input and output range (module slot 39 of the configuration).
struct HubRange {
    int firstInput = 0, inputs = 0, firstOutput = 0, outputs = 0;
};

// Module slot 39 of the status poll: versions in tenths (255 not known), bus LQI.
struct HubModuleStatus {
    uint8_t software = 255, hardware = 255, lqi = 0;
};

// Row colours of the grids (red, green, blue).
namespace HubColour {
inline QColor Grey() { return QColor(128, 128, 128); }
inline QColor Red() { return QColor(255, 0, 0); }
inline QColor Orange() { return QColor(255, 165, 0); }
inline QColor Yellow() { return QColor(255, 255, 0); }
inline QColor LightGreen() { return QColor(144, 238, 144); }
inline QColor Gold() { return QColor(255, 215, 0); }
inline QColor Green() { return QColor(122, 180, 155); }
inline QColor Lime() { return QColor(0, 255, 0); }
} // namespace HubColour

class HubGrids {
public:
    static constexpr int DeviceColumns = 14, ShutterColumns = 13, SensorColumns = 13, KeyfobColumns = 8;
    static constexpr int DeviceGridRows = 2 * HubDevicePositions;   // 32 two-row modules fit
    static constexpr int HubRows = 9;

    explicit HubGrids(QWidget* parent);

    QTableWidget* alarmdevgrid = nullptr;
    QTableWidget* vrbwgrid = nullptr;
    QTableWidget* tempgridNew = nullptr;
    QTableWidget* ruvNewKeyfobOnline = nullptr;
    QTableWidget* ruvOnlineGrid = nullptr;

    // Names of the panel's inputs and outputs (0-based).
    std::function<QString(int)> inputName, outputName;

    // The device list: positions, panel inputs and outputs, types, serial numbers.
    void FillHubDeviceGrid(const HubImage& image, const HubRange& range);
    // The online columns, state images and row colours of all five grids.
    void ShowHubGrids(const HubImage& image, const HubModuleStatus& hub);
    void ShowHubMissing();
    void ShowDeviceSettings(const HubImage& image, int row, int position);
    // After a settings answer: the summaries of the device and shutter grids.
    void ShowSettingsSummaries(const HubImage& image);
    // After a serial-number answer of class 1-3.
    void ShowSerials(const HubImage& image, int deviceClass);

    // The position in column 0 of a device grid row less 1; -1 when the row has none.
    int DevicePositionOfRow(int row) const;
    // The first row of a position in the device grid; -1 when it has no row.
    int RowOfDevicePosition(int position) const;

    QString cell(const QTableWidget* grid, int row, int column) const;
    QColor rowColour(const QTableWidget* grid, int row) const;
    // The state image of a cell; -1 for none.
    int cellImage(const QTableWidget* grid, int row, int column) const;

    void retranslate();
    // Column widths for the captions and contents in the grids' fonts as they are now.
    void fitColumns();

private:
    void setCell(QTableWidget* grid, int row, int column, const QString& text);
    void setImage(QTableWidget* grid, int row, int column, int image);
    void colourRow(QTableWidget* grid, int row, const QColor& colour);
    void clearRow(QTableWidget* grid, int row, int first, int last);
    void showDeviceRadio(const HubImage& image, int position, int row);
    void showShutterRadio(const HubImage& image, int k, int row);
    void showSensorRadio(const HubImage& image, int k, int row);
    void showHubState(const HubImage& image, const HubModuleStatus& hub);

    std::array<int32_t, HubDevicePositions> lastLinkTimes_{};
    int lastKeyfobNumber_ = 0;
    std::array<QString, 4> keyfobLevelTexts_;
    bool keyfobTextsLoaded_ = false;
};

} // namespace kyr
