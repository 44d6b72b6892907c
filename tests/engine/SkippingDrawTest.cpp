// The draw that skips what a device cannot show, against a plain recursive interpreter written
// straight from the rules: on random systems, start points at every magnitude, clip boxes and
// views, the segments that reach the clip box, the pixels and the final turtle state must be
// the same, and a device without a clip box must still see every segment.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <algorithm>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "PlainInterpreter.h"
#include "zorvik/device/CRasterBitmap.h"
#include "zorvik/device/CRasterTarget.h"
#include "zorvik/device/CRecordingDC.h"
#include "zorvik/engine/CLSystem.h"
#include "zorvik/engine/DrawContext.h"
#include "zorvik/engine/FitPicture.h"
#include "zorvik/engine/PictureMapping.h"

namespace {

using Segment = CRecordingDC::Segment;

// A recording device that reports a clip box, so the draw may leave out what lies outside it.
class ClippedRecorder : public CRecordingDC {
public:
    explicit ClippedRecorder(CRect box) : m_box(box) {}
    int GetClipBox64(CRect64* logical) const override {
        *logical = {m_box.left, m_box.top, m_box.right, m_box.bottom};
        return SIMPLEREGION;
    }

private:
    CRect m_box;
};

bool Touches(const Segment& s, const CRect& box) {
    return std::max(s.from.x, s.to.x) >= box.left && std::min(s.from.x, s.to.x) <= box.right &&
           std::max(s.from.y, s.to.y) >= box.top && std::min(s.from.y, s.to.y) <= box.bottom;
}

std::uint64_t Bits(double value) {
    std::uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

// Rules that look like real pictures (curves, plants with brackets) mixed with random ones.
std::string RandomRule(std::mt19937& rng) {
    static const char* const shapes[] = {
        "F-F++F-F",           "F+F-F-F+F", "FF", "F[+F]F[-F]F", "X+YF+", "-FX-Y",
        "F+[[X]-X]-F[-FX]+X", "F[+F",      "]F", "FX",          "F-X+F"};
    static const char alphabet[] = "FFFFXY+-+-[]f ";
    if (rng() % 3 != 0) {
        return shapes[rng() % std::size(shapes)];
    }
    std::string s;
    for (int n = static_cast<int>(rng() % 9); n > 0; --n) {
        s += alphabet[rng() % (sizeof alphabet - 1)];
    }
    return s;
}

// A coordinate at some magnitude: near 0, near a power of two (where the binade changes), or
// near either end of the 32-bit range.
std::int32_t RandomCoordinate(std::mt19937& rng) {
    const int kind = static_cast<int>(rng() % 6);
    const std::int64_t sign = rng() % 2 ? 1 : -1;
    std::int64_t value;
    if (kind == 0) {
        value = static_cast<std::int64_t>(rng() % 4001) - 2000;
    } else if (kind == 1) {
        value =
            sign * (std::int64_t{1} << (10 + rng() % 21)) + static_cast<int>(rng() % 4001) - 2000;
    } else if (kind == 2) {
        value = sign * (2147483647 - static_cast<std::int64_t>(rng() % 20000));
    } else {
        value = static_cast<std::int64_t>(rng() % 2000001) - 1000000;
    }
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, INT32_MIN, INT32_MAX));
}

CRect RandomBoxAround(std::mt19937& rng, const std::vector<Segment>& segments) {
    CPoint64 centre{0, 0};
    if (!segments.empty()) {
        centre = segments[rng() % segments.size()].to;
    }
    const std::int64_t half = std::int64_t{1} << (rng() % 22);
    auto clampTo = [](std::int64_t v) {
        return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, INT32_MIN, INT32_MAX));
    };
    return CRect{clampTo(centre.x - half), clampTo(centre.y - half), clampTo(centre.x + half),
                 clampTo(centre.y + half)};
}

