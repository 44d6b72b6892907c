#pragma once

#include <QString>

#include "zorvik/engine/DrawOutcome.h"

class CDrawJob;
class CRasterBitmap;
class QWidget;
struct DrawSnapshot;

// Runs job to its end for a command that needs its result (export, print, preview). A quick
// job returns at once; a slower one runs under the event loop, at first with user input held
// back, and after showAfterMs under a modal progress dialog with a cancel button. How the job
// ended: completed, cancelled, stopped at the memory bound or failed.
DrawOutcome RunJobWithProgress(CDrawJob& job, QWidget* parent, const QString& label,
                               int showAfterMs = 500);

// The snapshot drawn into bitmap by a job run as above. When it did not complete, the bitmap
// holds what was drawn so far.
DrawOutcome RenderWithProgress(const DrawSnapshot& snapshot, CRasterBitmap& bitmap, QWidget* parent,
                               const QString& label);
