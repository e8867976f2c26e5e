#pragma once
// Links in the way of a file the installer saves: a chain of two links to a file, a link
// to nothing, and another user's link in a shared sticky folder. The tests run as root, so
// "another user" is an owner set by chown.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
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

} // namespace kyr::test
