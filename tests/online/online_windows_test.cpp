// The history charts, the temperature plot, the online command buttons and the SMS
// command simulator, without a panel.
#include <functional>

#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QEvent>
#include <QLabel>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QAbstractSeries>
#include <QChart>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextDocument>
#include <QTest>
#include <QTextEdit>

#include "image/texts.h"
#include "online/memory_bar.h"
#include "online/tmemoryinputswindow.h"
#include "online/toutshistorywindow.h"
#include "online/online_commands.h"
#include "online/online_page.h"
#include "online/status_grid.h"
#include "online/ttempplotwindow.h"
#include "online/tvirtualsms.h"
#include "online/twinouts.h"
#include "protocol/alarms.h"
#include "protocol/command_table.h"
#include "protocol/commands.h"
#include "protocol/link_state.h"
#include "protocol/monitoring_sms.h"
#include "sim/sim_status.h"
#include "support/event_count.h"
#include "support/fake_command_sink.h"
#include "support/recording_feedback.h"
#include "widgets/bmp_file.h"
#include "widgets/time_series_chart.h"
#include <QChart>
#include <QValueAxis>
#include <QLegend>
#include <QLegendMarker>
#include <QChartView>
#include <QLineSeries>

using namespace kyr;
using namespace kyr::test;

namespace {

// The static is set on the first call only, so the file is read once per process however many
// tests ask for it. The language is left as it is, which is why each test that switches to English
// sets Polish again at its end.
void EnsureTexts() {
    static const bool loaded = TextTable::instance().load(QStringLiteral(KYR_SOURCE_DIR "/data/lang_strings.sil"));
    (void)loaded;
}

// Width, height and bits per pixel from a BMP file's header.
struct BmpHeader {
    // All zero when the file could not be read, so a check for 24 bits fails by itself. The size
    // is that of the whole file, not a header field.
    int width = 0, height = 0, bits = 0;
    qint64 size = 0;
};
BmpHeader ReadBmpHeader(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    const QByteArray b = f.readAll();
    // 54 bytes are the 14 of the file header and the 40 of the image header; with fewer, the reads
    // below would run past the end.
    if (b.size() < 54 || !b.startsWith("BM")) return {};
    // BMP numbers are little-endian: 20 03 00 00 in hex is 0x320, or 800. Each byte is made
    // unsigned first, since a plain char may be negative and would spill ones into the higher
    // bits.
    auto u32 = [&](int at) { return int(uint8_t(b[at]) | uint8_t(b[at + 1]) << 8 | uint8_t(b[at + 2]) << 16 | uint8_t(b[at + 3]) << 24); };
    auto u16 = [&](int at) { return int(uint8_t(b[at]) | uint8_t(b[at + 1]) << 8); };
    // The height may be stored as a negative number, which means that the rows run from top to
    // bottom, so its size alone is compared.
    return {u32(18), std::abs(u32(22)), u16(28), b.size()};
}

// Bit n of each mask belongs to input n, counted from 0. The output masks keep their defaults.
OnlineStateMasks Masks(uint64_t violated, uint64_t tamper, uint64_t blocked, uint64_t failure) {
    OnlineStateMasks m;
    m.inputsViolated = violated;
    m.inputsTamper = tamper;
    m.inputsBlocked = blocked;
    m.inputsFailure = failure;
    return m;
}

// Looks at one pixel, 4 to the right and 10 below the cell's corner, which is inside the cell and
// clear of its borders. Column k starts at Left + k * CellWidth. The picture itself is read, so
// the widget need not be shown.
QColor CellColour(const MemoryBar& bar, int channel, int column) {
    const QRect row = bar.rowRect(channel);
    return bar.image().pixelColor(MemoryBar::Left + MemoryBar::CellWidth * column + 4, row.top() + 10);
}

} // namespace

// Each row of the table drops the condition that won in the row before, so the next in rank shows:
// blocked, tamper, failure, violated, normal. Input 63 uses the top bit of the mask, which is lost
// if the shift is done in 32 bits.
TEST(MemoryBar, CellColoursFollowTheFirstConditionThatHolds) {
    EnsureTexts();
    struct Case {
        OnlineStateMasks masks;
        int input;
        QColor colour;
    } cases[] = {
        {Masks(1, 1, 1, 1), 0, QColor(160, 160, 164)},   // blocked first
        {Masks(1, 1, 0, 1), 0, QColor(255, 255, 0)},     // then tamper
        {Masks(1, 0, 0, 1), 0, QColor(255, 165, 0)},     // then failure
        {Masks(1ull << 63, 0, 0, 0), 63, QColor(255, 0, 0)},
        {Masks(0, 0, 0, 0), 5, QColor(0, 128, 0)},
    };
    for (const Case& c : cases) EXPECT_EQ(InputHistoryColour(c.masks, c.input), c.colour) << c.input;
    OnlineStateMasks out;
    // Outputs 0 and 1 are on and output 1 is also in its second state, so the three checks below
    // see red, orange and green.
    out.outputsOn = 0x3;
    out.outputsSecondState = 0x2;
    EXPECT_EQ(OutputHistoryColour(out, 0), QColor(255, 0, 0));
    EXPECT_EQ(OutputHistoryColour(out, 1), QColor(255, 165, 0));
    EXPECT_EQ(OutputHistoryColour(out, 2), QColor(0, 128, 0));
    // The masks have bits 0 to 63, and shifting a 64-bit number by 64 is undefined in C++, so this
    // answer cannot come from the mask.
    EXPECT_EQ(OutputHistoryColour(out, 64), QColor(0, 128, 0));   // outside the masks: normal
}

TEST(MemoryBar, SamplesAreDrawnOnlyWhileRunningAndWrapAtTheEdge) {
    EnsureTexts();
    // Room for exactly 10 cells after the name column (the last pixel column is the edge).
    const int width = MemoryBar::Left + 10 * MemoryBar::CellWidth + 1;
    MemoryBar bar(3, QSize(width, 100));
    bar.Plot(0, Qt::red);
    EXPECT_EQ(CellColour(bar, 0, 0), QColor(Qt::white));   // stopped: nothing drawn
    bar.SetRunning(true, QStringLiteral("12:00:00"));
    // The start line at the current column, in tomato red.
    EXPECT_EQ(bar.image().pixelColor(MemoryBar::Left - 2, 50), QColor(255, 99, 71));
    // Plot draws in the current column and does not move; only Advance does. All three channels
    // are therefore plotted before the one Advance, or they would not share a column.
    for (int t = 0; t < 3; ++t) {
        bar.Plot(0, QColor(255, 0, 0));
        bar.Plot(1, QColor(0, 128, 0));
        bar.Plot(2, QColor(255, 165, 0));
        bar.Advance();
    }
    EXPECT_EQ(bar.column(), 3);
    for (int col = 0; col < 3; ++col) {
        EXPECT_EQ(CellColour(bar, 0, col), QColor(255, 0, 0));
        EXPECT_EQ(CellColour(bar, 1, col), QColor(0, 128, 0));
        EXPECT_EQ(CellColour(bar, 2, col), QColor(255, 165, 0));
    }
    // Column 3 is the next one to be drawn and is still empty.
    EXPECT_EQ(CellColour(bar, 0, 3), QColor(Qt::white));
    // Up to the edge: the sample that would cross it clears the chart instead.
    for (int t = 3; t < 10; ++t) {
        bar.Plot(0, Qt::red);
        bar.Advance();
    }
    EXPECT_EQ(CellColour(bar, 0, 9), QColor(255, 0, 0));
    bar.Plot(0, Qt::red);   // column 10 would reach the edge
    // Cells 0 to 9 fit. The eleventh sample finds no room, so it wipes the chart and sends the
    // column back to 0. That sample is not drawn, which is why cell 0 is white below.
    EXPECT_EQ(bar.column(), 0);
    EXPECT_EQ(CellColour(bar, 0, 0), QColor(Qt::white));
    EXPECT_TRUE(bar.running());   // clearing keeps the recording on
}