CLSystem RandomPicture(std::mt19937& rng) {
    static const double angles[] = {60,   90,  25,    180,  360, 45, 180.0 / 7,
                                    1e-3, -90, 720.5, 22.5, 120, 270};
    static const double headings[] = {0, -0.0, 90, 180, 360, -270, 33.3, 1e9, 540, -1e-9};
    CLSystem picture;
    picture.SetAtom(RandomRule(rng));
    picture.SetFString(RandomRule(rng));
    picture.SetXString(RandomRule(rng));
    picture.SetYString(RandomRule(rng));
    picture.m_angle = angles[rng() % std::size(angles)];
    picture.m_startAngle = headings[rng() % std::size(headings)];
    picture.m_depth = static_cast<int>(rng() % 9);
    picture.m_x0 = RandomCoordinate(rng);
    picture.m_y0 = RandomCoordinate(rng);
    return picture;
}

TEST(SkippingDraw, ClippedDeviceGetsExactlyTheSegmentsThatReachItAndTheSameFinalState) {
    std::mt19937 rng(8);
    int compared = 0;
    std::uint64_t skipped = 0;
    for (int trial = 0; trial < 600; ++trial) {
        CLSystem picture = RandomPicture(rng);
        Plain plain = RunPlain(picture, 300000);
        if (plain.budget == 0) {
            continue;  // too large for a unit test
        }
        ++compared;
        const CRect box = RandomBoxAround(rng, plain.out);
        std::vector<Segment> expected;
        for (const Segment& s : plain.out) {
            if (Touches(s, box)) {
                expected.push_back(s);
            }
        }

        // Interpret rather than Draw, so that the final state is left in the record.
        ClippedRecorder dc(box);
        DrawContext context;
        picture.Interpret(picture.GetAtom(), picture.m_depth, dc, context);
        skipped += context.Statistics().expansionsSkipped;
        const std::string what =
            "trial " + std::to_string(trial) + " atom '" + picture.GetAtom().Bytes() + "' F '" +
            picture.GetFString().Bytes() + "' X '" + picture.GetXString().Bytes() + "' Y '" +
            picture.GetYString().Bytes() + "'";
        ASSERT_EQ(dc.Segments(), expected) << what;
        EXPECT_EQ(picture.m_x0, Plain::Narrow(plain.X())) << what;
        EXPECT_EQ(picture.m_y0, Plain::Narrow(plain.Y())) << what;
        EXPECT_EQ(Bits(picture.m_startAngle), Bits(plain.heading)) << what;
        ASSERT_EQ(picture.m_branchStack.size(), plain.stack.size()) << what;
        for (std::size_t i = 0; i < plain.stack.size(); ++i) {
            EXPECT_EQ(picture.m_branchStack[i].m_x, Plain::Narrow(plain.stack[i].m_x)) << what;
            EXPECT_EQ(picture.m_branchStack[i].m_y, Plain::Narrow(plain.stack[i].m_y)) << what;
            EXPECT_EQ(Bits(picture.m_branchStack[i].m_heading), Bits(plain.stack[i].m_heading))
                << what;
        }
        // The device's position is where the last step left it, sent or not.
        if (!plain.out.empty()) {
            EXPECT_EQ(dc.GetCurrentPosition(), plain.out.back().to) << what;
        }
    }
    EXPECT_GT(compared, 300);
    EXPECT_GT(skipped, 0u);  // the cases did exercise the skipping
}

// At heading -1e-9 the sine times 1000 is about -1.7e-8: in binades 28 to 30 a step does not
// move y, below them it moves y down by one. A step from y = 2^28 exactly ends at 2^28 - 1, one
// binade down, though the path assumed for binade 28 stays on 2^28. A path on the lowest point
// of a run must therefore be descended, not applied.
TEST(SkippingDraw, PathOnTheLowerEdgeOfABinadeIsStillExact) {
    for (std::int32_t y : {268435456, 268435457, -268435456, 1073741824, 16384, -16384}) {
        for (double heading : {-1e-9, 1e-9, 180.0 + 1e-9, 360.0, 180.0, 90.0, 270.0}) {
            CLSystem picture;
            picture.SetAtom("F");
            picture.SetFString("FF");
            picture.m_depth = 4;
            picture.m_x0 = y;
            picture.m_y0 = y;
            picture.m_startAngle = heading;
            Plain plain = RunPlain(picture, 1000);
            ClippedRecorder dc(CRect{0, 0, 10, 10});  // far from every point
            picture.Interpret(picture.GetAtom(), picture.m_depth, dc);
            EXPECT_EQ(picture.m_x0, Plain::Narrow(plain.X())) << y << " " << heading;
            EXPECT_EQ(picture.m_y0, Plain::Narrow(plain.Y())) << y << " " << heading;
        }
    }
}

