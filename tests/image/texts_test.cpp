#include <gtest/gtest.h>

#include <QFile>
#include <QSet>
#include <QSignalSpy>
#include <QStringList>
#include <QTemporaryDir>

#include "image/texts.h"

using namespace kyr;

TEST(TextTable, LookupFallbackAndEscapes) {
    TextTable& t = TextTable::instance();
    const Language before = t.language();
    t.loadFromText(QStringLiteral(
        "# comment\n[IDS_90001]\npl = Plik zapisany, Nazwa:\\s\nen = File saved, Name:\\s\n"
        "[IDS_90002]\npl = Tylko po polsku\n[IDS_90003]\npl = a\\\\b\\nc\nxx = ignored\n"));
    t.setLanguage(Language::English);
    EXPECT_EQ(Ids(90001), QStringLiteral("File saved, Name: "));
    EXPECT_EQ(Ids(90002), QStringLiteral("Tylko po polsku"));   // falls back to Polish
    EXPECT_EQ(Tr(QStringLiteral("NO_SUCH_ID")), QStringLiteral("NO_SUCH_ID"));
    t.setLanguage(Language::Polish);
    EXPECT_EQ(Ids(90003), QStringLiteral("a\\b\nc"));
    QSignalSpy spy(&t, &TextTable::languageChanged);
    t.setLanguage(Language::Slovak);
    t.setLanguage(Language::Slovak);
    EXPECT_EQ(spy.count(), 1);
    t.setLanguage(before);
}

// Each identifier stands once in the program's text file: a second block would silently
// replace the first one's texts (merges of the file keep both sides' blocks).
TEST(TextTable, EveryIdentifierOfTheTextFileStandsOnce) {
    QFile file(QStringLiteral(KYR_SOURCE_DIR "/data/lang_strings.sil"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QSet<QString> seen;
    QStringList twice;
    for (const QByteArray& raw : file.readAll().split('\n')) {
        const QString line = QString::fromUtf8(raw).trimmed();
        if (!line.startsWith(u'[') || !line.endsWith(u']')) continue;
        if (seen.contains(line)) twice << line;
        seen.insert(line);
    }
    EXPECT_TRUE(twice.isEmpty()) << twice.join(u' ').toStdString();
}

// Texts the program shows word for word, as the program's text file gives them.
TEST(TextTable, TheTextFileGivesTheProgramsWords) {
    struct Case {
        const char* id;
        const char* polish;
        const char* english;
    };
    const Case cases[] = {
        {"IDS_185", "Jest", "Yes"},
        {"IDS_186", "Brak", "Missing"},
    };
    TextTable& t = TextTable::instance();
    ASSERT_TRUE(t.load(QStringLiteral(KYR_SOURCE_DIR "/data/lang_strings.sil")));
    for (const Case& c : cases) {
        QString text;
        EXPECT_TRUE(t.find(QString::fromLatin1(c.id), Language::Polish, text) && text == QString::fromUtf8(c.polish))
            << c.id << " pl: " << text.toStdString();
        EXPECT_TRUE(t.find(QString::fromLatin1(c.id), Language::English, text) && text == QString::fromUtf8(c.english))
            << c.id << " en: " << text.toStdString();
    }
}

namespace {
QString writeTextFile(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes) {
    const QString path = dir.filePath(name);
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly)) return {};
    f.write(bytes);
    return path;
}
} // namespace

