#pragma once

#include <benchmark/benchmark.h>

#include "zorvik/engine/DrawStatistics.h"

// The counters every draw row reports: what the engine visited, left out and sent, and its
// tables.
void SetDrawCounters(benchmark::State& state, const DrawStatistics& statistics);
