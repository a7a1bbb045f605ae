/*
 * Stores colour counts in a small vector searched from the front, so entries stay in the order
 * they were first added. Set is the one place that appends, and the constructor and Add go through
 * it, which keeps each colour to a single entry. The static queries rely on that order to settle
 * ties.
 */
#include "puzzle/data/ColorCounts.h"

#include <algorithm>

namespace GamePlay::Extension {

using Data::ColorType;

ColorCounts::ColorCounts(std::initializer_list<Entry> entries) {
    for (const auto& [color, count] : entries)
        Set(color, count);
}

int ColorCounts::Get(ColorType color) const {
    for (const auto& [c, n] : entries_) {
        if (c == color)
            return n;
    }
    return 0;
}

bool ColorCounts::Contains(ColorType color) const {
    return std::any_of(entries_.begin(), entries_.end(),
                       [&](const Entry& e) { return e.first == color; });
}

void ColorCounts::Set(ColorType color, int count) {
    for (auto& entry : entries_) {
        if (entry.first == color) {
            entry.second = count;
            return;
        }
    }
    entries_.emplace_back(color, count);
}

void ColorCounts::Add(ColorType color, int delta) {
    // An absent colour starts from 0 and is appended. A count brought down to 0 keeps its entry,
    // so it still counts in Size and can be the least frequent; Remove drops it.
    Set(color, Get(color) + delta);
}

bool ColorCounts::Remove(ColorType color) {
    auto it = std::find_if(entries_.begin(), entries_.end(),
                           [&](const Entry& e) { return e.first == color; });
    if (it == entries_.end())
        return false;
    // The other entries keep their order; a colour added again later goes last.
    entries_.erase(it);
    return true;
}

ColorType ColorCounts::MostFrequent(const ColorCounts& table) {
    if (table.Empty())
        return ColorType::NONE;
    Entry best = table.entries_.front();
    for (const Entry& e : table.entries_) {
        // Strict, so RED 2, BLUE 2 gives RED.
        if (e.second > best.second)
            best = e;
    }
    return best.first;
}

ColorType ColorCounts::LeastFrequent(const ColorCounts& table) {
    if (table.Empty())
        return ColorType::NONE;
    Entry best = table.entries_.front();
    for (const Entry& e : table.entries_) {
        if (e.second < best.second)
            best = e;
    }
    return best.first;
}

bool ColorCounts::AllEqual(const ColorCounts& table) {
    if (table.Empty())
        return true;
    const int first = table.entries_.front().second;
    return std::all_of(table.entries_.begin(), table.entries_.end(),
                       [&](const Entry& e) { return e.second == first; });
}

}  // namespace GamePlay::Extension
