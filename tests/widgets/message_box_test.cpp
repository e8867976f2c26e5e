// Message boxes show what they are given as plain text, whatever it looks like.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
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

// The window a message goes over: the active one; while a dialog that has just closed is
// still the active window, the window it was opened over, which gets the activation back;
// with nothing active, the window last active.
TEST(WorkingWindow, FollowsTheWindowTheInstallerWorksIn) {
    FollowWorkingWindow();
    QWidget main;
    main.resize(600, 400);
    auto activate = [](QWidget* w) {
        w->show();
        w->activateWindow();
        return QTest::qWaitFor([w] { return QApplication::activeWindow() == w; }, 5000);
    };
    ASSERT_TRUE(activate(&main));
    EXPECT_EQ(WorkingWindow(nullptr), &main);

    auto* secondary = new QWidget(&main, Qt::Window);
    secondary->resize(300, 200);
    ASSERT_TRUE(activate(secondary));
    EXPECT_EQ(WorkingWindow(&main), secondary);

    // A dialog over the secondary window closes: until anything moves the activation, the
    // closed dialog is still the active window.
    QDialog dialog(secondary);
    QLineEdit typed(&dialog);   // a dialog has something that takes the keyboard
    QTimer closer;
    closer.setInterval(5);
    QElapsedTimer waited;
    waited.start();
    QObject::connect(&closer, &QTimer::timeout, &dialog, [&dialog, &waited] {
        if (QApplication::activeWindow() == &dialog) dialog.accept();
        else if (waited.elapsed() > 5000) dialog.reject();   // never activated: fail, do not hang
    });
    closer.start();
    EXPECT_EQ(dialog.exec(), QDialog::Accepted);
    closer.stop();
    EXPECT_EQ(WorkingWindow(&main), secondary);
    EXPECT_TRUE(QTest::qWaitFor([secondary] { return QApplication::activeWindow() == secondary; }, 3000));

    // Nothing active: the window last active; a hidden one is no place for a message.
    QApplication::setActiveWindow(nullptr);
    EXPECT_EQ(WorkingWindow(&main), secondary);
    secondary->hide();
    EXPECT_EQ(WorkingWindow(&main), &main);
    // The installer was elsewhere: hiding the window does not pull them back.
    for (int k = 0; k < 5; ++k) QCoreApplication::processEvents();
    EXPECT_EQ(QApplication::activeWindow(), nullptr);
    QWidget lone;
    EXPECT_EQ(WorkingWindow(&lone), &main);
    main.hide();
    EXPECT_EQ(WorkingWindow(&lone), &lone);
}
