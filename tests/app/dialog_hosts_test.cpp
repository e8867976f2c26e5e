// Dialogs, boxes and pop-ups of the running program go over the window the installer works
// in, and closing them brings the installer back to it: the users window's files, the
// network monitor's log, the shared save dialog used from a secondary window.
#include <gtest/gtest.h>

#include <deque>
#include <functional>

#include <QApplication>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "app/application.h"
#include "image/texts.h"
#include "image/user_codes.h"
#include "online/online_commands.h"
#include "online/online_page.h"
#include "pages/users/tuserswindow.h"
#include "support/shell_fixture.h"

using namespace kyr;
using namespace kyr::test;

namespace {

// What a dialog was when it was answered.
struct SeenDialog {
    QString title, objectName, defaultSuffix;
    QWidget* over = nullptr;   // the window it was opened over
};

// Answers the modal dialogs the program opens, in order, from inside their own event
// loops. A dialog nobody expected is rejected (and noted), so that no test waits forever.
class DialogAnswerer {
public:
    DialogAnswerer() {
        timer_.setInterval(5);
        QObject::connect(&timer_, &QTimer::timeout, [this] { look(); });
        timer_.start();
    }
    void then(std::function<void(QDialog*)> answer) { answers_.push_back(std::move(answer)); }
    const std::vector<SeenDialog>& seen() const { return seen_; }
    int unexpected() const { return unexpected_; }
    bool allAnswered() const { return answers_.empty(); }

private:
    void look() {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible() || dialog->property("answeredByTest").toBool()) return;
        // Answered once it has the keyboard, as a person would; one that never gets it is
        // refused after a while rather than held.
        if (dialog != waitingFor_) {
            waitingFor_ = dialog;
            waited_.start();
        }
        const bool stuck = waited_.elapsed() > 5000;
        if (QApplication::activeWindow() != dialog && !stuck) return;
        dialog->setProperty("answeredByTest", true);
        SeenDialog s{dialog->windowTitle(), dialog->objectName(), QString(),
                     dialog->parentWidget() ? dialog->parentWidget()->window() : nullptr};
        if (auto* files = qobject_cast<QFileDialog*>(dialog)) s.defaultSuffix = files->defaultSuffix();
        seen_.push_back(s);
        if (answers_.empty() || stuck) {
            ++unexpected_;
            dialog->reject();
            return;
        }
        auto answer = std::move(answers_.front());
        answers_.pop_front();
        answer(dialog);
    }

    QTimer timer_;
    QPointer<QDialog> waitingFor_;
    QElapsedTimer waited_;
    std::deque<std::function<void(QDialog*)>> answers_;
    std::vector<SeenDialog> seen_;
    int unexpected_ = 0;
};

std::function<void(QDialog*)> TypeCode(const QString& code) {
    return [code](QDialog* d) {
        auto* input = qobject_cast<QInputDialog*>(d);
        if (!input) return d->reject();
        input->setTextValue(code);
        input->accept();
    };
}

std::function<void(QDialog*)> ChooseFile(const QString& path) {
    return [path](QDialog* d) {
        auto* files = qobject_cast<QFileDialog*>(d);
        if (!files) return d->reject();
        // Typed into the name field, as a person would (the dialog leaves a field that has
        // the keyboard alone when a file is selected).
        if (auto* name = files->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))) name->setText(path);
        else files->selectFile(path);
        d->accept();   // QFileDialog's own accept, through the public door
    };
}

QLabel* PopUpOver(QWidget* window) {
    return window->findChild<QLabel*>(QStringLiteral("HTMLPopup1"), Qt::FindDirectChildrenOnly);
}

bool ActivateAndWait(QWidget* window) {
    window->show();
    window->raise();
    window->activateWindow();
    return QTest::qWaitFor([window] { return QApplication::activeWindow() == window; }, 5000);
}

bool BecomesActive(QWidget* window) {
    return QTest::qWaitFor([window] { return QApplication::activeWindow() == window; }, 3000);
}

} // namespace

