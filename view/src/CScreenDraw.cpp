#include "zorvik/view/CScreenDraw.h"

#include <algorithm>
#include <cmath>

#include "zorvik/engine/DrawContext.h"
#include "zorvik/view/CDrawJob.h"

namespace {

// How often the status bar's progress is brought up to date while a draw runs.
constexpr int kProgressIntervalMs = 100;
// At most this long the end of the window waits for its cancelled workers to return.
constexpr int kEndWaitMs = 1000;

}  // namespace

CScreenDraw::CScreenDraw(QObject* parent) : QObject(parent) {
    m_progressTimer.setInterval(kProgressIntervalMs);
    connect(&m_progressTimer, &QTimer::timeout, this, &CScreenDraw::UpdateProgress);
}

// The cancelled workers return within milliseconds; the wait only keeps them from running on
// while the program's statics are destroyed, and a worker that does not return is left.
CScreenDraw::~CScreenDraw() {
    if (m_job) {
        m_job->Cancel();
    }
    for (const std::unique_ptr<CDrawJob>& job : m_superseded) {
        job->Cancel();
    }
    if (IsBusy()) {
        CDrawJob::WaitForAllWorkers(kEndWaitMs);
    }
}

bool CScreenDraw::Request(const DrawSnapshot& snapshot) {
    if (m_job ? m_jobSnapshot.SameAs(snapshot)
              : (m_haveShown && m_shownSnapshot.SameAs(snapshot)) ||
                    (m_haveStopped && m_stoppedSnapshot.SameAs(snapshot))) {
        return false;
    }
    m_haveStopped = false;
    // Back to the picture shown (X, then Z): the draw under way is only cancelled.
    if (m_job && m_haveShown && m_shownSnapshot.SameAs(snapshot)) {
        m_job->Cancel();
        m_superseded.push_back(std::move(m_job));
        m_progressTimer.stop();
        emit drawFinished();
        return false;
    }
    if (m_job) {
        m_job->Cancel();
        m_superseded.push_back(std::move(m_job));
    }
    m_jobSnapshot = snapshot;
    m_jobBitmap = std::make_shared<CRasterBitmap>();
    auto work = [snapshot, bitmap = m_jobBitmap](DrawContext& context) {
        return RenderSnapshot(snapshot, *bitmap, context);
    };
    m_job = std::make_unique<CDrawJob>(std::move(work), std::move(m_spareContext));
    CDrawJob* job = m_job.get();
    connect(job, &CDrawJob::finished, this, [this, job] { OnJobFinished(job); });
    m_percent = 0;
    job->Start();
    m_progressTimer.start();
    emit drawStarted();
    emit progressChanged(0);
    return true;
}

void CScreenDraw::WaitBriefly(int milliseconds) {
    if (m_job && m_job->WaitFor(milliseconds)) {
        Adopt();
    }
}

bool CScreenDraw::Stop() {
    if (!m_job) {
        return false;
    }
    m_job->Cancel();
    m_stoppedSnapshot = m_jobSnapshot;
    m_haveStopped = true;
    m_superseded.push_back(std::move(m_job));
    m_progressTimer.stop();
    emit drawStopped();
    return true;
}

const CRasterBitmap* CScreenDraw::Picture() const {
    return m_haveShown ? m_shown.get() : nullptr;
}

// The running draw has returned: a completed one's picture is shown from now on and its tables
// go to the next draw.
void CScreenDraw::Adopt() {
    if (!m_job || !m_job->IsFinished()) {
        return;
    }
    std::unique_ptr<CDrawJob> job = std::move(m_job);
    // Its finished() may be on its way still: it would no longer mean anything.
    job->disconnect(this);
    m_progressTimer.stop();
    if (job->Completed()) {
        m_shown = std::move(m_jobBitmap);
        m_shownSnapshot = m_jobSnapshot;
        m_haveShown = true;
        m_spareContext = job->Context();
    }
    // Read once the job has returned: its statistics are final.
    const bool tooLarge = !job->Completed() && job->Context()->Statistics().memoryExceeded;
    if (tooLarge) {
        m_stoppedSnapshot = m_jobSnapshot;
        m_haveStopped = true;
    }
    m_jobBitmap.reset();
    // This may run inside the job's own signal: it goes once that has returned.
    job.release()->deleteLater();
    m_percent = 100;
    emit progressChanged(100);
    if (tooLarge) {
        emit drawTooLarge();
    }
    emit drawFinished();
    EmitIdleIfDone();
}

void CScreenDraw::OnJobFinished(CDrawJob* job) {
    if (job == m_job.get()) {
        Adopt();
        emit pictureChanged();
        return;
    }
    // A superseded or stopped draw that returned.
    const auto it =
        std::find_if(m_superseded.begin(), m_superseded.end(),
                     [job](const std::unique_ptr<CDrawJob>& j) { return j.get() == job; });
    if (it != m_superseded.end()) {
        // The job is deleted later: this is its own signal.
        it->release()->deleteLater();
        m_superseded.erase(it);
        emit jobEnded();
    }
    EmitIdleIfDone();
}

void CScreenDraw::UpdateProgress() {
    if (!m_job) {
        m_progressTimer.stop();
        return;
    }
    // Short of 100 until the draw has really finished.
    const int percent = std::min(99, static_cast<int>(std::floor(m_job->Progress() * 100.0)));
    if (percent > m_percent) {
        m_percent = percent;
        emit progressChanged(m_percent);
    }
}

void CScreenDraw::EmitIdleIfDone() {
    if (!IsBusy()) {
        emit idle();
    }
}
