// The turtle interpreter as the program runs it: the same segments in the same order and the
// same final state as the plain recursive interpreter, with the work that cannot change a pixel
// left out.
//
// 1. The step. The rule is StepRule.h's: inside the 32-bit square v' = trunc(c + v) per axis,
//    with c = cos(a) * 1000.0 for x and the sine for y, a = 3.1415926 / (180.0 / h); outside it
//    the whole displacement (trunc(c), trunc(s)). c is a pure function of the heading's bits,
//    so it is computed once per distinct heading (HeadingTable) and the step is two additions
//    and two truncations. Positions are 64-bit while they fit and GMP integers beyond (the
//    turtle's wide state); turns follow links between table entries. Expansions of small depth
//    whose brackets balance are flattened once per symbol, depth and heading into a list of
//    step vectors and replayed (RunLeaf).
//
// 2. Segments outside the clip box. When the device reports a clip box (a logical rectangle
//    that holds every logical point whose pixel can be touched), a segment whose two end points
//    lie on the far side of one of its edges cannot touch a pixel, and is not sent.
//
// 3. Expansions outside the clip box. Outside the square a piece is one translation wherever
//    it starts (StepRule.h, TurtleRunFar.cpp). Inside it the formula rules, and the fact that makes
//    skipping exact there: let v be a coordinate, not 0, in binade e (2^e <= |v| < 2^(e+1),
//    e <= 31 inside the square), and S = c + v. If fl(S) lies in binade k <= 51, the doubles
//    there are the multiples of g_k = 2^(k-52); v is a multiple of 2 g_k, so it adds an even
//    amount to the significand and fl(S) = v + round_k(c), where round_k rounds c to a multiple
//    of g_k, ties to even. (If S lies just below 2^k and rounds up to it, round_{k-1}(c) and
//    round_k(c) are both the integer 2^k - v, so the formula holds with k.) Truncation toward
//    zero then gives v' = v + floor(round_k(c)) for v' > 0 and v' = v + ceil(round_k(c)) for
//    v' < 0, with k the binade of v' itself (fl(S) lies in [v', v' + 1) for v' > 0). So for
//    each sign and binade there is a movement delta(sign, e); it is the same in every binade of
//    a sign unless c lies within about 2^-21 of an integer (headings such as 180 and 360),
//    where it changes by one above some binade. All deltas of one step lie within one of each
//    other and of c.
//
//    The effect of an expansion (a symbol at depth d, entered with heading h and a start of
//    class K = sign and binade per axis) is computed as if every step moved by its delta for K:
//    a translation, an end heading, the bounding box of every point relative to the start, the
//    end of its last step, and per axis the mask of binades (of K's sign) in which every one
//    of its steps moves by the same delta as in K's binade. It is composed from the effects of
//    the children and memoised (EffectMemo), per zone of binades rather than per binade: a
//    zone is a run of binades in which no heading seen so far changes its movement, so the
//    effect is the same from every binade of it.
//
//    It is applied in one step, without descending, when its translated bounding box, widened
//    by one unit on each side, lies inside the square and wholly outside the clip box and, per
//    axis, inside the contiguous run R of binades of its mask around the start's binade (same
//    sign). Induction over the steps: a point p of the assumed path lies in the square and in
//    R with a unit to spare, so its step follows the formula; the true v' = trunc(fl(c + p))
//    lies within one of p + delta (both lie within one of c + p, and they are integers), so v'
//    lies in R and is not 0, hence v' moved by delta(binade of v') = delta(K): v' = p + delta.
//    (The unit to spare closes the one gap: a path that ends exactly on the edge of R while the
//    true step lands one beyond it.) A NaN c (an infinite or NaN heading) leaves every
//    coordinate in place, so its delta is 0 in every binade. A start of 0 on an axis is never
//    skipped from inside the square.
//
// 4. Expansions inside one pixel. On a device whose lines leave out their end points (the
//    raster target), a line whose two ends map to one device pixel draws nothing, so an
//    expansion whose box, start included, maps into one pixel draws nothing either; with the
//    same conditions on its binades it is applied in one step as an invisible one is. The
//    mapping is monotone on each axis, so the box's two corners decide. Only devices that say
//    so get this (CDC::GetSegmentSinkInfo): it changes the calls a recording device would see.
//
//    Brackets: an expansion is only applied when its rule string and those of every expansion
//    below it balance by themselves; then every ']' inside pops a state that a '[' inside
//    pushed, the stack ends as it began, and the effect carries the saved states itself. Every
//    other expansion is descended, as is one deeper than kMaxSkipDepth or met when a table is
//    full. Frames and tables are bounded (kMaxFrames, the tables' own bounds): a picture that
//    would pass them stops with DrawStatistics::memoryExceeded. The tables are bounded, so memory
//    does not grow with the number of segments; they depend only on the rules and the turn angle,
//    and the draw context keeps them from one draw to the next while those stay the same
//    (DrawTables).
//
// 5. Cancel and progress. Every loop of the engine counts its work and looks at the context's
//    cancel flag every few thousand units (symbols read, operations replayed, rule bytes
//    composed), so a cancelled draw stops within milliseconds at any depth. The progress is
//    the share of the steps behind the turtle, counted exactly from the number of steps of
//    each symbol at each depth (a piece applied whole counts all of its steps); beyond
//    kMaxSkipDepth it is the turtle's place in the tree of replacements, read as a mixed-radix
//    fraction of the positions in the strings on the frame stack.
#include "TurtleRun.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "DrawContextAccess.h"
#include "SavedStates.h"
#include "SegmentSinks.h"
#include "StepRule.h"
#include "zorvik/device/CDC.h"
#include "zorvik/engine/DrawContext.h"
#include "zorvik/engine/PictureFields.h"