TEST(MemoryBar, SavedAsA24BitBitmapOfTheImageSize) {
    QTemporaryDir dir;
    MemoryBar bar(64, QSize(800, 300));   // grows to hold all 64 rows
    const QString path = dir.filePath(QStringLiteral("inputsHistory.bmp"));
    ASSERT_TRUE(SaveBmp24(bar.image(), path));
    const BmpHeader h = ReadBmpHeader(path);
    EXPECT_EQ(h.bits, 24);
    EXPECT_EQ(h.width, bar.image().width());
    EXPECT_EQ(h.height, bar.image().height());
    // 20 pixels at the top and 22 for each of the 64 rows make 1428, far more than the 300 asked
    // for.
    EXPECT_GE(bar.image().height(), 20 + 22 * 64);
    // A BMP row is padded to a multiple of 4 bytes: a width of 801 takes 2403 bytes and is stored
    // as 2404. The padded rows and the 54 header bytes must add up to the size of the file.
    EXPECT_EQ(h.size, 54 + qint64(((h.width * 3 + 3) / 4) * 4) * h.height);
    // A missing folder is not created; saving just fails.
    EXPECT_FALSE(SaveBmp24(bar.image(), dir.filePath(QStringLiteral("missing/x.bmp"))));
}

TEST(TemperaturePlot, PointPolicy) {
    EnsureTexts();
    sim::StatusBlockBuilder b(38);
    // Flags 0x01 and 0x21 give a point, 0x11 a gap, and 0x00 an inactive sensor even though it
    // carries a value of 30. Sensor 4 is never set and counts as inactive too. 21.5 and 19.25 are
    // exact in binary, so they can be compared without a tolerance.
    b.temperature(0, 0x01, 21.5f).temperature(1, 0x11, 0).temperature(2, 0x00, 30).temperature(3, 0x21, 19.25f);
    const OnlineStatus s = CutOnlineStatus(b.bytes(), 38);
    // The sensor part of a status can be absent. The test has to stop here then, since the loop
    // below dereferences it.
    ASSERT_TRUE(s.envSensors);
    using A = TemperaturePoint::Action;
    const TemperaturePoint expected[] = {{A::Point, 21.5}, {A::Gap, 0}, {A::Inactive, 0}, {A::Point, 19.25}, {A::Inactive, 0}};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(TemperaturePointOf(*s.envSensors, i), expected[i]) << i;
}

TEST(TemperaturePlot, GapStartsANewSegmentAndInactiveSeriesKeepTheirPoints) {
    EnsureTexts();
    TtempPlotWindow w;
    const QDateTime t0 = QDateTime::currentDateTime();
    // Sensor 0 varies between readings while sensor 1 always reports 5, which shows that one
    // sensor's gap leaves the other's line alone.
    auto reading = [](uint8_t flags0, float t) {
        sim::StatusBlockBuilder b(38);
        b.temperature(0, flags0, t).temperature(1, 0x01, 5);
        return *CutOnlineStatus(b.bytes(), 38).envSensors;
    };
    w.AddReadings(reading(0x01, 20), t0);
    w.AddReadings(reading(0x01, 21), t0.addSecs(30));
    w.AddReadings(reading(0x11, 0), t0.addSecs(60));   // failed reading
    w.AddReadings(reading(0x01, 22), t0.addSecs(90));
    // The failed reading adds no point but ends the line: 20 and 21 form one segment and 22 starts
    // the next. That makes three points in two segments.
    EXPECT_EQ(w.tempPlot->pointCount(0), 3);
    EXPECT_EQ(w.tempPlot->segmentCount(0), 2);
    EXPECT_TRUE(w.tempPlot->seriesActive(0));
    w.AddReadings(reading(0x00, 0), t0.addSecs(120));  // gone
    EXPECT_FALSE(w.tempPlot->seriesActive(0));
    // A sensor that is gone is switched off, but what was recorded stays.
    EXPECT_EQ(w.tempPlot->pointCount(0), 3);
    EXPECT_FALSE(w.tempPlot->seriesActive(2));          // never present
    // Sensor 1 was present in all five readings, the failed and the missing one of sensor 0
    // included.
    EXPECT_EQ(w.tempPlot->pointCount(1), 5);

    QTemporaryDir dir;
    RecordingFeedback feedback;
    w.feedback = &feedback;
    // The window is never shown; the size is set so that the saved picture has one to be drawn in.
    w.resize(700, 450);
    const QString path = dir.filePath(QStringLiteral("temperaturegraph.bmp"));
    ASSERT_TRUE(w.SaveTo(path));
    EXPECT_EQ(ReadBmpHeader(path).bits, 24);
    // A saved file gives one info beep. A failed one gives an error beep and a box instead.
    EXPECT_EQ(feedback.infoBeeps, 1);
    EXPECT_FALSE(w.SaveTo(dir.filePath(QStringLiteral("no/such/dir.bmp"))));
    EXPECT_EQ(feedback.errorBeeps, 1);
    ASSERT_EQ(feedback.errorBoxes.size(), 1);
    // The box, and below it why.
    EXPECT_EQ(feedback.errorBoxes[0],
              Tr(QStringLiteral("MSG_online_file_failed")).trimmed() + u'\n' + Tr(QStringLiteral("MSG_file_no_folder")));
}

// The legend "Wyświetlane czujniki": one box per series; unticking hides the line and
// keeps its points, ticking shows it again; a sensor the panel no longer reports unticks it.
TEST(TemperaturePlot, LegendBoxesShowAndHideTheirSeries) {
    EnsureTexts();
    TtempPlotWindow w;
    ASSERT_NE(w.legendBox, nullptr);
    EXPECT_EQ(w.legendBox->title(), QStringLiteral("Wyświetlane czujniki"));
    EXPECT_EQ(w.legendBox->findChildren<QCheckBox*>().size(), TtempPlotWindow::SensorCount);
    for (int i = 0; i < TtempPlotWindow::SensorCount; ++i) {
        ASSERT_NE(w.seriesBoxes[size_t(i)], nullptr);
        // Series count from 0 and their captions from 1, so box 0 reads "Temp.1".
        EXPECT_EQ(w.seriesBoxes[size_t(i)]->text(), QStringLiteral("Temp.%1").arg(i + 1));
    }
    const QDateTime t0 = QDateTime::currentDateTime();
    auto reading = [](uint8_t flags1) {
        sim::StatusBlockBuilder b(38);
        b.temperature(0, 0x01, 20).temperature(1, flags1, 5);
        return *CutOnlineStatus(b.bytes(), 38).envSensors;
    };
    w.AddReadings(reading(0x01), t0);
    w.AddReadings(reading(0x01), t0.addSecs(30));
    ASSERT_TRUE(w.tempPlot->seriesActive(1));
    EXPECT_TRUE(w.seriesBoxes[1]->isChecked());
    EXPECT_FALSE(w.seriesBoxes[2]->isChecked());   // never reported

    // One series can be drawn as several lines, one per segment, so the lines are looked up by the
    // series' name and a single visible one is enough.
    auto lineShown = [&](int series) {
        for (QAbstractSeries* line : w.tempPlot->chart()->series())
            if (line->name() == w.tempPlot->seriesName(series) && line->isVisible()) return true;
        return false;
    };
    EXPECT_TRUE(lineShown(1));
    w.seriesBoxes[1]->click();
    EXPECT_FALSE(w.tempPlot->seriesActive(1));
    EXPECT_FALSE(lineShown(1));
    // Both readings are still there, so ticking the box again can show them without a new poll.
    EXPECT_EQ(w.tempPlot->pointCount(1), 2);
    EXPECT_TRUE(lineShown(0));
    w.seriesBoxes[1]->click();
    EXPECT_TRUE(w.tempPlot->seriesActive(1));
    EXPECT_TRUE(lineShown(1));

    // The panel stops reporting sensor 2: its box goes unticked with the line.
    w.AddReadings(reading(0x00), t0.addSecs(60));
    EXPECT_FALSE(w.tempPlot->seriesActive(1));
    EXPECT_FALSE(w.seriesBoxes[1]->isChecked());

    TextTable::instance().setLanguage(Language::English);
    // The title changes at once in a window that is already built.
    EXPECT_EQ(w.legendBox->title(), QStringLiteral("Shown sensors"));
    TextTable::instance().setLanguage(Language::Polish);
}

