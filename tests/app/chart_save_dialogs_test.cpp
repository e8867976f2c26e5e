// "Zapisz BMP" of the chart windows in the whole program: the file dialog, a question and
// an error box of the save belong to the chart window and are drawn over it, the main
// window is never brought forward by them, and when the dialog closes, saved or cancelled,
// the chart window is the active one again.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "app/application.h"
#include "support/event_count.h"
#include "support/shell_fixture.h"

using namespace kyr;
using namespace kyr::test;

namespace {

// Records, with every box, the window the program would draw it over.
struct HostRecordingFeedback : RecordingFeedback {
    std::function<QWidget*()> host;
    std::vector<QWidget*> hosts;
    void captionedErrorBox(const QString& c, const QString& t) override {
        hosts.push_back(host());
        RecordingFeedback::captionedErrorBox(c, t);
    }
    void errorBox(const QString& t) override {
        hosts.push_back(host());
        RecordingFeedback::errorBox(t);
    }
    bool askQuestion(const QString& t) override {
        hosts.push_back(host());
        return RecordingFeedback::askQuestion(t);
    }
};

// What became of the file dialog that a click opened.
struct DialogSeen {
    bool opened = false;
    QWidget* parent = nullptr;
    QString suffix, offered;
};

// Clicks `button` and answers the modal file dialog it opens: `answer` picks the file (and
// accepts) or cancels. The dialog is looked for every 10 ms while it may still come.
DialogSeen ClickAndAnswer(QPushButton* button, const std::function<void(QFileDialog&)>& answer) {
    DialogSeen seen;
    QTimer watch;
    watch.setInterval(10);
    int looks = 0;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialog) {
            if (++looks > 500) watch.stop();
            return;
        }
        watch.stop();
        seen.opened = true;
        seen.parent = dialog->parentWidget();
        seen.suffix = dialog->defaultSuffix();
        seen.offered = dialog->selectedFiles().value(0);
        answer(*dialog);
    });
    watch.start();
    button->click();
    watch.stop();
    return seen;
}

void Choose(QFileDialog& dialog, const QString& folder, const QString& name) {
    dialog.setDirectory(folder);
    dialog.selectFile(name);
    QMetaObject::invokeMethod(&dialog, "accept");   // as the Save button does
}

struct ChartWindowCase {
    const char* name;
    std::function<QWidget*(ApplicationWindows&)> window;
    std::function<QPushButton*(ApplicationWindows&)> save;
    // The window it is opened from, or one open beside it (null: none but the main
    // window), and how the chart window is opened.
    std::function<QWidget*(ApplicationWindows&)> opener;
    std::function<void(ApplicationWindows&)> open;
    QString offered;   // the file name the dialog offers
    QString written;   // a file the save writes
};

std::vector<ChartWindowCase> ChartWindows() {
    auto showing = [](auto member) {
        return [member](ApplicationWindows& a) {
            QWidget* w = a.*member;
            w->show();
        };
    };
    return {
        {"input history", [](ApplicationWindows& a) -> QWidget* { return a.MemoryInputsWindow; },
         [](ApplicationWindows& a) { return a.MemoryInputsWindow->SaveBMPButton; },
         [](ApplicationWindows& a) -> QWidget* { return a.online; }, [](ApplicationWindows& a) { a.online->ShowBarButton->click(); },
         QStringLiteral("inputsHistory.bmp"), QStringLiteral("inputsHistory.bmp")},
        {"output history", [](ApplicationWindows& a) -> QWidget* { return a.OutsHistoryWindow; },
         [](ApplicationWindows& a) { return a.OutsHistoryWindow->SaveBMPButton; },
         [](ApplicationWindows& a) -> QWidget* { return a.winouts; }, [](ApplicationWindows& a) { a.winouts->ShowBarButton->click(); },
         QStringLiteral("outputsHistory.bmp"), QStringLiteral("outputsHistory.bmp")},
        {"temperature plot", [](ApplicationWindows& a) -> QWidget* { return a.tempPlotWindow; },
         [](ApplicationWindows& a) { return a.tempPlotWindow->SaveBMPButton; },
         [](ApplicationWindows& a) -> QWidget* { return a.online; }, showing(&ApplicationWindows::tempPlotWindow),
         QStringLiteral("temperaturegraph.bmp"), QStringLiteral("temperaturegraph.bmp")},
        {"hub signal", [](ApplicationWindows& a) -> QWidget* { return a.ruvRSSI; },
         [](ApplicationWindows& a) { return a.ruvRSSI->SaveBMPButton; }, [](ApplicationWindows&) -> QWidget* { return nullptr; },
         showing(&ApplicationWindows::ruvRSSI), QStringLiteral("RSSIgraph.bmp"), QStringLiteral("RSSIShuttergraph.bmp")},
        {"older radio signal", [](ApplicationWindows& a) -> QWidget* { return a.rssiPlotWindow; },
         [](ApplicationWindows& a) { return a.rssiPlotWindow->SaveBMPButton; },
         [](ApplicationWindows&) -> QWidget* { return nullptr; }, showing(&ApplicationWindows::rssiPlotWindow),
         QStringLiteral("RSSIgraph.bmp"), QStringLiteral("RSSIgraph.bmp")},
    };
}

