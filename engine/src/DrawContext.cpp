/*
 * Ties a draw context to the table cache it draws with, and turns the end of a draw into its
 * outcome.
 */
#include "zorvik/engine/DrawContext.h"

#include "zorvik/engine/DrawCache.h"

DrawContext::DrawContext() : DrawContext(nullptr) {}

// A null cache is replaced by a new one of the context's own, so m_cache starts non-null.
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
    // Only memoryExceeded tells the two stops apart: an unfinished draw without it counts as
    // cancelled.
    return DrawOutcome::Stopped(context.Statistics().memoryExceeded ? DrawOutcome::Kind::MemoryBound
                                                                    : DrawOutcome::Kind::Cancelled);
}
