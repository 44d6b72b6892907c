#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "zorvik/core/Geometry.h"
#include "zorvik/engine/DrawOutcome.h"
#include "zorvik/engine/ExactInteger.h"
#include "zorvik/engine/PictureFields.h"
#include "zorvik/engine/PictureMapping.h"
#include "zorvik/engine/SystemDefinition.h"

class CDC;
class DrawContext;

// One picture, whatever its grammar: what the window, its undo, the exports, printing and
// zorvik-render need of it, and nothing of how it is drawn. A picture is made in one place
// (ChoosePicture and FrcPicture below) and each grammar is one implementation of this class;
// its arithmetic and its skipping stay inside the implementation, so that the surfaces never
// ask which grammar is behind a picture. A picture is immutable: a change a user makes gives
// the new document values (PictureEdit) from which the document makes the next picture.
namespace zorvik::engine {

class CompiledSystem;
class Picture;

// An area of device pixels a picture is shown on.
struct PictureArea {
    std::int32_t width = 0;
    std::int32_t height = 0;
};

// The exact counts of a draw of the whole picture at its depth.
struct PictureCount {
    DrawOutcome outcome;    // Completed: the figures below hold
    ExactInteger segments;  // every drawing step, overdraws included
    ExactInteger moves;     // every step moved without drawing
    bool beyond = false;    // more segments than the count tells apart: segments is that bound
    bool moving = true;     // its grammar moves without drawing (the `.frc` turtle never does)
    // The counts expected from the rules' probabilities, not exact (ExpectedCount).
    bool expected = false;
};

// The exact box of the whole picture as it stands, and what its measure tells of its draws
// besides: what zorvik-render's statistics print, whatever the grammar.
struct PictureMeasure {
    DrawOutcome outcome;  // Completed: the values below hold
    // The box's edges written out whole, in the units the picture counts in (the `.frc`
    // turtle's device units, a text system's steps): min x, max x, min y, max y. None when
    // nothing is drawn.
    std::optional<std::array<std::string, 4>> box;
    // Its draws keep tables: their peak bytes (DrawStatistics::peakTableBytes) tell what a
    // draw costs.
    bool keepsTables = false;
    // It is rewritten word by word, up to this many symbols.
    std::optional<std::size_t> wordLimit;
};

// What a change gives the document to store: exactly the values that changed are set. A
// picture of the `.frc` grammar changes its ten fields; a text system its key lines.
struct PictureEdit {
    std::optional<PictureFields> fields;  // the `.frc` picture's ten fields
    std::optional<ViewDefinition> view;   // `view:`
    std::optional<double> heading;        // `heading:`
    std::optional<std::int64_t> depth;    // `depth:`
    std::optional<std::uint32_t> seed;    // `seed:`
    bool Empty() const { return !fields && !view && !heading && !depth && !seed; }
};

// A fit of the picture to an area.
struct PictureFitResult {
    DrawOutcome outcome;   // how its measure ended
    bool nothing = false;  // Completed, but the picture has no segment: nothing to fit
    bool whole = true;     // false: it does not fit whole (drawn at the largest scale)
    // Where the fitted picture stands, and that picture: null unless fitted, or unless it has
    // nothing to fit and its grammar places an empty picture somewhere of its own.
    PictureEdit edit;
    std::shared_ptr<const Picture> fitted;
};

// What the pictures of one system share from one draw to the next, kept by whoever keeps the
// system (the window, for the system it shows): a text system's measure, taken once. Draws on
// several threads may share it.
class PictureCache {
public:
    PictureCache();
    ~PictureCache();
    PictureCache(const PictureCache&) = delete;
    PictureCache& operator=(const PictureCache&) = delete;
    struct Data;  // the implementations'
    Data& Get() const { return *m_data; }

private:
    std::unique_ptr<Data> m_data;
};

class Picture {
public:
    virtual ~Picture() = default;

    // The same picture: a draw of one draws exactly what a draw of the other draws (the
    // doubles compared by their bits, so an unchanged picture is never drawn again).
    virtual bool SameAs(const Picture& other) const = 0;
    // Where it stands, as the document stores it: the record's fields, or a text system's
    // view (none while it is to be fitted).
    virtual PictureEdit Placement() const = 0;

    // The picture's own values, for the document and the image's text.
    virtual std::int64_t Depth() const = 0;
    // The seed matters: the picture has rules chosen at random.
    virtual bool Stochastic() const = 0;
    // The ten fields of a picture of the `.frc` record (what a PNG's text and a .frc file
    // carry); none for a picture of another grammar, whose text is its document's.
    virtual std::optional<PictureFields> RecordFields() const = 0;

