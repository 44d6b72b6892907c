/*
 * Works out in advance, for each pair of edge ranks, which of four sides a path leaves. Build
 * reduces the points to ranks among their sorted distinct coordinates, then walks the path once
 * per cell. Rank serves both Build and later look-ups, so an edge finds the cell made for it.
 */
#include "ExitTable.h"

#include <algorithm>

namespace zorvik::engine {

namespace {

std::vector<std::int64_t> Distinct(std::vector<std::int64_t> values) {
    std::sort(values.begin(), values.end());
    // std::unique drops only adjacent repeats, hence the sort first; Rank's binary search needs
    // that order too.
    values.erase(std::unique(values.begin(), values.end()), values.end());
    return values;
}

}  // namespace

std::optional<ExitTable> ExitTable::Build(
    const std::vector<std::pair<std::int64_t, std::int64_t>>& points) {
    if (points.size() > kMostPoints) {
        return std::nullopt;
    }
    std::vector<std::int64_t> xs;
    std::vector<std::int64_t> ys;
    for (const auto& [x, y] : points) {
        xs.push_back(x);
        ys.push_back(y);
    }
    ExitTable table;
    table.m_xs = Distinct(std::move(xs));
    table.m_ys = Distinct(std::move(ys));
    if (table.m_xs.size() > kMostCoordinates || table.m_ys.size() > kMostCoordinates) {
        return std::nullopt;
    }
    // Each point's coordinates by rank, so that its side for an edge of rank r is rank >= r.
    std::vector<std::pair<std::size_t, std::size_t>> ranks;
    for (const auto& [x, y] : points) {
        ranks.emplace_back(Rank(table.m_xs, x), Rank(table.m_ys, y));
    }
    // An edge has one more possible rank than there are coordinates: {0, 3, 5} gives 0 to 3, with
    // 3 beyond every point.
    const std::size_t nx = table.m_xs.size() + 1;
    const std::size_t ny = table.m_ys.size() + 1;
    table.m_exits.assign(nx * ny, 0);
    for (std::size_t rx = 0; rx < nx; ++rx) {
        for (std::size_t ry = 0; ry < ny; ++ry) {
            std::uint8_t exits = 0;
            const auto side = [rx, ry](const std::pair<std::size_t, std::size_t>& r) {
                return (r.first >= rx ? 1 : 0) + (r.second >= ry ? 2 : 0);
            };
            // Written as i + 1 so that an empty path doesn't wrap below zero; its single cell
            // stays 0.
            for (std::size_t i = 0; i + 1 < ranks.size(); ++i) {
                const int from = side(ranks[i]);
                if (from != side(ranks[i + 1])) {
                    // Points (0,0), (1,0) at rx 1, ry 0 have sides 2 and 3, so bit 2 is set.
                    exits = static_cast<std::uint8_t>(exits | (1u << from));
                }
            }
            table.m_exits[rx * ny + ry] = exits;
        }
    }
    return table;
}

std::size_t ExitTable::Rank(const std::vector<std::int64_t>& sorted, std::int64_t edge) {
    return static_cast<std::size_t>(std::lower_bound(sorted.begin(), sorted.end(), edge) -
                                    sorted.begin());
}

}  // namespace zorvik::engine
