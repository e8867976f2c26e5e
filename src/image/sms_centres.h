#pragma once
// The SMS-centre list of data/smscenter.txt: one centre per line, fields each ended by "#":
// the centre's telephone number, then its name. Windows-1250 text.
#include <array>

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace kyr {

struct SmsCentre {
    QString number;
    QString name;
};

struct SmsCentreList {
    // Entries are used from 1; entry 0 stays empty. Lines past entry 199 are ignored.
    static constexpr int Capacity = 200;
    std::array<SmsCentre, Capacity> entries;
    int count = 0;          // 1 plus the number of line ends read, at most Capacity
    QStringList pickList;   // every name, in file order: the SMS-centre pick list
};

// Fields are cut at "#"; text after the last "#" of a line (a carriage return included)
// is dropped; a line without "#" stores nothing but is counted. The text ends at the end
// of the bytes or at a zero byte.
SmsCentreList ParseSmsCentres(const QByteArray& bytes);

} // namespace kyr
