// The effects of expansions and the decision to apply one without descending (see the comment
// at the top of TurtleRun.cpp).
#include <algorithm>
#include <limits>

#include "BracketProfile.h"
#include "StepRule.h"
#include "TurtleRun.h"
#include "zorvik/device/CDC.h"

namespace zorvik::engine {

namespace {

// Offsets of an effect inside the square stay within this bound: an expansion that moves
// further cannot lie inside the square from any start, so nothing is lost, and such effects are
// found invalid after a few levels rather than composed up to the depth of the picture.
constexpr std::int64_t kOffsetLimit = std::int64_t{1} << 33;

// Expansions visible on a device that allows the collapse, and smaller than this many pixels
// on both axes, are descended rather than replayed whole: their parts mostly lie inside one
// pixel each.
constexpr Wide kSmallPixels = 8;

// A box, widened by the unit a step's rounding may differ by on each side, inside the square:
// every step of a piece with that box starts inside and follows the formula.
bool InsideSquare(Wide minX, Wide maxX, Wide minY, Wide maxY) {
    return minX - 1 >= kSquareMin && maxX + 1 <= kSquareMax && minY - 1 >= kSquareMin &&
           maxY + 1 <= kSquareMax;
}

std::int64_t Saturate(Wide v) {
    return static_cast<std::int64_t>(std::clamp<Wide>(v, std::numeric_limits<std::int64_t>::min(),
                                                      std::numeric_limits<std::int64_t>::max()));
}

}  // namespace

// Balanced(symbol, depth): the expansion's rule string and those of every expansion below it
// balance their brackets by themselves. Row d follows from row d - 1 alone and never gains a
// symbol (by induction from row 0, where all are), so the rows settle within kBalanceRows; the
// rows are computed until two are equal, and every deeper depth reads the last.
void TurtleRun::PrepareBalance() {
    bool uses[3][3] = {};
    for (SymbolId symbol = 0; symbol < FrcGrammar::kRewritten; ++symbol) {
        const Word& rule = *m_rules[symbol];
        BracketProfile brackets;
        for (const SymbolId id : rule) {
            const Op op = m_instructions[id].op;
            brackets.Append(op);
            if (op != Op::Push && op != Op::Pop && id < FrcGrammar::kRewritten) {
                uses[symbol][id] = true;
            }
        }
        m_stringBalanced[symbol] = brackets.Balanced();
        m_selfRule[symbol] = rule.size() == 1 && rule[0] == symbol;
    }
    for (int symbol = 0; symbol < 3; ++symbol) {
        m_balanced[symbol][0] = true;
        m_balanced[symbol][1] = m_stringBalanced[symbol];
    }
    m_balancedRows = 2;
    for (std::int32_t depth = 2; depth < kBalanceRows; ++depth) {
        bool same = true;
        for (int symbol = 0; symbol < 3; ++symbol) {
            bool ok = m_stringBalanced[symbol];
            for (int child = 0; child < 3 && ok; ++child) {
                if (uses[symbol][child] && !m_rules[child]->empty()) {
                    ok = m_balanced[child][depth - 1];
                }
            }
            m_balanced[symbol][depth] = ok;
            same = same && ok == m_balanced[symbol][depth - 1];
        }
        if (same) {
            break;
        }
        m_balancedRows = depth + 1;
    }
}

TurtleRun::SkipResult TurtleRun::TrySkip(int symbol, std::int32_t depth, Turtle& t) {
    if (depth > kMaxSkipDepth) {
        if ((t.wide || !InSquare(t.x, t.y)) && ++m_deepFarDescents > m_deepFarLimit) {
            Exceed();
        }
        return SkipResult::Descend;
    }
    if (!Balanced(symbol, depth) || t.headingIndex < 0) {
        return SkipResult::Descend;
    }
    if (t.wide || !InSquare(t.x, t.y)) {
        return TrySkipFar(symbol, depth, t);
    }
    const std::uint8_t classX = ClassOf(t.x);
    const std::uint8_t classY = ClassOf(t.y);
    if (classX == kNoClass || classY == kNoClass) {
        return SkipResult::Descend;
    }
    Effect effect;
    if (!GetEffect(symbol, depth, t.headingIndex, classX, classY, effect) || !effect.valid) {
        return SkipResult::Descend;
    }
    const Wide minX = Wide{t.x} + effect.minX;
    const Wide maxX = Wide{t.x} + effect.maxX;
    const Wide minY = Wide{t.y} + effect.minY;
    const Wide maxY = Wide{t.y} + effect.maxY;
    if (!InsideSquare(minX, maxX, minY, maxY)) {
        return SkipResult::Straddles;  // its parts lie on one side of the square's border
    }
    bool collapsed = false;
    bool covered = false;
    if (const SkipResult seen = Visibility(minX, maxX, minY, maxY, collapsed, covered);
        seen != SkipResult::Applied) {
        return seen;
    }
    if (!InsideRun(classX, effect.maskX, minX, maxX) ||
        !InsideRun(classY, effect.maskY, minY, maxY)) {
        return SkipResult::Straddles;  // across binades: its parts may still be skipped
    }
    if (m_measuring) {
        m_minX = std::min(m_minX, minX);
        m_maxX = std::max(m_maxX, maxX);
        m_minY = std::min(m_minY, minY);
        m_maxY = std::max(m_maxY, maxY);
    }
    if (effect.hasStep) {
        m_anyStep = true;
        m_pendingEnd = true;
        m_lastX = t.x + effect.lastX;
        m_lastY = t.y + effect.lastY;
    }
    t.x += effect.tx;
    t.y += effect.ty;
    t.headingIndex = effect.endHeading;
    t.heading = m_headings[t.headingIndex].heading;
    CountApplied(symbol, depth, collapsed, covered);
    return SkipResult::Applied;
}

TurtleRun::SkipResult TurtleRun::Visibility(Wide minX, Wide maxX, Wide minY, Wide maxY,
                                            bool& collapsed, bool& covered) {
    collapsed = false;
    covered = false;
    if (!m_box.Outside(minX, maxX, minY, maxY)) {
        const bool inside = m_box.Contains(minX, maxX, minY, maxY);
        if (!m_collapse) {
            return inside ? SkipResult::Descend : SkipResult::Straddles;
        }
        // The box's extent in device units is its logical extent times viewport / window:
        // compared by multiplication, since a box as wide as one pixel or more cannot lie in
        // one (the rounded ends of an interval of length 1 or more differ).
        const Wide wideX = (maxX - minX) * m_viewportX;
        const Wide wideY = (maxY - minY) * m_viewportY;
        if (wideX >= m_windowX || wideY >= m_windowY) {
            const bool small = wideX < kSmallPixels * m_windowX && wideY < kSmallPixels * m_windowY;
            if (small && Covered(minX, maxX, minY, maxY)) {
                covered = true;
                return SkipResult::Applied;
            }
            return inside && !small ? SkipResult::Descend : SkipResult::Straddles;
        }
        // The mapping is monotone on each axis, so the box lies in one pixel when its corners
        // do.
        const CPoint64 low = m_dc.LPtoDP64({Saturate(minX), Saturate(minY)});
        const CPoint64 high = m_dc.LPtoDP64({Saturate(maxX), Saturate(maxY)});
        if (low != high) {
            if (m_coverable && m_coverable->Covers(low, high)) {
                covered = true;
                return SkipResult::Applied;
            }
            return SkipResult::Straddles;  // across a pixel border: its parts may collapse
        }
        collapsed = true;
    }
    return SkipResult::Applied;
}

bool TurtleRun::Covered(Wide minX, Wide maxX, Wide minY, Wide maxY) const {
    if (!m_coverable) {
        return false;
    }
    return m_coverable->Covers(m_dc.LPtoDP64({Saturate(minX), Saturate(minY)}),
                               m_dc.LPtoDP64({Saturate(maxX), Saturate(maxY)}));
}

// The effect so far of a piece inside the square, relative to the piece's start, and what each
// instruction does to it: a step moves by its delta in the start's binades.
struct TurtleRun::EffectComposition : InstructionPass {
    TurtleRun& run;
    bool negativeX;
    bool negativeY;
    int binadeX;
    int binadeY;
    std::size_t base;
    std::int64_t tx = 0, ty = 0, minX = 0, maxX = 0, minY = 0, maxY = 0;
    std::int64_t lastX = 0, lastY = 0;
    std::uint64_t maskX = kAllBinades, maskY = kAllBinades;
    bool hasStep = false;
    bool valid = true;
    std::int32_t current;
    std::int32_t childDepth;
    std::uint8_t startClassX;
    std::uint8_t startClassY;