// The start adds the built-in copy and then the data folder's file, most often the same
// bytes: the second is not parsed again (no second relabelling of every window), while a
// file that differs, or the same file after texts were set by hand, is.
TEST(TextTable, TheSameFileAddedAgainIsNotParsedAgain) {
    TextTable& t = TextTable::instance();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString first = writeTextFile(dir, QStringLiteral("a.sil"), "[IDS_90011]\npl = pierwszy\n");
    const QString copy = writeTextFile(dir, QStringLiteral("b.sil"), "[IDS_90011]\npl = pierwszy\n");
    const QString other = writeTextFile(dir, QStringLiteral("c.sil"), "[IDS_90011]\npl = drugi\n");
    QSignalSpy spy(&t, &TextTable::languageChanged);
    ASSERT_TRUE(t.load(first));
    EXPECT_EQ(spy.count(), 1);
    EXPECT_EQ(Ids(90011), QStringLiteral("pierwszy"));
    ASSERT_TRUE(t.load(first));
    ASSERT_TRUE(t.load(copy));   // other path, same bytes
    EXPECT_EQ(spy.count(), 1);
    ASSERT_TRUE(t.load(other));
    EXPECT_EQ(spy.count(), 2);
    EXPECT_EQ(Ids(90011), QStringLiteral("drugi"));
    ASSERT_TRUE(t.load(first));   // replaces again what the other file changed
    EXPECT_EQ(spy.count(), 3);
    EXPECT_EQ(Ids(90011), QStringLiteral("pierwszy"));
    t.set(QStringLiteral("IDS_90011"), Language::Polish, QStringLiteral("ręcznie"));
    ASSERT_TRUE(t.load(first));
    EXPECT_EQ(spy.count(), 4);
    EXPECT_EQ(Ids(90011), QStringLiteral("pierwszy"));
    t.loadFromText(QStringLiteral("[IDS_90011]\npl = z tekstu\n"));
    ASSERT_TRUE(t.load(first));
    EXPECT_EQ(Ids(90011), QStringLiteral("pierwszy"));
    EXPECT_FALSE(t.load(dir.filePath(QStringLiteral("missing.sil"))));
}

// A language listed with an empty text is found (empty); one not listed is not; the
// active language's empty text falls back to Polish.
TEST(TextTable, ListedEmptyTextsAreFoundAndFallBack) {
    TextTable& t = TextTable::instance();
    const Language before = t.language();
    t.loadFromText(QStringLiteral("[IDS_90021]\npl = Tylko po polsku\nen =\n[IDS_90022]\nsk = Len po slovensky\n"));
    QString text = QStringLiteral("x");
    EXPECT_TRUE(t.find(QStringLiteral("IDS_90021"), Language::English, text));
    EXPECT_TRUE(text.isEmpty());
    EXPECT_FALSE(t.find(QStringLiteral("IDS_90021"), Language::Slovak, text));
    EXPECT_FALSE(t.contains(QStringLiteral("IDS_90021"), Language::English));
    EXPECT_TRUE(t.contains(QStringLiteral("IDS_90022"), Language::Slovak));
    EXPECT_FALSE(t.find(QStringLiteral("IDS_90022"), Language::Polish, text));
    t.setLanguage(Language::English);
    EXPECT_EQ(Ids(90021), QStringLiteral("Tylko po polsku"));
    EXPECT_EQ(Ids(90022), QStringLiteral("IDS_90022"));   // neither English nor Polish: the identifier
    t.setLanguage(Language::Slovak);
    EXPECT_EQ(Ids(90022), QStringLiteral("Len po slovensky"));
    t.setLanguage(before);
}

// Every language line lands in the block it stands under, also when many blocks are read at
// once; a block without a usable line adds no entry.
TEST(TextTable, LinesLandInTheirOwnBlocks) {
    TextTable& t = TextTable::instance();
    QString text;
    for (int n = 0; n < 400; ++n)
        text += QStringLiteral("[IDS_9%1]\npl = p%1\nen = e%1\nsk = s%1\n").arg(1000 + n);
    text += QStringLiteral("[IDS_91900]\n# only a comment\nxx = not a language\n[IDS_91901]\nen = last\n");
    t.loadFromText(text);
    QString found;
    for (int n = 0; n < 400; ++n) {
        const QString id = QStringLiteral("IDS_9%1").arg(1000 + n);
        ASSERT_TRUE(t.find(id, Language::Polish, found)) << id.toStdString();
        EXPECT_EQ(found, QStringLiteral("p%1").arg(1000 + n));
        ASSERT_TRUE(t.find(id, Language::English, found));
        EXPECT_EQ(found, QStringLiteral("e%1").arg(1000 + n));
        ASSERT_TRUE(t.find(id, Language::Slovak, found));
        EXPECT_EQ(found, QStringLiteral("s%1").arg(1000 + n));
    }
    for (Language lang : {Language::Polish, Language::English, Language::Slovak})
        EXPECT_FALSE(t.contains(QStringLiteral("IDS_91900"), lang));
    ASSERT_TRUE(t.find(QStringLiteral("IDS_91901"), Language::English, found));
    EXPECT_EQ(found, QStringLiteral("last"));
}
