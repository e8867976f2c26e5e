#pragma once
// The program's message boxes. Their texts often carry what a panel, a file or the network
// said (a bus diagnostics answer, an update's description, a file name): a box renders
// such text as it stands, never as rich text, so that no link or markup from outside
// reaches the user's mouse.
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

} // namespace kyr
