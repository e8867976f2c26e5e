#include "widgets/message_box.h"

#include <algorithm>
#include <memory>

#include <QGridLayout>
#include <QSpacerItem>

#include "widgets/shell_window.h"

namespace kyr {

namespace {

// A box sizes itself to its text and leaves its title bar room for little more than a
// short word: a short text ("0") would have the caption cut in the middle ("Diag… al 1,2").
// A blank row as wide as the title bar needs for the caption keeps it whole.
void roomForCaption(QMessageBox* box, const QString& caption) {
    auto* grid = qobject_cast<QGridLayout*>(box->layout());
    if (!grid || caption.isEmpty()) return;
    // The frame is not known before the box is shown: its borders count as room too.
    const QMargins inner = grid->contentsMargins();
    const int width = TitleBarWidth(caption) - inner.left() - inner.right();
    if (width <= 0) return;
    grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Minimum), grid->rowCount(), 0, 1,
                  std::max(1, grid->columnCount()));
}

} // namespace

QMessageBox* NewPlainMessageBox(QMessageBox::Icon icon, const QString& caption, const QString& text,
                                QMessageBox::StandardButtons buttons, QWidget* parent) {
    auto* box = new QMessageBox(icon, caption, QString(), buttons, parent);
    box->setTextFormat(Qt::PlainText);
    box->setText(text);
    roomForCaption(box, caption);
    return box;
}

void PlainInformation(QWidget* parent, const QString& caption, const QString& text) {
    std::unique_ptr<QMessageBox> box(NewPlainMessageBox(QMessageBox::Information, caption, text, QMessageBox::Ok, parent));
    box->exec();
}

bool PlainQuestion(QWidget* parent, const QString& caption, const QString& text) {
    std::unique_ptr<QMessageBox> box(
        NewPlainMessageBox(QMessageBox::Question, caption, text, QMessageBox::Yes | QMessageBox::No, parent));
    box->setDefaultButton(QMessageBox::Yes);
    return box->exec() == QMessageBox::Yes;
}

} // namespace kyr
