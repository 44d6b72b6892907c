#include "PixelScaleDraw.h"

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <utility>

#include "zorvik/device/CRasterTarget.h"
#include "zorvik/engine/DrawContext.h"

namespace zorvik::engine {

namespace {

// Positions inside a compiled piece (from its start, its parts' included: Node::extent), and
// the piece's start from the view's centre, stay below this many units: every sum of the walk
// adds two of them, or gives a value between two positions, so it stays inside 64 bits.
constexpr std::int64_t kMostUnits = std::int64_t{1} << 62;
// The compiled pieces of one draw, their parts and their exit tables, a few megabytes at most:
// beyond these the text run descends itself.
constexpr std::size_t kMostNodes = std::size_t{1} << 15;
constexpr std::size_t kMostOps = std::size_t{1} << 19;
constexpr std::int64_t kMostDepth = 1024;  // the compile and the walk recurse this deep
constexpr std::uint64_t kCheckInterval = std::uint64_t{1} << 14;

bool Within(std::int64_t v) {
    return v > -kMostUnits && v < kMostUnits;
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

bool PixelScaleDraw::Memoisable(SymbolId symbol, std::int64_t depth) {
    const CompiledSymbol& s = m_system.symbols[symbol];
    return !m_system.contextSensitive && s.deterministicBelow && !s.successors.empty() &&
           depth > 0 && m_profiles.Balanced(symbol, depth);
}

std::uint32_t PixelScaleDraw::NodeOf(const PieceKey& key) {
    if (const auto found = m_index.find(key); found != m_index.end()) {
        return found->second;
    }
    return Compile(key);
}

// The parts of a piece's successor at the depth below, as the text run reads them: leaves are
// performed on the state (steps become parts), pieces become parts of their own.
struct PixelScaleDraw::CompilePass : TextStatePass {
    PixelScaleDraw& draw;
    Node& node;
    std::vector<Op>& ops;
    std::int64_t x = 0;
    std::int64_t y = 0;
    std::vector<std::pair<TextTurtleState, std::pair<std::int64_t, std::int64_t>>> saved;
    bool failed = false;

    CompilePass(PixelScaleDraw& d, Node& n, std::vector<Op>& o, TextTurtleState& state)
        : TextStatePass(d.m_system, state), draw(d), node(n), ops(o) {}

    void Include(std::int64_t px, std::int64_t py) {
        if (!node.draws) {
            node.minX = node.maxX = px;
            node.minY = node.maxY = py;
            node.draws = true;
            return;
        }
        node.minX = std::min(node.minX, px);
        node.maxX = std::max(node.maxX, px);
        node.minY = std::min(node.minY, py);
        node.maxY = std::max(node.maxY, py);
    }
    bool MoveBy(std::int64_t dx, std::int64_t dy) {
        if (!Within(dx) || !Within(dy) || !Within(x + dx) || !Within(y + dy)) {
            failed = true;
            return false;
        }
        x += dx;
        y += dy;
        node.extent = std::max({node.extent, std::abs(x), std::abs(y)});
        return true;
    }
    // A part of this extent starting here: every position it reaches stays within range.
    bool Reach(std::int64_t extent) {
        const std::int64_t farthest = std::max(std::abs(x), std::abs(y)) + extent;
        if (!Within(farthest)) {
            failed = true;
            return false;
        }
        node.extent = std::max(node.extent, farthest);
        return true;
    }
    void Step(bool second, bool draws) {
        const TextStepVector& v = draw.m_turtle.Step(second, state);
        if (!v.x.FitsInt64() || !v.y.FitsInt64()) {
            failed = true;
            return;
        }
        const std::int64_t dx = v.x.ToInt64Saturated();
        const std::int64_t dy = v.y.ToInt64Saturated();
        const std::int64_t x0 = x;
        const std::int64_t y0 = y;
        if (!MoveBy(dx, dy)) {
            return;
        }
        if (draws) {
            Include(x0, y0);
            Include(x, y);
        } else {
            node.everyStepDraws = false;
        }
        ops.push_back(Op{draws ? Kind::Draw : Kind::Move, 0, dx, dy});
    }
    void Draw(const Instruction&) { Step(false, true); }
    void Move(const Instruction&) { Step(false, false); }
    void DrawSecond(const Instruction&) { Step(true, true); }
    void MoveSecond(const Instruction&) { Step(true, false); }
    void Push(const Instruction&) {
        node.path = false;
        saved.push_back({state, {x, y}});
        ops.push_back(Op{Kind::Push, 0, 0, 0});
    }
    void Pop(const Instruction&) {
        if (saved.empty()) {
            failed = true;  // a balanced piece restores only what it saved
            return;
        }
        state = saved.back().first;
        x = saved.back().second.first;
        y = saved.back().second.second;
        saved.pop_back();
        ops.push_back(Op{Kind::Pop, 0, 0, 0});
    }
};

std::uint32_t PixelScaleDraw::Compile(const PieceKey& key) {
    if (m_nodes.size() >= kMostNodes || m_ops.size() >= kMostOps || key.depth > kMostDepth) {
        return kInvalid;  // not kept: a later draw of the same key tries again
    }
    Node node;
    TextTurtleState state = key.state;
    std::vector<Op> ops;
    CompilePass pass(*this, node, ops, state);
    const std::int64_t depth = key.depth - 1;
    for (const SymbolId symbol : m_system.symbols[key.symbol].successors.front()) {
        const CompiledSymbol& s = m_system.symbols[symbol];
        if (depth == 0 || s.successors.empty()) {
            Perform(s.instruction, pass);
        } else if (!Memoisable(symbol, depth)) {
            pass.failed = true;
        } else {
            const std::uint32_t child = NodeOf(PieceKey{symbol, depth, state});
            if (child == kInvalid) {
                pass.failed = true;
            } else {
                const Node& c = m_nodes[child];
                if (!pass.Reach(c.extent)) {
                    m_index.emplace(key, kInvalid);
                    return kInvalid;
                }
                if (c.draws) {
                    pass.Include(pass.x + c.minX, pass.y + c.minY);
                    pass.Include(pass.x + c.maxX, pass.y + c.maxY);
                }
                node.everyStepDraws = node.everyStepDraws && c.everyStepDraws;
                node.path = node.path && c.path;
                state = c.end;
                ops.push_back(Op{Kind::Child, child, 0, 0});
                pass.MoveBy(c.dx, c.dy);
            }
        }
        if (pass.failed || ops.size() > kMostOps) {
            m_index.emplace(key, kInvalid);
            return kInvalid;
        }
    }
    node.valid = true;
    node.dx = pass.x;
    node.dy = pass.y;
    node.end = state;
    node.firstOp = static_cast<std::uint32_t>(m_ops.size());
    node.ops = static_cast<std::uint32_t>(ops.size());
    m_ops.insert(m_ops.end(), ops.begin(), ops.end());
    const auto index = static_cast<std::uint32_t>(m_nodes.size());
    m_nodes.push_back(node);
    m_index.emplace(key, index);
    return index;
}

bool PixelScaleDraw::Draw(const PieceKey& key, const ExactInteger& x, const ExactInteger& y,
                          const PieceEffect& effect, DrawStatistics& statistics) {
    if (!m_usable || !effect.uniformPen || key.depth > kMostDepth) {
        return false;
    }
    const ExactInteger fromX = x - m_device.centreX;
    const ExactInteger fromY = y - m_device.centreY;
    if (!fromX.FitsInt64() || !fromY.FitsInt64()) {
        return false;
    }
    const std::int64_t sx = fromX.ToInt64Saturated();
    const std::int64_t sy = fromY.ToInt64Saturated();
    if (!Within(sx) || !Within(sy)) {
        return false;
    }
    const std::uint32_t index = NodeOf(key);
    if (index == kInvalid) {
        return false;
    }
    const Node& node = m_nodes[index];
    if (node.draws) {
        // Within the inline mapping's range and at most kMostPixels across: every position of
        // the piece lies between its box's corners, so all of them are mapped inline too.
        std::int64_t left = 0;
        std::int64_t right = 0;
        std::int64_t low = 0;
        std::int64_t high = 0;
        if (!m_x.Map(sx + node.minX, left) || !m_x.Map(sx + node.maxX, right) ||
            !m_y.Map(sy + node.minY, low) || !m_y.Map(sy + node.maxY, high) ||
            std::abs(right - left) > kMostPixels || std::abs(high - low) > kMostPixels) {
            return false;
        }
    }
    m_pen = TextTurtle::Pen(key.state);
    m_reach = m_target->ReachOf(m_pen);
    m_hasByte = m_target->InkByte(m_pen, m_byte);
    m_penSet = false;
    m_statistics = &statistics;
    ++statistics.piecesDrawnNearPixels;
    Visit(index, sx, sy);
    m_statistics = nullptr;
    return true;
}

inline CPoint64 PixelScaleDraw::DevicePoint(std::int64_t x, std::int64_t y) const {
    CPoint64 p{0, 0};
    // Inside a piece Draw let in: its box's corners map inline, so every point between does.
    m_x.Map(x, p.x);
    m_y.Map(y, p.y);
    return p;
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
void PixelScaleDraw::Visit(std::uint32_t index, std::int64_t x, std::int64_t y) {
    const Node& node = m_nodes[index];
    if (!node.draws || m_stopped) {
        return;
    }
    if (++m_work % kCheckInterval == 0 && m_context && m_context->CancelRequested()) {
        m_stopped = true;  // the text run stops at its next look
        return;
    }
    ++m_statistics->pixelScaleVisits;
    const CPoint64 a = DevicePoint(x + node.minX, y + node.minY);
    const CPoint64 b = DevicePoint(x + node.maxX, y + node.maxY);
    if (a.x == b.x && a.y == b.y) {
        ++m_statistics->expansionsSkipped;
        ++m_statistics->expansionsCollapsed;
        return;
    }
    if (m_reach == 0 && std::abs(b.x - a.x) <= 1 && std::abs(b.y - a.y) <= 1) {
        if (const ExitTable* table = ExitsOf(index)) {
            SetExits(*table, m_nodes[index], x, y, a, b);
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
            const CPoint64 start = DevicePoint(x, y);
            const CPoint64 end = DevicePoint(x + node.dx, y + node.dy);
            if (start.x == unset.only.x && start.y == unset.only.y &&
                (end.x != start.x || end.y != start.y)) {
                m_target->SetInk(unset.only, m_byte);
                ++m_statistics->expansionsSkipped;
                ++m_statistics->expansionsFirstExit;
                return;
            }
        }
    }
    WalkParts(node, x, y);
}

void PixelScaleDraw::WalkParts(const Node& node, std::int64_t x, std::int64_t y) {
    CPoint64 at{0, 0};
    bool known = false;  // at is the device point of (x, y)
    const Op* op = m_ops.data() + node.firstOp;
    const Op* const end = op + node.ops;
    for (; op != end; ++op) {
        switch (op->kind) {
            case Kind::Draw: {
                if (!known) {
                    at = DevicePoint(x, y);
                }
                x += op->dx;
                y += op->dy;
                const CPoint64 to = DevicePoint(x, y);
                if (to.x != at.x || to.y != at.y) {
                    Line(at, to);
                }
                at = to;
                known = true;
                break;
            }
            case Kind::Move:
                x += op->dx;
                y += op->dy;
                known = false;
                break;
            case Kind::Child: {
                const Node& child = m_nodes[op->child];
                Visit(op->child, x, y);
                x += child.dx;
                y += child.dy;
                known = false;
                break;
            }
            case Kind::Push:
                m_saved.emplace_back(x, y);
                break;
            case Kind::Pop:
                x = m_saved.back().first;
                y = m_saved.back().second;
                m_saved.pop_back();
                known = false;
                break;
        }
    }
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
