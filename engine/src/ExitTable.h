#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

namespace zorvik::engine {

// The pixels a drawn path sets when it lies within two by two device pixels, for every place
// of the pixels' edges among its points. There each of its segments joins two points at most one
// pixel apart on each axis, and a line of one device pixel's pen between two such points sets
// its start pixel only (the midpoint rule's one pixel; the end point is left out); so the path
// sets the pixel of every point that the next point leaves, and nothing else. A point's pixel
// on an axis is one side or the other of that axis's edge, and which side only depends on where
// the edge falls among the path's distinct coordinates: a table of the sides' exits, by those
// two ranks, gives the pixels at once.
class ExitTable {
public:
    static constexpr std::size_t kMostPoints = 1024;
    static constexpr std::size_t kMostCoordinates = 32;  // distinct ones on each axis

    // The table of a path of points (relative to its start); none for a path of more points or
    // coordinates than the bounds.
    static std::optional<ExitTable> Build(
        const std::vector<std::pair<std::int64_t, std::int64_t>>& points);

    // Where an edge falls on an axis: the number of the path's coordinates below `edge`, so
    // that a point is on the far side (bit 1) when its coordinate is at least `edge`.
    std::size_t RankX(std::int64_t edge) const { return Rank(m_xs, edge); }
    std::size_t RankY(std::int64_t edge) const { return Rank(m_ys, edge); }
    // The rank of an edge beyond every point: all of them on the near side.
    std::size_t NoEdgeX() const { return m_xs.size(); }
    std::size_t NoEdgeY() const { return m_ys.size(); }
    // Bit (side x) + 2 (side y) is set when the path sets the pixel of those sides.
    std::uint8_t Exits(std::size_t rankX, std::size_t rankY) const {
        return m_exits[rankX * (m_ys.size() + 1) + rankY];
    }
    // What its vectors hold on the heap.
    std::size_t HeapBytes() const {
        return (m_xs.capacity() + m_ys.capacity()) * sizeof(std::int64_t) + m_exits.capacity();
    }

private:
    static std::size_t Rank(const std::vector<std::int64_t>& sorted, std::int64_t edge);

    std::vector<std::int64_t> m_xs;  // distinct, ascending
    std::vector<std::int64_t> m_ys;
    std::vector<std::uint8_t> m_exits;
};

}  // namespace zorvik::engine
