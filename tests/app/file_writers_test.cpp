// Every file the program writes, written as its window writes it, against links laid to
// mislead a save: another user's links in a shared sticky folder (the temporary folder of a
// program run as root) or in that user's folder, at the file or at a folder mid-path; a
// ".." link inside a folder reached through a link; another user's link to nothing. A save
// is either refused with the reason in the user's words, the other file as it was (or not
// made), or it lands in the right file; no temporary file is left anywhere.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <unistd.h>

#include <QAction>
#include <QLineEdit>
#include <QPlainTextEdit>

#include "image/hub_backup_file.h"
#include "protocol/hub_status.h"
#include "image/texts.h"
#include "logic/logic_page.h"
#include "online/events_page.h"
#include "online/online_commands.h"
#include "online/online_page.h"
#include "online/tmemoryinputswindow.h"
#include "online/ttempplotwindow.h"
#include "pages/mqtt/mqtt_page.h"
#include "pages/users/tuserswindow.h"
#include "protocol/command_queue.h"
#include "protocol/link_state.h"
#include "radio/hub_backup_actions.h"
#include "radio/tqhnrssi.h"
#include "radio/trssiplotwindow.h"
#include "support/fake_command_sink.h"
#include "support/link_cases.h"
#include "support/page_fixture.h"
#include "support/settings_fixture.h"
#include "widgets/grid_kit.h"
#include "widgets/qr_code.h"

using namespace kyr;
using namespace kyr::test;

namespace {

// Gathers the objects whose writers are tested. Those that stand alone are built for each test in
// SetUp, while the main window starts only when a writer calls window(). The save dialogs answer
// with chosen, read at the moment of the call, so a writer sets it just before it triggers the
// save.
struct FileWritersFixture : SettingsFixture {
    // The windows that stand on their own.
    FakeCommandSink sink;
    // The queue and the link states are declared before the windows attached to them, so they are
    // also destroyed after them.
    CommandQueue queue;
    LinkState linkState;
    LinkFlags linkFlags;
    std::unique_ptr<OnlinePage> onlinePage;
    std::unique_ptr<OnlineCommands> onlineCommands;
    std::unique_ptr<TMemoryInputsWindow> inputsHistory;
    std::unique_ptr<TtempPlotWindow> temperatures;
    std::unique_ptr<TrssiPlotWindow> oldRadioSignal;
    std::unique_ptr<TqhnRSSI> hubSignal;
    std::unique_ptr<TUsersWindow> users;
    std::unique_ptr<HubImage> hubImage = std::make_unique<HubImage>();
    std::unique_ptr<HubBackupActions> hubBackup;
    std::unique_ptr<kit::KitGrid> grid;
    QString chosen;   // what every save dialog answers

    void SetUp() override {
        SettingsFixture::SetUp();
        LoadProgramTexts(Language::Polish);
        onlinePage = std::make_unique<OnlinePage>();
        onlineCommands = std::make_unique<OnlineCommands>(*onlinePage);
        onlineCommands->attach(sink, nullptr, feedback, linkState, linkFlags);
        onlineCommands->chooseSaveFile = [this](const QString&, const QString&) { return chosen; };
        // Gives the monitor log some content, since the test rejects an empty saved file.
        onlinePage->AppendNetMonitor(QStringLiteral("net line"));
        inputsHistory = std::make_unique<TMemoryInputsWindow>();
        inputsHistory->feedback = &feedback;
        temperatures = std::make_unique<TtempPlotWindow>();
        temperatures->feedback = &feedback;
        oldRadioSignal = std::make_unique<TrssiPlotWindow>();
        oldRadioSignal->feedback = &feedback;
        hubSignal = std::make_unique<TqhnRSSI>();
        hubSignal->feedback = &feedback;
        users = std::make_unique<TUsersWindow>();
        TUsersWindow::Hooks h;
        // With no link, no reader and a fixed code as the answer, saving the user codes waits for
        // neither hardware nor a person.
        h.linkOpen = [] { return false; };
        h.nfcReaderPresent = [] { return false; };
        h.askCode = [](const QString&, const QString&) -> std::optional<QString> { return QStringLiteral("1234"); };
        h.chooseSaveFile = [this](const QString&, const QString&) { return chosen; };
        // The hooks are moved away here, so set all of them before this call.
        users->attach(sink, &queue, feedback, std::move(h));
        hubBackup = std::make_unique<HubBackupActions>(*hubImage, feedback);
        hubBackup->chooseSaveFile = [this](const QString&, const QString&) { return chosen; };
        grid = std::make_unique<kit::KitGrid>(2, 2, 1, 0);
        grid->setFixedCell(0, 0, QStringLiteral("Nr"));
        grid->setTextCell(1, 1, QStringLiteral("value"));
    }
    void TearDown() override {
        // Exact reverse of the order in SetUp, and before the base fixture is torn down.
        // onlineCommands was built on onlinePage and so has to go first; the same care is needed
        // for anything added here.
        grid.reset();
        hubBackup.reset();
        users.reset();
        hubSignal.reset();
        oldRadioSignal.reset();
        temperatures.reset();
        inputsHistory.reset();
        onlineCommands.reset();
        onlinePage.reset();
        SettingsFixture::TearDown();
    }

