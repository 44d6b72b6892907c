#pragma once

#include <QObject>
#include <QTimer>
#include <functional>
#include <memory>
#include <vector>

#include "zorvik/device/CRasterBitmap.h"
#include "zorvik/view/DrawSnapshot.h"

class CDrawJob;
class CGrowingPicture;
class DrawCache;
class DrawContext;

// The window's picture, drawn off the GUI thread: each change of what the window shows
// starts a draw job that supersedes the one running, and the window shows the last picture
// that a job finished. A draw that runs longer than a moment shows what it has drawn so far,
// brought up to date a few times a second; once it is cancelled, the last finished picture
// is shown again. The GUI thread never runs the engine for the screen.
class CScreenDraw : public QObject {
    Q_OBJECT

public:
    explicit CScreenDraw(QObject* parent = nullptr);
    // Cancels every job still running, and gives them a moment to return.
    ~CScreenDraw() override;

    // Starts a draw of snapshot unless the picture shown, or the one being drawn, is already
    // of it; a request for the picture shown cancels the draw under way. True when a draw was
    // started.
    bool Request(const DrawSnapshot& snapshot);
    // Waits at most milliseconds for the running draw; if it finished, its picture is shown
    // from now on.
    void WaitBriefly(int milliseconds);
    // Where the tables a draw builds are kept between draws (the document's cache): take
    // hands them to the next draw, keep takes back those of a draw that completed (a cancelled
    // draw's are not reused). Without a home every draw builds its tables anew.
    using TakeCache = std::function<std::shared_ptr<DrawCache>()>;
    using KeepCache = std::function<void(std::shared_ptr<DrawCache>)>;
    void SetCacheHome(TakeCache take, KeepCache keep);
    // Cancels the running draw and keeps the picture shown (Esc). False when none ran.
    bool Stop();

    // What the window shows: what the running draw has drawn so far once it has shown some,
    // else the last finished picture; null before either.
    const CRasterBitmap* Picture() const;
    // The running draw's picture so far is what Picture() gives.
    bool ShowsDrawInProgress() const { return m_job != nullptr && m_drawnSoFar != nullptr; }
    // A draw for the window is running.
    bool IsDrawing() const { return m_job != nullptr; }
    // A draw is running or a superseded one has not yet returned.
    bool IsBusy() const { return m_job != nullptr || !m_superseded.empty(); }
    // 0 to 100, never lower than before during one draw.
    int Percent() const { return m_percent; }
    // What the draw of the picture shown found; null before the first.
    const DrawReport* ShownReport() const;
    // The same, when the picture shown is picture (Picture::SameAs); null otherwise.
    const DrawReport* ShownReportOf(const zorvik::engine::Picture& picture) const;
    // The picture shown; null before the first.
    const std::shared_ptr<const zorvik::engine::Picture>& ShownPicture() const {
        return m_shownSnapshot.picture;
    }
    // The fault of the last draw that could not be drawn (Failed: the picture shown stays the
    // one before); cleared by the next draw that finishes.
    const std::optional<DrawOutcome>& DrawError() const { return m_drawError; }

signals:
    void drawStarted();
    void progressChanged(int percent);
    // A new picture is ready to be shown; the window repaints.
    void pictureChanged();
    // What the window shows of the running draw changed: more of it is ready to be shown, or
    // it was cancelled and the last finished picture is shown again. The window repaints.
    void drawnSoFarChanged();
    // The draw finished with its picture, or was cancelled by Stop.
    void drawFinished();
    void drawStopped();
    // The draw stopped at the engine's memory bound: the picture cannot be drawn whole. It is
    // not started again for the same picture.
    void drawTooLarge();
    // A superseded or stopped draw's worker has returned.
    void jobEnded();
    // No worker of the window runs any more.
    void idle();

private:
    void OnJobFinished(CDrawJob* job);
    void Adopt();
    void UpdateProgress();
    void EmitIdleIfDone();
    void UpdateDrawnSoFar();
    // The running draw is cancelled or done: what it drew so far is no longer shown.
    void DropDrawnSoFar();

    std::unique_ptr<CDrawJob> m_job;  // the draw of m_jobSnapshot, null when none runs
    DrawSnapshot m_jobSnapshot;
    std::shared_ptr<CRasterBitmap> m_jobBitmap;         // the worker's: not read while it runs
    std::shared_ptr<CGrowingPicture> m_jobGrowing;      // the running draw's hand-over
    std::shared_ptr<const CRasterBitmap> m_drawnSoFar;  // taken from it, the window's own
    std::shared_ptr<DrawReport> m_jobReport;
    std::shared_ptr<DrawReport> m_shownReport;
    std::optional<DrawOutcome> m_drawError;
    std::vector<std::unique_ptr<CDrawJob>> m_superseded;  // cancelled, not yet returned
    std::shared_ptr<CRasterBitmap> m_shown;
    DrawSnapshot m_shownSnapshot;
    bool m_haveShown = false;
    // What Stop cancelled: a paint of the same picture does not draw it again.
    DrawSnapshot m_stoppedSnapshot;
    bool m_haveStopped = false;
    TakeCache m_takeCache;
    KeepCache m_keepCache;
    QTimer m_progressTimer;
    int m_percent = 0;
};
