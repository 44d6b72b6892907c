#pragma once

#include <cstdint>

#include "zorvik/engine/CLSystem.h"

class CRasterBitmap;
class CRasterWatcher;
class DrawContext;

// Everything a draw of the picture into a bitmap needs, copied when the draw is asked for, so
// that the draw can run on another thread while the document and the window change.
struct DrawSnapshot {
    // What lies under the picture: the screen's plain white, or the export's white with a
    // one-pixel black frame on the outermost rows and columns.
    enum class Ground { Plain, Framed };

    CLSystem picture;         // the ten fields; its branch stack is not used
    std::int32_t width = 0;   // pixels of the area the picture is mapped onto
    std::int32_t height = 0;  // pixels
    int bitsPerPixel = 32;    // the format the bitmap stands for
    int logPixels = 96;       // what the device reports as its pixels per inch
    Ground ground = Ground::Plain;

    // Field by field, the doubles by their bits: a turn angle that is not a number still
    // equals itself, so an unchanged picture is never drawn again.
    bool SameAs(const DrawSnapshot& other) const;
};

// Draws the snapshot into a new bitmap of its size through the raster device: the ground, the
// picture's mapping onto the area, then the picture. False when the draw was cancelled; the
// bitmap then holds what was drawn so far. A watcher is told, on the drawing thread, every
// CGrowingPicture::kLinesPerLook lines.
bool RenderSnapshot(const DrawSnapshot& snapshot, CRasterBitmap& bitmap, DrawContext& context,
                    CRasterWatcher* watcher = nullptr);
