/*
 * Hands the engine references to a context's tables and statistics, and stores its progress.
 */
#include "DrawContextAccess.h"

#include "DrawTables.h"
#include "zorvik/engine/DrawCache.h"
#include "zorvik/engine/DrawContext.h"

namespace zorvik::engine {

// The reference holds until DrawCache::Forget replaces the tables, which it does only while
// neither inUse flag is set.
DrawTables& DrawContextAccess::Tables(DrawContext& context) {
    return *context.m_cache->m_tables;
}

DrawStatistics& DrawContextAccess::Statistics(DrawContext& context) {
    return context.m_statistics;
}

void DrawContextAccess::SetProgress(DrawContext& context, double progress) {
    context.m_progress.store(progress, std::memory_order_relaxed);
}

}  // namespace zorvik::engine