bool BecomesActive(QWidget* w) {
    return QTest::qWaitFor([w] { return QApplication::activeWindow() == w; }, 3000);
}

struct ChartSaveDialogs : ShellFixture {
    HostRecordingFeedback boxes;
    std::unique_ptr<ApplicationWindows> windows;

    void SetUp() override {
        ShellFixture::SetUp();
        ShellEnvironment env = environment();
        env.recorder = &boxes;
        boxes.host = [this] { return windows ? windows->okno->messageHost() : nullptr; };
        windows = std::make_unique<ApplicationWindows>(env);
        // What the start told (a data file the test folder lacks) is not looked at.
        boxes.hosts.clear();
        boxes.errorBoxes.clear();
    }
    void TearDown() override {
        windows.reset();
        ShellFixture::TearDown();
    }

    // The chart window opened as the user opens it, over its opener, and active.
    QWidget* openChart(const ChartWindowCase& c) {
        // From the main window, as the user starts (a window hidden while active would not
        // be activated again on the offscreen screen).
        windows->okno->activateWindow();
        EXPECT_TRUE(BecomesActive(windows->okno));
        for (QWidget* w : windows->all())
            if (w != windows->okno) w->hide();
        if (QWidget* opener = c.opener(*windows)) {
            opener->show();
            opener->activateWindow();
            EXPECT_TRUE(BecomesActive(opener));
        }
        c.open(*windows);
        QWidget* chart = c.window(*windows);
        EXPECT_TRUE(chart->isVisible());
        chart->activateWindow();
        EXPECT_TRUE(BecomesActive(chart));
        return chart;
    }
};

} // namespace

TEST_F(ChartSaveDialogs, TheFileDialogIsTheChartWindowsAndLeavesItActive) {
    for (const ChartWindowCase& c : ChartWindows()) {
        for (const bool save : {true, false}) {
            SCOPED_TRACE(std::string(c.name) + (save ? ", saved" : ", cancelled"));
            QTemporaryDir folder;
            QWidget* chart = openChart(c);
            EventCount mainActivated(QEvent::WindowActivate);
            windows->okno->installEventFilter(&mainActivated);
            const DialogSeen seen = ClickAndAnswer(c.save(*windows), [&](QFileDialog& d) {
                if (save) Choose(d, folder.path(), QStringLiteral("wykres"));
                else d.reject();
            });
            ASSERT_TRUE(seen.opened);
            EXPECT_EQ(seen.parent, chart);
            EXPECT_EQ(QFileInfo(seen.offered).fileName(), c.offered);
            // A name typed without an extension still gets a bitmap's.
            EXPECT_EQ(seen.suffix, QStringLiteral("bmp"));
            const QString written = c.written == c.offered ? QStringLiteral("wykres.bmp") : c.written;
            EXPECT_EQ(QFile::exists(folder.filePath(written)), save);
            EXPECT_TRUE(BecomesActive(chart));
            EXPECT_EQ(mainActivated.count, 0);
            windows->okno->removeEventFilter(&mainActivated);
            if (QWidget* opener = c.opener(*windows)) EXPECT_TRUE(opener->isVisible());
        }
    }
    EXPECT_TRUE(boxes.hosts.empty());
}

// The questions and error boxes that answer the save are drawn over the chart window,
// although the file dialog has just gone and the window manager activates what it likes.
TEST_F(ChartSaveDialogs, TheSavesQuestionsAndErrorsAreDrawnOverTheChartWindow) {
    for (const ChartWindowCase& c : ChartWindows()) {
        SCOPED_TRACE(c.name);
        QTemporaryDir folder;
        QWidget* chart = openChart(c);
        boxes.hosts.clear();
        boxes.errorBoxes.clear();
        boxes.questions.clear();
        // A folder that is not there: the error box.
        const DialogSeen seen =
            ClickAndAnswer(c.save(*windows), [&](QFileDialog& d) { Choose(d, folder.path(), QStringLiteral("brak/wykres.bmp")); });
        ASSERT_TRUE(seen.opened);
        EXPECT_EQ(boxes.errorBoxes.size(), 1);
        ASSERT_EQ(boxes.hosts.size(), 1u);
        EXPECT_EQ(boxes.hosts[0], chart);
        EXPECT_TRUE(BecomesActive(chart));
    }

    // The hub window asks before it replaces the shutter chart beside the chosen file.
    const std::vector<ChartWindowCase> cases = ChartWindows();
    const ChartWindowCase& hub = cases[3];
    QTemporaryDir folder;
    QFile older(folder.filePath(QStringLiteral("RSSIShuttergraph.bmp")));
    ASSERT_TRUE(older.open(QIODevice::WriteOnly));
    older.close();
    QWidget* chart = openChart(hub);
    boxes.hosts.clear();
    boxes.questions.clear();
    boxes.answer = true;
    ClickAndAnswer(hub.save(*windows), [&](QFileDialog& d) { Choose(d, folder.path(), QStringLiteral("RSSIgraph.bmp")); });
    EXPECT_EQ(boxes.questions.size(), 1);
    ASSERT_EQ(boxes.hosts.size(), 1u);
    EXPECT_EQ(boxes.hosts[0], chart);
    EXPECT_GT(QFileInfo(older.fileName()).size(), 0);
    EXPECT_TRUE(BecomesActive(chart));
}
