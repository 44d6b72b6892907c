#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

#include "zorvik/engine/DrawOutcome.h"
#include "zorvik/engine/DrawStatistics.h"

class CLSystem;
class DrawCache;

namespace zorvik::engine {
struct DrawTables;
struct DrawContextAccess;
}  // namespace zorvik::engine

// What a job owns of its draws: the statistics of the last draw, a cancel flag and the
// progress, and the cache of tables it draws with (DrawCache: its own unless it was given the
// document's). Two draws on two threads, each with its own context and cache, share no
// mutable state. One context serves one draw at a time; the flag and the progress may be used
// from any thread.
class DrawContext {
public:
    // With an empty cache of its own.
    DrawContext();
    // With cache, which no other job uses while this one draws (null: an empty one).
    explicit DrawContext(std::shared_ptr<DrawCache> cache);
    ~DrawContext();
    DrawContext(const DrawContext&) = delete;
    DrawContext& operator=(const DrawContext&) = delete;

    // Any thread: the draw using this context stops within a few milliseconds, and so does
    // every later one until ResetCancel.
    void RequestCancel() { m_cancel.store(true, std::memory_order_relaxed); }
    void ResetCancel() { m_cancel.store(false, std::memory_order_relaxed); }
    bool CancelRequested() const {
        return m_cancel.load(std::memory_order_relaxed) ||
               (m_cancelOf != nullptr && m_cancelOf->CancelRequested());
    }
    // The draws with this context stop as well when job's cancel is asked for: the draws of
    // work made of several draws (an export band by band), each with tables and progress of
    // its own, see the cancel of the job that runs them. job must outlive this context's draws.
    void FollowCancelOf(const DrawContext& job) { m_cancelOf = &job; }

    // Any thread: 0 to 1, never falling during one draw and 1 when it has finished, not read
    // from the clock. A `.frc` draw: the share of the picture's steps behind the turtle,
    // counted exactly (a piece applied whole counts all of its steps); beyond the depth to
    // which pieces are applied whole, the turtle's place in the tree of replacements. A text
    // system: the share of its expected steps behind the turtle (exact when no rule chooses at
    // random; a branch left out counts its expected steps), after the rewriting of a
    // context-sensitive word when the draw rewrites it (the first half, level by level).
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
    // The cache the draws use: to hand on to the next job once this one has completed.
    const std::shared_ptr<DrawCache>& Cache() const { return m_cache; }

private:
    friend struct zorvik::engine::DrawContextAccess;

    std::shared_ptr<DrawCache> m_cache;
    std::atomic<bool> m_cancel{false};
    const DrawContext* m_cancelOf = nullptr;
    std::atomic<double> m_progress{0.0};
    DrawStatistics m_statistics;
};

// The outcome of a draw with context that returned finished (true: not stopped): a stop is the
// memory bound when the context's statistics say so, else a cancel.
DrawOutcome OutcomeOfDraw(bool finished, const DrawContext& context);
