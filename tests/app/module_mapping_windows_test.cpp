// The input and output mapping windows inside the whole program: where each button that
// opens one puts it (kept wholly on the screen), and the scan window's take-over, which runs
// the window it needs modally in front, open before or not, and never waits twice.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <functional>

#include "app/application.h"
#include "app/connection_control.h"
#include "image/module_records.h"
#include "pages/inputs/inputs_page.h"
#include "pages/modules/module_map_window.h"
#include "pages/modules/tsearchwindow.h"
#include "pages/outputs/outputs_page.h"
#include "support/shell_fixture.h"

using namespace kyr;
using namespace kyr::test;

namespace {

struct MappingWindows : ShellFixture {
    std::unique_ptr<ApplicationWindows> windows;
    Tokno* w = nullptr;
    ModuleConfigTable* table = nullptr;

    void SetUp() override {
        ShellFixture::SetUp();
        windows = std::make_unique<ApplicationWindows>(environment());
        w = windows->okno;
        table = &w->model().records.moduleConfig;
        w->resize(1280, 800);
        w->show();
        SettleLayouts();
        feedback = RecordingFeedback{};   // nothing the start reported
    }
    void TearDown() override {
        for (QWidget* window : {static_cast<QWidget*>(windows->inp_window), static_cast<QWidget*>(windows->out_window),
                                static_cast<QWidget*>(windows->searchwindow)})
            window->hide();
        windows.reset();
        ShellFixture::TearDown();
    }

    Tinp_window& inputsMap() { return *windows->inp_window; }
    Tsearchwindow& scan() { return *windows->searchwindow; }

    // Input expanders 1 and 2 both from input 17.
    void clashInputs() {
        for (int slot : {8, 9}) {
            table->slot[slot].configured = 1;
            table->slot[slot].firstInput = 16;
            table->slot[slot].inputCount = 8;
        }
        ASSERT_FALSE(InputMapHasNoDuplicates(*table));
    }
    // The scan window as a scan answer leaves it, listing the configured modules as allocated.
    void showScan() {
        scan().ShowScanResults();
        ASSERT_TRUE(scan().isVisible());
        ASSERT_GE(scan().allocatedRows().size(), 2u);
    }
    // Runs `whileWaiting` once the take-over waits in its mapping window, then closes that
    // window if it is still open, so that no run can hang.
    void takeOver(const std::function<void()>& whileWaiting) {
        QPointer<Tinp_window> map(windows->inp_window);
        QTimer::singleShot(0, map, [map, whileWaiting] {
            whileWaiting();
            if (map) map->hide();
        });
        scan().savemodulesClick();
    }
    // A second take-over while the first waits. Should it wait a second time, that wait is
    // ended at once so that no run can hang. True when it came back with the first's window
    // still open.
    bool secondTakeOverReturnsAtOnce() {
        QTimer endSecondWait;
        endSecondWait.setSingleShot(true);
        QObject::connect(&endSecondWait, &QTimer::timeout, windows->inp_window, [this] { inputsMap().hide(); });
        endSecondWait.start(0);
        scan().savemodulesClick();
        return inputsMap().isVisible();
    }
};

QRect Area() { return QGuiApplication::primaryScreen()->availableGeometry(); }

std::string Text(const QRect& r) {
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height()).toStdString();
}

// Scrolls the page so that `button` stands this far below the top of its scrolled view, as
// far as the page scrolls.
void ScrollTo(QWidget* button, int fromTop) {
    for (QWidget* p = button->parentWidget(); p; p = p->parentWidget())
        if (auto* scroll = qobject_cast<QScrollArea*>(p)) {
            QScrollBar* bar = scroll->verticalScrollBar();
            bar->setValue(bar->value() + button->mapTo(scroll->viewport(), QPoint(0, 0)).y() - fromTop);
            return;
        }
}

} // namespace

TEST_F(MappingWindows, TakeOverWithTheMappingWindowOpenRunsItModallyInFrontAndWaitsOnce) {
    clashInputs();
    if (HasFatalFailure()) return;
    // Left open from the inputs page, then a take-over that needs it.
    inputsMap().showFilled();
    ASSERT_TRUE(inputsMap().isVisible());
    showScan();
    if (HasFatalFailure()) return;
    feedback.answer = false;

    QWidget* modalWhileWaiting = nullptr;
    QWidget* activeWhileWaiting = nullptr;
    bool secondReturnedAtOnce = false;
    takeOver([&] {
        modalWhileWaiting = QApplication::activeModalWidget();
        if (!QTest::qWaitFor([&] { return QApplication::activeWindow() == &inputsMap(); }, 2000))
            ADD_FAILURE() << "the mapping window never took the focus";
        activeWhileWaiting = QApplication::activeWindow();
        // A second take-over meanwhile must not wait under the first for the same window.
        secondReturnedAtOnce = secondTakeOverReturnsAtOnce();
        // The user mends the map and stores it.
        inputsMap().RenumbuttonClick();
        inputsMap().savedevicesbuttonClick();
    });
    EXPECT_EQ(modalWhileWaiting, &inputsMap()) << "the take-over waits in a window the user can see and answer";
    EXPECT_EQ(activeWhileWaiting, &inputsMap());
    EXPECT_TRUE(secondReturnedAtOnce) << "a second take-over stacked a second wait";
    EXPECT_TRUE(feedback.errorBoxes.isEmpty()) << feedback.errorBoxes.join(QStringLiteral(" | ")).toStdString();
    EXPECT_TRUE(InputMapHasNoDuplicates(*table));
    // The mended table goes on: the take-over asks about the write, once.
    EXPECT_EQ(feedback.questions, QStringList{Tr(QStringLiteral("MSG_scan_write_question"))});
    EXPECT_FALSE(scan().isVisible());
    EXPECT_FALSE(inputsMap().isModal()) << "opened from a page later, it is an ordinary window again";
}

