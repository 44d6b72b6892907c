#pragma once

class DrawContext;
struct DrawStatistics;

namespace zorvik::engine {

struct DrawTables;

// Reaches the private parts of a context for the engine.
struct DrawContextAccess {
    static DrawTables& Tables(DrawContext& context);
    static DrawStatistics& Statistics(DrawContext& context);
    static void SetProgress(DrawContext& context, double progress);
};

}  // namespace zorvik::engine
