// The bounds of a picture without drawing it: the skipping draw on a device where nothing is
// visible.
#include <algorithm>

#include "SegmentSinks.h"
#include "TurtleRun.h"
#include "zorvik/engine/CLSystem.h"
#include "zorvik/engine/DrawContext.h"

namespace zorvik::engine {

// Measuring is a draw on which nothing is visible: every expansion that can be applied in one
// step is, and its box joins the bounds, and every other step adds its end point.
bool TurtleRun::Measure(const CString& s, std::int32_t depth, bool& hasPoints, Wide& minX,
                        Wide& maxX, Wide& minY, Wide& maxY) {
    m_x = m_picture.m_x0;
    m_y = m_picture.m_y0;
    m_heading = m_picture.m_startAngle;
    m_headingIndex = m_headings.Find(m_heading);
    m_stats = DrawStatistics{};
    m_nextCheck = kCheckInterval;
    m_cancelled = m_context.CancelRequested();
    DrawContextAccess::SetProgress(m_context, 0.0);
    m_measuring = true;
    m_hasPoints = true;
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
    hasPoints = m_hasPoints;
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
