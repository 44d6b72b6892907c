// A text system's tables (its effects, vectors and bracket profiles) kept in a draw context's
// cache from one draw to the next: the later draws send the segments a draw with fresh tables
// sends, for the same system only. And draws whose positions pass 64 bits, each size of the
// exact integers (inline limbs, the heap), give the bytes of the draw that leaves nothing out.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "TextSystemFixtures.h"
#include "zorvik/device/CRasterBitmap.h"
#include "zorvik/device/CRasterTarget.h"
#include "zorvik/device/CRecordingDC.h"
#include "zorvik/engine/DrawContext.h"
#include "zorvik/engine/MemoryBound.h"
#include "zorvik/engine/TextSystem.h"

namespace {

using namespace zorvik::engine;
using zorvik::testing::Abop;
using zorvik::testing::Fractint;

// A recorder that reports a clip box (a quarter of the view about its centre) and allows
// leaving out what lies outside it: the draw then applies the memo's effects whole.
class ClippedRecorder : public CRecordingDC {
public:
    int GetClipBox64(CRect64* logical) const override {
        *logical = {-kViewLogicalWidth / 4, -kViewLogicalWidth / 4, kViewLogicalWidth / 4,
                    kViewLogicalWidth / 4};
        return SIMPLEREGION;
    }
    SegmentSinkInfo GetSegmentSinkInfo() const override { return {true, false, nullptr}; }
};

struct Recorded {
    std::vector<CRecordingDC::Segment> segments;
    DrawStatistics statistics;
};

Recorded Record(const CompiledSystem& system, const ViewDefinition& view, DrawContext& context) {
    ClippedRecorder recorder;
    MapViewToArea(recorder, view, 400, 300);
    EXPECT_TRUE(DrawSystem(system, recorder, view, context).IsCompleted());
    return Recorded{recorder.Segments(), context.Statistics()};
}

std::shared_ptr<const CompiledSystem> Compile(const SystemDefinition& definition) {
    CompileResult compiled = CompileSystem(definition);
    EXPECT_TRUE(compiled.system);
    return compiled.system;
}

TEST(TextTables, KeptTablesServeTheNextDrawsOfTheirSystem) {
    const auto koch = Compile(Abop("F+F+F+F", {"F->F+F-F-FF+F+F-F"}, 90, 4));
    const auto snowflake = Compile(Abop("F++F++F", {"F->F-F++F-F"}, 60, 6));
    // Views the window passes through: fitted, moved, zoomed in on a corner.
    const ViewDefinition views[] = {{0.0, 0.0, 700.0}, {120.0, -40.0, 700.0}, {30.0, 30.0, 90.0}};
    DrawContext kept;
    const CompiledSystem* previous = nullptr;
    for (const auto* system : {koch.get(), snowflake.get(), koch.get()}) {
        for (const ViewDefinition& view : views) {
            SCOPED_TRACE(view.width);
            const Recorded again = Record(*system, view, kept);
            DrawContext fresh;
            const Recorded alone = Record(*system, view, fresh);
            ASSERT_FALSE(alone.segments.empty());
            EXPECT_EQ(again.segments, alone.segments);
            if (system == previous) {
                // The effects were there: no piece was run from the origin again.
                EXPECT_LT(again.statistics.symbolsVisited, alone.statistics.symbolsVisited);
            }
            previous = system;
        }
    }
}

// The bracketed plant along fractint's degree heading, turned by a degree of no whole fraction
// of a circle, its step scaled to 10^300: at depth 185 some 34000 distinct pieces, each effect
// holding numbers of about a thousand bits on the heap. Counted by their entries alone, two
// generations of them would pass an eighth of the draw's memory bound; counted with those
// numbers, the memo a document keeps stays within it.
TEST(TextTables, AKeptMemoStaysWithinItsBound) {
    std::string scale;
    for (int i = 0; i < 50; ++i) {
        scale += "@1000000";
    }
    const auto plant = Compile(Fractint(scale + "D", {"D->D[\\25.7D]D[/25.7D]D"}, 6, 185));
    DrawContext context;
    const TextMeasure m = MeasureSystem(*plant, context);
    ASSERT_TRUE(m.completed);
    ASSERT_TRUE(m.bounds);
    EXPECT_TRUE(m.bounds->maxY.OnHeap());
    const DrawStatistics& stats = context.Statistics();
    EXPECT_GT(stats.memoRestarts, 0u);
    EXPECT_GT(stats.peakTableBytes, kDrawMemoryBound / 32);  // it filled a generation
    EXPECT_LE(stats.peakTableBytes, kDrawMemoryBound / 8);
}

// A draw into a raster that may leave out what it cannot show, or one that leaves nothing out.
class UnskippingDC : public CDC {
public:
    using CDC::CDC;
    SegmentSinkInfo GetSegmentSinkInfo() const override { return {}; }
};

std::vector<std::uint8_t> RasterBytes(const CompiledSystem& system, const ViewDefinition& view,
                                      bool plain, DrawStatistics& statistics) {
    constexpr int kWidth = 160;
    constexpr int kHeight = 120;
    CRasterBitmap bitmap(kWidth, kHeight);
    bitmap.Fill(CRasterBitmap::kWhite);
    CRasterTarget target(bitmap);
    UnskippingDC plainDC(&target);
    CDC skippingDC(&target);
    CDC& dc = plain ? static_cast<CDC&>(plainDC) : skippingDC;
    MapViewToArea(dc, view, kWidth, kHeight);
    DrawContext context;
    EXPECT_TRUE(DrawSystem(system, dc, view, context).IsCompleted());
    statistics = context.Statistics();
    std::vector<std::uint8_t> bytes;
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            bytes.push_back(bitmap.PixelColour(x, y).red);
        }
    }
    return bytes;
}

// The snowflake with its step scaled up (fractint's @) so that its positions need two, three
// and four limbs, and past 256 bits the heap (colour 1: fractint's first colour is the white
// of the background): fitted and zoomed in, the skipping draw sets the bytes the plain one sets.
TEST(TextTables, WidePositionsDrawTheBytesOfThePlainDraw) {
    for (const int millions : {3, 6, 9, 12}) {
        std::string scale;
        for (int i = 0; i < millions; ++i) {
            scale += "@1000000";
        }
        SCOPED_TRACE(scale);
        const auto system = Compile(Fractint("C1" + scale + "F++F++F", {"F->F-F++F-F"}, 6, 7));
        DrawContext context;
        const TextFit fit = FitSystemToArea(*system, 160, 120, 4, context);
        ASSERT_TRUE(fit.measured);
        ViewDefinition zoomed = fit.view;
        zoomed.width /= 9.0;
        zoomed.centreX -= fit.view.width / 3.0;
        for (const ViewDefinition& view : {fit.view, zoomed}) {
            DrawStatistics skipping;
            DrawStatistics plain;
            const auto drawn = RasterBytes(*system, view, false, skipping);
            EXPECT_EQ(drawn, RasterBytes(*system, view, true, plain));
            EXPECT_GT(skipping.expansionsSkipped, 0u);
            EXPECT_GT(plain.segmentsSent, 100u);
        }
    }
}

}  // namespace