    // The main window with its pages, started once and again after it was closed.
    Tokno& window() {
        // The window is kept from one case to the next, because starting it for each would repeat
        // the whole start. After closeWindow() okno is null, so the next call starts a new one,
        // and the dialog hooks must be set again on its new pages.
        if (!okno) {
            startWindow();
            okno->saveFileDialog = [this](const QString&, const QString&) { return chosen; };
            pages.logic->hooks.saveFileDialog = [this](const QString&, const QString&) { return chosen; };
            pages.mqtt->chooseSaveFile = [this](const QString&) { return chosen; };
            pages.mqtt->controls().idHexEdit->setText(QStringLiteral("3c"));
        }
        return *okno;
    }
    void closeWindow() {
        // Answers Yes to the question at closing, so the close is confirmed and the settings get
        // written.
        feedback.answer = true;
        okno->close();
        dialog.reset();
        // A null okno is what makes the next window() call start afresh.
        okno.reset();
    }
    // Saves the configuration file through "Zapisz jako".
    void saveConfiguration(const QString& path) {
        chosen = path;
        window().findChild<QAction*>(QStringLiteral("Zapiszjako1"))->trigger();
    }

    // Everything the user was told.
    QString told() const {
        // Writers report failure in different ways: some by an error box, others by a pop-up or a
        // status. Joining the three lets the test look for the reason without knowing which was
        // used.
        return (feedback.errorBoxes + feedback.popUps + feedback.statuses).join(QStringLiteral(" | "));
    }
};

// One writer as its window calls it with a chosen path; true when it reported success.
struct WriterCase {
    const char* name;
    const char* fileName;
    // Gets the fixture as a parameter because the table is a global, built before any fixture
    // exists.
    std::function<bool(FileWritersFixture&, const QString& path)> save;
};

// Cuts as many characters as from has without checking that path really ends in it, so the caller
// must make sure. For example "siteDBG.txt" loses the 7 characters of "DBG.txt" and becomes
// "site.kzc".
QString ReplaceEnd(QString path, const QString& from, const QString& to) {
    return path.left(path.size() - from.size()) + to;
}

// Success is read in the way each writer offers: its return value where it has one, otherwise the
// absence of an error box or a new beep. This works only because the test clears feedback before
// each call.
const WriterCase Writers[] = {
    {"configuration file", "site.kzc",
     [](FileWritersFixture& f, const QString& path) {
         f.saveConfiguration(path);
         return f.feedback.errorBoxes.isEmpty();
     }},
    {"diagnostic report beside the configuration file", "siteDBG.txt",
     [](FileWritersFixture& f, const QString& path) {
         // The configuration file itself goes to a plain name beside it.
         f.saveConfiguration(ReplaceEnd(path, QStringLiteral("DBG.txt"), QStringLiteral(".kzc")));
         // The report is written along with the configuration, and its failure shows as a pop-up,
         // not an error box. Both are checked, or a failed report would pass for success.
         const QString failed = Tr(QStringLiteral("CAP_shell_report_write_error"));
         return f.feedback.errorBoxes.isEmpty() &&
                std::none_of(f.feedback.popUps.begin(), f.feedback.popUps.end(),
                             [&](const QString& p) { return p.startsWith(failed); });
     }},
    {"config.ini, written by a confirmed close", "config.ini",
     [](FileWritersFixture& f, const QString& path) {
         // window() has to come before the beep count below, as it may start the window and that
         // start beeps.
         f.window().settingsFile.writePath = path;
         const int beepsBefore = f.feedback.errorBeeps;   // the start has its own (no smscenter.txt)
         f.closeWindow();
         return f.feedback.errorBeeps == beepsBefore;
     }},
    {"Home Assistant export", "kyr.yaml",
     [](FileWritersFixture& f, const QString& path) {
         // Started first, because the pages exist only once the window has been started.
         f.window();
         f.chosen = path;
         return f.pages.mqtt->makeYAMLButtonClick();
     }},
    {"event list", "events.csv",
     [](FileWritersFixture& f, const QString& path) {
         f.window();
         return f.pages.events->SaveList(path);
     }},
    {"logic script", "logika.txt",
     [](FileWritersFixture& f, const QString& path) {
         f.window();
         f.chosen = path;
         f.pages.logic->savescriptClick();
         return f.feedback.errorBoxes.isEmpty();
     }},
    {"user codes", "users.cds",
     [](FileWritersFixture& f, const QString& path) {
         f.chosen = path;
         return f.users->WriteUserCodesFile();
     }},
    {"hub backup", "backup.obcp",
     [](FileWritersFixture& f, const QString& path) {
         f.chosen = path;
         return f.hubBackup->SaveHubBackup(HubBackupBlock{}, QStringLiteral("KYR0123456789ABC"));
     }},
    {"network monitor log", "netmonitor.txt",
     [](FileWritersFixture& f, const QString& path) {
         f.chosen = path;
         f.onlineCommands->saveNetMonitorClick();
         return f.feedback.errorBoxes.isEmpty();
     }},
    {"input history picture", "inputsHistory.bmp",
     [](FileWritersFixture& f, const QString& path) { return f.inputsHistory->SaveTo(path); }},
    {"temperature chart picture", "temperaturegraph.bmp",
     [](FileWritersFixture& f, const QString& path) { return f.temperatures->SaveTo(path); }},
    {"older radio module signal picture", "RSSIgraph.bmp",
     [](FileWritersFixture& f, const QString& path) { return f.oldRadioSignal->SaveTo(path); }},
    {"hub signal pictures", "RSSIgraph.bmp",
     [](FileWritersFixture& f, const QString& path) { return f.hubSignal->SaveTo(path); }},
    {"QR picture", "kod.png",
     [](FileWritersFixture& f, const QString& path) { return SaveQrPicture(QStringLiteral("kyr"), path, &f.feedback); }},
    {"grid export", "grid.csv",
     [](FileWritersFixture& f, const QString& path) {
         // The grid returns its reason through why instead of showing it, so it is passed to
         // feedback for told() to find.
         QString why;
         const bool ok = f.grid->exportCsv(path, &why);
         if (!ok) f.feedback.errorBox(why);
         return ok;
     }},
};

} // namespace