TEST(TimeSeriesChart, HistoryIsBoundedPerSeries) {
    EnsureTexts();
    TimeSeriesChart chart;
    chart.setHistoryLimit(5);
    const int a = chart.addSeries(QStringLiteral("A"));
    const QDateTime t0 = QDateTime::currentDateTime();
    for (int i = 0; i < 4; ++i) chart.addPoint(a, t0.addSecs(i), i);
    chart.addGap(a, t0.addSecs(4));
    for (int i = 5; i < 12; ++i) chart.addPoint(a, t0.addSecs(i), i);
    // The four points before the gap and the seven after it make eleven. The limit of 5 keeps the
    // newest, 7 to 11, and all of them lie after the gap.
    EXPECT_EQ(chart.pointCount(a), 5);
    EXPECT_EQ(chart.segmentCount(a), 1);   // the segment before the gap has gone
    ASSERT_TRUE(chart.lastPoint(a));
    EXPECT_EQ(chart.lastPoint(a)->y(), 11);
    chart.addPoint(a, t0.addSecs(13), std::nan(""));   // not a number: a gap
    chart.addPoint(a, t0.addSecs(14), 3);
    // The limit holds here too: 8 to 11 remain before the new gap and the single 3 stands after
    // it, hence two segments.
    EXPECT_EQ(chart.segmentCount(a), 2);
    chart.clear();
    EXPECT_EQ(chart.pointCount(a), 0);
    EXPECT_EQ(chart.segmentCount(a), 0);
    // The only series has been added above, so index 7 names none; the call must return without
    // touching anything.
    chart.addPoint(7, t0, 1);   // no such series: ignored
}

// Each row pairs a button with a link and says whether it works there. The panel restart and the
// test messages need the cable, the PIN and the test call also work over a direct LAN, and the
// clock and the modem restart work even through the bridge.
TEST(OnlineCommands, WhatWorksOnWhichLink) {
    EnsureTexts();
    using B = OnlineButton;
    using L = LinkKindNow;
    struct Case {
        B button;
        L link;
        bool works;
    } cases[] = {
        {B::SimPin, L::Usb, true},        {B::SimPin, L::DirectLan, true},    {B::SimPin, L::Bridge, false},
        {B::CallTest, L::Bridge, false},  {B::CallTest, L::DirectLan, true},  {B::TestSms, L::Usb, true},
        {B::TestSms, L::DirectLan, false}, {B::TestSms, L::Bridge, false},    {B::TestEmail, L::DirectLan, false},
        {B::RestartPanel, L::Usb, true},  {B::RestartPanel, L::DirectLan, false}, {B::RestartPanel, L::Bridge, false},
        {B::SetClock, L::Bridge, true},   {B::RestartModem, L::Bridge, true}, {B::ServiceMode, L::DirectLan, true},
    };
    for (const Case& c : cases) {
        // The function returns the reason for a refusal, so an empty text means that the button is
        // allowed.
        EXPECT_EQ(OnlineButtonRefusal(c.button, c.link).isEmpty(), c.works) << int(c.button) << " " << int(c.link);
    }
}

TEST(OnlineCommands, EachButtonQueuesItsRequest) {
    EnsureTexts();
    OnlinePage page;
    OnlineCommands commands(page);
    FakeCommandSink sink;
    RecordingFeedback feedback;
    LinkState state;
    LinkFlags flags;
    // The link state and flags keep their defaults, under which no button is refused, so every
    // click below reaches the sink.
    commands.attach(sink, nullptr, feedback, state, flags);

    commands.settimebuttonClick();
    commands.setpinClick();
    // The message is read from this field at the click, so it has to be filled in first.
    commands.smsonline->setText(QStringLiteral("Test"));
    commands.sendsmsClick();
    commands.sendemailClick();
    commands.calltestClick();
    commands.resetmodembuttonClick();
    commands.panelresetbuttonClick();
    commands.wifirestartbuttonClick();
    // Switching diagnostics on and off uses two different commands. Reading and clearing the bus
    // errors further down share one command and differ by the parameter, 0 and 1.
    commands.eng_modeClick(true);
    commands.eng_modeClick(false);
    commands.testPingButtonClick();
    commands.getzoreknetClick();
    commands.neterrorsclearbuttonClick();
    // Clicked on the page itself and not called on the commands object, so this also shows that
    // the two are connected.
    page.serwis->click();   // on
    // In the order of the clicks above; a new click needs its entry at the same place.
    const std::vector<std::pair<int, int>> expected = {
        {CmdSetClock, 0},   {CmdSetSimPin, 0},     {CmdTestSms, 0},        {CmdTestEmail, 0},      {CmdCallTest, 0},
        {CmdRestartModem, 0}, {CmdRestartPanel, 0}, {CmdRestartNetworkModule, 0}, {CmdDiagnosticsOn, 0},
        {CmdDiagnosticsOff, 0}, {CmdPingTest, 0},   {CmdBusDiagnostics, 0}, {CmdBusDiagnostics, 1}, {CmdServiceMode, 1}};
    // A different count has to end the test here, as the loop indexes both lists together.
    ASSERT_EQ(sink.requests.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(sink.requests[i].command, expected[i].first) << i;
        EXPECT_EQ(sink.requests[i].parameter, expected[i].second) << i;
    }
    // The test SMS carries its text in 50 bytes.
    ASSERT_EQ(sink.requests[2].arguments.size(), size_t(TextCommandField));
    // Compares five bytes, the four letters and the zero after them, so the end mark of the text
    // is checked as well.
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(sink.requests[2].arguments.data()), 5), QByteArray("Test\0", 5));
    // The restart is in the list of requests too, so the recording feedback answered this question
    // with yes.
    EXPECT_EQ(feedback.questions.size(), 1);   // the panel restart asks first
    EXPECT_TRUE(feedback.statuses.contains(Ids(675)));

    // The panel did not confirm: the switches go back.
    commands.RevertServiceSwitch(true);
    EXPECT_FALSE(page.serwis->isChecked());
    commands.eng_mode->setChecked(true);
    commands.ClearDiagnosticSwitch();
    EXPECT_FALSE(commands.eng_mode->isChecked());
}