TEST_F(MappingWindows, TakeOverLeftUnmendedSaysSoOnce) {
    clashInputs();
    if (HasFatalFailure()) return;
    showScan();
    if (HasFatalFailure()) return;
    QWidget* modalWhileWaiting = nullptr;
    bool secondReturnedAtOnce = false;
    takeOver([&] {
        modalWhileWaiting = QApplication::activeModalWidget();
        secondReturnedAtOnce = secondTakeOverReturnsAtOnce();
    });
    EXPECT_EQ(modalWhileWaiting, &inputsMap());
    EXPECT_TRUE(secondReturnedAtOnce);
    EXPECT_EQ(feedback.errorBoxes, QStringList{Tr(QStringLiteral("IDS_9096"))});
    EXPECT_TRUE(feedback.questions.isEmpty());
}

// Each button opens its mapping window where it asks: the pages' buttons with the window's
// left edge at the button and its top 200 pixels above it, the take-over and the write guard
// at the button itself; the window is then moved the least to lie wholly on the screen.
TEST_F(MappingWindows, EachButtonOpensItsMappingWindowWhereItAsks) {
    clashInputs();
    if (HasFatalFailure()) return;
    ModuleMapWindow* inputsWindow = windows->inp_window;
    ModuleMapWindow* outputsWindow = windows->out_window;
    QWidget* writeButton = w->pasek()->widgetForAction(w->connection().writeAction());
    ASSERT_NE(writeButton, nullptr);
    struct Case {
        const char* what;
        ModuleMapWindow* window;
        QWidget* button;
        int above;
        std::function<void()> prepare;   // brings the button on the screen
        std::function<void()> press;     // returns with the window open, at its place
        bool fits;                       // the asked place is wholly on the screen
        bool modal;                      // the press waits until the window is closed
    };
    QRect seenWhileModal;
    auto pressTakeOver = [&] {
        takeOver([&] { seenWhileModal = inputsWindow->frameGeometry(); });
    };
    // A page shown with its mapping button scrolled well into view.
    auto onPage = [this](QWidget* page, QPushButton* button) -> std::function<void()> {
        return [this, page, button] {
            w->showPage(page);
            SettleLayouts();
            ScrollTo(button, 260);
        };
    };
    QPushButton* inputsButton = windows->pages.inputs->controls().mapping;
    QPushButton* outputsButton = windows->pages.outputs->controls().mapping;
    // The scan window pushed down and right, its take-over button below the screen's edge.
    auto scanAtTheEdge = [&] {
        showScan();
        scan().move(Area().right() - 300, Area().bottom() - 200);
    };
    const Case cases[] = {
        {"inputs page", inputsWindow, inputsButton, 200, onPage(windows->pages.inputs, inputsButton),
         [inputsButton] { inputsButton->click(); }, true, false},
        {"outputs page", outputsWindow, outputsButton, 200, onPage(windows->pages.outputs, outputsButton),
         [outputsButton] { outputsButton->click(); }, true, false},
        // Near the bottom of its window: the window it opens goes up to stand on the screen.
        {"take-over", inputsWindow, scan().controls().savemodules, 0, [&] { showScan(); }, pressTakeOver, false, true},
        {"take-over near the screen's edge", inputsWindow, scan().controls().savemodules, 0, scanAtTheEdge,
         pressTakeOver, false, true},
        {"write guard", inputsWindow, writeButton, 0, [] {},
         [&] { w->connection().module_writeClick(); }, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each from a window left elsewhere.
        c.window->move(40, 40);
        c.prepare();
        SettleLayouts();
        ASSERT_TRUE(c.button->isVisible());
        const QPoint asked = c.button->mapToGlobal(QPoint(0, 0)) - QPoint(0, c.above);
        seenWhileModal = QRect();
        c.press();
        EXPECT_EQ(seenWhileModal.isValid(), c.modal);
        const QRect frame = c.modal ? seenWhileModal : c.window->frameGeometry();
        if (!c.modal) {
            EXPECT_TRUE(c.window->isVisible());
        }
        const QRect askedFrame(asked, frame.size());
        EXPECT_EQ(frame, FitFrameOnArea(askedFrame, Area())) << "asked " << Text(askedFrame) << ", got " << Text(frame);
        EXPECT_TRUE(Area().contains(frame));
        if (c.fits) {
            EXPECT_EQ(frame, askedFrame);
        } else {
            EXPECT_NE(frame, askedFrame) << "the case meant to test keeping the window on the screen does not";
        }
        c.window->hide();
        scan().hide();
    }
}
