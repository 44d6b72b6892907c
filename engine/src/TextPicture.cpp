// The picture of a text system (dialects `abop` and `fractint`) behind the one picture
// interface: compiled once, shown in a view (a centre and a width in steps) or fitted to its
// area, with the fixed-point arithmetic of the text turtle. Its changes are those of its key
// lines: `view:`, `heading:`, `depth:`, `seed:`.
#include <algorithm>
#include <bit>
#include <cmath>
#include <mutex>

#include "zorvik/device/CDC.h"
#include "zorvik/engine/DrawContext.h"
#include "zorvik/engine/Picture.h"
#include "zorvik/engine/TextSystem.h"

namespace zorvik::engine {

// A text system's measure (its counts and its box do not depend on the view), taken by the
// first draw that needs it and kept for the next ones. A cancelled or failed measure is not
// kept. Held while measuring: a second draw of the same system waits for the first measure
// rather than taking it again (a superseded draw's measure is cancelled within milliseconds).
struct PictureCache::Data {
    std::mutex mutex;
    std::optional<TextMeasure> measure;  // guarded by mutex
};

PictureCache::PictureCache() : m_data(std::make_unique<Data>()) {}

PictureCache::~PictureCache() = default;

namespace {

bool SameBits(double a, double b) {
    return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
}

bool SameView(const std::optional<ViewDefinition>& a, const std::optional<ViewDefinition>& b) {
    return a.has_value() == b.has_value() &&
           (!a || (SameBits(a->centreX, b->centreX) && SameBits(a->centreY, b->centreY) &&
                   SameBits(a->width, b->width)));
}

// A zoom by a share of the view never takes more than this of it at once.
constexpr double kLargestZoomShare = 0.9;
// The share of the view a click in the zoom modes takes.
constexpr double kClickZoomShare = 0.2;

struct TextValues {
    std::int64_t depth = 0;
    double heading = 0.0;
    std::uint32_t seed = 1;
};

class TextPictureImpl final : public Picture, public std::enable_shared_from_this<TextPictureImpl> {
public:
    // A system that does not compile: every draw, count and fit fails with broken, and its
    // key lines still take the changes that need no picture (depth, heading, seed), so that a
    // depth past the limit can be brought back.
    TextPictureImpl(DrawOutcome broken, const TextValues& values,
                    std::optional<ViewDefinition> view)
        : m_values(values), m_view(view), m_broken(std::move(broken)) {}

    // The measure, taken now with context unless a draw before took it.
    TextMeasure Measured(DrawContext& context) const {
        if (!m_cache) {
            return MeasureSystem(*m_system, context);
        }
        PictureCache::Data& data = m_cache->Get();
        const std::lock_guard lock(data.mutex);
        if (data.measure) {
            return *data.measure;
        }
        TextMeasure measure = MeasureSystem(*m_system, context);
        if (measure.completed) {
            data.measure = measure;
        }
        return measure;
    }

    // What both fits begin with: a system that does not compile fails with its fault, and a
    // measure that did not complete ends the fit with its outcome (both in `result`); else the
    // measure to fit.
    std::optional<TextMeasure> MeasuredToFit(DrawContext& context, PictureFitResult& result) const {
        if (!m_system) {
            result = PictureFitResult{m_broken, false, true, {}, nullptr};
            return std::nullopt;
        }
        TextMeasure measure = Measured(context);
        result.outcome = OutcomeOf(measure.completed, measure.error, measure.memoryBound);
        if (!result.outcome.IsCompleted()) {
            return std::nullopt;
        }
        if (measure.bounds && !BoundsFitAView(*measure.bounds)) {
            result.outcome = DrawOutcome::Failure(TooLargeToFit());
            return std::nullopt;
        }
        return measure;
    }

    TextPictureImpl(std::shared_ptr<const CompiledSystem> system, const TextValues& values,
                    std::optional<ViewDefinition> view, std::shared_ptr<PictureCache> cache)
        : m_system(std::move(system)), m_values(values), m_view(view), m_cache(std::move(cache)) {}
    // The picture fitted anew to every area it is mapped onto, by its bounds. (A separate
    // constructor: copying an empty optional of bounds given by default made GCC 12 warn, at
    // -O2 with the thread sanitizer, that the bounds' integers may be used uninitialised.)
    TextPictureImpl(std::shared_ptr<const CompiledSystem> system, const TextValues& values,
                    std::optional<ViewDefinition> view, std::shared_ptr<PictureCache> cache,
                    const StepBounds& bounds, int margin)
        : m_system(std::move(system)),
          m_values(values),
          m_view(view),
          m_bounds(bounds),
          m_margin(margin),
          m_cache(std::move(cache)) {}

    bool SameAs(const Picture& other) const override {
        const auto* text = dynamic_cast<const TextPictureImpl*>(&other);
        return text && text->m_system == m_system && m_system && SameView(text->m_view, m_view) &&
               text->m_bounds == m_bounds && text->m_margin == m_margin;
    }

    PictureEdit Placement() const override {
        PictureEdit edit;
        edit.view = m_view;
        return edit;
    }

