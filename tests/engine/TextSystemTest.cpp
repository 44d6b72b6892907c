// The engine's text systems against the plain expander of the test support (whole words
// rewritten as strings, a turtle of GMP integers): counts, moves, bounds, the segments and pens
// sent, context, stochastic choice, skipping, errors and numbers past 64 bits.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "PlainTextExpander.h"
#include "TestRecorders.h"
#include "TextSystemFixtures.h"
#include "zorvik/core/Messages.h"
#include "zorvik/device/CRasterBitmap.h"
#include "zorvik/device/CRasterTarget.h"
#include "zorvik/device/CRecordingDC.h"
#include "zorvik/engine/DrawContext.h"
#include "zorvik/engine/TextSystem.h"

namespace {

using namespace zorvik::engine;
using zorvik::testing::Abop;
using zorvik::testing::ExpandPlainly;
using zorvik::testing::Fractint;
using zorvik::testing::PlainTextResult;
using zorvik::testing::ProgressRecorder;
using zorvik::testing::U32;

constexpr std::size_t kPlainLimit = 4'000'000;

std::shared_ptr<const CompiledSystem> Compile(const SystemDefinition& definition) {
    CompileResult compiled = CompileSystem(definition);
    EXPECT_FALSE(compiled.error) << (compiled.error ? compiled.error->message : "");
    return compiled.system;
}

std::string Str(const mpz_class& value) {
    return value.get_str(10);
}

struct Named {
    std::string label;
    SystemDefinition system;
};

// Systems that exercise each instruction: curves and islands with moves, plants with
// brackets, colour and width, half turns, unmatched brackets, draw: and move: symbols, and the
// fractint commands with their arguments.
std::vector<Named> DeterministicSystems() {
    std::vector<Named> out;
    out.push_back({"quadratic Koch island", Abop("F+F+F+F", {"F->F+F-F-FF+F+F-F"}, 90, 3)});
    out.push_back(
        {"islands and lakes",
         Abop("F+F+F+F", {"F->F+f-FF+F+F+FF+Ff+FF-f+FF-F-FF-Ff-FFF", "f->ffffff"}, 90, 2)});
    out.push_back({"bracketed plant", Abop("F", {"F->F[+F]F[-F]F"}, 25.7, 4)});
    out.push_back({"plant with X", Abop("X", {"X->F[+X]F[-X]+X", "F->FF"}, 20, 5)});
    out.push_back({"colour and width", Abop("A", {"A->F;[_+A]F,[-!A]|FA"}, 30, 4)});
    out.push_back({"unmatched open", Abop("F", {"F->F[+F"}, 45, 6)});
    out.push_back({"unmatched close", Abop("F]F", {"F->F]+F[-F"}, 60, 5)});
    out.push_back({"Unicode minus and digits", Abop("1", {"1->F\u22122+F1", "2->2F"}, 72, 5)});
    {
        SystemDefinition s = Abop("A+B", {"A->A-B+A", "B->BB"}, 60, 4);
        s.drawSymbols = U"A";
        s.moveSymbols = U"B";
        out.push_back({"draw and move symbols", s});
    }
    {
        SystemDefinition s = Abop("F", {"F->F-F++F-F"}, 60, 3);
        s.heading = 17.5;
        out.push_back({"heading of a fraction", s});
    }
    out.push_back({"fractint Koch", Fractint("F--F--F", {"F=F+F--F+F"}, 6, 3)});
    out.push_back({"fractint commands",
                   Fractint("c2fx", {"x=D\\30M/45d@.7x<3g!+F|-@iq2F>1", "f=F+f"}, 7, 4)});
    out.push_back(
        {"fractint step factors of nothing", Fractint("F@I0F@0F@-2F@Q.25F", {"F=F+F"}, 5, 2)});
    out.push_back({"fractint joined rules", Fractint("x", {"x=F[+x]", "x=-x", "F=fF"}, 8, 4)});
    return out;
}

void ExpectSameMeasure(const SystemDefinition& system, const std::string& label) {
    SCOPED_TRACE(label);
    const PlainTextResult plain = ExpandPlainly(system, kPlainLimit);
    ASSERT_TRUE(plain.ok);
    const auto compiled = Compile(system);
    ASSERT_TRUE(compiled);
    DrawContext context;
    const TextMeasure measure = MeasureSystem(*compiled, context);
    ASSERT_TRUE(measure.completed);
    EXPECT_EQ(measure.segments.ToString(), Str(plain.segments));
    EXPECT_EQ(measure.moves.ToString(), Str(plain.moves));
    ASSERT_EQ(measure.bounds.has_value(), plain.drew);
    if (plain.drew) {
        EXPECT_EQ(measure.bounds->minX.ToString(), Str(plain.minX));
        EXPECT_EQ(measure.bounds->maxX.ToString(), Str(plain.maxX));
        EXPECT_EQ(measure.bounds->minY.ToString(), Str(plain.minY));
        EXPECT_EQ(measure.bounds->maxY.ToString(), Str(plain.maxY));
    }
}

TEST(TextSystemAgainstPlain, CountsMovesAndBoundsOfDeterministicSystems) {
    for (const Named& n : DeterministicSystems()) {
        ExpectSameMeasure(n.system, n.label);
    }
}

// Records each segment with the pen it was drawn with.
class PenRecorder : public CRecordingDC {
public:
    struct Drawn {
        CPoint64 from;
        CPoint64 to;
        PenStyle pen;
        friend bool operator==(const Drawn&, const Drawn&) = default;
    };
    bool LineTo(std::int64_t x, std::int64_t y) override {
        m_drawn.push_back({GetCurrentPosition(), {x, y}, GetPen()});
        return CRecordingDC::LineTo(x, y);
    }
    const std::vector<Drawn>& Drawn_() const { return m_drawn; }

private:
    std::vector<Drawn> m_drawn;
};

// A recorder that reports a clip box and allows skipping outside it.
class ClippedPenRecorder : public PenRecorder {
public:
    explicit ClippedPenRecorder(CRect64 box) : m_box(box) {}
    int GetClipBox64(CRect64* logical) const override {
        *logical = m_box;
        return SIMPLEREGION;
    }
    SegmentSinkInfo GetSegmentSinkInfo() const override { return {true, false, nullptr}; }

private:
    CRect64 m_box;
};

// The logical point of an exact position, as DrawSystem documents it.
std::int64_t Logical(const mpz_class& p, const mpz_class& centre, const ViewDefinition& view) {
    const mpz_class d = p - centre;
    return std::llround(static_cast<double>(d.get_si()) *
                        (static_cast<double>(kViewLogicalWidth) /
                         (view.width * static_cast<double>(kUnitsPerStep))));
}

// The segments and pens the plain expander draws, at the logical points of view.
std::vector<PenRecorder::Drawn> PlainDrawing(const SystemDefinition& system,
                                             const ViewDefinition& view) {
    const mpz_class cx(std::round(view.centreX * 16777216.0));
    const mpz_class cy(std::round(view.centreY * 16777216.0));
    const PlainTextResult plain = ExpandPlainly(system, kPlainLimit, true);
    EXPECT_TRUE(plain.ok);
    std::vector<PenRecorder::Drawn> drawn;
    for (const auto& p : plain.drawn) {
        drawn.push_back({{Logical(p.x0, cx, view), Logical(p.y0, cy, view)},
                         {Logical(p.x1, cx, view), Logical(p.y1, cy, view)},
                         PenStyle{p.red, p.green, p.blue, p.width}});
    }
    return drawn;
}

// The same segments with the same pens, in the same order; a failure names the first segment
// that differs.
void ExpectSameDrawing(const std::vector<PenRecorder::Drawn>& drawn,
                       const std::vector<PenRecorder::Drawn>& expected) {
    EXPECT_EQ(drawn.size(), expected.size());
    const auto [a, b] = std::mismatch(drawn.begin(), drawn.end(), expected.begin(), expected.end());
    if (a != drawn.end() && b != expected.end()) {
        EXPECT_EQ(*a, *b) << "segment " << (a - drawn.begin());
    }
}

TEST(TextSystemAgainstPlain, SegmentsAndPensSentToTheDevice) {
    const ViewDefinition view{3.5, -2.25, 40.0};
    for (const Named& n : DeterministicSystems()) {
        SCOPED_TRACE(n.label);
        const auto compiled = Compile(n.system);
        ASSERT_TRUE(compiled);
        PenRecorder recorder;
        MapViewToArea(recorder, view, 400, 300);
        DrawContext context;
        ASSERT_TRUE(DrawSystem(*compiled, recorder, view, context).IsCompleted());
        ExpectSameDrawing(recorder.Drawn_(), PlainDrawing(n.system, view));
    }
}

// A turn of no whole fraction of a circle, added without end: every leaf has a heading of its
// own, so the step cache and the effect memo fill and start afresh; the picture stays exact.
TEST(TextSystemAgainstPlain, TablesThatFillUpStartAfreshAndChangeNothing) {
    const SystemDefinition s = Abop("F", {"F->F+F"}, 25.7, 17);
    ExpectSameMeasure(s, "F->F+F");
    DrawContext context;
    ASSERT_TRUE(MeasureSystem(*Compile(s), context).completed);
    EXPECT_GT(context.Statistics().memoRestarts, 0u);
}

// The bracketed plant with a turn of no whole fraction of a circle has d^2 distinct pieces at
// depth d (a heading of -(d - j)..(d - j) turns at each remaining depth j): at depth 185 more than
// a generation of the memo holds. Each piece is still computed once, its 11 symbols visited once:
// the effects in use survive the turn of generations.
TEST(TextSystemAgainstPlain, AFullMemoComputesNoPieceTwice) {
    constexpr std::uint64_t kDepth = 185;
    DrawContext context;
    const TextMeasure m =
        MeasureSystem(*Compile(Abop("F", {"F->F[+F]F[-F]F"}, 25.7, kDepth)), context);
    ASSERT_TRUE(m.completed);
    EXPECT_GT(context.Statistics().memoRestarts, 0u);
    EXPECT_EQ(context.Statistics().symbolsVisited, 11 * kDepth * kDepth + 1);
}

struct ContextCase {
    std::string axiom;
    std::string rule;
    std::string ignore;
    std::string after;
};

// The rows of the format's table of context, and the word's own reading in the engine: the
// successor X is the only symbol that draws, so the count of segments is the count of X.
TEST(TextSystemContext, BracketRuleAndIgnore) {
    const ContextCase cases[] = {
        {"A[B]C", "B>C->X", "", "A[B]C"},       {"A[B]C", "A<B->X", "", "A[X]C"},
        {"AB[C]D", "B>D->X", "", "AX[C]D"},     {"A+B", "A<B->X", "+", "A+X"},
        {"A[B][C]D", "A<D->X", "", "A[B][C]X"}, {"A[B[C]]D", "B<C->X", "", "A[B[X]]D"},
        {"AB[C]", "B>C->X", "", "AB[C]"},
    };
    for (const ContextCase& c : cases) {
        SCOPED_TRACE(c.axiom + " " + c.rule);
        SystemDefinition s = Abop(c.axiom, {c.rule}, 90, 1);
        s.ignoreSymbols = U32(c.ignore);
        s.drawSymbols = U"X";
        EXPECT_EQ(zorvik::testing::RewritePlainly(s, kPlainLimit), U32(c.after));
        const auto compiled = Compile(s);
        ASSERT_TRUE(compiled);
        DrawContext context;
        const TextMeasure m = MeasureSystem(*compiled, context);
        ASSERT_TRUE(m.completed);
        EXPECT_EQ(m.segments.ToString(),
                  std::to_string(std::count(c.after.begin(), c.after.end(), 'X')));
    }
}

// A context-sensitive plant of the book (signals travelling along branches), measured as deep
// as the book draws it.
SystemDefinition SignalPlant(std::int64_t depth) {
    SystemDefinition s = Abop("F1F1F1",
                              {"0<0>0->0", "0<0>1->1[+F1F1]", "0<1>0->1", "0<1>1->1", "1<0>0->0",
                               "1<0>1->1F1", "1<1>0->0", "1<1>1->0", "*<+>*->-", "*<->*->+"},
                              22.5, depth);
    s.ignoreSymbols = U"+-F";
    return s;
}

TEST(TextSystemContext, PlantAgreesWithPlainRewriting) {
    for (std::int64_t depth : {0, 1, 5, 30}) {
        ExpectSameMeasure(SignalPlant(depth), "signal plant depth " + std::to_string(depth));
    }
}

// The rewritten word is kept by the compiled system: a cancelled rewriting leaves nothing
// behind, and later measures and draws read the same word.
TEST(TextSystemContext, ACancelledRewritingLeavesTheSystemAsItWas) {
    const SystemDefinition s = SignalPlant(30);
    const PlainTextResult plain = ExpandPlainly(s, kPlainLimit);
    const auto compiled = Compile(s);
    DrawContext context;
    context.RequestCancel();
    const TextMeasure cancelled = MeasureSystem(*compiled, context);
    EXPECT_FALSE(cancelled.completed);
    EXPECT_FALSE(cancelled.error);
    context.ResetCancel();
    for (int round = 0; round < 2; ++round) {
        const TextMeasure m = MeasureSystem(*compiled, context);
        ASSERT_TRUE(m.completed);
        EXPECT_EQ(m.segments.ToString(), Str(plain.segments));
    }
}

TEST(TextSystemContext, WordPastTheBoundIsRefused) {
    // 4097 symbols after one rewriting, 4097^2 (past the bound) after two: refused before that
    // word is built, so the test costs nothing.
    SystemDefinition s = Abop("A", {"B<A->A", "A->" + std::string(4097, 'A')}, 90, 2);
    const auto compiled = Compile(s);
    ASSERT_TRUE(compiled);
    DrawContext context;
    const TextMeasure m = MeasureSystem(*compiled, context);
    EXPECT_FALSE(m.completed);
    ASSERT_TRUE(m.error);
    EXPECT_EQ(m.error->kind, TextSystemError::Kind::WordTooLong);
    EXPECT_NE(m.error->message.find(std::to_string(kContextWordLimit)), std::string::npos);
    EXPECT_NE(m.error->message.find("depth 2"), std::string::npos);
    s.depth = 1;
    EXPECT_TRUE(MeasureSystem(*Compile(s), context).completed);
    PenRecorder recorder;
    const DrawOutcome d = DrawSystem(*compiled, recorder, {0, 0, 10}, context);
    EXPECT_EQ(d.kind, DrawOutcome::Kind::Failed);
    EXPECT_FALSE(d.message.empty());
    EXPECT_TRUE(recorder.Drawn_().empty());
}

SystemDefinition StochasticPlant(std::uint32_t seed) {
    SystemDefinition s =
        Abop("F", {"F->F[+F]F[-F]F:0.33", "F->F[+F]F:0.33", "F->F[-F]F:0.34"}, 25.7, 5);
    s.seed = seed;
    return s;
}

// A seed stands for one drawing: the plain expander's choices for that seed, segment for
// segment, however often the compiled system is drawn and whatever the context's tables hold
// from the draw of another seed. The two seeds choose differently, so a draw that took no
// notice of its seed, or carried the choices of one draw into the next, fails.
TEST(TextSystemStochastic, EachSeedDrawsThePlainExpandersChoicesForItEveryTime) {
    const ViewDefinition view{0, 20, 60};
    const std::vector<PenRecorder::Drawn> plain7 = PlainDrawing(StochasticPlant(7), view);
    const std::vector<PenRecorder::Drawn> plain8 = PlainDrawing(StochasticPlant(8), view);
    ASSERT_NE(plain7, plain8);
    DrawContext context;
    for (const std::uint32_t seed : {7u, 8u}) {
        const auto compiled = Compile(StochasticPlant(seed));
        ASSERT_TRUE(compiled);
        const std::vector<PenRecorder::Drawn>& expected = seed == 7 ? plain7 : plain8;
        for (int draw = 1; draw <= 2; ++draw) {
            SCOPED_TRACE("seed " + std::to_string(seed) + ", draw " + std::to_string(draw));
            PenRecorder recorder;
            MapViewToArea(recorder, view, 200, 200);
            ASSERT_TRUE(DrawSystem(*compiled, recorder, view, context).IsCompleted());
            ExpectSameDrawing(recorder.Drawn_(), expected);
        }
    }
}

TEST(TextSystemStochastic, SixtySeedsAgreeWithPlainAndStayWithinTheRulesBounds) {
    constexpr int kSeeds = 60;
    double sum = 0.0;
    for (std::uint32_t seed = 1; seed <= kSeeds; ++seed) {
        ExpectSameMeasure(StochasticPlant(seed), "seed " + std::to_string(seed));
        const PlainTextResult plain = ExpandPlainly(StochasticPlant(seed), kPlainLimit);
        const long count = plain.segments.get_si();
        EXPECT_GE(count, 243);   // 3^5: every choice the shortest
        EXPECT_LE(count, 3125);  // 5^5: every choice the longest
        sum += static_cast<double>(count);
    }
    // The expected count is (5 * 0.33 + 3 * 0.67)^5 = 656.8; sixty draws of a spread this wide
    // stay well within a fifth of it.
    EXPECT_NEAR(sum / kSeeds, 656.8, 656.8 / 5);
}

bool Touches(const PenRecorder::Drawn& s, const CRect64& box) {
    return std::max(s.from.x, s.to.x) >= box.left && std::min(s.from.x, s.to.x) <= box.right &&
           std::max(s.from.y, s.to.y) >= std::min(box.top, box.bottom) &&
           std::min(s.from.y, s.to.y) <= std::max(box.top, box.bottom);
}

std::vector<PenRecorder::Drawn> Touching(const std::vector<PenRecorder::Drawn>& all,
                                         const CRect64& box) {
    std::vector<PenRecorder::Drawn> out;
    for (const auto& s : all) {
        if (Touches(s, box)) {
            out.push_back(s);
        }
    }
    return out;
}

std::vector<PenRecorder::Drawn> TouchingWithPen(const std::vector<PenRecorder::Drawn>& all,
                                                const CRect64& box, std::int64_t logicalPerPixel) {
    std::vector<PenRecorder::Drawn> out;
    for (const auto& s : all) {
        const std::int64_t reach = logicalPerPixel * s.pen.width;
        const CRect64 widened{box.left - reach, std::min(box.top, box.bottom) - reach,
                              box.right + reach, std::max(box.top, box.bottom) + reach};
        if (Touches(s, widened)) {
            out.push_back(s);
        }
    }
    return out;
}

// The draw that leaves out pieces outside the clip box sends, of the segments that touch the
// box, exactly those of the full draw, in order and with their pens; and it does leave work out.
TEST(TextSystemSkipping, SegmentsInTheClipBoxAndTheirPensAreThoseOfTheFullDraw) {
    const Named systems[] = {
        {"colour and width", Abop("A", {"A->F;[_+A]F,[-!A]|FA"}, 30, 7)},
        {"Koch island", Abop("F+F+F+F", {"F->F+F-F-FF+F+F-F"}, 90, 5)},
        {"stochastic plant", StochasticPlant(3)},
        {"fractint", Fractint("c2fx", {"x=D\\30M/45d@.7x<3g!+F|-@iq2F>1", "f=F+f"}, 7, 6)},
    };
    const ViewDefinition view{2.0, 5.0, 16.0};
    constexpr std::int64_t kLogicalPerPixel = kViewLogicalWidth / 256;
    const CRect64 boxes[] = {{-1000000, -3000000, 2000000, 1000000},
                             {4000000, 0, 9000000, 8000000},
                             {-200, -200, 200, 200}};
    for (const Named& n : systems) {
        SCOPED_TRACE(n.label);
        const auto compiled = Compile(n.system);
        PenRecorder full;
        MapViewToArea(full, view, 256, 256);
        DrawContext context;
        ASSERT_TRUE(DrawSystem(*compiled, full, view, context).IsCompleted());
        for (const CRect64& box : boxes) {
            ClippedPenRecorder clipped(box);
            MapViewToArea(clipped, view, 256, 256);
            ASSERT_TRUE(DrawSystem(*compiled, clipped, view, context).IsCompleted());
            EXPECT_EQ(Touching(clipped.Drawn_(), box), Touching(full.Drawn_(), box));
            // A wide pen reaches past its line: a segment that comes within its pen's width of
            // the box is sent too.
            EXPECT_EQ(TouchingWithPen(clipped.Drawn_(), box, kLogicalPerPixel),
                      TouchingWithPen(full.Drawn_(), box, kLogicalPerPixel));
            EXPECT_LT(clipped.Drawn_().size(), full.Drawn_().size());
        }
    }
}

// A device context over a raster that may not leave anything out.
class UnskippingDC : public CDC {
public:
    using CDC::CDC;
    SegmentSinkInfo GetSegmentSinkInfo() const override { return {}; }
};

TEST(TextSystemSkipping, PixelsWithAndWithoutSkippingAndCollapse) {
    const Named systems[] = {
        {"Koch island zoomed", Abop("F+F+F+F", {"F->F+F-F-FF+F+F-F"}, 90, 5)},
        {"plant", Abop("X", {"X->F[+X]F[-X]+X", "F->FF"}, 20, 6)},
        {"stochastic plant", StochasticPlant(11)},
    };
    // The last two put the lattice of whole steps on pixel edges (a step per pixel, and eight),
    // where the double-precision pixel test must defer to the device context's mapping.
    const ViewDefinition views[] = {{10.0, 30.0, 40.0},
                                    {0.0, 0.0, 1500.0},
                                    {0.0, 100.0, 400.0},
                                    {0.5, 0.5, 160.0},
                                    {0.5, 0.5, 1280.0}};
    constexpr int kSize = 160;
    for (const Named& n : systems) {
        const auto compiled = Compile(n.system);
        for (const ViewDefinition& view : views) {
            SCOPED_TRACE(n.label + " width " + std::to_string(view.width));
            CRasterBitmap skipped(kSize, kSize);
            skipped.Fill(CRasterBitmap::kWhite);
            CRasterTarget skippedTarget(skipped);
            CDC skippingDC(&skippedTarget);
            MapViewToArea(skippingDC, view, kSize, kSize);
            DrawContext context;
            ASSERT_TRUE(DrawSystem(*compiled, skippingDC, view, context).IsCompleted());
            const DrawStatistics statistics = context.Statistics();

            CRasterBitmap plain(kSize, kSize);
            plain.Fill(CRasterBitmap::kWhite);
            CRasterTarget plainTarget(plain);
            UnskippingDC plainDC(&plainTarget);
            MapViewToArea(plainDC, view, kSize, kSize);
            ASSERT_TRUE(DrawSystem(*compiled, plainDC, view, context).IsCompleted());
            int differing = 0;
            int black = 0;
            for (int y = 0; y < kSize; ++y) {
                for (int x = 0; x < kSize; ++x) {
                    differing += skipped.Pixel(x, y) != plain.Pixel(x, y);
                    black += plain.IsBlack(x, y);
                }
            }
            EXPECT_EQ(differing, 0);
            EXPECT_GT(black, 0);
            // Work is left out where some is invisible: always in the zoomed view, and in
            // every view of a deterministic picture (pieces inside one pixel collapse).
            if (&view == &views[0] || !DescribeSystem(*compiled).stochastic) {
                EXPECT_LT(statistics.segmentsSent, context.Statistics().segmentsSent);
            }
        }
    }
}

struct ErrorCase {
    std::string label;
    SystemDefinition system;
    TextSystemError::Kind kind;
    int line;
};

// The colour steps of the fractint dialect go round 1 to 15 and never reach 0, the background
// of the programs the `.l` files come from; `C` keeps its number modulo 16. Colours 0 and 15
// are both black, so each case ends on a colour that tells the two rules apart where it can.
TEST(TextSystemColour, FractintColourStepsGoThroughOneToFifteen) {
    // The palette of the format, by index.
    const PenStyle palette[16] = {
        {0, 0, 0, 1},     {0, 0, 170, 1},    {0, 170, 0, 1},    {0, 170, 170, 1},
        {170, 0, 0, 1},   {170, 0, 170, 1},  {170, 85, 0, 1},   {170, 170, 170, 1},
        {85, 85, 85, 1},  {85, 85, 255, 1},  {85, 255, 85, 1},  {85, 255, 255, 1},
        {255, 85, 85, 1}, {255, 85, 255, 1}, {255, 255, 85, 1}, {0, 0, 0, 1},
    };
    struct Case {
        const char* axiom;
        std::vector<int> colours;  // of the segments drawn, in order
    };
    const Case cases[] = {
        {"<1F", {1}},                // from the start colour 15 up to 1, not 0
        {"C1>2F", {14}},             // down past 1 to 14
        {"C1>1>1F", {14}},           // 1, 15, 14
        {"C0<1F", {1}},              // from 0 by the same formula
        {"C0>1F", {14}},             // ((0 - 1 - 1) mod 15) + 1
        {"C0>F>1F", {15, 14}},       // an empty argument is 0: 0 gives 15, then 14
        {"<15F", {15}},              // a whole round
        {"<16F", {1}},               //
        {">30F", {15}},              // two rounds down
        {"<1000000000F", {10}},      // a large argument: 10^9 mod 15 is 10
        {"C17F", {1}},               // C keeps its number modulo 16
        {"C16F<1F", {0, 1}},         // colour 0 from C16, then 1
        {"[<1F]F>1F", {1, 15, 14}},  // the colour comes back with the bracket
    };
    const ViewDefinition view{0.0, 0.0, 32.0};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.axiom);
        const SystemDefinition system = Fractint(c.axiom, {}, 4, 0);
        const auto compiled = Compile(system);
        ASSERT_TRUE(compiled);
        PenRecorder recorder;
        MapViewToArea(recorder, view, 200, 200);
        DrawContext context;
        ASSERT_TRUE(DrawSystem(*compiled, recorder, view, context).IsCompleted());
        const auto rgb = [](const PenStyle& pen) {
            return std::to_string(pen.red) + "," + std::to_string(pen.green) + "," +
                   std::to_string(pen.blue);
        };
        std::vector<std::string> expected;
        for (const int colour : c.colours) {
            expected.push_back(rgb(palette[colour]));
        }
        std::vector<std::string> pens;
        for (const auto& drawn : recorder.Drawn_()) {
            pens.push_back(rgb(drawn.pen));
        }
        EXPECT_EQ(pens, expected);
        // The plain expander, written from the format's text, agrees.
        ExpectSameDrawing(recorder.Drawn_(), PlainDrawing(system, view));
    }
}

