/*
 * Keeps an ordered list of the number ranges that modules occupy, for inputs or outputs as kind_
 * selects. Fill loads the list from the table, Renumber and the moves rearrange it, the marks and
 * checks read it, and StoreInto writes it back. Until then the table is untouched. Row order
 * matters, because moves and neighbour marks work on list positions.
 */
#include "image/module_map.h"

#include <algorithm>

namespace kyr {

namespace {

bool overlap(const MapEntry& a, const MapEntry& b) {
    // Ranges are half-open: 8 numbers from 16 cover 16-23, so a range starting at 24 does not
    // overlap. An empty range overlaps nothing.
    return a.count > 0 && b.count > 0 && a.first < b.first + b.count && b.first < a.first + a.count;
}

// From `from` on, each entry starts right after the one before it.
void layFrom(std::vector<MapEntry>& entries, int from) {
    // The entry at `from` keeps its start and anchors all that follow.
    for (size_t k = size_t(std::max(from, 0)) + 1; k < entries.size(); ++k)
        entries[k].first = entries[k - 1].first + entries[k - 1].count;
}

} // namespace

int MapLimit(MapKind kind) { return kind == MapKind::Inputs ? MapInputLimit : MapOutputLimit; }
int MapRenumberStart(MapKind kind) { return kind == MapKind::Inputs ? 16 : 8; }

void ModuleMap::Fill(const ModuleConfigTable& table) {
    entries_.clear();
    for (int slot = 0; slot < ModuleSlotCount; ++slot) {
        const ModuleRecord& m = table.slot[slot];
        const int count = kind_ == MapKind::Inputs ? m.inputCount : m.outputCount;
        if (m.configured != 1 || count == 0) continue;
        entries_.push_back({slot, kind_ == MapKind::Inputs ? m.firstInput : m.firstOutput, count});
    }
    // Modules with equal starts keep their slot order.
    std::stable_sort(entries_.begin(), entries_.end(), [](const MapEntry& a, const MapEntry& b) { return a.first < b.first; });
}

void ModuleMap::Renumber() {
    std::stable_sort(entries_.begin(), entries_.end(), [](const MapEntry& a, const MapEntry& b) { return a.slot < b.slot; });
    if (entries_.empty()) return;
    // For inputs with counts 8 and 16 in slot order, the starts become 16 and 24.
    entries_[0].first = MapRenumberStart(kind_);
    layFrom(entries_, 0);
}

// Slots and counts change places but the starts do not, so the upper position keeps its start and
// everything below is laid out again without gaps. With 8 numbers at 16 and 16 at 24, moving the
// second up gives 16 at 16 and 8 at 32.
bool ModuleMap::MoveUp(int index) {
    if (index <= 0 || index >= size()) return false;
    auto& upper = entries_[size_t(index - 1)];
    auto& lower = entries_[size_t(index)];
    std::swap(upper.slot, lower.slot);
    std::swap(upper.count, lower.count);
    layFrom(entries_, index - 1);
    return true;
}

bool ModuleMap::MoveDown(int index) {
    if (index < 0 || index + 1 >= size()) return false;
    return MoveUp(index + 1);
}

MapRowMarks ModuleMap::marks(int index) const {
    MapRowMarks m;
    if (index < 0 || index >= size()) return m;
    const int limit = MapLimit(kind_);
    m.firstOutOfRange = shownFirst(index) > limit;
    m.lastOutOfRange = shownLast(index) > limit;
    m.countOutOfRange = entries_[size_t(index)].count > limit;
    for (int other = 0; other < size(); ++other) {
        if (other == index || !overlap(entries_[size_t(index)], entries_[size_t(other)])) continue;
        // Inputs: where a row runs into the next one, only the two touching ends are marked.
        const bool upper = other == index + 1, lower = other == index - 1;
        // Inputs 16-23 followed by 20-27 mark the last number of the upper row and the first of
        // the lower. Equal starts, reversed starts, rows further apart and outputs fall through to
        // marking both ends.
        if (kind_ == MapKind::Inputs && (upper || lower)) {
            const MapEntry& top = entries_[size_t(std::min(index, other))];
            const MapEntry& below = entries_[size_t(std::max(index, other))];
            if (top.first < below.first) {
                if (upper) m.lastOverlap = true;
                else m.firstOverlap = true;
                continue;
            }
        }
        m.firstOverlap = m.lastOverlap = true;
    }
    return m;
}

bool ModuleMap::hasOverlap() const {
    // All pairs are compared, since a long range can reach past its neighbour.
    for (size_t a = 0; a < entries_.size(); ++a)
        for (size_t b = a + 1; b < entries_.size(); ++b)
            if (overlap(entries_[a], entries_[b])) return true;
    return false;
}

bool ModuleMap::hasOutOfRange() const {
    for (int k = 0; k < size(); ++k)
        if (entries_[size_t(k)].first < 0 || shownLast(k) > MapLimit(kind_)) return true;
    return false;
}

bool ModuleMap::StoreInto(ModuleConfigTable& table) const {
    if (!canStore()) return false;
    // Only the listed modules are written, and only the fields of this kind; modules that Fill
    // skipped keep their values.
    for (const MapEntry& e : entries_) {
        if (e.slot < 0 || e.slot >= ModuleSlotCount) continue;
        ModuleRecord& m = table.slot[e.slot];
        if (kind_ == MapKind::Inputs) {
            m.inputCount = uint8_t(e.count);
            m.firstInput = uint8_t(e.first);
        } else {
            m.outputCount = uint8_t(e.count);
            m.firstOutput = uint8_t(e.first);
        }
    }
    return true;
}

bool ModuleRangesAreSound(const ModuleConfigTable& table, MapKind kind) {
    // Works on a temporary map with the starts as stored, so nothing is renumbered; a table
    // without matching modules passes.
    ModuleMap map(kind);
    map.Fill(table);
    return !map.hasOverlap() && !map.hasOutOfRange();
}

} // namespace kyr
