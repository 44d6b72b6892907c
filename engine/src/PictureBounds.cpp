// The bounds of a picture without drawing it: the skipping draw on a device where nothing is
// visible.
#include <algorithm>

#include "SegmentSinks.h"
#include "zorvik/engine/PictureBounds.h"

#include "TurtleRun.h"
#include "zorvik/device/CDC.h"
#include "zorvik/engine/CLSystem.h"
#include "zorvik/engine/DrawContext.h"

namespace zorvik::engine {

// Measuring is a draw on which nothing is visible: every expansion that can be applied in one
// step is, and its box joins the bounds, and every other step adds its end point.
bool TurtleRun::Measure(const CString& s, std::int32_t depth, bool& hasPoints, Wide& minX,
                        Wide& maxX, Wide& minY, Wide& maxY) {
    Begin();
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
    m_stats.effectsMemoised = m_memo.Size();
    m_stats.headingsCached = m_headings.Size();
    m_stats.cancelled = m_cancelled;
    TakeBytes();
    hasPoints = m_anyStep;
    minX = m_minX;
    maxX = m_maxX;
    minY = m_minY;
    maxY = m_maxY;
    if (!m_cancelled) {
        DrawContextAccess::SetProgress(m_context, 1.0);
    }
    return !m_cancelled;
}

}  // namespace zorvik::engine

bool MeasurePicture(const CLSystem& picture, DrawContext& context, PictureBounds& out) {
    using namespace zorvik::engine;
    // The run works on the record's turtle fields and stack: on a copy of the record here.
    CLSystem copy = picture;
    copy.m_branchStack.clear();
    BorrowedTables tables(context, copy);
    CDC nothing;
    TurtleRun run(copy, nothing, tables.Get(), context);
    bool hasPoints = false;
    Wide minX = 0, maxX = 0, minY = 0, maxY = 0;
    const bool finished = run.Measure(copy.m_atom, copy.m_depth, hasPoints, minX, maxX, minY, maxY);
    DrawContextAccess::Statistics(context) = run.Statistics();
    out = PictureBounds{};
    if (finished && hasPoints) {
        out.hasPoints = true;
        out.minX = static_cast<std::int64_t>(minX);
        out.maxX = static_cast<std::int64_t>(maxX);
        out.minY = static_cast<std::int64_t>(minY);
        out.maxY = static_cast<std::int64_t>(maxY);
    }
    return finished;
}
