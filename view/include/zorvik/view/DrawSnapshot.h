#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>

#include "zorvik/engine/CLSystem.h"
#include "zorvik/engine/ExactInteger.h"
#include "zorvik/engine/SystemDefinition.h"
#include "zorvik/engine/TextSystem.h"

class CDC;
class CRasterBitmap;
class CRasterWatcher;
class DrawContext;

// The measure of one compiled text system (its counts and its box do not depend on the view):
// taken by the first draw that needs it and kept for the next ones, which then draw at once.
// Draws on several threads may share it.
class TextMeasureMemo {
public:
    // The measure, taken now with context unless a draw before took it; a cancelled or failed
    // measure is not kept.
    zorvik::engine::TextMeasure Measure(const zorvik::engine::CompiledSystem& system,
                                        DrawContext& context);

private:
    std::mutex m_mutex;
    std::optional<zorvik::engine::TextMeasure> m_measure;  // guarded by m_mutex
};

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

    // A system of a text document (dialects `abop` and `fractint`), drawn instead of picture:
    // compiled once, shared by every draw of it.
    std::shared_ptr<const zorvik::engine::CompiledSystem> textSystem;
    zorvik::engine::ViewDefinition view;  // what the area shows of the text system
    bool fitView = false;                 // the view is the whole picture fitted to the area
    // The measure of textSystem, shared by the draws of it (not part of what is drawn).
    std::shared_ptr<TextMeasureMemo> measureMemo;

    // Field by field, the doubles by their bits: a turn angle that is not a number still
    // equals itself, so an unchanged picture is never drawn again.
    bool SameAs(const DrawSnapshot& other) const;
};

// What the draw of a text system found: its counts, the view it was drawn in (the fitted one
// when it was fitted), or the fault that stopped it (a word past the bound of context rules).
struct TextDrawReport {
    bool measured = false;
    zorvik::engine::ExactInteger segments;
    zorvik::engine::ExactInteger moves;
    bool drewNothing = false;  // the picture has no segment
    zorvik::engine::ViewDefinition view;
    std::optional<zorvik::engine::TextSystemError> error;
};

// Draws the snapshot into a new bitmap of its size through the raster device: the ground, the
// picture's mapping onto the area, then the picture. How the draw ended; when it did not
// complete, the bitmap holds what was drawn so far. A text system is measured first (its counts,
// and its box when it is fitted) and report, when given, says what was found. A watcher is told, on
// the drawing thread, every CGrowingPicture::kLinesPerLook lines.
DrawOutcome RenderSnapshot(const DrawSnapshot& snapshot, CRasterBitmap& bitmap,
                           DrawContext& context, TextDrawReport* report = nullptr,
                           CRasterWatcher* watcher = nullptr);
// Draws a text system into dc over an area of width by height device pixels whose top-left
// corner is the device point (left, top), in view or fitted to the area: the device side of
// the screen, the export and the print. report as for RenderSnapshot.
DrawOutcome DrawTextSystem(const zorvik::engine::CompiledSystem& system,
                           const zorvik::engine::ViewDefinition& view, bool fit, CDC& dc,
                           std::int32_t width, std::int32_t height, DrawContext& context,
                           TextDrawReport* report, std::int32_t left = 0, std::int32_t top = 0,
                           TextMeasureMemo* memo = nullptr);
