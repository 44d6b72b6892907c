/*
 * Clips a segment to an axis-aligned box by narrowing the range t0 to t1 of the points that lie
 * inside all four edges.
 */
#include "zorvik/core/ClipLine.h"

#include <algorithm>

namespace zorvik {

bool ClipLineToBox(double& x0, double& y0, double& x1, double& y1, double left, double right,
                   double low, double high) {
    double t0 = 0.0;
    double t1 = 1.0;
    const double dx = x1 - x0;
    const double dy = y1 - y0;
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {x0 - left, right - x0, y0 - low, high - y0};
    for (int i = 0; i < 4; ++i) {
        // The segment runs parallel to this edge, or is a single point: a negative q rejects it,
        // while 0, on the edge, keeps it.
        if (p[i] == 0.0) {
            if (q[i] < 0.0) {
                return false;
            }
            continue;
        }
        const double t = q[i] / p[i];
        if (p[i] < 0.0) {
            t0 = std::max(t0, t);
        } else {
            t1 = std::min(t1, t);
        }
    }
    if (t0 > t1) {
        return false;
    }
    const double ox = x0;
    const double oy = y0;
    x0 = ox + t0 * dx;
    y0 = oy + t0 * dy;
    x1 = ox + t1 * dx;
    y1 = oy + t1 * dy;
    return true;
}

}  // namespace zorvik
