#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "zorvik/engine/DrawOutcome.h"
#include "zorvik/engine/ExactInteger.h"
#include "zorvik/engine/Picture.h"
#include "zorvik/engine/SystemDefinition.h"

class CDC;
class CRasterBitmap;
class CRasterWatcher;
class DrawContext;

// Everything a draw of the picture into a bitmap needs, copied when the draw is asked for, so
// that the draw can run on another thread while the document and the window change. The
// picture is immutable and of any grammar.
struct DrawSnapshot {
    // What lies under the picture: the screen's plain white, or the export's white with a
    // one-pixel black frame on the outermost rows and columns.
    enum class Ground { Plain, Framed };

    std::shared_ptr<const zorvik::engine::Picture> picture;  // null: nothing to draw
    bool fitted = false;      // every draw fits the whole picture to the area first
    std::int32_t width = 0;   // pixels of the area the picture is mapped onto
    std::int32_t height = 0;  // pixels
    int bitsPerPixel = 32;    // the format the bitmap stands for
    int logPixels = 96;       // what the device reports as its pixels per inch
    Ground ground = Ground::Plain;

    // The same picture (Picture::SameAs, the doubles by their bits) on the same area: an
    // unchanged picture is never drawn again.
    bool SameAs(const DrawSnapshot& other) const;
};

// What a draw found: the picture's counts, the picture as it was drawn (the fitted one when it
// was fitted) and the view it stands in, or the fault that stopped it (a word past the bound
// of context rules).
struct DrawReport {
    bool measured = false;
    zorvik::engine::ExactInteger segments;
    zorvik::engine::ExactInteger moves;
    bool expected = false;     // the counts expected from the probabilities, not measured
    bool beyond = false;       // more segments than the count tells apart
    bool drewNothing = false;  // the picture has no segment
    zorvik::engine::ViewDefinition view;                    // a text system's view, as drawn
    std::shared_ptr<const zorvik::engine::Picture> placed;  // the picture as drawn
    std::optional<DrawOutcome> error;                       // Failed
};

// Draws the snapshot into a new bitmap of its size through the raster device: the ground, then
// the picture as DrawPicture draws it. How the draw ended; when it did not complete, the bitmap
// holds what was drawn so far. A watcher is told, on the drawing thread, every
// CGrowingPicture::kLinesPerLook lines.
DrawOutcome RenderSnapshot(const DrawSnapshot& snapshot, CRasterBitmap& bitmap,
                           DrawContext& context, DrawReport* report = nullptr,
                           CRasterWatcher* watcher = nullptr);
// Draws a picture into dc over an area of device pixels whose top-left corner is the device
// point corner: counted first (report, when given, says what was found; a stochastic picture
// not fitted gives its expected counts instead of a measure), fitted to the area
// when fitted, then mapped and drawn. The device side of the screen and the print.
DrawOutcome DrawPicture(const std::shared_ptr<const zorvik::engine::Picture>& picture, bool fitted,
                        CDC& dc, zorvik::engine::PictureArea area, DrawContext& context,
                        DrawReport* report = nullptr, CPoint corner = {0, 0});
