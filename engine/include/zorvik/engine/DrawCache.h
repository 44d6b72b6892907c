#pragma once

#include <memory>

namespace zorvik::engine {
struct DrawTables;
struct DrawContextAccess;
}  // namespace zorvik::engine

// The tables a picture's draws share (the effects of its pieces, its headings), kept with a
// document from one draw to the next, apart from the cancel, progress and statistics a job
// owns (DrawContext). One job uses a cache at a time: the window hands it from a draw that
// completed to its next one, and a job beside the screen's (an export) takes an empty one.
class DrawCache {
public:
    DrawCache();
    ~DrawCache();
    DrawCache(const DrawCache&) = delete;
    DrawCache& operator=(const DrawCache&) = delete;

    // The next draw builds its tables from nothing (for measuring a first draw).
    void Forget();

private:
    friend struct zorvik::engine::DrawContextAccess;
    std::unique_ptr<zorvik::engine::DrawTables> m_tables;
};
