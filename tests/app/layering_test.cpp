// No include runs upward: image < protocol < link < widgets < pages, online, logic, radio < app.
#include <gtest/gtest.h>

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <map>

namespace {

int rankOf(const QString& folder) {
    static const std::map<QString, int> ranks = {
        {QStringLiteral("image"), 0},  {QStringLiteral("protocol"), 1}, {QStringLiteral("link"), 2},
        {QStringLiteral("widgets"), 3}, {QStringLiteral("pages"), 4},  {QStringLiteral("online"), 4},
        {QStringLiteral("logic"), 4},  {QStringLiteral("radio"), 4},   {QStringLiteral("app"), 5},
    };
    // Returns -1 for an unknown folder, which is an error for a source file but is skipped for an
    // include.
    const auto it = ranks.find(folder);
    return it == ranks.end() ? -1 : it->second;
}

TEST(Layering, NoIncludeRunsUpward) {
    const QString src = QStringLiteral(KYR_SOURCE_DIR "/src/");
    // MultilineOption lets ^ match at every line start. Includes without a folder do not match.
    const QRegularExpression include(QStringLiteral("^#include \"([a-z_]+)/"), QRegularExpression::MultilineOption);
    int files = 0;
    QDirIterator it(src, {QStringLiteral("*.h"), QStringLiteral("*.cpp")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        // For pages/zones/zones_page.h this gives "pages". A file directly in src gives its own
        // name and fails the rank check.
        const QString folder = path.mid(src.size()).section(u'/', 0, 0);
        const int rank = rankOf(folder);
        ASSERT_GE(rank, 0) << path.toStdString() << ": a folder the layering does not know";
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(f.readAll());
        ++files;
        for (auto m = include.globalMatch(text); m.hasNext();) {
            const QString target = m.next().captured(1);
            const int targetRank = rankOf(target);
            if (targetRank < 0) continue;   // a library's own folder
            // Equal ranks pass, so pages may include online; protocol (1) including widgets (3)
            // fails.
            EXPECT_LE(targetRank, rank) << path.mid(src.size()).toStdString() << " includes " << target.toStdString();
        }
    }
    // A wrong source path would find no files and pass without checking anything.
    EXPECT_GT(files, 50);
}

} // namespace
