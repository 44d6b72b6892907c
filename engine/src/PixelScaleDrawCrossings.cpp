// The pixel-scale draw's parts within two pixels side by side: their pixels from where their
// path crosses the pixels' edge, for a part of any size.
#include <algorithm>
#include <atomic>
#include <utility>

#include "PixelScaleDraw.h"
#include "zorvik/device/CRasterTarget.h"

namespace zorvik::engine {

namespace {

// Beyond this many ranges in a set a part has no crossings: its questions ask its parts. The
// tests lower it to ask every part's questions of its parts.
std::atomic<std::size_t> g_mostRanges{64};
// The ranges of all parts' crossings and the parts' tables of one draw, a few megabytes at most.
constexpr std::size_t kMostKeptRanges = std::size_t{1} << 15;
constexpr std::size_t kMostParts = std::size_t{1} << 16;

using Range = std::pair<ExactInteger, ExactInteger>;

// Sorted and joined: ranges that overlap or meet become one.
void Normalise(std::vector<Range>& ranges) {
    std::sort(ranges.begin(), ranges.end(),
              [](const Range& p, const Range& q) { return p.first < q.first; });
    std::size_t kept = 0;
    for (std::size_t i = 0; i < ranges.size(); ++i) {
        if (!(ranges[i].first < ranges[i].second)) {
            continue;  // empty
        }
        if (kept > 0 && !(ranges[kept - 1].second < ranges[i].first)) {
            ranges[kept - 1].second = std::max(ranges[kept - 1].second, ranges[i].second);
        } else {
            ranges[kept++] = std::move(ranges[i]);
        }
    }
    ranges.resize(kept);
}

bool Holds(const std::vector<Range>& ranges, const ExactInteger& place) {
    // The first range whose high end is at or past the place: the place is in it, or in none.
    const auto found =
        std::lower_bound(ranges.begin(), ranges.end(), place,
                         [](const Range& r, const ExactInteger& p) { return r.second < p; });
    return found != ranges.end() && found->first < place;
}

}  // namespace

void PixelScaleDraw::SetMostRangesForTests(std::size_t most) {
    g_mostRanges.store(most, std::memory_order_relaxed);
}

bool PixelScaleDraw::PathForTests(
    std::uint32_t index, std::size_t most,
    std::vector<std::pair<ExactInteger, ExactInteger>>& points) const {
    if (points.empty()) {
        points.emplace_back(ExactInteger(0), ExactInteger(0));
    }
    const Node& node = m_nodes[index];
    const ExactInteger x = points.back().first;
    const ExactInteger y = points.back().second;
    for (std::uint32_t i = 0; i < node.ops; ++i) {
        const Op& op = m_ops[node.firstOp + i];
        if (points.size() > most) {
            return false;
        }
        if (op.kind == Kind::Draw || op.kind == Kind::WideDraw) {
            const bool wide = op.kind == Kind::WideDraw;
            points.emplace_back(
                points.back().first + (wide ? m_wideSteps[op.child].first : Exact(op.dx)),
                points.back().second + (wide ? m_wideSteps[op.child].second : Exact(op.dy)));
        } else if (op.kind != Kind::Child || !PathForTests(op.child, most, points)) {
            return false;
        }
    }
    // The end of its points is its translation: the compile's box and the walk agree.
    return points.back().first == x + m_wide[index].dx &&
           points.back().second == y + m_wide[index].dy;
}

std::uint8_t PixelScaleDraw::CrossesForTests(std::uint32_t index, const ExactInteger& place,
                                             int axis) {
    return CrossesWithin<ExactInteger>(index, place, axis, kUp | kDown);
}

// A path's points in order are x_0 = 0 (its start), x_1, ..., and it crosses an edge at E
// upward when some x_a < E <= x_b with a < b: then some consecutive pair does, by the steps
// from a to b. So the places are the union, over each point b, of (lowest point before b, x_b];
// downward of (x_b, highest point before b]. For a piece, the points of each part in turn: a
// step adds one point; a sub-part adds its own crossings moved to its start, and the ranges of
// its lowest and highest points against the lowest and highest before it.
const PixelScaleDraw::Crossings* PixelScaleDraw::CrossingsOf(std::uint32_t index) {
    if (m_nodes[index].crossings != kUnbuilt) {
        const std::int32_t at = m_nodes[index].crossings;
        return at >= 0 ? &m_crossings[static_cast<std::size_t>(at)] : nullptr;
    }
    m_nodes[index].crossings = kNoTable;
    const Node node = m_nodes[index];
    if (!node.path || !node.everyStepDraws || m_keptRanges >= kMostKeptRanges || Full()) {
        return nullptr;
    }
    Crossings result;
    ExactInteger position[2];
    ExactInteger lowest[2];
    ExactInteger highest[2];
    const auto point = [&](int axis, const ExactInteger& q) {
        result.up[axis].emplace_back(lowest[axis], q);
        result.down[axis].emplace_back(q, highest[axis]);
        lowest[axis] = std::min(lowest[axis], q);
        highest[axis] = std::max(highest[axis], q);
    };
    const Op* op = m_ops.data() + node.firstOp;
    for (const Op* const end = op + node.ops; op != end; ++op) {
        if (op->kind == Kind::Draw || op->kind == Kind::WideDraw) {
            const bool wide = op->kind == Kind::WideDraw;
            position[0] += wide ? m_wideSteps[op->child].first : ExactInteger(op->dx);
            position[1] += wide ? m_wideSteps[op->child].second : ExactInteger(op->dy);
            point(0, position[0]);
            point(1, position[1]);
        } else if (op->kind == Kind::Child) {
            const Crossings* child = CrossingsOf(op->child);
            if (child == nullptr) {
                return nullptr;
            }
            const Box<ExactInteger>& box = m_wide[op->child];
            const ExactInteger low[2] = {position[0] + box.minX, position[1] + box.minY};
            const ExactInteger high[2] = {position[0] + box.maxX, position[1] + box.maxY};
            for (int axis = 0; axis < 2; ++axis) {
                for (const Range& r : child->up[axis]) {
                    result.up[axis].emplace_back(r.first + position[axis],
                                                 r.second + position[axis]);
                }
                for (const Range& r : child->down[axis]) {
                    result.down[axis].emplace_back(r.first + position[axis],
                                                   r.second + position[axis]);
                }
                if (m_nodes[op->child].draws) {
                    // A point before it below the edge, one of its own at or past it; and back.
                    result.up[axis].emplace_back(lowest[axis], high[axis]);
                    result.down[axis].emplace_back(low[axis], highest[axis]);
                    lowest[axis] = std::min(lowest[axis], low[axis]);
                    highest[axis] = std::max(highest[axis], high[axis]);
                }
            }
            position[0] += box.dx;
            position[1] += box.dy;
        } else {
            return nullptr;  // not one drawn path
        }
        for (int axis = 0; axis < 2; ++axis) {
            Normalise(result.up[axis]);
            Normalise(result.down[axis]);
            const std::size_t most = g_mostRanges.load(std::memory_order_relaxed);
            if (result.up[axis].size() > most || result.down[axis].size() > most) {
                return nullptr;
            }
        }
    }
    for (int axis = 0; axis < 2; ++axis) {
        m_keptRanges += result.up[axis].size() + result.down[axis].size();
        for (const Ranges* ranges : {&result.up[axis], &result.down[axis]}) {
            m_heldBytes += ranges->capacity() * sizeof(Range);
            for (const Range& r : *ranges) {
                m_heldBytes += r.first.HeapBytes() + r.second.HeapBytes();
            }
        }
    }
    m_nodes[index].crossings = static_cast<std::int32_t>(m_crossings.size());
    m_crossings.push_back(std::move(result));
    return &m_crossings.back();
}

bool PixelScaleDraw::BuildParts(std::uint32_t index) {
    Node& node = m_nodes[index];
    if (node.parts != kUnbuilt) {
        return node.parts >= 0;
    }
    node.parts = kNoTable;
    if (!node.path || !node.everyStepDraws || m_partsKept >= kMostParts || Full()) {
        return false;
    }
    std::vector<CrossPart<ExactInteger>> parts[2];
    ExactInteger position[2];
    ExactInteger lowest[2];
    ExactInteger highest[2];
    const auto add = [&](int axis, const ExactInteger& low, const ExactInteger& high,
                         std::uint32_t child) {
        parts[axis].push_back(
            CrossPart<ExactInteger>{low, high, lowest[axis], highest[axis], position[axis], child});
        lowest[axis] = std::min(lowest[axis], low);
        highest[axis] = std::max(highest[axis], high);
    };
    const Op* op = m_ops.data() + node.firstOp;
    for (const Op* const end = op + node.ops; op != end; ++op) {
        if (op->kind == Kind::Draw || op->kind == Kind::WideDraw) {
            const bool wide = op->kind == Kind::WideDraw;
            const ExactInteger next[2] = {
                position[0] + (wide ? m_wideSteps[op->child].first : ExactInteger(op->dx)),
                position[1] + (wide ? m_wideSteps[op->child].second : ExactInteger(op->dy))};
            for (int axis = 0; axis < 2; ++axis) {
                position[axis] = next[axis];
                add(axis, next[axis], next[axis], kInvalid);
            }
        } else if (op->kind == Kind::Child) {
            const Box<ExactInteger>& box = m_wide[op->child];
            if (m_nodes[op->child].draws) {
                add(0, position[0] + box.minX, position[0] + box.maxX, op->child);
                add(1, position[1] + box.minY, position[1] + box.maxY, op->child);
            }
            position[0] += box.dx;
            position[1] += box.dy;
        } else {
            return false;  // not one drawn path
        }
    }
    // Kept in the narrowest width the piece allows, the one it is asked in (CrossesWithin):
    // every value lies within its extent of its start.
    node.partCount = static_cast<std::uint32_t>(parts[0].size());
    std::vector<CrossPart<ExactInteger>> all = std::move(parts[0]);
    all.insert(all.end(), parts[1].begin(), parts[1].end());
    const auto keep = [&node, &all](auto& table, const auto& convert) {
        node.parts = static_cast<std::int32_t>(table.size());
        for (const CrossPart<ExactInteger>& part : all) {
            table.push_back({convert(part.low), convert(part.high), convert(part.lowestBefore),
                             convert(part.highestBefore), convert(part.start), part.child});
        }
    };
    const auto wide = [](const ExactInteger& v) {
        WideUnits w;
        WideUnits::From(v, w);
        return w;
    };
    if (node.narrow) {
        keep(m_partsNarrow, [](const ExactInteger& v) { return v.ToInt64Saturated(); });
    } else if (node.half) {
        keep(m_partsHalf, [&wide](const ExactInteger& v) { return wide(v).Half(); });
    } else if (node.mid) {
        keep(m_partsMid, wide);
    } else {
        keep(m_partsExact, [](const ExactInteger& v) { return v; });
        for (const CrossPart<ExactInteger>& part : all) {
            m_heldBytes += part.low.HeapBytes() + part.high.HeapBytes() +
                           part.lowestBefore.HeapBytes() + part.highestBefore.HeapBytes() +
                           part.start.HeapBytes();
        }
    }
    m_partsKept += all.size();
    return true;
}

template <class P>
std::uint8_t PixelScaleDraw::Crosses(std::uint32_t index, const P& place, int axis,
                                     std::uint8_t wanted) {
    if (const Crossings* crossings = CrossingsOf(index)) {
        const ExactInteger exact = Exact(place);
        return static_cast<std::uint8_t>(
            ((wanted & kUp) != 0 && Holds(crossings->up[axis], exact) ? kUp : 0) |
            ((wanted & kDown) != 0 && Holds(crossings->down[axis], exact) ? kDown : 0));
    }
    if (!BuildParts(index)) {
        return kUnknown;  // beyond the tables' bound (or not one drawn path)
    }
    // The points in order: x_a below the place followed by x_b at or past it (up), or x_a at or
    // past followed by x_b below (down); a point before a part and one of the part's, or two of
    // the part's own (then it has points on both sides of the place).
    // By index: a question below may build parts and move the tables.
    const std::uint32_t count = m_nodes[index].partCount;
    std::uint8_t found = 0;
    for (std::uint32_t i = 0; i < count; ++i) {
        const CrossPart<P>& part = PartsOf<P>(index, axis)[i];
        const bool reachesPast = !(part.high < place);
        const bool reachesBelow = part.low < place;
        if (reachesPast && part.lowestBefore < place) {
            found |= kUp;
        }
        if (reachesBelow && !(part.highestBefore < place)) {
            found |= kDown;
        }
        if ((found & wanted) != wanted && reachesPast && reachesBelow && part.child != kInvalid) {
            const std::uint32_t child = part.child;
            found |= CrossesWithin(child, P(place - part.start), axis,
                                   static_cast<std::uint8_t>(wanted & ~found));
            if ((found & kUnknown) != 0) {
                return kUnknown;
            }
        }
        if ((found & wanted) == wanted) {
            break;
        }
    }
    return static_cast<std::uint8_t>(found & wanted);
}

// A piece is asked in the narrowest width its extent allows, where its parts are kept: a part
// with points on both sides of the place lies within its extent of it, and so does the place.
template <class P>
std::uint8_t PixelScaleDraw::CrossesWithin(std::uint32_t index, const P& place, int axis,
                                           std::uint8_t wanted) {
    const Node& node = m_nodes[index];
    if constexpr (std::is_same_v<P, std::int64_t>) {
        return Crosses<std::int64_t>(index, place, axis, wanted);  // only narrow pieces here
    } else if constexpr (std::is_same_v<P, SignedTwoLimbs>) {
        return node.narrow
                   ? Crosses<std::int64_t>(index, static_cast<std::int64_t>(place), axis, wanted)
                   : Crosses<SignedTwoLimbs>(index, place, axis, wanted);
    } else {
        if (node.narrow) {
            return Crosses<std::int64_t>(index, Exact(place).ToInt64Saturated(), axis, wanted);
        }
        WideUnits wide;
        if constexpr (std::is_same_v<P, WideUnits>) {
            wide = place;
        } else if (node.half || node.mid) {
            WideUnits::From(place, wide);  // within 2^kMostWideBits: inline
        }
        if (node.half) {
            return Crosses<SignedTwoLimbs>(index, wide.Half(), axis, wanted);
        }
        if constexpr (std::is_same_v<P, WideUnits>) {
            return Crosses<WideUnits>(index, wide, axis, wanted);  // only mid pieces here
        } else {
            return node.mid ? Crosses<WideUnits>(index, wide, axis, wanted)
                            : Crosses<ExactInteger>(index, place, axis, wanted);
        }
    }
}

// Exact: the part's device box is two pixels side by side on one axis and one on the other,
// the pen is one device pixel (reach 0) and every step of the one path draws. Each segment
// then joins two points in those two pixels, and a line between two such points sets its start
// pixel only (the midpoint rule's one pixel; the end point is left out), nothing when both lie
// in one. So the lower pixel (in units) is set exactly when the path crosses the edge between
// them upward, the other when it crosses downward. Pixels outside the bitmap are not set, as
// the raster target clips them.
template <class P>
bool PixelScaleDraw::SetCrossings(std::uint32_t index, const P& x, const P& y, CPoint64 a,
                                  CPoint64 b) {
    const Node& node = m_nodes[index];
    if (!node.path || !node.everyStepDraws) {
        return false;
    }
    const Box<P>& box = BoxOf<P>(index);
    const int axis = a.x != b.x ? 0 : 1;
    const Axis& mapping = axis == 0 ? m_x : m_y;
    Edges& edges = axis == 0 ? m_edgesX : m_edgesY;
    const std::int64_t lowPixel = axis == 0 ? std::min(a.x, b.x) : std::min(a.y, b.y);
    const P& start = axis == 0 ? x : y;
    P place{};
    if constexpr (std::is_same_v<P, std::int64_t>) {
        place = (axis == 0 ? Edge(mapping, edges, lowPixel + 1, x + box.minX, x + box.maxX)
                           : Edge(mapping, edges, lowPixel + 1, y + box.minY, y + box.maxY)) -
                start;
    } else {
        ExactInteger edge;
        if (!(axis == 0 ? WideEdge(mapping, edges, lowPixel + 1, Exact(x + box.minX),
                                   Exact(x + box.maxX), edge)
                        : WideEdge(mapping, edges, lowPixel + 1, Exact(y + box.minY),
                                   Exact(y + box.maxY), edge))) {
            return false;
        }
        if constexpr (std::is_same_v<P, WideUnits>) {
            // Between the box's ends: within the piece's extent of its start, so in 256 bits.
            WideUnits::From(edge - Exact(start), place);
        } else {
            place = edge - start;
        }
    }
    const std::uint8_t crossed = CrossesWithin<P>(index, place, axis, kUp | kDown);
    if ((crossed & kUnknown) != 0) {
        return false;
    }
    const bool up = (crossed & kUp) != 0;
    const bool down = (crossed & kDown) != 0;
    ++m_statistics->expansionsSkipped;
    ++m_statistics->expansionsByCrossings;
    // Below the edge in units is the lower device pixel on an increasing axis.
    const bool increasing = mapping.Increasing();
    const CRasterBitmap& bitmap = m_target->Bitmap();
    const std::int64_t firstRow = m_target->FirstRow();
    for (int side = 0; side < 2; ++side) {
        if (!(side == 0 ? up : down)) {
            continue;
        }
        // side 0: the pixel below the edge in units; side 1: the one at or past it.
        const std::int64_t pixel = (side == 0) == increasing ? lowPixel : lowPixel + 1;
        const CPoint64 p = axis == 0 ? CPoint64{pixel, a.y} : CPoint64{a.x, pixel};
        if (p.x >= 0 && p.x < bitmap.Width() && p.y >= firstRow &&
            p.y < firstRow + bitmap.Height()) {
            UsePen();
            m_target->SetInk(p, m_byte);
        }
    }
    return true;
}

template bool PixelScaleDraw::SetCrossings<std::int64_t>(std::uint32_t, const std::int64_t&,
                                                         const std::int64_t&, CPoint64, CPoint64);
template bool PixelScaleDraw::SetCrossings<WideUnits>(std::uint32_t, const WideUnits&,
                                                      const WideUnits&, CPoint64, CPoint64);
template bool PixelScaleDraw::SetCrossings<ExactInteger>(std::uint32_t, const ExactInteger&,
                                                         const ExactInteger&, CPoint64, CPoint64);

}  // namespace zorvik::engine
