#pragma once
// A plain INI file that keeps what people wrote by hand. Only the values the program sets
// change; comments, blank lines, unknown sections and keys, their order and spelling stay
// as they were. Backslashes are ordinary characters (Windows paths stay intact) and ";"
// starts a comment only at the beginning of a line. Section and key names match without
// regard to letter case, as Windows profile files do. A value in double quotes is read
// without them.
#include <optional>

#include <QByteArray>
#include <QList>
#include <QString>

namespace kyr {

class IniFile {
public:
    // Reads the file. A missing file gives an empty one and true; false only when an
    // existing file cannot be read.
    bool load(const QString& path);
    // UTF-8 (with or without its signature); text that is not valid UTF-8 is taken as
    // Windows-1250, the code page such files were written in.
    void parse(const QByteArray& bytes);

    std::optional<QString> value(const QString& section, const QString& key) const;
    QString value(const QString& section, const QString& key, const QString& fallback) const;
    // Sets a key, creating its section at the end of the file when there is none. Line
    // breaks in the value become blanks.
    void setValue(const QString& section, const QString& key, const QString& value);

    // UTF-8, in the line-end style the file had (LF for a new file).
    QByteArray serialize() const;
    // Writes atomically; false (with the reason) when the file cannot be written.
    bool save(const QString& path, QString* errorText = nullptr) const;

private:
    enum class Kind { Other, Section, Key };
    struct Line {
        QString text;
        Kind kind = Kind::Other;
        QString section;   // the section a key belongs to ("" before the first header)
        QString key;
    };
    int findKey(const QString& section, const QString& key) const;

    QList<Line> lines_;
    QString lineEnd_ = QStringLiteral("\n");
    bool utf8Signature_ = false;
};

// Booleans as the program writes them ("1"/"0"); "true"/"false" and other numbers are read
// too. Anything else gives the fallback.
bool IniBool(const std::optional<QString>& text, bool fallback);
QString IniBoolText(bool value);

} // namespace kyr