TEST(OnlineCommands, RefusedButtonsSaySoAndQueueNothing) {
    EnsureTexts();
    OnlinePage page;
    OnlineCommands commands(page);
    FakeCommandSink sink;
    RecordingFeedback feedback;
    LinkState state;
    LinkFlags flags;
    commands.attach(sink, nullptr, feedback, state, flags);
    // The link is worked out from these two: a remote session with the bridge flag set counts as
    // going through the bridge.
    state.remoteSession = true;
    flags.bridgeLink = true;   // through the bridge
    commands.setpinClick();
    commands.sendsmsClick();
    commands.sendemailClick();
    commands.calltestClick();
    commands.panelresetbuttonClick();
    EXPECT_TRUE(sink.requests.empty());
    // One beep and one status line for each of the five refused clicks.
    EXPECT_EQ(feedback.errorBeeps, 5);
    EXPECT_EQ(feedback.statuses.size(), 5);
    // The refusal comes before the question: nobody is asked to confirm a restart that cannot be
    // sent.
    EXPECT_TRUE(feedback.questions.isEmpty());
    // The bridge flag stays set, so this also shows that the direct link takes precedence over it.
    flags.directLink = true;   // direct LAN: PIN and call work, the messages do not
    commands.setpinClick();
    commands.calltestClick();
    commands.sendsmsClick();
    // The PIN and the call are queued. The message is refused, and its reason is the last status
    // line.
    ASSERT_EQ(sink.requests.size(), 2u);
    EXPECT_EQ(sink.requests[0].command, CmdSetSimPin);
    EXPECT_EQ(sink.requests[1].command, CmdCallTest);
    EXPECT_EQ(feedback.statuses.back(), Tr(QStringLiteral("MSG_cmd_not_on_remote")));
}

TEST(OnlineCommands, NetworkMonitorLogIsWindows1250WithCrLf) {
    OnlinePage page;
    OnlineCommands commands(page);
    page.AppendNetMonitor(QStringLiteral("Zażółć 1"));
    page.AppendNetMonitor(QStringLiteral("<b>2</b>"));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("netmonitor.txt"));
    ASSERT_TRUE(commands.SaveNetMonitor(path));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // In Windows-1250 the letters ż, ó, ł and ć are the single bytes BF, F3, B3 and E6. Every line
    // ends with CR LF, the last one too, and the angle brackets are saved as they were written.
    EXPECT_EQ(f.readAll(), QByteArray("Za\xbf\xf3\xb3\xe6 1\r\n<b>2</b>\r\n"));
}

TEST(OnlinePage, MemosTakePanelTextsAsPlainTextAndStayCapped) {
    EnsureTexts();
    OnlinePage page;
    page.AppendAlarmLine(QStringLiteral("<b>x</b>"), AlarmColour::DarkRed);
    // Were the text taken as HTML, only a bold x would be left here.
    EXPECT_EQ(page.alarm_panel->toPlainText(), QStringLiteral("<b>x</b>"));
    for (int i = 0; i < OnlineMemoLineLimit + 10; ++i) page.AppendNetMonitor(QString::number(i));
    EXPECT_EQ(page.net_monitor->blockCount(), OnlineMemoLineLimit);
    // The lines run from 0 to the limit plus 9. The last must still be there, which shows that the
    // old end was dropped and not the new one.
    EXPECT_TRUE(page.net_monitor->toPlainText().endsWith(QString::number(OnlineMemoLineLimit + 9)));
}

// Each alarm line keeps its own colour, also once the list is full and drops its oldest.
TEST(OnlinePage, AlarmLinesKeepTheirColours) {
    EnsureTexts();
    OnlinePage page;
    // Takes the colour of the first piece of text in the line, so the line must not be empty.
    auto colourOf = [&page](const QTextBlock& b) {
        return b.begin().fragment().charFormat().foreground().color();
    };
    // Fills the list exactly to its limit, even lines in dark red and odd ones in orange, so that
    // a colour moved by one line would be noticed.
    for (int i = 0; i < OnlineMemoLineLimit; ++i)
        page.AppendAlarmLine(QString::number(i), i % 2 ? AlarmColour::Orange : AlarmColour::DarkRed);
    page.AppendAlarmLine(QStringLiteral("last"), AlarmColour::Tomato);
    const QTextDocument* memo = page.alarm_panel->document();
    ASSERT_EQ(memo->blockCount(), OnlineMemoLineLimit);
    EXPECT_EQ(memo->firstBlock().text(), QStringLiteral("1"));
    EXPECT_EQ(colourOf(memo->firstBlock()), QColor(255, 165, 0));
    EXPECT_EQ(colourOf(memo->firstBlock().next()), QColor(139, 0, 0));
    EXPECT_EQ(memo->lastBlock().text(), QStringLiteral("last"));
    EXPECT_EQ(colourOf(memo->lastBlock()), QColor(255, 99, 71));
}

// What the page shows of the last poll (its rows, zone states and standing troubles) is
// in the language chosen, also when it changes between polls or after the link ended: as
// a page given the same poll in that language shows it.
TEST(OnlinePage, WhatTheLastPollShowsFollowsTheLanguage) {
    EnsureTexts();
    sim::StatusBlockBuilder b(38);
    // Sets some troubles and a zone state, since with empty lists every comparison below would
    // pass without proving anything.
    b.troubleByte(0, 0x20).troubleByte(1, 0x08).partition(0, 2, 0x01);
    const OnlineStatus s = CutOnlineStatus(b.bytes(), 38);
    // Joins the three trouble lists in a fixed order, so that two pages can be compared in one
    // step.
    auto lists = [](const OnlinePage& p) {
        QStringList all;
        for (const QListWidget* l : {p.awariapcb, p.awariemodem, p.awarieexp})
            for (int i = 0; i < l->count(); ++i) all << l->item(i)->text();
        return all;
    };
    auto grids = [](const OnlinePage& p) {
        GridText all;
        for (const StatusGrid* g : {p.online_status, p.modem_stat, p.wifi_status, p.remoteconnections}) all += g->text();
        all += p.strefa_online->text();
        return all;
    };
    OnlinePage page;
    page.ShowOnlineStatus(s, OnlineEvents{}, QString());
    const QStringList polish = lists(page);
    const GridText polishGrids = grids(page);
    ASSERT_FALSE(polish.isEmpty());

    // The first page gets no new poll after this: it has to make its texts again from the status
    // it kept.
    TextTable::instance().setLanguage(Language::English);
    // Built after the switch, this page has only known English and so serves as the model for the
    // older one.
    OnlinePage english;
    english.ShowOnlineStatus(s, OnlineEvents{}, QString());
    EXPECT_EQ(lists(page), lists(english));
    // Without this check two pages that both stayed Polish would count as equal.
    EXPECT_NE(lists(page), polish);
    EXPECT_EQ(grids(page), grids(english));
    EXPECT_NE(grids(page), polishGrids);
    TextTable::instance().setLanguage(Language::Polish);
    // Going back must give the very first texts, so nothing of the English ones may stay behind.
    EXPECT_EQ(lists(page), polish);
    EXPECT_EQ(grids(page), polishGrids);
}

