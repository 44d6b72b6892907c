// The draws of text systems that the window, the export and the print share: the snapshot
// tells one view from another by its bits, a fitted draw reports the view it found and draws
// what a draw in that view draws, and a page takes the part of the plane the window shows.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QSignalSpy>
#include <cmath>
#include <limits>
#include <memory>

#include "zorvik/device/CRasterBitmap.h"
#include "zorvik/engine/DrawContext.h"
#include "zorvik/engine/TextSystem.h"
#include "zorvik/view/CScreenDraw.h"
#include "zorvik/view/CZorvikView.h"
#include "zorvik/view/DrawSnapshot.h"

namespace {

using zorvik::engine::ViewDefinition;

// The quadratic Koch curve: F -> F+F-F-F+F with right angles.
std::shared_ptr<const zorvik::engine::CompiledSystem> Compiled(std::u32string axiom,
                                                               std::int64_t depth) {
    zorvik::engine::SystemDefinition system;
    system.name = "test";
    system.axiom = std::move(axiom);
    system.angle = 90.0;
    system.depth = depth;
    zorvik::engine::RuleDefinition rule;
    rule.predecessor = U'F';
    rule.successor = std::u32string(U"F+F-F-F+F");
    system.rules.push_back(std::move(rule));
    zorvik::engine::CompileResult compiled = zorvik::engine::CompileSystem(system);
    EXPECT_FALSE(compiled.error) << compiled.error->message;
    return compiled.system;
}

// The picture of a compiled system, in view or (without one) to be fitted.
std::shared_ptr<const zorvik::engine::Picture> TextPicture(
    std::shared_ptr<const zorvik::engine::CompiledSystem> system,
    std::optional<ViewDefinition> view = std::nullopt,
    std::shared_ptr<zorvik::engine::PictureCache> cache = nullptr) {
    return zorvik::engine::ChoosePicture(zorvik::engine::SystemDefinition{}, std::move(system),
                                         view, std::move(cache))
        .picture;
}

// Fitted to the area by every draw, as the window shows a system without a view.
DrawSnapshot TextSnapshot(std::shared_ptr<const zorvik::engine::CompiledSystem> system,
                          std::shared_ptr<zorvik::engine::PictureCache> cache = nullptr) {
    DrawSnapshot snapshot;
    snapshot.width = 160;
    snapshot.height = 120;
    snapshot.picture = TextPicture(std::move(system), std::nullopt, std::move(cache));
    snapshot.fitted = true;
    return snapshot;
}

DrawSnapshot InView(std::shared_ptr<const zorvik::engine::CompiledSystem> system,
                    const ViewDefinition& view) {
    DrawSnapshot snapshot = TextSnapshot(nullptr);
    snapshot.fitted = false;
    snapshot.picture = TextPicture(std::move(system), view);
    return snapshot;
}

bool SamePixels(const CRasterBitmap& a, const CRasterBitmap& b) {
    if (a.Width() != b.Width() || a.Height() != b.Height()) {
        return false;
    }
    for (int y = 0; y < a.Height(); ++y) {
        if (!std::equal(a.Row(y), a.Row(y) + a.Width(), b.Row(y))) {
            return false;
        }
    }
    return true;
}

TEST(TextDrawTest, SnapshotsOfTextSystemsDifferByTheSystemTheViewAndTheFit) {
    const auto system = Compiled(U"F", 2);
    const DrawSnapshot fitted = TextSnapshot(system);
    EXPECT_TRUE(fitted.SameAs(TextSnapshot(system)));
    EXPECT_FALSE(fitted.SameAs(TextSnapshot(Compiled(U"F", 2))));  // another compilation

    const DrawSnapshot inView = InView(system, {0.0, 0.0, 10.0});
    EXPECT_FALSE(inView.SameAs(fitted));
    EXPECT_TRUE(inView.SameAs(InView(system, {0.0, 0.0, 10.0})));
    EXPECT_FALSE(InView(system, {-0.0, 0.0, 10.0}).SameAs(inView));
    const DrawSnapshot nan = InView(system, {0.0, 0.0, std::numeric_limits<double>::quiet_NaN()});
    EXPECT_TRUE(nan.SameAs(nan)) << "an unchanged view is never drawn again";
    DrawSnapshot picture = fitted;
    picture.picture = zorvik::engine::FrcPicture(BuiltInPicture());
    EXPECT_FALSE(picture.SameAs(fitted));
    EXPECT_FALSE(fitted.SameAs(picture));
}

TEST(TextDrawTest, AFittedDrawReportsItsViewAndDrawsWhatThatViewDraws) {
    const auto system = Compiled(U"F", 2);
    DrawContext context;
    CRasterBitmap fittedBitmap;
    DrawReport report;
    ASSERT_TRUE(RenderSnapshot(TextSnapshot(system), fittedBitmap, context, &report));
    ASSERT_TRUE(report.measured);
    EXPECT_FALSE(report.error);
    EXPECT_EQ(report.segments.ToString(), "25");
    EXPECT_EQ(report.moves.ToString(), "0");
    EXPECT_GT(report.view.width, 0.0);

    CRasterBitmap viewBitmap;
    DrawContext other;
    ASSERT_TRUE(RenderSnapshot(InView(system, report.view), viewBitmap, other, nullptr));
    EXPECT_TRUE(SamePixels(fittedBitmap, viewBitmap));

    // Another view draws other pixels.
    ViewDefinition wider = report.view;
    wider.width *= 2.0;
    CRasterBitmap widerBitmap;
    ASSERT_TRUE(RenderSnapshot(InView(system, wider), widerBitmap, other, nullptr));
    EXPECT_FALSE(SamePixels(fittedBitmap, widerBitmap));
}

TEST(TextDrawTest, APageShowsThePartOfThePlaneTheWindowShows) {
    const ViewDefinition view{3.0, -2.0, 40.0};
    struct Case {
        int width, height, pageWidth, pageHeight;
        double pageViewWidth;
    };
    const Case cases[] = {
        {400, 300, 400, 300, 40.0},  // the same shape
        {400, 300, 800, 600, 40.0},  // larger, the same shape
        {400, 300, 300, 600, 40.0},  // a taller page: the width goes across
        {400, 300, 900, 300, 90.0},  // a wider page: the height (30 steps) from top to bottom
        {400, 300, 0, 300, 40.0},    // no page: the window's view
        {0, 300, 900, 300, 40.0},    // no window: the same
    };
    for (const Case& c : cases) {
        const ViewDefinition page =
            zorvik::engine::PageView(view, c.width, c.height, c.pageWidth, c.pageHeight);
        EXPECT_DOUBLE_EQ(page.width, c.pageViewWidth) << c.pageWidth << "x" << c.pageHeight;
        EXPECT_EQ(page.centreX, view.centreX);
        EXPECT_EQ(page.centreY, view.centreY);
    }
}

}  // namespace

