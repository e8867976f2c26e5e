#pragma once
// A few words of every logic list, enough for the generator to meet each kind of operand,
// condition and function; shared by the fuzz targets that run the script generator.
#include "script_generator.h"

namespace kyr::fuzz {

inline const LogicWordLists& FuzzLogicWords() {
    static const LogicWordLists words = [] {
        LogicWordLists w;
        w.operands = {"----", "I1", "O1", "aiv", "Tk1", "0"};
        w.conditions = {"----", "Zawsze", "I1", "aiv"};
        w.relations = {"----", "==", "__|", "--|"};
        w.results = {"----", "O1"};
        w.functions = {"----", "=", "NOT", "AND", "NOR", "+", "WAIT", "PRINT", "IBOX", "CALL"};
        w.timerTypes = {"----", "TON x"};
        return w;
    }();
    return words;
}

} // namespace kyr::fuzz
