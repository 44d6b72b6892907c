#include "TextRun.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "CancelCheck.h"
#include "PixelScaleDraw.h"
#include "SavedStates.h"
#include "zorvik/core/ClipLine.h"
#include "zorvik/device/CRasterTarget.h"
#include "zorvik/engine/DrawContext.h"

namespace zorvik::engine {

namespace {

// Logical coordinates are sent to the device within this range; a segment reaching beyond it is
// cut to it first (it lies far outside any view).
constexpr double kLogicalRange = 4611686018427387904.0;  // 2^62

}  // namespace

TextRun::TextRun(const CompiledSystem& system, TextTurtle& turtle, TextEffectMemo& memo,
                 BracketProfiles& profiles, DrawContext* context, DeviceView* device)
    : m_system(system),
      m_turtle(turtle),
      m_memo(memo),
      m_profiles(profiles),
      m_context(context),
      m_device(device) {}

bool TextRun::Run(const Word& word, std::int64_t depth, TextTurtleState start) {
    m_state = start;
    m_reportsProgress = true;
    m_expectedSteps = m_branches ? m_branches->ExpectedSteps(word, depth) : 0.0;
    PushFrame(word, depth, MixBits(m_system.seed), false, PieceKey{});
    const bool done = Loop();
    if (done && m_memory.RanOut()) {
        // Spent after the last look: the memory is as short as at the bound all the same.
        m_statistics.memoryExceeded = true;
        return false;
    }
    return done;
}

const PieceEffect* TextRun::EffectOf(const PieceKey& key) {
    if (const PieceEffect* known = m_memo.Find(key)) {
        return known;
    }
    // A run of its own from the origin, measuring: pieces inside it go to the memo as they end.
    TextRun inner(m_system, m_turtle, m_memo, m_profiles, m_context, nullptr);
    inner.m_memory = m_memory;
    inner.m_state = key.state;
    inner.PushFrame(m_system.symbols[key.symbol].successors.front(), key.depth - 1, 0, true, key);
    const bool done = inner.Loop();
    m_statistics.symbolsVisited += inner.m_statistics.symbolsVisited;
    if (!done) {
        return nullptr;
    }
    if (const PieceEffect* found = m_memo.Find(key)) {
        return found;
    }
    // The memo started afresh as the piece ended: rebuild the effect from the run's totals.
    m_rebuilt.dx = inner.m_x;
    m_rebuilt.dy = inner.m_y;
    m_rebuilt.end = inner.m_state;
    m_rebuilt.box = inner.m_box;
    m_rebuilt.segments = inner.m_segments;
    m_rebuilt.moves = inner.m_moves;
    m_rebuilt.widest = inner.m_widest;
    m_rebuilt.uniformPen = !inner.m_mixedPen;
    return &m_rebuilt;
}

void TextRun::PushFrame(const Word& word, std::int64_t depth, std::uint64_t idBase, bool record,
                        const PieceKey& key) {
    Frame& frame = m_frames.emplace_back();  // in place: a frame is a few hundred bytes
    frame.word = &word;
    frame.childDepth = depth;
    frame.idBase = idBase;
    frame.record = record;
    frame.penWidth = m_state.width;
    frame.penColour = m_state.colour;
    if (record) {
        frame.key = key;
        frame.startX = m_x;
        frame.startY = m_y;
        frame.startSegments = m_segments;
        frame.startMoves = m_moves;
    }
}

void TextRun::FinishFrame() {
    Frame& frame = m_frames.back();
    if (frame.record) {
        PieceEffect effect;
        effect.dx = m_x - frame.startX;
        effect.dy = m_y - frame.startY;
        effect.end = m_state;
        effect.box.AddMoved(frame.box, -frame.startX, -frame.startY);
        effect.segments = m_segments - frame.startSegments;
        effect.moves = m_moves - frame.startMoves;
        effect.widest = frame.widest;
        effect.uniformPen = !frame.mixedPen;
        m_memo.Insert(frame.key, effect);
    }
    ExactBox box = std::move(frame.box);
    const std::int32_t widest = frame.widest;
    const bool mixedPen = frame.mixedPen;
    const std::int32_t penWidth = frame.penWidth;
    const std::int32_t penColour = frame.penColour;
    m_frames.pop_back();
    if (m_device) {
        return;
    }
    if (m_frames.empty()) {
        m_box.AddMoved(box, 0, 0);
        m_widest = std::max(m_widest, widest);
        m_mixedPen = m_mixedPen || mixedPen;  // the bottom frame started in the run's state
    } else {
        Frame& parent = m_frames.back();
        if (box.any) {
            parent.mixedPen = parent.mixedPen || mixedPen || penWidth != parent.penWidth ||
                              penColour != parent.penColour;
        }
        parent.box.AddMoved(box, 0, 0);
        parent.widest = std::max(parent.widest, widest);
    }
}

void TextRun::NotePen(bool uniform) {
    Frame& top = m_frames.back();
    if (!uniform || m_state.width != top.penWidth || m_state.colour != top.penColour) {
        top.mixedPen = true;
    }
}

bool TextRun::Memoisable(SymbolId symbol, std::int64_t depth) {
    const CompiledSymbol& s = m_system.symbols[symbol];
    return !m_system.contextSensitive && s.deterministicBelow && !s.successors.empty() &&
           depth > 0 && m_profiles.Balanced(symbol, depth);
}

bool TextRun::Loop() {
    while (!m_frames.empty()) {
        Frame& frame = m_frames.back();
        if (frame.index == frame.word->size()) {
            FinishFrame();
            continue;
        }
        const std::size_t index = frame.index++;
        const SymbolId symbol = (*frame.word)[index];
        const std::uint64_t id = m_system.stochastic ? MixBits(frame.idBase + index) : 0;
        const std::int64_t depth = frame.childDepth;
        ++m_statistics.symbolsVisited;
        if (++m_work % kCheckInterval == 0) {
            if (m_memory.RanOut()) {
                // A number of the run took the window's reserve: stop as at the memory bound.
                m_statistics.memoryExceeded = true;
                return false;
            }
            if (m_context && m_context->CancelRequested()) {
                m_statistics.cancelled = true;
                return false;
            }
            ReportProgress();
        }
        if (m_skipsBranches && SkipAhead(symbol)) {
            continue;
        }
        Visit(symbol, id, depth);
    }
    return true;
}

void TextRun::Visit(SymbolId symbol, std::uint64_t id, std::int64_t depth) {
    const CompiledSymbol& s = m_system.symbols[symbol];
    if (depth == 0 || s.successors.empty()) {
        Execute(s.instruction);
        return;
    }
    if (!Memoisable(symbol, depth)) {
        PushFrame(ChooseSuccessor(s, id), depth - 1, id + 1, false, PieceKey{});
        return;
    }
    const PieceKey key{symbol, depth, m_state};
    if (!m_device) {
        if (const PieceEffect* known = m_memo.Find(key)) {
            ApplyEffect(*known);
        } else {
            PushFrame(s.successors.front(), depth - 1, 0, true, key);
        }
        return;
    }
    const PieceEffect* effect = EffectOf(key);
    if (!effect) {
        // Cancelled inside: the loop sees the flag at its next check and stops.
        m_work = kCheckInterval - 1;
        return;
    }
    if (MaySkip(&key, *effect)) {
        ApplyEffect(*effect);
        ++m_statistics.expansionsSkipped;
        return;
    }
    PushFrame(s.successors.front(), depth - 1, 0, false, PieceKey{});
}

void TextRun::ApplyEffect(const PieceEffect& effect) {
    if (!m_device) {
        Frame& top = m_frames.back();
        top.box.AddMoved(effect.box, m_x, m_y);
        top.widest = std::max(top.widest, effect.widest);
        if (effect.box.any) {
            NotePen(effect.uniformPen);  // the state is still the piece's start state
        }
    }
    m_x += effect.dx;
    m_y += effect.dy;
    m_state = effect.end;
    m_segments += effect.segments;
    m_moves += effect.moves;
}

// Steps, saves and restores act on the run's position; the other instructions on the state.
struct TextRun::ExecutePass : TextStatePass {
    TextRun& run;

