/*
 * Finds the ways a vehicle can drive over the board by treating it as one matrix, with the roads
 * as extra rows between the lines of lots. BuildMatrix lays the rows out and RowOf turns a lot's
 * coordinates into a row, so the two must count roads and lines in the same order. FindPath runs
 * an A* search for the cell path and then cuts it to waypoints, while ReachableLots floods the
 * same matrix under the same walking rule. A matrix points into the grid and is built anew for
 * each search, so the grid must stay unchanged while one runs.
 */
#include "puzzle/board/PathFinder.h"

#include <cstdlib>
#include <limits>

#include "puzzle/board/GridUtils.h"
#include "puzzle/board/ParkingLot.h"

namespace GamePlay::Components {

namespace {

// The board as a matrix: one row per line plus a row for every road. Rows
// point into the grid (or at the shared road row); nothing is copied.
struct Matrix {
    std::vector<const Data::GridLine*> rows;
    int columns = 0;

    // Lines may be shorter than the matrix is wide, and cells past their end come back as null.
    // The row and column must already be inside the matrix.
    ParkingLot* LotAt(int row, int column) const {
        const auto& lots = rows[static_cast<size_t>(row)]->parkingLots;
        return column < static_cast<int>(lots.size()) ? lots[static_cast<size_t>(column)] : nullptr;
    }
    bool Walkable(int row, int column) const {
        const ParkingLot* lot = LotAt(row, column);
        return !lot || lot->IsFree();  // roads and missing cells are open ground
    }
};

const Data::GridLine& Road() {
    // Static, so the pointers that BuildMatrix stores stay valid after it returns.
    static const Data::GridLine road{{}, true};
    return road;
}

Matrix BuildMatrix(const Data::GridData& grid) {
    Matrix m;
    size_t count = 0;
    for (const auto& group : grid.gridGroups)
        count += group.lines.size() + (group.hasLowerRoad ? 1 : 0) + (group.hasUpperRoad ? 1 : 0);
    m.rows.reserve(count);
    for (const auto& group : grid.gridGroups) {
        if (group.hasLowerRoad)
            m.rows.push_back(&Road());
        for (const auto& line : group.lines)
            m.rows.push_back(&line);
        if (group.hasUpperRoad)
            m.rows.push_back(&Road());
    }
    // The first line that is not a road sets the width for the whole board. Without such a line it
    // stays 0, every cell is outside, and the searches return nothing.
    for (const Data::GridLine* row : m.rows) {
        if (!row->isVirtual) {
            m.columns = static_cast<int>(row->parkingLots.size());
            break;
        }
    }
    return m;
}

int RowOf(const Data::GridData& grid, const Data::LotCoord& c) {
    int row = 0;
    for (int g = 0; g < c.group && g < static_cast<int>(grid.gridGroups.size()); ++g) {
        const auto& group = grid.gridGroups[static_cast<size_t>(g)];
        row += (group.hasLowerRoad ? 1 : 0) + static_cast<int>(group.lines.size()) +
               (group.hasUpperRoad ? 1 : 0);
    }
    if (c.group < static_cast<int>(grid.gridGroups.size()) &&
        grid.gridGroups[static_cast<size_t>(c.group)].hasLowerRoad)
        row += 1;
    return row + c.line;
}

}  // namespace

std::vector<ParkingLot*> PathFinder::FindCellPath(const Data::GridData& grid,
                                                  const ParkingLot* from, const ParkingLot* to) {
    if (!from || !to)
        return {};
    const Matrix m = BuildMatrix(grid);
    const int rows = static_cast<int>(m.rows.size());
    const int cols = m.columns;
    const int startRow = RowOf(grid, from->Coord());
    const int startCol = from->Coord().index;
    const int goalRow = RowOf(grid, to->Coord());
    const int goalCol = to->Coord().index;
    auto inside = [&](int r, int c) { return r >= 0 && r < rows && c >= 0 && c < cols; };
    if (!inside(startRow, startCol) || !inside(goalRow, goalCol))
        return {};

    struct Cell {
        // Steps taken from the start.
        int g = 0;
        // Stays -1 for the start cell alone among those reached, which is what ends the walk back
        // at the bottom.
        int parent = -1;
        bool open = false;
        bool closed = false;
    };
    std::vector<Cell> cells(static_cast<size_t>(rows * cols));
    auto id = [&](int r, int c) { return r * cols + c; };
    // Rows plus columns still to go, so a goal two rows and two columns away gives 4. Each step
    // costs 1 and changes one of them by 1, so the estimate is never too high and the first
    // arrival at the goal is a shortest path.
    auto h = [&](int r, int c) { return std::abs(r - goalRow) + std::abs(c - goalCol); };

    // The start is not tested for being free, since the vehicle stands on it. The goal gets no
    // such exception: unless it is the start itself, it is entered through Walkable like any other
    // cell.
    std::vector<int> open{id(startRow, startCol)};
    cells[static_cast<size_t>(open.front())].open = true;
    int reached = -1;
    while (!open.empty()) {
        // Lowest g + h; the earliest opened wins a tie.
        size_t best = 0;
        int bestF = std::numeric_limits<int>::max();
        for (size_t i = 0; i < open.size(); ++i) {
            const int cid = open[i];
            const int f = cells[static_cast<size_t>(cid)].g + h(cid / cols, cid % cols);
            if (f < bestF) {
                bestF = f;
                best = i;
            }
        }
        const int current = open[best];
        open.erase(open.begin() + static_cast<std::ptrdiff_t>(best));
        // The reference holds through the loop below because `cells` is never resized.
        Cell& cur = cells[static_cast<size_t>(current)];
        cur.open = false;
        cur.closed = true;
        const int r = current / cols;
        const int c = current % cols;
        if (r == goalRow && c == goalCol) {
            reached = current;
            break;
        }
        // Where several paths are equally short, this order has a say in which one is found.
        const int steps[4][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
        for (const auto& step : steps) {
            const int nr = r + step[0];
            const int nc = c + step[1];
            if (!inside(nr, nc))
                continue;
            Cell& next = cells[static_cast<size_t>(id(nr, nc))];
            if (next.closed || !m.Walkable(nr, nc))
                continue;
            const int g = cur.g + 1;
            // An equally long way does not replace the parent already set; only a shorter one
            // does.
            if (next.open && next.g <= g)
                continue;
            next.g = g;
            next.parent = current;
            if (!next.open) {
                next.open = true;
                open.push_back(id(nr, nc));
            }
        }
    }
    if (reached < 0)
        return {};

    std::vector<ParkingLot*> path;
    for (int cid = reached; cid >= 0; cid = cells[static_cast<size_t>(cid)].parent)
        path.push_back(m.LotAt(cid / cols, cid % cols));
    return {path.rbegin(), path.rend()};
}

std::vector<const ParkingLot*> PathFinder::ReachableLots(const Data::GridData& grid,
                                                         const ParkingLot* from) {
    if (!from)
        return {};
    const Matrix m = BuildMatrix(grid);
    const int rows = static_cast<int>(m.rows.size());
    const int cols = m.columns;
    const int startRow = RowOf(grid, from->Coord());
    const int startCol = from->Coord().index;
    auto inside = [&](int r, int c) { return r >= 0 && r < rows && c >= 0 && c < cols; };
    if (!inside(startRow, startCol))
        return {};
    // The start is left from whether or not it is free, as in FindCellPath.
    std::vector<char> reached(static_cast<size_t>(rows * cols), 0);
    std::vector<int> todo{startRow * cols + startCol};
    reached[static_cast<size_t>(todo.front())] = 1;
    while (!todo.empty()) {
        const int current = todo.back();
        todo.pop_back();
        const int r = current / cols;
        const int c = current % cols;
        const int steps[4][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
        for (const auto& step : steps) {
            const int nr = r + step[0];
            const int nc = c + step[1];
            if (!inside(nr, nc) || reached[static_cast<size_t>(nr * cols + nc)] ||
                !m.Walkable(nr, nc))
                continue;
            // Marked when it is queued, not when it is visited, so no cell is queued twice. The
            // order of visits does not matter here, as only being reached counts.
            reached[static_cast<size_t>(nr * cols + nc)] = 1;
            todo.push_back(nr * cols + nc);
        }
    }
    // A lot counts where its own coordinates put it, as FindPath's goal does.
    std::vector<const ParkingLot*> lots;
    for (const ParkingLot* lot : GridUtils::Lots(grid)) {
        const int r = RowOf(grid, lot->Coord());
        const int c = lot->Coord().index;
        if (lot->IsFree() && inside(r, c) && reached[static_cast<size_t>(r * cols + c)] &&
            m.LotAt(r, c) == lot)
            lots.push_back(lot);
    }
    return lots;
}

std::vector<ParkingLot*> PathFinder::ReduceToWaypoints(const std::vector<ParkingLot*>& path) {
    // An empty path leaves here too, before back() is read. A path that ends on a road cell has no
    // goal lot to compare groups with and stays as it is.
    if (path.size() <= 2 || !path.back())
        return path;
    std::vector<ParkingLot*> lots;
    for (ParkingLot* lot : path) {
        if (lot)
            lots.push_back(lot);
    }
    const int goalGroup = path.back()->Coord().group;
    std::vector<ParkingLot*> waypoints;
    bool hasPrevious = false;
    int previousGroup = 0;
    for (size_t i = 0; i < lots.size();) {
        size_t end = i + 1;
        const Data::LotCoord& c = lots[i]->Coord();
        // With the road cells dropped, a trip from lot 0 out onto the road and back in at lot 3 of
        // the same line is one run, and both its ends are kept.
        while (end < lots.size() && lots[end]->Coord().group == c.group &&
               lots[end]->Coord().line == c.line)
            ++end;
        if (end - i > 1) {
            // Coming in from another group on the way elsewhere, the first
            // lot of the run is only passed through.
            const bool passThrough =
                hasPrevious && previousGroup != c.group && c.group != goalGroup;
            // A run over lots 1 to 4 of a middle group gives only lot 4 when the vehicle comes
            // from another group and goes on to a third; if the goal is in this group, lots 1 and
            // 4 both stay.
            if (!passThrough)
                waypoints.push_back(lots[i]);
            waypoints.push_back(lots[end - 1]);
        } else {
            waypoints.push_back(lots[i]);
        }
        hasPrevious = true;
        previousGroup = c.group;
        i = end;
    }
    return waypoints;
}

std::vector<ParkingLot*> PathFinder::FindPath(const Data::GridData& grid, const ParkingLot* from,
                                              const ParkingLot* to) {
    return ReduceToWaypoints(FindCellPath(grid, from, to));
}

}  // namespace GamePlay::Components
