#pragma once

#include <cstdint>

#include "zorvik/engine/PictureBounds.h"

class CDC;
class CLSystem;
class DrawContext;

// The margin the fit leaves between the picture and the edges of the area, in pixels, unless
// told otherwise. The window's command and zorvik-render --fit both use it.
inline constexpr int kDefaultFitMargin = 8;

// The logical box of every point of the picture, as the bounds pass finds it.
using PictureBox = PictureBounds;

// The box of the picture as it stands, start point, heading, angle and depth included. False
// when the draw was cancelled through the context.
bool MeasurePictureBox(const CLSystem& picture, DrawContext& context, PictureBox& box);

// The start point and scale that make the whole picture fill an area of width by height
// pixels, centred, with margin pixels free on every side, as MapPictureToArea maps it.
struct FitResult {
    bool measured = false;  // false: cancelled, or nothing to fit (no segment at all)
    bool fits = false;      // false: too large even at the largest scale, or off the range
    std::int32_t x0 = 0;
    std::int32_t y0 = 0;
    std::int32_t scale = 0;
};

// The scale is the smallest whole scale at which the picture's box fits, so the picture
// touches the margin on its longer axis. Coordinates are 32-bit fields: when the picture is
// too large for them (the scale would pass 2^31 - 1), the largest scale is used, the picture
// centred as far as the fields allow (or, where that shows an empty window, from the nearest
// start point in range that shows some of it), and fits is false. A picture whose box is one
// point keeps its scale and is centred. An area too small for the margin is used without it.
FitResult FitPictureToArea(const CLSystem& picture, std::int32_t width, std::int32_t height,
                           int margin, DrawContext& context);

// The mapping that fits the picture's box (MeasurePictureBox) into an area of width by height
// pixels with margin pixels free on every side, centred, the same unit on both axes and
// logical y upward: the isotropic mode with a window extent chosen so that the box's larger
// side (for the area's shape) fills the room. The picture itself is not moved, so every band
// and every format draws exactly the segments of the picture as it stands. A box of no extent
// is shown at one logical unit per pixel around its point.
void MapBoxToArea(CDC& dc, const PictureBox& box, int width, int height, int margin);
