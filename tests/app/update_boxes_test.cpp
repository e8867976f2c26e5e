// The update check's boxes show the version document's texts (from the network) as they
// stand: a link in the description is text, not something to click.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QWidget>

#include "app/update_wiring.h"

using namespace kyr;

namespace {

struct SeenBox {
    bool seen = false;
    Qt::TextFormat format = Qt::AutoText;
    QString text;
};

// Looks at the modal box once it is up, then answers it.
void AnswerBoxWhenShown(SeenBox& seen, QMessageBox::StandardButton answer) {
    auto* timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, &seen, answer] {
        QMessageBox* box = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* b = qobject_cast<QMessageBox*>(w); b && b->isVisible()) box = b;
        if (!box) return;
        seen.seen = true;
        seen.format = box->textFormat();
        seen.text = box->text();
        timer->stop();
        timer->deleteLater();
        box->button(answer)->click();
    });
    timer->start();
}

} // namespace

TEST(UpdateBoxes, DescriptionWithALinkIsPlainText) {
    QWidget window;
    window.show();
    const UpdateChecker::Ui ui = UpdateCheckBoxes(&window);
    const QString link = QStringLiteral("Nowa wersja <a href=\"file:///etc/passwd\">opis</a>");

    SeenBox question;
    AnswerBoxWhenShown(question, QMessageBox::No);
    EXPECT_FALSE(ui.ask(QStringLiteral("Aktualizacja"), link));
    ASSERT_TRUE(question.seen);
    EXPECT_EQ(question.format, Qt::PlainText);
    EXPECT_EQ(question.text, link);

    SeenBox message;
    AnswerBoxWhenShown(message, QMessageBox::Ok);
    ui.message(link);
    ASSERT_TRUE(message.seen);
    EXPECT_EQ(message.format, Qt::PlainText);
    EXPECT_EQ(message.text, link);
}
