#include "zorvik/view/CDrawJob.h"

#include <QtConcurrent/QtConcurrentRun>
#include <chrono>
#include <condition_variable>
#include <mutex>

#include "DrawContextShim.h"

// Shared between the job and its worker, so that either may go first.
struct CDrawJob::State {
    Work work;
    std::shared_ptr<DrawContext> context;
    mutable std::mutex mutex;
    mutable std::condition_variable done;
    bool finished = false;   // guarded by mutex
    bool completed = false;  // guarded by mutex
};

CDrawJob::CDrawJob(Work work, std::shared_ptr<DrawContext> context, QObject* parent)
    : QObject(parent), m_state(std::make_shared<State>()) {
    m_state->work = std::move(work);
    m_state->context = context ? std::move(context) : std::make_shared<DrawContext>();
    m_state->context->ResetCancel();
    connect(&m_watcher, &QFutureWatcher<void>::finished, this, &CDrawJob::finished);
}

CDrawJob::~CDrawJob() {
    Cancel();
    // The watcher goes with the job; the worker still holds the state and ends by itself.
    m_watcher.disconnect(this);
}

void CDrawJob::Start() {
    if (m_started) {
        return;
    }
    m_started = true;
    std::shared_ptr<State> state = m_state;
    m_watcher.setFuture(QtConcurrent::run([state] {
        const bool completed = state->work(*state->context);
        // The work's captures (the picture, the target) are let go on the worker, before the
        // job is told that it finished.
        state->work = nullptr;
        {
            const std::lock_guard lock(state->mutex);
            state->finished = true;
            state->completed = completed;
        }
        state->done.notify_all();
    }));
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
    return m_state->finished && m_state->completed;
}

double CDrawJob::Progress() const {
    return IsFinished() ? 1.0 : m_state->context->Progress();
}

std::shared_ptr<DrawContext> CDrawJob::Context() const {
    return m_state->context;
}