// A panel raising an alarm every second must not make the alarm list grow without end:
// it keeps the newest lines, also after "Wyczyść wszystko".
TEST(OnlinePage, AlarmListKeepsOnlyItsNewestLines) {
    EnsureTexts();
    OnlinePage page;
    int named = 0;   // every line names another input, so that each line can be told apart
    // The counter moves on each time the page asks for a name. One question per alarm makes line k
    // carry the name Nk.
    page.context.inputName = [&named](int) { return QStringLiteral("N%1").arg(named++); };
    OnlineEvents events;
    // The word 0 already decodes to an alarm, an input alarm, and not to nothing.
    events.alarm = DecodeAlarmWord(0);
    ASSERT_TRUE(events.alarm);
    ASSERT_EQ(events.alarm->kind, AlarmKind::InputAlarm);
    const OnlineStatus status;
    auto lines = [&page] { return page.alarm_panel->toPlainText().split(QLatin1Char('\n')); };
    auto feed = [&](int words) {
        for (int i = 0; i < words; ++i) page.ShowOnlineStatus(status, events, QString());
    };
    const int extra = 37;
    feed(OnlineMemoLineLimit + extra);
    QStringList shown = lines();
    ASSERT_EQ(shown.size(), OnlineMemoLineLimit);
    EXPECT_EQ(page.alarm_panel->document()->blockCount(), OnlineMemoLineLimit);
    // With 37 lines too many, N0 to N36 are gone and N37 is first. The space after the number
    // keeps N37 from matching N370.
    EXPECT_TRUE(shown.first().contains(QStringLiteral("N%1 ").arg(extra))) << shown.first().toStdString();
    EXPECT_TRUE(shown.last().contains(QStringLiteral("N%1 ").arg(OnlineMemoLineLimit + extra - 1)))
        << shown.last().toStdString();

    // Cleared from its menu, the list starts again and stays capped.
    QAction* clear = page.alarm_panel->findChild<QAction*>(QStringLiteral("alarmlistClear"));
    ASSERT_NE(clear, nullptr);
    clear->trigger();
    EXPECT_TRUE(page.alarm_panel->toPlainText().isEmpty());
    // Numbering starts again, so the second round expects the same names as the first.
    named = 0;
    feed(OnlineMemoLineLimit + extra);
    shown = lines();
    ASSERT_EQ(shown.size(), OnlineMemoLineLimit);
    EXPECT_TRUE(shown.first().contains(QStringLiteral("N%1 ").arg(extra))) << shown.first().toStdString();
}

// Every memo of the online windows that gains lines with each answer or event keeps only
// its newest lines, whichever window it is in.
TEST(OnlineMemos, EachKeepsItsNewestLines) {
    EnsureTexts();
    OnlinePage page;
    OnlineCommands commands(page);
    Tvirtualsms sms;
    // Pairs the way a memo gets a line with the way its text is read, so that one loop can test
    // them all. The functions refer to the page, the commands and the SMS window declared above,
    // which must outlive the table.
    struct Memo {
        const char* name;
        std::function<void(const QString&)> append;
        std::function<QString()> text;
    };
    const Memo memos[] = {
        {"net_monitor", [&](const QString& t) { page.AppendNetMonitor(t); }, [&] { return page.net_monitor->toPlainText(); }},
        {"alarm_panel", [&](const QString& t) { page.AppendAlarmLine(t, AlarmColour::DarkRed); },
         [&] { return page.alarm_panel->toPlainText(); }},
        {"sms_box", [&](const QString& t) { sms.AppendSmsBox(t); }, [&] { return sms.sms_box->toPlainText(); }},
        {"zorekstatmemo", [&](const QString& t) { commands.ShowBusDiagnostics(t); },
         [&] { return commands.zorekstatmemo->toPlainText(); }},
    };
    const int extra = 5;
    for (const Memo& m : memos) {
        // Puts the memo's name into the message of a failed check inside the loop.
        SCOPED_TRACE(m.name);
        for (int i = 0; i < OnlineMemoLineLimit + extra; ++i) m.append(QStringLiteral("L%1").arg(i));
        const QStringList lines = m.text().split(QLatin1Char('\n'));
        ASSERT_EQ(lines.size(), OnlineMemoLineLimit);
        // With five lines too many, L0 to L4 have gone.
        EXPECT_EQ(lines.first(), QStringLiteral("L%1").arg(extra));
        EXPECT_EQ(lines.last(), QStringLiteral("L%1").arg(OnlineMemoLineLimit + extra - 1));
    }
}

TEST(SmsSimulator, RequestTextFitsItsField) {
    EnsureTexts();
    // One letter below the limit of 160, exactly at it, and above it, where the text is cut.
    for (int n : {159, 160, 200}) {
        const std::vector<uint8_t> args = SimulatedSmsArgs(QString(n, QLatin1Char('a')));
        // The field keeps its full size however short the text is.
        ASSERT_EQ(args.size(), size_t(SimulatedSmsField)) << n;
        const int letters = int(std::count(args.begin(), args.end(), uint8_t('a')));
        EXPECT_EQ(letters, std::min(n, 160)) << n;
        // A shorter text is followed by a zero. At 160 letters and above this is not checked.
        if (n < 160) { EXPECT_EQ(args[size_t(n)], 0); }
    }
}

TEST(SmsSimulator, ComposesAndQueuesCommandTexts) {
    EnsureTexts();
    Tvirtualsms w;
    FakeCommandSink sink;
    RecordingFeedback feedback;
    w.attach(sink, nullptr, feedback);
    EXPECT_EQ(w.sms_commands_combo->count(), 46);
    // Choosing from the list only writes the beginning of a command, with a space at the end for
    // what the user adds. Nothing is sent yet, unlike the macro button below, which writes and
    // sends in one step.
    w.sms_commands_comboChange(4);
    EXPECT_EQ(w.sms_input->text(), QStringLiteral("0846 stan "));
    EXPECT_TRUE(sink.requests.empty());
    w.macroClick(4);   // arm zone 3
    EXPECT_EQ(w.sms_input->text(), QStringLiteral("0846 zal 3"));
    ASSERT_EQ(sink.requests.size(), 1u);
    EXPECT_EQ(sink.requests[0].command, CmdSimulatedSms);
    // Built from a plain pointer, so it reads up to the first zero; the queued bytes must
    // therefore be ended by one.
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(sink.requests[0].arguments.data())), QByteArray("0846 zal 3"));
    // Prepaid without a USSD code: only the message.
    w.prepaidClick();
    // Still the one request of the macro: without a code the click sends nothing, beeps once and
    // writes the reason into the box.
    EXPECT_EQ(sink.requests.size(), 1u);
    EXPECT_EQ(feedback.errorBeeps, 1);
    EXPECT_EQ(w.sms_box->toPlainText(), Tr(QStringLiteral("MSG_sms_no_ussd")));
    // The code is asked for at the click, so setting this function is enough and the window need
    // not be attached again.
    w.ussdCode = [] { return QStringLiteral("*101#"); };
    w.prepaidClick();
    EXPECT_EQ(w.sms_input->text(), QStringLiteral("0846 ussd *101#"));
    EXPECT_EQ(sink.requests.size(), 2u);
    w.AppendSmsBox(QStringLiteral("<i>stan</i>"));
    EXPECT_EQ(w.sms_box->toPlainText(), QStringLiteral("<i>stan</i>"));
}

