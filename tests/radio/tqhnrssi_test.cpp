// The radio hub's signal window: which readings add a point, a gap or nothing, one pass
// per armed timer, bounded histories, and the two bitmaps it saves.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include "radio/tqhnrssi.h"
#include "support/page_fixture.h"
#include "support/recording_feedback.h"
#include "widgets/time_series_chart.h"

using namespace kyr;
using namespace kyr::test;

namespace {

using Action = HubRssiSample::Action;

HubImage hubWithReadings() {
    HubImage h;
    h.deviceRadio[0][3] = uint8_t(-70);
    h.deviceRadio[1][3] = 0;                 // no reading
    h.deviceRadio[2][3] = uint8_t(-128);     // no reading either
    h.deviceRadio[3][3] = 5;                 // not a level
    h.deviceRadio[4][3] = uint8_t(-60);
    h.deviceStates[4][1] = 1;                // faulty: a gap even with a level
    h.shutterRadio[0][1] = uint8_t(-88);
    h.shutterRadio[1][1] = uint8_t(-90);
    h.shutterFlags[1] = 4;                   // fault
    h.sensors[0][3] = uint8_t(-75);
    h.sensors[0][5] = 1;
    h.sensors[1][3] = uint8_t(-75);
    h.sensors[1][5] = 2;                     // no connection
    h.sensors[2][3] = uint8_t(-99);
    h.sensors[2][5] = 3;                     // not ready: still a point
    h.sensors[3][5] = 0;
    h.state[hubstate::Noise] = 0;
    return h;
}

} // namespace

TEST(HubRssiSamples, PointsGapsAndNothing) {
    const HubImage h = hubWithReadings();
    struct Case {
        const char* name;
        HubRssiSample sample, expected;
    } const cases[] = {
        {"device level", HubDeviceRssiSample(h, 0), {Action::Point, -70}},
        {"device 0 dBm", HubDeviceRssiSample(h, 1), {}},
        {"device -128", HubDeviceRssiSample(h, 2), {}},
        {"device positive", HubDeviceRssiSample(h, 3), {}},
        {"faulty device", HubDeviceRssiSample(h, 4), {Action::Gap, 0}},
        {"shutter level", HubShutterRssiSample(h, 0), {Action::Point, -88}},
        {"faulty shutter", HubShutterRssiSample(h, 1), {Action::Gap, 0}},
        {"shutter without reading", HubShutterRssiSample(h, 2), {}},
        {"sensor connected", HubSensorRssiSample(h, 0), {Action::Point, -75}},
        {"sensor without connection", HubSensorRssiSample(h, 1), {Action::Gap, 0}},
        {"sensor not ready", HubSensorRssiSample(h, 2), {Action::Point, -99}},
        {"no sensor", HubSensorRssiSample(h, 3), {}},
    };
    for (const Case& c : cases) EXPECT_EQ(c.sample, c.expected) << c.name;
    EXPECT_EQ(HubNoiseLevel(h), 0);
}

struct TqhnRSSITest : ::testing::Test {
    TextsLoaded texts;
    TqhnRSSI window;
};

TEST_F(TqhnRSSITest, OnePassPerArmedTimer) {
    EXPECT_FALSE(window.rssiPlotTimer->isActive());
    EXPECT_EQ(window.rssiPlot->seriesCount(), 33);
    EXPECT_EQ(window.shutterPlot->seriesCount(), 16);
    EXPECT_EQ(window.tempPlot->seriesCount(), 8);
    const HubImage h = hubWithReadings();
    window.HubAnswerDecoded(h, false);   // a radio answer does not arm it
    EXPECT_FALSE(window.rssiPlotTimer->isActive());
    window.HubAnswerDecoded(h, true);
    EXPECT_TRUE(window.rssiPlotTimer->isActive());
    EXPECT_EQ(window.rssiPlotTimer->interval(), TqhnRSSI::SampleIntervalMs);
    window.HubAnswerDecoded(h, true);    // further answers do not restart the wait
    window.rssiPlotTimerTimer();
    EXPECT_FALSE(window.rssiPlotTimer->isActive());
    EXPECT_EQ(window.rssiPlot->pointCount(0), 1);
    EXPECT_EQ(window.rssiPlot->pointCount(1), 0);
    EXPECT_EQ(window.rssiPlot->pointCount(32), 1);   // the noise, also at 0
    EXPECT_EQ(window.rssiPlot->lastPoint(32)->y(), 0);
    EXPECT_EQ(window.shutterPlot->pointCount(0), 1);
    EXPECT_EQ(window.tempPlot->pointCount(2), 1);
    window.HubAnswerDecoded(h, true);
    window.HubLinkLost();
    EXPECT_FALSE(window.rssiPlotTimer->isActive());
    window.ClearClick();
    EXPECT_EQ(window.rssiPlot->pointCount(0), 0);
    EXPECT_EQ(window.rssiPlot->pointCount(32), 0);
    EXPECT_EQ(window.shutterPlot->pointCount(0), 0);
    EXPECT_EQ(window.tempPlot->pointCount(2), 0);
}

