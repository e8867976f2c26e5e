// The one routine every file of the program is written through: the path is walked through
// the file system, links are followed only when they may be trusted, and the file is
// replaced whole or not at all.
#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <utility>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "image/config_file.h"
#include "image/file_write.h"
#include "image/texts.h"
#include "support/link_cases.h"
#include "support/page_fixture.h"

using namespace kyr;
using namespace kyr::test;

namespace {

struct FileWriteFixture : ::testing::Test {
    QTemporaryDir dir;
    QString why;

    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        LoadProgramTexts(Language::Polish);
    }
    QString path(const QString& relative) const { return dir.filePath(relative); }
    QString path(const char* relative) const { return dir.filePath(QString::fromUtf8(relative)); }
    bool write(const QString& target, const QByteArray& bytes) {
        why.clear();
        return WriteFileAtomically(target, bytes, &why);
    }
};

// Changing the owner of a link needs root.
#define SKIP_UNLESS_ROOT()                                                                                   \
    if (::geteuid() != 0) GTEST_SKIP() << "not root: links of another user cannot be made (lchown)"

// Restores the current folder when the test ends.
struct CurrentFolder {
    QString before = QDir::currentPath();
    ~CurrentFolder() { QDir::setCurrent(before); }
};

} // namespace

// Every trap the writers of the program are tried against, on the routine itself.
TEST_F(FileWriteFixture, LinkTrapsOnTheRoutine) {
    SKIP_UNLESS_ROOT();
    for (const LinkTrapCase& c : LinkTraps) {
        SCOPED_TRACE(c.name);
        QTemporaryDir base;
        const LinkTrap t = c.lay(base.path(), QStringLiteral("site.kzc"));
        const bool written = write(t.path, "new");
        if (t.refusal) {
            EXPECT_FALSE(written);
            EXPECT_EQ(why, Tr(QString::fromLatin1(t.refusal)));
        } else {
            EXPECT_TRUE(written) << why.toStdString();
            EXPECT_EQ(Contents(t.rightFile), QByteArray("new"));
        }
        if (t.victimBytes.isNull()) EXPECT_FALSE(Exists(t.victim));
        else EXPECT_EQ(Contents(t.victim), t.victimBytes);
        EXPECT_EQ(HiddenFilesBelow(base.path()), QStringList());
    }
}

// The system's rule for links in a shared sticky folder applies to the user's own folder,
// to the last name and to folders in the middle alike; the user's own links there, and
// another user's links in a folder of the user's that is not shared, are followed.
TEST_F(FileWriteFixture, WhoseLinksAreFollowedWhere) {
    SKIP_UNLESS_ROOT();
    ASSERT_TRUE(MakeSharedFolder(path("tmp")));
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("home/sub")));
    ASSERT_TRUE(WriteBytes(path("home/file.txt"), "old"));

    // Our own link in the shared folder, as last name and mid-path.
    ASSERT_TRUE(MakeLink(path("home/file.txt"), path("tmp/mine.txt")));
    ASSERT_TRUE(write(path("tmp/mine.txt"), "1")) << why.toStdString();
    EXPECT_EQ(Contents(path("home/file.txt")), QByteArray("1"));
    ASSERT_TRUE(MakeLink(path("home"), path("tmp/mydir")));
    ASSERT_TRUE(write(path("tmp/mydir/file.txt"), "2")) << why.toStdString();
    EXPECT_EQ(Contents(path("home/file.txt")), QByteArray("2"));

    // Another user's, in the shared folder: refused, whatever the link is.
    ASSERT_TRUE(MakeLink(path("home/file.txt"), path("tmp/theirs.txt")));
    ASSERT_TRUE(GiveToOtherUser(path("tmp/theirs.txt")));
    EXPECT_FALSE(write(path("tmp/theirs.txt"), "3"));
    EXPECT_EQ(why, Tr(QStringLiteral("MSG_file_link_shared")));
    // ... also as the second link of a chain that starts with one of ours.
    ASSERT_TRUE(MakeLink(path("tmp/theirs.txt"), path("home/to-theirs.txt")));
    EXPECT_FALSE(write(path("home/to-theirs.txt"), "3"));
    EXPECT_EQ(why, Tr(QStringLiteral("MSG_file_link_shared")));
    // ... and a folder link of theirs, with a relative target.
    ASSERT_TRUE(MakeLink(QStringLiteral("../home/sub"), path("tmp/theirdir")));
    ASSERT_TRUE(GiveToOtherUser(path("tmp/theirdir")));
    EXPECT_FALSE(write(path("tmp/theirdir/new.txt"), "3"));
    EXPECT_EQ(why, Tr(QStringLiteral("MSG_file_link_shared")));
    EXPECT_FALSE(Exists(path("home/sub/new.txt")));
    EXPECT_EQ(Contents(path("home/file.txt")), QByteArray("2"));

    // Another user's link in our own folder that is not shared: ours to keep or remove,
    // so followed, as the system follows it.
    ASSERT_TRUE(MakeLink(path("home/file.txt"), path("home/given.txt")));
    ASSERT_TRUE(GiveToOtherUser(path("home/given.txt")));
    ASSERT_TRUE(write(path("home/given.txt"), "4")) << why.toStdString();
    EXPECT_EQ(Contents(path("home/file.txt")), QByteArray("4"));

    // A shared folder of another user: the older rule names the folder that is not ours.
    ASSERT_TRUE(MakeSharedFolder(path("public")));
    ASSERT_TRUE(GiveToOtherUser(path("public")));
    ASSERT_TRUE(MakeLink(path("home"), path("public/docs")));
    ASSERT_TRUE(GiveToOtherUser(path("public/docs")));
    EXPECT_FALSE(write(path("public/docs/file.txt"), "5"));
    EXPECT_EQ(why, Tr(QStringLiteral("MSG_file_link_foreign")));
    EXPECT_EQ(Contents(path("home/file.txt")), QByteArray("4"));
    EXPECT_EQ(HiddenFilesBelow(dir.path()), QStringList());
}

