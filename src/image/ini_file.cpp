/*
 * Keeps an INI text as a list of rows, each with its original text and, for headers and keys, the
 * names found in it. Parsing fills the list, lookups and changes go through findKey, and serialize
 * joins the row texts again. The text of a row is what gets saved; section and key serve only for
 * searching, so a change must go into the text. Values are not stored apart but cut out of the row
 * at each read.
 */
#include "image/ini_file.h"

#include <QFile>
#include <QStringDecoder>

#include "image/config_file.h"
#include "image/text_fields.h"

namespace kyr {

namespace {

bool sameName(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

bool isComment(const QString& trimmed) { return trimmed.startsWith(u';') || trimmed.startsWith(u'#'); }

} // namespace

bool IniFile::load(const QString& path) {
    // Cleared before the file is tried, so a missing or unreadable file leaves no rows from an
    // earlier load.
    lines_.clear();
    QFile file(path);
    if (!file.exists()) return true;
    if (!file.open(QIODevice::ReadOnly)) return false;
    parse(file.readAll());
    return true;
}

void IniFile::parse(const QByteArray& raw) {
    lines_.clear();
    QByteArray bytes = raw;
    utf8Signature_ = bytes.startsWith("\xEF\xBB\xBF");
    if (utf8Signature_) bytes.remove(0, 3);

    // Stateless makes a character cut off at the end of the bytes count as an error instead of
    // waiting for more input.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8(bytes);
    // One invalid sequence is enough to have the whole text read again as Windows-1250. Saving
    // then writes it as UTF-8.
    if (utf8.hasError()) text = FromCp1250(bytes);

    // A single CR LF decides for the whole file, so a file with mixed line ends is saved with CR
    // LF throughout.
    lineEnd_ = text.contains(QStringLiteral("\r\n")) ? QStringLiteral("\r\n") : QStringLiteral("\n");
    QStringList rows = text.split(u'\n');
    // Without this, "a=1\n" would give a second, empty row and the file would grow by one line at
    // each save.
    if (!rows.isEmpty() && rows.last().isEmpty()) rows.removeLast();   // the final line end

    QString section;
    for (QString row : rows) {
        if (row.endsWith(u'\r')) row.chop(1);
        Line line;
        line.text = row;
        const QString trimmed = row.trimmed();
        if (trimmed.startsWith(u'[') && trimmed.endsWith(u']')) {
            section = trimmed.mid(1, trimmed.size() - 2).trimmed();
            line.kind = Kind::Section;
            line.section = section;
        } else if (!trimmed.isEmpty() && !isComment(trimmed) && trimmed.contains(u'=')) {
            line.kind = Kind::Key;
            line.section = section;
            // The first "=" ends the key and later ones belong to the value: "a=b=c" is key "a"
            // with value "b=c".
            line.key = trimmed.left(trimmed.indexOf(u'=')).trimmed();
        }
        lines_ << line;
    }
}

// Returns the first match, or -1. With duplicate keys, reading and setting therefore both use the
// earliest row.
int IniFile::findKey(const QString& section, const QString& key) const {
    for (int k = 0; k < lines_.size(); ++k) {
        const Line& line = lines_[k];
        if (line.kind == Kind::Key && sameName(line.section, section) && sameName(line.key, key)) return k;
    }
    return -1;
}

std::optional<QString> IniFile::value(const QString& section, const QString& key) const {
    const int k = findKey(section, key);
    if (k < 0) return std::nullopt;
    const QString& text = lines_[k].text;
    QString v = text.mid(text.indexOf(u'=') + 1).trimmed();
    // Trimming came first, so blanks inside the quotes survive. The length test keeps a lone quote
    // from counting as both the opening and the closing one.
    if (v.size() >= 2 && v.startsWith(u'"') && v.endsWith(u'"')) v = v.mid(1, v.size() - 2);
    return v;
}

QString IniFile::value(const QString& section, const QString& key, const QString& fallback) const {
    return value(section, key).value_or(fallback);
}

void IniFile::setValue(const QString& section, const QString& key, const QString& rawValue) {
    QString v = rawValue;
    // A line break left in the value would become a separate row at the next parse.
    v.replace(u'\r', u' ').replace(u'\n', u' ');

    const int k = findKey(section, key);
    if (k >= 0) {
        // Keep the key as it was spelt and the blanks around "=".
        QString& text = lines_[k].text;
        const qsizetype eq = text.indexOf(u'=');
        const bool blankAfter = eq + 1 < text.size() && text[eq + 1] == u' ';
        // "Port = 80" set to 90 becomes "Port = 90", and "Port=80" becomes "Port=90".
        text = text.left(eq + 1) + (blankAfter ? QStringLiteral(" ") : QString()) + v;
        return;
    }

    Line line;
    line.kind = Kind::Key;
    line.section = section;
    line.key = key;
    line.text = key + u'=' + v;

    int header = -1;
    for (int j = 0; j < lines_.size(); ++j)
        if (lines_[j].kind == Kind::Section && sameName(lines_[j].section, section)) { header = j; break; }
    if (header < 0) {
        // Sets the new section apart with one blank row, unless the file is empty or already ends
        // in one.
        if (!lines_.isEmpty() && !lines_.last().text.trimmed().isEmpty()) lines_ << Line{};
        Line head;
        head.kind = Kind::Section;
        head.section = section;
        head.text = u'[' + section + u']';
        lines_ << head << line;
        return;
    }
    // After the last non-blank line of the section, so that blank lines between sections stay.
    int insertAt = header + 1;
    // For the rows "[A]", "x=1", "", "[B]" the new key goes to index 2, right after "x=1". A
    // section without entries gets it directly below its header.
    for (int j = header + 1; j < lines_.size() && lines_[j].kind != Kind::Section; ++j)
        if (!lines_[j].text.trimmed().isEmpty()) insertAt = j + 1;
    lines_.insert(insertAt, line);
}

QByteArray IniFile::serialize() const {
    QString text;
    for (const Line& line : lines_) text += line.text + lineEnd_;
    QByteArray out = utf8Signature_ ? QByteArray("\xEF\xBB\xBF") : QByteArray();
    return out + text.toUtf8();
}

bool IniFile::save(const QString& path, QString* errorText) const {
    return WriteFileAtomically(path, serialize(), errorText);
}

// A number must fill the whole trimmed text: "2" and "-1" are true, "0" is false, while "1.5" and
// an empty text give the fallback.
bool IniBool(const std::optional<QString>& text, bool fallback) {
    if (!text) return fallback;
    const QString t = text->trimmed();
    bool ok = false;
    const int n = t.toInt(&ok);
    if (ok) return n != 0;
    if (t.compare(QStringLiteral("true"), Qt::CaseInsensitive) == 0) return true;
    if (t.compare(QStringLiteral("false"), Qt::CaseInsensitive) == 0) return false;
    return fallback;
}

QString IniBoolText(bool value) { return value ? QStringLiteral("1") : QStringLiteral("0"); }

} // namespace kyr