// The draw keeps its tables while the rules and the angle stay the same: a run of views of one
// picture (moved, zoomed, deepened, turned) must each be exact with the tables of the ones
// before, and again after the tables are dropped.
TEST(SkippingDraw, TablesKeptFromDrawToDrawStayExact) {
    std::mt19937 rng(88);
    DrawContext context;
    for (const char* rule : {"F-F++F-F", "F[+F]F[-F]F", "F+F-F-F+F"}) {
        for (int view = 0; view < 40; ++view) {
            if (view == 20) {
                context.ForgetTables();
            }
            CLSystem picture;
            picture.SetFString(rule);
            picture.m_angle = view % 3 == 0 ? 90 : 60;
            picture.m_depth = 3 + static_cast<int>(rng() % 4);
            picture.m_startAngle = static_cast<double>(rng() % 8) * 45.0;
            picture.m_x0 = RandomCoordinate(rng);
            picture.m_y0 = RandomCoordinate(rng);
            Plain plain = RunPlain(picture, 300000);
            ASSERT_GT(plain.budget, 0u);
            const CRect box = RandomBoxAround(rng, plain.out);
            std::vector<Segment> expected;
            for (const Segment& s : plain.out) {
                if (Touches(s, box)) {
                    expected.push_back(s);
                }
            }
            ClippedRecorder dc(box);
            picture.Interpret(picture.GetAtom(), picture.m_depth, dc, context);
            ASSERT_EQ(dc.Segments(), expected) << rule << " view " << view;
            EXPECT_EQ(picture.m_x0, Plain::Narrow(plain.X())) << rule << " view " << view;
            EXPECT_EQ(picture.m_y0, Plain::Narrow(plain.Y())) << rule << " view " << view;
        }
    }
}

TEST(SkippingDraw, DeviceWithoutClipBoxSeesEverySegment) {
    std::mt19937 rng(81);
    int compared = 0;
    for (int trial = 0; trial < 200; ++trial) {
        CLSystem picture = RandomPicture(rng);
        Plain plain = RunPlain(picture, 200000);
        if (plain.budget == 0) {
            continue;
        }
        ++compared;
        CRecordingDC dc;
        DrawContext context;
        picture.Draw(dc, context);
        ASSERT_EQ(dc.Segments(), plain.out) << "trial " << trial;
        EXPECT_EQ(context.Statistics().expansionsSkipped, 0u);
    }
    EXPECT_GT(compared, 150);  // of 200
}

