#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

#include "zorvik/engine/DrawStatistics.h"

class CLSystem;

// What one draw may keep in memory at most, its frames and tables together, whatever the
// picture. A draw whose picture would need more stops, and its statistics say so
// (DrawStatistics::memoryExceeded); so does one whose allocation fails.
inline constexpr std::uint64_t kDrawMemoryBound = std::uint64_t{320} << 20;

namespace zorvik::engine {
struct DrawTables;
struct DrawContextAccess;
}  // namespace zorvik::engine

// Everything a draw keeps or reports beyond the picture: the tables kept from one draw to the
// next, the statistics of the last draw, a cancel flag and the progress. A draw job owns one;
// two draws on two threads, each with its own context, share no mutable state. One context
// serves one draw at a time; the flag and the progress may be used from any thread.
class DrawContext {
public:
    DrawContext();
    ~DrawContext();
    DrawContext(const DrawContext&) = delete;
    DrawContext& operator=(const DrawContext&) = delete;

    // Any thread: the draw using this context stops within a few milliseconds, and so does
    // every later one until ResetCancel.
    void RequestCancel() { m_cancel.store(true, std::memory_order_relaxed); }
    void ResetCancel() { m_cancel.store(false, std::memory_order_relaxed); }
    bool CancelRequested() const { return m_cancel.load(std::memory_order_relaxed); }

    // Any thread: 0 to 1, never falling during one draw and 1 when it has finished: the share
    // of the picture's steps behind the turtle, counted exactly (a piece applied whole counts
    // all of its steps), not read from the clock. Beyond the depth to which pieces are applied
    // whole it is the turtle's place in the tree of replacements instead.
    double Progress() const { return m_progress.load(std::memory_order_relaxed); }
    // For work made of several draws with contexts of their own (an export band by band): the
    // share of the whole done so far. The progress never falls; values outside 0 to 1 are
    // clamped.
    void SetProgress(double done) {
        const double clamped = done < 0.0 ? 0.0 : (done > 1.0 ? 1.0 : done);
        double now = m_progress.load(std::memory_order_relaxed);
        while (now < clamped &&
               !m_progress.compare_exchange_weak(now, clamped, std::memory_order_relaxed)) {
        }
    }

    // Of the last draw with this context, read once it has returned.
    const DrawStatistics& Statistics() const { return m_statistics; }

    // The next draw builds its tables from nothing (for measuring a first draw).
    void ForgetTables();

private:
    friend struct zorvik::engine::DrawContextAccess;

    std::unique_ptr<zorvik::engine::DrawTables> m_tables;
    std::atomic<bool> m_cancel{false};
    std::atomic<double> m_progress{0.0};
    DrawStatistics m_statistics;
};
