#include "zorvik/engine/TextSystem.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <mutex>
#include <new>

#include "BorrowedTextTables.h"
#include "ContextRewriting.h"
#include "DrawContextAccess.h"
#include "PixelScaleDraw.h"
#include "TextCompiler.h"
#include "TextGrammar.h"
#include "TextRun.h"
#include "zorvik/core/Messages.h"
#include "zorvik/device/CDC.h"
#include "zorvik/engine/DrawContext.h"
#include "zorvik/engine/MemoryBound.h"
#include "zorvik/engine/MemoryReserve.h"

namespace zorvik::engine {

namespace {

constexpr double kScreenPixelsPerInch = 96.0;
constexpr double kPointViewWidth = 1.0;  // steps: the view of a picture that is one point

TextSystemError OutOfMemory() {
    return TextSystemError{TextSystemError::Kind::OutOfMemory,
                           LocalizedMessage("not enough memory to expand this system"), 0, 0};
}

// A number past the engine's bound of exact integers (MemoryBound.h): the picture stops as at
// its memory bound.
void StopAtTheBound(DrawContext& context) {
    DrawStatistics& statistics = DrawContextAccess::Statistics(context);
    statistics = DrawStatistics{};
    statistics.memoryExceeded = true;
}

// The word a run reads and its depth: the axiom at the system's depth, or the whole rewritten
// word of a context-sensitive system at depth 0 (rewritten once per compiled system).
struct Expansion {
    bool completed = false;
    const Word* word = nullptr;
    std::shared_ptr<const Word> kept;  // holds the rewritten word while the run reads it
    std::int64_t depth = 0;
    std::optional<TextSystemError> error;
    double progressFrom = 0.0;  // the run's share of the progress starts here (after a rewriting)
};

Expansion Expand(const CompiledSystem& system, DrawContext& context) {
    Expansion e;
    if (!system.contextSensitive) {
        e.completed = true;
        e.word = &system.axiom;
        e.depth = system.depth;
        return e;
    }
    // A second draw waits here for the first one's rewriting rather than doing it twice; a
    // cancelled rewriting leaves nothing behind.
    const std::lock_guard<std::mutex> lock(system.contextWordLock);
    if (!system.contextWord && !system.contextError) {
        ContextWord rewritten = RewriteWithContext(system, &context);
        e.progressFrom = kRewritingShare;
        if (rewritten.error && rewritten.error->kind == TextSystemError::Kind::WordTooLong) {
            system.contextError = rewritten.error;  // the system's own: it stays so
        } else if (rewritten.completed) {
            system.contextWord = std::make_shared<const Word>(std::move(rewritten.word));
        }
        e.error = std::move(rewritten.error);  // kept or not (memory may come back)
    } else {
        e.error = system.contextError;
    }
    e.kept = system.contextWord;
    e.word = e.kept.get();
    e.completed = e.kept != nullptr;
    return e;
}

// A measure's or a draw's start: its progress from nothing and the word its run reads. Without
// a word the context's statistics are those of a draw that did nothing, cancelled unless an
// error stopped it (the error is the caller's to report).
Expansion StartRun(const CompiledSystem& system, DrawContext& context) {
    DrawContextAccess::SetProgress(context, 0.0);
    Expansion e = Expand(system, context);
    if (!e.completed) {
        DrawContextAccess::Statistics(context) = DrawStatistics{};
        DrawContextAccess::Statistics(context).cancelled = !e.error;
    }
    return e;
}

// The table bytes are the memo's at its peak and those of the draw's pixel-scale tables (which
// only grow) at the end.
void Finish(DrawContext& context, const TextRun& run, const TextEffectMemo& memo,
            const TextTurtle& turtle, bool completed, bool clipped,
            const DeviceView* device = nullptr) {
    DrawStatistics& statistics = DrawContextAccess::Statistics(context);
    statistics = run.Statistics();
    statistics.effectsMemoised = memo.Size();
    statistics.memoRestarts = memo.Restarts();
    statistics.headingsCached = turtle.CachedVectors();
    statistics.peakTableBytes = memo.PeakBytes();
    if (device != nullptr && device->pixelScale) {
        statistics.pixelScaleTableBytes = device->pixelScale->TableBytes();
        statistics.peakTableBytes += statistics.pixelScaleTableBytes;
    }
    statistics.clipped = clipped;
    statistics.cancelled = !completed && !statistics.memoryExceeded;
    if (completed) {
        context.SetProgress(1.0);
    }
}

DeviceView MakeDeviceView(CDC& dc, const ViewDefinition& view) {
    DeviceView d;
    d.dc = &dc;
    d.centreX = ExactInteger::Rounded(view.centreX * static_cast<double>(kUnitsPerStep));
    d.centreY = ExactInteger::Rounded(view.centreY * static_cast<double>(kUnitsPerStep));
    d.logicalPerUnit =
        static_cast<double>(kViewLogicalWidth) / (view.width * static_cast<double>(kUnitsPerStep));
    d.sink = dc.GetSegmentSinkInfo();
    CRect64 clip{};
    const int region = dc.GetClipBox64(&clip);
    if (region != NULLREGION && region != CLIP_ERROR) {
        if (clip.left > clip.right || clip.top > clip.bottom) {
            d.nothingVisible = true;
        } else {
            d.clipKnown = true;
            d.clipLeft = static_cast<double>(std::min(clip.left, clip.right));
            d.clipRight = static_cast<double>(std::max(clip.left, clip.right));
            d.clipLow = static_cast<double>(std::min(clip.top, clip.bottom));
            d.clipHigh = static_cast<double>(std::max(clip.top, clip.bottom));
        }
    }
    const CSize window = dc.GetWindowExt();
    const CSize viewport = dc.GetViewportExt();
    const double logicalPerPixel =
        viewport.cx == 0 ? 0.0 : std::fabs(static_cast<double>(window.cx) / viewport.cx);
    const CDrawTarget* target = dc.GetTarget();
    const double resolution =
        target ? std::max(1.0, target->GetLogPixelsX() / kScreenPixelsPerInch) : 1.0;
    d.logicalPerPenPixel = logicalPerPixel * resolution;
    d.devicePixelsPerWidth = resolution;
    d.pixelsPerLogicalX =
        window.cx == 0 ? 0.0 : std::fabs(static_cast<double>(viewport.cx) / window.cx);
    d.pixelsPerLogicalY =
        window.cy == 0 ? 0.0 : std::fabs(static_cast<double>(viewport.cy) / window.cy);
    return d;
}

}  // namespace

CompileResult CompileSystem(const SystemDefinition& definition) {
    return CompileTextSystem(definition);
}

CompiledSystemInfo DescribeSystem(const CompiledSystem& system) {
    return CompiledSystemInfo{system.depth, system.stochastic, system.contextSensitive,
                              system.symbols.size()};
}

std::optional<TextExpectedCount> ExpectedCounts(const CompiledSystem& system) {
    if (!system.stochastic || system.contextSensitive) {
        return std::nullopt;  // exact from a measure; a rewritten word's counts need the word
    }
    const BranchReach reach(system, system.depth);
    if (!reach.Known()) {
        return std::nullopt;
    }
    return TextExpectedCount{reach.ExpectedSegments(system.axiom, system.depth),
                             reach.ExpectedSteps(system.axiom, system.depth) -
                                 reach.ExpectedSegments(system.axiom, system.depth)};
}

TextMeasure MeasureSystem(const CompiledSystem& system, DrawContext& context) {
    const RetakeMemoryReserveAtEnd retake;  // after the run's numbers are gone
    TextMeasure result;
    try {
        Expansion e = StartRun(system, context);
        if (!e.completed) {
            result.error = std::move(e.error);
            return result;
        }
        BorrowedTextTables borrowed(context, system);
        TextTables& tables = borrowed.Get();
        BranchReach branches(system, e.depth);
        TextRun run(system, *tables.turtle, *tables.memo, *tables.profiles, &context, nullptr);
        run.UseBranches(&branches, e.progressFrom);
        result.completed = run.Run(*e.word, e.depth, tables.turtle->Start());
        Finish(context, run, *tables.memo, *tables.turtle, result.completed, false);
        result.memoryBound = run.Statistics().memoryExceeded;
        if (!result.completed) {
            return result;
        }
        result.segments = run.Segments();
        result.moves = run.Moves();
        if (run.Box().any) {
            result.bounds =
                StepBounds{run.Box().minX, run.Box().maxX, run.Box().minY, run.Box().maxY};
        }
    } catch (const ExactBoundPassed&) {
        result = TextMeasure{};
        result.memoryBound = true;
        StopAtTheBound(context);
    } catch (const std::bad_alloc&) {
        result = TextMeasure{};
        result.error = OutOfMemory();
    }
    return result;
}

void MapViewToArea(CDC& dc, const ViewDefinition& view, std::int32_t width, std::int32_t height) {
    (void)view;  // the view's own figures enter through DrawSystem's mapping of positions
    dc.SetMapMode(MM_ISOTROPIC);
    dc.SetWindowExt(kViewLogicalWidth, kViewLogicalWidth);
    dc.SetViewportExt(width, -width);
    dc.SetViewportOrg(width / 2, height / 2);
}

DrawOutcome DrawSystem(const CompiledSystem& system, CDC& dc, const ViewDefinition& view,
                       DrawContext& context) {
    if (!(view.width > 0.0) || !std::isfinite(view.width) || !std::isfinite(view.centreX) ||
        !std::isfinite(view.centreY)) {
        return DrawOutcome::Failure(
            LocalizedMessage("the view's width must be a positive number of steps"));
    }
    const RetakeMemoryReserveAtEnd retake;  // after the run's numbers are gone
    try {
        Expansion e = StartRun(system, context);
        if (!e.completed) {
            return OutcomeOf(false, e.error);
        }
        DeviceView device = MakeDeviceView(dc, view);
        // The tables of the draws before, when they were of this system (the window's).
        BorrowedTextTables borrowed(context, system);
        TextTables& tables = borrowed.Get();
        BranchReach branches(system, e.depth);
        TextRun run(system, *tables.turtle, *tables.memo, *tables.profiles, &context, &device);
        run.UseBranches(&branches, e.progressFrom);
        const bool completed = run.Run(*e.word, e.depth, tables.turtle->Start());
        Finish(context, run, *tables.memo, *tables.turtle, completed, device.clipKnown, &device);
        return OutcomeOf(completed, std::nullopt, run.Statistics().memoryExceeded);
    } catch (const ExactBoundPassed&) {
        StopAtTheBound(context);
        return OutcomeOf(false, std::nullopt, true);
    } catch (const std::bad_alloc&) {
        return OutcomeOf(false, OutOfMemory());
    }
}

ViewDefinition FitBoundsToArea(const StepBounds& bounds, std::int32_t width, std::int32_t height,
                               int margin) {
    const double unitsPerStep = static_cast<double>(kUnitsPerStep);
    ViewDefinition view;
    view.centreX = (bounds.minX.ToDouble() + bounds.maxX.ToDouble()) / 2.0 / unitsPerStep;
    view.centreY = (bounds.minY.ToDouble() + bounds.maxY.ToDouble()) / 2.0 / unitsPerStep;
    const double boxWidth = (bounds.maxX - bounds.minX).ToDouble() / unitsPerStep;
    const double boxHeight = (bounds.maxY - bounds.minY).ToDouble() / unitsPerStep;
    if (width - 2 * margin <= 0 || height - 2 * margin <= 0) {
        margin = 0;
    }
    const double usableWidth = std::max(1, width - 2 * margin);
    const double usableHeight = std::max(1, height - 2 * margin);
    const double areaWidth = std::max(1, width);
    // The view's width in steps that makes each side of the box fit its side of the area.
    const double forWidth = boxWidth * areaWidth / usableWidth;
    const double forHeight = boxHeight * areaWidth / usableHeight;
    view.width = std::max(forWidth, forHeight);
    if (!(view.width > 0.0) || !std::isfinite(view.width)) {
        view.width = kPointViewWidth;
    }
    return view;
}

bool BoundsFitAView(const StepBounds& bounds) {
    const ViewDefinition view = FitBoundsToArea(bounds, 1, 1, 0);
    const double boxWidth = (bounds.maxX - bounds.minX).ToDouble();
    const double boxHeight = (bounds.maxY - bounds.minY).ToDouble();
    return std::isfinite(view.centreX) && std::isfinite(view.centreY) &&
           std::isfinite(boxWidth / kUnitsPerStep) && std::isfinite(boxHeight / kUnitsPerStep);
}

std::string TooLargeToFit() {
    return LocalizedMessage("the picture reaches past 10^301 steps, too far for a view to hold");
}

TextFit FitSystemToArea(const CompiledSystem& system, std::int32_t width, std::int32_t height,
                        int margin, DrawContext& context) {
    TextFit fit;
    TextMeasure measure = MeasureSystem(system, context);
    fit.error = std::move(measure.error);
    if (!measure.completed || !measure.bounds) {
        return fit;
    }
    if (!BoundsFitAView(*measure.bounds)) {
        fit.error = TextSystemError{TextSystemError::Kind::Unsupported, TooLargeToFit(), 0, 0};
        return fit;
    }
    fit.measured = true;
    fit.view = FitBoundsToArea(*measure.bounds, width, height, margin);
    return fit;
}

DrawOutcome OutcomeOf(bool completed, const std::optional<TextSystemError>& error,
                      bool memoryBound) {
    if (error) {
        return DrawOutcome::Failure(error->message, error->line, error->column);
    }
    if (completed) {
        return DrawOutcome::Done();
    }
    return DrawOutcome::Stopped(memoryBound ? DrawOutcome::Kind::MemoryBound
                                            : DrawOutcome::Kind::Cancelled);
}

}  // namespace zorvik::engine