TEST(TextSystemCompile, ErrorsAreValuesWithTheirPlace) {
    std::vector<ErrorCase> cases;
    cases.push_back({"mixed probabilities", Abop("F", {"F->FF:0.5", "F->F"}, 90, 1),
                     TextSystemError::Kind::BadProbabilities, 3});
    cases.push_back({"sum off by more than 0.01", Abop("F", {"F->FF:0.5", "F->F:0.48"}, 90, 1),
                     TextSystemError::Kind::BadProbabilities, 2});
    cases.push_back({"two plain rules", Abop("F", {"F->FF", "F->F"}, 90, 1),
                     TextSystemError::Kind::BadProbabilities, 3});
    cases.push_back({"probability on a context rule", Abop("F", {"A<F->FF:1"}, 90, 1),
                     TextSystemError::Kind::BadRule, 2});
    cases.push_back({"parametric module", Abop("F", {"F->F(1)"}, 90, 1),
                     TextSystemError::Kind::Unsupported, 2});
    cases.push_back({"rule on a fractint command", Fractint("F", {"F=F", "+=-"}, 6, 1),
                     TextSystemError::Kind::BadRule, 3});
    cases.push_back({"context in fractint", Fractint("F", {"X<F->F"}, 6, 1),
                     TextSystemError::Kind::BadRule, 2});
    cases.push_back({"fractint angle", Fractint("F", {}, 2, 1), TextSystemError::Kind::BadKey, 0});
    {
        SystemDefinition s = Abop("F", {}, 90, 1);
        s.drawSymbols = U"A+";
        cases.push_back({"command in draw:", s, TextSystemError::Kind::BadKey, 0});
    }
    {
        SystemDefinition s = Abop("F", {}, 90, 1);
        s.drawSymbols = U"A";
        s.moveSymbols = U"BA";
        cases.push_back({"symbol in draw: and move:", s, TextSystemError::Kind::BadKey, 0});
    }
    {
        SystemDefinition s = Fractint("F", {}, 6, 1);
        s.ignoreSymbols = U"+";
        cases.push_back({"ignore: in fractint", s, TextSystemError::Kind::BadKey, 0});
    }
    {
        SystemDefinition s = Abop("F", {}, 90, 1);
        s.dialect = Dialect::Frc;
        cases.push_back({"frc dialect", s, TextSystemError::Kind::Unsupported, 0});
    }
    cases.push_back({"depth past the limit", Abop("F", {}, 90, kTextDepthLimit + 1),
                     TextSystemError::Kind::DepthTooLarge, 0});
    for (const ErrorCase& c : cases) {
        SCOPED_TRACE(c.label);
        const CompileResult r = CompileSystem(c.system);
        EXPECT_FALSE(r.system);
        ASSERT_TRUE(r.error);
        EXPECT_EQ(r.error->kind, c.kind);
        EXPECT_EQ(r.error->line, c.line);
        EXPECT_EQ(r.error->column, c.line == 0 ? 0 : 1);
        EXPECT_FALSE(r.error->message.empty());
    }
    // The sum is that of the decimals the rules hold, compared with 0.01 exactly: 3 x 0.33
    // is 0.99, within, though the doubles add up to a little less.
    const std::pair<std::vector<std::string>, bool> sums[] = {
        {{"F->F:0.33", "F->FF:0.33", "F->FFF:0.33"}, true},
        {{"F->F:0.5", "F->FF:0.51"}, true},
        {{"F->F:0.5", "F->FF:0.489"}, false},
        {{"F->F:0.5", "F->FF:0.511"}, false},
        {{"F->F:0.1", "F->F:0.1", "F->F:0.1", "F->F:0.1", "F->F:0.1", "F->F:0.1", "F->F:0.1",
          "F->F:0.1", "F->F:0.1", "F->F:0.1"},
         true},
        {{"F->F:0.33333333333333333333", "F->FF:0.33333333333333333333",
          "F->FFF:0.33333333333333333333"},
         true},
    };
    for (const auto& [rules, accepted] : sums) {
        SCOPED_TRACE(rules[1]);
        const CompileResult r = CompileSystem(Abop("F", rules, 90, 1));
        EXPECT_EQ(static_cast<bool>(r.system), accepted) << (r.error ? r.error->message : "");
    }
    // The message names the sum as written and comes in the messages' language.
    const SystemDefinition off = Abop("F", {"F->FF:0.5", "F->F:0.48"}, 90, 1);
    EXPECT_NE(CompileSystem(off).error->message.find("add up to 0.98, not 1"), std::string::npos);
    zorvik::SetMessageLanguage(zorvik::MessageLanguage::Russian);
    const std::string russian = CompileSystem(off).error->message;
    zorvik::SetMessageLanguage(zorvik::MessageLanguage::English);
    EXPECT_EQ(russian, "вероятности «F» в сумме дают 0.98, а не 1");
    // Within 0.01 of 1 is allowed.
    EXPECT_FALSE(CompileSystem(Abop("F", {"F->FF:0.5", "F->F:0.495"}, 90, 1)).error);
}

