#include "RunTurtle.h"

#include <new>

#include "BorrowedTables.h"
#include "DrawContextAccess.h"
#include "TurtleRun.h"
#include "zorvik/engine/DrawContext.h"
#include "zorvik/engine/MemoryReserve.h"
#include "zorvik/engine/PictureFields.h"

namespace zorvik::engine {

bool RunTurtle(PictureFields& picture, std::vector<CTurtleState>& branchStack, const CString& s,
               std::int32_t depth, CDC& dc, DrawContext& context) {
    const RetakeMemoryReserveAtEnd retake;  // after the run's numbers are gone
    BorrowedTables tables(context, picture);
    TurtleRun run(picture, branchStack, dc, tables.Get(), context);
    try {
        const bool finished = run.Run(s, depth);
        DrawContextAccess::Statistics(context) = run.Statistics();
        return finished;
    } catch (const std::bad_alloc&) {
        // An allocation failed before a bound was reached: the draw stops as at a bound, never
        // the program, and the tables, left half built, are not kept.
        tables.Get().Forget();
        DrawStatistics stopped = run.Statistics();
        stopped.memoryExceeded = true;
        DrawContextAccess::Statistics(context) = stopped;
        return false;
    }
}

}  // namespace zorvik::engine
