/*
 * Turns the lots, groups and garages a caller has filled in into the lookup tables that path
 * finding and sorting use. Finish must run before those tables are read, and again after the
 * layout changes. It writes each lot's place from the group lists first, because the neighbour
 * search that follows relies on it.
 */
#include "puzzle/model/BoardLayout.h"

namespace GamePlay::Model {

namespace {
constexpr float kRoadOffset = 1.65f;
}

int BoardLayout::LotAt(int group, int line, int index) const {
    if (group < 0 || group >= static_cast<int>(groups.size()))
        return -1;
    const auto& lines = groups[static_cast<size_t>(group)].lines;
    if (line < 0 || line >= static_cast<int>(lines.size()))
        return -1;
    const auto& ids = lines[static_cast<size_t>(line)];
    if (index < 0 || index >= static_cast<int>(ids.size()))
        return -1;
    return ids[static_cast<size_t>(index)];
}

float BoardLayout::RoadOffset(int lot) const {
    const Lot& l = lots[static_cast<size_t>(lot)];
    const Group& g = groups[static_cast<size_t>(l.group)];
    const int count = static_cast<int>(g.lines.size());
    // A single line with roads on both sides drives out by the upper one, so this case has to come
    // before the lower-road test.
    if (l.line == 0 && count == 1 && g.upperRoad)
        return kRoadOffset;
    if (l.line == 0 && g.lowerRoad)
        return -kRoadOffset;
    if (l.line == count - 1 && g.upperRoad)
        return kRoadOffset;
    return 0;
}

// After a non-empty result the tables are unfinished and must not be used.
std::string BoardLayout::Finish() {
    const size_t n = lots.size();
    for (size_t g = 0; g < groups.size(); ++g) {
        for (size_t l = 0; l < groups[g].lines.size(); ++l) {
            for (size_t p = 0; p < groups[g].lines[l].size(); ++p) {
                const int id = groups[g].lines[l][p];
                if (id < 0 || static_cast<size_t>(id) >= n)
                    return "group " + std::to_string(g) + " line " + std::to_string(l) + " lot " +
                           std::to_string(p) + " names no lot";
                Lot& lot = lots[static_cast<size_t>(id)];
                lot.group = static_cast<int>(g);
                lot.line = static_cast<int>(l);
                lot.index = static_cast<int>(p);
            }
        }
    }
    adjacent.assign(n, {});
    for (size_t id = 0; id < n; ++id) {
        const Lot& c = lots[id];
        for (int side :
             {LotAt(c.group, c.line, c.index + 1), LotAt(c.group, c.line, c.index - 1)}) {
            // Invisible lots are switched off in the scene: no side neighbour.
            if (side >= 0 && !lots[static_cast<size_t>(side)].invisible)
                adjacent[id].push_back(side);
        }
        // An invisible lot above or below stays a neighbour, unlike one at the side.
        for (int across :
             {LotAt(c.group, c.line + 1, c.index), LotAt(c.group, c.line - 1, c.index)}) {
            if (across >= 0)
                adjacent[id].push_back(across);
        }
    }
    garageOfLot.assign(n, -1);
    for (size_t i = 0; i < garages.size(); ++i) {
        const int lot = garages[i].lot;
        if (lot < 0 || static_cast<size_t>(lot) >= n)
            return "garage " + std::to_string(i) + " serves no lot";
        // If two garages name the same lot, the later one is kept.
        garageOfLot[static_cast<size_t>(lot)] = static_cast<int>(i);
    }
    matrix.clear();
    rowOfLot.assign(n, 0);
    columns = 0;
    for (const Group& g : groups) {
        // A road is an empty row, so readers take a column past a row's end as road. A group with
        // a lower road and two lines gives row 0 for the road and rows 1 and 2 for the lines.
        if (g.lowerRoad)
            matrix.emplace_back();
        for (const auto& line : g.lines) {
            for (size_t p = 0; p < line.size(); ++p)
                rowOfLot[static_cast<size_t>(line[p])] = static_cast<int>(matrix.size());
            matrix.push_back(line);
            if (columns == 0)
                columns = static_cast<int>(line.size());
        }
        if (g.upperRoad)
            matrix.emplace_back();
    }
    return {};
}

}  // namespace GamePlay::Model
