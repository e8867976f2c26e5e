/*
 * Each layout builds real folders, files and links under a base folder and returns a LinkTrap
 * saying what to save to, what must stay untouched and which refusal, if any, to expect. Ownership
 * is changed last, once the link exists, and only on the link or folder itself, so the files
 * behind it keep their owner. Setup steps are checked with EXPECT_TRUE, so a failed step marks the
 * test failed but the trap is still returned. A separate scan finds dot files left behind.
 */
#include "support/link_cases.h"

#include <QDirIterator>

namespace kyr::test {

QStringList HiddenFilesBelow(const QString& folder) {
    QStringList found;
    // Without QDir::Hidden the dot files would be skipped; QDir::System also lists links that lead
    // nowhere.
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (it.fileName().startsWith(u'.')) found << path;
    }
    return found;
}

LinkTrap ForeignLinkInOwnSharedFolder(const QString& base, const QString& fileName) {
    LinkTrap t;
    const QString shared = base + QStringLiteral("/tmp");
    EXPECT_TRUE(MakeSharedFolder(shared));
    t.victim = base + QStringLiteral("/victim/") + fileName;
    t.victimBytes = "the user's own file";
    EXPECT_TRUE(WriteBytes(t.victim, t.victimBytes));
    t.path = shared + u'/' + fileName;
    EXPECT_TRUE(MakeLink(t.victim, t.path));
    EXPECT_TRUE(GiveToOtherUser(t.path));
    t.refusal = "MSG_file_link_shared";
    return t;
}

namespace {

LinkTrap ParentLink(const QString& base, const QString& fileName, bool fileWhereTheTextLeads) {
    LinkTrap t;
    EXPECT_TRUE(QDir(base).mkpath(QStringLiteral("top/deep")));
    EXPECT_TRUE(MakeLink(QStringLiteral("top/deep"), base + QStringLiteral("/via")));
    // With base /b and name f, /b/via/f is really /b/top/deep/f, whose "../f" leads to /b/top/f.
    // Joining the text instead gives /b/via/../f, shortened to /b/f, the victim.
    EXPECT_TRUE(MakeLink(QStringLiteral("../") + fileName, base + QStringLiteral("/top/deep/") + fileName));
    t.rightFile = base + QStringLiteral("/top/") + fileName;
    EXPECT_TRUE(WriteBytes(t.rightFile, "old"));
    t.victim = base + u'/' + fileName;
    if (fileWhereTheTextLeads) {
        t.victimBytes = "another file of the user's";
        EXPECT_TRUE(WriteBytes(t.victim, t.victimBytes));
    }
    t.path = base + QStringLiteral("/via/") + fileName;
    // LinkTrap gives this pointer no default, so every layout has to set it, even to null.
    t.refusal = nullptr;
    return t;
}

LinkTrap ForeignFolderLink(const QString& base, const QString& fileName, bool sharedFolder) {
    LinkTrap t;
    const QString folder = base + (sharedFolder ? QStringLiteral("/tmp") : QStringLiteral("/theirs"));
    if (sharedFolder) {
        EXPECT_TRUE(MakeSharedFolder(folder));
    } else {
        EXPECT_TRUE(QDir().mkpath(folder));
        EXPECT_TRUE(GiveToOtherUser(folder));
    }
    const QString home = base + QStringLiteral("/home");
    EXPECT_TRUE(QDir().mkpath(home));
    EXPECT_TRUE(MakeLink(home, folder + QStringLiteral("/docs")));
    EXPECT_TRUE(GiveToOtherUser(folder + QStringLiteral("/docs")));
    t.path = folder + QStringLiteral("/docs/") + fileName;
    // Not created here: victimBytes stays null, so a save through docs would show as a new file in
    // home.
    t.victim = home + u'/' + fileName;
    t.refusal = sharedFolder ? "MSG_file_link_shared" : "MSG_file_link_foreign";
    return t;
}

} // namespace

LinkTrap ParentLinkThroughFolderLink(const QString& base, const QString& fileName) {
    return ParentLink(base, fileName, true);
}

LinkTrap ParentLinkWithNothingBesideIt(const QString& base, const QString& fileName) {
    return ParentLink(base, fileName, false);
}

LinkTrap ForeignFolderLinkInSharedFolder(const QString& base, const QString& fileName) {
    return ForeignFolderLink(base, fileName, true);
}

LinkTrap ForeignFolderLinkInTheirFolder(const QString& base, const QString& fileName) {
    return ForeignFolderLink(base, fileName, false);
}

// Only the folder of the target is made, so a writer that followed the link could create the
// victim.
LinkTrap ForeignDanglingLink(const QString& base, const QString& fileName) {
    LinkTrap t;
    EXPECT_TRUE(QDir(base).mkpath(QStringLiteral("own")));
    EXPECT_TRUE(QDir(base).mkpath(QStringLiteral("elsewhere")));
    t.victim = base + QStringLiteral("/elsewhere/") + fileName;
    t.path = base + QStringLiteral("/own/") + fileName;
    EXPECT_TRUE(MakeLink(t.victim, t.path));
    EXPECT_TRUE(GiveToOtherUser(t.path));
    t.refusal = "MSG_file_link_dangling";
    return t;
}

} // namespace kyr::test
