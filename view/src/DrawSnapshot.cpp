#include "zorvik/view/DrawSnapshot.h"

#include <bit>

#include "zorvik/device/CDC.h"
#include "zorvik/device/CRasterBitmap.h"
#include "zorvik/device/CRasterTarget.h"
#include "zorvik/engine/DrawContext.h"
#include "zorvik/engine/FitPicture.h"
#include "zorvik/engine/PictureMapping.h"
#include "zorvik/view/CGrowingPicture.h"

namespace {

bool SameBits(double a, double b) {
    return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
}

}  // namespace

bool DrawSnapshot::SameAs(const DrawSnapshot& other) const {
    // The fields compare by their bits (PictureFields' own operator).
    return picture.Fields() == other.picture.Fields() && width == other.width &&
           height == other.height && bitsPerPixel == other.bitsPerPixel &&
           logPixels == other.logPixels && ground == other.ground &&
           textSystem == other.textSystem && fitView == other.fitView &&
           SameBits(view.centreX, other.view.centreX) &&
           SameBits(view.centreY, other.view.centreY) && SameBits(view.width, other.view.width);
}

zorvik::engine::TextMeasure TextMeasureMemo::Measure(const zorvik::engine::CompiledSystem& system,
                                                     DrawContext& context) {
    // Held while measuring: a second draw of the same system waits for the first measure
    // rather than taking it again (a superseded draw's measure is cancelled within
    // milliseconds).
    const std::lock_guard lock(m_mutex);
    if (m_measure) {
        return *m_measure;
    }
    zorvik::engine::TextMeasure measure = zorvik::engine::MeasureSystem(system, context);
    if (measure.completed) {
        m_measure = measure;
    }
    return measure;
}

DrawOutcome DrawTextSystem(const zorvik::engine::CompiledSystem& system,
                           const zorvik::engine::ViewDefinition& view, bool fit, CDC& dc,
                           std::int32_t width, std::int32_t height, DrawContext& context,
                           TextDrawReport* report, std::int32_t left, std::int32_t top,
                           TextMeasureMemo* memo) {
    TextDrawReport found;
    found.view = view;
    const zorvik::engine::TextMeasure measure =
        memo ? memo->Measure(system, context) : zorvik::engine::MeasureSystem(system, context);
    if (!measure.completed) {
        found.error = measure.error;
        if (report) {
            *report = found;
        }
        return measure.error ? zorvik::engine::OutcomeOf({false, measure.error})
                             : DrawOutcome::Stopped(DrawOutcome::Kind::Cancelled);
    }
    found.measured = true;
    found.segments = measure.segments;
    found.moves = measure.moves;
    found.drewNothing = !measure.bounds;
    if (fit && measure.bounds) {
        found.view =
            zorvik::engine::FitBoundsToArea(*measure.bounds, width, height, kDefaultFitMargin);
    }
    DrawOutcome outcome;
    if (measure.bounds && found.view.width > 0.0) {
        zorvik::engine::MapViewToArea(dc, found.view, width, height);
        const CPoint origin = dc.GetViewportOrg();
        dc.SetViewportOrg(origin.x + left, origin.y + top);
        const zorvik::engine::TextDrawResult drawn =
            zorvik::engine::DrawSystem(system, dc, found.view, context);
        found.error = drawn.error;
        outcome = zorvik::engine::OutcomeOf(drawn);
    }
    if (report) {
        *report = found;
    }
    return outcome;
}

DrawOutcome RenderSnapshot(const DrawSnapshot& snapshot, CRasterBitmap& bitmap,
                           DrawContext& context, TextDrawReport* report, CRasterWatcher* watcher) {
    // A new bitmap is white.
    bitmap = CRasterBitmap(snapshot.width, snapshot.height, snapshot.bitsPerPixel);
    CRasterTarget target(bitmap, snapshot.logPixels);
    target.SetWatcher(watcher, CGrowingPicture::kLinesPerLook);
    CDC dc(&target);
    if (snapshot.ground == DrawSnapshot::Ground::Framed) {
        // A new device context maps one logical unit to one pixel: this is in device units.
        dc.Rectangle(0, 0, snapshot.width, snapshot.height);
    }
    if (snapshot.textSystem) {
        return DrawTextSystem(*snapshot.textSystem, snapshot.view, snapshot.fitView, dc,
                              snapshot.width, snapshot.height, context, report, 0, 0,
                              snapshot.measureMemo.get());
    }
    CLSystem picture = snapshot.picture;
    MapPictureToArea(dc, picture.m_scale, snapshot.width, snapshot.height);
    return OutcomeOfDraw(picture.Draw(dc, context), context);
}