    std::int64_t Depth() const override { return m_values.depth; }
    bool Stochastic() const override { return m_system && DescribeSystem(*m_system).stochastic; }
    std::optional<PictureFields> RecordFields() const override { return std::nullopt; }

    PictureCount Count(DrawContext& context) const override {
        if (!m_system) {
            return PictureCount{m_broken, {}, {}, false, true};
        }
        const TextMeasure measure = Measured(context);
        PictureCount count;
        count.outcome = OutcomeOf(measure.completed, measure.error, measure.memoryBound);
        count.segments = measure.segments;
        count.moves = measure.moves;
        return count;
    }

    std::optional<PictureCount> CountAtOnce() const override { return std::nullopt; }

    std::optional<PictureCount> ExpectedCount() const override {
        const std::optional<TextExpectedCount> e =
            m_system ? ExpectedCounts(*m_system) : std::nullopt;
        if (!e) {
            return std::nullopt;
        }
        // Past this the count is told as "more than" (as SegmentCount tells the .frc one).
        constexpr double kTold = 1e18;
        PictureCount count;
        count.outcome = DrawOutcome::Done();
        count.beyond = !(e->segments < kTold);
        count.segments = ExactInteger::Rounded(count.beyond ? kTold : e->segments);
        count.moves = ExactInteger::Rounded(std::min(e->moves, kTold));
        count.expected = true;
        return count;
    }

    PictureMeasure Measure(DrawContext& context) const override {
        if (!m_system) {
            return PictureMeasure{m_broken, {}, false, {}};
        }
        const TextMeasure measured = Measured(context);
        PictureMeasure measure;
        measure.outcome = OutcomeOf(measured.completed, measured.error, measured.memoryBound);
        if (measure.outcome.IsCompleted() && measured.bounds) {
            measure.box = std::array<std::string, 4>{
                FormatSteps(measured.bounds->minX), FormatSteps(measured.bounds->maxX),
                FormatSteps(measured.bounds->minY), FormatSteps(measured.bounds->maxY)};
        }
        if (DescribeSystem(*m_system).contextSensitive) {
            measure.wordLimit = kContextWordLimit;
        }
        return measure;
    }

    void Map(CDC& dc, PictureArea area) const override {
        MapViewToArea(dc, ViewFor(area), area.width, area.height);
    }

    DrawOutcome Draw(CDC& dc, PictureArea area, DrawContext& context) const override {
        if (!m_system) {
            return m_broken;
        }
        const ViewDefinition view = ViewFor(area);
        if (!(view.width > 0.0)) {
            return DrawOutcome::Done();  // nothing to show: no view, or a box of nothing
        }
        return DrawSystem(*m_system, dc, view, context);
    }

    PictureFitResult Fit(PictureArea area, int margin, DrawContext& context) const override {
        PictureFitResult result;
        const std::optional<TextMeasure> measure = MeasuredToFit(context, result);
        if (!measure) {
            return result;
        }
        if (!measure->bounds) {
            // Nothing to fit: it stands where an empty picture stands, a step about the origin.
            result.nothing = true;
            result.edit.view = ViewDefinition{0.0, 0.0, 1.0};
            result.fitted =
                std::make_shared<TextPictureImpl>(m_system, m_values, result.edit.view, m_cache);
            return result;
        }
        // As FitSystemToArea fits: the measure's box into the area.
        const ViewDefinition view =
            FitBoundsToArea(*measure->bounds, area.width, area.height, margin);
        result.edit.view = view;
        result.fitted = std::make_shared<TextPictureImpl>(m_system, m_values, view, m_cache);
        return result;
    }

    PictureFitResult FitMapping(int margin, DrawContext& context) const override {
        PictureFitResult result;
        const std::optional<TextMeasure> measure = MeasuredToFit(context, result);
        if (!measure) {
            return result;
        }
        if (!measure->bounds) {
            result.nothing = true;
            return result;
        }
        result.fitted = std::make_shared<TextPictureImpl>(m_system, m_values, m_view, m_cache,
                                                          *measure->bounds, margin);
        return result;
    }

    std::shared_ptr<const Picture> OnPage(PictureArea shownOn, PictureArea page) const override {
        if (m_bounds || !m_view) {
            return shared_from_this();  // fitted to any area already, or to be fitted
        }
        return std::make_shared<TextPictureImpl>(
            m_system, m_values,
            PageView(*m_view, shownOn.width, shownOn.height, page.width, page.height), m_cache);
    }

    std::optional<PictureEdit> MovedBy(int columns, int rows, std::int32_t step) const override {
        if (!m_view) {
            return std::nullopt;
        }
        ViewDefinition view = *m_view;
        const double share = static_cast<double>(step) / kTextStepParts;
        view.centreX += columns * share * view.width;
        view.centreY += rows * share * view.width;
        return ViewEdit(view);
    }

