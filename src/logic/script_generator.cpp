/*
 * Turns the logic model into the panel's script text, and loads the word lists and checks or
 * decodes script text around that. Stored indexes and operand codes are looked up as words, the
 * words become statements, and the finished statements are then searched as plain text to find
 * which variables to declare, read and write back. That search fills identifiers_, the one state
 * shared between calls, so CollectScriptIdentifiers must run before GenerateScriptPrologue. An
 * index outside its list never stops the generation: it leaves "----" in the text, which
 * CheckScriptText refuses.
 */
#include "logic/script_generator.h"

#include <algorithm>
#include <QFile>

#include "image/text_fields.h"

namespace kyr {

// The joins list has no file: its words are built into LogicWordLists, and blockText compares
// against them literally.
const std::array<LogicWordFile, 6> LogicWordFiles = {{
    {"logictimers.txt", &LogicWordLists::timerTypes},
    {"wynik.txt", &LogicWordLists::results},
    {"arg.txt", &LogicWordLists::operands},
    {"fun.txt", &LogicWordLists::functions},
    {"war.txt", &LogicWordLists::relations},
    {"argif.txt", &LogicWordLists::conditions},
}};

int LogicWordLists::indexOf(const QStringList& list, const QString& word) {
    for (int i = 0; i < list.size(); ++i)
        if (list[i].compare(word, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

QString LogicWordLists::wordAt(const QStringList& list, int index) {
    if (index < 0 || index >= list.size()) return QStringLiteral("----");
    return list[index];
}

QString LoadLogicWordLists(LogicWordLists& lists, const QString& dataDir) {
    for (const LogicWordFile& f : LogicWordFiles) {
        QFile file(dataDir + u'/' + QLatin1String(f.fileName));
        if (!file.open(QIODevice::ReadOnly)) return QLatin1String(f.fileName);
        QStringList words;
        const QString all = QString::fromUtf8(file.readAll());
        // Empty lines in the middle of a file are kept, because a word's index is its line number
        // and dropping one would shift every later word. "a\r\n\r\nb\r\n" gives "a", "" and "b",
        // so "b" stays at index 2.
        for (QString line : all.split(u'\n')) {
            if (line.endsWith(u'\r')) line.chop(1);
            words << line;
        }
        // The line break after the last word starts no word of its own.
        if (!words.isEmpty() && words.last().isEmpty()) words.removeLast();
        // The list is replaced, not extended, so loading again adds no duplicates. When a later
        // file fails, the lists before it already hold their new lines.
        lists.*(f.list) = words;
    }
    return {};
}

// Code 0 gives an empty text rather than "----", and actionStatement relies on that to leave out
// the comma before an unused second argument.
QString OperandCodeText(const LogicWordLists& words, int32_t code) {
    switch (KindOfOperand(code)) {
    case OperandKind::None: return {};
    case OperandKind::Word: return LogicWordLists::wordAt(words.operands, code);
    case OperandKind::Literal: return QString::number(LiteralOfCode(code));
    case OperandKind::Invalid: break;
    }
    return QStringLiteral("----");
}

namespace {

const QString CR = QStringLiteral("\r");

// Every used argument slot, joined by the separator. A literal is written as its number,
// never taken as a list index.
QString joinActionArgs(const LogicAction& a, const LogicWordLists& words, const QString& separator) {
    // Unused slots leave no empty place: I1, 0 and I2 joined with "&" give "I1&I2".
    QStringList parts;
    for (int j = 0; j < LogicArgCount; ++j)
        if (a.arg(j) != 0) parts << OperandCodeText(words, a.arg(j));
    return parts.join(separator);
}

// Writes one action as a statement ending in CR, or nothing when the action is not set. The
// function word chooses the shape: result O1, function AND and arguments I1 and I2 give
// "O1=I1&I2;".
QString actionStatement(const LogicAction& a, const LogicModel& model, const LogicWordLists& words) {
    if (!a.isSet()) return {};
    const QString R = a.result != 0 ? LogicWordLists::wordAt(words.results, a.result) : QString();
    const QString F = LogicWordLists::wordAt(words.functions, a.function);
    const QString A = OperandCodeText(words, a.arg(0));
    const QString T = a.textSlot() != 0 ? u'"' + model.text(a.textSlot()) + u'"' : QString();
    const QString slot1 = OperandCodeText(words, a.arg(1));
    // The comma belongs to the optional argument, so a PRINT without one becomes PRINT("text")
    // with no trailing comma.
    const QString B = slot1.isEmpty() ? QString() : u',' + slot1;
    QString out = R;
    if (F == u"NOT") {
        if (a.arg(0) != 0) out += QStringLiteral("=!") + A + QStringLiteral(";\r");
    } else if (F == u"AND" || F == u"OR" || F == u"XOR") {
        const QString sep = F == u"AND" ? QStringLiteral("&") : F == u"OR" ? QStringLiteral("|") : QStringLiteral("^");
        out += u'=' + joinActionArgs(a, words, sep) + QStringLiteral(";\r");
    } else if (F == u"NOR" || F == u"NAND") {
        // The brackets make the negation cover the whole joined list, as in "O1=!(I1|I2);" for
        // NOR.
        const QString sep = F == u"NOR" ? QStringLiteral("|") : QStringLiteral("&");
        out += QStringLiteral("=!(") + joinActionArgs(a, words, sep) + QStringLiteral(");\r");
    } else if (F == u"=") {
        if (a.arg(0) != 0) out += u'=' + A + QStringLiteral(";\r");
    } else if (F == u"+" || F == u"-" || F == u"*" || F == u"/" || F == u"%") {
        // The result is also the left operand, so the action changes it in place: O1, "+" and 5
        // give "O1=O1+5;".
        out += u'=' + R + F + A + QStringLiteral(";\r");
    } else if (F == u"WAIT" || F == u"ARMF" || F == u"ARMN" || F == u"DISARM") {
        out += F + u'(' + A + QStringLiteral(");\r");
    } else if (F == u"PRINT" || F == u"HINT" || F == u"SMS") {
        out += F + u'(' + T + B + QStringLiteral(");\r");
    } else if (F == u"IBOX") {
        out += u'=' + F + u'(' + T + B + QStringLiteral(");\r");
    } else {
        // Any other function word becomes a call with all its used arguments. A function index
        // outside the list also lands here as "----", which keeps the bad action visible to
        // CheckScriptText.
        out += F + u'(' + joinActionArgs(a, words, QStringLiteral(",")) + QStringLiteral(");\r");
    }
    return out;
}

// "seto(" lines for every output word the text assigns.
QString outputSetLines(const QString& text, const LogicWordLists& words) {
    QString out;
    for (const QString& w : words.operands) {
        if (!w.startsWith(u'O')) continue;
        // The search for "O1=" also hits "O1==", so equal counts mean the word is only compared.
        // "O1=I1;" counts 1 and 0 and gives "seto(1,O1);", while "if(O1==1)" counts 1 and 1 and
        // gives nothing.
        const int assigned = ScriptGenerator::CountOccurrences(text, w + u'=');
        const int compared = ScriptGenerator::CountOccurrences(text, w + QStringLiteral("=="));
        if (assigned != 0 && assigned != compared)
            out += QStringLiteral("seto(") + w.mid(1) + u',' + w + QStringLiteral(");\r");
    }
    return out;
}

// Writes one block as an if with its then and else actions. Each edge condition also adds an
// update such as "I1p=I1" to `edges`, which generate writes once after all blocks, so that every
// block of a pass compares with the same earlier value.
QString blockText(const LogicBlock& block, const LogicModel& model, const LogicWordLists& words, QStringList& edges) {
    QString head;
    bool written = false;
    bool unconditional = false;
    const int rows = block.conditions();
    for (int k = 0; k < rows; ++k) {
        const uint16_t a1 = block.conditionA1(k);
        if (a1 == 0) continue;
        const QString V = LogicWordLists::wordAt(words.conditions, a1);
        // This word makes the block unconditional: the then actions are written without an if
        // around them, and the else actions are left out.
        if (V == u"Zawsze") {
            unconditional = true;
            break;
        }
        // The first row written opens the condition (rows are expected from the first one).
        if (!written) head += QStringLiteral("if(");
        const QString W = LogicWordLists::wordAt(words.relations, block.conditionRelation(k));
        // A rising edge: the copy from before is 0 and the value now is 1. For I1 this writes
        // "(I1p==0&&I1==1)"; the brackets keep the pair together when "||" joins it to another
        // row.
        if (W == u"__|") {
            head += u'(' + V + QStringLiteral("p==0&&") + V + QStringLiteral("==1)");
            edges << V + QStringLiteral("p=") + V;
        } else if (W == u"--|") {
            // The falling edge, the same test with 1 and 0 exchanged; it needs the same update of
            // the copy.
            head += u'(' + V + QStringLiteral("p==1&&") + V + QStringLiteral("==0)");
            edges << V + QStringLiteral("p=") + V;
        } else {
            head += V + W;
            if (block.conditionA2(k) != 0) head += OperandCodeText(words, block.conditionA2(k));
        }
        // A join links a row to the next one, so the last row's join is ignored.
        if (k < rows - 1 && block.conditionJoin[k] != 0) {
            const QString join = LogicWordLists::wordAt(words.joins, block.conditionJoin[k]);
            if (join == u"i") head += QStringLiteral("&&");
            else if (join == u"lub") head += QStringLiteral("||");
        }
        written = true;
    }
    // A block without any condition writes nothing, even when it has actions; only the
    // unconditional word lets them run without a test.
    if (!written && !unconditional) return {};

    QString out = head;
    if (!unconditional) out += QStringLiteral("){\r");
    for (int k = 0; k < block.thens(); ++k) out += actionStatement(block.thenActions[k], model, words);
    if (unconditional) return out;
    // The first else action decides for the whole else part: when it is not set, the later ones
    // are not looked at.
    if (block.elseActions[0].isSet()) {
        out += QStringLiteral("} else {\r");
        for (int k = 0; k < block.elses(); ++k) out += actionStatement(block.elseActions[k], model, words);
    }
    out += QStringLiteral("};\r");
    return out;
}

// Plain ASCII tests, since QChar::isLetter would also accept accented letters and so change where
// a word ends.
bool isAsciiLetter(QChar c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); }
bool isAsciiDigit(QChar c) { return c >= u'0' && c <= u'9'; }
bool lessIgnoringCase(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; }

} // namespace

int ScriptGenerator::CountOccurrences(const QString& text, const QString& pattern) {
    // An empty pattern is found at every position and would not move `from` forward, so the loop
    // below would not end.
    if (pattern.isEmpty()) return 0;
    int count = 0;
    qsizetype from = 0;
    while ((from = text.indexOf(pattern, from, Qt::CaseSensitive)) >= 0) {
        ++count;
        // Steps over the whole match, so overlapping ones are not counted: "aa" occurs once in
        // "aaa".
        from += pattern.size();
    }
    return count;
}

// Keeps a word only when it is an operand of the list and not yet held in any letter case; the
// first spelling met stays.
void ScriptGenerator::addIdentifier(const QString& word, const LogicWordLists& words) {
    if (word.isEmpty()) return;
    auto known = [this](const QString& w) {
        return std::any_of(identifiers_.begin(), identifiers_.end(),
                           [&w](const QString& id) { return id.compare(w, Qt::CaseInsensitive) == 0; });
    };
    // A final "p" marks the earlier-value copy used by edge conditions. The list has to hold the
    // word before it: "I1p" is accepted because "I1" is an operand.
    if (word.endsWith(u'p')) {
        const QString base = word.chopped(1);
        if (LogicWordLists::indexOf(words.operands, base) >= 0 && !known(word)) identifiers_ << word;
        return;
    }
    if (LogicWordLists::indexOf(words.operands, word) >= 0 && !known(word)) identifiers_ << word;
}

// Starts from an empty list at each call and leaves the sorted identifiers behind for
// GenerateScriptPrologue. Digits do not start a word, so "O12=5;" yields only "O12".
QString ScriptGenerator::CollectScriptIdentifiers(const QString& text, const LogicWordLists& words) {
    identifiers_.clear();
    qsizetype i = 0;
    while (i < text.size()) {
        if (!isAsciiLetter(text[i])) {
            ++i;
            continue;
        }
        const qsizetype start = i;
        while (i < text.size() && (isAsciiLetter(text[i]) || isAsciiDigit(text[i]))) ++i;
        addIdentifier(text.mid(start, i - start), words);
        ++i;   // the character that ends a word starts none
    }
    std::stable_sort(identifiers_.begin(), identifiers_.end(), lessIgnoringCase);
    QString out;
    for (const QString& id : identifiers_) out += QStringLiteral("int ") + id + QStringLiteral(";\r");
    return out;
}

// Writes the reads that must come before `text`, using the identifiers of the last
// CollectScriptIdentifiers call. Inputs are read only if the text contains them; outputs are read
// for every collected output word, named in this text or not.
QString ScriptGenerator::GenerateScriptPrologue(const QString& text) const {
    // The number after "I" or "O": one digit, or two when the third character is one.
    auto lineNumber = [](const QString& w) {
        QString n(w[1]);
        if (w.size() > 2 && isAsciiDigit(w[2])) n += w[2];
        return QString::number(n.toInt());
    };
    // Excludes copies such as "I1p" and "I12p". Reading them here would give them the present
    // value on every pass, and no edge would ever be seen.
    auto noCopySuffix = [](const QString& w) {
        return (w.size() < 3 || w[2] != u'p') && (w.size() < 4 || w[3] != u'p');
    };
    static const QStringList relations = {QStringLiteral("=="), QStringLiteral(">"), QStringLiteral("<"),
                                          QStringLiteral(">="), QStringLiteral("=<"), QStringLiteral("!=")};
    QString out;
    for (const QString& w : identifiers_) {
        const bool lineWord = w.size() >= 2 && isAsciiDigit(w[1]) && noCopySuffix(w);
        if (lineWord && w[0] == u'I' && text.contains(w))
            out += w + QStringLiteral("=geti(") + lineNumber(w) + QStringLiteral(");\r");
        if (lineWord && w[0] == u'O') {
            const QString read = w + QStringLiteral("=geto(") + lineNumber(w) + QStringLiteral(");\r");
            if (!out.contains(read)) out += read;
        }
        const bool compared = std::any_of(relations.begin(), relations.end(), [&](const QString& r) {
            return text.contains(w + r) || text.contains(r + w);
        });
        // These words are read only where a relation stands directly before or after them. For
        // "t2v>5" the second character gives the number: "t2v=gett(2);".
        if (compared) {
            if (w == u"aiv") out += w + QStringLiteral("=getai(1);\r");
            else if (w == u"t1v" || w == u"t2v" || w == u"t3v" || w == u"t4v")
                out += w + QStringLiteral("=gett(") + w[1] + QStringLiteral(");\r");
        }
    }
    for (const QString& w : identifiers_)
        if (w.startsWith(QStringLiteral("Tk")) && text.contains(w))
            out += w + QStringLiteral("=gett(") + w.mid(2) + QStringLiteral(");\r");
    return out;
}

// Builds the start and loop parts first, since the declarations and reads that precede them in the
// script depend on their finished text.
GeneratedScript ScriptGenerator::generate(const LogicModel& model, const LogicWordLists& words, int blocks,
                                          const std::vector<TimerRowCells>& timerRows) {
    GeneratedScript result;

    // Start part.
    QString start;
    for (int k = 0; k < model.starts(); ++k) start += actionStatement(model.startActions[k], model, words);
    start += outputSetLines(start, words);

    // Blocks.
    QStringList edges;
    QString loop;
    // Keeps a negative count from mattering and a large one from reading past the model's blocks.
    const int n = std::clamp(blocks, 0, LogicBlockCount);
    for (int b = 0; b < n; ++b) loop += blockText(model.blocks[b], model, words, edges);

    // Timer lines: the function is the type text up to its first blank.
    int written = 0;
    // A type without a blank, or with one as its first character, has no function name and its row
    // is skipped. Only written rows take a number: with the middle one of three rows skipped, the
    // others become 0 and 1.
    for (const TimerRowCells& row : timerRows) {
        const qsizetype blank = row.type.indexOf(u' ');
        const QString type = blank < 0 ? QString() : row.type.left(blank);
        if (type.isEmpty() || type == u"----") continue;
        loop += row.output + u'=' + type + u'(' + QString::number(written++) + u',' + row.trigger + u',' +
                row.reset + u',' + row.seconds + QStringLiteral(");\r");
    }
    // Counts all rows of the grid, skipped ones included, so it can be larger than the number of
    // timer lines written.
    result.timerCount = int(timerRows.size());

    // Edge updates, all on one line.
    if (!edges.isEmpty()) {
        // Sorting puts equal updates side by side, so comparing with the previous one removes
        // repeats: I2, I1 and I2 give "I1p=I1;I2p=I2;".
        std::stable_sort(edges.begin(), edges.end(), lessIgnoringCase);
        QString line;
        for (qsizetype i = 0; i < edges.size(); ++i)
            if (i == 0 || edges[i] != edges[i - 1]) line += edges[i] + u';';
        loop += line + CR;
    }
    // Comes after the timer lines, so that outputs assigned by a timer are also sent with seto.
    loop += outputSetLines(loop, words);
    // Closes the while and the main that are opened in the texts put in front further down.
    loop += QStringLiteral("};\r};\r");

    // Identifiers of the whole script, start part included, so that what only the start
    // part uses is declared too and both reads come from one list: the same model always
    // gives the same script.
    const QString declarations = CollectScriptIdentifiers(start + CR + loop, words);
    QString header = declarations + QStringLiteral("main(){\rgbenv();\r");
    // Gives each copy used in the loop a first value before the loop starts. An input already at 1
    // then has I1p at 1 on the first pass and is not taken for a rising edge.
    for (const QString& w : words.operands) {
        if (w.isEmpty() || !loop.contains(w + u'p')) continue;
        const QString n = w.mid(1);
        if (w[0] == u'I') header += w + QStringLiteral("p=geti(") + n + QStringLiteral(");\r");
        else if (w[0] == u'O') header += w + QStringLiteral("p=geto(") + n + QStringLiteral(");\r");
        else if (isAsciiDigit(w[0])) continue;
        else header += w + QStringLiteral("p=") + w + u';';
    }
    // The parts get separate reads: those of the start part run once, those of the loop stand
    // inside the while and are repeated on every pass.
    const QString startReads = GenerateScriptPrologue(start);
    const QString loopReads = GenerateScriptPrologue(loop);

    result.text = header + startReads + start + QStringLiteral("while(1){\rgbenv();\r") + loopReads + loop;
    return result;
}

QString DecodeScriptFileText(const QByteArray& bytes) {
    // Qt puts the replacement character where bytes are not valid UTF-8, so finding one shows the
    // other encoding. A lone byte B9, a letter in Windows-1250, is such a case.
    const QString text = QString::fromUtf8(bytes);
    return text.contains(QChar::ReplacementCharacter) ? FromCp1250(bytes) : text;
}

// The placeholder is tested first, so a script that is also too long is reported as Placeholder. A
// text of exactly LogicScriptMaxLength characters is still accepted.
ScriptProblem CheckScriptText(const QString& text) {
    if (text.contains(QStringLiteral("----"))) return ScriptProblem::Placeholder;
    if (text.size() > LogicScriptMaxLength) return ScriptProblem::TooLong;
    return ScriptProblem::Valid;
}

} // namespace kyr
