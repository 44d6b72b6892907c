// A piece of a text system whose pixels are all already its pen's colour is left out of a draw
// into a raster: the bitmap must be the same bytes as a draw that leaves nothing out.

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "PixelScaleDraw.h"
#include "TextSystemFixtures.h"
#include "zorvik/device/CRasterBitmap.h"
#include "zorvik/device/CRasterTarget.h"
#include "zorvik/device/CRecordingDC.h"
#include "zorvik/engine/DrawContext.h"
#include "zorvik/engine/TextSystem.h"

namespace {

using namespace zorvik::engine;
using zorvik::testing::Abop;
using zorvik::testing::Fractint;

// A device context over a raster that may leave nothing out: the plain draw.
class UnskippingDC : public CDC {
public:
    using CDC::CDC;
    SegmentSinkInfo GetSegmentSinkInfo() const override { return {}; }
};

struct Raster {
    int width = 160;
    int height = 120;
    int logPixels = 96;  // above 96 a pen of width w covers more device pixels
    int firstRow = 0;    // a band of the device's rows, from this one
    int rows = 120;
    // Nonzero: the window extent set after the view's mapping, a scale whose division by the
    // window is no shift.
    std::int32_t windowExt = 0;
    // Set: the bitmap starts black but for this one white pixel, instead of all white.
    std::optional<std::pair<int, int>> onlyWhite = std::nullopt;
};

struct Drawn {
    std::vector<std::uint8_t> bytes;
    DrawStatistics statistics;
};

// The picture's bytes, each pixel as its colour (palette bytes may be given in another order
// only if the draws differ, which the comparison then shows anyway).
Drawn Draw(const CompiledSystem& system, const ViewDefinition& view, const Raster& r, bool plain) {
    CRasterBitmap bitmap(r.width, r.rows);
    bitmap.Fill(r.onlyWhite ? CRasterBitmap::kBlack : CRasterBitmap::kWhite);
    if (r.onlyWhite) {
        bitmap.SetPixel(r.onlyWhite->first, r.onlyWhite->second, CRasterBitmap::kWhite);
    }
    CRasterTarget target(bitmap, r.logPixels, r.firstRow);
    UnskippingDC plainDC(&target);
    CDC skippingDC(&target);
    CDC& dc = plain ? static_cast<CDC&>(plainDC) : skippingDC;
    MapViewToArea(dc, view, r.width, r.height);
    if (r.windowExt != 0) {
        dc.SetWindowExt(r.windowExt, r.windowExt);
    }
    DrawContext context;
    Drawn drawn;
    EXPECT_TRUE(DrawSystem(system, dc, view, context).IsCompleted());
    drawn.statistics = context.Statistics();
    for (int y = 0; y < bitmap.Height(); ++y) {
        for (int x = 0; x < bitmap.Width(); ++x) {
            const RasterColour c = bitmap.PixelColour(x, y);
            drawn.bytes.push_back(c.red);
            drawn.bytes.push_back(c.green);
            drawn.bytes.push_back(c.blue);
        }
    }
    return drawn;
}

// Draws both ways and compares; the statistics of the draw that may leave pieces out.
DrawStatistics ExpectSameBytes(const CompiledSystem& system, const ViewDefinition& view,
                               const Raster& raster) {
    const Drawn skipping = Draw(system, view, raster, false);
    const Drawn plain = Draw(system, view, raster, true);
    EXPECT_EQ(plain.statistics.expansionsCovered, 0u);
    std::size_t differing = 0;
    for (std::size_t i = 0; i < plain.bytes.size(); ++i) {
        differing += skipping.bytes[i] != plain.bytes[i];
    }
    EXPECT_EQ(differing, 0u);
    return skipping.statistics;
}

ViewDefinition Fitted(const CompiledSystem& system, const Raster& raster) {
    DrawContext context;
    const TextFit fit = FitSystemToArea(system, raster.width, raster.height, 4, context);
    EXPECT_TRUE(fit.measured);
    return fit.view;
}

std::string RandomWord(std::mt19937& rng, const std::string& letters, int length) {
    std::string word;
    int open = 0;
    for (int i = 0; i < length; ++i) {
        const char c = letters[rng() % letters.size()];
        if (c == ']' && open == 0) {
            continue;  // unmatched closes do nothing; keep the pieces balanced, so memoised
        }
        open += c == '[' ? 1 : (c == ']' ? -1 : 0);
        word += c;
    }
    return word + std::string(static_cast<std::size_t>(open), ']');
}

// Random deterministic systems, half of them with colour and width changes inside their
// pieces, each drawn fitted and in a random view, on rasters of several resolutions and bands.
TEST(CoveredPieces, RandomSystemsDrawTheBytesOfThePlainDraw) {
    std::mt19937 rng(20270102);
    const double angles[] = {90.0, 60.0, 45.0, 30.0, 25.7, 72.0, 120.0};
    const Raster rasters[] = {
        {160, 120, 96, 0, 120},
        {97, 131, 192, 0, 131},  // wider device pens
        {160, 120, 96, 37, 41},  // a band of rows
        {160, 120, 96, 0, 120, 10'000'019},
    };
    std::uint64_t covered = 0;
    std::uint64_t coveredWithPens = 0;
    std::uint64_t firstExits = 0;
    std::uint64_t firstExitsWithPens = 0;
    std::uint64_t nearPixels = 0;
    std::uint64_t byExits = 0;
    std::uint64_t byExitsOtherWindow = 0;
    std::uint64_t byCrossings = 0;
    for (int trial = 0; trial < 80; ++trial) {
        const bool pens = trial % 2 == 1;
        const std::string letters = pens ? "FFFFFfX+-+-[];,_!" : "FFFFFfX+-+-[]";
        const std::string f = RandomWord(rng, letters, 3 + static_cast<int>(rng() % 8));
        const std::string x = RandomWord(rng, letters, 2 + static_cast<int>(rng() % 6));
        const std::string axiom = RandomWord(rng, letters, 1 + static_cast<int>(rng() % 4)) + "F";
        SystemDefinition s = Abop(axiom, {"F->" + f, "X->" + x}, angles[rng() % 7], 1);
        // As deep as a draw of some tens of thousands of segments.
        for (std::int64_t depth = 1; depth <= 9; ++depth) {
            SystemDefinition deeper = s;
            deeper.depth = depth;
            const auto compiled = CompileSystem(deeper);
            ASSERT_TRUE(compiled.system) << axiom << " F->" << f << " X->" << x;
            DrawContext context;
            const TextMeasure m = MeasureSystem(*compiled.system, context);
            if (!m.completed || m.segments > ExactInteger(20'000)) {
                break;
            }
            s.depth = depth;
        }
        const auto compiled = CompileSystem(s);
        SCOPED_TRACE(axiom + " F->" + f + " X->" + x + " depth " + std::to_string(s.depth));
        const Raster& raster = rasters[(trial / 2) % 4];
        DrawContext fitContext;
        const TextFit fit =
            FitSystemToArea(*compiled.system, raster.width, raster.height, 4, fitContext);
        if (!fit.measured) {
            continue;  // draws nothing
        }
        const ViewDefinition fitted = fit.view;
        std::uniform_real_distribution<double> shift(-0.4, 0.4);
        const ViewDefinition random{fitted.centreX + shift(rng) * fitted.width,
                                    fitted.centreY + shift(rng) * fitted.width,
                                    fitted.width * (0.1 + static_cast<double>(rng() % 100) / 50)};
        for (const ViewDefinition& view : {fitted, random}) {
            const DrawStatistics d = ExpectSameBytes(*compiled.system, view, raster);
            covered += d.expansionsCovered;
            coveredWithPens += pens ? d.expansionsCovered : 0;
            firstExits += d.expansionsFirstExit;
            firstExitsWithPens += pens ? d.expansionsFirstExit : 0;
            nearPixels += d.piecesDrawnNearPixels;
            byExits += d.expansionsByExits;
            byExitsOtherWindow += raster.windowExt != 0 ? d.expansionsByExits : 0;
            byCrossings += d.expansionsByCrossings;
        }
    }
    // The rule fired, also on systems whose pens change.
    EXPECT_GT(covered, 1000u);
    EXPECT_GT(coveredWithPens, 100u);
    // So did the draw of pieces near the pixel scale, its first-exit rule and its exit tables.
    EXPECT_GT(nearPixels, 1000u);
    EXPECT_GT(firstExits, 100u);
    EXPECT_GT(firstExitsWithPens, 10u);
    EXPECT_GT(byExits, 1000u);
    EXPECT_GT(byExitsOtherWindow, 10u);
    EXPECT_GT(byCrossings, 50u);
}

// The systems drawn far from the centre, their steps scaled by `scale` (`@n`): the snowflake,
// a square Koch curve, one whose pieces are not one path, and random ones with moves and
// brackets, each as deep as some thousands of segments.
std::vector<SystemDefinition> FarSystems(const std::string& scale, std::mt19937& rng) {
    std::vector<SystemDefinition> systems = {
        Fractint(scale + "F++F++F", {"F=F-F++F-F"}, 6, 6),
        Fractint(scale + "F", {"F=F+F-F-FF+F+F-F"}, 4, 4),
        Fractint(scale + "X", {"X=XF+F+XF-F-XF", "F=F"}, 4, 4),
    };
    for (int trial = 0; trial < 12; ++trial) {
        const std::string letters = "FFFFFGX+-+-[]";
        const std::string f = RandomWord(rng, letters, 3 + static_cast<int>(rng() % 6));
        const std::string x = RandomWord(rng, letters, 2 + static_cast<int>(rng() % 5));
        SystemDefinition s = Fractint(scale + RandomWord(rng, letters, 2) + "F",
                                      {"F=" + f, "X=" + x}, 4 + static_cast<int>(rng() % 5), 1);
        for (std::int64_t depth = 2; depth <= 7; ++depth) {
            SystemDefinition deeper = s;
            deeper.depth = depth;
            const auto compiled = CompileSystem(deeper);
            DrawContext context;
            if (!compiled.system || !MeasureSystem(*compiled.system, context).completed ||
                MeasureSystem(*compiled.system, context).segments > ExactInteger(5'000)) {
                break;
            }
            s.depth = depth;
        }
        systems.push_back(s);
    }
    return systems;
}

// Positions far from the view's centre: pictures whose steps are scaled up so that their
// pieces near the pixel scale lie past 2^62, 2^128 and 2^256 units from it, as a deep picture's
// do, with few enough segments for the plain draw. The pixel-scale draw must fire there (in
// 256 bits and in exact numbers past them) and leave the plain draw's bytes.
TEST(CoveredPieces, PiecesFarFromTheCentreDrawTheBytesOfThePlainDraw) {
    struct Case {
        const char* label;
        std::string scale;  // the step's factor, as `@` reads it
    };
    const Case cases[] = {
        {"past 2^62", "1" + std::string(10, '0')},
        {"past 2^128", "1" + std::string(33, '0')},
        {"past 2^256", "1" + std::string(72, '0')},
        {"past 2^512", "1" + std::string(150, '0')},
    };
    const Raster rasters[] = {
        {160, 120, 96, 0, 120},
        {97, 131, 192, 0, 131},
        {160, 120, 96, 37, 41},
        {160, 120, 96, 0, 120, 10'000'019},
    };
    // Both ways of asking where a part crosses a pixel edge: its ranges, and its parts.
    struct RangesBound {
        explicit RangesBound(std::size_t most) { PixelScaleDraw::SetMostRangesForTests(most); }
        ~RangesBound() { PixelScaleDraw::SetMostRangesForTests(64); }
    };
    std::mt19937 rng(20270103);
    for (const std::size_t most : {64, 0}) {
        const RangesBound bound(most);
        for (const Case& c : cases) {
            std::uint64_t nearPixels = 0;
            std::uint64_t byRule = 0;  // parts within two pixels set by their crossings or exits
            for (const SystemDefinition& system : FarSystems("@" + c.scale, rng)) {
                const auto compiled = CompileSystem(system);
                ASSERT_TRUE(compiled.system);
                for (const Raster& raster : rasters) {
                    SCOPED_TRACE(std::string(c.label) + ", axiom " +
                                 std::string(system.axiom.begin(), system.axiom.end()) + ", " +
                                 std::to_string(raster.width) + " wide from row " +
                                 std::to_string(raster.firstRow));
                    DrawContext fitContext;
                    const TextFit fit = FitSystemToArea(*compiled.system, raster.width,
                                                        raster.height, 4, fitContext);
                    if (!fit.measured) {
                        continue;  // draws nothing
                    }
                    const ViewDefinition fitted = fit.view;
                    std::uniform_real_distribution<double> shift(-0.3, 0.3);
                    const ViewDefinition random{
                        fitted.centreX + shift(rng) * fitted.width,
                        fitted.centreY + shift(rng) * fitted.width,
                        fitted.width * (0.2 + static_cast<double>(rng() % 50) / 50)};
                    for (const ViewDefinition& view : {fitted, random}) {
                        const DrawStatistics d = ExpectSameBytes(*compiled.system, view, raster);
                        nearPixels += d.piecesDrawnNearPixels;
                        byRule += d.expansionsByCrossings + d.expansionsByExits;
                    }
                }
            }
            SCOPED_TRACE(c.label + std::string(most == 0 ? ", parts asked" : ""));
            EXPECT_GT(nearPixels, 100u);
            EXPECT_GT(byRule, 100u);
        }
    }
}

// The curves whose pixels stop changing with depth: the rules that look at the ink leave out
// most of the deep work. Every piece of the coloured snowflake changes its colour inside: they
// never hold there.
TEST(CoveredPieces, DeepCurvesLeaveOutMostOfTheirSegments) {
    struct Case {
        const char* label;
        SystemDefinition system;
        bool fires;
    };
    const Case cases[] = {
        {"snowflake", Abop("F++F++F", {"F->F-F++F-F"}, 60, 9), true},
        {"Hilbert", Abop("L", {"L->+RF-LFL-FR+", "R->-LF+RFR+FL-"}, 90, 8), true},
        {"quadratic Koch island", Abop("F-F-F-F", {"F->F-F+F+FF-F-F+F"}, 90, 5), true},
        {"fractint snowflake in colours",
         Fractint("F",
                  {"F=--!F<1!F<1++F<1++F<1@IQ3|-F<1!F<1++",
                   "F=F<1++F<1!---@Q3F<1@QI3|-F<1!F<1@Q3|-F<1!F<1"},
                  12, 6),
         false},
    };
    Raster otherWindow;
    otherWindow.windowExt = 10'000'019;
    for (const Raster& raster : {Raster{}, otherWindow}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.label + std::string(raster.windowExt != 0 ? ", other window" : ""));
            const auto compiled = CompileSystem(c.system);
            ASSERT_TRUE(compiled.system);
            const Drawn plain =
                Draw(*compiled.system, Fitted(*compiled.system, raster), raster, true);
            const DrawStatistics s =
                ExpectSameBytes(*compiled.system, Fitted(*compiled.system, raster), raster);
            const std::uint64_t byInk = s.expansionsCovered + s.expansionsFirstExit +
                                        s.expansionsByExits + s.expansionsByCrossings;
            if (c.fires) {
                EXPECT_GT(byInk, 0u);
                EXPECT_LT(s.segmentsSent * 2, plain.statistics.segmentsSent);
            } else {
                EXPECT_EQ(byInk, 0u);
                EXPECT_EQ(s.piecesDrawnNearPixels, 0u);
            }
        }
    }
}

// A deep fitted snowflake's pixel-scale tables (its pieces, their parts and tables) are counted
// among the draw's table bytes, beside the memo's entries, and stay within their bound.
TEST(CoveredPieces, TheTableBytesCountThePixelScaleTables) {
    const auto compiled = CompileSystem(Abop("F++F++F", {"F->F-F++F-F"}, 60, 40));
    ASSERT_TRUE(compiled.system);
    const Raster raster;
    const Drawn drawn = Draw(*compiled.system, Fitted(*compiled.system, raster), raster, false);
    const DrawStatistics& s = drawn.statistics;
    EXPECT_GT(s.piecesDrawnNearPixels, 0u);
    EXPECT_GT(s.pixelScaleTableBytes, 100'000u);
    EXPECT_LE(s.pixelScaleTableBytes, 2 * PixelScaleDraw::kMostTableBytes);
    EXPECT_GE(s.peakTableBytes,
              s.pixelScaleTableBytes +
                  s.effectsMemoised * sizeof(std::pair<const PieceKey, PieceEffect>));
}

// A piece whose box is all one colour but that draws another colour or width inside is drawn:
// its pen is not the same for the whole piece. The same piece with one pen is left out.
TEST(CoveredPieces, APieceThatChangesItsPenInsideIsDrawn) {
    struct Case {
        const char* x;
        bool leftOut;
    };
    const Case cases[] = {{"FFF", true}, {"F;F,F", false}, {"F_F!F", false}, {"F[;F]F", false}};
    // Y draws four black steps up; X starts where Y did, over pixels Y set (its last pixel,
    // the end point a line leaves out, is one step farther).
    const ViewDefinition view{0.0, 1.5, 20.0};
    const Raster raster;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        const auto compiled =
            CompileSystem(Abop("[Y]X", {"Y->FFFF", std::string("X->") + c.x}, 90, 1));
        ASSERT_TRUE(compiled.system);
        const DrawStatistics s = ExpectSameBytes(*compiled.system, view, raster);
        EXPECT_EQ(s.expansionsCovered, c.leftOut ? 1u : 0u);
    }
}

// A piece over black pixels but one: when the white one is the pixel it starts in and it leaves
// that pixel, the first-exit rule sets it without the piece's segments; elsewhere the piece is
// drawn, or left out where its pen cannot reach the white pixel. Pens one to four pixels wide.
TEST(CoveredPieces, APieceLeavingTheOnePixelNotYetInkSetsIt) {
    struct Case {
        int x;  // the white pixel; the piece starts at (80, 60) and goes right, then up
        int y;
        const char* pen;
        bool firstExit;
    };
    const Case cases[] = {
        {80, 60, "", true},     {80, 60, "_", true},  {80, 60, "___", true}, {85, 60, "", false},
        {85, 60, "__", false},  {90, 60, "", false},  {79, 60, "", false},   {79, 60, "_", false},
        {80, 62, "___", false}, {80, 61, "_", false},
    };
    const ViewDefinition view{0.0, 0.0, 16.0};  // ten pixels a step, the origin at (80, 60)
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y) + " pen '" + c.pen + "'");
        const auto compiled = CompileSystem(Abop(std::string(c.pen) + "X", {"X->F+F-F+F"}, 90, 1));
        ASSERT_TRUE(compiled.system);
        Raster raster;
        raster.onlyWhite = std::make_pair(c.x, c.y);
        const DrawStatistics s = ExpectSameBytes(*compiled.system, view, raster);
        EXPECT_EQ(s.expansionsFirstExit, c.firstExit ? 1u : 0u);
        EXPECT_EQ(s.piecesDrawnNearPixels, 1u);
    }
}

// Only an opaque raster allows the rule; a recorder or a context without a target does not.
TEST(CoveredPieces, OnlyARasterAllowsIt) {
    CRasterBitmap bitmap(8, 8);
    CRasterTarget target(bitmap);
    CDC raster(&target);
    MapViewToArea(raster, {0.0, 0.0, 10.0}, 8, 8);
    EXPECT_TRUE(raster.GetSegmentSinkInfo().mayLeaveOutCovered);
    CRecordingDC recorder;
    MapViewToArea(recorder, {0.0, 0.0, 10.0}, 8, 8);
    EXPECT_FALSE(recorder.GetSegmentSinkInfo().mayLeaveOutCovered);
    CDC none;
    EXPECT_FALSE(none.GetSegmentSinkInfo().mayLeaveOutCovered);
}

}  // namespace