    EffectComposition(TurtleRun& r, std::uint8_t classX, std::uint8_t classY, std::int32_t heading,
                      std::int32_t depth)
        : run(r),
          negativeX((classX & kNegativeClass) != 0),
          negativeY((classY & kNegativeClass) != 0),
          binadeX(classX & kBinadeBits),
          binadeY(classY & kBinadeBits),
          base(r.m_effectStack.size()),
          current(heading),
          childDepth(depth),
          startClassX(classX),
          startClassY(classY) {}

    void Include(std::int64_t px, std::int64_t py) {
        minX = std::min(minX, px);
        maxX = std::max(maxX, px);
        minY = std::min(minY, py);
        maxY = std::max(maxY, py);
    }
    void Draw(const Instruction&) {
        const HeadingTable::Deltas& d = run.m_headings.DeltasOf(current);
        maskX &= d.same[0][negativeX][binadeX];
        maskY &= d.same[1][negativeY][binadeY];
        tx += d.delta[0][negativeX][binadeX];
        ty += d.delta[1][negativeY][binadeY];
        Include(tx, ty);
        lastX = tx;
        lastY = ty;
        hasStep = true;
        Bound();
    }
    // Every offset lies inside the box, so the bound on the box bounds them all.
    void Bound() {
        if (minX < -kOffsetLimit || maxX > kOffsetLimit || minY < -kOffsetLimit ||
            maxY > kOffsetLimit) {
            valid = false;
        }
    }
    bool Interrupted() { return run.Interrupted(1); }
    bool Going() const { return valid; }
    bool Failed() const { return current < 0; }  // the heading table is full
    // Inlined into the walk, as it was written there (see ComposeRule).
    [[gnu::always_inline]] bool Child(int child) {
        Effect inner;
        if (!run.GetEffect(child, childDepth, current, startClassX, startClassY, inner)) {
            return false;
        }
        if (!inner.valid) {
            valid = false;
            return true;
        }
        Include(tx + inner.minX, ty + inner.minY);
        Include(tx + inner.maxX, ty + inner.maxY);
        if (inner.hasStep) {
            lastX = tx + inner.lastX;
            lastY = ty + inner.lastY;
            hasStep = true;
        }
        tx += inner.tx;
        ty += inner.ty;
        maskX &= inner.maskX;
        maskY &= inner.maskY;
        current = inner.endHeading;
        Bound();
        return true;
    }
    void TurnRight(const Instruction&) { current = run.m_headings.Plus(current); }
    void TurnLeft(const Instruction&) { current = run.m_headings.Minus(current); }
    void Push(const Instruction&) { run.m_effectStack.push_back({tx, ty, current}); }
    void Pop(const Instruction&) {
        if (run.m_effectStack.size() == base) {
            valid = false;  // cannot happen for a balanced rule; kept safe
            return;
        }
        tx = run.m_effectStack.back().x;
        ty = run.m_effectStack.back().y;
        current = run.m_effectStack.back().heading;
        run.m_effectStack.pop_back();
    }
};

// The effect of the symbol expanded at depth (its rule read at depth - 1) from the heading and
// start classes given; false when a table is full or the draw was cancelled.
bool TurtleRun::GetEffect(int symbol, std::int32_t depth, std::int32_t heading, std::uint8_t classX,
                          std::uint8_t classY, Effect& out) {
    // Effects are kept per zone of binades rather than per binade: every step below moves the
    // same in all binades of the start's zone, so the effect is the same from any of them. An
    // effect is stored under the zones as they stand after it was computed (its own steps'
    // deltas taken), and zones only split later, so a zone found by a lookup lies within the
    // one the effect was computed for.
    if (m_memo.Find(EffectMemo::Key(symbol, depth, heading, m_headings.ZoneOf(0, classX),
                                    m_headings.ZoneOf(1, classY)),
                    out)) {
        return true;
    }
    if (m_cancelled) {
        return false;
    }
    if (m_memo.Full()) {
        // Start the memo afresh rather than stop skipping: every effect a caller holds is a
        // copy, and the ones still needed come back as they are asked for.
        m_memo.Clear();
        ++m_stats.memoRestarts;
    }
    EffectComposition e(*this, classX, classY, heading, depth - 1);
    const std::size_t base = e.base;
    const bool whole = ComposeRule(*m_rules[symbol], depth - 1, m_rules, m_instructions, e);
    m_effectStack.resize(base);
    if (!whole) {
        return false;
    }

    Effect effect;
    effect.valid = e.valid;
    if (e.valid) {
        effect.tx = e.tx;
        effect.ty = e.ty;
        effect.minX = e.minX;
        effect.maxX = e.maxX;
        effect.minY = e.minY;
        effect.maxY = e.maxY;
        effect.lastX = e.lastX;
        effect.lastY = e.lastY;
        effect.maskX = e.maskX;
        effect.maskY = e.maskY;
        effect.endHeading = e.current;
        effect.hasStep = e.hasStep;
    }
    m_memo.Insert(EffectMemo::Key(symbol, depth, heading, m_headings.ZoneOf(0, classX),
                                  m_headings.ZoneOf(1, classY)),
                  effect);
    out = effect;
    return true;
}

}  // namespace zorvik::engine
