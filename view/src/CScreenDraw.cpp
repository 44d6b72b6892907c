#include "zorvik/view/CScreenDraw.h"

#include <algorithm>
#include <cmath>

#include "zorvik/engine/DrawContext.h"
#include "zorvik/view/CDrawJob.h"
#include "zorvik/view/CGrowingPicture.h"

namespace {

// How often the status bar's progress is brought up to date while a draw runs, and the
// window's picture looks for more of what the draw has drawn.
constexpr int kProgressIntervalMs = 100;
// How often a running draw hands over what it has drawn so far; the first time is also the
// moment after which a draw shows its picture as it grows.
constexpr std::chrono::milliseconds kDrawnSoFarInterval{200};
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
    DropDrawnSoFar();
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
    m_jobGrowing = std::make_shared<CGrowingPicture>(kDrawnSoFarInterval);
    m_jobReport = std::make_shared<DrawReport>();
    auto work = [snapshot, bitmap = m_jobBitmap, growing = m_jobGrowing,
                 report = m_jobReport](DrawContext& context) {
        return RenderSnapshot(snapshot, *bitmap, context, report.get(), growing.get());
    };
    m_job = std::make_unique<CDrawJob>(std::move(work), m_takeCache ? m_takeCache() : nullptr);
    CDrawJob* job = m_job.get();
    connect(job, &CDrawJob::finished, this, [this, job] { OnJobFinished(job); });
    m_percent = 0;
    job->Start();
    m_progressTimer.start();
    emit drawStarted();
    emit progressChanged(0);
    return true;
}

void CScreenDraw::SetCacheHome(TakeCache take, KeepCache keep) {
    m_takeCache = std::move(take);
    m_keepCache = std::move(keep);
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
    DropDrawnSoFar();
    emit drawStopped();
    return true;
}

const DrawReport* CScreenDraw::ShownReport() const {
    return m_haveShown && m_shownSnapshot.picture ? m_shownReport.get() : nullptr;
}

const DrawReport* CScreenDraw::ShownReportOf(const zorvik::engine::Picture& picture) const {
    const DrawReport* report = ShownReport();
    return report && m_shownSnapshot.picture->SameAs(picture) ? report : nullptr;
}

const CRasterBitmap* CScreenDraw::Picture() const {
    if (ShowsDrawInProgress()) {
        return m_drawnSoFar.get();
    }
    return m_haveShown ? m_shown.get() : nullptr;
}

void CScreenDraw::UpdateDrawnSoFar() {
    if (!m_jobGrowing) {
        return;
    }
    if (std::shared_ptr<const CRasterBitmap> newest = m_jobGrowing->TakeNewest()) {
        m_drawnSoFar = std::move(newest);
        emit drawnSoFarChanged();
    }
}

void CScreenDraw::DropDrawnSoFar() {
    m_jobGrowing.reset();
    if (m_drawnSoFar) {
        m_drawnSoFar.reset();
        emit drawnSoFarChanged();  // the last finished picture comes back
    }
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
    m_jobGrowing.reset();
    m_drawnSoFar.reset();
    // Read once the job has returned: its outcome is final.
    const DrawOutcome outcome = job->Outcome();
    if (outcome.kind == DrawOutcome::Kind::Failed) {
        // A picture that cannot be drawn: the picture before stays, and a paint of the same
        // snapshot does not try again.
        m_drawError = outcome;
        m_stoppedSnapshot = m_jobSnapshot;
        m_haveStopped = true;
    } else if (outcome.IsCompleted()) {
        m_shown = std::move(m_jobBitmap);
        m_shownSnapshot = m_jobSnapshot;
        m_shownReport = std::move(m_jobReport);
        m_haveShown = true;
        if (m_keepCache) {
            m_keepCache(job->Cache());
        }
        m_drawError.reset();
    }
    const bool tooLarge = outcome.kind == DrawOutcome::Kind::MemoryBound;
    if (tooLarge) {
        m_stoppedSnapshot = m_jobSnapshot;
        m_haveStopped = true;
    }
    m_jobBitmap.reset();
    m_jobReport.reset();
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
    UpdateDrawnSoFar();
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
