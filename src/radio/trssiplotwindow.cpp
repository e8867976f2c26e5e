/*
 * Plots the signal readings of the older radio module, one line per device plus a noise line, with
 * a row of boxes that show or hide each line. Callers push decoded points through AddPoints; the
 * window has no timer and keeps no readings outside the chart. One index links a point's series
 * number, the chart series and the entry in seriesBoxes, so all three must keep the same order.
 */
#include "radio/trssiplotwindow.h"

#include <QChart>
#include <QCheckBox>
#include <QLegend>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "image/feedback.h"
#include "image/texts.h"
#include "widgets/chart_buttons.h"
#include "widgets/time_series_chart.h"

namespace kyr {

namespace {
// Maps a zero-based series to its name: 0 gives "Series1", 15 gives "Series16", and 16, the index
// after the devices, gives the noise name.
QString rssiSeriesName(int series) {
    return series < OldRadioDeviceCount ? QStringLiteral("Series%1").arg(series + 1) : Tr(QStringLiteral("CAP_qh_noise"));
}
} // namespace

TrssiPlotWindow::TrssiPlotWindow(QWidget* parent) : ShellWindow(QStringLiteral("CAP_win_TrssiPlotWindow"), parent) {
    auto* l = new QVBoxLayout(this);
    auto* buttons = new QHBoxLayout;
    const ChartButtons chartButtons = AddChartButtons(this, buttons);
    ClearButton = chartButtons.clear;
    SaveBMPButton = chartButtons.save;
    buttons->addStretch(1);
    l->addLayout(buttons);

    rssiPlot = new TimeSeriesChart(this);
    rssiPlot->setObjectName(QStringLiteral("rssiPlot"));
    rssiPlot->setHistoryLimit(HistoryPoints);
    for (int i = 0; i < SeriesCount; ++i) rssiPlot->addSeries(rssiSeriesName(i));
    rssiPlot->setValueRange(-112, -35);
    // The boxes below are the legend: seventeen entries do not fit under the chart.
    rssiPlot->setLegendVisible(false);
    l->addWidget(rssiPlot, 1);

    // The legend: one box per series; an unticked series is hidden and keeps its points.
    legendBox = new QGroupBox(this);
    auto* g = new QGridLayout(legendBox);
    for (int i = 0; i < SeriesCount; ++i) {
        // The box gets no text here; the retranslate call that ends the constructor fills it in.
        auto* box = new QCheckBox(legendBox);
        box->setObjectName(QStringLiteral("rssiSeries%1").arg(i + 1));
        box->setChecked(true);
        box->setIcon(rssiPlot->seriesSwatch(i));   // the line's colour beside its box
        seriesBoxes[size_t(i)] = box;
        // Nine boxes to a row: index 8 ends the first row, and 9 to 16 fill columns 0 to 7 of the
        // second.
        g->addWidget(box, i / 9, i % 9);
        connect(box, &QCheckBox::toggled, this, [this, i](bool on) { rssiPlot->setSeriesActive(i, on); });
    }
    l->addWidget(legendBox);
    showRSSIMarksCheckBox = new QCheckBox(this);
    showRSSIMarksCheckBox->setObjectName(QStringLiteral("showRSSIMarksCheckBox"));
    l->addWidget(showRSSIMarksCheckBox);

    connect(showRSSIMarksCheckBox, &QCheckBox::toggled, this, &TrssiPlotWindow::showRSSIMarksCheckBoxClick);
    chooseSaveFile = ChartSaveDialog(this);
    resize(900, 620);
    retranslate();
}

void TrssiPlotWindow::retranslate() {
    ShellWindow::retranslate();
    // Until the chart exists, only the base class part can be translated.
    if (!rssiPlot) return;
    rssiPlot->setTitle(Tr(QStringLiteral("CAP_qh_rssi_title")));
    rssiPlot->setValueTitle(QStringLiteral("[dbm]"));
    // The noise line is the only series renamed, since the device names do not depend on the
    // language.
    rssiPlot->setSeriesName(OldRadioDeviceCount, rssiSeriesName(OldRadioDeviceCount));
    legendBox->setTitle(Tr(QStringLiteral("CAP_qh_rssi_legend")));
    rssiPlot->setLegendTitle(legendBox->title());
    for (int i = 0; i < SeriesCount; ++i) seriesBoxes[size_t(i)]->setText(rssiSeriesName(i));
    showRSSIMarksCheckBox->setText(Tr(QStringLiteral("CAP_qh_rssi_marks")));
    ChartButtons{ClearButton, SaveBMPButton}.retranslate();
}

void TrssiPlotWindow::AddPoints(const std::vector<OldRadioPlotPoint>& points, const QDateTime& time) {
    for (const OldRadioPlotPoint& p : points) {
        // Points with a series number outside the chart are skipped, while the rest of the batch
        // is still added.
        if (p.series < 0 || p.series >= SeriesCount) continue;
        // For a gap the point's value is ignored.
        if (p.gap) rssiPlot->addGap(p.series, time);
        else rssiPlot->addPoint(p.series, time, p.value);
    }
}

// Reads the box's state instead of taking it as an argument, so it can also be called directly.
void TrssiPlotWindow::showRSSIMarksCheckBoxClick() { rssiPlot->setValueLabelsVisible(showRSSIMarksCheckBox->isChecked()); }

void TrssiPlotWindow::ClearClick() { rssiPlot->clear(); }

// The chart is given both the file chooser and the feedback object, so choosing and reporting
// happen there.
void TrssiPlotWindow::SaveBMPClick() { rssiPlot->saveBmpAs(QStringLiteral("RSSIgraph.bmp"), chooseSaveFile, feedback); }

bool TrssiPlotWindow::SaveTo(const QString& path) { return rssiPlot->saveBmpTelling(path, feedback); }

} // namespace kyr
