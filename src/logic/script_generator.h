#pragma once
// The logic wizard's word lists and the script generator: the wizard's model becomes the
// panel's logic script (declarations, a start part run once, a loop part run for ever).
// No widgets: the pages hand over the model, the block count and the timer grid's cells.
#include <array>
#include <vector>
#include <QString>
#include <QStringList>

#include "image/logic_records.h"

namespace kyr {

// The stored indexes of the model are line numbers of these lists, so the order of the
// lines in the data files is part of the settings format.
struct LogicWordLists {
    QStringList timerTypes;   // "logictimers.txt"
    QStringList results;      // "wynik.txt"
    QStringList operands;     // "arg.txt"
    QStringList functions;    // "fun.txt"
    QStringList relations;    // "war.txt"
    QStringList conditions;   // "argif.txt"
    QStringList joins{QStringLiteral("----"), QStringLiteral("lub"), QStringLiteral("i")};

    // The first line matching the text without regard to letter case; -1 when none does.
    static int indexOf(const QStringList& list, const QString& word);
    // The line, or "----" for an index outside the list: a script holding it is refused.
    static QString wordAt(const QStringList& list, int index);
};

// The six files in the order they are loaded.
struct LogicWordFile { const char* fileName; QStringList LogicWordLists::*list; };
extern const std::array<LogicWordFile, 6> LogicWordFiles;

// Loads the lists from `dataDir` in the order above. A file that cannot be read stops the
// loading there (the lists not reached keep their lines); its name is returned, empty when
// all six were loaded. Files are UTF-8, one word per line.
QString LoadLogicWordLists(LogicWordLists& lists, const QString& dataDir);

// The text of an operand code as a cell shows it: a word, a literal, or empty for 0;
// "----" for a word index outside the list or a code that is not valid.
QString OperandCodeText(const LogicWordLists& words, int32_t code);

// The cells of one row of the logic timers grid (columns 1-5).
struct TimerRowCells {
    QString type, trigger, reset, output, seconds;
};

struct GeneratedScript {
    QString text;          // narrow characters, CR line ends, no terminator
    int timerCount = 1;    // rows of the timers grid
};

class ScriptGenerator {
public:
    // `blocks` is the number of rows of the block list (at most 20 are read).
    GeneratedScript generate(const LogicModel& model, const LogicWordLists& words, int blocks,
                             const std::vector<TimerRowCells>& timerRows);

    // Building blocks, public for their tests.
    static int CountOccurrences(const QString& text, const QString& pattern);
    QString CollectScriptIdentifiers(const QString& text, const LogicWordLists& words);
    QString GenerateScriptPrologue(const QString& text) const;
    const QStringList& identifiers() const { return identifiers_; }

private:
    void addIdentifier(const QString& word, const LogicWordLists& words);
    QStringList identifiers_;
};

// Why a script may not be used; Valid when it may.
enum class ScriptProblem { Valid, Placeholder, TooLong };
ScriptProblem CheckScriptText(const QString& text);

// The text of a script file's bytes: UTF-8 as this program writes it; a file of the older
// program, which is no valid UTF-8, is read as Windows-1250.
QString DecodeScriptFileText(const QByteArray& bytes);

} // namespace kyr
