#pragma once

#include <cstdint>

class CLSystem;

// The number of segments a draw of the picture makes, found from the rules without expanding
// them, so that the cost of a depth can be shown before it is drawn.
struct SegmentCount {
    // Counts above this are not told apart: the status bar says "more than" this many.
    static constexpr std::uint64_t kLimit = 1'000'000'000'000'000'000ULL;

    std::uint64_t value = 0;  // the exact count, or kLimit when saturated
    bool saturated = false;   // the count is beyond kLimit
};

// Every F reached at depth 0 or below is one segment; X and Y there draw nothing. Brackets,
// turns and the turtle's position do not change how many segments there are.
SegmentCount CountSegments(const CLSystem& picture);
