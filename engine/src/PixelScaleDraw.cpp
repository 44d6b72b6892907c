#include "PixelScaleDraw.h"

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <type_traits>
#include <utility>

#include "zorvik/device/CRasterTarget.h"
#include "zorvik/engine/DrawContext.h"

namespace zorvik::engine {

// The memo a document keeps and one draw's pixel-scale tables stay within a quarter of the
// draw's memory bound (the tables may pass theirs by the growth of one vector): the draw's
// frames and saved states share the rest.
static_assert(TextEffectMemo::kMostBytes + PixelScaleDraw::kMostTableBytes <= kDrawMemoryBound / 4);

namespace {

constexpr std::uint64_t kCheckInterval = std::uint64_t{1} << 14;

bool Within(std::int64_t v) {
    return v > -PixelScaleDraw::kMostUnits && v < PixelScaleDraw::kMostUnits;
}

}  // namespace

PixelScaleDraw::PixelScaleDraw(const CompiledSystem& system, TextTurtle& turtle,
                               BracketProfiles& profiles, Device device, DrawContext* context)
    : m_system(system),
      m_turtle(turtle),
      m_profiles(profiles),
      m_device(std::move(device)),
      m_context(context),
      m_target(m_device.sink.mayLeaveOutCovered ? m_device.sink.directRaster : nullptr) {
    m_mostWide = ExactInteger(1);
    for (int i = 0; i < kMostWideBits; ++i) {
        m_mostWide += m_mostWide;
        if (i + 1 == kMostHalfBits) {
            m_mostHalf = m_mostWide;
        }
    }
    const CDC& dc = *m_device.dc;
    if (m_target == nullptr || dc.GetMapMode() != MM_ISOTROPIC || !dc.HasValidMapping()) {
        return;
    }
    const auto axis = [this](std::int32_t viewport, std::int32_t window, std::int32_t origin,
                             Axis& a) {
        constexpr std::int64_t kFast = std::int64_t{1} << 29;
        if (viewport <= -kFast || viewport >= kFast || window == 0) {
            return false;
        }
        a.logicalPerUnit = m_device.logicalPerUnit;
        a.viewport = window < 0 ? -std::int64_t{viewport} : viewport;
        a.window = std::abs(std::int64_t{window});
        a.origin = origin;
        const std::int64_t twice = 2 * a.window;
        if ((twice & (twice - 1)) == 0) {
            a.shift = 0;
            while ((std::int64_t{1} << a.shift) < twice) {
                ++a.shift;
            }
        }
        return true;
    };
    m_usable = axis(dc.GetViewportExt().cx, dc.GetWindowExt().cx, dc.GetViewportOrg().x, m_x) &&
               axis(dc.GetViewportExt().cy, dc.GetWindowExt().cy, dc.GetViewportOrg().y, m_y);
    constexpr std::int64_t kUnknown = std::numeric_limits<std::int64_t>::min();
    const CRasterBitmap& bitmap = m_target->Bitmap();
    m_edgesX.first = -1;
    m_edgesX.units.assign(static_cast<std::size_t>(bitmap.Width()) + 3, kUnknown);
    m_edgesY.first = std::int64_t{m_target->FirstRow()} - 1;
    m_edgesY.units.assign(static_cast<std::size_t>(bitmap.Height()) + 3, kUnknown);
}

std::uint64_t PixelScaleDraw::TableBytes() const {
    const auto bytes = [](const auto& v) -> std::uint64_t {
        return v.capacity() * sizeof(*v.data());
    };
    // A node of the index holds the pair, the next pointer and the cached hash; a bucket is one
    // pointer (as the memo counts its own).
    constexpr std::size_t kIndexNode =
        sizeof(std::pair<const PieceKey, std::uint32_t>) + 3 * sizeof(void*);
    return m_index.size() * kIndexNode + m_index.bucket_count() * sizeof(void*) + bytes(m_nodes) +
           bytes(m_ops) + bytes(m_wide) + bytes(m_wideSteps) + bytes(m_mid) + bytes(m_midSteps) +
           bytes(m_half) + bytes(m_halfSteps) + bytes(m_exitTables) + bytes(m_crossings) +
           bytes(m_partsNarrow) + bytes(m_partsHalf) + bytes(m_partsMid) + bytes(m_partsExact) +
           bytes(m_edgesX.units) + bytes(m_edgesY.units) + bytes(m_edgesX.wideUnits) +
           bytes(m_edgesY.wideUnits) + m_heldBytes;
}

bool PixelScaleDraw::Draw(const PieceKey& key, const ExactInteger& x, const ExactInteger& y,
                          const PieceEffect& effect, DrawStatistics& statistics) {
    if (!m_usable || !effect.uniformPen || key.depth > kMostDepth) {
        return false;
    }
    const std::uint32_t index = NodeOf(key);
    if (index == kInvalid) {
        return false;
    }
    m_statistics = &statistics;
    m_pen = TextTurtle::Pen(key.state);
    const ExactInteger fromX = x - m_device.centreX;
    const ExactInteger fromY = y - m_device.centreY;
    bool drawn = false;
    if (m_nodes[index].narrow && fromX.FitsInt64() && fromY.FitsInt64() &&
        Within(fromX.ToInt64Saturated()) && Within(fromY.ToInt64Saturated())) {
        drawn = DrawFrom<std::int64_t>(index, fromX.ToInt64Saturated(), fromY.ToInt64Saturated());
    } else if (WideUnits wx, wy; m_nodes[index].mid && fromX < m_mostWide && -fromX < m_mostWide &&
                                 fromY < m_mostWide && -fromY < m_mostWide &&
                                 WideUnits::From(fromX, wx) && WideUnits::From(fromY, wy)) {
        drawn = DrawFrom<WideUnits>(index, wx, wy);
    } else {
        drawn = DrawFrom(index, fromX, fromY);
    }
    m_statistics = nullptr;
    return drawn;
}

template <class P>
bool PixelScaleDraw::DrawFrom(std::uint32_t index, const P& sx, const P& sy) {
    const Node& node = m_nodes[index];
    if (node.draws) {
        // Within the inline mapping's range and at most kMostPixels across: every position of
        // the piece lies between its box's corners, so all of them are mapped inline too.
        const Box<P>& box = BoxOf<P>(index);
        std::int64_t left = 0;
        std::int64_t right = 0;
        std::int64_t low = 0;
        std::int64_t high = 0;
        if (!m_x.Map(sx + box.minX, left) || !m_x.Map(sx + box.maxX, right) ||
            !m_y.Map(sy + box.minY, low) || !m_y.Map(sy + box.maxY, high) ||
            std::abs(right - left) > kMostPixels || std::abs(high - low) > kMostPixels) {
            return false;
        }
    }
    m_reach = m_target->ReachOf(m_pen);
    m_hasByte = m_target->InkByte(m_pen, m_byte);
    m_penSet = false;
    ++m_statistics->piecesDrawnNearPixels;
    Visit(index, sx, sy);
    return true;
}

// A part of the piece at (x, y), drawn with the piece's pen P, leaves the bitmap as the draw of
// each of its segments (CDC::LineTo, then CRasterTarget::DrawLine64) would:
// 1. Device points. Each end of a segment is mapped as the text run maps it (Axis::Map), so
//    the lines drawn here are the lines the device would be sent, in the same order. Every
//    end lies in the part's box; the mapping is monotone on each axis, so every end's device
//    point lies in the device box D of the box's corners.
// 2. What a line sets. The raster target draws a line of P from device point a to b, a != b,
//    as the midpoint rule's pixels from a (included) toward b (left out), each widened to P's
//    disc (reach r; the disc holds its centre), clipped to the bitmap's rows, each set to P's
//    byte whatever it held; a == b sets nothing. So the part sets only pixels of D widened by
//    r and clipped (W), each to P's byte.
// 3. Left out: D one pixel (no segment has two ends apart); W empty (nothing reaches the
//    bitmap's rows); every pixel of W already P's byte (each store stores what is there).
// 4. First exit: exactly one pixel U of W is not P's byte, the part's start maps to U and its
//    end does not, and every step of the part draws. Then the part sets U and nothing else
//    changes. Every position the turtle holds inside the part is joined to the start by a
//    chain of the part's segments, each drawn from the earlier position to the later (a step
//    draws from the position held to a new one; a restore returns to a position held before
//    and saved inside the part, which balances its brackets). Along the chain from the start
//    (in U) to the end (outside U) a first segment leaves U: it starts in U and ends outside,
//    so its ends differ, and by 2 it sets U (U lies in the bitmap's rows, inside its own
//    disc). All other pixels it or any segment sets lie in W and hold P's byte already.
// 5. Otherwise the parts are walked in order: steps drawn, sub-parts visited, brackets kept.
// By induction over the parts, in the order of the draw, the bitmap after the piece is the
// bitmap of the draw of every segment; the turtle moves by the piece's effect in the text run.
template <class P>
void PixelScaleDraw::Visit(std::uint32_t index, const P& x, const P& y) {
    const Node& node = m_nodes[index];
    if (!node.draws || m_stopped) {
        return;
    }
    if (++m_work % kCheckInterval == 0 && m_context && m_context->CancelRequested()) {
        m_stopped = true;  // the text run stops at its next look
        return;
    }
    ++m_statistics->pixelScaleVisits;
    const Box<P>& box = BoxOf<P>(index);
    const CPoint64 a = DevicePoint<P>(x + box.minX, y + box.minY);
    const CPoint64 b = DevicePoint<P>(x + box.maxX, y + box.maxY);
    if (a.x == b.x && a.y == b.y) {
        ++m_statistics->expansionsSkipped;
        ++m_statistics->expansionsCollapsed;
        return;
    }
    if (m_reach == 0 && std::abs(b.x - a.x) <= 1 && std::abs(b.y - a.y) <= 1) {
        if (const ExitTable* table = node.narrow ? ExitsOf(index) : nullptr) {
            if (SetExits(*table, index, x, y, a, b)) {
                return;
            }
        }
        if ((a.x == b.x || a.y == b.y) && SetCrossings(index, x, y, a, b)) {
            return;
        }
    }
    if (m_hasByte) {
        const CRasterTarget::UnsetPixels unset = m_target->Unset(a, b, m_byte, m_reach);
        if (unset.count == 0) {
            ++m_statistics->expansionsSkipped;
            ++m_statistics->expansionsCovered;
            return;
        }
        if (unset.count == 1 && node.everyStepDraws) {
            const CPoint64 start = DevicePoint<P>(x, y);
            const CPoint64 end = DevicePoint<P>(x + box.dx, y + box.dy);
            if (start.x == unset.only.x && start.y == unset.only.y &&
                (end.x != start.x || end.y != start.y)) {
                m_target->SetInk(unset.only, m_byte);
                ++m_statistics->expansionsSkipped;
                ++m_statistics->expansionsFirstExit;
                return;
            }
        }
    }
    WalkParts<P>(node, x, y);
}

template <class P>
void PixelScaleDraw::WalkParts(const Node& node, P x, P y) {
    CPoint64 at{0, 0};
    bool known = false;  // at is the device point of (x, y)
    const Op* op = m_ops.data() + node.firstOp;
    const Op* const end = op + node.ops;
    std::vector<std::pair<P, P>>& saved = Saved<P>();
    const auto drawTo = [this, &x, &y, &at, &known](const auto& dx, const auto& dy) {
        if (!known) {
            at = DevicePoint<P>(x, y);
        }
        x += dx;
        y += dy;
        const CPoint64 to = DevicePoint<P>(x, y);
        if (to.x != at.x || to.y != at.y) {
            Line(at, to);
        }
        at = to;
        known = true;
    };
    for (; op != end; ++op) {
        switch (op->kind) {
            case Kind::Draw:
                drawTo(op->dx, op->dy);
                break;
            case Kind::Move:
                x += op->dx;
                y += op->dy;
                known = false;
                break;
            case Kind::WideDraw:
            case Kind::WideMove:
                // Only in a piece that is not narrow, so only in the exact walk.
                if constexpr (!std::is_same_v<P, std::int64_t>) {
                    const auto& [dx, dy] = WideStep<P>(op->child);
                    if (op->kind == Kind::WideDraw) {
                        drawTo(dx, dy);
                    } else {
                        x += dx;
                        y += dy;
                        known = false;
                    }
                }
                break;
            case Kind::Child: {
                Visit<P>(op->child, x, y);
                const Box<P>& child = BoxOf<P>(op->child);
                x += child.dx;
                y += child.dy;
                known = false;
                break;
            }
            case Kind::Push:
                saved.emplace_back(x, y);
                break;
            case Kind::Pop:
                x = saved.back().first;
                y = saved.back().second;
                saved.pop_back();
                known = false;
                break;
        }
    }
}

template <>
std::vector<std::pair<std::int64_t, std::int64_t>>& PixelScaleDraw::Saved<std::int64_t>() {
    return m_saved;
}

template <>
std::vector<std::pair<ExactInteger, ExactInteger>>& PixelScaleDraw::Saved<ExactInteger>() {
    return m_savedWide;
}

template <>
std::vector<std::pair<WideUnits, WideUnits>>& PixelScaleDraw::Saved<WideUnits>() {
    return m_savedMid;
}

void PixelScaleDraw::Line(CPoint64 from, CPoint64 to) {
    UsePen();
    m_target->DrawLine64(from, to);
    ++m_statistics->segmentsSent;
}

void PixelScaleDraw::UsePen() {
    if (!m_penSet) {
        // As the text run sets it before a segment; the pen's colour has a byte from now on.
        CDC& dc = *m_device.dc;
        if (!(dc.GetPen() == m_pen)) {
            dc.SetPen(m_pen);
        }
        m_penSet = true;
        m_hasByte = m_target->InkByte(m_pen, m_byte);
    }
}

}  // namespace zorvik::engine