// F -> FF doubles every step: at depth 45 the picture reaches 2^45 steps, 2^69 units, and a
// rule of four reaches 4^40 = 2^80 segments; both past 64 bits, both exact.
TEST(TextSystemExact, PositionsAndCountsPast64Bits) {
    SystemDefinition line = Abop("F", {"F->FF"}, 90, 45);
    line.heading = 0;
    DrawContext context;
    const TextMeasure m = MeasureSystem(*Compile(line), context);
    ASSERT_TRUE(m.completed);
    ASSERT_TRUE(m.bounds);
    EXPECT_EQ(m.segments.ToString(), Str(mpz_class(1) << 45));
    EXPECT_EQ(m.bounds->maxX.ToString(), Str(mpz_class(1) << 69));
    EXPECT_EQ(FormatSteps(m.bounds->maxX), "35184372088832.000");
    EXPECT_EQ(FormatSteps(m.bounds->minY), "0.000");

    const TextMeasure four =
        MeasureSystem(*Compile(Abop("F+F+F+F", {"F->F+F-F-F"}, 90, 40)), context);
    ASSERT_TRUE(four.completed);
    EXPECT_EQ(four.segments.ToString(), Str(mpz_class(4) * (mpz_class(1) << 80)));

    // A view far out along the line still sees exactly the segments there.
    const ViewDefinition view{35184372088832.0 - 10.0, 0.0, 8.0};
    ClippedPenRecorder recorder(
        {-kViewLogicalWidth, -kViewLogicalWidth, kViewLogicalWidth, kViewLogicalWidth});
    MapViewToArea(recorder, view, 100, 100);
    ASSERT_TRUE(DrawSystem(*Compile(line), recorder, view, context).IsCompleted());
    const auto near =
        Touching(recorder.Drawn_(), {-kViewLogicalWidth / 2, -1, kViewLogicalWidth / 2, 1});
    // The ten steps that reach the 8 steps around the centre, edges included: the last one
    // ends 5 steps right of the centre.
    ASSERT_EQ(near.size(), 10u);
    EXPECT_EQ(near.back().to.x, kViewLogicalWidth / 8 * 5);
}

