/*
 * Plots the sensor temperatures from the latest status poll. A timer started in the constructor
 * runs whether or not the window is visible; each tick fetches the poll through the owner's
 * callbacks, turns each sensor's reading into a point, a gap or nothing, and passes it to the
 * chart. Sensor number, series index and legend box index are the same throughout. The chart's
 * series and the legend boxes share one shown-or-hidden state, which setSensorActive keeps in
 * step.
 */
#include "online/ttempplotwindow.h"

#include <QChart>
#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLegend>
#include <QLineSeries>
#include <QSignalBlocker>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "image/feedback.h"
#include "image/texts.h"
#include "online/recorder_buttons.h"
#include "widgets/bmp_file.h"
#include "widgets/flow_layout.h"
#include "widgets/time_series_chart.h"

namespace kyr {

// Presence is tested first, so an absent sensor is inactive even if its no-sensor flag is set as
// well. Only a present sensor without that flag yields its value.
TemperaturePoint TemperaturePointOf(const EnvSensorReadings& r, int sensor) {
    const EnvReading t = r.temperature(sensor);
    if (!(t.flags & EnvFlag::Present)) return {TemperaturePoint::Action::Inactive, 0};
    if (t.flags & EnvFlag::TemperatureNoSensor) return {TemperaturePoint::Action::Gap, 0};
    return {TemperaturePoint::Action::Point, t.value};
}

TtempPlotWindow::TtempPlotWindow(QWidget* parent) : ShellWindow(QStringLiteral("CAP_win_TtempPlotWindow"), parent) {
    auto* l = new QVBoxLayout(this);
    auto* buttons = new QHBoxLayout;
    const RecorderButtons row = AddRecorderButtons(this, buttons);
    RecordButton = row.record;
    StopButton = row.stop;
    ClearButton = row.clear;
    SaveBMPButton = row.save;
    sCheckBox2 = new QCheckBox(this);
    sCheckBox2->setObjectName(QStringLiteral("sCheckBox2"));
    buttons->addWidget(sCheckBox2);
    buttons->addStretch(1);
    l->addLayout(buttons);
    tempPlot = new TimeSeriesChart(this);
    tempPlot->setObjectName(QStringLiteral("tempPlot"));
    // At one point per 30 s, 120 an hour, the limit is 7 * 24 * 120 = 20160 points.
    tempPlot->setHistoryLimit(HistoryPoints);
    // The series must exist before the legend boxes are made, which read their names, states and
    // colours from the chart.
    for (int i = 0; i < SensorCount; ++i) tempPlot->addSeries(QStringLiteral("Temp.%1").arg(i + 1));
    // Starts at -10 to 80 and then follows the readings.
    tempPlot->setValueRange(-10, 80);
    tempPlot->setAutoValueRange();
    // The boxes below are the legend.
    tempPlot->setLegendVisible(false);
    l->addWidget(tempPlot, 1);
    legendBox = new QGroupBox(this);
    legendBox->setObjectName(QStringLiteral("tempPlotLegend"));
    auto* flow = new kit::FlowLayout(legendBox);
    for (int i = 0; i < SensorCount; ++i) {
        auto* box = new QCheckBox(tempPlot->seriesName(i), legendBox);
        box->setObjectName(QStringLiteral("tempSeries%1").arg(i + 1));
        box->setChecked(tempPlot->seriesActive(i));
        box->setIcon(tempPlot->seriesSwatch(i));   // the line's colour beside its box
        seriesBoxes[size_t(i)] = box;
        flow->addWidget(box);
        // Connected after setChecked above, so setting the initial tick does not call back into
        // the chart.
        connect(box, &QCheckBox::toggled, tempPlot, [this, i](bool on) { tempPlot->setSeriesActive(i, on); });
    }
    l->addWidget(legendBox);
    getTemp = new QTimer(this);
    getTemp->setInterval(SampleIntervalMs);
    connect(getTemp, &QTimer::timeout, this, &TtempPlotWindow::getTempTimer);
    getTemp->start();
    connect(sCheckBox2, &QCheckBox::toggled, tempPlot, &TimeSeriesChart::setValueLabelsVisible);
    // A default only; the owner may put another function in its place after construction.
    chooseSaveFile = ChartSaveDialog(this);
    resize(900, 560);
    retranslate();
}

void TtempPlotWindow::retranslate() {
    ShellWindow::retranslate();
    if (!tempPlot) return;
    tempPlot->setTitle(Tr(QStringLiteral("CAP_online_temperature")));
    tempPlot->setValueTitle(QStringLiteral("°C"));
    RecorderButtons{RecordButton, StopButton, ClearButton, SaveBMPButton}.retranslate();
    sCheckBox2->setText(Tr(QStringLiteral("CAP_online_show_values")));
    legendBox->setTitle(Tr(QStringLiteral("CAP_online_temp_legend")));
    // Read back from the box, so it has to follow the line that sets the box's title.
    tempPlot->setLegendTitle(legendBox->title());
}

// The sensor must be 0 to 7, as it indexes the box array unchecked.
void TtempPlotWindow::setSensorActive(int sensor, bool active) {
    tempPlot->setSeriesActive(sensor, active);
    // Without the blocker, setChecked would emit toggled and its handler would set the series a
    // second time.
    const QSignalBlocker quiet(seriesBoxes[size_t(sensor)]);
    seriesBoxes[size_t(sensor)]->setChecked(active);
}

// Names are asked for at each showing, so renamed sensors appear when the window is next opened.
// Without a poll that has sensor readings, the shown and hidden series stay as they are.
void TtempPlotWindow::showEvent(QShowEvent* event) {
    ShellWindow::showEvent(event);
    const auto poll = lastPoll ? lastPoll() : nullptr;
    for (int i = 0; i < SensorCount; ++i) {
        const QString name = sensorName ? sensorName(i) : QString();
        // An empty name falls back to the numbered one, counted from 1: sensor 0 becomes "Temp.1".
        tempPlot->setSeriesName(i, name.isEmpty() ? QStringLiteral("Temp.%1").arg(i + 1) : name);
        seriesBoxes[size_t(i)]->setText(tempPlot->seriesName(i));
        if (poll && poll->envSensors)
            setSensorActive(i, (poll->envSensors->temperature(i).flags & EnvFlag::Present) != 0);
    }
}

void TtempPlotWindow::getTempTimer() {
    if (!panelConnected || !panelConnected()) return;
    const auto poll = lastPoll ? lastPoll() : nullptr;
    // With no poll or no sensor block the tick adds nothing, not even a gap.
    if (!poll || !poll->envSensors) return;
    AddReadings(*poll->envSensors, QDateTime::currentDateTime());
}

// All sensors get the same time, so the points of one tick line up on the time axis. An inactive
// sensor is hidden and gets neither point nor gap; the other two cases show the series before
// adding to it.
void TtempPlotWindow::AddReadings(const EnvSensorReadings& readings, const QDateTime& time) {
    for (int i = 0; i < SensorCount; ++i) {
        const TemperaturePoint p = TemperaturePointOf(readings, i);
        switch (p.action) {
        case TemperaturePoint::Action::Inactive: setSensorActive(i, false); break;
        case TemperaturePoint::Action::Gap:
            setSensorActive(i, true);
            tempPlot->addGap(i, time);
            break;
        case TemperaturePoint::Action::Point:
            setSensorActive(i, true);
            tempPlot->addPoint(i, time, p.celsius);
            break;
        }
    }
}

void TtempPlotWindow::ClearClick() { tempPlot->clear(); }

void TtempPlotWindow::SaveBMPClick() { tempPlot->saveBmpAs(QStringLiteral("temperaturegraph.bmp"), chooseSaveFile, feedback); }

// Takes the path directly, without asking chooseSaveFile as the button's handler does.
bool TtempPlotWindow::SaveTo(const QString& path) { return tempPlot->saveBmpTelling(path, feedback); }

} // namespace kyr