TEST_F(TqhnRSSITest, HistoriesAreBounded) {
    HubImage h = hubWithReadings();
    QDateTime t = QDateTime::currentDateTime();
    for (int k = 0; k < TqhnRSSI::HistoryPoints + 50; ++k) {
        h.state[hubstate::Noise] = uint8_t(-100 + k % 10);
        window.AddReadings(h, t.addSecs(30 * k));
    }
    for (TimeSeriesChart* c : {window.rssiPlot, window.shutterPlot, window.tempPlot}) {
        EXPECT_EQ(c->historyLimit(), TqhnRSSI::HistoryPoints);
        for (int s = 0; s < c->seriesCount(); ++s) EXPECT_LE(c->pointCount(s), TqhnRSSI::HistoryPoints);
    }
    EXPECT_EQ(window.rssiPlot->pointCount(32), TqhnRSSI::HistoryPoints);
}

TEST_F(TqhnRSSITest, SavesBothBitmaps) {
    QTemporaryDir dir;
    RecordingFeedback feedback;
    window.feedback = &feedback;
    window.resize(900, 600);
    window.AddReadings(hubWithReadings(), QDateTime::currentDateTime());
    const QString first = dir.filePath(QStringLiteral("wykres.bmp"));
    const QString second = dir.filePath(QStringLiteral("RSSIShuttergraph.bmp"));
    window.chooseSaveFile = [&](const QString& name, const QString&) {
        EXPECT_EQ(name, QStringLiteral("RSSIgraph.bmp"));
        return first;
    };
    window.SaveBMPClick();
    const QImage device = window.rssiPlot->toImage();
    const QImage shutter = window.shutterPlot->toImage();
    // 24-bit bitmaps: a 54-byte header and rows of 3 bytes per pixel padded to 4.
    auto bmpSize = [](const QImage& i) { return qint64(54 + ((3 * i.width() + 3) / 4) * 4 * i.height()); };
    EXPECT_EQ(QFile(first).size(), bmpSize(device));
    EXPECT_EQ(QFile(second).size(), bmpSize(shutter));
    EXPECT_EQ(feedback.infoBeeps, 1);
    EXPECT_TRUE(feedback.questions.isEmpty());

    // The second file exists now: asked first; No keeps it as it was.
    ASSERT_TRUE(QFile::remove(first));
    QFile old(second);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly | QIODevice::Truncate));
    old.write("old");
    old.close();
    feedback.answer = false;
    EXPECT_TRUE(window.SaveTo(first));
    EXPECT_EQ(feedback.questions.size(), 1);
    EXPECT_TRUE(QFile::exists(first));
    EXPECT_EQ(QFile(second).size(), 3);
    feedback.answer = true;
    EXPECT_TRUE(window.SaveTo(first));
    EXPECT_EQ(QFile(second).size(), bmpSize(shutter));

    // A folder that does not exist: the error box.
    EXPECT_FALSE(window.SaveTo(dir.filePath(QStringLiteral("no/such/x.bmp"))));
    EXPECT_EQ(feedback.errorBeeps, 1);
    EXPECT_EQ(feedback.errorBoxes.size(), 1);
}

// The lines are named as the hub's devices are known in the window, and each legend box
// carries its line's name: "Series1" to "Series32" and the noise on the first tab,
// "LineSeries1" to "LineSeries16" on the second, "Temp.1" to "Temp.8" on the third.
TEST_F(TqhnRSSITest, LinesAndTheirBoxesCarryTheirNames) {
    for (const Language language : {Language::Polish, Language::English}) {
        SCOPED_TRACE(language == Language::Polish ? "pl" : "en");
        LoadProgramTexts(language);
        QStringList devices, shutters, sensors;
        for (int k = 1; k <= 32; ++k) devices << QStringLiteral("Series%1").arg(k);
        devices << (language == Language::Polish ? QStringLiteral("Szum") : QStringLiteral("Noise"));
        for (int k = 1; k <= 16; ++k) shutters << QStringLiteral("LineSeries%1").arg(k);
        for (int k = 1; k <= 8; ++k) sensors << QStringLiteral("Temp.%1").arg(k);
        const std::pair<TimeSeriesChart*, QStringList> charts[] = {
            {window.rssiPlot, devices}, {window.shutterPlot, shutters}, {window.tempPlot, sensors}};
        for (const auto& [chart, names] : charts) {
            SCOPED_TRACE(chart->objectName().toStdString());
            QStringList lines, boxes;
            for (int s = 0; s < chart->seriesCount(); ++s) lines << chart->seriesName(s);
            EXPECT_EQ(lines.join(u' ').toStdString(), names.join(u' ').toStdString());
            QWidget* page = chart->parentWidget();
            for (const QCheckBox* box : page->findChildren<QCheckBox*>())
                if (box->parentWidget() != page) boxes << box->text();   // the legend's, not the values box
            EXPECT_EQ(boxes.join(u' ').toStdString(), names.join(u' ').toStdString());
        }
    }
    LoadProgramTexts(Language::Polish);
}
