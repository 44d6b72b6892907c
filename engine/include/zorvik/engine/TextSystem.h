#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "zorvik/engine/DrawOutcome.h"
#include "zorvik/engine/ExactInteger.h"
#include "zorvik/engine/SystemDefinition.h"
#include "zorvik/engine/TextSystemError.h"

class CDC;
class DrawContext;

// The systems of text documents (`.lsys` and `.l`, dialects `abop` and `fractint`): compiled
// once, then measured, fitted and drawn as often as needed. Everything here reports failure as
// a value; no exception leaves these functions.
//
// Units:
//  - Positions are whole numbers of units of 2^-24 of a step (kUnitsPerStep), of any size.
//    The turtle starts at (0, 0); y points up; headings are degrees counter-clockwise from +x.
//  - A view (ViewDefinition) is a centre and a width in steps.
//  - On a device context, MapViewToArea makes the view's width kViewLogicalWidth logical units
//    across the area's width, the view's centre the logical origin at the area's centre, y up.
//    DrawSystem maps an exact position p to the logical point round((p - centre) *
//    kViewLogicalWidth / (width * kUnitsPerStep)), computed in double precision from the exact
//    difference, so one position always lands on one logical point whatever was skipped.
namespace zorvik::engine {

// Logical units across a view's width on the device context: fine enough that the rounding to
// logical units is far below a pixel on any screen, printer or export, and a 32-bit extent.
inline constexpr std::int32_t kViewLogicalWidth = std::int32_t{1} << 24;

// Compiles a definition of dialect `abop` or `fractint`. The `frc` dialect is the binary
// document's picture and is drawn by CLSystem: it is refused here (Kind::Unsupported).
CompileResult CompileSystem(const SystemDefinition& definition);

// What the compiled system reports about itself.
struct CompiledSystemInfo {
    std::int64_t depth = 0;
    bool stochastic = false;        // some rule has a probability: the seed matters
    bool contextSensitive = false;  // rewritten word by word (kContextWordLimit applies)
    std::size_t symbols = 0;        // entries of the symbol table
};
CompiledSystemInfo DescribeSystem(const CompiledSystem& system);

// The counts of a draw expected from the rules' probabilities, for a stochastic system whose
// exact counts need the whole expansion (none for another system, or when the rules are too
// many to reckon): at once at any depth, in double precision.
struct TextExpectedCount {
    double segments = 0.0;
    double moves = 0.0;
};
std::optional<TextExpectedCount> ExpectedCounts(const CompiledSystem& system);

// The smallest box around both ends of every drawn segment, in units of 2^-24 step, inclusive.
struct StepBounds {
    ExactInteger minX;
    ExactInteger maxX;
    ExactInteger minY;
    ExactInteger maxY;
    friend bool operator==(const StepBounds&, const StepBounds&) = default;
};

struct TextMeasure {
    bool completed = false;            // false: cancelled through the context, or error set
    bool memoryBound = false;          // stopped as at the memory bound: the memory ran out
    ExactInteger segments;             // every drawing step, overdraws included
    ExactInteger moves;                // every step moved without drawing
    std::optional<StepBounds> bounds;  // none when nothing is drawn
    std::optional<TextSystemError> error;
};
// Counts and bounds of the whole picture at the system's depth, exact, without a device.
// Deterministic systems cost what their distinct pieces cost (the depth barely matters);
// stochastic and context-sensitive ones cost their size. Cancel and progress through context.
TextMeasure MeasureSystem(const CompiledSystem& system, DrawContext& context);

// Sets the device context's mapping so that the view fills an area of width by height pixels:
// isotropic, kViewLogicalWidth logical units across the area's width, the logical origin at the
// area's centre (width / 2, height / 2 with integer division), logical y up. The area shows
// height * view.width / width steps from top to bottom.
void MapViewToArea(CDC& dc, const ViewDefinition& view, std::int32_t width, std::int32_t height);

// A run's end as every grammar's draw tells it: an error is Failed with its message and place,
// a stop without one a cancel, or the memory bound when memoryBound says so.
DrawOutcome OutcomeOf(bool completed, const std::optional<TextSystemError>& error,
                      bool memoryBound = false);
// Draws the picture into dc, mapped as MapViewToArea maps this view (the dc's mapping must be
// that one for the clip box and the sub-pixel collapse to be right). Every segment sent goes
// through dc.SetPen (only when the pen changes) and dc.MoveTo / dc.LineTo. Where the device
// allows it (CDC::GetSegmentSinkInfo), pieces and segments wholly outside the clip box, or
// wholly inside one device pixel with a pen one pixel wide, are left out and the turtle moved
// by their exact effect, so the pixels are those of a draw of every segment; a device that
// allows nothing (a recorder) gets every segment. The context's statistics, cancel flag and
// progress serve as they do for the pictures of CLSystem. How it ended: completed, cancelled, or
// Failed with the error's message and place (the memory bound among them).
DrawOutcome DrawSystem(const CompiledSystem& system, CDC& dc, const ViewDefinition& view,
                       DrawContext& context);

// The view that shows the whole picture in an area of width by height pixels, centred, with
// margin pixels free on every side (none when the area is too small for it): the view's width
// is the smallest at which both the box's width and height fit. A picture of one point gets a
// view one step wide around it.
struct TextFit {
    bool measured = false;  // false: cancelled, error, or nothing drawn at all
    ViewDefinition view;
    std::optional<TextSystemError> error;
};
TextFit FitSystemToArea(const CompiledSystem& system, std::int32_t width, std::int32_t height,
                        int margin, DrawContext& context);
// The window's view of a text system, shown in width by height pixels, as it goes onto a page
// of pageWidth by pageHeight pixels: the same part, as large as the page allows, centred.
ViewDefinition PageView(const ViewDefinition& view, std::int32_t width, std::int32_t height,
                        std::int32_t pageWidth, std::int32_t pageHeight);
// Whether a view, in doubles, can hold the box: a picture that reaches past a double's range
// (about 10^301 steps) has no view to be fitted to, and the fits fail with TooLargeToFit.
bool BoundsFitAView(const StepBounds& bounds);
std::string TooLargeToFit();
// The same fit from bounds already measured.
ViewDefinition FitBoundsToArea(const StepBounds& bounds, std::int32_t width, std::int32_t height,
                               int margin);

}  // namespace zorvik::engine