// The pixels of a draw into a raster device against the plain segments drawn one by one
// through the same device context; the number of black pixels of the plain draw, so that a
// caller can tell that its cases drew something (blank against blank proves nothing).
// With aroundStart the view is moved so that the start point lies in its middle.
std::size_t ExpectSamePixels(CLSystem& picture, int width, int height, const std::string& what,
                             bool aroundStart = false, std::uint64_t* covered = nullptr) {
    auto map = [&](CDC& dc) {
        MapPictureToArea(dc, picture.m_scale, width, height);
        if (aroundStart) {
            const CPoint64 at = dc.LPtoDP64({picture.m_x0, picture.m_y0});
            const CPoint origin = dc.GetViewportOrg();
            dc.SetViewportOrg(static_cast<std::int32_t>(origin.x - (at.x - width / 2)),
                              static_cast<std::int32_t>(origin.y - (at.y - height / 2)));
        }
    };
    Plain plain = RunPlain(picture, 3500000);
    EXPECT_GT(plain.budget, 0u) << what;
    if (plain.budget == 0) {
        return 0;
    }
    CRasterBitmap drawn(width, height);
    CRasterTarget drawnTarget(drawn);
    CDC dc(&drawnTarget);
    map(dc);
    DrawContext context;
    picture.Draw(dc, context);
    if (covered) {
        *covered += context.Statistics().expansionsCovered;
    }

    CRasterBitmap expected(width, height);
    CRasterTarget expectedTarget(expected);
    CDC reference(&expectedTarget);
    map(reference);
    for (const Segment& s : plain.out) {
        reference.MoveTo(s.from.x, s.from.y);
        reference.LineTo(s.to.x, s.to.y);
    }
    std::size_t black = 0;
    for (int y = 0; y < height; ++y) {
        EXPECT_EQ(std::memcmp(drawn.Row(y), expected.Row(y), static_cast<std::size_t>(width)), 0)
            << what << " row " << y;
        const std::uint8_t* row = expected.Row(y);
        black += static_cast<std::size_t>(std::count(row, row + width, CRasterBitmap::kBlack));
    }
    return black;
}

TEST(SkippingDraw, RasterDrawGivesThePixelsOfEveryPlainSegment) {
    std::mt19937 rng(808);
    int drewSomething = 0;
    std::uint64_t covered = 0;  // pieces left out because their pixels were all ink
    for (int trial = 0; trial < 150; ++trial) {
        CLSystem picture = RandomPicture(rng);
        picture.m_depth = std::min(picture.m_depth, 6);
        // Views from far out to close in, around the origin.
        picture.m_scale = static_cast<std::int32_t>(1000u << (rng() % 20));
        if (rng() % 4 == 0) {
            picture.m_x0 = static_cast<std::int32_t>(rng() % 20001) - 10000;
            picture.m_y0 = static_cast<std::int32_t>(rng() % 20001) - 10000;
        }
        const int width = 40 + static_cast<int>(rng() % 160);
        const int height = 30 + static_cast<int>(rng() % 120);
        // Three views in four around the start point, which a picture with segments touches.
        const bool aroundStart = rng() % 4 != 0;
        if (ExpectSamePixels(picture, width, height, "trial " + std::to_string(trial), aroundStart,
                             &covered) > 0) {
            ++drewSomething;
        }
    }
    // Many views hold some of their picture (the others have no segment, or one inside a
    // pixel): the comparisons were of real drawings.
    EXPECT_GT(drewSomething, 60);
    EXPECT_GT(covered, 0u);
}

TEST(SkippingDraw, SnowflakeAtTheDefaultViewVisitsFewSymbolsAndDrawsTheSamePixels) {
    CLSystem picture;
    picture.m_depth = 8;
    EXPECT_GT(ExpectSamePixels(picture, 800, 600, "snowflake depth 8"), 1000u);

    picture.m_depth = 10;  // 3 million segments, of which few reach the window
    CRasterBitmap bitmap(800, 600);
    CRasterTarget target(bitmap);
    CDC dc(&target);
    MapPictureToArea(dc, picture.m_scale, 800, 600);
    DrawContext context;
    picture.Draw(dc, context);
    const DrawStatistics& stats = context.Statistics();
    EXPECT_TRUE(stats.clipped);
    EXPECT_GT(stats.expansionsSkipped, 0u);
    EXPECT_LT(stats.symbolsVisited, 100000u);
    EXPECT_LT(stats.segmentsSent, 20000u);
}

// Fitted, the deep snowflake goes over pixels it set already again and again: those pieces
// are left out, and the pixels stay those of every segment drawn.
TEST(SkippingDraw, FittedSnowflakeLeavesOutPiecesOverItsOwnInk) {
    CLSystem picture;
    picture.m_depth = 9;
    DrawContext context;
    const FitResult fit = FitPictureToArea(picture, 300, 200, 4, context);
    ASSERT_TRUE(fit.measured && fit.fits);
    picture.m_x0 = fit.x0;
    picture.m_y0 = fit.y0;
    picture.m_scale = fit.scale;
    std::uint64_t covered = 0;
    EXPECT_GT(ExpectSamePixels(picture, 300, 200, "fitted", false, &covered), 1000u);
    EXPECT_GT(covered, 0u);
}