TEST(OnlineOutputsWindow, ButtonsQueueTheOutputAndTheGridRedrawsOnChange) {
    EnsureTexts();
    Twinouts w;
    FakeCommandSink sink;
    RecordingFeedback feedback;
    w.attach(sink, nullptr, feedback);
    w.online_wyjsciaButtonClick(0, 4);
    w.online_wyjsciaButtonClick(39, 5);
    // Only columns 4 and 5 are buttons, on and off. A click in column 2 queues nothing, so two
    // requests remain, each with its row as the output number.
    w.online_wyjsciaButtonClick(3, 2);
    ASSERT_EQ(sink.requests.size(), 2u);
    EXPECT_EQ(sink.requests[0].command, CmdOutputOn);
    EXPECT_EQ(sink.requests[0].parameter, 0);
    EXPECT_EQ(sink.requests[1].command, CmdOutputOff);
    EXPECT_EQ(sink.requests[1].parameter, 39);
    sim::StatusBlockBuilder b(38);
    b.outputMasks(1ull << 39, 0);
    const OnlineStatus s = CutOnlineStatus(b.bytes(), 38);
    // The first status always differs from the empty grid, so it is drawn and the call returns
    // true.
    EXPECT_TRUE(w.ShowOutputs(s));
    EXPECT_FALSE(w.ShowOutputs(s));   // unchanged masks: nothing drawn
    EXPECT_EQ(w.online_wyjscia->cellImage(39, 3), StateImage::Active);
}

// A changed output paints its state cell again, and leaves the eighty buttons alone.
TEST(OnlineOutputsWindow, AChangedOutputPaintsItsCellNotTheButtons) {
    EnsureTexts();
    Twinouts w;
    w.show();
    // A window that is not on screen gets no paint events, and the counts below would then mean
    // nothing.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    sim::StatusBlockBuilder b(38);
    b.outputMasks(0, 0);
    // A first status with all outputs off, so that the later one differs in output 1 alone.
    ASSERT_TRUE(w.ShowOutputs(CutOnlineStatus(b.bytes(), 38)));
    // Lets the paints of the opening and of the first status finish before the counters are
    // installed.
    QCoreApplication::processEvents();

    test::EventCount cells(QEvent::Paint), buttons(QEvent::Paint);
    w.online_wyjscia->viewport()->installEventFilter(&cells);
    for (int m = 0; m < Twinouts::OutputRows; ++m)
        for (int c = 4; c <= 5; ++c) w.online_wyjscia->cellWidget(m, c)->installEventFilter(&buttons);
    b.outputMasks(1ull << 1, 0);
    ASSERT_TRUE(w.ShowOutputs(CutOnlineStatus(b.bytes(), 38)));
    QCoreApplication::processEvents();
    EXPECT_EQ(w.online_wyjscia->cellImage(1, 3), StateImage::Active);
    // Qt may merge repaints or add some, so the cell only needs one at least. The buttons must
    // have none at all.
    EXPECT_GE(cells.count, 1);
    EXPECT_EQ(buttons.count, 0);
}

// For a person to look at: the history windows after a minute of samples from the busy
// simulated panel, and the temperature plot with a gap.
TEST(OnlineWindowsScreenshots, HistoryAndTemperature) {
    EnsureTexts();
    const QString dir = qEnvironmentVariable("KYR_SCREENSHOT_DIR");
    if (dir.isEmpty()) GTEST_SKIP() << "KYR_SCREENSHOT_DIR not set";
    for (const Language lang : {Language::Polish, Language::English}) {
        TextTable::instance().setLanguage(lang);
        const QString tag = lang == Language::Polish ? QStringLiteral("pl") : QStringLiteral("en");
        TMemoryInputsWindow inputs;
        TOutsHistoryWindow outputs;
        // Both windows ask this before they record, so it has to be set before RecordClick.
        inputs.panelConnected = outputs.panelConnected = [] { return true; };
        for (int c = 0; c < 64; ++c) inputs.bar().SetName(c, QStringLiteral("Wejście %1").arg(c + 1));
        for (int c = 0; c < 40; ++c) outputs.bar().SetName(c, QStringLiteral("Wyjście %1").arg(c + 1));
        inputs.RecordClick();
        outputs.RecordClick();
        // One poll per second of the simulated minute, with the same status given to both windows.
        for (int second = 0; second < 60; ++second) {
            const OnlineStatus s = CutOnlineStatus(sim::BusyPanelBlock(38, second), 38);
            inputs.SampleTick(&s, true);
            outputs.SampleTick(&s, true);
        }
        inputs.show();
        outputs.show();
        QCoreApplication::processEvents();
        inputs.grab().save(dir + QStringLiteral("/inputs_history_%1.png").arg(tag));
        outputs.grab().save(dir + QStringLiteral("/outputs_history_%1.png").arg(tag));

        TtempPlotWindow plot;
        // Forty readings 30 seconds apart take 1200 seconds, so the plot starts that far back and
        // its last reading lies 30 seconds before now.
        const QDateTime t0 = QDateTime::currentDateTime().addSecs(-30 * 40);
        for (int k = 0; k < 40; ++k) {
            sim::StatusBlockBuilder b(38);
            // Four waves around 20, 23, 26 and 29 degrees, each 2 degrees up and down and shifted
            // against the others, so that the lines can be told apart.
            for (int i = 0; i < 4; ++i) b.temperature(i, 0x01, float(20 + i * 3 + 2 * std::sin((k + i * 5) / 6.0)));
            // Set after the loop, so it replaces the value sensor 1 was just given. Readings 15 to
            // 19 fail and leave a gap in its line.
            if (k >= 15 && k < 20) b.temperature(1, 0x11, 0);   // a sensor that failed for a while
            plot.AddReadings(*CutOnlineStatus(b.bytes(), 38).envSensors, t0.addSecs(30 * k));
        }
        plot.show();
        QCoreApplication::processEvents();
        plot.grab().save(dir + QStringLiteral("/temperature_plot_%1.png").arg(tag));
    }
    TextTable::instance().setLanguage(Language::Polish);
}

TEST(TimeSeriesChart, AHiddenChartFitsItsAxesOnlyWhenShown) {
    EnsureTexts();
    QWidget window;
    auto* chart = new TimeSeriesChart(&window);
    const int a = chart->addSeries(QStringLiteral("A"));
    const QDateTime t0 = QDateTime::currentDateTime();
    // Adding the series may already have moved the axes, so the checks below count from here.
    const int before = chart->axisUpdates();
    for (int i = 0; i < 50; ++i) chart->addPoint(a, t0.addSecs(i), i);
    EXPECT_EQ(chart->axisUpdates(), before);   // its window is closed: nothing measured
    EXPECT_EQ(chart->pointCount(a), 50);

    // Shown, it is brought up to date from the points it kept, once.
    window.show();
    // One update for all fifty points together, not one for each.
    EXPECT_EQ(chart->axisUpdates(), before + 1);
    const auto* axis = qobject_cast<QValueAxis*>(chart->chart()->axes(Qt::Vertical).value(0));
    ASSERT_NE(axis, nullptr);
    EXPECT_LE(axis->min(), 0);
    // The axis may be rounded outwards, so only its limits are tested: the points from 0 to 49
    // have to fit.
    EXPECT_GE(axis->max(), 49);
    // On screen every point moves the axes at once.
    chart->addPoint(a, t0.addSecs(60), 500);
    // Checked without running the event loop, so the axes must have moved inside addPoint itself.
    EXPECT_EQ(chart->axisUpdates(), before + 2);
    EXPECT_GE(axis->max(), 500);

    window.hide();
    chart->addPoint(a, t0.addSecs(61), -300);
    // Hidden again, the chart keeps the new point but leaves its axes alone.
    EXPECT_EQ(chart->axisUpdates(), before + 2);
    // Drawn into a picture while hidden, it is fitted first.
    EXPECT_FALSE(chart->toImage().isNull());
    EXPECT_LE(axis->min(), -300);
}