    // Counts of the whole picture at its depth, exact; through context's cancel and progress.
    virtual PictureCount Count(DrawContext& context) const = 0;
    // The counts when its rules tell them at once, without a measure (milliseconds at any
    // depth); none when they take a measure, which its draw reports.
    virtual std::optional<PictureCount> CountAtOnce() const = 0;
    // For a picture whose rules choose at random and whose counts take a measure: the counts
    // expected from the probabilities (expected set), told at once; none for another picture.
    virtual std::optional<PictureCount> ExpectedCount() const { return std::nullopt; }
    // The box of the whole picture as it stands, exact; through context's cancel and progress.
    virtual PictureMeasure Measure(DrawContext& context) const = 0;
    // The mapping of the picture onto an area of device pixels whose top-left corner is the
    // device point (0, 0).
    virtual void Map(CDC& dc, PictureArea area) const = 0;
    // Draws the picture into dc, mapped as Map maps it onto area, with context's tables,
    // statistics, cancel and progress.
    virtual DrawOutcome Draw(CDC& dc, PictureArea area, DrawContext& context) const = 0;

    // The picture placed so that the whole of it fills an area, centred, margin pixels free on
    // every side: where the window's fit puts it.
    virtual PictureFitResult Fit(PictureArea area, int margin, DrawContext& context) const = 0;
    // The picture as it stands, mapped so that its box fills any area given to Map: a page
    // whose shape is not the window's (a PDF's). The fields are not moved, so every grammar
    // draws exactly the segments of the picture as it stands.
    virtual PictureFitResult FitMapping(int margin, DrawContext& context) const = 0;
    // This picture shown on an area of another shape than shownOn, as large as it allows:
    // the page of a print or an export of the window's picture.
    virtual std::shared_ptr<const Picture> OnPage(PictureArea shownOn, PictureArea page) const = 0;

    // The changes a user makes, each giving the document values to store. Nothing when the
    // change cannot be made (a depth below 0 of a text system, a zoom at its end).
    // The arrow keys and the step dialog: columns and rows (+1 right and up) by step.
    virtual std::optional<PictureEdit> MovedBy(int columns, int rows, std::int32_t step) const = 0;
    // The pointer dragged the picture by (dx, dy) pixels (y down) on area; carry keeps what
    // the whole units of a position could not take.
    virtual std::optional<PictureEdit> Dragged(std::int32_t dx, std::int32_t dy, PictureArea area,
                                               DragCarry& carry) const = 0;
    // Plus and minus (bounded: a zoom in never reaches the step) and the step dialog (not
    // bounded): a zoom in or out by step.
    virtual std::optional<PictureEdit> ZoomedBy(bool in, std::int32_t step, bool bounded) const = 0;
    // A click in the zoom modes.
    virtual std::optional<PictureEdit> ClickZoomed(bool in) const = 0;
    // The wheel and Ctrl with plus or minus: by kZoomFactor about a pixel of area.
    virtual std::optional<PictureEdit> ZoomedAbout(CPoint pixel, bool in,
                                                   PictureArea area) const = 0;
    virtual std::optional<PictureEdit> Turned(double degrees) const = 0;
    virtual std::optional<PictureEdit> Deepened(std::int64_t delta) const = 0;
    virtual std::optional<PictureEdit> Reseeded(std::uint32_t seed) const = 0;
};

// The picture of the `.frc` grammar: the ten fields, drawn by the turtle of CLSystem.
std::shared_ptr<const Picture> FrcPicture(const PictureFields& fields);
// The ten fields of a system of the `frc` dialect (its strings are bytes 0 to 255).
PictureFields FrcFieldsOf(const SystemDefinition& definition);
// The click zoom of a `.frc` picture: this many units of scale.
inline constexpr std::int32_t kClickZoomStep = 10000;

// The one place that chooses a picture's implementation from the system to be drawn: its
// dialect and version (and, next, parametric modules or the turtle in space). A system of the
// `frc` dialect is the `.frc` picture of its fields; another one is compiled (unless compiled
// gives it already) and shown in view, or fitted to its area without one. error when the
// system cannot be compiled: the picture then draws, counts and fits to that failure, and
// takes the changes of its key lines that need no picture (depth, heading, seed).
struct PictureChoice {
    std::shared_ptr<const Picture> picture;
    std::optional<DrawOutcome> error;  // Failed, with the message and its place
    // What was compiled for it, which the next choice of the same system takes again (another
    // view, the same text); none when it needs no compiling or does not compile.
    std::shared_ptr<const CompiledSystem> compiled;
};
PictureChoice ChoosePicture(const SystemDefinition& definition,
                            std::shared_ptr<const CompiledSystem> compiled,
                            const std::optional<ViewDefinition>& view,
                            std::shared_ptr<PictureCache> cache = nullptr);

// How finely the key and dialog steps of a text system move and zoom: a step of N moves the
// view by N / kTextStepParts of its width.
inline constexpr double kTextStepParts = 10000.0;

}  // namespace zorvik::engine