    std::optional<PictureEdit> Dragged(std::int32_t dx, std::int32_t dy, PictureArea area,
                                       DragCarry&) const override {
        if (!m_view || area.width <= 0) {
            return std::nullopt;
        }
        ViewDefinition view = *m_view;
        // The grabbed point stays under the pointer: a pixel is width / area width steps.
        const double stepsPerPixel = view.width / area.width;
        view.centreX -= dx * stepsPerPixel;
        view.centreY += dy * stepsPerPixel;
        return ViewEdit(view);
    }

    std::optional<PictureEdit> ZoomedBy(bool in, std::int32_t step, bool) const override {
        return ZoomedByShare(in, step / kTextStepParts);
    }

    std::optional<PictureEdit> ClickZoomed(bool in) const override {
        return ZoomedByShare(in, kClickZoomShare);
    }

    std::optional<PictureEdit> ZoomedAbout(CPoint pixel, bool in, PictureArea area) const override {
        if (!m_view || area.width <= 0) {
            return std::nullopt;
        }
        ViewDefinition view = *m_view;
        const double perPixel = view.width / area.width;
        const double dx = pixel.x - area.width / 2;
        const double dy = pixel.y - area.height / 2;
        const double x = view.centreX + dx * perPixel;
        const double y = view.centreY - dy * perPixel;
        view.width = in ? view.width / kZoomFactor : view.width * kZoomFactor;
        const double newPerPixel = view.width / area.width;
        view.centreX = x - dx * newPerPixel;
        view.centreY = y + dy * newPerPixel;
        return ViewEdit(view);
    }

    std::optional<PictureEdit> Turned(double degrees) const override {
        PictureEdit edit;
        // Kept within a turn, as a heading is read.
        edit.heading = std::fmod(m_values.heading + degrees, 360.0);
        return edit;
    }

    std::optional<PictureEdit> Deepened(std::int64_t delta) const override {
        const std::int64_t depth = m_values.depth + delta;
        if (depth < 0) {
            return std::nullopt;
        }
        PictureEdit edit;
        edit.depth = depth;
        return edit;
    }

    std::optional<PictureEdit> Reseeded(std::uint32_t seed) const override {
        PictureEdit edit;
        edit.seed = seed;
        return edit;
    }

private:
    ViewDefinition ViewFor(PictureArea area) const {
        if (m_bounds) {
            return FitBoundsToArea(*m_bounds, area.width, area.height, m_margin);
        }
        return m_view.value_or(ViewDefinition{});
    }

    std::optional<PictureEdit> ZoomedByShare(bool in, double share) const {
        share = std::clamp(share, 0.0, kLargestZoomShare);
        if (!m_view || share <= 0.0) {
            return std::nullopt;
        }
        ViewDefinition view = *m_view;
        view.width = in ? view.width * (1.0 - share) : view.width / (1.0 - share);
        return ViewEdit(view);
    }

    static PictureEdit ViewEdit(const ViewDefinition& view) {
        PictureEdit edit;
        edit.view = view;
        return edit;
    }

    std::shared_ptr<const CompiledSystem> m_system;  // null: it does not compile
    TextValues m_values;
    std::optional<ViewDefinition> m_view;  // what the area shows; none before a fit
    std::optional<StepBounds> m_bounds;    // fitted to any area it is mapped onto instead
    int m_margin = 0;
    std::shared_ptr<PictureCache> m_cache;  // the system's measure, shared; may be null
    DrawOutcome m_broken;  // why it does not compile (Failed), when m_system is null
};

}  // namespace

ViewDefinition PageView(const ViewDefinition& view, std::int32_t width, std::int32_t height,
                        std::int32_t pageWidth, std::int32_t pageHeight) {
    ViewDefinition page = view;
    if (width <= 0 || height <= 0 || pageWidth <= 0 || pageHeight <= 0) {
        return page;
    }
    const double shownHeight = view.width * height / width;
    // A page relatively taller than the window takes the window's width across; a wider one
    // its height from top to bottom.
    if (static_cast<double>(pageWidth) / pageHeight > static_cast<double>(width) / height) {
        page.width = shownHeight * pageWidth / pageHeight;
    }
    return page;
}

PictureChoice ChoosePicture(const SystemDefinition& definition,
                            std::shared_ptr<const CompiledSystem> compiled,
                            const std::optional<ViewDefinition>& view,
                            std::shared_ptr<PictureCache> cache) {
    PictureChoice choice;
    if (definition.dialect == Dialect::Frc) {
        choice.picture = FrcPicture(FrcFieldsOf(definition));
        return choice;
    }
    // Next: parametric modules and the turtle in space are chosen here, by the definition's
    // version and modules, each its own implementation of Picture.
    const TextValues values{definition.depth, definition.heading, definition.seed};
    if (!compiled) {
        CompileResult result = CompileSystem(definition);
        if (result.error) {
            choice.error = OutcomeOf(false, result.error);
            choice.picture = std::make_shared<TextPictureImpl>(*choice.error, values, view);
            return choice;
        }
        compiled = std::move(result.system);
    }
    choice.compiled = compiled;
    choice.picture =
        std::make_shared<TextPictureImpl>(std::move(compiled), values, view, std::move(cache));
    return choice;
}

}  // namespace zorvik::engine
