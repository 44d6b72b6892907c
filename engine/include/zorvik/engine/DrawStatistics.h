#pragma once

#include <cstdint>

// What a draw did, for the benchmarks, the statistics of the renderer and the tests of the
// skipping draw (DrawContext::Statistics). Nothing in the program's pictures depends on them.
struct DrawStatistics {
    std::uint64_t symbolsVisited = 0;       // F, X and Y reached by the interpreter
    std::uint64_t segmentsSent = 0;         // segments handed to the device
    std::uint64_t expansionsSkipped = 0;    // expansions applied in one step without descending
    std::uint64_t expansionsCollapsed = 0;  // of those, the ones inside one device pixel
    std::uint64_t expansionsCovered = 0;    // of those, the ones whose pixels were all ink
    std::uint64_t branchesSkipped = 0;      // bracketed branches left out by their reach
    std::uint64_t effectsMemoised = 0;      // entries of the effect memo at the end of the draw
    std::uint64_t memoRestarts = 0;         // times the full effect memo was started afresh
    std::uint64_t headingsCached = 0;       // distinct headings whose cosine and sine were taken
    std::uint64_t compiledOperations = 0;   // steps and brackets of the compiled expansions
    std::uint64_t peakTableBytes = 0;       // the engine's tables and stacks at their largest
    bool clipped = false;                   // the device reported a clip box
    bool cancelled = false;                 // the draw stopped on a cancel request
    // The draw stopped because its frames or tables would pass the engine's memory bound
    // (kDrawMemoryBound), or an allocation failed: the picture cannot be drawn whole.
    bool memoryExceeded = false;
    // Of the expansions applied in one step, the ones whose one pixel not yet ink they started
    // in and left (that pixel set alone), and the ones within two by two pixels whose pixels
    // came from a table of their exits.
    std::uint64_t expansionsFirstExit = 0;
    std::uint64_t expansionsByExits = 0;
    // Of those, the ones within two pixels side by side whose pixels came from where their path
    // crosses the pixels' edge (any size of piece).
    std::uint64_t expansionsByCrossings = 0;
    // Pieces of a few pixels drawn by their compiled parts, and the parts those draws looked at.
    std::uint64_t piecesDrawnNearPixels = 0;
    std::uint64_t pixelScaleVisits = 0;
    // Of the table bytes, those of the pixel-scale draw's tables (its compiled pieces, their
    // parts, exit tables and crossings), which only grow during a draw: at its end.
    std::uint64_t pixelScaleTableBytes = 0;
};