TEST_F(FileWritersFixture, EveryWriterAgainstEveryLinkTrap) {
    if (::geteuid() != 0) GTEST_SKIP() << "not root: links of another user cannot be made (lchown)";
    // Every writer meets every trap within one test, so the fixture's objects live through all the
    // pairs. An EXPECT that fails lets the remaining pairs run, while a failed ASSERT ends them
    // all.
    for (const WriterCase& w : Writers) {
        for (const LinkTrapCase& c : LinkTraps) {
            SCOPED_TRACE(std::string(w.name) + ": " + c.name);
            // A new folder for each pair, so no file from an earlier save can be mistaken for this
            // one's result or for a leftover.
            QTemporaryDir base;
            ASSERT_TRUE(base.isValid());
            const LinkTrap t = c.lay(base.path(), QString::fromLatin1(w.fileName));
            feedback = RecordingFeedback{};
            const bool saved = w.save(*this, t.path);
            // refusal is a text key when the save must be turned down, and null when it must land
            // in rightFile.
            if (t.refusal) {
                EXPECT_FALSE(saved);
                EXPECT_TRUE(told().contains(Tr(QString::fromLatin1(t.refusal)))) << told().toStdString();
            } else {
                EXPECT_TRUE(saved) << told().toStdString();
                const QByteArray now = Contents(t.rightFile);
                // The formats differ, so the content is not compared: it only has to be neither
                // the bytes "old" nor empty.
                EXPECT_NE(now, QByteArray("old"));
                EXPECT_FALSE(now.isEmpty());
            }
            // Null bytes mean that the victim must not exist at all. Empty but not null would mean
            // a file that exists and is empty, so isNull() must not become isEmpty(). This is
            // checked after refusals and successes alike.
            if (t.victimBytes.isNull()) EXPECT_FALSE(Exists(t.victim));
            else EXPECT_EQ(Contents(t.victim), t.victimBytes);
            // Refused saves are included, so a temporary file left by an abandoned save is found
            // too.
            EXPECT_EQ(HiddenFilesBelow(base.path()), QStringList());
        }
    }
}
