#pragma once

#include <QObject>
#include <functional>
#include <memory>

#include "zorvik/engine/DrawOutcome.h"

class DrawCache;
class DrawContext;

// One draw on a thread of its own (a QThread: its start and end order the memory of the job
// for every thread, as a thread sanitizer can also see). The work is given everything it
// draws with (its own copy of the picture, its own target) and a DrawContext of its own (its
// cancel and progress) over a cache of tables that no other job uses while it runs; it
// returns how the draw ended. finished() comes on the thread
// that owns the job, after the work has returned. A job that is destroyed while it runs is
// cancelled and left to end on its own: nothing waits for it, and what it draws into is kept
// alive by the work itself.
class CDrawJob : public QObject {
    Q_OBJECT

public:
    using Work = std::function<DrawOutcome(DrawContext&)>;

    // cache may be null: the job then draws with an empty one.
    CDrawJob(Work work, std::shared_ptr<DrawCache> cache, QObject* parent = nullptr);
    ~CDrawJob() override;

    void Start();
    // From the owning thread; the draw stops within a few milliseconds.
    void Cancel();
    // Waits at most milliseconds for the work to return; true when it has.
    bool WaitFor(int milliseconds) const;
    bool IsFinished() const;
    // Finished, and its draw completed.
    bool Completed() const;
    // How the work ended, once finished; Cancelled before.
    DrawOutcome Outcome() const;
    // 0 to 1, from the expansion; 1 once finished.
    double Progress() const;
    // The tables the job built; for the next job once this one completed.
    std::shared_ptr<DrawCache> Cache() const;

    // Waits at most milliseconds until no job's work runs any more, in any thread; true when
    // none does. For the end of the program, after the jobs were cancelled.
    static bool WaitForAllWorkers(int milliseconds);

signals:
    void finished();

private:
    struct State;
    std::shared_ptr<State> m_state;
    bool m_started = false;
};