    explicit ExecutePass(TextRun& r) : TextStatePass(r.m_system, r.m_state), run(r) {}

    void Draw(const Instruction&) { run.StepAlong(false, true); }
    void Move(const Instruction&) { run.StepAlong(false, false); }
    void DrawSecond(const Instruction&) { run.StepAlong(true, true); }
    void MoveSecond(const Instruction&) { run.StepAlong(true, false); }
    void Push(const Instruction&) { run.Save(); }
    void Pop(const Instruction&) { run.Restore(); }
};

void TextRun::Execute(const Instruction& instruction) {
    ExecutePass pass(*this);
    Perform(instruction, pass);
}

void TextRun::StepAlong(bool second, bool draws) {
    const TextStepVector& v = m_turtle.Step(second, m_state);
    ExactInteger x = m_x + v.x;
    ExactInteger y = m_y + v.y;
    if (draws) {
        m_segments += 1;
        if (m_device) {
            SendSegment(m_x, m_y, x, y);
        } else {
            Frame& top = m_frames.back();
            top.box.Add(m_x, m_y);
            top.box.Add(x, y);
            top.widest = std::max(top.widest, m_state.width);
            NotePen(true);
        }
    } else {
        m_moves += 1;
    }
    m_x = std::move(x);
    m_y = std::move(y);
}

void TextRun::Save() {
    KeepSavedStatesBounded(m_saved);
    m_saved.push_back(Saved{m_x, m_y, m_state});
}

void TextRun::Restore() {
    if (!m_saved.empty()) {
        Saved& saved = m_saved.back();
        m_x = std::move(saved.x);
        m_y = std::move(saved.y);
        m_state = saved.state;
        m_saved.pop_back();
    }
}

double TextRun::ToLogicalX(const ExactInteger& x) const {
    return ToLogicalX(ExactInteger(), x);
}

double TextRun::ToLogicalY(const ExactInteger& y) const {
    return ToLogicalY(ExactInteger(), y);
}

double TextRun::ToLogicalX(const ExactInteger& offset, const ExactInteger& x) const {
    return ExactInteger::SumToDouble(offset, x, m_device->centreX) * m_device->logicalPerUnit;
}

double TextRun::ToLogicalY(const ExactInteger& offset, const ExactInteger& y) const {
    return ExactInteger::SumToDouble(offset, y, m_device->centreY) * m_device->logicalPerUnit;
}

bool TextRun::MaySkip(const PieceKey* key, const PieceEffect& effect) {
    if (!effect.box.any) {
        return true;  // draws nothing: only its translation matters
    }
    const DeviceView& d = *m_device;
    const double left = ToLogicalX(effect.box.minX, m_x);
    const double right = ToLogicalX(effect.box.maxX, m_x);
    const double low = ToLogicalY(effect.box.minY, m_y);
    const double high = ToLogicalY(effect.box.maxY, m_y);
    if (d.sink.maySkipInvisible && d.nothingVisible) {
        return true;
    }
    if (d.sink.maySkipInvisible && d.clipKnown) {
        const double margin = kRoundingSlack + d.logicalPerPenPixel * effect.widest;
        if (right < d.clipLeft - margin || left > d.clipRight + margin ||
            high < d.clipLow - margin || low > d.clipHigh + margin) {
            return true;
        }
    }
    if (d.sink.mayCollapseSubPixel && effect.widest * d.devicePixelsPerWidth <= 1.0 &&
        std::fabs(left) < kLogicalRange && std::fabs(right) < kLogicalRange &&
        std::fabs(low) < kLogicalRange && std::fabs(high) < kLogicalRange) {
        if (SamePixel(left, low, right, high)) {
            ++m_statistics.expansionsCollapsed;
            return true;
        }
    }
    if (key && d.sink.mayLeaveOutCovered && effect.uniformPen && d.sink.directRaster) {
        if (!m_device->pixelScale) {
            m_device->pixelScale = std::make_shared<PixelScaleDraw>(
                m_system, m_turtle, m_profiles,
                PixelScaleDraw::Device{d.dc, d.sink, d.centreX, d.centreY, d.logicalPerUnit},
                m_context);
        }
        if (m_device->pixelScale->Draw(*key, m_x, m_y, effect, m_statistics)) {
            return true;
        }
    }
    if (d.sink.mayLeaveOutCovered && effect.uniformPen && Covered(left, right, low, high)) {
        ++m_statistics.expansionsCovered;
        return true;
    }
    return false;
}

// Why leaving out a covered piece changes no byte of the picture:
// 1. Every end of the piece's drawn segments lies in its box (the effect's box, moved to the
//    piece's start: exact integers). ToLogicalX/Y (a monotone conversion to double times one
//    factor), llround and the device context's mapping are each monotone on each axis, so each
//    end's device point lies in the device box of the mapped corners, and so do the device
//    points the context hands the target (its limit is a monotone clamp far outside the
//    bitmap). Corners within kLogicalRange: no segment of the piece is cut to the range first.
// 2. The piece draws every segment with one pen, the state's (uniformPen), and the raster target
//    sets for a line of that pen only pixels of the box of its two device ends widened by the
//    pen's reach, each to the pen's byte, whatever the pixel held (CRasterTarget::Covers).
//    Segments the draw leaves out (outside the clip box, inside one pixel) set fewer.
// 3. So when every pixel of the widened device box already holds that byte, drawing the piece
//    stores into each pixel it touches the byte already there: the bitmap after it is the
//    bitmap before. Its effect moves the turtle and its counts exactly as the descent would,
//    so everything after starts from the same bitmap and state as in a draw of every segment.
//    The device's position and pen are set again before the next segment sent (m_lastSent, the
//    pen's comparison), and neither changes a pixel by itself.
// Only a device that says so (mayLeaveOutCovered, an opaque raster) allows it: a recorder, an
// SVG or a PDF keeps every segment it would keep otherwise.
bool TextRun::Covered(double left, double right, double low, double high) const {
    const DeviceView& d = *m_device;
    if (!d.sink.directRaster ||
        !(std::fabs(left) < kLogicalRange && std::fabs(right) < kLogicalRange &&
          std::fabs(low) < kLogicalRange && std::fabs(high) < kLogicalRange)) {
        return false;
    }
    const CDC& dc = *d.dc;
    const CPoint64 a = dc.LPtoDP64(CPoint64{std::llround(left), std::llround(low)});
    const CPoint64 b = dc.LPtoDP64(CPoint64{std::llround(right), std::llround(high)});
    return d.sink.directRaster->Covers(a, b, TextTurtle::Pen(m_state));
}

bool TextRun::LeaveOut(double x0, double y0, double x1, double y1) const {
    const DeviceView& d = *m_device;
    if (!d.sink.maySkipInvisible) {
        return false;
    }
    if (d.nothingVisible) {
        return true;
    }
    if (!d.clipKnown) {
        return false;
    }
    const double margin = kRoundingSlack + d.logicalPerPenPixel * m_state.width;
    return std::max(x0, x1) < d.clipLeft - margin || std::min(x0, x1) > d.clipRight + margin ||
           std::max(y0, y1) < d.clipLow - margin || std::min(y0, y1) > d.clipHigh + margin;
}

// One axis of the device mapping in double precision, to tell at once the usual cases: two
// logical values (before their rounding to whole units) whose device positions lie in one
// pixel, or in two, by a clear margin. Only a pair near a pixel's edge is left to the device
// context's exact mapping.
int TextRun::PixelRelation(double a, double b, double pixelsPerLogical) {
    // The margin covers the rounding to whole logical units (half a unit) and the double's
    // error, far below a pixel at these sizes.
    constexpr double kError = 1e-6;
    // 2^30 pixels: there a double's error stays below kError; farther out, the exact mapping.
    constexpr double kFastRange = 1073741824.0;
    const double edge = 0.5 * pixelsPerLogical + kError;
    const double pa = a * pixelsPerLogical + 0.5;
    const double pb = b * pixelsPerLogical + 0.5;
    if (!(std::fabs(pa) < kFastRange && std::fabs(pb) < kFastRange)) {
        return -1;
    }
    // Each value's pixel, and whether it lies clear of that pixel's edges.
    const auto pixelOf = [edge](double p, std::int64_t& pixel) {
        auto t = static_cast<std::int64_t>(p);
        if (p < static_cast<double>(t)) {
            --t;  // floor for negative values
        }
        pixel = t;
        const double fraction = p - static_cast<double>(t);
        return fraction > edge && fraction < 1.0 - edge;
    };
    std::int64_t pixelA = 0;
    std::int64_t pixelB = 0;
    if (!pixelOf(pa, pixelA) || !pixelOf(pb, pixelB)) {
        return -1;
    }
    return pixelA == pixelB ? 1 : 0;
}

bool TextRun::SamePixel(double x0, double y0, double x1, double y1) const {
    const int x = PixelRelation(x0, x1, m_device->pixelsPerLogicalX);
    const int y = PixelRelation(y0, y1, m_device->pixelsPerLogicalY);
    if (x == 0 || y == 0) {
        return false;
    }
    if (x == 1 && y == 1) {
        return true;
    }
    const CDC& dc = *m_device->dc;
    const CPoint64 a = dc.LPtoDP64(CPoint64{std::llround(x0), std::llround(y0)});
    const CPoint64 b = dc.LPtoDP64(CPoint64{std::llround(x1), std::llround(y1)});
    return a.x == b.x && a.y == b.y;
}

void TextRun::SendSegment(const ExactInteger& x0, const ExactInteger& y0, const ExactInteger& x1,
                          const ExactInteger& y1) {
    double lx0 = ToLogicalX(x0);
    double ly0 = ToLogicalY(y0);
    double lx1 = ToLogicalX(x1);
    double ly1 = ToLogicalY(y1);
    const bool inRange = std::fabs(lx0) < kLogicalRange && std::fabs(ly0) < kLogicalRange &&
                         std::fabs(lx1) < kLogicalRange && std::fabs(ly1) < kLogicalRange;
    if (!inRange && !ClipLineToBox(lx0, ly0, lx1, ly1, -kLogicalRange, kLogicalRange,
                                   -kLogicalRange, kLogicalRange)) {
        return;
    }
    if (LeaveOut(lx0, ly0, lx1, ly1)) {
        return;
    }
    CDC& dc = *m_device->dc;
    const CPoint64 from{std::llround(lx0), std::llround(ly0)};
    const CPoint64 to{std::llround(lx1), std::llround(ly1)};
    if (m_device->sink.mayCollapseSubPixel &&
        m_state.width * m_device->devicePixelsPerWidth <= 1.0 && SamePixel(lx0, ly0, lx1, ly1)) {
        return;  // both ends in one device pixel: the line draws nothing on this device
    }
    const PenStyle pen = TextTurtle::Pen(m_state);
    if (!(dc.GetPen() == pen)) {
        dc.SetPen(pen);
    }
    if (!m_hasSent || from.x != m_lastSent.x || from.y != m_lastSent.y) {
        dc.MoveTo(from.x, from.y);
    }
    m_lastSent = to;
    m_hasSent = true;
    dc.LineTo(m_lastSent.x, m_lastSent.y);
    ++m_statistics.segmentsSent;
}

}  // namespace zorvik::engine