TEST(OnlinePage, APollShowingTheSameStatesRestylesNoLabel) {
    EnsureTexts();
    OnlinePage page;
    sim::StatusBlockBuilder b(38);
    // A copy of the bytes, so that single bits can be set and cleared by hand between polls.
    std::vector<uint8_t> block = b.bytes();
    block[156] |= 0x40;   // connected to the MQTT broker
    block[584] |= 0x01;   // panel timer 1 running
    const OnlineStatus status = CutOnlineStatus(block, 38);
    page.ShowOnlineStatus(status, OnlineEvents{}, QString());
    // An indicator that is on carries a style sheet and one that is off has none, so an empty
    // sheet stands for off.
    EXPECT_FALSE(page.mqttIndicator->styleSheet().isEmpty());
    EXPECT_FALSE(page.timerImages[0]->styleSheet().isEmpty());
    // Qt sends this event to a label when its style sheet is set, so the count shows whether the
    // page touched the labels.
    test::EventCount counter(QEvent::StyleChange);
    for (QLabel* l : {page.mqttIndicator, page.connectedIndicator, page.timerImages[0], page.timerImages[1]})
        l->installEventFilter(&counter);
    for (int k = 0; k < 3; ++k) page.ShowOnlineStatus(status, OnlineEvents{}, QString());
    EXPECT_EQ(counter.count, 0);
    // Clears this one bit and keeps the rest. The cast is needed because ~ works on an int.
    block[156] &= uint8_t(~0x40);
    page.ShowOnlineStatus(CutOnlineStatus(block, 38), OnlineEvents{}, QString());
    // Shows that the counter works at all: the zero above would also come from a filter that never
    // saw an event.
    EXPECT_GT(counter.count, 0);
    EXPECT_TRUE(page.mqttIndicator->styleSheet().isEmpty());
}

namespace {
// The same names and samples given to a chart: every step that draws.
void FeedHistory(MemoryBar& bar, int seconds) {
    for (int c = 0; c < bar.channels(); ++c) bar.SetName(c, QStringLiteral("Wejście %1").arg(c + 1));
    // Row 2 is named twice, so an old name that was not wiped would show. The chart needs at least
    // three channels for this.
    bar.SetName(2, QStringLiteral("Drzwi"));   // renamed after the first naming
    // Has to come before the samples, since a stopped chart ignores Plot.
    bar.SetRunning(true, QStringLiteral("12:00:00"));
    for (int second = 0; second < seconds; ++second) {
        // The block depends only on the second, so two charts fed one after the other get the same
        // samples.
        const OnlineStatus s = CutOnlineStatus(sim::BusyPanelBlock(38, second), 38);
        const OnlineStateMasks m = s.system->masks();
        for (int c = 0; c < bar.channels(); ++c) bar.Plot(c, InputHistoryColour(m, c));
        bar.Advance();
    }
}
} // namespace

// A chart that was never drawn on has no image yet; once made, it is the same image as
// one made at once and given the same names and samples.
TEST(MemoryBar, ImageMadeOnFirstUseIsTheSameAsOneMadeAtOnce) {
    EnsureTexts();
    const QSize size(700, 300);
    MemoryBar eager(8, size);
    (void)eager.image();
    MemoryBar lazy(8, size);
    // Asked before anything calls image(), because that call would make the picture.
    EXPECT_FALSE(lazy.hasImage());
    // Clearing a chart without a picture must not make one just to wipe it.
    lazy.Clear();
    // FeedHistory gives every row a new name later, so these do not spoil the comparison with the
    // eager chart.
    for (int c = 0; c < 8; ++c) lazy.SetName(c, QStringLiteral("x"));
    EXPECT_FALSE(lazy.hasImage());   // names alone are drawn when the image is made
    FeedHistory(eager, 20);
    FeedHistory(lazy, 20);
    EXPECT_TRUE(lazy.hasImage());
    EXPECT_EQ(lazy.column(), eager.column());
    // QImage compares the contents pixel by pixel, so the names, the start line and the samples
    // all have to match.
    EXPECT_TRUE(lazy.image() == eager.image());

    // Names only, never recorded: the same as the eager chart's names.
    MemoryBar eagerNames(8, size), lazyNames(8, size);
    (void)eagerNames.image();
    for (int c = 0; c < 8; ++c) {
        eagerNames.SetName(c, QStringLiteral("Czujka %1").arg(c));
        lazyNames.SetName(c, QStringLiteral("Czujka %1").arg(c));
    }
    // The lazy chart's picture is made by this very call, from the names it kept.
    EXPECT_TRUE(lazyNames.image() == eagerNames.image());
}

// The input history window holds no screen-sized bitmap until it is shown or records;
// samples taken while it was hidden are on screen when it is shown.
TEST(HistoryWindows, HiddenWindowShowsTheSamplesOfThePollsWhenShown) {
    EnsureTexts();
    TMemoryInputsWindow window;
    EXPECT_FALSE(window.bar().hasImage());
    window.panelConnected = [] { return true; };
    for (int c = 0; c < 64; ++c) window.bar().SetName(c, QStringLiteral("Wejście %1").arg(c + 1));
    window.RecordClick();
    for (int second = 0; second < 12; ++second) {
        const OnlineStatus s = CutOnlineStatus(sim::BusyPanelBlock(38, second), 38);
        window.SampleTick(&s, true);
    }
    // The samples were counted although the window has not been opened.
    EXPECT_EQ(window.bar().column(), 12);
    window.show();
    QCoreApplication::processEvents();
    auto* shown = window.findChild<QLabel*>(QStringLiteral("Image1"));
    ASSERT_NE(shown, nullptr);
    // Going through a pixmap can change the pixel format, and images of different formats may not
    // compare as equal. Both sides are therefore brought to the same one.
    const QImage onScreen = shown->pixmap().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_TRUE(onScreen == window.bar().image().convertToFormat(QImage::Format_RGB32));
    // Columns count from 0, so the twelfth and last sample, that of second 11, stands in column
    // 11.
    const OnlineStatus last = CutOnlineStatus(sim::BusyPanelBlock(38, 11), 38);
    for (int c = 0; c < 64; ++c)
        EXPECT_EQ(CellColour(window.bar(), c, 11), InputHistoryColour(last.system->masks(), c)) << "input " << c + 1;
}