// Relative links lead from the folder they lie in, ".." to its real parent; a relative
// path starts at the current folder.
TEST_F(FileWriteFixture, RelativeLinksAndPathsAreWalkedThroughTheFileSystem) {
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("a/b/c")));
    ASSERT_TRUE(WriteBytes(path("a/x.txt"), "right"));
    ASSERT_TRUE(WriteBytes(path("x.txt"), "wrong"));
    // link -> a/b/c; inside, y -> ../../x.txt: from c that is a/x.txt.
    ASSERT_TRUE(MakeLink(QStringLiteral("a/b/c"), path("link")));
    ASSERT_TRUE(MakeLink(QStringLiteral("../../x.txt"), path("a/b/c/y.txt")));
    ASSERT_TRUE(write(path("link/y.txt"), "1")) << why.toStdString();
    EXPECT_EQ(Contents(path("a/x.txt")), QByteArray("1"));
    EXPECT_EQ(Contents(path("x.txt")), QByteArray("wrong"));
    // ".." in the path itself, after a folder link, is the link target's parent too.
    ASSERT_TRUE(write(path("link/../z.txt"), "2")) << why.toStdString();
    EXPECT_EQ(Contents(path("a/b/z.txt")), QByteArray("2"));
    EXPECT_FALSE(Exists(path("z.txt")));
    // A link whose target holds a link to a folder and "." and "//".
    ASSERT_TRUE(MakeLink(QStringLiteral(".//link/./y.txt"), path("w.txt")));
    ASSERT_TRUE(write(path("w.txt"), "3")) << why.toStdString();
    EXPECT_EQ(Contents(path("a/x.txt")), QByteArray("3"));
    EXPECT_TRUE(IsLink(path("w.txt")));

    CurrentFolder keep;
    ASSERT_TRUE(QDir::setCurrent(path("a/b")));
    ASSERT_TRUE(write(QStringLiteral("c/rel.txt"), "4")) << why.toStdString();
    EXPECT_EQ(Contents(path("a/b/c/rel.txt")), QByteArray("4"));
    ASSERT_TRUE(write(QStringLiteral("../up.txt"), "5")) << why.toStdString();
    EXPECT_EQ(Contents(path("a/up.txt")), QByteArray("5"));
    EXPECT_EQ(HiddenFilesBelow(dir.path()), QStringList());
}

// Chains: up to the system's 40 links are followed; one more is taken for a loop. A link
// that leads to nothing is refused, directly, through a missing folder and at the end of a
// chain; a missing folder in the path itself is "no folder".
TEST_F(FileWriteFixture, ChainsLoopsAndLinksToNothing) {
    ASSERT_TRUE(WriteBytes(path("end.txt"), "old"));
    QString previous = path("end.txt");
    for (int k = 1; k <= 41; ++k) {
        const QString link = path(QStringLiteral("l%1").arg(k));
        ASSERT_TRUE(MakeLink(previous, link));
        previous = link;
    }
    ASSERT_TRUE(write(path("l40"), "forty")) << why.toStdString();
    EXPECT_EQ(Contents(path("end.txt")), QByteArray("forty"));
    EXPECT_FALSE(write(path("l41"), "x"));
    EXPECT_EQ(why, Tr(QStringLiteral("MSG_file_link_loop")));
    EXPECT_EQ(Contents(path("end.txt")), QByteArray("forty"));

    ASSERT_TRUE(MakeLink(path("missing/file.txt"), path("to-missing-folder.txt")));
    EXPECT_FALSE(write(path("to-missing-folder.txt"), "x"));
    EXPECT_EQ(why, Tr(QStringLiteral("MSG_file_link_dangling")));
    ASSERT_TRUE(MakeLink(QStringLiteral("nothing.txt"), path("dangling.txt")));
    ASSERT_TRUE(MakeLink(QStringLiteral("dangling.txt"), path("to-dangling.txt")));
    EXPECT_FALSE(write(path("to-dangling.txt"), "x"));
    EXPECT_EQ(why, Tr(QStringLiteral("MSG_file_link_dangling")));
    EXPECT_FALSE(Exists(path("nothing.txt")));
    EXPECT_FALSE(Exists(path("missing")));

    EXPECT_FALSE(write(path("missing/file.txt"), "x"));
    EXPECT_EQ(why, Tr(QStringLiteral("MSG_file_no_folder")));
    ASSERT_TRUE(MakeLink(path("missing"), path("folder-link")));
    EXPECT_FALSE(write(path("folder-link/file.txt"), "x"));
    EXPECT_FALSE(Exists(path("missing")));
    EXPECT_EQ(HiddenFilesBelow(dir.path()), QStringList());
}

