#pragma once

#include <initializer_list>
#include <utility>
#include <vector>

#include "puzzle/data/ColorType.h"

namespace GamePlay::Extension {

// Colour -> count that remembers the order colours were first entered in;
// every tie-break of filling and sorting depends on that order.
class ColorCounts {
  public:
    using Entry = std::pair<Data::ColorType, int>;

    ColorCounts() = default;
    ColorCounts(std::initializer_list<Entry> entries);

    // 0 when absent.
    int Get(Data::ColorType color) const;
    bool Contains(Data::ColorType color) const;
    // Keeps an existing colour in its place; a new one goes last.
    void Set(Data::ColorType color, int count);
    void Add(Data::ColorType color, int delta = 1);
    bool Remove(Data::ColorType color);

    size_t Size() const { return entries_.size(); }
    bool Empty() const { return entries_.empty(); }
    const std::vector<Entry>& Entries() const { return entries_; }
    const Entry& operator[](size_t index) const { return entries_[index]; }
    auto begin() const { return entries_.begin(); }
    auto end() const { return entries_.end(); }

    // Highest count, the earliest entered on a tie; NONE when empty.
    static Data::ColorType MostFrequent(const ColorCounts& table);
    // Lowest count, the earliest entered on a tie; NONE when empty.
    static Data::ColorType LeastFrequent(const ColorCounts& table);
    // Empty, or every count equals the first one.
    static bool AllEqual(const ColorCounts& table);

  private:
    std::vector<Entry> entries_;
};

}  // namespace GamePlay::Extension