TEST_F(ShellFixture, UsersWindowFilesAnswerOverTheUsersWindow) {
    ApplicationWindows windows(environment());
    Tokno& w = *windows.okno;
    TUsersWindow& users = *windows.UsersWindow;
    ASSERT_TRUE(ActivateAndWait(&w));
    w.findChild<QAction*>(QStringLiteral("userCodesButton"))->trigger();
    ASSERT_TRUE(BecomesActive(&users));
    const QString file = path("site.cds");

    DialogAnswerer dialogs;
    dialogs.then(TypeCode(QStringLiteral("1234")));
    dialogs.then(ChooseFile(file));
    users.file_write->trigger();
    EXPECT_EQ(QFileInfo(file).size(), UserCodesFileSize);
    // Right after the dialogs close, before the window manager has moved the activation.
    EXPECT_EQ(w.messageHost(), &users);
    EXPECT_TRUE(BecomesActive(&users));

    dialogs.then(ChooseFile(file));
    dialogs.then(TypeCode(QStringLiteral("1234")));
    users.file_read->trigger();
    ASSERT_EQ(feedback.popUps.value(feedback.popUps.size() - 1), TrId("IDS_USERS_file_read_ok"));
    QLabel* over = PopUpOver(&users);
    ASSERT_NE(over, nullptr) << "the confirmation went elsewhere";
    EXPECT_TRUE(over->isVisible());
    EXPECT_EQ(over->text(), TrId("IDS_USERS_file_read_ok"));
    EXPECT_TRUE(users.rect().contains(over->geometry()));
    for (QLabel* mainPopUp : w.findChildren<QLabel*>(QStringLiteral("HTMLPopup1"), Qt::FindDirectChildrenOnly))
        EXPECT_FALSE(mainPopUp->isVisible());
    EXPECT_TRUE(BecomesActive(&users));

    // A file that is no codes file: the box goes over the users window too.
    WriteAll(path("other.cds"), QByteArray(UserCodesFileSize, 'x'));
    dialogs.then(ChooseFile(path("other.cds")));
    users.file_read->trigger();
    EXPECT_EQ(feedback.errorBoxes.value(feedback.errorBoxes.size() - 1), TrId("IDS_USERS_not_codes_file"));
    EXPECT_EQ(w.messageHost(), &users);
    EXPECT_TRUE(BecomesActive(&users));

    ASSERT_EQ(dialogs.seen().size(), 5u);
    for (const SeenDialog& d : dialogs.seen()) EXPECT_EQ(d.over, &users) << d.title.toStdString();
    EXPECT_EQ(dialogs.unexpected(), 0);
    users.hide();
}

TEST_F(ShellFixture, NetworkMonitorLogHasItsOwnSaveDialog) {
    ApplicationWindows windows(environment());
    Tokno& w = *windows.okno;
    ASSERT_TRUE(ActivateAndWait(&w));
    auto* commands = w.findChild<OnlineCommands*>();
    auto* page = w.findChild<OnlinePage*>();
    ASSERT_NE(commands, nullptr);
    ASSERT_NE(page, nullptr);
    page->AppendNetMonitor(QStringLiteral("+CENG: 0,\"0078,37,99,260,03\""));

    DialogAnswerer dialogs;
    const QString polish = path("log_pl");
    dialogs.then(ChooseFile(polish));
    commands->AdvGlassButton27->click();
    TextTable::instance().setLanguage(Language::English);
    dialogs.then(ChooseFile(path("log_en")));
    commands->AdvGlassButton27->click();
    TextTable::instance().setLanguage(Language::Polish);

    ASSERT_EQ(dialogs.seen().size(), 2u);
    EXPECT_EQ(dialogs.seen()[0].title, QStringLiteral("Zapis loga do pliku"));
    EXPECT_EQ(dialogs.seen()[1].title, QStringLiteral("Save the log to a file"));
    for (const SeenDialog& d : dialogs.seen()) {
        EXPECT_EQ(d.objectName, QStringLiteral("dialoglog"));
        EXPECT_EQ(d.defaultSuffix, QStringLiteral("txt"));
        EXPECT_EQ(d.over, &w);
    }
    // A name typed without an extension gets ".txt".
    EXPECT_TRUE(ReadAll(polish + QStringLiteral(".txt")).startsWith("+CENG: 0,"));
    EXPECT_TRUE(QFile::exists(path("log_en.txt")));
    EXPECT_TRUE(BecomesActive(&w));
}

// The main window's save dialog, which the chart windows use for their pictures, opens
// over the window that asked and hands the activation back to it.
TEST_F(ShellFixture, SharedSaveDialogOpensOverTheAskingWindow) {
    ApplicationWindows windows(environment());
    Tokno& w = *windows.okno;
    ASSERT_TRUE(ActivateAndWait(&w));
    QWidget* chart = windows.tempPlotWindow;
    ASSERT_TRUE(ActivateAndWait(chart));

    DialogAnswerer dialogs;
    dialogs.then(ChooseFile(path("chart.bmp")));
    EXPECT_EQ(w.saveFileDialog(QStringLiteral("temperaturegraph.bmp"), QStringLiteral("Bitmap (*.bmp)")),
              path("chart.bmp"));
    ASSERT_EQ(dialogs.seen().size(), 1u);
    EXPECT_EQ(dialogs.seen()[0].over, chart);
    EXPECT_EQ(w.messageHost(), chart);
    EXPECT_TRUE(BecomesActive(chart));
    chart->hide();
}

// A name typed without an extension gets the filter's: a logic script is saved as ".txt",
// a configuration as ".kzc" (before, every save through this dialog became ".kzc").
TEST_F(ShellFixture, SharedSaveDialogAddsTheFiltersExtension) {
    ApplicationWindows windows(environment());
    Tokno& w = *windows.okno;
    ASSERT_TRUE(ActivateAndWait(&w));
    struct Case {
        const char* filter;
        const char* expected;
    };
    const Case cases[] = {{"Skrypt (*.txt)", "skrypt.txt"}, {"Konfiguracja (*.kzc)", "skrypt.kzc"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.filter);
        DialogAnswerer dialogs;
        dialogs.then(ChooseFile(path("skrypt")));
        EXPECT_EQ(w.saveFileDialog(QStringLiteral("logika.txt"), QString::fromLatin1(c.filter)),
                  path(QString::fromLatin1(c.expected)));
    }
}