TEST(ExactInteger, ArithmeticAcrossThe64BitBoundary) {
    const ExactInteger max = INT64_MAX;
    ExactInteger past = max;
    past += 1;
    EXPECT_FALSE(past.FitsInt64());
    EXPECT_EQ(past.ToString(), "9223372036854775808");
    past -= 2;
    EXPECT_TRUE(past.FitsInt64());
    EXPECT_EQ(past, ExactInteger(INT64_MAX - 1));
    ExactInteger low = INT64_MIN;
    EXPECT_EQ((-low).ToString(), "9223372036854775808");
    EXPECT_LT(low - 1, low);
    EXPECT_GT(-low, max);
    ExactInteger square = max;
    square *= max;
    EXPECT_EQ(square.ToString(),
              Str(mpz_class("9223372036854775807") * mpz_class("9223372036854775807")));
    EXPECT_EQ(ExactInteger::Rounded(-2.5), ExactInteger(-3));
    EXPECT_EQ(ExactInteger::Rounded(1e20).ToString(), "100000000000000000000");
    std::ostringstream written;
    written << past << ' ' << ExactInteger(-42);
    EXPECT_EQ(written.str(), "9223372036854775806 -42");
}

TEST(ExactInteger, StepsWithThreeDecimals) {
    const struct {
        std::int64_t units;
        const char* text;
    } cases[] = {
        {0, "0.000"},           {-1, "0.000"},  // -0.0000001 steps: "-0.000" is written "0.000"
        {1 << 24, "1.000"},     {-(std::int64_t{3} << 24), "-3.000"},
        {1 << 20, "0.063"},  // 0.0625: a half, away from zero
        {-(1 << 20), "-0.063"}, {(1 << 20) - 1, "0.062"},
        {8389, "0.001"},  // 0.000500025...
        {8388, "0.000"},  // 0.000499964...
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FormatSteps(c.units), c.text) << c.units;
    }
}