// The values a hostile file or a long run of keys can leave: turns and headings that are not
// finite, denormal or too large for any step to change them, scales of 0, 1, -1 and both ends
// of the 32-bit range, start points at the ends of the range, one-pixel and one-row areas, and
// clip boxes on the edges of the range. The raster and the clipped recorder must still get
// exactly what the plain interpreter gives.
TEST(SkippingDraw, ExtremeValuesDrawWhatThePlainInterpreterDraws) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const double angles[] = {nan,    inf,      -inf, 1e308, -1e308, 1.7976931348623157e308,
                             1e-308, 4.9e-324, -0.0, 0.0,   5e15,   9.007199254740993e15,
                             1e-320, 2.2e-308, 60,   90,    25};
    const std::int32_t scales[] = {0,      1,       -1,     2, INT32_MAX, INT32_MIN, INT32_MIN + 1,
                                   133000, -133000, 1 << 30};
    const int sizes[][2] = {{1, 1}, {1, 50}, {50, 1}, {2, 2}, {37, 23}, {3, 90}};
    std::mt19937 rng(2026);
    int compared = 0;
    std::uint64_t skipped = 0;
    for (int trial = 0; trial < 400; ++trial) {
        CLSystem picture = RandomPicture(rng);
        if (rng() % 2) {
            picture.m_angle = angles[rng() % std::size(angles)];
        }
        if (rng() % 2) {
            picture.m_startAngle = angles[rng() % std::size(angles)];
        }
        if (rng() % 2) {
            const std::int32_t edge = rng() % 2 ? INT32_MAX : INT32_MIN;
            picture.m_x0 = edge - (edge > 0 ? 1 : -1) * static_cast<std::int32_t>(rng() % 5000);
            picture.m_y0 = rng() % 2 ? static_cast<std::int32_t>(rng()) : -edge - 1;
        }
        picture.m_scale =
            rng() % 3 ? scales[rng() % std::size(scales)] : static_cast<std::int32_t>(rng());
        picture.m_depth = std::min(picture.m_depth, 6);
        Plain plain = RunPlain(picture, 400000);
        if (plain.budget == 0) {
            continue;
        }
        ++compared;
        const std::string what = "trial " + std::to_string(trial);
        const auto& size = sizes[rng() % std::size(sizes)];
        CLSystem drawn = picture;
        ExpectSamePixels(drawn, size[0], size[1], what);

        CRect box = RandomBoxAround(rng, plain.out);
        if (rng() % 3 == 0) {
            box = CRect{INT32_MIN, INT32_MIN, INT32_MIN + 100000, INT32_MAX};
        } else if (rng() % 3 == 0) {
            box = CRect{INT32_MAX - 1000, INT32_MIN, INT32_MAX, INT32_MAX};
        }
        std::vector<Segment> expected;
        for (const Segment& s : plain.out) {
            if (Touches(s, box)) {
                expected.push_back(s);
            }
        }
        ClippedRecorder dc(box);
        DrawContext context;
        picture.Interpret(picture.GetAtom(), picture.m_depth, dc, context);
        skipped += context.Statistics().expansionsSkipped;
        ASSERT_EQ(dc.Segments(), expected) << what;
        EXPECT_EQ(picture.m_x0, Plain::Narrow(plain.X())) << what;
        EXPECT_EQ(picture.m_y0, Plain::Narrow(plain.Y())) << what;
        EXPECT_EQ(Bits(picture.m_startAngle), Bits(plain.heading)) << what;
    }
    EXPECT_GT(compared, 300);
    EXPECT_GT(skipped, 0u);
}