// A folder is never written over, whether named directly, with a trailing "/", or
// through a link; nothing is left behind.
TEST_F(FileWriteFixture, FoldersAreNotFiles) {
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("folder")));
    ASSERT_TRUE(MakeLink(path("folder"), path("folder-link")));
    const std::pair<QString, const char*> cases[] = {
        {path("folder"), "MSG_file_is_folder"},       {path("folder") + u'/', "MSG_file_is_folder"},
        {path("folder-link"), "MSG_file_is_folder"},  {path("folder/.."), "MSG_file_is_folder"},
        {QStringLiteral("/"), "MSG_file_is_folder"},  {path("new") + u'/', "MSG_file_no_folder"},
    };
    for (const auto& [target, expected] : cases) {
        SCOPED_TRACE(target.toStdString());
        EXPECT_FALSE(write(target, "x"));
        EXPECT_EQ(why, Tr(QString::fromLatin1(expected)));
    }
    EXPECT_TRUE(QFileInfo(path("folder")).isDir());
    EXPECT_TRUE(IsLink(path("folder-link")));
    EXPECT_FALSE(Exists(path("new")));
    EXPECT_EQ(HiddenFilesBelow(dir.path()), QStringList());
}

// Rights: a secret file is its owner's alone, a plain one keeps the rights of the file it
// replaces or gets what the umask leaves; the temporary name never reaches past the
// system's limit on a name.
TEST_F(FileWriteFixture, RightsAndLongNames) {
    const mode_t oldMask = ::umask(027);
    struct stat st {};
    ASSERT_TRUE(WriteFile(path("plain.txt"), "p", FileRights::AsBefore, &why)) << why.toStdString();
    ASSERT_EQ(::stat(QFile::encodeName(path("plain.txt")).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, mode_t(0640));
    ASSERT_EQ(::chmod(QFile::encodeName(path("plain.txt")).constData(), 0604), 0);
    ASSERT_TRUE(WriteFile(path("plain.txt"), "q", FileRights::AsBefore, &why));
    ASSERT_EQ(::stat(QFile::encodeName(path("plain.txt")).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, mode_t(0604));
    ASSERT_TRUE(WriteFile(path("plain.txt"), "s", FileRights::OwnerOnly, &why));
    ASSERT_EQ(::stat(QFile::encodeName(path("plain.txt")).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, mode_t(0600));
    ::umask(oldMask);

    const QString longName = path(QString(250, u'n'));
    ASSERT_TRUE(write(longName, "long")) << why.toStdString();
    EXPECT_EQ(Contents(longName), QByteArray("long"));
    EXPECT_EQ(HiddenFilesBelow(dir.path()), QStringList());
}

// A write that fails halfway (the bytes do not fit) leaves the old file and no temporary
// file; a folder without write rights is refused for a plain user (root may write anyway).
TEST_F(FileWriteFixture, AFailedWriteLeavesTheOldFileAndNoTemporary) {
    ASSERT_TRUE(WriteBytes(path("keep.txt"), "old"));
    if (::geteuid() != 0) {
        ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("ro")));
        ASSERT_EQ(::chmod(QFile::encodeName(path("ro")).constData(), 0500), 0);
        EXPECT_FALSE(write(path("ro/new.txt"), "x"));
        EXPECT_EQ(why, Tr(QStringLiteral("MSG_file_no_permission")));
        ASSERT_EQ(::chmod(QFile::encodeName(path("ro")).constData(), 0700), 0);
    }
    bool written = true;
    {
        // Files of this process may not grow beyond 4 KiB meanwhile: a disk that is full.
        rlimit old{};
        ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
        const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit small = old;
        small.rlim_cur = 4096;
        ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
        written = write(path("keep.txt"), QByteArray(1 << 20, 'b'));
        ::setrlimit(RLIMIT_FSIZE, &old);
        std::signal(SIGXFSZ, oldHandler);
    }
    EXPECT_FALSE(written);
    EXPECT_EQ(why, Tr(QStringLiteral("MSG_file_disk_full")));
    EXPECT_EQ(Contents(path("keep.txt")), QByteArray("old"));
    EXPECT_EQ(HiddenFilesBelow(dir.path()), QStringList());
}
