#pragma once
// The program's message boxes. Their texts often carry what a panel, a file or the network
// said (a bus diagnostics answer, an update's description, a file name): a box renders
// such text as it stands, never as rich text, so that no link or markup from outside
// reaches the user's mouse.
//
// Messages, pop-ups and dialogs that answer what the installer did go over the window they
// did it in (WorkingWindow), and closing a dialog brings them back to it.
#include <QMessageBox>
#include <QString>

class QWidget;

namespace kyr {

// A box whose text is plain text. The caller shows it (exec() or open()).
QMessageBox* NewPlainMessageBox(QMessageBox::Icon icon, const QString& caption, const QString& text,
                                QMessageBox::StandardButtons buttons, QWidget* parent);

// Modal boxes with plain text: an information with OK, and a Yes/No question (Yes is the
// default button; true on Yes).
void PlainInformation(QWidget* parent, const QString& caption, const QString& text);
bool PlainQuestion(QWidget* parent, const QString& caption, const QString& text);

// The window the installer works in: the active window (a dialog included) while it is
// shown. A dialog that has just closed stays the active one until the window manager has
// activated the next window; meanwhile, the shown window it was opened over. With no
// window of the program active, the one last active (or the one it was opened over, when
// that one is hidden now). `fallback` when none of these is shown.
QWidget* WorkingWindow(QWidget* fallback);

// From now on the program follows the window the installer works in, and a window that
// closes while it is the active one (a dialog, a message box, a secondary window) hands
// the activation back to the shown window it was opened over. Later calls do nothing.
void FollowWorkingWindow();

} // namespace kyr
