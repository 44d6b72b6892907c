/*
 * Draws a picture into a device context, and renders a whole snapshot into a fresh bitmap by way
 * of that same draw. The path is count, fit if asked, map, shift, draw; a count or fit that does
 * not complete ends it early with its own outcome. What is learned on the way gathers in one
 * report, which the caller receives however the draw ends.
 */
#include "zorvik/view/DrawSnapshot.h"

#include "zorvik/device/CDC.h"
#include "zorvik/device/CRasterBitmap.h"
#include "zorvik/device/CRasterTarget.h"
#include "zorvik/engine/DrawContext.h"
#include "zorvik/engine/FitPicture.h"
#include "zorvik/view/CGrowingPicture.h"

// Two present pictures are compared by content, so separately built equal ones match; if either is
// null, only two nulls match.
bool DrawSnapshot::SameAs(const DrawSnapshot& other) const {
    const bool samePicture =
        picture && other.picture ? picture->SameAs(*other.picture) : picture == other.picture;
    return samePicture && fitted == other.fitted && width == other.width &&
           height == other.height && bitsPerPixel == other.bitsPerPixel &&
           logPixels == other.logPixels && ground == other.ground;
}

DrawOutcome DrawPicture(const std::shared_ptr<const zorvik::engine::Picture>& picture, bool fitted,
                        CDC& dc, zorvik::engine::PictureArea area, DrawContext& context,
                        DrawReport* report, CPoint corner) {
    DrawReport found;
    // A stochastic picture shown where it stands draws without its exact counts, which would
    // take the whole expansion the draw leaves out: its expected counts stand for them.
    const std::optional<zorvik::engine::PictureCount> expected =
        fitted ? std::nullopt : picture->ExpectedCount();
    const zorvik::engine::PictureCount count = expected ? *expected : picture->Count(context);
    found.measured = count.outcome.IsCompleted();
    found.expected = count.expected;
    found.beyond = count.beyond;
    found.segments = count.segments;
    found.moves = count.moves;
    // A count that was stopped proves nothing about emptiness, so this stays false unless the
    // count completed.
    found.drewNothing = found.measured && count.segments.Sign() == 0;
    const auto finish = [&found, report](DrawOutcome outcome) {
        if (outcome.kind == DrawOutcome::Kind::Failed) {
            found.error = outcome;
        }
        if (report) {
            *report = found;
        }
        return outcome;
    };
    if (!found.measured) {
        return finish(count.outcome);
    }
    std::shared_ptr<const zorvik::engine::Picture> placed = picture;
    if (fitted) {
        const zorvik::engine::PictureFitResult fit = picture->Fit(area, kDefaultFitMargin, context);
        // A fit that completes but finds nothing ends here as completed, with no placed picture in
        // the report.
        if (!fit.outcome.IsCompleted() || fit.nothing || !fit.fitted) {
            return finish(fit.outcome);  // stopped, or nothing to draw
        }
        placed = fit.fitted;
    }
    found.placed = placed;
    found.view = placed->Placement().view.value_or(zorvik::engine::ViewDefinition{});
    placed->Map(dc, area);
    const CPoint origin = dc.GetViewportOrg();
    // Adds the corner to the origin in force after mapping instead of replacing it: origin (300,
    // 200) with corner (40, 25) gives (340, 225).
    dc.SetViewportOrg(origin.x + corner.x, origin.y + corner.y);
    return finish(placed->Draw(dc, area, context));
}

DrawOutcome RenderSnapshot(const DrawSnapshot& snapshot, CRasterBitmap& bitmap,
                           DrawContext& context, DrawReport* report, CRasterWatcher* watcher) {
    // A new bitmap is white.
    bitmap = CRasterBitmap(snapshot.width, snapshot.height, snapshot.bitsPerPixel);
    CRasterTarget target(bitmap, snapshot.logPixels);
    target.SetWatcher(watcher, CGrowingPicture::kLinesPerLook);
    CDC dc(&target);
    // The frame must come before the picture, whose mapping would change what these coordinates
    // mean.
    if (snapshot.ground == DrawSnapshot::Ground::Framed) {
        // A new device context maps one logical unit to one pixel: this is in device units.
        dc.Rectangle(0, 0, snapshot.width, snapshot.height);
    }
    // Having no picture counts as a completed draw; the caller's report is left untouched.
    if (!snapshot.picture) {
        return DrawOutcome::Done();
    }
    return DrawPicture(snapshot.picture, snapshot.fitted, dc, {snapshot.width, snapshot.height},
                       context, report);
}
