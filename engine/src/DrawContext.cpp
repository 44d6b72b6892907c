#include "zorvik/engine/DrawContext.h"

#include "DrawTables.h"
#include "TurtleRun.h"

DrawContext::DrawContext() : m_tables(std::make_unique<zorvik::engine::DrawTables>()) {}

DrawContext::~DrawContext() = default;

void DrawContext::ForgetTables() {
    if (!m_tables->inUse) {
        // Fresh tables, so that their memory too starts from nothing.
        m_tables = std::make_unique<zorvik::engine::DrawTables>();
    } else {
        m_tables->Forget();
    }
}

namespace zorvik::engine {

DrawTables& DrawContextAccess::Tables(DrawContext& context) {
    return *context.m_tables;
}

DrawStatistics& DrawContextAccess::Statistics(DrawContext& context) {
    return context.m_statistics;
}

void DrawContextAccess::SetProgress(DrawContext& context, double progress) {
    context.m_progress.store(progress, std::memory_order_relaxed);
}

bool RunTurtle(CLSystem& picture, const CString& s, std::int32_t depth, CDC& dc,
               DrawContext& context) {
    DrawTables& shared = DrawContextAccess::Tables(context);
    // A draw started from inside another with the same context (a device that draws while it
    // is drawn on) gets tables of its own.
    DrawTables own;
    DrawTables& tables = shared.inUse ? own : shared;
    tables.Prepare(picture);
    tables.inUse = true;
    struct Release {
        DrawTables& tables;
        ~Release() { tables.inUse = false; }
    } release{tables};
    TurtleRun run(picture, dc, tables, context);
    const bool finished = run.Run(s, depth);
    DrawContextAccess::Statistics(context) = run.Statistics();
    return finished;
}

}  // namespace zorvik::engine
