/*
 * Times two ways of drawing the same zoomed text system into a raster: the engine, including its
 * compile, and a plain expansion that sends each segment with a MoveTo and a LineTo. Both take
 * their rules from KochIsland and their mapping from MapViewToArea, so the rows show the same
 * view. The plain path has to convert its points to logical units itself.
 */
#include "BenchTextSystems.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <string>

#include "PlainTextExpander.h"
#include "zorvik/device/CRasterBitmap.h"
#include "zorvik/device/CRasterTarget.h"
#include "zorvik/engine/DrawContext.h"
#include "zorvik/engine/TextSystem.h"

namespace {

using namespace zorvik::engine;

constexpr int kAreaWidth = 800;
constexpr int kAreaHeight = 600;
// The zoomed view: 40 steps across, near the island's start point, where the curve of every
// depth passes.
constexpr ViewDefinition kZoomedView{5.0, 10.0, 40.0};
// The word has 243,419 symbols at depth 5, the deepest the plain row expands; at depth 8 it would
// have about 124 million and pass this limit of 67 million.
constexpr std::size_t kPlainWordLimit = std::size_t{1} << 26;

SystemDefinition KochIsland(int depth) {
    SystemDefinition s;
    s.name = "quadratic Koch island";
    s.axiom = U"F+F+F+F";
    s.angle = 90.0;
    s.depth = depth;
    RuleDefinition rule;
    rule.predecessor = U'F';
    rule.successor = U"F+F-F-FF+F+F-F";
    s.rules.push_back(rule);
    return s;
}

double SegmentsOf(int depth) {
    // Four F's in the axiom, each becoming eight per level: 16,384 segments at depth 4, about 275
    // billion at depth 12.
    return 4.0 * std::pow(8.0, depth);
}

void TextViewZorvik(benchmark::State& state, int depth) {
    CRasterBitmap bitmap(kAreaWidth, kAreaHeight);
    for (auto _ : state) {
        // The whole draw as a repaint does it: compile, fresh tables, draw.
        const CompileResult compiled = CompileSystem(KochIsland(depth));
        bitmap.Fill(CRasterBitmap::kWhite);
        CRasterTarget target(bitmap);
        CDC dc(&target);
        MapViewToArea(dc, kZoomedView, kAreaWidth, kAreaHeight);
        DrawContext context;
        DrawSystem(*compiled.system, dc, kZoomedView, context);
        // Read inside the loop because the context lives for one iteration; the last draw's
        // figures remain.
        state.counters["sent"] = static_cast<double>(context.Statistics().segmentsSent);
        state.counters["memo"] = static_cast<double>(context.Statistics().effectsMemoised);
    }
    state.counters["segments"] = SegmentsOf(depth);
}

void TextViewPlain(benchmark::State& state, int depth) {
    const SystemDefinition system = KochIsland(depth);
    CRasterBitmap bitmap(kAreaWidth, kAreaHeight);
    // Logical units per engine unit: a distance of 40 steps comes out as kViewLogicalWidth.
    const double factor = static_cast<double>(kViewLogicalWidth) /
                          (kZoomedView.width * static_cast<double>(kUnitsPerStep));
    const mpz_class cx(std::round(kZoomedView.centreX * static_cast<double>(kUnitsPerStep)));
    const mpz_class cy(std::round(kZoomedView.centreY * static_cast<double>(kUnitsPerStep)));
    const auto logical = [&](const mpz_class& p, const mpz_class& c) {
        // Subtracting in big integers first keeps the difference exact; get_si then needs it to
        // fit a long.
        const mpz_class d = p - c;
        return std::llround(static_cast<double>(d.get_si()) * factor);
    };
    for (auto _ : state) {
        bitmap.Fill(CRasterBitmap::kWhite);
        CRasterTarget target(bitmap);
        CDC dc(&target);
        MapViewToArea(dc, kZoomedView, kAreaWidth, kAreaHeight);
        // Expanded anew in each iteration, so the rewriting is part of the measured time.
        const auto plain = zorvik::testing::ExpandPlainly(system, kPlainWordLimit, true);
        for (const auto& s : plain.drawn) {
            dc.MoveTo(logical(s.x0, cx), logical(s.y0, cy));
            dc.LineTo(logical(s.x1, cx), logical(s.y1, cy));
        }
    }
    state.counters["segments"] = SegmentsOf(depth);
}

}  // namespace

void RegisterTextSystemBenchmarks() {
    // Depth 4 is common to both rows and compares them directly; depth 12 is out of the plain
    // expander's reach.
    for (int depth : {4, 12}) {
        benchmark::RegisterBenchmark(
            ("text-view/zorvik/koch-island/" + std::to_string(depth)).c_str(), TextViewZorvik,
            depth)
            ->Unit(benchmark::kMillisecond);
    }
    for (int depth : {4, 5}) {
        benchmark::RegisterBenchmark(
            ("text-view/plain/koch-island/" + std::to_string(depth)).c_str(), TextViewPlain, depth)
            ->Unit(benchmark::kMillisecond);
    }
}