TEST(TextSystemDraw, CancelledDrawSaysSoAndSendsLittle) {
    // 8.4 million segments if the flag went unseen.
    const auto compiled = Compile(Abop("F+F+F+F", {"F->F+F-F-FF+F+F-F"}, 90, 7));
    PenRecorder recorder;
    DrawContext context;
    context.RequestCancel();
    const DrawOutcome r = DrawSystem(*compiled, recorder, {0, 0, 100}, context);
    EXPECT_EQ(r, DrawOutcome::Stopped(DrawOutcome::Kind::Cancelled));
    EXPECT_TRUE(context.Statistics().cancelled);
    EXPECT_LT(recorder.Drawn_().size(), 5000u);
}

// The progress starts afresh with each draw, never falls, and reaches 1; a measure ends at 1.
TEST(TextSystemDraw, ProgressRisesFromZeroToOneInEveryDraw) {
    const Named systems[] = {{"Koch island", Abop("F+F+F+F", {"F->F+F-F-FF+F+F-F"}, 90, 5)},
                             {"stochastic plant", StochasticPlant(5)},
                             {"signal plant", SignalPlant(30)}};
    for (const Named& n : systems) {
        SCOPED_TRACE(n.label);
        const auto compiled = Compile(n.system);
        DrawContext context;
        for (int draw = 0; draw < 2; ++draw) {
            ProgressRecorder recorder(context);
            ASSERT_TRUE(DrawSystem(*compiled, recorder, {0, 0, 100}, context).IsCompleted());
            ASSERT_FALSE(recorder.seen.empty());
            EXPECT_LT(recorder.seen.front(), 0.5);
            EXPECT_TRUE(std::is_sorted(recorder.seen.begin(), recorder.seen.end()));
            EXPECT_EQ(context.Progress(), 1.0);
        }
        ASSERT_TRUE(MeasureSystem(*compiled, context).completed);
        EXPECT_EQ(context.Progress(), 1.0);
    }
}

