/*
 * Measures how the draw of one fitted text snowflake grows with depth, with and without tables
 * kept from earlier draws. The picture is chosen and fitted once per row, before the timing, so
 * only filling, mapping and drawing are measured, plus the making of a new context in cold rows.
 * The draw context is what separates the two kinds of row: warm ones pass the same one to every
 * draw, cold ones replace it first. The counters are read from the context used last.
 */
#include "BenchTextDeep.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "zorvik/device/CRasterBitmap.h"
#include "zorvik/device/CRasterTarget.h"
#include "zorvik/engine/DrawCache.h"
#include "zorvik/engine/DrawContext.h"
#include "zorvik/engine/Picture.h"
#include "zorvik/engine/SystemDefinition.h"

namespace {

using namespace zorvik::engine;

constexpr PictureArea kArea{800, 600};
constexpr int kFitMargin = 8;  // the renderer's

// The definition sets no view; the picture gets its place from the fit in FittedSnowflake.
SystemDefinition TextSnowflake(int depth) {
    SystemDefinition s;
    s.name = "snowflake";
    s.axiom = U"F++F++F";
    s.angle = 60.0;
    s.heading = 90.0;
    s.depth = depth;
    RuleDefinition rule;
    rule.predecessor = U'F';
    rule.successor = U"F-F++F-F";
    s.rules.push_back(rule);
    return s;
}

// The snowflake fitted to the area, as the renderer and the window's fit make it.
std::shared_ptr<const Picture> FittedSnowflake(int depth) {
    const PictureChoice chosen = ChoosePicture(TextSnowflake(depth), nullptr, std::nullopt,
                                               std::make_shared<PictureCache>());
    // This context serves the fit only and ends here, so the first warm draw starts with a context
    // of its own.
    DrawContext context;
    return chosen.picture->Fit(kArea, kFitMargin, context).fitted;
}

void SetCounters(benchmark::State& state, const DrawContext& context) {
    const DrawStatistics& stats = context.Statistics();
    state.counters["visited"] = static_cast<double>(stats.symbolsVisited);
    state.counters["skipped"] = static_cast<double>(stats.expansionsSkipped);
    state.counters["collapsed"] = static_cast<double>(stats.expansionsCollapsed);
    state.counters["covered"] = static_cast<double>(stats.expansionsCovered);
    state.counters["sent"] = static_cast<double>(stats.segmentsSent);
    state.counters["memo"] = static_cast<double>(stats.effectsMemoised);
    state.counters["nearPixels"] = static_cast<double>(stats.piecesDrawnNearPixels);
    state.counters["pixelVisits"] = static_cast<double>(stats.pixelScaleVisits);
    state.counters["firstExit"] = static_cast<double>(stats.expansionsFirstExit);
    state.counters["byExits"] = static_cast<double>(stats.expansionsByExits);
    state.counters["byCrossings"] = static_cast<double>(stats.expansionsByCrossings);
}

// A draw into a white 800x600 raster. Warm: the context (and its cache of tables) is the same
// from one draw to the next, as the window's redraws keep the document's; cold: a fresh one
// each time, as an export's.
void TextDeep(benchmark::State& state, int depth, bool warm) {
    const std::shared_ptr<const Picture> picture = FittedSnowflake(depth);
    CRasterBitmap bitmap(kArea.width, kArea.height);
    // Held by pointer so that a cold iteration can swap in a new context. Warm iterations keep
    // this one to the end.
    auto kept = std::make_unique<DrawContext>();
    for (auto _ : state) {
        if (!warm) {
            kept = std::make_unique<DrawContext>();
        }
        // Needed in warm rows too: ink left by the draw before could let pieces be skipped as
        // covered, and the row would time less work.
        bitmap.Fill(CRasterBitmap::kWhite);
        CRasterTarget target(bitmap);
        CDC dc(&target);
        picture->Map(dc, kArea);
        picture->Draw(dc, kArea, *kept);
        benchmark::DoNotOptimize(bitmap.Row(0));
    }
    SetCounters(state, *kept);
}

}  // namespace

void RegisterTextDeepBenchmarks() {
    for (int depth : {10, 20, 30, 50, 100}) {
        for (bool warm : {false, true}) {
            // Gives names such as text-deep/cold/snowflake/10, ten rows for five depths.
            const std::string name = std::string("text-deep/") + (warm ? "warm" : "cold") +
                                     "/snowflake/" + std::to_string(depth);
            benchmark::RegisterBenchmark(name.c_str(), TextDeep, depth, warm)
                ->Unit(benchmark::kMillisecond);
        }
    }
}
