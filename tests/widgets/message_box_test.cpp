// Message boxes show what they are given as plain text, whatever it looks like.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLabel>
#include <memory>

#include "widgets/message_box.h"
#include "widgets/shell_window.h"

using namespace kyr;

TEST(PlainMessageBox, MarkupAndLinksStayText) {
    const QString texts[] = {
        QStringLiteral("<a href=\"file:///etc/passwd\">Aktualizacja</a>"),
        QStringLiteral("<b>pogrubione</b> &amp; <img src=\"x\">"),
        QStringLiteral("<html><body>ok</body></html>"),
        QStringLiteral("zwykły tekst"),
    };
    for (const QString& text : texts) {
        SCOPED_TRACE(text.toStdString());
        std::unique_ptr<QMessageBox> box(
            NewPlainMessageBox(QMessageBox::Information, QStringLiteral("Aktualizacja"), text, QMessageBox::Ok, nullptr));
        EXPECT_EQ(box->textFormat(), Qt::PlainText);
        EXPECT_EQ(box->text(), text);
        const QLabel* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->textFormat(), Qt::PlainText);
        EXPECT_EQ(label->text(), text);
    }
}

// A box with a short text is still wide enough for a title bar to show its caption whole.
TEST(PlainMessageBox, WideEnoughForItsCaptionWhole) {
    for (const char* caption : {"Diagnostyka, magistrala 1,2", "Diagnostics, bus 1,2", "Błąd"}) {
        SCOPED_TRACE(caption);
        std::unique_ptr<QMessageBox> box(NewPlainMessageBox(QMessageBox::Information, QString::fromUtf8(caption),
                                                            QStringLiteral("0"), QMessageBox::Ok, nullptr));
        box->show();
        QCoreApplication::processEvents();
        const QMargins frame = ExpectedFrameMargins(box.get());
        EXPECT_GE(box->width() + frame.left() + frame.right(), TitleBarWidth(box->windowTitle()));
        box->hide();
    }
}
