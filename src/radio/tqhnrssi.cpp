/*
 * Plots signal strength in dBm over time for the hub's devices, shutter controllers and
 * temperature sensors, and saves charts as bitmaps. HubAnswerDecoded copies each decoded record
 * into last_, and a device status answer starts a single-shot timer. When that fires, AddReadings
 * plots the newest copy, so answers arriving during the wait only replace what will be drawn. The
 * free functions choose between a point, a gap and nothing for each line. A line's series index is
 * its zero-based index in the record, and the noise line follows the last device.
 */
#include "radio/tqhnrssi.h"

#include <QChart>
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLegend>
#include <QLineSeries>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

#include "image/feedback.h"
#include "image/texts.h"
#include "widgets/flow_layout.h"
#include "widgets/bmp_file.h"
#include "widgets/chart_buttons.h"
#include "widgets/time_series_chart.h"

namespace kyr {

namespace {

// A reading counts when it is below 0 dBm and not the "no reading" mark -128.
HubRssiSample hubRssiOf(bool fault, int8_t rssi) {
    // The fault is tested first, so a faulty device leaves a gap even when its reading looks
    // valid.
    if (fault) return {HubRssiSample::Action::Gap, 0};
    if (rssi < 0 && rssi != -128) return {HubRssiSample::Action::Point, rssi};
    // The default action is None: a reading of 0, above 0 or -128 adds neither a point nor a gap.
    return {};
}

void hubRssiAdd(TimeSeriesChart* chart, int series, const HubRssiSample& s, const QDateTime& time) {
    if (s.action == HubRssiSample::Action::Gap) chart->addGap(series, time);
    else if (s.action == HubRssiSample::Action::Point) chart->addPoint(series, time, s.dbm);
}

// Compared with the whole status byte of a sensor, whereas device and shutter faults are single
// bits.
constexpr int HubRssiSensorNoLink = 2;

} // namespace

HubRssiSample HubDeviceRssiSample(const HubImage& image, int p) {
    // The cast makes the byte signed: 0xC4 is read as -60 dBm and 0x80 as -128, which adds
    // nothing.
    return hubRssiOf((image.deviceStates[size_t(p)][1] & 1) != 0, int8_t(image.deviceRadio[size_t(p)][3]));
}

HubRssiSample HubShutterRssiSample(const HubImage& image, int s) {
    return hubRssiOf((image.shutterFlags[size_t(s)] & 4) != 0, int8_t(image.shutterRadio[size_t(s)][1]));
}

HubRssiSample HubSensorRssiSample(const HubImage& image, int t) {
    return hubRssiOf(image.sensors[size_t(t)][5] == HubRssiSensorNoLink, int8_t(image.sensors[size_t(t)][3]));
}

int HubNoiseLevel(const HubImage& image) { return int8_t(image.state[hubstate::Noise]); }

TqhnRSSI::TqhnRSSI(QWidget* parent) : ShellWindow(QStringLiteral("CAP_win_TqhnRSSI"), parent) {
    auto* l = new QVBoxLayout(this);
    pages = new QTabWidget(this);
    pages->setObjectName(QStringLiteral("PageControl1"));
    // The lines' names, which the legend shows; the noise line's follows the language.
    QStringList devices, shutters, sensors;
    for (int p = 1; p <= HubDevicePositions; ++p) devices << QStringLiteral("Series%1").arg(p);
    // The noise name must come last: AddReadings and retranslate address that line by the index
    // HubDevicePositions.
    devices << Tr(QStringLiteral("CAP_hubrssi_noise"));
    for (int s = 1; s <= HubShutterCount; ++s) shutters << QStringLiteral("LineSeries%1").arg(s);
    for (int t = 1; t <= HubSensorCount; ++t) sensors << QStringLiteral("Temp.%1").arg(t);
    // The device page must be built first, because retranslate looks for the noise box in
    // legends_.front().
    pages->addTab(chartPage(rssiPlot, showRSSIMarksCheckBox, "rssiPlot", "showRSSIMarksCheckBox", devices),
                  QStringLiteral("PIR,IO,KTR"));
    pages->addTab(chartPage(shutterPlot, sCheckBox1, "shutterPlot", "sCheckBox1", shutters), QStringLiteral("VRB-W"));
    // The tab title stays empty until retranslate sets it by tab index 2, so the order of the tabs
    // matters.
    pages->addTab(chartPage(tempPlot, sCheckBox2, "tempPlot", "sCheckBox2", sensors), QString());
    for (TimeSeriesChart* c : {rssiPlot, shutterPlot}) c->setValueRange(-120, -30);
    l->addWidget(pages, 1);

    auto* buttons = new QHBoxLayout;
    const ChartButtons chartButtons = AddChartButtons(this, buttons);
    ClearButton = chartButtons.clear;
    SaveBMPButton = chartButtons.save;
    buttons->addStretch(1);
    l->addLayout(buttons);

    rssiPlotTimer = new QTimer(this);
    rssiPlotTimer->setObjectName(QStringLiteral("rssiPlotTimer"));
    rssiPlotTimer->setInterval(SampleIntervalMs);
    // One start gives one pass; the next device status answer has to arm the timer again.
    rssiPlotTimer->setSingleShot(true);
    connect(rssiPlotTimer, &QTimer::timeout, this, &TqhnRSSI::rssiPlotTimerTimer);
    chooseSaveFile = ChartSaveDialog(this);
    resize(1000, 640);
    retranslate();
}

// Builds one tab and hands the new chart and check box back through the reference parameters. The
// position of a name in the list becomes both its series index and the index of its legend box.
QWidget* TqhnRSSI::chartPage(TimeSeriesChart*& chart, QCheckBox*& marks, const char* chartName, const char* marksName,
                             const QStringList& names) {
    auto* page = new QWidget;
    auto* v = new QVBoxLayout(page);
    marks = new QCheckBox(page);
    marks->setObjectName(QString::fromLatin1(marksName));
    v->addWidget(marks);
    chart = new TimeSeriesChart(page);
    chart->setObjectName(QString::fromLatin1(chartName));
    chart->setHistoryLimit(HistoryPoints);
    for (const QString& n : names) chart->addSeries(n);
    // The boxes below take the legend's place: one per line, unticking hides it.
    chart->setLegendVisible(false);
    v->addWidget(chart, 1);
    auto* legend = new QGroupBox(page);
    auto* flow = new kit::FlowLayout(legend);
    for (int k = 0; k < names.size(); ++k) {
        auto* box = new QCheckBox(names[k], legend);
        box->setChecked(true);
        box->setIcon(chart->seriesSwatch(k));   // the line's colour beside its box
        flow->addWidget(box);
        // The lambda keeps its own copy of the pointer, since the parameter refers to a member of
        // the window.
        TimeSeriesChart* c = chart;
        connect(box, &QCheckBox::toggled, chart, [c, k](bool on) { c->setSeriesActive(k, on); });
    }
    legends_.push_back(legend);
    v->addWidget(legend);
    connect(marks, &QCheckBox::toggled, chart, &TimeSeriesChart::setValueLabelsVisible);
    return page;
}

void TqhnRSSI::retranslate() {
    ShellWindow::retranslate();
    if (!pages) return;
    pages->setTabText(2, Tr(QStringLiteral("CAP_hubrssi_temperature_tab")));
    for (TimeSeriesChart* c : {rssiPlot, shutterPlot, tempPlot}) {
        c->setTitle(Tr(QStringLiteral("CAP_hubrssi_title")));
        c->setValueTitle(QStringLiteral("[dbm]"));
        c->setLegendTitle(Tr(QStringLiteral("CAP_hubrssi_legend")));
    }
    rssiPlot->setSeriesName(HubDevicePositions, Tr(QStringLiteral("CAP_hubrssi_noise")));
    for (QCheckBox* b : {showRSSIMarksCheckBox, sCheckBox1, sCheckBox2}) b->setText(Tr(QStringLiteral("CAP_online_show_values")));
    for (QWidget* g : legends_) static_cast<QGroupBox*>(g)->setTitle(Tr(QStringLiteral("CAP_hubrssi_legend")));
    // Boxes are created in series order, so the noise box has the index HubDevicePositions;
    // value() gives null if the list is shorter.
    if (!legends_.empty())
        if (auto* noise = legends_.front()->findChildren<QCheckBox*>().value(HubDevicePositions))
            noise->setText(Tr(QStringLiteral("CAP_hubrssi_noise")));
    ChartButtons{ClearButton, SaveBMPButton}.retranslate();
}

void TqhnRSSI::HubAnswerDecoded(const HubImage& snapshot, bool deviceStatus) {
    if (!last_) last_ = std::make_unique<HubImage>();
    *last_ = snapshot;
    // A running timer is not restarted, otherwise frequent answers would keep postponing the pass.
    // With device answers at 0 s and 10 s, the pass still comes at 30 s and plots the newer
    // record.
    if (deviceStatus && !rssiPlotTimer->isActive()) rssiPlotTimer->start();
}

// Drops the pending pass but keeps last_; after the link returns, a device status answer starts a
// full new wait.
void TqhnRSSI::HubLinkLost() { rssiPlotTimer->stop(); }

void TqhnRSSI::rssiPlotTimerTimer() {
    // Matters when the pass is called directly: the pending one is then cancelled.
    rssiPlotTimer->stop();
    // The points carry the time of the pass, not the time the answer came.
    if (last_) AddReadings(*last_, QDateTime::currentDateTime());
}

void TqhnRSSI::AddReadings(const HubImage& image, const QDateTime& time) {
    for (int p = 0; p < HubDevicePositions; ++p) hubRssiAdd(rssiPlot, p, HubDeviceRssiSample(image, p), time);
    for (int s = 0; s < HubShutterCount; ++s) hubRssiAdd(shutterPlot, s, HubShutterRssiSample(image, s), time);
    // Noise has no fault test and no "no reading" mark, so each pass adds a point.
    rssiPlot->addPoint(HubDevicePositions, time, HubNoiseLevel(image));
    for (int t = 0; t < HubSensorCount; ++t) hubRssiAdd(tempPlot, t, HubSensorRssiSample(image, t), time);
}

void TqhnRSSI::ClearClick() {
    // The timer and last_ are untouched, so a pending pass still adds its points to the emptied
    // charts.
    for (TimeSeriesChart* c : {rssiPlot, shutterPlot, tempPlot}) c->clear();
}

void TqhnRSSI::SaveBMPClick() {
    if (!chooseSaveFile) return;
    const QString path = chooseSaveFile(QStringLiteral("RSSIgraph.bmp"), Tr(QStringLiteral("CAP_online_bmp_filter")) + QStringLiteral(" (*.bmp)"));
    // An empty path means no file was chosen. The result can be ignored, as SaveTo reports it to
    // the user itself.
    if (!path.isEmpty()) SaveTo(path);
}

bool TqhnRSSI::SaveTo(const QString& path) {
    const QString second = QFileInfo(path).absoluteDir().filePath(QStringLiteral("RSSIShuttergraph.bmp"));
    // The shutter chart goes beside the chosen file; an older one there is not replaced
    // unasked (unless it is the very file just chosen).
    bool writeSecond = QFileInfo(second).absoluteFilePath() != QFileInfo(path).absoluteFilePath();
    // Without a feedback object there is nobody to ask, so an existing second file is kept.
    if (writeSecond && QFileInfo::exists(second) && feedback)
        writeSecond = feedback->askQuestion(Tr(QStringLiteral("IDS_HUBBK_replace")).arg(QStringLiteral("RSSIShuttergraph.bmp")));
    else if (writeSecond && QFileInfo::exists(second))
        writeSecond = false;
    QString problem;
    bool ok = rssiPlot->saveBmp(path, &problem);
    // The shutter chart is tried only after the device chart was written. Declining the
    // replacement leaves ok true, so the save still counts as successful.
    if (ok && writeSecond) ok = shutterPlot->saveBmp(second, &problem);
    return ReportBitmapSaved(feedback, ok, "MSG_online_file_failed", problem);
}

} // namespace kyr
