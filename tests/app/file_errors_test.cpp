// A save that fails says why in words an installer understands, never "Unknown error".
#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <sys/resource.h>

#include <QAction>
#include <QFile>

#include "image/config_file.h"
#include "support/fifo_rescue.h"
#include "support/page_fixture.h"
#include "support/shell_fixture.h"

using namespace kyr;
using namespace kyr::test;

namespace {

// Files of this process may not grow beyond `bytes` while it lives: a disk that is full.
class FileSizeLimit {
public:
    // Only the soft limit is lowered and the hard one is copied from old_, so the destructor can
    // raise it again without special rights. The limit covers the whole process, so keep the
    // object's scope short.
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &old_);
        // By default SIGXFSZ ends the process. Ignored, it lets a write past the limit fail with
        // EFBIG, which the program can report.
        oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit small = old_;
        small.rlim_cur = bytes;
        active_ = setrlimit(RLIMIT_FSIZE, &small) == 0;
    }
    ~FileSizeLimit() {
        // The limit goes back before the handler, so the small limit is never in force with the
        // old signal action.
        setrlimit(RLIMIT_FSIZE, &old_);
        std::signal(SIGXFSZ, oldHandler_);
    }
    // False when setrlimit refused, for example when bytes is above the hard limit. Check it
    // first, or a save that simply succeeds would look like the fault.
    bool active() const { return active_; }

private:
    rlimit old_{};
    void (*oldHandler_)(int) = nullptr;
    bool active_ = false;
};

} // namespace

TEST_F(ShellFixture, ASaveOnAFullDiskSaysSoInWords) {
    Tokno& w = start();
    w.saveFileDialog = [this](const QString&, const QString&) { return path("full.kzc"); };
    // Drops whatever start() recorded, so the exact counts below belong to this save.
    feedback = RecordingFeedback{};
    {
        // The configuration has to be larger than 4096 bytes for the save to break off. The
        // failure is then EFBIG, which the table in the next test maps to the same text as a full
        // disk. The limit ends with this block, before the checks.
        FileSizeLimit limit(4096);
        ASSERT_TRUE(limit.active());
        w.findChild<QAction*>(QStringLiteral("Zapiszjako1"))->trigger();
    }
    EXPECT_EQ(feedback.errorBeeps, 1);
    EXPECT_EQ(feedback.infoBeeps, 0);
    ASSERT_EQ(feedback.errorBoxes.size(), 1);
    const QString box = feedback.errorBoxes[0];
    EXPECT_TRUE(box.startsWith(QStringLiteral("Błąd zapisu pliku full.kzc"))) << box.toStdString();
    EXPECT_TRUE(box.contains(Tr(QStringLiteral("MSG_file_disk_full")))) << box.toStdString();
    EXPECT_FALSE(box.contains(QStringLiteral("Unknown error")));
    // No partly written file may stay under the chosen name.
    EXPECT_FALSE(QFile::exists(path("full.kzc")));
    EXPECT_TRUE(w.askFileName);

    // A folder that does not exist, in English this time.
    TextTable::instance().setLanguage(Language::English);
    // Needed again, because the first failure left one box and exactly one is expected below.
    feedback = RecordingFeedback{};
    w.saveFileDialog = [this](const QString&, const QString&) { return path("no/such/folder/x.kzc"); };
    w.findChild<QAction*>(QStringLiteral("Zapiszjako1"))->trigger();
    ASSERT_EQ(feedback.errorBoxes.size(), 1);
    // The first line names only x.kzc, not the folders leading to it.
    EXPECT_EQ(feedback.errorBoxes[0],
              QStringLiteral("Error writing the file x.kzc\nThe folder does not exist."));
}

// The table fixes which source wins. A known error number beats the system text: ENOSPC with
// "Unknown error" still gives the disk full message. With number 0 and a useless or empty text the
// general message is used, and EIO passes the system's words through.
TEST(FileWriteProblem, NamesTheCauseInWords) {
    LoadProgramTexts(Language::Polish);
    const QString here = QDir::tempPath() + QStringLiteral("/x.kzc");
    struct Case {
        const char* name;
        QString path;
        int osError;
        QString systemText;
        const char* expected;   // a text key, or the system text itself when null
    };
    const Case cases[] = {
        {"no space", here, ENOSPC, QStringLiteral("Unknown error"), "MSG_file_disk_full"},
        {"quota", here, EDQUOT, QString(), "MSG_file_disk_full"},
        {"too large", here, EFBIG, QStringLiteral("File too large"), "MSG_file_disk_full"},
        {"read-only", here, EROFS, QString(), "MSG_file_read_only"},
        {"no permission", here, EACCES, QStringLiteral("Permission denied"), "MSG_file_no_permission"},
        {"no folder", QDir::tempPath() + QStringLiteral("/no/such/x.kzc"), ENOENT, QString(), "MSG_file_no_folder"},
        {"a folder in the file's place", here, EISDIR, QStringLiteral("Is a directory"), "MSG_file_is_folder"},
        {"unknown", here, 0, QStringLiteral("Unknown error"), "MSG_file_write_failed"},
        {"nothing said", here, 0, QString(), "MSG_file_write_failed"},
        {"system words", here, EIO, QStringLiteral("Input/output error"), nullptr},
    };
    for (const Case& c : cases) {
        const QString got = FileWriteProblem(c.path, 100, c.osError, c.systemText);
        const QString want = c.expected ? Tr(QString::fromLatin1(c.expected)) : c.systemText;
        EXPECT_EQ(got, want) << c.name;
        // If a lookup handed back the key itself, got and want could still be equal; this catches
        // that.
        EXPECT_FALSE(got.startsWith(QStringLiteral("MSG_"))) << c.name;
    }
}

// A FIFO chosen in the open dialog is refused at once with the reason: the window does not
// wait for something to write to it, and nothing changes.
TEST_F(ShellFixture, AFifoChosenAsConfigurationIsRefusedAtOnce) {
    Tokno& w = start();
    const QString fifoPath = path("pipe.kzc");
    // A plain open of a FIFO for reading blocks until a writer appears, so a loader that did so
    // would hang inside trigger() below.
    FifoRescue fifo(fifoPath);
    ASSERT_TRUE(fifo.made());
    w.openFileDialog = [&](const QString&, const QString&) { return fifoPath; };
    const QString before = w.currentConfigFile;
    feedback = RecordingFeedback{};
    w.findChild<QAction*>(QStringLiteral("Wczytaj1"))->trigger();
    EXPECT_FALSE(fifo.release());
    EXPECT_EQ(feedback.errorBeeps, 1);
    ASSERT_EQ(feedback.errorBoxes.size(), 1);
    // Here the message carries the full path, unlike the save error above.
    EXPECT_EQ(feedback.errorBoxes[0], FormatText(Tr(QStringLiteral("MSG_file_not_regular")), fifoPath));
    EXPECT_EQ(w.currentConfigFile, before);
}
