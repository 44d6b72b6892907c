#pragma once

#include <QString>

class CDrawJob;
class CRasterBitmap;
class QWidget;
struct DrawSnapshot;

// Runs job to its end for a command that needs its result (export, print, preview). A quick
// job returns at once; a slower one runs under the event loop, at first with user input held
// back, and after showAfterMs under a modal progress dialog with a cancel button. True when
// the job completed, false when it was cancelled.
bool RunJobWithProgress(CDrawJob& job, QWidget* parent, const QString& label,
                        int showAfterMs = 500);

// The snapshot drawn into bitmap by a job run as above. False when the user cancelled; the
// bitmap then holds what was drawn so far.
bool RenderWithProgress(const DrawSnapshot& snapshot, CRasterBitmap& bitmap, QWidget* parent,
                        const QString& label);
