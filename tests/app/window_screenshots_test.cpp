// Pictures of the main window as it opens on a 1280x800 screen, every page in Polish and
// English, and a question box: run with KYR_SCREENSHOT_DIR set under
// xvfb-run -s "-screen 0 1280x800x24" with QT_QPA_PLATFORM=xcb. Skipped otherwise.
#include <gtest/gtest.h>

#include <QListWidget>
#include <QMessageBox>
#include <QStackedWidget>

#include "app/application.h"
#include "pages/modules/modules_page.h"
#include "support/screenshots.h"
#include "support/shell_fixture.h"

using namespace kyr;
using namespace kyr::test;

TEST_F(ShellFixture, ScreenshotsOfTheMainWindowAtItsStartSize) {
    const QString dir = ScreenshotDir();
    if (dir.isEmpty()) GTEST_SKIP() << "KYR_SCREENSHOT_DIR not set";
    ApplicationWindows windows(environment());
    Tokno& w = *windows.okno;
    // A module with an address, so that its tab shows the address switches.
    ASSERT_TRUE(windows.pages.modules->UpdateModuleLists(QStringLiteral("KM-I8-ZN:4"), 0));
    windows.pages.modules->ShowModulePage(QStringLiteral("KM-I8-ZN:4"));
    for (int k = 0; k < 5; ++k) QCoreApplication::processEvents();
    for (Language lang : {Language::Polish, Language::English}) {
        TextTable::instance().setLanguage(lang);
        const QString suffix = lang == Language::Polish ? QStringLiteral("pl") : QStringLiteral("en");
        for (int k = 0; k < w.pageStack()->count(); ++k) {
            w.pageNavigation()->setCurrentRow(k);
            for (int n = 0; n < 5; ++n) QCoreApplication::processEvents();
            const QString name = w.pageStack()->widget(k)->objectName();
            ASSERT_TRUE(w.grab().save(dir + QStringLiteral("/window_%1_%2_%3.png").arg(k).arg(name, suffix)));
        }
        QMessageBox box(QMessageBox::Question, Ids(207), Ids(206), QMessageBox::Yes | QMessageBox::No, &w);
        box.show();
        for (int n = 0; n < 5; ++n) QCoreApplication::processEvents();
        ASSERT_TRUE(box.grab().save(dir + QStringLiteral("/question_%1.png").arg(suffix)));
    }
    TextTable::instance().setLanguage(Language::Polish);
}

// Every page of the main window at 1280 x 800 and every secondary window at its own size,
// in both languages, for a person to look at for texts that are cut.
TEST_F(ShellFixture, ScreenshotsAt1280x800) {
    const QString dir = ScreenshotDir();
    if (dir.isEmpty()) GTEST_SKIP() << "KYR_SCREENSHOT_DIR not set";
    ApplicationWindows windows(environment());
    Tokno& w = *windows.okno;
    ASSERT_TRUE(windows.pages.modules->UpdateModuleLists(QStringLiteral("KM-I8-ZN:4"), 0));
    windows.pages.modules->ShowModulePage(QStringLiteral("KM-I8-ZN:4"));
    w.setMinimumSize(0, 0);
    w.resize(1280, 800);
    for (int k = 0; k < 5; ++k) QCoreApplication::processEvents();
    for (Language lang : {Language::Polish, Language::English}) {
        TextTable::instance().setLanguage(lang);
        const QString suffix = lang == Language::Polish ? QStringLiteral("pl") : QStringLiteral("en");
        for (int k = 0; k < w.pageStack()->count(); ++k) {
            w.pageNavigation()->setCurrentRow(k);
            for (int n = 0; n < 5; ++n) QCoreApplication::processEvents();
            const QString name = w.pageStack()->widget(k)->objectName();
            ASSERT_TRUE(w.grab().save(dir + QStringLiteral("/w1280_%1_%2_%3.png").arg(k).arg(name, suffix)));
        }
        for (QWidget* window : windows.all()) {
            if (window == &w) continue;
            window->show();
            for (int n = 0; n < 5; ++n) QCoreApplication::processEvents();
            ASSERT_TRUE(window->grab().save(dir + QStringLiteral("/win_%1_%2.png").arg(window->objectName(), suffix)));
            window->hide();
        }
    }
    TextTable::instance().setLanguage(Language::Polish);
}
