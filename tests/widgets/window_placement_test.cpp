// Where top-level windows open: wholly on the available area of their screen, frame
// included; shrunk when larger than it; wide enough for their title; a window the program
// never placed centred on the window it was opened from.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QTest>
#include <QVBoxLayout>

#include "widgets/shell_window.h"

using namespace kyr;

namespace {

void SettlePlacement() {
    for (int k = 0; k < 5; ++k) QCoreApplication::processEvents();
}

std::string Rect(const QRect& r) {
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height()).toStdString();
}

QRect Area() { return QGuiApplication::primaryScreen()->availableGeometry(); }

} // namespace

TEST(FitFrameOnArea, MovesAndShrinksTheLeastToLieOnTheArea) {
    const QRect area(0, 0, 1280, 800);
    struct Case {
        const char* what;
        QRect frame;
        QSize minimum;
        QRect expected;
    };
    const Case cases[] = {
        {"already on the area", QRect(100, 100, 600, 400), {}, QRect(100, 100, 600, 400)},
        {"below a low button", QRect(300, 780, 566, 489), {}, QRect(300, 311, 566, 489)},
        {"past the right edge", QRect(1000, 100, 600, 400), {}, QRect(680, 100, 600, 400)},
        {"title bar above the screen", QRect(-1, -20, 1282, 825), {}, QRect(0, 0, 1280, 800)},
        {"left of the screen", QRect(-300, 50, 400, 300), {}, QRect(0, 50, 400, 300)},
        {"taller than the screen", QRect(380, 215, 906, 825), {}, QRect(374, 0, 906, 800)},
        {"cannot shrink below its least", QRect(50, 50, 700, 900), QSize(700, 850), QRect(50, 0, 700, 850)},
        {"wider and taller than its least allows", QRect(-50, -50, 1400, 900), QSize(1300, 820), QRect(0, 0, 1300, 820)},
    };
    for (const Case& c : cases) EXPECT_EQ(FitFrameOnArea(c.frame, area, c.minimum), c.expected) << c.what;
    // A second screen to the right: its own area counts.
    EXPECT_EQ(FitFrameOnArea(QRect(2300, 700, 500, 300), QRect(1280, 0, 1920, 1050)), QRect(2300, 700, 500, 300));
    EXPECT_EQ(FitFrameOnArea(QRect(3000, 900, 500, 300), QRect(1280, 0, 1920, 1050)), QRect(2700, 750, 500, 300));
}

TEST(ScreenOfFrame, TheScreenAWindowCoversOrTheNearest) {
    QScreen* screen = QGuiApplication::primaryScreen();
    EXPECT_EQ(ScreenOfFrame(QRect(100, 100, 300, 200)), screen);
    EXPECT_EQ(ScreenOfFrame(QRect(100, 5000, 300, 200)), screen);   // wholly below it
}

TEST(TitleBarWidth, GrowsWithTheTitleAndLeavesRoomForTheButtons) {
    const int shortTitle = TitleBarWidth(QStringLiteral("Nowy kod"));
    const int longTitle = TitleBarWidth(QStringLiteral("Wymagana autoryzacja "));
    EXPECT_GT(longTitle, shortTitle);
    QFont bold = QApplication::font();
    bold.setBold(true);
    EXPECT_GE(longTitle, QFontMetrics(bold).horizontalAdvance(QStringLiteral("Wymagana autoryzacja ")) + 100);
}

