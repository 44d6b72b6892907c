#pragma once

#include <cstdint>

// What the last draw on this thread did, for the benchmarks and the tests of the skipping draw.
// Nothing in the program depends on these numbers.
struct DrawStatistics {
    std::uint64_t symbolsVisited = 0;      // F, X and Y reached by the interpreter
    std::uint64_t segmentsSent = 0;        // segments handed to the device
    std::uint64_t expansionsSkipped = 0;   // expansions applied in one step without descending
    std::uint64_t effectsMemoised = 0;     // entries of the effect memo at the end of the draw
    std::uint64_t headingsCached = 0;      // distinct headings whose cosine and sine were taken
    std::uint64_t compiledOperations = 0;  // steps and brackets of the compiled expansions
    bool clipped = false;                  // the device reported a clip box
};

const DrawStatistics& LastDrawStatistics();

// The draw keeps its tables (headings, effects of expansions, compiled expansions) from one draw
// to the next while the rules and the turn angle stay the same. This drops them, so that the
// next draw builds them from nothing: for measuring a first draw.
void ForgetDrawTables();
