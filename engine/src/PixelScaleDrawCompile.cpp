// The pixel-scale draw's compile: a piece's parts, its box and its translation, exact.
#include <algorithm>
#include <utility>

#include "PixelScaleDraw.h"

namespace zorvik::engine {

namespace {

// The compiled pieces of one draw, their parts and their exit tables, a few megabytes at most:
// beyond these the text run descends itself.
constexpr std::size_t kMostNodes = std::size_t{1} << 15;
constexpr std::size_t kMostOps = std::size_t{1} << 19;

ExactInteger Magnitude(const ExactInteger& v) {
    return v.Sign() < 0 ? -v : v;
}

}  // namespace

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
// performed on the state (steps become parts), pieces become parts of their own. Positions are
// exact here; the walk takes them in 64 bits when the piece's extent allows.
struct PixelScaleDraw::CompilePass : TextStatePass {
    PixelScaleDraw& draw;
    Node& node;
    Box<ExactInteger>& box;
    std::vector<Op>& ops;
    ExactInteger x;
    ExactInteger y;
    std::vector<std::pair<TextTurtleState, std::pair<ExactInteger, ExactInteger>>> saved;
    bool failed = false;

    CompilePass(PixelScaleDraw& d, Node& n, Box<ExactInteger>& b, std::vector<Op>& o,
                TextTurtleState& state)
        : TextStatePass(d.m_system, state), draw(d), node(n), box(b), ops(o) {}

    void Include(const ExactInteger& px, const ExactInteger& py) {
        if (!node.draws) {
            box.minX = box.maxX = px;
            box.minY = box.maxY = py;
            node.draws = true;
            return;
        }
        box.minX = std::min(box.minX, px);
        box.maxX = std::max(box.maxX, px);
        box.minY = std::min(box.minY, py);
        box.maxY = std::max(box.maxY, py);
    }
    // A part of this extent starting here (0 for the position itself).
    void Reach(const ExactInteger& extent) {
        box.extent = std::max(box.extent, std::max(Magnitude(x), Magnitude(y)) + extent);
    }
    void Step(bool second, bool draws) {
        const TextStepVector& v = draw.m_turtle.Step(second, state);
        const ExactInteger x0 = x;
        const ExactInteger y0 = y;
        x += v.x;
        y += v.y;
        Reach(ExactInteger());
        if (draws) {
            Include(x0, y0);
            Include(x, y);
        } else {
            node.everyStepDraws = false;
        }
        if (v.x.FitsInt64() && v.y.FitsInt64()) {
            ops.push_back(Op{draws ? Kind::Draw : Kind::Move, 0, v.x.ToInt64Saturated(),
                             v.y.ToInt64Saturated()});
        } else {
            const auto entry = static_cast<std::uint32_t>(draw.m_wideSteps.size());
            draw.m_wideSteps.emplace_back(v.x, v.y);
            draw.m_heldBytes += v.x.HeapBytes() + v.y.HeapBytes();
            WideUnits wx;
            WideUnits wy;
            if (!WideUnits::From(v.x, wx) || !WideUnits::From(v.y, wy)) {
                wx = wy = WideUnits();  // never read: a piece with this step is not mid
            }
            draw.m_midSteps.emplace_back(wx, wy);
            draw.m_halfSteps.emplace_back(wx.Half(), wy.Half());  // read only when half
            ops.push_back(Op{draws ? Kind::WideDraw : Kind::WideMove, entry, 0, 0});
        }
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
    if (m_nodes.size() >= kMostNodes || m_ops.size() >= kMostOps || key.depth > kMostDepth ||
        m_wideSteps.size() >= kMostOps || Full()) {
        return kInvalid;  // not kept: a later draw of the same key tries again
    }
    Node node;
    Box<ExactInteger> box;
    TextTurtleState state = key.state;
    std::vector<Op> ops;
    CompilePass pass(*this, node, box, ops, state);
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
                const Box<ExactInteger>& cb = m_wide[child];
                pass.Reach(cb.extent);
                if (c.draws) {
                    pass.Include(pass.x + cb.minX, pass.y + cb.minY);
                    pass.Include(pass.x + cb.maxX, pass.y + cb.maxY);
                }
                node.everyStepDraws = node.everyStepDraws && c.everyStepDraws;
                node.path = node.path && c.path;
                state = c.end;
                ops.push_back(Op{Kind::Child, child, 0, 0});
                pass.x += cb.dx;
                pass.y += cb.dy;
            }
        }
        if (pass.failed || ops.size() > kMostOps) {
            m_index.emplace(key, kInvalid);
            return kInvalid;
        }
    }
    node.valid = true;
    box.dx = pass.x;
    box.dy = pass.y;
    node.end = state;
    // Every position of the piece, its box's corners and its translation included, lies within
    // its extent of its start.
    node.narrow = box.extent < ExactInteger(kMostUnits);
    if (node.narrow) {
        node.box = Box<std::int64_t>{box.dx.ToInt64Saturated(),    box.dy.ToInt64Saturated(),
                                     box.minX.ToInt64Saturated(),  box.maxX.ToInt64Saturated(),
                                     box.minY.ToInt64Saturated(),  box.maxY.ToInt64Saturated(),
                                     box.extent.ToInt64Saturated()};
    }
    node.mid = box.extent < m_mostWide;
    Box<WideUnits> mid;
    if (node.mid) {
        WideUnits::From(box.dx, mid.dx);
        WideUnits::From(box.dy, mid.dy);
        WideUnits::From(box.minX, mid.minX);
        WideUnits::From(box.maxX, mid.maxX);
        WideUnits::From(box.minY, mid.minY);
        WideUnits::From(box.maxY, mid.maxY);
        WideUnits::From(box.extent, mid.extent);
    }
    m_mid.push_back(mid);
    node.half = box.extent < m_mostHalf;
    m_half.push_back(Box<SignedTwoLimbs>{mid.dx.Half(), mid.dy.Half(), mid.minX.Half(),
                                         mid.maxX.Half(), mid.minY.Half(), mid.maxY.Half(),
                                         mid.extent.Half()});  // read only when half
    node.firstOp = static_cast<std::uint32_t>(m_ops.size());
    node.ops = static_cast<std::uint32_t>(ops.size());
    m_ops.insert(m_ops.end(), ops.begin(), ops.end());
    const auto index = static_cast<std::uint32_t>(m_nodes.size());
    m_nodes.push_back(node);
    m_heldBytes += box.dx.HeapBytes() + box.dy.HeapBytes() + box.minX.HeapBytes() +
                   box.maxX.HeapBytes() + box.minY.HeapBytes() + box.maxY.HeapBytes() +
                   box.extent.HeapBytes();
    m_wide.push_back(std::move(box));
    m_index.emplace(key, index);
    return index;
}

}  // namespace zorvik::engine
