#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "zorvik/engine/SystemDefinition.h"

// The renderer the text run is measured against: the rules expanded by plain recursion, every
// step taken from a table of the step vectors of the headings (the angle must divide 360
// degrees), every segment drawn with Bresenham into a byte a pixel, nothing skipped.
//
// It draws what the program draws in the same view, pixel for pixel, where the lines are
// horizontal or vertical (the Hilbert curve): the positions are the same exact integers (the
// step vectors are the turtle's, 2^24 units a step, rounded), they map to logical and then to
// device points by the program's formulas, and the end point of each line is left out as the
// raster target leaves it out. On slanted lines Bresenham and the raster target's midpoint rule
// may choose differently where a line passes exactly between two pixels, so there only the
// count of inked pixels is close.
struct BruteForceImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> ink;  // width * height bytes, row 0 at the top: 1 where drawn
    std::uint64_t segments = 0;     // every segment drawn, inside the area or not
};

// The picture of a deterministic, context-free system of the `abop` dialect (F draws, f moves,
// + and - turn, [ and ] save and restore; other symbols only rewrite) in the view, mapped as
// the engine's MapViewToArea maps it into width by height pixels. None when the system is not
// one it can draw (a probability, a context, an angle that does not divide 360).
std::optional<BruteForceImage> DrawBruteForce(const zorvik::engine::SystemDefinition& system,
                                              const zorvik::engine::ViewDefinition& view, int width,
                                              int height);
