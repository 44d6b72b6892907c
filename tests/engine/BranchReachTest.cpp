// A bracketed branch that the device cannot show (outside the clip box, inside one pixel, or on
// pixels all of its pen) is left out by its reach, without being expanded: the picture must be
// the bytes of a draw that expands everything, and a clipped recorder must see the segments in
// view that a recorder of everything sees.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

#include "BranchReach.h"
#include "TestRecorders.h"
#include "TextSystemFixtures.h"
#include "zorvik/device/CRasterBitmap.h"
#include "zorvik/device/CRasterTarget.h"
#include "zorvik/device/CRecordingDC.h"
#include "zorvik/engine/DrawContext.h"
#include "zorvik/engine/TextSystem.h"

namespace {

using namespace zorvik::engine;
using zorvik::testing::Abop;
using zorvik::testing::ClippedRecorder;
using zorvik::testing::Fractint;
using zorvik::testing::ProgressRecorder;
using Segment = CRecordingDC::Segment;

// A device context over a raster that may leave nothing out: the plain draw.
class UnskippingDC : public CDC {
public:
    using CDC::CDC;
    SegmentSinkInfo GetSegmentSinkInfo() const override { return {}; }
};

struct Raster {
    int width = 120;
    int height = 90;
    int logPixels = 96;
    int firstRow = 0;
    int rows = 90;
};

struct Drawn {
    std::vector<RasterColour> pixels;
    DrawStatistics statistics;
};

Drawn DrawRaster(const CompiledSystem& system, const ViewDefinition& view, const Raster& r,
                 bool plain) {
    CRasterBitmap bitmap(r.width, r.rows);
    bitmap.Fill(CRasterBitmap::kWhite);
    CRasterTarget target(bitmap, r.logPixels, r.firstRow);
    UnskippingDC plainDC(&target);
    CDC skippingDC(&target);
    CDC& dc = plain ? static_cast<CDC&>(plainDC) : skippingDC;
    MapViewToArea(dc, view, r.width, r.height);
    DrawContext context;
    Drawn drawn;
    EXPECT_TRUE(DrawSystem(system, dc, view, context).IsCompleted());
    drawn.statistics = context.Statistics();
    for (int y = 0; y < bitmap.Height(); ++y) {
        for (int x = 0; x < bitmap.Width(); ++x) {
            drawn.pixels.push_back(bitmap.PixelColour(x, y));
        }
    }
    return drawn;
}

bool Touches(const Segment& s, const CRect64& box) {
    return std::max(s.from.x, s.to.x) >= box.left && std::min(s.from.x, s.to.x) <= box.right &&
           std::max(s.from.y, s.to.y) >= box.top && std::min(s.from.y, s.to.y) <= box.bottom;
}

std::vector<Segment> InBox(const std::vector<Segment>& all, const CRect64& box) {
    std::vector<Segment> in;
    std::copy_if(all.begin(), all.end(), std::back_inserter(in),
                 [&box](const Segment& s) { return Touches(s, box); });
    return in;
}

// Draws the system in view both ways into a raster and into recorders; the statistics of the
// draws that may leave branches out, summed.
DrawStatistics ExpectSameDrawing(const CompiledSystem& system, const ViewDefinition& view,
                                 const Raster& raster) {
    const Drawn skipping = DrawRaster(system, view, raster, false);
    const Drawn plain = DrawRaster(system, view, raster, true);
    EXPECT_EQ(plain.statistics.branchesSkipped, 0u);
    std::size_t differing = 0;
    for (std::size_t i = 0; i < plain.pixels.size(); ++i) {
        differing += !(skipping.pixels[i] == plain.pixels[i]);
    }
    EXPECT_EQ(differing, 0u);

    // The recorders see the logical units of the raster's mapping; the clip box is the area's.
    CRecordingDC everything;
    MapViewToArea(everything, view, raster.width, raster.height);
    DrawContext plainContext;
    EXPECT_TRUE(DrawSystem(system, everything, view, plainContext).IsCompleted());
    CRasterBitmap area(raster.width, raster.height);
    CRasterTarget areaTarget(area);
    CDC probe(&areaTarget);
    MapViewToArea(probe, view, raster.width, raster.height);
    CRect64 box{};
    EXPECT_EQ(probe.GetClipBox64(&box), SIMPLEREGION);
    ClippedRecorder clipped(box);
    MapViewToArea(clipped, view, raster.width, raster.height);
    DrawContext clippedContext;
    EXPECT_TRUE(DrawSystem(system, clipped, view, clippedContext).IsCompleted());
    EXPECT_EQ(InBox(clipped.Segments(), box), InBox(everything.Segments(), box));

    DrawStatistics s = skipping.statistics;
    s.branchesSkipped += clippedContext.Statistics().branchesSkipped;
    return s;
}

// A random word of the letters; brackets mostly matched, sometimes not (a ']' of nothing, a '['
// never closed), which a branch's reach must see.
std::string RandomWord(std::mt19937& rng, const std::string& letters, int length) {
    std::string word;
    int open = 0;
    for (int i = 0; i < length; ++i) {
        const char c = letters[rng() % letters.size()];
        if (c == ']' && open == 0 && rng() % 4 != 0) {
            continue;
        }
        open += c == '[' ? 1 : (c == ']' ? -1 : 0);
        // A widening is undone in the same word, so pens stay a few pixels wide at any depth.
        word += c == '_' ? std::string("_F!") : std::string(1, c);
    }
    if (rng() % 5 != 0) {
        word += std::string(static_cast<std::size_t>(std::max(open, 0)), ']');
    }
    return word;
}

// The most a unit test draws: depths are raised while the picture stays below this many
// segments, and its expansion below twenty times as many symbols.
constexpr std::uint64_t kSegmentBudget = 30000;

SystemDefinition AsDeepAsTheBudget(SystemDefinition s) {
    for (std::int64_t depth = 1; depth <= 10; ++depth) {
        SystemDefinition deeper = s;
        deeper.depth = depth;
        const auto compiled = CompileSystem(deeper);
        if (!compiled.system) {
            break;
        }
        DrawContext context;
        const TextMeasure m = MeasureSystem(*compiled.system, context);
        if (!m.completed || m.segments > ExactInteger(static_cast<std::int64_t>(kSegmentBudget)) ||
            context.Statistics().symbolsVisited > 20 * kSegmentBudget) {
            break;
        }
        s.depth = depth;
    }
    return s;
}

// A view zoomed into the picture (where branches leave the view), and the fitted one.
std::vector<ViewDefinition> Views(std::mt19937& rng, const CompiledSystem& system,
                                  const Raster& raster) {
    DrawContext context;
    const TextFit fit = FitSystemToArea(system, raster.width, raster.height, 4, context);
    if (!fit.measured) {
        return {};
    }
    std::uniform_real_distribution<double> shift(-0.45, 0.45);
    const ViewDefinition& f = fit.view;
    const ViewDefinition zoomed{f.centreX + shift(rng) * f.width, f.centreY + shift(rng) * f.width,
                                f.width / (2.0 + static_cast<double>(rng() % 30))};
    return {f, zoomed};
}

const Raster kRasters[] = {
    {120, 90, 96, 0, 90},
    {97, 131, 192, 0, 131},  // pens of more device pixels
    {120, 90, 96, 23, 31},   // a band of rows
};

// Random stochastic systems, with pens changing in half of them, drawn for several seeds in the
// fitted view and zoomed in.
TEST(BranchReach, RandomStochasticSystemsDrawTheBytesOfThePlainDraw) {
    std::mt19937 rng(20270103);
    const double angles[] = {90.0, 60.0, 45.0, 25.7, 22.5, 72.0};
    std::uint64_t skipped = 0;
    int drawn = 0;
    for (int trial = 0; trial < 40; ++trial) {
        const bool pens = trial % 2 == 1;
        const std::string letters = pens ? "FFFFFfX+-+-[[]];,_!" : "FFFFFfX+-+-[[]]";
        std::vector<std::string> rules;
        const int choices = 2 + static_cast<int>(rng() % 2);
        const char* const chances[] = {choices == 2 ? "0.5" : "0.3", choices == 2 ? "0.5" : "0.3",
                                       "0.4"};
        for (int k = 0; k < choices; ++k) {
            rules.push_back("F->" + RandomWord(rng, letters, 3 + static_cast<int>(rng() % 9)) +
                            ":" + chances[k]);
        }
        rules.push_back("X->" + RandomWord(rng, letters, 2 + static_cast<int>(rng() % 7)));
        SystemDefinition s = Abop("F[X]F", rules, angles[rng() % std::size(angles)], 1);
        s = AsDeepAsTheBudget(s);
        std::string label = "depth " + std::to_string(s.depth);
        for (const std::string& r : rules) {
            label += " " + r;
        }
        SCOPED_TRACE(label);
        const Raster& raster = kRasters[trial % 3];
        for (std::uint32_t seed : {1u, 2u, 977u}) {
            s.seed = seed;
            const auto compiled = CompileSystem(s);
            ASSERT_TRUE(compiled.system);
            for (const ViewDefinition& view : Views(rng, *compiled.system, raster)) {
                skipped += ExpectSameDrawing(*compiled.system, view, raster).branchesSkipped;
                ++drawn;
            }
        }
    }
    EXPECT_GT(drawn, 150);
    EXPECT_GT(skipped, 1000u);  // the rule fired
}

// Context-sensitive systems draw their rewritten word at depth 0: its branches are left out by
// the steps they hold. Deterministic systems of the fractint dialect scale steps by '@' inside
// branches: a factor below 1 keeps the reach, one above 1 makes the branch unbounded.
TEST(BranchReach, ContextSensitiveAndScaledBranchesDrawTheBytesOfThePlainDraw) {
    SystemDefinition signal =
        Abop("F1F1F1",
             {"0<0>0->0", "0<0>1->1[+F1F1]", "0<1>0->1", "0<1>1->1", "1<0>0->0", "1<0>1->1F1",
              "1<1>0->0", "1<1>1->0", "*<+>*->-", "*<->*->+"},
             22.5, 30);
    signal.ignoreSymbols = U"+-F";
    const SystemDefinition systems[] = {
        signal,
        Abop("F", {"F<F->F[+F]F", "F->F[-F][+F]F"}, 25, 6),
        Fractint("F", {"F=F[+@.6F][-@.5F]@.9F"}, 14, 7),
        Fractint("F", {"F=F[+@.6F][-@1.5F]F", "G=[@2G]F"}, 12, 5),
        Fractint("X", {"X=C1F[+@Q2X]C2F[-X]FX", "F=FF"}, 16, 5),
    };
    std::mt19937 rng(5);
    std::uint64_t skipped = 0;
    for (const SystemDefinition& s : systems) {
        SCOPED_TRACE(s.name);
        const auto compiled = CompileSystem(s);
        ASSERT_TRUE(compiled.system);
        for (const Raster& raster : kRasters) {
            for (int i = 0; i < 4; ++i) {
                for (const ViewDefinition& view : Views(rng, *compiled.system, raster)) {
                    skipped += ExpectSameDrawing(*compiled.system, view, raster).branchesSkipped;
                }
            }
        }
    }
    EXPECT_GT(skipped, 100u);
}

// The stochastic plant zoomed on its root: the branches that cannot reach the view are left out,
// and so is the rest of the plant once its reach cannot come back to the view; what is expanded
// is mostly the trunk, whose end must be known.
TEST(BranchReach, TheZoomedStochasticPlantExpandsOnlyItsTrunk) {
    SystemDefinition s =
        Abop("F", {"F->F[+F]F[-F]F:0.33", "F->F[+F]F:0.33", "F->F[-F]F:0.34"}, 25.7, 12);
    const auto compiled = CompileSystem(s);
    Raster raster{200, 150, 96, 0, 150};
    const ViewDefinition view{0, 0, 40};
    const DrawStatistics skipping = ExpectSameDrawing(*compiled.system, view, raster);
    const Drawn plain = DrawRaster(*compiled.system, view, raster, true);
    EXPECT_GT(skipping.branchesSkipped, 0u);
    // The plain draw reads all 10.8 million symbols; the trunk is at most 3^12 steps.
    EXPECT_GT(plain.statistics.symbolsVisited, 10'000'000u);
    EXPECT_LT(skipping.symbolsVisited, 600'000u);
}

// The expected steps are the probabilities' weighted sums: for the plant (5 steps with
// probability 0.33, 3 with 0.67 at each level), 3.66^d; for a deterministic system its count.
TEST(BranchReach, ExpectedStepsAreThoseOfTheProbabilities) {
    const auto stochastic = CompileSystem(
        Abop("F", {"F->F[+F]F[-F]F:0.33", "F->F[+F]F:0.33", "F->F[-F]F:0.34"}, 25.7, 8));
    BranchReach plant(*stochastic.system, 8);
    ASSERT_TRUE(plant.Known());
    for (std::int64_t d = 0; d <= 8; ++d) {
        EXPECT_NEAR(plant.ExpectedSteps(stochastic.system->axiom, d), std::pow(3.66, d),
                    1e-9 * std::pow(3.66, d));
    }
    const auto koch = CompileSystem(Abop("F+F+F+F", {"F->F+F-F-FF+F+F-F", "f->ff"}, 90, 6));
    BranchReach exact(*koch.system, 6);
    DrawContext context;
    const TextMeasure m = MeasureSystem(*koch.system, context);
    EXPECT_EQ(exact.ExpectedSteps(koch.system->axiom, 6), (m.segments + m.moves).ToDouble());
}

// The reach of a branch: its longest path of steps, its trunk restored at each ']', and no
// bound where its brackets do not balance or a step grows.
TEST(BranchReach, ABranchReachesAsFarAsItsLongestPath) {
    const auto compiled =
        CompileSystem(Fractint("A", {"A=F[F[FFF]F]GBEH", "B=F]", "E=[BF]", "H=[@2F]"}, 4, 3));
    const CompiledSystem& s = *compiled.system;
    BranchReach reach(s, 3);
    const Word& a = s.symbols[s.axiom.front()].successors.front();  // F [ F [ F F F ] F ] G
    const BranchBound* outer = reach.Branch(a, 1, 0);
    ASSERT_NE(outer, nullptr);
    EXPECT_EQ(outer->close, 9u);
    EXPECT_EQ(outer->inside.reach, 4.0);  // F then the inner FFF
    EXPECT_EQ(outer->inside.height, 1.0);
    EXPECT_EQ(outer->inside.segments, 5.0);
    const BranchBound* inner = reach.Branch(a, 3, 0);
    ASSERT_NE(inner, nullptr);
    EXPECT_EQ(inner->inside.reach, 3.0);
    EXPECT_EQ(reach.Branch(a, 2, 0), nullptr);  // not a '['
    // At depth 2: F and G have no rules, so the same.
    EXPECT_EQ(reach.Branch(a, 1, 2)->inside.reach, 4.0);
    const auto successor = [&s](char c) -> const Word& {
        for (const CompiledSymbol& symbol : s.symbols) {
            if (symbol.text == std::u32string(1, static_cast<char32_t>(c))) {
                return symbol.successors.front();
            }
        }
        throw std::logic_error("no such symbol");
    };
    // E's branch holds B, which closes a bracket it did not open: nothing bounds it once B is
    // rewritten; read as it is (depth 0) B is a symbol that does nothing.
    EXPECT_FALSE(reach.Branch(successor('E'), 0, 1)->inside.balanced);
    EXPECT_TRUE(reach.Branch(successor('E'), 0, 0)->inside.balanced);
    EXPECT_EQ(reach.Branch(successor('E'), 0, 0)->inside.reach, 1.0);
    // H's branch grows its step before drawing.
    EXPECT_TRUE(std::isinf(reach.Branch(successor('H'), 0, 0)->inside.reach));
}

// While a measure or a draw runs, its progress is the share of the steps behind the turtle:
// never ahead of the segments already sent, and behind by at most what one look spans.
TEST(BranchReach, ProgressIsTheShareOfTheStepsBehindTheTurtle) {
    const auto compiled = CompileSystem(Abop("F+F+F+F", {"F->F+F-F-FF+F+F-F"}, 90, 5));
    DrawContext context;
    ProgressRecorder recorder(context);
    ASSERT_TRUE(DrawSystem(*compiled.system, recorder, {0, 0, 100}, context).IsCompleted());
    const auto total = static_cast<double>(recorder.seen.size());  // 4 * 8^5: all sent
    ASSERT_EQ(total, 131072.0);
    // A look every 4096 symbols, each segment's symbol F with a turn or two between.
    constexpr double kLookSpan = 4096.0;
    for (std::size_t k = 0; k < recorder.seen.size(); ++k) {
        const auto behind = static_cast<double>(k);
        ASSERT_LE(recorder.seen[k], behind / total + 1e-12) << k;
        ASSERT_GE(recorder.seen[k], (behind - kLookSpan) / total - 1e-12) << k;
    }
}

// A draw that rewrites a context-sensitive word reports the rewriting as the first half of its
// progress; a draw of the word kept starts from nothing.
TEST(BranchReach, TheContextRewritingReportsTheFirstHalfOfTheProgress) {
    SystemDefinition s = Abop("F1F1F1",
                              {"0<0>0->0", "0<0>1->1[+F1F1]", "0<1>0->1", "0<1>1->1", "1<0>0->0",
                               "1<0>1->1F1", "1<1>0->0", "1<1>1->0", "*<+>*->-", "*<->*->+"},
                              22.5, 30);
    s.ignoreSymbols = U"+-F";
    const auto compiled = CompileSystem(s);
    for (const auto& [draw, low, high] : {std::tuple{0, 0.4, 0.5}, std::tuple{1, 0.0, 0.1}}) {
        SCOPED_TRACE(draw);
        DrawContext context;
        class FirstLine : public CRecordingDC {
        public:
            explicit FirstLine(const DrawContext& c) : m_context(c) {}
            bool LineTo(std::int64_t x, std::int64_t y) override {
                if (first < 0.0) {
                    first = m_context.Progress();
                }
                return CRecordingDC::LineTo(x, y);
            }
            double first = -1.0;

        private:
            const DrawContext& m_context;
        } recorder(context);
        ASSERT_TRUE(DrawSystem(*compiled.system, recorder, {0, 0, 100}, context).IsCompleted());
        EXPECT_GE(recorder.first, low);
        EXPECT_LT(recorder.first, high);
        EXPECT_EQ(context.Progress(), 1.0);
    }
}

}  // namespace
