#pragma once
// Links in the way of a file the installer saves: a chain of two links to a file, a link
// to nothing, another user's link in a shared sticky folder, and the traps every writer of
// the program is tried against (LinkTraps). The tests run as root, so "another user" is an
// owner set by chown.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QString>

namespace kyr::test {

// An owner the tests never run as.
constexpr uid_t OtherLinkUser = 54321;

inline bool IsLink(const QString& path) {
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 && S_ISLNK(st.st_mode);
}

inline bool Exists(const QString& path) {
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0;
}

inline QByteArray Contents(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

inline bool MakeLink(const QString& target, const QString& link) {
    return ::symlink(QFile::encodeName(target).constData(), QFile::encodeName(link).constData()) == 0;
}

// first -> second -> file, with the file holding "old" and the second link in a folder of
// its own.
struct LinkChain {
    QString first, second, file;

    LinkChain(const QString& folder, const QString& name) {
        QDir(folder).mkpath(QStringLiteral("real"));
        QDir(folder).mkpath(QStringLiteral("middle"));
        file = folder + QStringLiteral("/real/") + name;
        second = folder + QStringLiteral("/middle/") + name;
        first = folder + u'/' + name;
        QFile f(file);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("old");
        f.close();
        EXPECT_TRUE(MakeLink(file, second));
        EXPECT_TRUE(MakeLink(second, first));
    }
    // Both links stayed links and the file behind them holds `bytes` (checked by size
    // when only the size is known).
    void expectWritten(qsizetype size) const {
        EXPECT_TRUE(IsLink(first));
        EXPECT_TRUE(IsLink(second));
        EXPECT_EQ(Contents(file).size(), size);
    }
};

// A link to a file that does not exist: the link, and where it points.
struct DanglingLink {
    QString link, target;

    DanglingLink(const QString& folder, const QString& name) {
        QDir(folder).mkpath(QStringLiteral("elsewhere"));
        target = folder + QStringLiteral("/elsewhere/") + name;
        link = folder + QStringLiteral("/dangling-") + name;
        EXPECT_TRUE(MakeLink(target, link));
    }
    void expectNothingWritten() const {
        EXPECT_TRUE(IsLink(link));
        EXPECT_FALSE(Exists(target));
    }
};

// A shared sticky folder another user owns, holding that user's link to a file of ours.
struct ForeignLink {
    QString folder, link, target;

    ForeignLink(const QString& base, const QString& name) {
        folder = base + QStringLiteral("/shared");
        QDir(base).mkpath(QStringLiteral("shared"));
        QDir(base).mkpath(QStringLiteral("mine"));
        target = base + QStringLiteral("/mine/") + name;
        QFile f(target);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("mine");
        f.close();
        link = folder + u'/' + name;
        EXPECT_TRUE(MakeLink(target, link));
        EXPECT_EQ(::lchown(QFile::encodeName(link).constData(), OtherLinkUser, OtherLinkUser), 0);
        EXPECT_EQ(::chown(QFile::encodeName(folder).constData(), OtherLinkUser, OtherLinkUser), 0);
        EXPECT_EQ(::chmod(QFile::encodeName(folder).constData(), 01777), 0);
    }
    void expectNothingWritten() const {
        EXPECT_TRUE(IsLink(link));
        EXPECT_EQ(Contents(target), QByteArray("mine"));
    }
};

// Gives a file, folder or link (not what a link points at) to OtherLinkUser.
inline bool GiveToOtherUser(const QString& path) {
    return ::lchown(QFile::encodeName(path).constData(), OtherLinkUser, OtherLinkUser) == 0;
}

// A folder where anyone may create files, the sticky bit set, as the system's temporary
// folder is; it belongs to whoever runs the test.
inline bool MakeSharedFolder(const QString& path) {
    return QDir().mkpath(path) && ::chmod(QFile::encodeName(path).constData(), 01777) == 0;
}

inline bool WriteBytes(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// Hidden files (a writer's temporary names start with a dot) anywhere below `folder`,
// links not followed.
QStringList HiddenFilesBelow(const QString& folder);

// How a save may be misled by links, laid out in a folder of its own around one file
// name. The tests run as root; "another user" is OtherLinkUser, set with lchown.
struct LinkTrap {
    QString path;              // what the writer is given
    QString victim;            // a file that must not change (or not come to exist)
    QByteArray victimBytes;    // what it holds; null when it does not exist
    QString rightFile;         // the file a save that is accepted must replace ("old" before)
    const char* refusal;       // the text key of the refusal, or null when the save is accepted
};

struct LinkTrapCase {
    const char* name;
    LinkTrap (*lay)(const QString& base, const QString& fileName);
};

// Another user's link in a shared sticky folder the user owns, to a file of the user's.
LinkTrap ForeignLinkInOwnSharedFolder(const QString& base, const QString& fileName);
// A folder reached through a link, holding "name -> ../name": the ".." is the real parent
// (base/top), not the folder the path names as text (base), where another file lies.
LinkTrap ParentLinkThroughFolderLink(const QString& base, const QString& fileName);
// The same with nothing where the text would lead: the chain is valid, not dangling.
LinkTrap ParentLinkWithNothingBesideIt(const QString& base, const QString& fileName);
// base/shared/docs -> base/home: another user's folder link in the middle of the path, in
// a shared sticky folder.
LinkTrap ForeignFolderLinkInSharedFolder(const QString& base, const QString& fileName);
// The same in a folder of that other user (not shared).
LinkTrap ForeignFolderLinkInTheirFolder(const QString& base, const QString& fileName);
// Another user's link to a file that does not exist, in the user's own folder.
LinkTrap ForeignDanglingLink(const QString& base, const QString& fileName);

inline const LinkTrapCase LinkTraps[] = {
    {"another user's link in the user's own shared sticky folder", &ForeignLinkInOwnSharedFolder},
    {"a '..' link inside a folder reached through a link", &ParentLinkThroughFolderLink},
    {"a '..' link inside a folder reached through a link, nothing where the text leads", &ParentLinkWithNothingBesideIt},
    {"another user's folder link mid-path in a shared sticky folder", &ForeignFolderLinkInSharedFolder},
    {"another user's folder link mid-path in that user's folder", &ForeignFolderLinkInTheirFolder},
    {"another user's link to nothing", &ForeignDanglingLink},
};

} // namespace kyr::test