void DrawOnTwoThreads(const std::shared_ptr<const CompiledSystem>& compiled);

// One compiled system drawn on two threads at once, a context and a raster each, gives each the
// pixels of a draw alone. (In the DrawContext suite, which the thread sanitizer runs.)
TEST(DrawContext, TextSystemsShareOneCompiledSystemBetweenThreads) {
    // A deterministic plant, and a context-sensitive one whose word both threads want at once.
    for (const SystemDefinition& system :
         {Abop("X", {"X->F[+X]F[-X]+X", "F->FF"}, 20, 7), SignalPlant(30)}) {
        SCOPED_TRACE(system.name);
        DrawOnTwoThreads(Compile(system));
    }
}

void DrawOnTwoThreads(const std::shared_ptr<const CompiledSystem>& compiled) {
    const ViewDefinition view{0.0, 60.0, 300.0};
    constexpr int kSize = 128;
    const auto draw = [&](CRasterBitmap& bitmap) {
        bitmap.Fill(CRasterBitmap::kWhite);
        CRasterTarget target(bitmap);
        CDC dc(&target);
        MapViewToArea(dc, view, kSize, kSize);
        DrawContext context;
        return DrawSystem(*compiled, dc, view, context).IsCompleted();
    };
    CRasterBitmap alone(kSize, kSize);
    ASSERT_TRUE(draw(alone));
    CRasterBitmap first(kSize, kSize);
    CRasterBitmap second(kSize, kSize);
    bool firstDone = false;
    bool secondDone = false;
    std::thread other([&] { secondDone = draw(second); });
    firstDone = draw(first);
    other.join();
    ASSERT_TRUE(firstDone && secondDone);
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            ASSERT_EQ(first.Pixel(x, y), alone.Pixel(x, y));
            ASSERT_EQ(second.Pixel(x, y), alone.Pixel(x, y));
        }
    }
}

