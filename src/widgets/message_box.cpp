#include "widgets/message_box.h"

#include <memory>

namespace kyr {

QMessageBox* NewPlainMessageBox(QMessageBox::Icon icon, const QString& caption, const QString& text,
                                QMessageBox::StandardButtons buttons, QWidget* parent) {
    auto* box = new QMessageBox(icon, caption, QString(), buttons, parent);
    box->setTextFormat(Qt::PlainText);
    box->setText(text);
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
