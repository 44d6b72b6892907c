// Pieces outside the square applied whole (see StepRule.h): their effects, composed from the
// effects of their children, and the decision to apply one.
#include <algorithm>

#include "StepRule.h"
#include "TurtleRun.h"

namespace zorvik::engine {

namespace {

// Boxes are compared with the clip box and mapped to pixels as 128-bit integers: a coordinate
// beyond this magnitude lies beyond every clip box (they are 64-bit) and still leaves room for
// the products of the one-pixel test.
constexpr long kWideReach = 90;

Wide ToWide(const mpz_class& v) {
    if (v.fits_slong_p()) {
        return Wide{v.get_si()};
    }
    const bool negative = sgn(v) < 0;
    if (mpz_sizeinbase(v.get_mpz_t(), 2) > static_cast<std::size_t>(kWideReach)) {
        const Wide reach = Wide{1} << kWideReach;
        return negative ? -reach : reach;
    }
    // Two 64-bit halves of the magnitude.
    mpz_class magnitude = abs(v);
    const mpz_class high = magnitude >> 64;
    const mpz_class low = magnitude - (high << 64);
    const auto value = static_cast<Wide>((static_cast<UnsignedWide>(high.get_ui()) << 64) |
                                         static_cast<UnsignedWide>(low.get_ui()));
    return negative ? -value : value;
}

bool OffSquare(const mpz_class& minX, const mpz_class& maxX, const mpz_class& minY,
               const mpz_class& maxY) {
    return maxX < kSquareMin || minX > kSquareMax || maxY < kSquareMin || minY > kSquareMax;
}

void Widen(mpz_class& low, mpz_class& high, const mpz_class& value) {
    if (value < low) {
        low = value;
    }
    if (value > high) {
        high = value;
    }
}

}  // namespace

TurtleRun::SkipResult TurtleRun::TrySkipFar(int symbol, std::int32_t depth, Turtle& t) {
    FarEffectView effect;
    if (!GetFarEffect(symbol, depth, t.headingIndex, effect)) {
        return SkipResult::Descend;
    }
    if (m_exceeded) {
        return SkipResult::Descend;  // the composition of its effect passed a bound
    }
    MakeWide(t);
    // Members, so that their limbs are allocated once per run rather than once per piece.
    mpz_class& minX = m_farBox[0];
    mpz_class& maxX = m_farBox[1];
    mpz_class& minY = m_farBox[2];
    mpz_class& maxY = m_farBox[3];
    mpz_add(minX.get_mpz_t(), m_wideX.get_mpz_t(), effect.minX);
    mpz_add(maxX.get_mpz_t(), m_wideX.get_mpz_t(), effect.maxX);
    mpz_add(minY.get_mpz_t(), m_wideY.get_mpz_t(), effect.minY);
    mpz_add(maxY.get_mpz_t(), m_wideY.get_mpz_t(), effect.maxY);
    if (!OffSquare(minX, maxX, minY, maxY)) {
        NarrowIfFits(t);
        return SkipResult::Straddles;  // its parts lie on one side of the square's border
    }
    bool collapsed = false;
    bool covered = false;
    if (const SkipResult seen =
            Visibility(ToWide(minX), ToWide(maxX), ToWide(minY), ToWide(maxY), collapsed, covered);
        seen != SkipResult::Applied) {
        NarrowIfFits(t);
        return seen;
    }
    if (m_measuring) {
        IncludeWide(minX, minY);
        IncludeWide(maxX, maxY);
    }
    if (effect.hasStep) {
        m_anyStep = true;
        m_pendingEnd = true;
        mpz_add(m_scratch.get_mpz_t(), m_wideX.get_mpz_t(), effect.lastX);
        m_lastX = SaturateWide(m_scratch);
        mpz_add(m_scratch.get_mpz_t(), m_wideY.get_mpz_t(), effect.lastY);
        m_lastY = SaturateWide(m_scratch);
    }
    mpz_add(m_wideX.get_mpz_t(), m_wideX.get_mpz_t(), effect.tx);
    mpz_add(m_wideY.get_mpz_t(), m_wideY.get_mpz_t(), effect.ty);
    t.headingIndex = effect.endHeading;
    t.heading = m_headings[t.headingIndex].heading;
    NarrowIfFits(t);
    CountApplied(symbol, depth, collapsed, covered);
    return SkipResult::Applied;
}

// A step moves by the whole displacement of its heading; a ']' takes the position back.
struct TurtleRun::FarComposition : InstructionPass {
    TurtleRun& run;
    FarEffect& e;
    std::int32_t& current;
    std::int32_t childDepth;
    std::size_t base;
    bool failed = false;

