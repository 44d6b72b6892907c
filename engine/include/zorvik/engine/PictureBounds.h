#pragma once

#include <gmpxx.h>

#include <cstdint>

class CLSystem;
class DrawContext;

// The logical box of a picture: of every point a plain draw reaches, the start included. The
// turtle's positions are exact integers of any size: the exact box is in exactMinX to
// exactMaxY, and minX to maxY hold it saturated to 64 bits (beyond64 when that changed one).
// No points when the draw makes no segment.
struct PictureBounds {
    bool hasPoints = false;
    bool beyond64 = false;
    std::int64_t minX = 0;
    std::int64_t maxX = 0;
    std::int64_t minY = 0;
    std::int64_t maxY = 0;
    mpz_class exactMinX, exactMaxX, exactMinY, exactMaxY;
};

// Finds the box without drawing: the skipping draw's effects of whole expansions give the box
// of each at once, so its cost is that of a draw on which nothing is visible (milliseconds for
// the snowflake at depth 20). Exact: equal to the box of a plain expansion. The context
// supplies the tables, the cancel flag and the progress; false when cancelled or stopped at the
// engine's memory bound (the context's statistics tell which).
bool MeasurePicture(const CLSystem& picture, DrawContext& context, PictureBounds& out);