// The fitted view shows every segment inside the area with the margin free.
TEST(TextSystemFit, WholePictureInsideTheMargin) {
    constexpr int kWidth = 300;
    constexpr int kHeight = 200;
    constexpr int kMargin = 8;
    for (const Named& n : DeterministicSystems()) {
        SCOPED_TRACE(n.label);
        const auto compiled = Compile(n.system);
        DrawContext context;
        const TextFit fit = FitSystemToArea(*compiled, kWidth, kHeight, kMargin, context);
        ASSERT_TRUE(fit.measured);
        PenRecorder recorder;
        MapViewToArea(recorder, fit.view, kWidth, kHeight);
        ASSERT_TRUE(DrawSystem(*compiled, recorder, fit.view, context).IsCompleted());
        std::int64_t left = INT64_MAX, right = INT64_MIN, top = INT64_MAX, bottom = INT64_MIN;
        for (const auto& s : recorder.Drawn_()) {
            for (const CPoint64 p : {s.from, s.to}) {
                const CPoint64 d = recorder.LPtoDP64(p);
                left = std::min(left, d.x);
                right = std::max(right, d.x);
                top = std::min(top, d.y);
                bottom = std::max(bottom, d.y);
            }
        }
        EXPECT_GE(left, kMargin - 1);
        EXPECT_LE(right, kWidth - kMargin + 1);
        EXPECT_GE(top, kMargin - 1);
        EXPECT_LE(bottom, kHeight - kMargin + 1);
        // The longer side touches the margin.
        EXPECT_TRUE(right - left >= kWidth - 2 * kMargin - 2 ||
                    bottom - top >= kHeight - 2 * kMargin - 2);
    }
    // Nothing drawn: nothing to fit.
    DrawContext context;
    EXPECT_FALSE(FitSystemToArea(*Compile(Abop("f+f", {}, 90, 2)), 100, 100, 8, context).measured);
}

}  // namespace
