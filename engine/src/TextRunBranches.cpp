// The branches of a text system that the device cannot show, left out without expanding them.
#include <algorithm>
#include <cmath>

#include "SavedStates.h"
#include "TextRun.h"

namespace zorvik::engine {

namespace {

// A pen wider than this is as wide as any device shows; a bound past it is still a bound.
constexpr double kWidestBound = 1 << 30;
// A square of more than this many pixels from its centre to its side that meets the clip box is
// expanded without the exact tests.
constexpr double kQuickPixels = 4.0;
// A branch or rest of fewer expected steps than this, not plainly outside the clip box, is run:
// that costs less than the exact tests.
constexpr double kWorthTesting = 8.0;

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
bool TextRun::SkipAhead(SymbolId symbol) {
    const CompiledSymbol& s = m_system.symbols[symbol];
    const std::int64_t depth = m_frames.back().childDepth;
    if (depth > 0 && !s.successors.empty()) {
        return SkipRest();
    }
    return s.instruction.op == Op::Push && SkipBranch();
}

bool TextRun::MaySkipSquare(double reach, double widthUp, bool changesPen, double steps) {
    const double length = static_cast<double>(kUnitsPerStep) * m_state.step;
    const double half = std::ceil(reach * (length + 1.0));
    if (!std::isfinite(half)) {
        return false;
    }
    const DeviceView& d = *m_device;
    const double widest = std::min(static_cast<double>(m_state.width) + widthUp, kWidestBound);
    if (d.clipKnown && !d.nothingVisible) {
        // A look in doubles first. Most squares tried plainly meet the clip box and span many
        // pixels, where none of MaySkip's tests can hold (a square that large is not tried for
        // being all ink either); many others lie plainly beyond one edge, where its first test
        // holds: its corners' logical values differ from x +- h by a few units in the last
        // place of the doubles, far inside the slack. Only the rest take the exact tests.
        const double x = ToLogicalX(m_x);
        const double y = ToLogicalY(m_y);
        const double h = half * d.logicalPerUnit;
        const bool meets = x + h >= d.clipLeft && x - h <= d.clipRight && y + h >= d.clipLow &&
                           y - h <= d.clipHigh;
        if (meets && h * std::max(d.pixelsPerLogicalX, d.pixelsPerLogicalY) > kQuickPixels) {
            return false;
        }
        constexpr double kRelativeSlack = 1e-9;
        const double margin = kRoundingSlack + d.logicalPerPenPixel * widest + 1.0 +
                              kRelativeSlack * (std::fabs(x) + std::fabs(y) + h);
        if (d.sink.maySkipInvisible &&
            (x + h < d.clipLeft - margin || x - h > d.clipRight + margin ||
             y + h < d.clipLow - margin || y - h > d.clipHigh + margin)) {
            return true;
        }
        if (steps < kWorthTesting) {
            return false;  // a few steps cost less to run than the exact tests
        }
    }
    const ExactInteger r = ExactInteger::Rounded(half);
    PieceEffect square;
    square.end = m_state;
    square.box.Add(-r, -r);
    square.box.Add(r, r);
    square.widest = static_cast<std::int32_t>(widest);
    square.uniformPen = !changesPen;
    return MaySkip(nullptr, square);
}

const RestTable* TextRun::RestsOf(Frame& frame) {
    if (!frame.restsLooked) {
        frame.rests = m_branches->Rests(*frame.word, frame.childDepth);
        frame.restsLooked = true;
    }
    return frame.rests;
}

bool TextRun::SkipBranch() {
    Frame& frame = m_frames.back();
    const std::size_t open = frame.index - 1;
    const RestTable* rests = RestsOf(frame);
    const BranchBound* branch =
        rests ? (*rests)[open].branch : m_branches->Branch(*frame.word, open, frame.childDepth);
    if (!branch) {
        return false;
    }
    const ReachBound& inside = branch->inside;
    const double saved = static_cast<double>(m_saved.size());
    if (!inside.balanced || !std::isfinite(inside.reach) ||
        !(saved + inside.height + 1.0 < static_cast<double>(2 * kKeptSavedStates)) ||
        !MaySkipSquare(inside.reach, inside.widthUp, inside.changesPen,
                       inside.segments + inside.moves)) {
        return false;
    }
    frame.index = branch->close + 1;
    m_skippedSteps += inside.segments + inside.moves;
    ++m_statistics.branchesSkipped;
    return true;
}

// The rest of the branch the turtle stands in is the rest of each frame's word, from the top
// frame down, until one of them reaches the ']' that closes a '[' from before (the saved state
// it restores is then the last one saved, since everything between keeps its brackets to
// itself) or, when none does, the rest of the run. Each frame's rest starts where the rest of
// the frame above ends. Left out, the run goes on at that ']', which restores as it would have
// (the stack is as it was: the rest saves and restores in pairs). A ']' with nothing saved
// restores nothing, so the turtle would stay at the rest's end: then the rest is expanded.
bool TextRun::SkipRest() {
    Frame& top = m_frames.back();
    const RestTable* rests = RestsOf(top);
    if (!rests) {
        return false;
    }
    const RestBound& first = (*rests)[top.index - 1];  // from the symbol just read
    if (!first.rest.balanced) {
        return false;
    }
    Below scope;
    if (first.closes) {
        scope.rest = first.rest;
        scope.rest.segments += first.rest.moves;
        scope.closing = m_frames.size() - 1;
        scope.closeAt = first.closeAt;
    } else {
        scope = Followed(first.rest, BelowOf(m_frames.size() - 1));
    }
    const ReachBound& all = scope.rest;
    if (!all.balanced || (scope.closing != Below::kNone && m_saved.empty())) {
        return false;  // unknown, or that ']' restores nothing (the turtle would stay at the end)
    }
    const double saved = static_cast<double>(m_saved.size());
    if (!(all.reach < BranchReach::kExactLimit) ||
        !(saved + all.height + 1.0 < static_cast<double>(2 * kKeptSavedStates)) ||
        !MaySkipSquare(all.reach, all.widthUp, all.changesPen, all.segments)) {
        return false;
    }
    if (scope.closing == Below::kNone) {
        m_frames.clear();  // nothing after it is shown: the run is done
    } else {
        m_frames.resize(scope.closing + 1);
        m_frames.back().index = scope.closeAt;
    }
    m_skippedSteps += all.segments;
    ++m_statistics.branchesSkipped;
    return true;
}

// A rest, then what follows it.
TextRun::Below TextRun::Followed(const ReachBound& r, const Below& next) {
    Below c;
    const ReachBound& b = next.rest;
    c.rest.reach = std::max(r.reach, BranchReach::AddBound(r.trunk, b.reach));
    c.rest.trunk = BranchReach::AddBound(r.trunk, b.trunk);
    c.rest.widthUp = BranchReach::AddBound(r.widthUp, b.widthUp);
    c.rest.height = std::max(r.height, b.height);
    c.rest.segments = r.segments + r.moves + b.segments;
    c.rest.moves = 0.0;
    c.rest.changesPen = r.changesPen || b.changesPen;
    c.rest.balanced = r.balanced && b.balanced;
    c.closing = next.closing;
    c.closeAt = next.closeAt;
    return c;
}

const TextRun::Below& TextRun::BelowOf(std::size_t f) {
    Frame& frame = m_frames[f];
    if (frame.belowKnown) {
        return frame.below;
    }
    Below below;  // the bottom frame: nothing follows, to the end of the run
    if (f > 0) {
        Frame& parent = m_frames[f - 1];
        const RestTable* rests = RestsOf(parent);
        // The parent's rest starts after the symbol whose expansion this frame is.
        const RestBound* rest = rests ? &(*rests)[parent.index] : nullptr;
        if (!rest || !rest->rest.balanced) {
            below.rest.balanced = false;
        } else if (rest->closes) {
            below.rest = rest->rest;
            below.rest.segments += rest->rest.moves;
            below.closing = f - 1;
            below.closeAt = rest->closeAt;
        } else {
            below = Followed(rest->rest, BelowOf(f - 1));
        }
    }
    // BelowOf(f - 1) may not move the frames: m_frames[f] is still this frame.
    m_frames[f].below = below;
    m_frames[f].belowKnown = true;
    return m_frames[f].below;
}

}  // namespace zorvik::engine
