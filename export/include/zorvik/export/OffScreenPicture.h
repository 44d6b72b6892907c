#pragma once

#include <functional>

#include "zorvik/device/CRasterBitmap.h"

class CDC;
class CLSystem;

// The off-screen drawing of the export: a bitmap of width by height pixels at the screen's bits
// per pixel, filled white with a one-pixel black frame by Rectangle(0, 0, width, height) in
// device units, then handed to `draw` through a device context over the same raster device the
// screen paints with. The view passes its own OnDraw; the headless renderer passes
// DrawPictureInArea. Width and height must have passed CheckBitmapSize. logPixels is what the
// device context reports as its pixels per inch, as the screen's raster device does.
CRasterBitmap DrawOffScreen(int width, int height, int bitsPerPixel,
                            const std::function<void(CDC&)>& draw, int logPixels = 96);

// What the view's OnDraw does for an area of width by height pixels, without the settings file:
// the picture's mapping onto the area, then the picture.
void DrawPictureInArea(CLSystem& picture, CDC& dc, int width, int height);

// The export's bitmap of the picture for a client area of width by height pixels on a screen of
// the given depth.
CRasterBitmap RenderPictureBitmap(CLSystem& picture, int width, int height, int bitsPerPixel);
