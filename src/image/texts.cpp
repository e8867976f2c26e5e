#include "image/texts.h"

#include <QCryptographicHash>
#include <QFile>
#include <QStringList>

#include "image/thread_text_table.h"

namespace kyr {

TextTable& TextTable::instance() {
    static TextTable table;
    return table;
}

namespace {
QString unescape(QStringView raw) {
    if (!raw.contains(u'\\')) return raw.toString();
    QString out;
    out.reserve(raw.size());
    for (qsizetype k = 0; k < raw.size(); ++k) {
        if (raw[k] == u'\\' && k + 1 < raw.size()) {
            const QChar next = raw[++k];
            if (next == u'n') out += u'\n';
            else if (next == u's') out += u' ';
            else out += next;
        } else {
            out += raw[k];
        }
    }
    return out;
}
int languageOf(QStringView code) {
    if (code == u"pl") return int(Language::Polish);
    if (code == u"en") return int(Language::English);
    if (code == u"sk") return int(Language::Slovak);
    return 0;
}
} // namespace

int TextTable::Entry::slot(Language lang) {
    switch (lang) {
    case Language::Polish: return 0;
    case Language::English: return 1;
    case Language::Slovak: return 2;
    }
    return -1;
}

void TextTable::Entry::set(Language lang, const QString& text) {
    const int k = slot(lang);
    if (k < 0) return;
    texts[size_t(k)] = text;
    listedMask |= uint8_t(1u << k);
}

QString TextTable::Entry::value(Language lang) const {
    const int k = slot(lang);
    return k < 0 ? QString() : texts[size_t(k)];
}

bool TextTable::Entry::listed(Language lang) const {
    const int k = slot(lang);
    return k >= 0 && (listedMask & (1u << k)) != 0;
}

bool TextTable::load(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return false;
    const QByteArray bytes = file.readAll();
    // The start reads the built-in copy and then the data folder's file, which is most
    // often the same text: a text already added (and nothing set since) would change
    // nothing, and each parse and relabelling of every window costs start-up time.
    const QByteArray digest = QCryptographicHash::hash(bytes, QCryptographicHash::Sha1);
    {
        std::shared_lock lock(lock_);
        if (loaded_.contains(digest)) return true;
    }
    parse(QString::fromUtf8(bytes), digest);
    return true;
}

void TextTable::loadFromText(const QString& text) { parse(text, QByteArray()); }

void TextTable::parse(const QString& text, const QByteArray& digest) {
    {
        std::unique_lock lock(lock_);
        // Texts of another source may have replaced some of those loaded before.
        loaded_.clear();
        if (!digest.isEmpty()) loaded_.insert(digest);
        // Lines are read in place, without a copy of each line and of its parts: the
        // text is parsed at every start.
        QStringView current;
        // The entry of the current section, looked up once for all its languages (no other
        // entry is added while it is in use, so it stays where it is).
        Entry* entry = nullptr;
        const QStringView all(text);
        texts_.reserve(texts_.size() + all.count(u'[') + 1);
        qsizetype start = 0;
        while (start <= all.size()) {
            qsizetype end = all.indexOf(u'\n', start);
            if (end < 0) end = all.size();
            const QStringView line = all.mid(start, end - start).trimmed();
            start = end + 1;
            if (line.isEmpty() || line.startsWith(u'#')) continue;
            if (line.startsWith(u'[') && line.endsWith(u']')) {
                current = line.mid(1, line.size() - 2).trimmed();
                entry = nullptr;
                continue;
            }
            const qsizetype eq = line.indexOf(u'=');
            if (current.isEmpty() || eq < 0) continue;
            const int lang = languageOf(line.left(eq).trimmed());
            if (lang == 0) continue;
            if (!entry) entry = &texts_[current.toString()];
            entry->set(Language(lang), unescape(line.mid(eq + 1).trimmed()));
        }
    }
    // Windows built before the file was read show its texts now.
    Q_EMIT languageChanged();
}

void TextTable::set(const QString& id, Language lang, const QString& text) {
    std::unique_lock lock(lock_);
    loaded_.clear();
    texts_[id].set(lang, text);
}

Language TextTable::language() const {
    std::shared_lock lock(lock_);
    return language_;
}

void TextTable::setLanguage(Language lang) {
    {
        std::unique_lock lock(lock_);
        if (lang == language_) return;
        language_ = lang;
    }
    Q_EMIT languageChanged();
}

QString TextTable::text(const QString& id) const {
    std::shared_lock lock(lock_);
    const auto it = texts_.constFind(id);
    if (it == texts_.constEnd()) return id;
    const QString active = it->value(language_);
    if (!active.isEmpty()) return active;
    const QString polish = it->value(Language::Polish);
    return polish.isEmpty() ? id : polish;
}

bool TextTable::contains(const QString& id, Language lang) const {
    std::shared_lock lock(lock_);
    const auto it = texts_.constFind(id);
    return it != texts_.constEnd() && !it->value(lang).isEmpty();
}

bool TextTable::find(const QString& id, Language lang, QString& text) const {
    std::shared_lock lock(lock_);
    const auto it = texts_.constFind(id);
    if (it == texts_.constEnd()) return false;
    if (!it->listed(lang)) return false;
    text = it->value(lang);
    return true;
}

namespace {
thread_local const TextTable* threadTable = nullptr;
} // namespace

ThreadTextTable::ThreadTextTable(const TextTable& table) : previous_(threadTable) { threadTable = &table; }
ThreadTextTable::~ThreadTextTable() { threadTable = previous_; }

QString Tr(const QString& id) { return (threadTable ? *threadTable : TextTable::instance()).text(id); }
QString IdsKey(int number) { return QStringLiteral("IDS_") + QString::number(number); }
QString Ids(int number) { return Tr(IdsKey(number)); }
QString TrNumbered(const char* id, int n) {
    return Tr(QString::fromLatin1(id)).replace(QStringLiteral("%1"), QString::number(n));
}

} // namespace kyr
