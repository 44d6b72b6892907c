#pragma once

#include "zorvik/engine/FitPicture.h"

class CDC;

// The mapping that fits the picture's box (MeasurePictureBox) into an area of width by height
// pixels with margin pixels free on every side, centred, the same unit on both axes and
// logical y upward: the isotropic mode with a window extent chosen so that the box's larger
// side (for the area's shape) fills the room. The picture itself is not moved, so every band
// and every format draws exactly the segments of the picture as it stands. A box of no extent
// is shown at one logical unit per pixel around its point.
void MapBoxToArea(CDC& dc, const PictureBox& box, int width, int height, int margin);
