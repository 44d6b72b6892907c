// The loop of the turtle run: its frames, its steps and the replay of compiled expansions, the
// hot path of every .frc draw (see the top of TurtleRun.cpp for what it leaves out and why).
#include <algorithm>
#include <limits>

#include "SavedStates.h"
#include "SegmentSinks.h"
#include "StepRule.h"
#include "TurtleRun.h"
#include "zorvik/device/CDC.h"
#include "zorvik/engine/PictureFields.h"

namespace zorvik::engine {

// A drawn step, the two turns (the heading's links in the table, or a lookup where a heading
// is not in it), a save and a restore.
template <class Sink>
struct TurtleRun::LoopPass : InstructionPass {
    TurtleRun& run;
    Sink& sink;
    Turtle& t;
    double angle;

    LoopPass(TurtleRun& r, Sink& k, Turtle& turtle, double a)
        : run(r), sink(k), t(turtle), angle(a) {}

    void Draw(const Instruction&) {
        ++run.m_stats.symbolsVisited;
        run.Step(sink, t);
    }
    void TurnRight(const Instruction&) {
        t.heading = t.heading - angle;
        t.headingIndex = t.headingIndex >= 0 ? run.m_headings.Plus(t.headingIndex)
                                             : run.m_headings.Find(t.heading);
    }
    void TurnLeft(const Instruction&) {
        t.heading = angle + t.heading;
        t.headingIndex = t.headingIndex >= 0 ? run.m_headings.Minus(t.headingIndex)
                                             : run.m_headings.Find(t.heading);
    }
    void Push(const Instruction&) { run.Push(t); }
    void Pop(const Instruction&) { run.Pop(t); }
};

// A replacement that is the last byte of its string replaces it: the parent has nothing left to
// do, so a chain such as X -> "Y", Y -> "X" needs one frame at any depth. Its share of the
// progress goes on in base and weight. False when the frames would pass their bound.
inline bool TurtleRun::EnterRule(const SymbolId* text, std::size_t position, std::size_t size,
                                 std::int32_t depth, double& base, double& weight) {
    if (position < size) {
        if (!m_frames.empty() && m_frames.back().text == text &&
            m_frames.back().position == position && m_frames.back().size == size &&
            m_frames.back().depth - m_frames.back().count == depth && base == 0.0 &&
            weight == 1.0) {
            ++m_frames.back().count;
        } else {
            if (m_frames.size() >= kMaxFrames) {
                Exceed();
                return false;
            }
            m_frames.push_back({text, position, size, depth, 1, base, weight});
        }
        base = 0.0;
        weight = 1.0;
    } else {
        base += weight * static_cast<double>(size - 1) / static_cast<double>(size);
        weight /= static_cast<double>(size);
    }
    return true;
}

template <class Sink>
void TurtleRun::Loop(Sink& sink, const Word& s, std::int32_t startDepth) {
    Turtle t{m_x, m_y, m_heading, m_headingIndex, m_wide};
    LoopPass<Sink> pass(*this, sink, t, m_picture.m_angle);
    const Instruction* const instructions = m_instructions;
    m_frames.clear();
    m_frames.reserve(64);
    // The string being read, outside the frame stack, and the share of the progress of the
    // replacements that ended their strings since the last frame.
    const SymbolId* text = s.data();
    std::size_t position = 0;
    std::size_t size = s.size();
    std::int32_t depth = startDepth;
    double base = 0.0;
    double weight = 1.0;
    for (;;) {
        if (++m_work >= m_nextCheck) {
            UpdateProgress(position, size, base, weight);
            if (CheckCancel()) {
                break;
            }
        }
        if (position >= size) {
            if (m_frames.empty()) {
                break;
            }
            Frame& parent = m_frames.back();
            text = parent.text;
            position = parent.position;
            size = parent.size;
            depth = static_cast<std::int32_t>(parent.depth - parent.count + 1);
            if (--parent.count == 0) {
                base = parent.base;
                weight = parent.weight;
                m_frames.pop_back();
            } else {
                base = 0.0;
                weight = 1.0;
            }
            continue;
        }
        const SymbolId id = text[position++];
        const int symbol = ExpandedAt(id, depth);
        if (symbol < 0) {
            Perform(instructions[id], pass);
            continue;
        }
        const Word& rule = *m_rules[symbol];
        if (rule.empty()) {
            continue;
        }
        ++m_stats.symbolsVisited;
        bool straddles = false;
        if constexpr (Sink::kClipped) {
            const SkipResult result = TrySkip(symbol, depth, t);
            if (result == SkipResult::Applied) {
                continue;
            }
            straddles = result == SkipResult::Straddles;
        }
        if (m_selfRule[symbol]) {
            // F -> "F" (or X -> "X"): the symbol at any depth acts as at depth 0.
            Perform(instructions[symbol], pass);
            continue;
        }
        // An expansion across the edge of the clip box is descended, so that its parts
        // outside can be skipped; one that is wholly visible is replayed.
        // With a clip box, deep expansions are rarely seen whole: compiling them would cost
        // a first draw more than it saves.
        constexpr std::int32_t kCompiledDepth = Sink::kClipped ? 4 : kLeafDepths;
        if (!m_measuring && depth <= kCompiledDepth && (!straddles || depth == 1) &&
            t.headingIndex >= 0 && RunLeaf(sink, symbol, depth, t)) {
            continue;
        }
        if (!EnterRule(text, position, size, depth, base, weight)) {
            break;
        }
        text = rule.data();
        position = 0;
        size = rule.size();
        depth = depth - 1;
    }
    m_x = t.x;
    m_y = t.y;
    m_heading = t.heading;
    m_headingIndex = t.headingIndex;
    m_wide = t.wide;
}

template <class Sink>
inline void TurtleRun::Step(Sink& sink, Turtle& t) {
    if constexpr (!Sink::kClipped) {
        ++m_stats.segmentsSent;
    }
    if (t.headingIndex >= 0) {
        const HeadingTable::Entry& entry = m_headings[t.headingIndex];
        StepWith(sink, t, entry.c, entry.s, entry.dx, entry.dy);
    } else {
        const StepVector step = StepVectorOf(t.heading);
        StepWith(sink, t, step.c, step.s, step.dx, step.dy);
    }
}

template <class Sink>
inline void TurtleRun::StepWith(Sink& sink, Turtle& t, double c, double s, std::int32_t dx,
                                std::int32_t dy) {
    m_steps.CountStep();
    std::int64_t x;
    std::int64_t y;
    if (!t.wide && InSquare(t.x, t.y)) [[likely]] {
        x = StepInside(c, t.x);
        y = StepInside(s, t.y);
    } else if (t.wide || __builtin_add_overflow(t.x, std::int64_t{dx}, &x) ||
               __builtin_add_overflow(t.y, std::int64_t{dy}, &y)) {
        WideStep(sink, t, dx, dy);
        return;
    }
    if constexpr (!Sink::kClipped) {
        sink.Segment(t.x, t.y, t.heading, x, y);
    } else {
        if (m_measuring) {
            m_minX = std::min<Wide>(m_minX, x);
            m_maxX = std::max<Wide>(m_maxX, x);
            m_minY = std::min<Wide>(m_minY, y);
            m_maxY = std::max<Wide>(m_maxY, y);
        } else if (!m_box.Outside(std::min(t.x, x), std::max(t.x, x), std::min(t.y, y),
                                  std::max(t.y, y))) {
            sink.Segment(t.x, t.y, t.heading, x, y);
            ++m_stats.segmentsSent;
            m_pendingEnd = false;
        } else {
            m_pendingEnd = true;
        }
        m_anyStep = true;
        m_lastX = x;
        m_lastY = y;
    }
    t.x = x;
    t.y = y;
}

template <class Sink>
void TurtleRun::WideStep(Sink& sink, Turtle& t, std::int32_t dx, std::int32_t dy) {
    MakeWide(t);
    const std::int64_t fromX = SaturateWide(m_wideX);
    const std::int64_t fromY = SaturateWide(m_wideY);
    m_wideX += dx;
    m_wideY += dy;
    const std::int64_t toX = SaturateWide(m_wideX);
    const std::int64_t toY = SaturateWide(m_wideY);
    if constexpr (!Sink::kClipped) {
        // A device without a clip box takes 64-bit points: beyond them its segment is saturated.
        sink.Segment(fromX, fromY, t.heading, toX, toY);
    } else {
        // No clip box reaches the ends of the 64-bit range, so the segment is not visible.
        if (m_measuring) {
            IncludeWide(m_wideX, m_wideY);
        }
        m_pendingEnd = true;
        m_anyStep = true;
        m_lastX = toX;
        m_lastY = toY;
    }
    NarrowIfFits(t);
}

void TurtleRun::MakeWide(Turtle& t) {
    if (!t.wide) {
        m_wideX = static_cast<long>(t.x);
        m_wideY = static_cast<long>(t.y);
        t.wide = true;
    }
}

void TurtleRun::NarrowIfFits(Turtle& t) {
    if (t.wide && m_wideX.fits_slong_p() && m_wideY.fits_slong_p()) {
        t.x = m_wideX.get_si();
        t.y = m_wideY.get_si();
        t.wide = false;
    }
}

void TurtleRun::IncludeWide(const mpz_class& x, const mpz_class& y) {
    if (!m_hasWidePoints) {
        m_wideMinX = m_wideMaxX = x;
        m_wideMinY = m_wideMaxY = y;
        m_hasWidePoints = true;
        return;
    }
    if (x < m_wideMinX) {
        m_wideMinX = x;
    }
    if (x > m_wideMaxX) {
        m_wideMaxX = x;
    }
    if (y < m_wideMinY) {
        m_wideMinY = y;
    }
    if (y > m_wideMaxY) {
        m_wideMaxY = y;
    }
}

template <class Sink>
bool TurtleRun::RunLeaf(Sink& sink, int symbol, std::int32_t depth, Turtle& t) {
    // A compiled expansion keeps its saved positions in 64 bits: it runs where its at most
    // kMaxLeafLength steps of 1000 units cannot reach the ends of that range.
    constexpr std::int64_t kLeafReach = std::int64_t{1} << 62;
    if (t.wide || t.x >= kLeafReach || t.x <= -kLeafReach || t.y >= kLeafReach ||
        t.y <= -kLeafReach) {
        return false;
    }
    std::int32_t index = m_headings[t.headingIndex].leaf[symbol][depth - 1];
    if (index == kNotCompiled) {
        index = CompileLeaf(symbol, depth, t.headingIndex);
        if (index == kNotCompiled) {
            return false;  // cancelled while compiling: try again another time
        }
        m_headings[t.headingIndex].leaf[symbol][depth - 1] = index;
    }
    if (index < 0) {
        return false;
    }
    const LeafRule& rule = m_leafRules[static_cast<std::size_t>(index)];
    m_work += rule.count;  // at most kMaxLeafLength: the loop looks at the flag soon after
    m_stats.symbolsVisited += rule.steps;
    if constexpr (!Sink::kClipped) {
        m_stats.segmentsSent += rule.steps;
    }
    const LeafOp* op = m_leafOps.data() + rule.first;
    const LeafOp* end = op + rule.count;
    // The brackets of a compiled expansion balance inside it, so at most half its operations
    // are saved positions at once: a local array, not a vector whose ends the device's calls
    // would make the loop reload.
    Position saved[kMaxLeafLength / 2 + 1];
    std::size_t top = 0;
    for (; op != end; ++op) {
        if (op->kind == LeafOp::Step) {
            t.headingIndex = op->heading;
            t.heading = op->headingValue;
            StepWith(sink, t, op->c, op->s, op->dx, op->dy);
        } else if (op->kind == LeafOp::Push) {
            saved[top++] = {t.x, t.y};
        } else {
            --top;
            t.x = saved[top].x;
            t.y = saved[top].y;
            t.headingIndex = op->heading;
            t.heading = op->headingValue;
        }
    }
    t.headingIndex = rule.endHeading;
    t.heading = m_headings[rule.endHeading].heading;
    return true;
}

// As every turtle's stack (SavedStates.h), and the wide positions of the states let go with them.
void TurtleRun::KeepSavedStatesBounded() {
    const std::size_t dropped = SavedStatesToDrop(m_stack.size());
    if (dropped == 0) {
        return;
    }
    // The wide positions of the states let go are the first ones of their list.
    std::int32_t wideDropped = 0;
    for (std::size_t i = 0; i < dropped; ++i) {
        wideDropped += m_stack[i].wide >= 0 ? 1 : 0;
    }
    m_stack.erase(m_stack.begin(), m_stack.begin() + static_cast<std::ptrdiff_t>(dropped));
    if (wideDropped > 0) {
        m_wideSaved.erase(m_wideSaved.begin(), m_wideSaved.begin() + wideDropped);
        for (SavedState& state : m_stack) {
            if (state.wide >= 0) {
                state.wide -= wideDropped;
            }
        }
    }
}

void TurtleRun::Push(const Turtle& t) {
    KeepSavedStatesBounded();
    std::int32_t wide = -1;
    if (t.wide) {
        wide = static_cast<std::int32_t>(m_wideSaved.size());
        m_wideSaved.emplace_back(m_wideX, m_wideY);
    }
    m_stack.push_back({t.x, t.y, t.heading, t.headingIndex, wide});
}

void TurtleRun::Pop(Turtle& t) {
    if (m_stack.empty()) {
        return;  // a ']' with no saved state does nothing
    }
    const SavedState& state = m_stack.back();
    t.x = state.x;
    t.y = state.y;
    t.wide = state.wide >= 0;
    if (t.wide) {
        m_wideX = m_wideSaved.back().first;
        m_wideY = m_wideSaved.back().second;
        m_wideSaved.pop_back();
    }
    t.heading = state.heading;
    t.headingIndex = state.headingIndex >= 0 ? state.headingIndex : m_headings.Find(t.heading);
    m_stack.pop_back();
}

// The draws (TurtleRun::Run) and the measuring run (TurtleRun::Measure) use these.
template void TurtleRun::Loop<RasterSink>(RasterSink&, const Word&, std::int32_t);
template void TurtleRun::Loop<VirtualSink<true>>(VirtualSink<true>&, const Word&, std::int32_t);
template void TurtleRun::Loop<VirtualSink<false>>(VirtualSink<false>&, const Word&, std::int32_t);

}  // namespace zorvik::engine