// Every window the program shows, wherever it was put or left, opens on the screen.
TEST(KeepWindowsOnScreen, EveryWindowOpensWhollyOnTheAvailableArea) {
    KeepWindowsOnScreen();
    const QRect area = Area();
    struct Case {
        const char* what;
        QPoint at;
        QSize size;
    };
    const Case cases[] = {
        {"below the screen", QPoint(300, area.bottom() - 10), QSize(560, 460)},
        {"past the right edge", QPoint(area.right() - 100, 100), QSize(400, 300)},
        {"above and left", QPoint(-200, -100), QSize(400, 300)},
        {"taller than the screen", QPoint(380, 215), QSize(900, area.height() + 100)},
        {"wider than the screen", QPoint(0, 0), QSize(area.width() + 300, 400)},
    };
    for (const Case& c : cases) {
        QWidget window;
        window.setWindowTitle(QStringLiteral("Okno"));
        window.resize(c.size);
        window.move(c.at);
        window.show();
        EXPECT_TRUE(area.contains(window.frameGeometry())) << c.what << ": " << Rect(window.frameGeometry());
        SettlePlacement();
        EXPECT_TRUE(area.contains(window.frameGeometry())) << c.what << " once framed: " << Rect(window.frameGeometry());
        window.hide();
        // Shown again after being moved off the screen (by a program or a second screen
        // that went away): back on it.
        window.move(area.right() + 50, area.bottom() + 50);
        window.show();
        SettlePlacement();
        EXPECT_TRUE(area.contains(window.frameGeometry())) << c.what << " shown again: " << Rect(window.frameGeometry());
    }
    // Dialogs too, also modal ones that run their own loop, and tool windows.
    QWidget owner;
    owner.setGeometry(200, 200, 600, 400);
    owner.show();
    SettlePlacement();
    QDialog dialog(&owner);
    dialog.resize(300, 200);
    dialog.move(area.right() - 50, area.bottom() - 50);
    dialog.setWindowModality(Qt::ApplicationModal);
    dialog.show();
    SettlePlacement();
    EXPECT_TRUE(area.contains(dialog.frameGeometry())) << Rect(dialog.frameGeometry());
    dialog.hide();
    QWidget tool(&owner, Qt::Tool);
    tool.resize(200, 100);
    tool.move(-500, 100);
    tool.show();
    SettlePlacement();
    EXPECT_TRUE(area.contains(tool.frameGeometry())) << Rect(tool.frameGeometry());
}

// A window drawn for a picture only, never on a screen, keeps its size and place.
TEST(KeepWindowsOnScreen, AWindowDrawnOnlyForAPictureKeepsItsSize) {
    KeepWindowsOnScreen();
    QWidget picture;
    picture.setAttribute(Qt::WA_DontShowOnScreen);
    picture.setGeometry(2000, 1500, Area().width() + 400, Area().height() + 300);
    picture.show();
    SettlePlacement();
    EXPECT_EQ(picture.size(), QSize(Area().width() + 400, Area().height() + 300));
    EXPECT_EQ(picture.pos(), QPoint(2000, 1500));
}

// A window the program never placed opens centred on the window it was opened from, not
// where a window manager's guess may reach off the screen.
TEST(KeepWindowsOnScreen, AWindowNeverPlacedOpensCentredOnItsOpener) {
    KeepWindowsOnScreen();
    QWidget opener;
    opener.setGeometry(100, 100, 700, 500);
    opener.show();
    opener.activateWindow();
    QApplication::setActiveWindow(&opener);
    SettlePlacement();
    QWidget window;
    window.resize(300, 200);
    window.show();
    SettlePlacement();
    EXPECT_LE((window.frameGeometry().center() - opener.frameGeometry().center()).manhattanLength(), 4)
        << Rect(window.frameGeometry()) << " over " << Rect(opener.frameGeometry());
    EXPECT_TRUE(Area().contains(window.frameGeometry()));
}

// A small dialog with a long title gets the width to show its title whole; one that cannot
// be widened keeps its width.
TEST(KeepWindowsOnScreen, ASmallDialogIsWideEnoughForItsTitle) {
    KeepWindowsOnScreen();
    QDialog dialog;
    dialog.setWindowTitle(QStringLiteral("Wymagana autoryzacja "));
    auto* l = new QVBoxLayout(&dialog);
    l->addWidget(new QLabel(QStringLiteral("Kod")));
    dialog.resize(120, 80);
    dialog.show();
    SettlePlacement();
    EXPECT_GE(dialog.frameGeometry().width(), TitleBarWidth(dialog.windowTitle()));
    EXPECT_TRUE(Area().contains(dialog.frameGeometry()));
    dialog.hide();

    QDialog fixed;
    fixed.setWindowTitle(QStringLiteral("Wymagana autoryzacja "));
    fixed.setFixedSize(150, 80);
    fixed.show();
    SettlePlacement();
    EXPECT_EQ(fixed.width(), 150);
}

// The frame's margins come once the window is framed; a hidden window waits for nothing.
TEST(WhenFramed, RunsWithTheFrameOfTheShownWindow) {
    QWidget window;
    window.resize(200, 100);
    int runs = 0;
    WhenFramed(&window, [&](const QMargins&, const QRect&) { ++runs; });
    EXPECT_EQ(runs, 0);   // not shown: never runs
    window.show();
    QMargins seen;
    QRect requested;
    WhenFramed(&window, [&](const QMargins& m, const QRect& where) {
        ++runs;
        seen = m;
        requested = where;
    });
    EXPECT_TRUE(QTest::qWaitFor([&] { return runs > 0; }, 3000));
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(seen, FrameMarginsOf(&window));
    EXPECT_EQ(requested, window.geometry());
    EXPECT_EQ(window.frameGeometry(), window.geometry().marginsAdded(seen));
}
