/*
 * Copies the work counts of a DrawStatistics into a Google Benchmark state as named user counters,
 * which the library reports beside the timings.
 */
#include "BenchCounters.h"

// Values are assigned, not added, so a second call on the same state replaces the first one's
// numbers. A plain double carries no rate or per-iteration flag: 500 is reported as 500, however
// many iterations ran.
void SetDrawCounters(benchmark::State& state, const DrawStatistics& s) {
    state.counters["visited"] = static_cast<double>(s.symbolsVisited);
    state.counters["skipped"] = static_cast<double>(s.expansionsSkipped);
    state.counters["collapsed"] = static_cast<double>(s.expansionsCollapsed);
    state.counters["covered"] = static_cast<double>(s.expansionsCovered);
    state.counters["sent"] = static_cast<double>(s.segmentsSent);
    state.counters["memo"] = static_cast<double>(s.effectsMemoised);
    state.counters["table_bytes"] = static_cast<double>(s.peakTableBytes);
    state.counters["nearPixels"] = static_cast<double>(s.piecesDrawnNearPixels);
    state.counters["pixelVisits"] = static_cast<double>(s.pixelScaleVisits);
    state.counters["firstExit"] = static_cast<double>(s.expansionsFirstExit);
    state.counters["byExits"] = static_cast<double>(s.expansionsByExits);
    state.counters["byCrossings"] = static_cast<double>(s.expansionsByCrossings);
}
