// The pixel-scale draw's parts within two by two pixels: their exits by table (ExitTable).
#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>

#include "PixelScaleDraw.h"
#include "zorvik/device/CRasterTarget.h"

namespace zorvik::engine {

bool PixelScaleDraw::CollectPoints(
    std::uint32_t index, std::int64_t x, std::int64_t y,
    std::vector<std::pair<std::int64_t, std::int64_t>>& points) const {
    const Node& node = m_nodes[index];
    const Op* op = m_ops.data() + node.firstOp;
    for (const Op* const end = op + node.ops; op != end; ++op) {
        if (points.size() > ExitTable::kMostPoints) {
            return false;
        }
        if (op->kind == Kind::Draw) {
            x += op->dx;
            y += op->dy;
            points.emplace_back(x, y);
        } else if (op->kind == Kind::Child) {
            if (!CollectPoints(op->child, x, y, points)) {
                return false;
            }
            x += m_nodes[op->child].box.dx;
            y += m_nodes[op->child].box.dy;
        } else {
            return false;  // a move, a bracket or a wide step: not one narrow drawn path
        }
    }
    return true;
}

const ExitTable* PixelScaleDraw::ExitsOf(std::uint32_t index) {
    Node& node = m_nodes[index];
    if (node.exits == kUnbuilt) {
        node.exits = kNoTable;
        std::vector<std::pair<std::int64_t, std::int64_t>> points{{0, 0}};
        constexpr std::size_t kMostTables = std::size_t{1} << 12;  // of 1 + 33 x 33 bytes at most
        if (node.narrow && node.path && node.everyStepDraws && m_exitTables.size() < kMostTables &&
            !Full() && CollectPoints(index, 0, 0, points)) {
            if (std::optional<ExitTable> table = ExitTable::Build(points)) {
                node.exits = static_cast<std::int32_t>(m_exitTables.size());
                m_heldBytes += table->HeapBytes();
                m_exitTables.push_back(std::move(*table));
            }
        }
    }
    return node.exits >= 0 ? &m_exitTables[static_cast<std::size_t>(node.exits)] : nullptr;
}

// The first unit at or past which the axis maps beyond the edge between pixel - 1 and pixel
// (to pixel on an increasing axis, to pixel - 1 on a decreasing one): below maps short of it,
// above past it, and the mapping is monotone, so bisection between them finds it exactly.
std::int64_t PixelScaleDraw::Edge(const Axis& axis, Edges& edges, std::int64_t pixel,
                                  std::int64_t below, std::int64_t above) {
    const std::int64_t slot = pixel - edges.first;
    const bool cached = slot >= 0 && slot < static_cast<std::int64_t>(edges.units.size());
    constexpr std::int64_t kUnknown = std::numeric_limits<std::int64_t>::min();
    if (cached && edges.units[static_cast<std::size_t>(slot)] != kUnknown) {
        return edges.units[static_cast<std::size_t>(slot)];
    }
    const auto past = [&axis, pixel](std::int64_t units) {
        std::int64_t device = 0;
        axis.Map(units, device);
        return axis.Increasing() ? device >= pixel : device <= pixel - 1;
    };
    while (above - below > 1) {
        const std::int64_t middle = below + (above - below) / 2;
        if (past(middle)) {
            above = middle;
        } else {
            below = middle;
        }
    }
    if (cached) {
        edges.units[static_cast<std::size_t>(slot)] = above;
    }
    return above;
}

// The least unit past the edge between pixel - 1 and pixel, exactly, for a box from below
// (short of it) to above (past it) beyond 64 bits. The mapping is a monotone function of the
// double the units convert to, so the least double past the edge comes first (bisection over
// doubles in their order), then the least whole number that converts to it or beyond:
// ToDouble takes the nearest double in 64 bits (bisection there, near it) and truncates toward
// zero beyond, where that number is the double itself when positive and one past the double
// below it when negative. Each answer is checked against the mapping before it is used.
bool PixelScaleDraw::WideEdge(const Axis& axis, Edges& edges, std::int64_t pixel,
                              const ExactInteger& below, const ExactInteger& above,
                              ExactInteger& edge) {
    const std::int64_t slot = pixel - edges.first;
    const bool cached = slot >= 0 && slot < static_cast<std::int64_t>(edges.units.size());
    if (cached && edges.wideKnown.empty()) {
        edges.wideUnits.assign(edges.units.size(), ExactInteger());
        edges.wideKnown.assign(edges.units.size(), false);
    }
    if (cached && edges.wideKnown[static_cast<std::size_t>(slot)]) {
        edge = edges.wideUnits[static_cast<std::size_t>(slot)];
        return true;
    }
    const auto pastLogical = [&axis, pixel](double units) {
        std::int64_t device = 0;
        axis.MapLogical(units * axis.logicalPerUnit, device);
        return axis.Increasing() ? device >= pixel : device <= pixel - 1;
    };
    const auto past = [&pastLogical](const ExactInteger& units) {
        return pastLogical(units.ToDouble());
    };
    // Doubles in their order as integers (both zeros at 0), and back.
    const auto key = [](double d) {
        const auto bits = std::bit_cast<std::int64_t>(d);
        return bits >= 0 ? bits : std::numeric_limits<std::int64_t>::min() - bits;
    };
    const auto value = [](std::int64_t k) {
        return std::bit_cast<double>(k >= 0 ? k : std::numeric_limits<std::int64_t>::min() - k);
    };
    std::int64_t low = key(below.ToDouble());
    std::int64_t high = key(above.ToDouble());
    if (pastLogical(value(low)) || !pastLogical(value(high))) {
        return false;
    }
    while (static_cast<std::uint64_t>(high) - static_cast<std::uint64_t>(low) > 1) {
        const std::uint64_t half =
            (static_cast<std::uint64_t>(high) - static_cast<std::uint64_t>(low)) / 2;
        const auto middle = static_cast<std::int64_t>(static_cast<std::uint64_t>(low) + half);
        (pastLogical(value(middle)) ? high : low) = middle;
    }
    const double first = value(high);
    constexpr double kNarrow = 4611686018427387904.0;  // 2^62
    ExactInteger candidate;
    if (std::fabs(first) < kNarrow) {
        // The nearest double: the edge lies within half a unit in the last place (2^9 here) of
        // the double, where 64-bit bisection finds it.
        const auto centre = static_cast<std::int64_t>(first);
        constexpr std::int64_t kNear = std::int64_t{1} << 12;
        std::int64_t short_ = centre - kNear;
        std::int64_t past_ = centre + kNear;
        std::int64_t device = 0;
        if (!axis.Map(short_, device) || past(ExactInteger(short_)) || !past(ExactInteger(past_))) {
            return false;
        }
        while (past_ - short_ > 1) {
            const std::int64_t middle = short_ + (past_ - short_) / 2;
            (past(ExactInteger(middle)) ? past_ : short_) = middle;
        }
        candidate = ExactInteger(past_);
    } else if (first > 0) {
        candidate = ExactInteger::Rounded(first);
    } else {
        candidate = ExactInteger::Rounded(std::nextafter(first, -HUGE_VAL)) + ExactInteger(1);
    }
    if (!past(candidate) || past(candidate - ExactInteger(1))) {
        return false;
    }
    edge = candidate;
    if (cached) {
        edges.wideUnits[static_cast<std::size_t>(slot)] = candidate;
        edges.wideKnown[static_cast<std::size_t>(slot)] = true;
    }
    return true;
}

template <>
bool PixelScaleDraw::RankOf<std::int64_t>(const Axis& axis, Edges& edges, std::int64_t pixel,
                                          const std::int64_t& start, const std::int64_t& below,
                                          const std::int64_t& above, std::int64_t& relative) {
    relative = Edge(axis, edges, pixel, below, above) - start;
    return true;
}

template <class P>
bool PixelScaleDraw::RankOf(const Axis& axis, Edges& edges, std::int64_t pixel, const P& start,
                            const P& below, const P& above, std::int64_t& relative) {
    ExactInteger edge;
    if (!WideEdge(axis, edges, pixel, Exact(below), Exact(above), edge)) {
        return false;
    }
    // A table's coordinates lie within kMostUnits of the part's start (it is narrow): an edge
    // beyond 64 bits from it has the rank of the saturated value.
    relative = (edge - Exact(start)).ToInt64Saturated();
    return true;
}

// Exact by ExitTable's argument: every end of the part lies in its device box a..b of at most
// two by two pixels, the pen is one device pixel (reach 0), and a point's pixel on each axis is
// the side of that axis's edge it lies on. Pixels outside the bitmap's rows are not set, as the
// raster target clips them.
template <class P>
bool PixelScaleDraw::SetExits(const ExitTable& table, std::uint32_t index, const P& x, const P& y,
                              CPoint64 a, CPoint64 b) {
    const Box<P>& box = BoxOf<P>(index);
    const std::int64_t lowX = std::min(a.x, b.x);
    const std::int64_t highX = std::max(a.x, b.x);
    const std::int64_t lowY = std::min(a.y, b.y);
    const std::int64_t highY = std::max(a.y, b.y);
    std::size_t rankX = table.NoEdgeX();
    std::size_t rankY = table.NoEdgeY();
    std::int64_t relative = 0;
    if (lowX != highX) {
        if (!RankOf<P>(m_x, m_edgesX, highX, x, x + box.minX, x + box.maxX, relative)) {
            return false;
        }
        rankX = table.RankX(relative);
    }
    if (lowY != highY) {
        if (!RankOf<P>(m_y, m_edgesY, highY, y, y + box.minY, y + box.maxY, relative)) {
            return false;
        }
        rankY = table.RankY(relative);
    }
    const std::uint8_t exits = table.Exits(rankX, rankY);
    ++m_statistics->expansionsSkipped;
    ++m_statistics->expansionsByExits;
    if (exits == 0) {
        return true;
    }
    const CRasterBitmap& bitmap = m_target->Bitmap();
    const std::int64_t firstRow = m_target->FirstRow();
    for (int side = 0; side < 4; ++side) {
        if ((exits & (1 << side)) == 0) {
            continue;
        }
        const std::int64_t bx = side & 1;
        const std::int64_t by = side >> 1;
        const CPoint64 p{m_x.Increasing() ? lowX + bx : highX - bx,
                         m_y.Increasing() ? lowY + by : highY - by};
        if (p.x >= 0 && p.x < bitmap.Width() && p.y >= firstRow &&
            p.y < firstRow + bitmap.Height()) {
            UsePen();
            m_target->SetInk(p, m_byte);
        }
    }
    return true;
}

template bool PixelScaleDraw::SetExits<std::int64_t>(const ExitTable&, std::uint32_t,
                                                     const std::int64_t&, const std::int64_t&,
                                                     CPoint64, CPoint64);
template bool PixelScaleDraw::SetExits<WideUnits>(const ExitTable&, std::uint32_t, const WideUnits&,
                                                  const WideUnits&, CPoint64, CPoint64);
template bool PixelScaleDraw::SetExits<ExactInteger>(const ExitTable&, std::uint32_t,
                                                     const ExactInteger&, const ExactInteger&,
                                                     CPoint64, CPoint64);

}  // namespace zorvik::engine