// F -> "[F[F" saves 2^(d+1) states that no ']' restores: at depth 27 the saved states took
// gigabytes until the allocation failed and the draw aborted. The newest kKeptBranchStates are
// always kept (so every ']' within that reach restores what the plain interpreter restores)
// and the memory stays bounded, in the fast draw and in PushState alike.
TEST(SkippingDraw, UnmatchedBracketsKeepTheNewestStatesInBoundedMemory) {
    constexpr std::size_t kKept = CLSystem::kKeptBranchStates;
    {
        CLSystem picture;
        picture.SetAtom("F");
        picture.SetFString("[F[F");
        picture.m_depth = 22;  // 2^23 states saved, none restored
        CRecordingDC dc;
        picture.Interpret(picture.GetAtom(), picture.m_depth, dc);
        EXPECT_EQ(dc.Segments().size(), std::size_t{1} << 22);
        EXPECT_GE(picture.m_branchStack.size(), kKept);
        EXPECT_LT(picture.m_branchStack.size(), 2 * kKept);
    }
    // More states saved than are kept, then as many restored as are kept: each ']' restores
    // the state of its own '[', as in the plain interpreter.
    const std::size_t saved = 2 * kKept + 5;
    std::string text;
    for (std::size_t i = 0; i < saved; ++i) {
        text += "F[";
    }
    text += std::string(kKept, ']');
    for (const bool viaDraw : {true, false}) {
        SCOPED_TRACE(viaDraw ? "Interpret" : "PushState and PopState");
        CLSystem picture;
        picture.SetAtom(CString(text));
        picture.m_startAngle = 0;
        picture.m_x0 = 0;
        picture.m_y0 = 0;
        if (viaDraw) {
            CRecordingDC dc;
            picture.Interpret(picture.GetAtom(), 0, dc);
        } else {
            for (std::size_t i = 0; i < saved; ++i) {
                picture.m_x0 += 1000;
                picture.PushState();
            }
            for (std::size_t i = 0; i < kKept; ++i) {
                picture.PopState();
            }
        }
        // The state saved by '[' number saved - kKept + 1 (one-based), after as many steps.
        EXPECT_EQ(picture.m_x0, static_cast<std::int32_t>((saved - kKept + 1) * 1000));
        EXPECT_EQ(picture.m_y0, 0);
        EXPECT_LT(picture.m_branchStack.size(), 2 * kKept);
    }
}

// F -> "F+" at depth d leaves d frames to come back to, which differ only in their depth: one
// record per frame took memory in proportion to the depth, about 1 GB at depth 3 * 10^7, until
// the allocation failed and the draw aborted. The draw runs here in a child with 256 MiB of
// address space beyond what it has (not under AddressSanitizer, whose shadow memory needs far
// more).
TEST(SkippingDraw, ALinearChainNeedsNoMemoryInProportionToItsDepth) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer cannot run in a limited address space";
#else
    for (const char* rule : {"F+", "[F]", "+F-"}) {
        SCOPED_TRACE(rule);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            long pages = 0;
            std::ifstream("/proc/self/statm") >> pages;
            const rlim_t limit = static_cast<rlim_t>(pages) * static_cast<rlim_t>(::getpagesize()) +
                                 (rlim_t{256} << 20);
            const rlimit bound{limit, limit};
            if (pages <= 0 || ::setrlimit(RLIMIT_AS, &bound) != 0) {
                ::_exit(3);
            }
            CLSystem picture;
            picture.SetAtom("F");
            picture.SetFString(rule);
            picture.m_angle = 90;
            picture.m_depth = 30000000;
            picture.m_x0 = 0;
            picture.m_y0 = 0;
            CRecordingDC dc;
            picture.Interpret(picture.GetAtom(), picture.m_depth, dc);
            // One step at the bottom of the chain; with no turn before it, along +x.
            const bool ok = dc.Segments().size() == 1 &&
                            (rule[0] == '+' || dc.Segments()[0].to == CPoint{1000, 0});
            ::_exit(ok ? 0 : 2);
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        ASSERT_TRUE(WIFEXITED(status)) << "the draw ended by signal " << WTERMSIG(status);
        EXPECT_EQ(WEXITSTATUS(status), 0);
    }
#endif
}

}  // namespace
