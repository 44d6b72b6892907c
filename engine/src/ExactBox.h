#pragma once

#include "zorvik/engine/ExactInteger.h"

namespace zorvik::engine {

// The smallest box around a set of points, in units of 2^-24 step.
struct ExactBox {
    bool any = false;
    ExactInteger minX;
    ExactInteger maxX;
    ExactInteger minY;
    ExactInteger maxY;

    void Add(const ExactInteger& x, const ExactInteger& y);
    // Another box moved by (dx, dy).
    void AddMoved(const ExactBox& box, const ExactInteger& dx, const ExactInteger& dy);
};

}  // namespace zorvik::engine