namespace {
// What a user could see of a chart, taken as plain values. They are compared exactly, without a
// tolerance, which works because both charts go through the same calculations.
struct ChartLook {
    std::vector<std::vector<QPointF>> lines;
    std::vector<bool> lineVisible, markerVisible;
    double valueMin = 0, valueMax = 0;
    bool operator==(const ChartLook&) const = default;
};
ChartLook LookOf(const TimeSeriesChart& chart) {
    ChartLook look;
    for (QAbstractSeries* s : chart.chart()->series()) {
        auto* line = qobject_cast<QLineSeries*>(s);
        // Something that is not a line gets an empty list, so the entries stay in step with the
        // visibility flags.
        const QList<QPointF> points = line ? line->points() : QList<QPointF>{};
        look.lines.emplace_back(points.begin(), points.end());
        look.lineVisible.push_back(s->isVisible());
        for (QLegendMarker* m : chart.chart()->legend()->markers(s)) look.markerVisible.push_back(m->isVisible());
    }
    if (const auto* axis = qobject_cast<QValueAxis*>(chart.chart()->axes(Qt::Vertical).value(0))) {
        look.valueMin = axis->min();
        look.valueMax = axis->max();
    }
    return look;
}
void FeedChart(TimeSeriesChart& chart) {
    chart.setHistoryLimit(30);
    const int a = chart.addSeries(QStringLiteral("A"));
    const int b = chart.addSeries(QStringLiteral("B"));
    chart.setValueRange(-10, 80);
    chart.setAutoValueRange();
    // A fixed start instead of the current time, because the two charts are fed one after the
    // other and their points would otherwise differ.
    const QDateTime t0 = QDateTime::fromSecsSinceEpoch(1700000000);
    for (int i = 0; i < 50; ++i) {
        chart.addPoint(a, t0.addSecs(30 * i), 20 + i % 7);
        // B has gaps at 5, 16, 27, 38 and 49, which leaves 45 points. The limit of 30 keeps those
        // at 17 to 26, 28 to 37 and 39 to 48.
        if (i % 11 == 5) chart.addGap(b, t0.addSecs(30 * i));
        else chart.addPoint(b, t0.addSecs(30 * i), -5 + i % 3);
    }
    // B goes off and on again while A stays off, so the chart made later has to end with the last
    // state of each series.
    chart.setSeriesActive(b, false);
    chart.setSeriesActive(b, true);
    chart.setSeriesActive(a, false);
}
} // namespace

// The chart of a window never opened is made when the window is first shown; it then
// shows the same lines, gaps, hidden series and axes as a chart made at once.
TEST(TimeSeriesChart, MadeOnFirstShowItShowsTheSameAsOneMadeAtOnce) {
    EnsureTexts();
    QWidget eagerWindow, lazyWindow;
    auto* eager = new TimeSeriesChart(&eagerWindow);
    auto* lazy = new TimeSeriesChart(&lazyWindow);
    (void)eager->chart();
    FeedChart(*eager);
    FeedChart(*lazy);
    // This has to come before lazy->chart(), which may itself make the chart. The counts below are
    // answered without one.
    EXPECT_FALSE(lazy->chartMade());
    EXPECT_EQ(lazy->pointCount(0), eager->pointCount(0));
    EXPECT_EQ(lazy->segmentCount(1), eager->segmentCount(1));
    EXPECT_EQ(lazy->lastPoint(1), eager->lastPoint(1));
    eagerWindow.show();
    lazyWindow.show();
    QCoreApplication::processEvents();
    ASSERT_TRUE(lazy->chartMade());
    EXPECT_TRUE(lazy->view()->isVisible());
    const ChartLook want = LookOf(*eager);
    // One line for A and three for B, since B's limit leaves three runs of ten points between its
    // gaps.
    EXPECT_EQ(want.lines.size(), 4u);   // series B broken by its gaps (the oldest trimmed away)
    EXPECT_TRUE(LookOf(*lazy) == want);
    // A has no gaps and so takes one line, at index 0. Index 1 is therefore the first line of B.
    EXPECT_EQ(lazy->seriesColour(1), qobject_cast<QLineSeries*>(lazy->chart()->series().value(1))->color());
}

// The busy panel announces an alarm nearly every poll: the alarm memo keeps the newest
// lines only and no undo history of them.
TEST(OnlinePage, AlarmMemoStaysCappedAfterManyPolls) {
    EnsureTexts();
    OnlinePage page;
    // Fills the memo past its limit first, so that every alarm of the polls below has to push out
    // an older line.
    for (int i = 0; i < OnlineMemoLineLimit + 25; ++i) page.AppendAlarmLine(QStringLiteral("Alarm %1").arg(i), AlarmColour::DarkRed);
    // Alarms are found by comparing a poll with the one before. This keeps the earlier status
    // alive for that, and is null at the first poll.
    std::shared_ptr<const OnlineStatus> previous;
    int alarms = 0;
    for (int poll = 0; poll < 120; ++poll) {
        // The simulated minute is played twice: after second 59 it starts again at 0.
        auto now = std::make_shared<const OnlineStatus>(CutOnlineStatus(sim::BusyPanelBlock(38, poll % 60), 38));
        const OnlineEvents events = DetectOnlineEvents(previous.get(), *now);
        alarms += events.alarm ? 1 : 0;
        page.ShowOnlineStatus(*now, events, QString());
        previous = std::move(now);
    }
    // Makes sure that the polls really brought alarms, or the cap would not have been tested by
    // them.
    EXPECT_GT(alarms, 10);
    QTextDocument* memo = page.alarm_panel->document();
    EXPECT_EQ(memo->blockCount(), OnlineMemoLineLimit);
    EXPECT_FALSE(memo->isUndoRedoEnabled());
    // An undo history would keep the dropped lines in memory although the memo no longer shows
    // them.
    EXPECT_EQ(memo->availableUndoSteps(), 0);
    EXPECT_FALSE(memo->firstBlock().text().startsWith(QStringLiteral("Alarm 0")));
}

// The supplies, modem, network and remote rows are painted again only when what they show
// from can differ: the poll's records, the language or the handshake's texts.
TEST(OnlinePage, ARepeatedPollIsNotPaintedAgainButAnythingItShowsFromIs) {
    EnsureTexts();
    OnlinePage page;
    QString handshake = QStringLiteral(" A");
    // Returns the variable as it is at the moment of the question, so changing the variable is
    // enough to change the handshake's text.
    page.context.handshakeText1 = [&handshake] { return handshake; };
    const OnlineStatus first = CutOnlineStatus(sim::BusyPanelBlock(38, 0), 38);
    page.ShowOnlineValues(first);
    const QString polish = page.online_status->value(1);
    ASSERT_FALSE(polish.isEmpty());

    // A row marked by hand shows whether the same poll paints it again.
    page.online_status->setValue(1, QStringLiteral("x"));
    page.ShowOnlineValues(first);
    // The mark is still there: the same status in the same language painted nothing.
    EXPECT_EQ(page.online_status->value(1), QStringLiteral("x"));

    TextTable::instance().setLanguage(Language::English);
    page.ShowOnlineValues(first);
    const QString english = page.online_status->value(1);
    // The status is the same, but the language changed, so the row was painted over the mark.
    EXPECT_NE(english, QStringLiteral("x"));
    TextTable::instance().setLanguage(Language::Polish);
    page.ShowOnlineValues(first);
    EXPECT_EQ(page.online_status->value(1), polish);

    page.modem_stat->setValue(5, QStringLiteral("x"));
    handshake = QStringLiteral(" B");
    // Status and language are as before; only the handshake's text differs, and that alone has to
    // repaint the row.
    page.ShowOnlineValues(first);
    EXPECT_TRUE(page.modem_stat->value(5).endsWith(QStringLiteral(" B")));

    page.online_status->setValue(1, QStringLiteral("x"));
    const OnlineStatus later = CutOnlineStatus(sim::BusyPanelBlock(38, 7), 38);
    // If the two polls carried equal records, the row would rightly keep its mark and the last
    // check would fail for the wrong reason.
    ASSERT_NE(later.system->b, first.system->b);
    page.ShowOnlineValues(later);
    EXPECT_NE(page.online_status->value(1), QStringLiteral("x"));
}