namespace {

// A stochastic plant deep enough that its draw is still running when the events of the draw
// before it are handled.
std::shared_ptr<const zorvik::engine::CompiledSystem> SlowSystem() {
    zorvik::engine::SystemDefinition system;
    system.name = "slow";
    system.axiom = std::u32string(U"F");
    system.angle = 25.7;
    system.depth = 8;
    for (const char32_t* successor : {U"F[+F]F[-F]F", U"F[+F]F", U"F[-F]F"}) {
        zorvik::engine::RuleDefinition rule;
        rule.predecessor = U'F';
        rule.successor = std::u32string(successor);
        rule.probability = 1.0 / 3.0;
        system.rules.push_back(std::move(rule));
    }
    zorvik::engine::CompileResult compiled = zorvik::engine::CompileSystem(system);
    EXPECT_FALSE(compiled.error) << compiled.error->message;
    return compiled.system;
}

// A draw that took over the tables of the one it follows is not stopped when that one's job,
// finished, is deleted (a paint adopts a quick draw, and a key starts the next at once).
TEST(TextDrawTest, TheNextDrawIsNotStoppedByTheEndOfTheDrawBefore) {
    CScreenDraw draw;
    const DrawSnapshot quick = TextSnapshot(Compiled(U"F", 1));
    ASSERT_TRUE(draw.Request(quick));
    draw.WaitBriefly(60000);
    ASSERT_NE(draw.Picture(), nullptr);
    const DrawSnapshot slow = TextSnapshot(SlowSystem());
    ASSERT_TRUE(draw.Request(slow));
    QSignalSpy finished(&draw, &CScreenDraw::drawFinished);
    // The deferred deletion of the quick draw's job runs here, while the slow one draws.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(finished.wait(60000));
    EXPECT_EQ(draw.ShownPicture(), slow.picture);
}

}  // namespace

namespace {

// A system's measure is taken once and kept for its next draws; a measure that was cancelled
// is not kept, so the next draw measures again.
TEST(TextDrawTest, TheMeasureOfASystemIsTakenOnceAndACancelledOneIsNotKept) {
    // Large enough that a measure looks at the cancel.
    const auto system = SlowSystem();
    DrawContext cancelled;
    cancelled.RequestCancel();
    ASSERT_FALSE(zorvik::engine::MeasureSystem(*system, cancelled).completed);

    // The pictures of one system share its measure through their cache.
    auto cache = std::make_shared<zorvik::engine::PictureCache>();
    EXPECT_FALSE(TextPicture(system, std::nullopt, cache)->Count(cancelled).outcome.IsCompleted());
    DrawContext fresh;
    const zorvik::engine::PictureCount first =
        TextPicture(system, std::nullopt, cache)->Count(fresh);
    ASSERT_TRUE(first.outcome.IsCompleted());
    // Kept: a draw that is cancelled already still has it.
    const zorvik::engine::PictureCount again =
        TextPicture(system, std::nullopt, cache)->Count(cancelled);
    EXPECT_TRUE(again.outcome.IsCompleted());
    EXPECT_EQ(again.segments, first.segments);
    const auto fit = TextPicture(system, std::nullopt, cache)->Fit({160, 120}, 8, cancelled);
    EXPECT_TRUE(fit.fitted) << "the box comes from the measure kept";

    // A fitted draw with the cache draws what one without it draws.
    const auto small = Compiled(U"F", 3);
    CRasterBitmap alone;
    DrawContext context;
    ASSERT_TRUE(RenderSnapshot(TextSnapshot(small), alone, context, nullptr));
    const DrawSnapshot snapshot =
        TextSnapshot(small, std::make_shared<zorvik::engine::PictureCache>());
    CRasterBitmap withMemo;
    CRasterBitmap fromMemo;
    ASSERT_TRUE(RenderSnapshot(snapshot, withMemo, context, nullptr));
    ASSERT_TRUE(RenderSnapshot(snapshot, fromMemo, context, nullptr));
    EXPECT_TRUE(SamePixels(alone, withMemo));
    EXPECT_TRUE(SamePixels(alone, fromMemo));
}

}  // namespace
