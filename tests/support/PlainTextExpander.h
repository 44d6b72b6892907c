#pragma once

#include <gmpxx.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "zorvik/engine/SystemDefinition.h"

// The reference for the text systems' tests: the text format taken literally, without anything
// of the engine. The whole word is rewritten level by level as a string (context, stochastic
// ids and all), then read by a turtle whose positions are GMP integers of 2^-24 step. Slow and
// obviously right; for small systems only.
namespace zorvik::testing {

struct PlainSegment {
    mpz_class x0, y0, x1, y1;  // units of 2^-24 step
    std::uint8_t red = 0, green = 0, blue = 0;
    int width = 1;
};

struct PlainTextResult {
    bool ok = false;  // false: the word passed the limit given
    mpz_class segments;
    mpz_class moves;
    bool drew = false;
    mpz_class minX, maxX, minY, maxY;
    std::vector<PlainSegment> drawn;  // every drawn segment, in order, when asked for
    std::u32string word;              // the final word, folded in `fractint`
};

// maxSymbols bounds the word at every level; keepSegments keeps every segment in `drawn`.
PlainTextResult ExpandPlainly(const zorvik::engine::SystemDefinition& system,
                              std::size_t maxSymbols, bool keepSegments = false);

// The same rewriting alone: the word after `depth` levels (for the context table).
std::u32string RewritePlainly(const zorvik::engine::SystemDefinition& system,
                              std::size_t maxSymbols);

}  // namespace zorvik::testing
