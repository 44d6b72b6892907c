// The bounds of a picture without drawing it: the skipping draw on a device where nothing is
// visible.
#include "zorvik/engine/PictureBounds.h"

#include <new>

#include "BorrowedTables.h"
#include "DrawContextAccess.h"
#include "TurtleRun.h"
#include "zorvik/device/CDC.h"
#include "zorvik/engine/CLSystem.h"
#include "zorvik/engine/DrawContext.h"
#include "zorvik/engine/MemoryReserve.h"

bool MeasurePicture(const CLSystem& picture, DrawContext& context, PictureBounds& out) {
    const zorvik::engine::RetakeMemoryReserveAtEnd retake;  // after the run's numbers are gone
    using namespace zorvik::engine;
    // The run works on the record's turtle fields and stack: on a copy of the record here.
    CLSystem copy = picture;
    copy.m_branchStack.clear();
    BorrowedTables tables(context, copy);
    CDC nothing;
    TurtleRun run(copy, copy.m_branchStack, nothing, tables.Get(), context);
    bool hasPoints = false;
    mpz_class minX, maxX, minY, maxY;
    bool finished = false;
    try {
        finished = run.Measure(copy.m_atom, copy.m_depth, hasPoints, minX, maxX, minY, maxY);
        DrawContextAccess::Statistics(context) = run.Statistics();
    } catch (const std::bad_alloc&) {
        // The memory ran out before a bound was reached: as a bound reached, and the tables,
        // left half built, are not kept.
        tables.Get().Forget();
        DrawStatistics stopped = run.Statistics();
        stopped.memoryExceeded = true;
        DrawContextAccess::Statistics(context) = stopped;
    }
    out = PictureBounds{};
    if (finished && hasPoints) {
        out.hasPoints = true;
        out.exactMinX = minX;
        out.exactMaxX = maxX;
        out.exactMinY = minY;
        out.exactMaxY = maxY;
        out.minX = SaturateWide(minX);
        out.maxX = SaturateWide(maxX);
        out.minY = SaturateWide(minY);
        out.maxY = SaturateWide(maxY);
        out.beyond64 = !minX.fits_slong_p() || !maxX.fits_slong_p() || !minY.fits_slong_p() ||
                       !maxY.fits_slong_p();
    }
    return finished;
}
