#include "BenchCounters.h"

void SetDrawCounters(benchmark::State& state, const DrawStatistics& s) {
    state.counters["visited"] = static_cast<double>(s.symbolsVisited);
    state.counters["skipped"] = static_cast<double>(s.expansionsSkipped);
    state.counters["collapsed"] = static_cast<double>(s.expansionsCollapsed);
    state.counters["covered"] = static_cast<double>(s.expansionsCovered);
    state.counters["sent"] = static_cast<double>(s.segmentsSent);
    state.counters["memo"] = static_cast<double>(s.effectsMemoised);
    state.counters["table_bytes"] = static_cast<double>(s.peakTableBytes);
}
