#include "pages/sensors/tenvsensorwindow.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QVBoxLayout>

#include "image/texts.h"
#include "online/status_grid.h"
#include "pages/sensors/sensor_status_rows.h"
#include "pages/sensors/sensor_tab.h"

namespace kyr {

namespace {

constexpr const char* envwinKindCaption[SensorKindCount] = {"CAP_sensors_tab_temp", "CAP_sensors_tab_humidity",
                                                          "CAP_sensors_tab_co2", "CAP_sensors_tab_tvoc"};

} // namespace

Tenvsensorwindow::Tenvsensorwindow(QWidget* parent) : ShellWindow(QStringLiteral("CAP_win_Tenvsensorwindow"), parent) {
    auto* layout = new QVBoxLayout(this);
    auto* buttons = new QHBoxLayout;
    sButton1 = new QPushButton(this);
    sButton1->setObjectName(QStringLiteral("sButton1"));
    connect(sButton1, &QPushButton::clicked, this, [this] { sButton1Click(); });
    buttons->addWidget(sButton1);
    buttons->addStretch(1);
    layout->addLayout(buttons);

    auto* grids = new QGridLayout;
    for (const EnvSensorKind& kind : SensorKinds()) {
        const int k = int(kind.kind);
        QStringList columns{QStringLiteral("CAP_online_col_number"), QStringLiteral("CAP_sensors_name")};
        columns << SensorReadingColumnIds(kind.kind);
        auto* box = new QGroupBox(this);
        auto* grid = new TableGrid(SensorStatusGridName(kind.kind), Rows, columns, box);
        grid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        grid->horizontalHeader()->setStretchLastSection(false);
        for (int r = 0; r < Rows; ++r) grid->setCell(r, 0, QString::number(r + 1));
        (new QVBoxLayout(box))->addWidget(grid);
        grids_[size_t(k)] = grid;
        boxes_[size_t(k)] = box;
        grids->addWidget(box, k / 2, k % 2);
    }
    temperaturegrid = grids_[size_t(SensorKind::Temperature)];
    humiditygrid = grids_[size_t(SensorKind::Humidity)];
    co2grid = grids_[size_t(SensorKind::Co2)];
    tvocgrid = grids_[size_t(SensorKind::Tvoc)];
    layout->addLayout(grids);
    layout->addStretch(1);
    retranslate();
}

void Tenvsensorwindow::fitGrid(SensorKind kind) {
    TableGrid* grid = grids_[size_t(int(kind))];
    const QFontMetrics header(grid->horizontalHeader()->font());
    grid->setColumnWidth(0, header.horizontalAdvance(Tr(QStringLiteral("CAP_online_col_number"))) + 16);
    grid->setColumnWidth(NameColumn, std::max(150, header.horizontalAdvance(Tr(QStringLiteral("CAP_sensors_name"))) + 16));
    FitSensorReadingColumns(*grid, ValueColumn, kind);
    int width = 2 * grid->frameWidth();
    for (int c = 0; c < grid->columnCount(); ++c) width += grid->columnWidth(c);
    int height = 2 * grid->frameWidth() + grid->horizontalHeader()->sizeHint().height();
    for (int r = 0; r < grid->rowCount(); ++r) height += grid->rowHeight(r);
    grid->setFixedSize(width, height);
}

void Tenvsensorwindow::retranslate() {
    ShellWindow::retranslate();
    if (!sButton1) return;
    sButton1->setText(Tr(QStringLiteral("CAP_envonline_chart")));
    for (const EnvSensorKind& kind : SensorKinds()) {
        const int k = int(kind.kind);
        boxes_[size_t(k)]->setTitle(TrId(envwinKindCaption[k]));
        grids_[size_t(k)]->retranslate();
        fitGrid(kind.kind);
    }
    adjustSize();
}

void Tenvsensorwindow::ShowNames() {
    for (const EnvSensorKind& kind : SensorKinds())
        for (int n = 0; n < Rows; ++n) grid(kind.kind)->setCell(n, NameColumn, sensorName ? sensorName(kind.kind, n) : QString());
}

void Tenvsensorwindow::ShowEnvReadings(const EnvSensorReadings& readings) {
    for (const EnvSensorKind& kind : SensorKinds())
        for (int n = 0; n < Rows; ++n) {
            const EnvSensorRow row = EnvSensorRowOf(readings, EnvKindOf(kind.kind), n);
            if (row.present) ShowSensorRow(*grid(kind.kind), n, ValueColumn, kind.kind, row);
        }
}

void Tenvsensorwindow::envsesnsorsshowClick() {
    if (isVisible()) {
        hide();
        return;
    }
    ShowNames();
    show();
    raise();
    activateWindow();
}

void Tenvsensorwindow::sButton1Click() {
    if (showPlot) showPlot();
}

} // namespace kyr
