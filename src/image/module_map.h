#pragma once
// The input and output maps: which panel inputs (outputs) each configured module covers,
// one entry per module, as the mapping windows show and edit them. No widgets: the windows
// draw what this class says, and the settings write asks it whether the table may go out.
//
// A range is first..first+count-1 (0-based). Two ranges overlap when they share a line;
// a range is out of range when it ends past the panel's last input (64) or output (40).
// A map with an out-of-range entry cannot be stored; overlaps can be stored (the user may
// fix them later) but block every settings write.
#include <cstdint>
#include <vector>

#include "image/module_records.h"

namespace kyr {

enum class MapKind { Inputs, Outputs };

constexpr int MapInputLimit = 64;
constexpr int MapOutputLimit = 40;

// The panel's last input (64) or output (40), 1-based.
int MapLimit(MapKind kind);
// Where renumbering starts, 0-based: input 17 / output 9 (the panel's own lines come first).
int MapRenumberStart(MapKind kind);

struct MapEntry {
    int32_t slot = 0;
    int32_t first = 0;   // 0-based
    int32_t count = 0;
    bool operator==(const MapEntry&) const = default;
};

// Which cells of an entry's row are marked: overlap (orange) and past the limit (yellow).
struct MapRowMarks {
    bool firstOverlap = false, lastOverlap = false;
    bool firstOutOfRange = false, lastOutOfRange = false, countOutOfRange = false;
};

class ModuleMap {
public:
    explicit ModuleMap(MapKind kind) : kind_(kind) {}
    MapKind kind() const { return kind_; }

    // One entry per configured slot (byte 0 = 1) covering lines, sorted by first line;
    // equal firsts keep slot order.
    void Fill(const ModuleConfigTable& table);
    // Renumbers in slot order: the first module from input 17 (output 9), each next one
    // right after the previous; the entries then stand in slot order. Never wraps: a map
    // that does not fit ends out of range (and cannot be stored).
    void Renumber();
    // Exchanges the module of entry `index` with the one above (below); the lines stay
    // with the positions, and from the upper position on each entry starts right after
    // the one before it. False (nothing changes) at the top (bottom) or out of bounds.
    bool MoveUp(int index);
    bool MoveDown(int index);

    const std::vector<MapEntry>& entries() const { return entries_; }
    int size() const { return int(entries_.size()); }
    void setEntries(std::vector<MapEntry> entries) { entries_ = std::move(entries); }

    // Shown values: first and last line 1-based.
    int shownFirst(int index) const { return entries_[size_t(index)].first + 1; }
    int shownLast(int index) const { return entries_[size_t(index)].first + entries_[size_t(index)].count; }

    MapRowMarks marks(int index) const;
    bool hasOverlap() const;
    bool hasOutOfRange() const;
    bool canStore() const { return !hasOutOfRange(); }

    // Counts and firsts into bytes 4 and 5 (outputs 6 and 7) of the entries' slots. False
    // (the table unchanged) while an entry is out of range.
    bool StoreInto(ModuleConfigTable& table) const;

private:
    MapKind kind_;
    std::vector<MapEntry> entries_;
};

// The settings write guards: false when two configured slots with a non-zero count share
// an input (output), or one covers lines past input 64 (output 40).
bool ModuleRangesAreSound(const ModuleConfigTable& table, MapKind kind);

} // namespace kyr
