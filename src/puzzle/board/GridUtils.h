#pragma once

#include <cstddef>
#include <iterator>
#include <vector>

#include "puzzle/data/GridData.h"
#include "puzzle/data/LotCoord.h"

namespace GamePlay::Components {

class ParkingLot;

// Lookups on the board grid shared by moves, exits, filling and sorting.
class GridUtils {
  public:
    GridUtils() = delete;

    static constexpr float kRoadOffset = 1.65f;

    // Null outside the grid.
    static ParkingLot* LotAt(const Data::GridData& grid, int group, int line, int index);
    static const Data::GridGroup* GroupOf(const Data::GridData& grid, const Data::LotCoord& c);
    // How far the road runs from a line's lots: + toward the upper road, -
    // toward the lower road, 0 for an inner line.
    static float RoadOffset(const Data::GridGroup& group, int line);
    static float RoadOffset(const Data::GridData& grid, const Data::LotCoord& coord);
    // Next and previous lot of the line (only active ones), then the lot of
    // the same index in the line above and below, in that order.
    static std::vector<ParkingLot*> AdjacentLots(const Data::GridData& grid, const ParkingLot& lot);
    // Every lot, group by group, line by line.
    static std::vector<ParkingLot*> AllLots(const Data::GridData& grid);

    // The same lots in the same order, read straight from the grid (nothing
    // is copied): for loops that run every frame. The grid's lists must not
    // change while it is walked; the lots' contents may.
    class LotRange {
      public:
        class iterator {
          public:
            using iterator_category = std::forward_iterator_tag;
            using value_type = ParkingLot*;
            using difference_type = std::ptrdiff_t;
            using pointer = ParkingLot* const*;
            using reference = ParkingLot*;

            iterator() = default;
            iterator(const Data::GridData* grid, size_t group) : grid_(grid), group_(group) {
                Settle();
            }
            ParkingLot* operator*() const {
                return grid_->gridGroups[group_].lines[line_].parkingLots[lot_];
            }
            iterator& operator++() {
                ++lot_;
                Settle();
                return *this;
            }
            iterator operator++(int) {
                iterator before = *this;
                ++*this;
                return before;
            }
            bool operator==(const iterator& other) const {
                return group_ == other.group_ && line_ == other.line_ && lot_ == other.lot_;
            }

          private:
            // Moves on to the next lot that is set, or to the end.
            void Settle() {
                const auto& groups = grid_->gridGroups;
                while (group_ < groups.size()) {
                    const auto& lines = groups[group_].lines;
                    while (line_ < lines.size()) {
                        const auto& lots = lines[line_].parkingLots;
                        while (lot_ < lots.size() && !lots[lot_])
                            ++lot_;
                        if (lot_ < lots.size())
                            return;
                        ++line_;
                        lot_ = 0;
                    }
                    ++group_;
                    line_ = 0;
                }
            }

            const Data::GridData* grid_ = nullptr;
            size_t group_ = 0;
            size_t line_ = 0;
            size_t lot_ = 0;
        };

        explicit LotRange(const Data::GridData& grid) : grid_(&grid) {}
        iterator begin() const { return {grid_, 0}; }
        iterator end() const { return {grid_, grid_->gridGroups.size()}; }

      private:
        const Data::GridData* grid_;
    };
    static LotRange Lots(const Data::GridData& grid) { return LotRange(grid); }
};

}  // namespace GamePlay::Components
