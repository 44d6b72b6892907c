#include "zorvik/engine/DrawContext.h"

#include <new>

#include "DrawTables.h"
#include "TurtleRun.h"
#include "zorvik/engine/DrawCache.h"

DrawContext::DrawContext() : DrawContext(nullptr) {}

DrawContext::DrawContext(std::shared_ptr<DrawCache> cache)
    : m_cache(cache ? std::move(cache) : std::make_shared<DrawCache>()) {}

DrawContext::~DrawContext() = default;

void DrawContext::ForgetTables() {
    m_cache->Forget();
}

DrawOutcome OutcomeOfDraw(bool finished, const DrawContext& context) {
    if (finished) {
        return DrawOutcome::Done();
    }
    return DrawOutcome::Stopped(context.Statistics().memoryExceeded ? DrawOutcome::Kind::MemoryBound
                                                                    : DrawOutcome::Kind::Cancelled);
}

namespace zorvik::engine {

DrawTables& DrawContextAccess::Tables(DrawContext& context) {
    return *context.m_cache->m_tables;
}

DrawStatistics& DrawContextAccess::Statistics(DrawContext& context) {
    return context.m_statistics;
}

void DrawContextAccess::SetProgress(DrawContext& context, double progress) {
    context.m_progress.store(progress, std::memory_order_relaxed);
}

BorrowedTables::BorrowedTables(DrawContext& context, const CLSystem& picture)
    : m_own(DrawContextAccess::Tables(context).inUse ? std::make_unique<DrawTables>() : nullptr),
      m_tables(m_own ? *m_own : DrawContextAccess::Tables(context)) {
    m_tables.Prepare(picture);
    m_tables.inUse = true;
}

BorrowedTables::~BorrowedTables() {
    m_tables.inUse = false;
}

bool RunTurtle(CLSystem& picture, const CString& s, std::int32_t depth, CDC& dc,
               DrawContext& context) {
    BorrowedTables tables(context, picture);
    TurtleRun run(picture, dc, tables.Get(), context);
    try {
        const bool finished = run.Run(s, depth);
        DrawContextAccess::Statistics(context) = run.Statistics();
        return finished;
    } catch (const std::bad_alloc&) {
        // An allocation failed before a bound was reached: the draw stops as at a bound, never
        // the program, and the tables, left half built, are not kept.
        tables.Get().Forget();
        DrawStatistics stopped = run.Statistics();
        stopped.memoryExceeded = true;
        DrawContextAccess::Statistics(context) = stopped;
        return false;
    }
}

}  // namespace zorvik::engine
