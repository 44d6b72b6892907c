#pragma once

namespace zorvik {

// Cuts the segment from (x0, y0) to (x1, y1) to the box [left, right] x [low, high]
// (Liang-Barsky), replacing its ends by the cut ones; false, with the ends unchanged, when
// nothing of it is inside. The text run cuts far segments to its logical range with it, and
// the vector files their far lines to the page.
bool ClipLineToBox(double& x0, double& y0, double& x1, double& y1, double left, double right,
                   double low, double high);

}  // namespace zorvik
