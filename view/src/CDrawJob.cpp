#include "zorvik/view/CDrawJob.h"

#include <QThread>
#include <chrono>
#include <condition_variable>
#include <mutex>

#include "zorvik/engine/DrawContext.h"

namespace {

// How many works run, in all jobs: what the end of the program waits for.
struct Workers {
    std::mutex mutex;
    std::condition_variable none;
    int running = 0;  // guarded by mutex
};

Workers& AllWorkers() {
    // Never destroyed: a worker may still be returning while the program's statics go.
    static Workers* workers = new Workers;
    return *workers;
}

}  // namespace

// Shared between the job and its worker, so that either may go first.
struct CDrawJob::State {
    Work work;
    std::shared_ptr<DrawContext> context;
    mutable std::mutex mutex;
    mutable std::condition_variable done;
    bool finished = false;                                                     // guarded by mutex
    DrawOutcome outcome = DrawOutcome::Stopped(DrawOutcome::Kind::Cancelled);  // guarded by mutex
};

CDrawJob::CDrawJob(Work work, std::shared_ptr<DrawCache> cache, QObject* parent)
    : QObject(parent), m_state(std::make_shared<State>()) {
    m_state->work = std::move(work);
    m_state->context = std::make_shared<DrawContext>(std::move(cache));
}

// Only a job still running is cancelled; each job has a cancel flag of its own, and only the
// tables of a completed one go on to the next job.
CDrawJob::~CDrawJob() {
    if (!IsFinished()) {
        Cancel();
    }
}

void CDrawJob::Start() {
    if (m_started) {
        return;
    }
    m_started = true;
    Workers& workers = AllWorkers();
    {
        const std::lock_guard lock(workers.mutex);
        ++workers.running;
    }
    std::shared_ptr<State> state = m_state;
    QThread* thread = QThread::create([state] {
        DrawOutcome outcome = state->work(*state->context);
        // The work's captures (the picture, the target) are let go here, before the job is
        // told that it finished.
        state->work = nullptr;
        {
            const std::lock_guard lock(state->mutex);
            state->finished = true;
            state->outcome = std::move(outcome);
        }
        state->done.notify_all();
        Workers& all = AllWorkers();
        {
            const std::lock_guard lock(all.mutex);
            --all.running;
        }
        all.none.notify_all();
    });
    // The thread object goes once its thread has ended; the lock orders its deletion after
    // everything the worker did.
    connect(thread, &QThread::finished, thread, [thread, state] {
        { const std::lock_guard lock(state->mutex); }
        thread->deleteLater();
    });
    connect(thread, &QThread::finished, this, &CDrawJob::finished);
    thread->start();
}

void CDrawJob::Cancel() {
    m_state->context->RequestCancel();
}

bool CDrawJob::WaitFor(int milliseconds) const {
    std::unique_lock lock(m_state->mutex);
    return m_state->done.wait_for(lock, std::chrono::milliseconds(milliseconds),
                                  [this] { return m_state->finished; });
}

bool CDrawJob::IsFinished() const {
    const std::lock_guard lock(m_state->mutex);
    return m_state->finished;
}

bool CDrawJob::Completed() const {
    const std::lock_guard lock(m_state->mutex);
    return m_state->finished && m_state->outcome.IsCompleted();
}

DrawOutcome CDrawJob::Outcome() const {
    const std::lock_guard lock(m_state->mutex);
    return m_state->finished ? m_state->outcome
                             : DrawOutcome::Stopped(DrawOutcome::Kind::Cancelled);
}

double CDrawJob::Progress() const {
    return IsFinished() ? 1.0 : m_state->context->Progress();
}

std::shared_ptr<DrawCache> CDrawJob::Cache() const {
    return m_state->context->Cache();
}

bool CDrawJob::WaitForAllWorkers(int milliseconds) {
    Workers& workers = AllWorkers();
    std::unique_lock lock(workers.mutex);
    return workers.none.wait_for(lock, std::chrono::milliseconds(milliseconds),
                                 [&workers] { return workers.running == 0; });
}
