#pragma once
// The program's text table: every text shown to the user is fetched by its identifier
// ("IDS_" and a number, or a caption key of our own) from the active language. A text
// missing in the active language falls back to Polish, then to the identifier itself,
// never to an empty label.
//
// data/lang_strings.sil is UTF-8. One block per identifier, one line per language:
//     # a comment
//     [IDS_4]
//     pl = Błąd
//     en = Error
//     sk = Chyba
// Leading and trailing blanks of a text are dropped; write \s for a kept blank, \n for a
// line break and \\ for a backslash.
#include <array>
#include <cstdint>
#include <mutex>
#include <shared_mutex>

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>

namespace kyr {

enum class Language { Polish = 1, English = 2, Slovak = 7 };

class TextTable : public QObject {
    Q_OBJECT
public:
    static TextTable& instance();

    // Adds the file's texts to the table; false when it cannot be read. A file whose bytes
    // were the last added (nothing set since) is not parsed again and signals nothing.
    bool load(const QString& path);
    // Parses text in the file's format (used by load and by tests).
    void loadFromText(const QString& text);
    // Sets one text, e.g. a default that a page supplies before the file is read.
    void set(const QString& id, Language lang, const QString& text);

    Language language() const;
    void setLanguage(Language lang);

    QString text(const QString& id) const;
    bool contains(const QString& id, Language lang) const;
    // The text of one language as listed, empty ones included; false when the language
    // has no entry for the identifier.
    bool find(const QString& id, Language lang, QString& text) const;

Q_SIGNALS:
    // The active language changed, or texts were loaded: every window shows its texts anew.
    void languageChanged();

private:
    // The communication thread fetches its texts while the window thread may load or
    // switch languages.
    void parse(const QString& text, const QByteArray& digest);
    mutable std::shared_mutex lock_;
    // Digests of the files whose texts the table holds as they were added.
    QSet<QByteArray> loaded_;
    Language language_ = Language::Polish;
    // The three languages' texts of one identifier side by side: a table of some 7000
    // identifiers costs a third of what a map per identifier did.
    struct Entry {
        std::array<QString, 3> texts;
        uint8_t listedMask = 0;   // languages the file lists, empty texts included
        static int slot(Language lang);
        void set(Language lang, const QString& text);
        QString value(Language lang) const;
        bool listed(Language lang) const;
    };
    QHash<QString, Entry> texts_;
};

// Shorthands: Tr("IDS_4") and Ids(4).
QString Tr(const QString& id);
// Tr() of an identifier written as a narrow literal.
inline QString TrId(const char* id) { return Tr(QString::fromLatin1(id)); }
QString Ids(int number);
// The identifier Ids(number) looks up ("IDS_186").
QString IdsKey(int number);
// The text of `id` with its "%1" replaced by n ("Wejście %1" and 3: "Wejście 3").
QString TrNumbered(const char* id, int n);

} // namespace kyr
