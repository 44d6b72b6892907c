// The branches of a text system that the device cannot show, left out without expanding them.
#include <algorithm>
#include <cmath>

#include "SavedStates.h"
#include "TextRun.h"

namespace zorvik::engine {

namespace {

// A pen wider than this is as wide as any device shows; a bound past it is still a bound.
constexpr double kWidestBound = 1 << 30;

}  // namespace

// Why leaving out a branch changes nothing of the picture:
// 1. The '[' saves the whole state, and every choice of what lies between it and its ']' in
//    this word keeps its brackets to itself (inside.balanced), so that ']' restores exactly that
//    state: after the branch the turtle, its stack and the following symbols' ids (ids go by
//    place in the word) are those of the draw that expands it. The stack is far below its bound,
//    so the branch's own saves let go of no older state either.
// 2. Every point the branch moves the turtle to lies on a path of at most inside.reach steps
//    from the start, each step at most as long as the start's (no '@' with a factor above 1 can
//    run before a step inside: it would make the reach infinite): each coordinate stays within
//    reach x (length + 1) units of the start, the 1 covering the rounding of a step's vector.
//    So every end of its segments lies in that square around the start, and no segment is
//    wider than the start's pen widened inside.widthUp times.
// 3. MaySkip's tests, on that square and that pen, are those it makes for a piece whose box and
//    widest pen these are: outside the clip box by the widest pen's reach every segment would be
//    left out one by one (LeaveOut), within one device pixel every one would be collapsed, and
//    on pixels all of the pen (only when the branch cannot change the pen) every one would
//    store the bytes already there. No segment sent, no byte changed: the device is as after the
//    expansion, and the next segment sent moves to its start as then (m_lastSent is untouched).
bool TextRun::SkipBranch() {
    Frame& frame = m_frames.back();
    const std::size_t open = frame.index - 1;
    const CompiledSymbol& s = m_system.symbols[(*frame.word)[open]];
    if (s.instruction.op != Op::Push || (frame.childDepth > 0 && !s.successors.empty())) {
        return false;
    }
    const BranchBound* branch = m_branches->Branch(*frame.word, open, frame.childDepth);
    if (!branch) {
        return false;
    }
    const ReachBound& inside = branch->inside;
    const double saved = static_cast<double>(m_saved.size());
    if (!inside.balanced || !std::isfinite(inside.reach) ||
        !(saved + inside.height + 1.0 < static_cast<double>(2 * kKeptSavedStates))) {
        return false;
    }
    const double length = static_cast<double>(kUnitsPerStep) * m_state.step;
    const double half = std::ceil(inside.reach * (length + 1.0));
    if (!std::isfinite(half)) {
        return false;
    }
    const ExactInteger r = ExactInteger::Rounded(half);
    PieceEffect square;
    square.end = m_state;
    square.box.Add(-r, -r);
    square.box.Add(r, r);
    square.widest = static_cast<std::int32_t>(
        std::min(static_cast<double>(m_state.width) + inside.widthUp, kWidestBound));
    square.uniformPen = !inside.changesPen;
    if (!MaySkip(square)) {
        return false;
    }
    frame.index = branch->close + 1;
    m_skippedSteps += inside.segments + inside.moves;
    ++m_statistics.branchesSkipped;
    return true;
}

}  // namespace zorvik::engine
