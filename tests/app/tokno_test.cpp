/*
 * Starts the main window through the shell fixture and checks what the installer sees: the
 * start-up state read from config.ini and the data folder, the menus, language switching, messages
 * and the version check. Where files matter, they are written or removed before start(), because
 * the window reads them as it opens; config.ini is written back on a confirmed close. Messages and
 * questions end up in the fixture's feedback recorder, whose answer decides how a question is
 * answered. Language and program keys are held in shared objects outside the window, so several
 * tests read them there and not through it.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QStackedWidget>
#include <QTest>

#include "app/application.h"
#include "image/bytes.h"
#include "image/cipher.h"
#include "image/crc16.h"
#include "image/text_fields.h"
#include "support/shell_fixture.h"

using namespace kyr;
using namespace kyr::test;

namespace {

// The search is recursive and goes by object name, so a pop-up inside a child window would match
// too. The result is null when there is none, hence the assertion before its first use.
QLabel* PopUp(Tokno& w) { return w.findChild<QLabel*>(QStringLiteral("HTMLPopup1")); }

} // namespace

TEST_F(ShellFixture, StartWithoutConfigIniThenConfirmedCloseWritesTheFiveKeys) {
    Tokno& w = start();
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(TextTable::instance().language(), Language::Polish);
    EXPECT_FALSE(action("searchdevsmenu")->isChecked());
    EXPECT_FALSE(action("readAfterConnect")->isChecked());
    // Ticked in the design, cleared by the missing key.
    EXPECT_FALSE(action("Sprawdaktualizacj1")->isChecked());
    EXPECT_TRUE(action("Polish")->isChecked());
    EXPECT_TRUE(w.logicEditorPath.isEmpty());
    // Opened on the screen's available area (within the window's limits), not at a fixed
    // size that may reach past a small screen; its frame fills the area with it.
    EXPECT_EQ(w.size(), StartGeometry(w.screen()->availableGeometry().marginsRemoved(FrameMarginsOf(&w)), w.minimumSize(),
                                      w.maximumSize())
                            .size());
    EXPECT_TRUE(w.windowTitle().startsWith(QStringLiteral("KyrGSMIP64 Manager v")));
    EXPECT_EQ(w.menuBar()->actions().value(0)->text(), QStringLiteral("&Plik"));
    EXPECT_EQ(w.statusPanelText(7), QStringLiteral("ID płyty:"));
    // No smscenter.txt in this folder.
    EXPECT_EQ(feedback.errorBoxes, QStringList{Ids(229)});
    EXPECT_TRUE(feedback.statuses.contains(Ids(636)));
    EXPECT_EQ(feedback.errorBeeps, 1);
    EXPECT_EQ(w.pickLists.lightModes, (QStringList{"ON<->OFF", "ON", "OFF", "ON->czas", "brak"}));
    // Starting alone leaves no file behind, so the missing keys show up on disk only after the
    // confirmed close below.
    EXPECT_FALSE(QFile::exists(path("config.ini")));

    // Toggles the one setting changed from its default, which is why SEARCH=1 stands in the
    // expected file while READAFERCNNT and NW are 0.
    action("searchdevsmenu")->trigger();
    EXPECT_TRUE(w.close());
    EXPECT_EQ(feedback.questions, QStringList{Ids(206)});
    EXPECT_FALSE(w.isVisible());
    // Compared byte for byte: section order, the blank line between sections, the empty PATH and
    // the key spelling READAFERCNNT are all part of the format that is read back at the next
    // start.
    EXPECT_EQ(ReadAll(path("config.ini")),
              QByteArray("[LANGID]\nID=1\n\n[DEVICES]\nSEARCH=1\nREADAFERCNNT=0\n\n[DIAGRAMPATH]\nPATH=\n\n[CHECKNW]\nNW=0\n"));
}

TEST_F(ShellFixture, CloseAnsweredNoKeepsEverything) {
    Tokno& w = start();
    feedback.answer = false;
    action("readAfterConnect")->trigger();
    EXPECT_FALSE(w.close());
    EXPECT_TRUE(w.isVisible());
    EXPECT_FALSE(QFile::exists(path("config.ini")));
    // A refused close must not leave an override cursor set, as the application would go on
    // showing it over every window.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    // The setting switched on before the close stays on in memory even though nothing was saved.
    EXPECT_TRUE(w.autoReadSettings);
}

TEST_F(ShellFixture, ConfigIniIsReadAndHandWrittenValuesSurvive) {
    // Holds what the program does not manage itself, a comment, an unknown section and a key
    // section, with no blank lines between sections, so a save that rebuilt the file from scratch
    // would show.
    const QByteArray original = "; keep me\n[LANGID]\nID=2\n[DIAGRAMPATH]\nPATH=C:\\Schemix\\schemix.exe\n"
                                "[DEVICES]\nSEARCH=1\nREADAFERCNNT=1\n[CHECKNW]\nNW=1\n[OTHER]\nx=y\n"
                                "[KEYS]\nPROGRAMKEY=SECRETVALUE\n";
    WriteAll(path("config.ini"), original);
    Tokno& w = start();
    EXPECT_EQ(TextTable::instance().language(), Language::English);
    EXPECT_TRUE(action("English")->isChecked());
    EXPECT_EQ(w.logicEditorPath, QStringLiteral("C:\\Schemix\\schemix.exe"));
    EXPECT_TRUE(w.searchModules);
    EXPECT_TRUE(w.autoReadSettings);
    EXPECT_TRUE(action("searchdevsmenu")->isChecked());
    EXPECT_TRUE(action("readAfterConnect")->isChecked());
    EXPECT_TRUE(action("Sprawdaktualizacj1")->isChecked());
    EXPECT_EQ(w.menuBar()->actions().value(0)->text(), QStringLiteral("&File"));
    // The bad key is named, its value never shown; the built-in key stays.
    ASSERT_FALSE(feedback.statuses.isEmpty());
    EXPECT_TRUE(feedback.statuses.first().contains(QStringLiteral("PROGRAMKEY")));
    for (const QString& s : feedback.statuses) EXPECT_FALSE(s.contains(QStringLiteral("SECRETVALUE")));
    EXPECT_EQ(ProgramKeys::current().keyText, ProgramKeys::defaults().keyText);

    action("Polish")->trigger();
    EXPECT_TRUE(w.close());
    const QByteArray saved = ReadAll(path("config.ini"));
    // Only the language may change: ID=2 becomes ID=1 and every other byte stays. The replacement
    // works on a copy because replace() changes the array in place.
    EXPECT_EQ(saved, QByteArray(original).replace("ID=2", "ID=1"));
}

TEST_F(ShellFixture, KeySectionReplacesTheBuiltInKeys) {
    WriteAll(path("config.ini"), "[KEYS]\nPROGRAMKEY=ABCDEFGHIJKLMNOPQ\nSECONDKEY=0102030405060708\n");
    start();
    EXPECT_EQ(ProgramKeys::current().keyText, QByteArray("ABCDEFGHIJKLMNOPQ"));
    // The text is read as pairs of hex digits, so the 16 digits 0102030405060708 give the eight
    // bytes 1 to 8.
    EXPECT_EQ(ProgramKeys::current().secondKey, (SecondKey{1, 2, 3, 4, 5, 6, 7, 8}));
    // A key the section does not name keeps its built-in value, so keys can be replaced one at a
    // time.
    EXPECT_EQ(ProgramKeys::current().handshakeConstant, ProgramKeys::defaults().handshakeConstant);
    EXPECT_TRUE(okno->close());
    // Never written back.
    EXPECT_TRUE(ReadAll(path("config.ini")).contains("PROGRAMKEY=ABCDEFGHIJKLMNOPQ"));
    EXPECT_EQ(ReadAll(path("config.ini")).count("[KEYS]"), 1);
}

TEST_F(ShellFixture, SmsCentresAreReadFromTheDataFolder) {
    WriteAll(path("data/smscenter.txt"), QByteArray("+48601000310#Plus#\r\n+48501200777#Orange#\r\n"));
    Tokno& w = start();
    EXPECT_TRUE(feedback.errorBoxes.isEmpty());
    // Two lines give a count of 3, since the file's entries do not start at index 0: the second
    // line is entries[2]. The pick list holds just the two names, so its index 1 belongs to entry
    // 2, and code going from one to the other must add one.
    EXPECT_EQ(w.smsCentres.count, 3);
    EXPECT_EQ(w.smsCentres.entries[2].number, QStringLiteral("+48501200777"));
    EXPECT_EQ(w.smsCentres.pickList, (QStringList{"Plus", "Orange"}));
}

TEST_F(ShellFixture, MissingTranslationFileKeepsTheBuiltInTexts) {
    QFile::remove(path("data/lang_strings.sil"));
    Tokno& w = start();
    // Only the first box is checked, as other start-up messages may follow it. The expected text
    // is written out here because the translation file it could come from is gone.
    EXPECT_EQ(feedback.errorBoxes.value(0), QStringLiteral("Błąd otwarcia pliku lang_strings.sil"));
    EXPECT_EQ(w.menuBar()->actions().value(0)->text(), QStringLiteral("&Plik"));
}

TEST_F(ShellFixture, PopUpShowsOnlyTextsLongerThanFiveCharacters) {
    Tokno& w = start();
    QLabel* popUp = PopUp(w);
    ASSERT_NE(popUp, nullptr);
    // The last sample has five letters but ten bytes in UTF-8, so it shows that the limit counts
    // characters and not bytes. With "123456" below, the limit is pinned from both sides: five
    // stays hidden, six is shown.
    for (const char* shortText : {"", "OK", "12345", "ąęółż"}) {
        w.showPopUp(QString::fromUtf8(shortText));
        EXPECT_FALSE(popUp->isVisible()) << shortText;
    }
    EXPECT_TRUE(feedback.popUps.isEmpty());
    w.showPopUp(QStringLiteral("123456"));
    EXPECT_TRUE(popUp->isVisible());
    EXPECT_EQ(popUp->text(), QStringLiteral("123456"));
    EXPECT_EQ(popUp->height(), 40);
    EXPECT_GE(popUp->width(), 300);
    // Each half is rounded down on its own. For a window 1000 wide and a pop-up 301 wide this
    // gives 500 - 150 = 350, while (1000 - 301) / 2 would give 349, so the expression has to match
    // the window's own.
    EXPECT_EQ(popUp->x(), w.width() / 2 - popUp->width() / 2);
    EXPECT_EQ(popUp->y(), w.height() / 2 - popUp->height() / 2);
    EXPECT_EQ(feedback.popUps, QStringList{"123456"});
    // The pop-up hides by itself. qWaitFor keeps the event loop running so that this can happen,
    // and returns as soon as it does; the ten seconds are only an upper limit.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !popUp->isVisible(); }, 10000));
}

TEST_F(ShellFixture, StatusLineIsClearedAfterTwoSeconds) {
    Tokno& w = start();
    w.showStatus(QStringLiteral("Jest połączenie z centralą"));
    EXPECT_EQ(w.statusPanelText(0), QStringLiteral("Jest połączenie z centralą"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return w.statusPanelText(0).isEmpty(); }, 10000));
}

TEST_F(ShellFixture, StatusLineShowsMarkupAsText) {
    Tokno& w = start();
    const QString link = QStringLiteral("<a href=\"file:///etc/passwd\">plik.kzc</a>");
    w.showStatus(link);
    EXPECT_EQ(w.statusPanelText(0), link);
    for (int k = 0; k < 8; ++k) {
        const QLabel* panel = w.findChild<QLabel*>(QStringLiteral("barPanel%1").arg(k));
        ASSERT_NE(panel, nullptr) << k;
        // text() returns the raw string under any format, so the comparison above cannot tell
        // whether markup is drawn as markup. A QLabel guesses the format by default, hence the
        // check that each of the eight panels is set to plain text.
        EXPECT_EQ(panel->textFormat(), Qt::PlainText) << k;
    }
}

TEST_F(ShellFixture, FeedbackFromAWorkerThreadRunsInTheWindowThread) {
    Tokno& w = start();
    feedback.answer = true;
    bool answer = false;
    std::unique_ptr<QThread> worker(QThread::create([&] {
        w.showStatus(QStringLiteral("from the thread"));
        answer = w.askQuestion(QStringLiteral("Czy?"));
    }));
    worker->start();
    // Waiting has to keep processing events: the worker's calls are carried out in this thread,
    // and a blocking wait() here would leave the worker waiting for an answer that could never
    // come.
    ASSERT_TRUE(QTest::qWaitFor([&] { return worker->isFinished(); }, 10000));
    EXPECT_TRUE(answer);
    EXPECT_EQ(w.statusPanelText(0), QStringLiteral("from the thread"));
}

TEST_F(ShellFixture, LanguageSwitchRetranslatesEveryWindow) {
    ApplicationWindows windows(environment());
    ASSERT_EQ(windows.all().size(), 22u);
    EXPECT_EQ(Windows(), &windows);
    EXPECT_EQ(windows.all()[1], windows.winouts);
    EXPECT_EQ(windows.all()[21], windows.APKQRForm);
    Tokno& w = *windows.okno;
    auto* page = new QWidget;
    // The page is registered under its text identifier and not a finished caption, so the
    // navigation entry can be looked up again at each language change.
    const int pageIndex = w.addPage(QStringLiteral("CAP_win_Tonline"), page);

    struct Lang { const char* action; QString file; QString language; };
    // English comes first so that the next step has something to undo: Slovak expects the Polish
    // menu titles here, and a menu that was not retranslated would still read "&File".
    for (const Lang& l : {Lang{"English", "&File", "&Language"}, Lang{"Slovak", "&Plik", "&Język"},
                          Lang{"Polish", "&Plik", "&Język"}}) {
        w.findChild<QAction*>(QString::fromLatin1(l.action))->trigger();
        EXPECT_TRUE(w.findChild<QAction*>(QString::fromLatin1(l.action))->isChecked());
        EXPECT_EQ(w.menuFile()->title(), l.file);
        EXPECT_EQ(w.menuLanguage()->title(), l.language);
        for (std::size_t k = 1; k < windows.all().size(); ++k) {
            EXPECT_FALSE(windows.all()[k]->windowTitle().isEmpty()) << k;
            // Windows that are not a ShellWindow offer no caption identifier, so for them only a
            // non-empty title is required.
            if (auto* sw = dynamic_cast<ShellWindow*>(windows.all()[k])) {
                EXPECT_EQ(sw->windowTitle(), Tr(sw->captionId())) << k;
            }
        }
        EXPECT_EQ(w.pageNavigation()->item(pageIndex)->text(), Tr(QStringLiteral("CAP_win_Tonline")));
    }
    // Sets the language on the table directly, without the menu action, so the windows must follow
    // the table itself and not the click.
    TextTable::instance().setLanguage(Language::English);
    EXPECT_EQ(windows.winouts->windowTitle(), QStringLiteral("Outputs online"));
    EXPECT_EQ(w.findChild<QAction*>("file_read")->toolTip(), QStringLiteral("Read settings from a file"));
    EXPECT_EQ(w.statusPanelText(7), QStringLiteral("Board ID:"));
    EXPECT_EQ(w.pageNavigation()->item(pageIndex)->text(), QStringLiteral("Inputs online"));
    TextTable::instance().setLanguage(Language::Polish);
    EXPECT_EQ(windows.winouts->windowTitle(), QStringLiteral("Wyjścia online"));
}

// With no browser to open the product page the installer is told so, with its address,
// in the active language; a page that opened says nothing.
TEST_F(ShellFixture, HomePageWithoutABrowserSaysSo) {
    Tokno& w = start();
    QList<QUrl> asked;
    bool opens = false;
    // Replaces the call to the desktop, so no browser is started. The flag is captured by
    // reference, and setting it to true further down changes the outcome of the same hook.
    w.openWithDesktop = [&](const QUrl& url) { asked << url; return opens; };
    for (Language lang : {Language::Polish, Language::English}) {
        TextTable::instance().setLanguage(lang);
        // Drops the messages of the start and of the previous round, so that the count of one
        // below covers this click alone.
        feedback = RecordingFeedback{};
        action("Info2")->trigger();
        ASSERT_EQ(feedback.errorBoxes.size(), 1) << LanguageTag(lang);
        const QString said = feedback.errorBoxes[0];
        EXPECT_TRUE(said.contains(asked.last().toString())) << said.toStdString();
        EXPECT_TRUE(said.contains(lang == Language::Polish ? QStringLiteral("przeglądarki") : QStringLiteral("browser")))
            << said.toStdString();
    }
    EXPECT_EQ(asked.size(), 2);
    EXPECT_EQ(asked[0].path(), QStringLiteral("/product/dizavu-ru-64/"));

    opens = true;
    feedback = RecordingFeedback{};
    action("Info2")->trigger();
    EXPECT_TRUE(feedback.errorBoxes.isEmpty());
    TextTable::instance().setLanguage(Language::Polish);
}

TEST_F(ShellFixture, HelpAndHomePageOpenWithTheDesktop) {
    Tokno& w = start();
    QList<QUrl> opened;
    w.openWithDesktop = [&](const QUrl& url) { opened << url; return true; };
    action("help")->trigger();
    EXPECT_EQ(feedback.errorBoxes.last(), QStringLiteral("Nie znaleziono pliku pomocy !"));
    EXPECT_TRUE(opened.isEmpty());

    // Written after the failed attempt above: the manual is looked for at each click, so no
    // restart is needed once it is there. With Slovak active, the "_en" file is the one opened.
    WriteAll(path("data/kyrgsm-ip64_i_en.pdf"), "%PDF");
    action("Slovak")->trigger();
    action("helpbutton")->trigger();
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened[0], QUrl::fromLocalFile(path("data/kyrgsm-ip64_i_en.pdf")));

    action("Info2")->trigger();
    ASSERT_EQ(opened.size(), 2);
    EXPECT_EQ(opened[1].scheme(), QStringLiteral("https"));
    EXPECT_EQ(opened[1].path(), QStringLiteral("/product/dizavu-ru-64/"));

    action("Oprogramie1")->trigger();
    QWidget* about = w.findChild<QWidget*>(QStringLiteral("about"));
    ASSERT_NE(about, nullptr);
    EXPECT_TRUE(about->isVisible());
    QTest::mouseClick(about, Qt::LeftButton);
    EXPECT_FALSE(about->isVisible());
}

TEST_F(ShellFixture, VersionCheckShowsVersionsAndRefusesNewerFormats) {
    Tokno& w = start();
    // The versions are whole numbers shown with one decimal: 23 becomes "2.3" and 10 becomes
    // "1.0". The fourth argument picks the suffix, 1 for "en" and 2 for "pl". The board identifier
    // has 19 characters, of which the first 16 are shown.
    EXPECT_TRUE(w.CheckVersionAndShow(23, 10, 27, 1, QStringLiteral("1234567890ABCDEFXYZ"), true));
    EXPECT_EQ(w.statusPanelText(4), QStringLiteral("2.3 en"));
    EXPECT_EQ(w.statusPanelText(2), QStringLiteral("1.0"));
    EXPECT_EQ(w.statusPanelText(6), QStringLiteral("GSM 2G"));
    EXPECT_EQ(w.boardID()->text(), QStringLiteral("1234567890ABCDEF"));

    w.ltePanel = [] { return true; };
    // The third argument, 27 above, was accepted; 28 is refused and named as v2.8 in the message.
    // The version panels are updated even so. The last argument is false, so "other" does not
    // replace the board identifier.
    EXPECT_FALSE(w.CheckVersionAndShow(38, 20, 28, 2, QStringLiteral("other"), false));
    EXPECT_EQ(w.statusPanelText(4), QStringLiteral("3.8 pl"));
    EXPECT_EQ(w.statusPanelText(6), QStringLiteral("LTE"));
    EXPECT_EQ(w.boardID()->text(), QStringLiteral("1234567890ABCDEF"));
    EXPECT_EQ(feedback.errorCaptions.last(), Ids(557));
    EXPECT_EQ(feedback.errorBoxes.last(), QStringLiteral("Wymagana jest wyższa wersja programu KyrGSMIPManager v2.8"));
}

// A message raised while the installer works in a secondary window is drawn over that
// window; with the main window active again, over the main window.
TEST_F(ShellFixture, MessagesAreDrawnOverTheActiveSecondaryWindow) {
    Tokno& w = start();
    w.show();
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w, 5000));
    EXPECT_EQ(w.messageHost(), &w);

    // Qt::Window makes it a separate top-level window although the main window is its parent, so a
    // recursive search from the main window would also reach its pop-up.
    auto* secondary = new QWidget(&w, Qt::Window);
    secondary->setObjectName(QStringLiteral("secondaryWindow"));
    secondary->resize(400, 300);
    secondary->show();
    // The offscreen platform does not move the activation by itself.
    QApplication::setActiveWindow(secondary);
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == secondary; }, 5000));
    EXPECT_EQ(w.messageHost(), secondary);
    w.showPopUp(QStringLiteral("Kod powtarza kod innego użytkownika"));
    // Searching direct children only proves that the label belongs to this window.
    auto* over = secondary->findChild<QLabel*>(QStringLiteral("HTMLPopup1"), Qt::FindDirectChildrenOnly);
    ASSERT_NE(over, nullptr);
    EXPECT_TRUE(over->isVisible());
    EXPECT_EQ(over->text(), QStringLiteral("Kod powtarza kod innego użytkownika"));
    EXPECT_TRUE(secondary->rect().contains(over->geometry()));
    EXPECT_TRUE(feedback.popUps.contains(over->text()));

    secondary->hide();
    QApplication::setActiveWindow(&w);
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == &w; }, 5000));
    EXPECT_EQ(w.messageHost(), &w);
    delete secondary;   // its pop-up goes with it; the main window's stays usable
    w.showPopUp(QStringLiteral("Plik z kodami odczytany pomyślnie"));
    QLabel* main = nullptr;
    // Limited to direct children of the main window, and the last match is taken.
    for (QLabel* l : w.findChildren<QLabel*>(QStringLiteral("HTMLPopup1"), Qt::FindDirectChildrenOnly)) main = l;
    ASSERT_NE(main, nullptr);
    EXPECT_TRUE(main->isVisible());
}
