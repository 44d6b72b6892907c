/*
 * Grows an exact bounding box by points or by whole moved boxes; the any flag, not the
 * coordinates, tells an empty box.
 */
#include "ExactBox.h"

namespace zorvik::engine {

void ExactBox::Add(const ExactInteger& x, const ExactInteger& y) {
    if (!any) {
        any = true;
        minX = x;
        maxX = x;
        minY = y;
        maxY = y;
        return;
    }
    // The else is enough since minX <= maxX holds from the first point on: an x below minX cannot
    // also pass maxX.
    if (x < minX) {
        minX = x;
    } else if (x > maxX) {
        maxX = x;
    }
    if (y < minY) {
        minY = y;
    } else if (y > maxY) {
        maxY = y;
    }
}

void ExactBox::AddMoved(const ExactBox& box, const ExactInteger& dx, const ExactInteger& dy) {
    if (!box.any) {
        return;
    }
    // Two opposite corners carry the whole box: 0..2 by 0..3 moved by (5, 1) adds (5, 1) and (7,
    // 4).
    Add(box.minX + dx, box.minY + dy);
    Add(box.maxX + dx, box.maxY + dy);
}

}  // namespace zorvik::engine
