#include "zorvik/view/JobProgress.h"

#include <QEventLoop>
#include <QProgressDialog>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <memory>

#include "zorvik/device/CRasterBitmap.h"
#include "zorvik/engine/DrawContext.h"
#include "zorvik/view/CDrawJob.h"
#include "zorvik/view/DrawSnapshot.h"

namespace {

// A job that ends within this time is simply waited for, as a drawing on the GUI thread
// would have been.
constexpr int kQuickWaitMs = 50;
constexpr int kProgressIntervalMs = 100;

}  // namespace

DrawOutcome RunJobWithProgress(CDrawJob& job, QWidget* parent, const QString& label,
                               int showAfterMs) {
    job.Start();
    if (job.WaitFor(kQuickWaitMs)) {
        return job.Outcome();
    }
    QEventLoop loop;
    QObject::connect(&job, &CDrawJob::finished, &loop, &QEventLoop::quit);
    // Until the dialog shows, keys and clicks wait: the command is still under way.
    QTimer delay;
    delay.setSingleShot(true);
    QObject::connect(&delay, &QTimer::timeout, &loop, &QEventLoop::quit);
    delay.start(showAfterMs);
    // finished() is delivered by the event loop only, so a job that has not finished now
    // will still quit the loop when it does.
    if (!job.IsFinished()) {
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    }
    if (!job.IsFinished()) {
        QProgressDialog dialog(label, QStringLiteral("Отмена"), 0, 100, parent);
        dialog.setWindowModality(Qt::ApplicationModal);
        dialog.setMinimumDuration(0);
        dialog.setAutoClose(false);
        dialog.setAutoReset(false);
        QObject::connect(&dialog, &QProgressDialog::canceled, &job, &CDrawJob::Cancel);
        QTimer progress;
        QObject::connect(&progress, &QTimer::timeout, &dialog, [&dialog, &job] {
            // Closing the dialog cancels it too, without the button's signal.
            if (dialog.wasCanceled()) {
                job.Cancel();
                return;
            }
            const int percent = static_cast<int>(std::floor(job.Progress() * 100.0));
            if (percent > dialog.value()) {
                dialog.setValue(std::min(percent, 99));
            }
        });
        progress.start(kProgressIntervalMs);
        dialog.show();
        if (!job.IsFinished()) {
            loop.exec();
        }
    }
    return job.Outcome();
}

DrawOutcome RenderWithProgress(const DrawSnapshot& snapshot, CRasterBitmap& bitmap, QWidget* parent,
                               const QString& label) {
    auto result = std::make_shared<CRasterBitmap>();
    CDrawJob job([snapshot, result](
                     DrawContext& context) { return RenderSnapshot(snapshot, *result, context); },
                 nullptr);
    DrawOutcome outcome = RunJobWithProgress(job, parent, label);
    // The work has returned: the bitmap is complete, or as far as a cancelled draw got.
    bitmap = *result;
    return outcome;
}