    FarComposition(TurtleRun& r, FarEffect& effect, std::int32_t& heading, std::int32_t depth)
        : run(r), e(effect), current(heading), childDepth(depth), base(r.m_farStack.size()) {}

    bool Interrupted() { return run.Interrupted(1); }
    bool Going() const { return true; }
    bool Failed() const { return failed || current < 0; }  // or the heading table is full
    // Inlined into the walk, as it was written there (see ComposeRule).
    [[gnu::always_inline]] bool Child(int child) {
        FarEffectView inner;
        if (!run.GetFarEffect(child, childDepth, current, inner)) {
            return false;
        }
        // The child is read at once: the next insertion may drop it.
        mpz_class& scratch = run.m_scratch;
        mpz_add(scratch.get_mpz_t(), e.tx.get_mpz_t(), inner.minX);
        Widen(e.minX, e.maxX, scratch);
        mpz_add(scratch.get_mpz_t(), e.tx.get_mpz_t(), inner.maxX);
        Widen(e.minX, e.maxX, scratch);
        mpz_add(scratch.get_mpz_t(), e.ty.get_mpz_t(), inner.minY);
        Widen(e.minY, e.maxY, scratch);
        mpz_add(scratch.get_mpz_t(), e.ty.get_mpz_t(), inner.maxY);
        Widen(e.minY, e.maxY, scratch);
        if (inner.hasStep) {
            e.hasStep = true;
            // The memo gives a child whose last step ends at its end the same numbers for
            // both.
            e.lastIsEnd = inner.lastX == inner.tx && inner.lastY == inner.ty;
            if (!e.lastIsEnd) {
                mpz_add(e.lastX.get_mpz_t(), e.tx.get_mpz_t(), inner.lastX);
                mpz_add(e.lastY.get_mpz_t(), e.ty.get_mpz_t(), inner.lastY);
            }
        }
        mpz_add(e.tx.get_mpz_t(), e.tx.get_mpz_t(), inner.tx);
        mpz_add(e.ty.get_mpz_t(), e.ty.get_mpz_t(), inner.ty);
        current = inner.endHeading;
        return true;
    }

    void Draw(const Instruction&) {
        e.tx += run.m_headings[current].dx;
        e.ty += run.m_headings[current].dy;
        Widen(e.minX, e.maxX, e.tx);
        Widen(e.minY, e.maxY, e.ty);
        e.lastIsEnd = true;
        e.hasStep = true;
    }
    void TurnRight(const Instruction&) { current = run.m_headings.Plus(current); }
    void TurnLeft(const Instruction&) { current = run.m_headings.Minus(current); }
    void Push(const Instruction&) { run.m_farStack.push_back({e.tx, e.ty, current}); }
    void Pop(const Instruction&) {
        if (run.m_farStack.size() == base) {
            failed = true;  // cannot happen for a balanced rule; kept safe
            return;
        }
        if (e.lastIsEnd) {
            // The end moves back: the last step's end is kept on its own from here.
            e.lastX = e.tx;
            e.lastY = e.ty;
            e.lastIsEnd = false;
        }
        e.tx = run.m_farStack.back().x;
        e.ty = run.m_farStack.back().y;
        current = run.m_farStack.back().heading;
        run.m_farStack.pop_back();
    }
};

// The effect of the symbol expanded at depth from the heading, outside the square; null when a
// table is full or the draw was cancelled. The piece's brackets balance (the caller asks only
// for such pieces), so every ']' inside goes back to a '[' inside.
bool TurtleRun::GetFarEffect(int symbol, std::int32_t depth, std::int32_t heading,
                             FarEffectView& out) {
    const std::uint64_t key = FarMemo::Key(symbol, depth, heading);
    if (m_far.Find(key, out)) {
        return true;
    }
    if (m_cancelled) {
        return false;
    }
    FarEffect e;
    std::int32_t current = heading;
    FarComposition composition(*this, e, current, depth - 1);
    const std::size_t base = composition.base;
    const bool whole =
        ComposeRule(*m_rules[symbol], depth - 1, m_rules, m_instructions, composition);
    m_farStack.resize(base);
    if (!whole) {
        return false;
    }
    e.endHeading = current;
    // Asked before the insertion, which may drop more.
    const bool again = m_far.Dropped(key);
    out = m_far.Insert(key, e);
    ++m_farComposed;
    if (again) {
        ++m_farComposedAgain;
        if (m_farComposedAgain > kMinFarAgain && m_farComposedAgain * 2 > m_farComposed) {
            // The pieces need more effects at once than the memo holds: most of the work has
            // become composing again what was dropped, and each level deeper would multiply
            // it. The callers stop at their next look at the flag.
            Exceed();
        }
    }
    return true;
}

}  // namespace zorvik::engine