namespace zorvik::engine {

TurtleRun::TurtleRun(PictureFields& picture, std::vector<CTurtleState>& branchStack, CDC& dc,
                     DrawTables& tables, DrawContext& context)
    : m_picture(picture),
      m_branchStack(branchStack),
      m_dc(dc),
      m_context(context),
      m_tables(tables),
      m_grammar(picture.m_fString, picture.m_xString, picture.m_yString),
      m_headings(tables.headings),
      m_memo(tables.memo),
      m_far(tables.far),
      m_leafOps(tables.leafOps),
      m_leafRules(tables.leafRules) {
    for (SymbolId symbol = 0; symbol < FrcGrammar::kRewritten; ++symbol) {
        m_rules[symbol] = &m_grammar.Rule(symbol);
    }
}

bool TurtleRun::CheckCancel() {
    m_nextCheck = m_work + kCheckInterval;
    if (m_memory.RanOut()) {
        Exceed();  // a number of the run took the window's reserve
    } else if (m_context.CancelRequested()) {
        m_cancelled = true;
    }
    return m_cancelled;
}

void TurtleRun::CountApplied(int symbol, std::int32_t depth, bool collapsed, bool covered) {
    if (m_steps.CountSkipped(symbol, depth)) {
        PublishExactProgress();
    }
    ++m_stats.expansionsSkipped;
    if (collapsed) {
        ++m_stats.expansionsCollapsed;
    }
    if (covered) {
        ++m_stats.expansionsCovered;
    }
}

void TurtleRun::PublishExactProgress() {
    const double exact = std::min(m_steps.Share(), 1.0);
    if (exact > m_progress) {
        m_progress = exact;
        DrawContextAccess::SetProgress(m_context, exact);
    }
}

void TurtleRun::UpdateProgress(std::size_t position, std::size_t size, double base, double weight) {
    if (m_steps.Exact()) {
        PublishExactProgress();
        return;
    }
    double p = 0.0;
    double w = 1.0;
    // Past a few dozen frames their share is below any resolution, and a deep chain of frames
    // must not make every look at the progress cost its length.
    constexpr std::size_t kProgressFrames = 64;
    std::size_t seen = 0;
    for (const Frame& frame : m_frames) {
        if (++seen > kProgressFrames) {
            break;
        }
        p += w * frame.base;
        w *= frame.weight;
        // Repeated frames of one chain: past a few dozen their share is below any resolution.
        const std::int64_t repeats = std::min<std::int64_t>(frame.count, 64);
        for (std::int64_t k = 0; k < repeats; ++k) {
            p += w * static_cast<double>(frame.position - 1) / static_cast<double>(frame.size);
            w /= static_cast<double>(frame.size);
        }
    }
    p += w * base;
    w *= weight;
    if (size > 0 && seen <= kProgressFrames) {
        p += w * static_cast<double>(position) / static_cast<double>(size);
    }
    p = std::min(p, 1.0);
    if (p > m_progress) {
        m_progress = p;
        DrawContextAccess::SetProgress(m_context, p);
    }
}

void TurtleRun::LimitDeepFarDescents(std::size_t symbols, std::int32_t depth) {
    // A chain (one expanded symbol at each level) descends each level once for each symbol of
    // the string; only a tree of them passes the limit.
    const auto levels = static_cast<std::uint64_t>(std::max(depth, 0));
    m_deepFarLimit = kMaxDeepFarDescents + 2 * (static_cast<std::uint64_t>(symbols) + 1) * levels;
}

void TurtleRun::Begin() {
    m_x = m_picture.m_x0;
    m_y = m_picture.m_y0;
    m_heading = m_picture.m_startAngle;
    m_headingIndex = m_headings.Find(m_heading);
    m_wide = false;
    m_hasWidePoints = false;
    m_far.ForgetDropped();
    m_farComposed = 0;
    m_farComposedAgain = 0;
    m_deepFarDescents = 0;
    m_stats = DrawStatistics{};
    m_nextCheck = kCheckInterval;
    m_cancelled = m_context.CancelRequested();
    m_memory = MemoryWatch();
    if (m_memory.RanOut()) {
        Exceed();
    }
    DrawContextAccess::SetProgress(m_context, 0.0);
}

bool TurtleRun::Run(const CString& text, std::int32_t depth) {
    Begin();
    m_top = m_grammar.Compile(text);
    m_instructions = m_grammar.Instructions();
    const Word& s = m_top;
    m_steps.Prepare(m_grammar, m_rules, s, depth, depth <= kMaxSkipDepth);
    LimitDeepFarDescents(s.size(), depth);
    // States saved before this run (by the record's own PushState) are taken over.
    for (const CTurtleState& state : m_branchStack) {
        m_stack.push_back({state.m_x, state.m_y, state.m_heading, -1, -1});
    }

    const SegmentSinkInfo info = m_dc.GetSegmentSinkInfo();
    CRasterTarget* raster = info.directRaster;
    CRect64 box;
    const int region = info.maySkipInvisible ? m_dc.GetClipBox64(&box) : NULLREGION;
    if (region == SIMPLEREGION) {
        // An empty box (left above right) means that no logical point reaches the device.
        m_box = box.left > box.right || box.top > box.bottom
                    ? kNothingVisible
                    : ClipBox{box.left, box.right, box.top, box.bottom};
        m_clipped = true;
        m_collapse = info.mayCollapseSubPixel && m_dc.HasValidMapping();
        auto magnitude = [](std::int32_t v) { return v < 0 ? -Wide{v} : Wide{v}; };
        m_viewportX = magnitude(m_dc.GetViewportExt().cx);
        m_viewportY = magnitude(m_dc.GetViewportExt().cy);
        m_windowX = magnitude(m_dc.GetWindowExt().cx);
        m_windowY = magnitude(m_dc.GetWindowExt().cy);
    } else if (region == CLIP_ERROR) {
        // A device context with no valid mapping draws nothing at all.
        m_box = kNothingVisible;
        m_clipped = true;
        raster = nullptr;
    }
    PrepareBalance();
    m_stats.clipped = m_clipped;

    if (m_cancelled) {
        // Nothing drawn.
    } else if (raster && m_clipped && m_dc.HasValidMapping()) {
        // Every segment goes to this target with its current pen, so a piece whose widened box
        // holds only that pen's byte changes nothing (the argument of CRasterTarget::Covers:
        // the box holds every end the piece steps to, the mapping is monotone on each axis).
        m_coverable = info.mayLeaveOutCovered && !m_measuring ? raster : nullptr;
        RasterSink sink{m_dc, *raster};
        Loop(sink, s, depth);
        if (m_anyStep) {
            m_dc.MoveTo(m_lastX, m_lastY);  // where LineTo would have left it
        }
    } else if (m_clipped) {
        VirtualSink<true> sink{m_picture, m_dc};
        Loop(sink, s, depth);
        if (m_pendingEnd) {
            m_dc.MoveTo(m_lastX, m_lastY);
        }
    } else {
        VirtualSink<false> sink{m_picture, m_dc};
        Loop(sink, s, depth);
    }
    m_picture.m_x0 = m_wide ? NarrowWide(m_wideX) : NarrowCoordinate(m_x);
    m_picture.m_y0 = m_wide ? NarrowWide(m_wideY) : NarrowCoordinate(m_y);
    m_picture.m_startAngle = m_heading;
    m_branchStack.clear();
    for (const SavedState& state : m_stack) {
        if (state.wide >= 0) {
            const auto& position = m_wideSaved[static_cast<std::size_t>(state.wide)];
            m_branchStack.emplace_back(NarrowWide(position.first), NarrowWide(position.second),
                                       state.heading);
        } else {
            m_branchStack.emplace_back(NarrowCoordinate(state.x), NarrowCoordinate(state.y),
                                       state.heading);
        }
    }
    m_stats.compiledOperations = m_leafOps.size();
    FinishStatistics();
    if (!m_cancelled) {
        DrawContextAccess::SetProgress(m_context, 1.0);
    }
    return !m_cancelled;
}

std::size_t TurtleRun::Bytes() const {
    return m_tables.Bytes() + m_grammar.Bytes() + m_top.capacity() * sizeof(SymbolId) +
           m_stack.capacity() * sizeof(SavedState) + m_effectStack.capacity() * sizeof(Saved) +
           m_frames.capacity() * sizeof(Frame) + m_farStack.capacity() * sizeof(FarSaved) +
           m_wideSaved.capacity() * sizeof(std::pair<mpz_class, mpz_class>) + m_steps.Bytes() +
           m_compileStack.capacity() * sizeof(std::int32_t) +
           m_branchStack.capacity() * sizeof(CTurtleState);
}

// Measuring is a draw on which nothing is visible: every expansion that can be applied in one
// step is, and its box joins the bounds, and every other step adds its end point.
bool TurtleRun::Measure(const CString& text, std::int32_t depth, bool& hasPoints, mpz_class& minX,
                        mpz_class& maxX, mpz_class& minY, mpz_class& maxY) {
    Begin();
    m_top = m_grammar.Compile(text);
    m_instructions = m_grammar.Instructions();
    const Word& s = m_top;
    m_steps.Prepare(m_grammar, m_rules, s, depth, depth <= kMaxSkipDepth);
    LimitDeepFarDescents(s.size(), depth);
    m_measuring = true;
    m_minX = m_maxX = m_x;
    m_minY = m_maxY = m_y;
    m_box = kNothingVisible;
    m_clipped = true;
    PrepareBalance();
    if (!m_cancelled) {
        VirtualSink<true> sink{m_picture, m_dc};
        Loop(sink, s, depth);
    }
    FinishStatistics();
    hasPoints = m_anyStep;
    // The points within 64 bits (a 128-bit box) and those beyond.
    auto exact = [](Wide v) {
        const bool negative = v < 0;
        const auto magnitude = static_cast<UnsignedWide>(negative ? -v : v);
        mpz_class value = static_cast<unsigned long>(magnitude >> 64);
        value <<= 64;
        value += static_cast<unsigned long>(magnitude);
        return negative ? mpz_class(-value) : value;
    };
    minX = exact(m_minX);
    maxX = exact(m_maxX);
    minY = exact(m_minY);
    maxY = exact(m_maxY);
    if (m_hasWidePoints) {
        minX = std::min(minX, m_wideMinX);
        maxX = std::max(maxX, m_wideMaxX);
        minY = std::min(minY, m_wideMinY);
        maxY = std::max(maxY, m_wideMaxY);
    }
    if (!m_cancelled) {
        DrawContextAccess::SetProgress(m_context, 1.0);
    }
    return !m_cancelled;
}

}  // namespace zorvik::engine
