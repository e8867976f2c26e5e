#pragma once
// Base of the program's secondary windows: one instance each, created at start and living
// to the end; the caption follows the active language. A window's own controls come with
// the feature it belongs to, which overrides retranslate() for them.
//
// Below it, how every top-level window and dialog of the program finds its place: wholly on
// the available area of the screen it belongs to, its window manager's frame included.
#include <functional>

#include <QMargins>
#include <QRect>
#include <QWidget>

class QScreen;

namespace kyr {

class ShellWindow : public QWidget {
    Q_OBJECT
public:
    // captionId: the text identifier of the window's caption.
    explicit ShellWindow(const QString& captionId, QWidget* parent = nullptr);

    QString captionId() const { return captionId_; }
    // Another caption, from now on in every language.
    void setCaptionId(const QString& captionId);

public Q_SLOTS:
    // Called on every language change (and once by the constructor of this base).
    virtual void retranslate();

private:
    QString captionId_;
};

// ---- Windows on their screen ------------------------------------------------------------------

// Where the main window opens: the screen's available area, within the window's size
// limits (centred across when the area is wider than the largest window).
QRect StartGeometry(const QRect& available, const QSize& minimum, const QSize& maximum);

// Where a window whose frame is `frame` goes on `area` (a screen's available area): no
// larger than the area, though never below `minimumFrame`, and moved the least to lie
// wholly on it. One that cannot fit keeps its top-left corner, the title bar, on the area.
QRect FitFrameOnArea(const QRect& frame, const QRect& area, const QSize& minimumFrame = QSize());

// The screen a window with this frame belongs to: the one it covers most, else the nearest;
// nullptr only when there is no screen.
QScreen* ScreenOfFrame(const QRect& frame);

// The window manager's frame around a shown window; null while it has not framed it.
QMargins FrameMarginsOf(const QWidget* window);
// The frame a window will get: its own when it has one, else the last one the program's
// windows had, else a common title bar and border.
QMargins ExpectedFrameMargins(const QWidget* window);

// The width a window needs for `title` to stand whole in its title bar, beside the
// window manager's icon and buttons.
int TitleBarWidth(const QString& title);

// Runs `then` with the frame's margins once the window manager has framed the shown window
// (at once when it is framed already), or with what there is after a short while when no
// frame comes (no window manager), and with where the program last put the window (a
// window manager may have placed it by its own rule meanwhile). Not run when the window is
// hidden or destroyed first.
using FramedAction = std::function<void(const QMargins& frame, const QRect& requested)>;
void WhenFramed(QWidget* window, FramedAction then);

// Places a top-level window wholly on the available area of its screen, frame included,
// shrinking it when it is larger and widening it to show its title whole when there is
// room. A window the program never placed opens centred on the window it was opened from.
void KeepOnScreen(QWidget* window);

// From now on every top-level window and dialog of the program is kept on its screen as
// it opens, and again once the window manager has framed it. Later calls do nothing.
void KeepWindowsOnScreen();

} // namespace kyr
