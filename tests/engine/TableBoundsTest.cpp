// The engine's tables at their bounds: a full heading table, a full store of compiled
// expansions, a memo of effects started afresh, and a cancel inside the composition of an
// effect. At every bound the draw stays the plain expansion.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "CompiledExpansions.h"
#include "EffectMemo.h"
#include "FarMemo.h"
#include "HeadingTable.h"
#include "PlainInterpreter.h"
#include "TestRecorders.h"
#include "zorvik/device/CDC.h"
#include "zorvik/device/CRasterBitmap.h"
#include "zorvik/device/CRasterTarget.h"
#include "zorvik/device/CRecordingDC.h"
#include "zorvik/engine/CLSystem.h"
#include "zorvik/engine/DrawContext.h"
#include "zorvik/engine/DrawOutcome.h"
#include "zorvik/engine/MemoryBound.h"
#include "zorvik/engine/PictureMapping.h"

namespace {

using Segment = CRecordingDC::Segment;
using zorvik::testing::ClippedRecorder;

CLSystem Picture(const std::string& atom, const char* f, const char* x, double angle, int depth) {
    CLSystem picture;
    picture.SetAtom(atom.c_str());
    picture.SetFString(f);
    picture.SetXString(x);
    picture.SetYString("");
    picture.m_angle = angle;
    picture.m_depth = depth;
    picture.m_x0 = 0;
    picture.m_y0 = 0;
    picture.m_startAngle = 0;
    return picture;
}

// A string of count copies of piece.
std::string Repeated(const std::string& piece, int count) {
    std::string s;
    for (int i = 0; i < count; ++i) {
        s += piece;
    }
    return s;
}

bool Touches(const Segment& s, const CRect64& box) {
    return std::max(s.from.x, s.to.x) >= box.left && std::min(s.from.x, s.to.x) <= box.right &&
           std::max(s.from.y, s.to.y) >= box.top && std::min(s.from.y, s.to.y) <= box.bottom;
}

// Every segment of the plain expansion that touches box, in order.
std::vector<Segment> Touching(const std::vector<Segment>& all, const CRect64& box) {
    std::vector<Segment> touching;
    for (const Segment& s : all) {
        if (Touches(s, box)) {
            touching.push_back(s);
        }
    }
    return touching;
}

// With a turn of 0.1 degrees every step of F -> "F+F" has a heading of its own: 2^15 of them,
// twice what the table holds. Past its bound the turtle takes each step's vector from the
// heading itself, and both draws, with and without a clip box, stay exact.
TEST(TableBounds, AFullHeadingTableLeavesTheDrawExact) {
    CLSystem picture = Picture("F", "F+F", "", 0.1, 15);
    const Plain plain = RunPlain(picture, std::numeric_limits<std::uint64_t>::max());
    {
        CRecordingDC recorder;
        DrawContext context;
        ASSERT_TRUE(picture.Draw(recorder, context));
        EXPECT_EQ(context.Statistics().headingsCached, zorvik::engine::kMaxHeadings);
        EXPECT_EQ(recorder.Segments(), plain.out);
    }
    // The path is a circle of 3600 steps, most of it outside this box.
    const CRect64 box{-100000, -100000, 100000, 100000};
    ClippedRecorder clipped(box);
    DrawContext context;
    ASSERT_TRUE(picture.Draw(clipped, context));
    EXPECT_EQ(context.Statistics().headingsCached, zorvik::engine::kMaxHeadings);
    EXPECT_GT(context.Statistics().expansionsSkipped, 0u);
    EXPECT_EQ(clipped.Segments(), Touching(plain.out, box));
}

// Two thousand straight pieces of 256 steps, each at a heading of its own: their compiled forms
// fill the store, and the pieces that find it full are interpreted instead.
TEST(TableBounds, AFullStoreOfCompiledExpansionsLeavesTheDrawExact) {
    CLSystem picture = Picture(Repeated("F+", 2000), "FF", "", 0.1, 8);
    const Plain plain = RunPlain(picture, std::numeric_limits<std::uint64_t>::max());
    CRecordingDC recorder;
    DrawContext context;
    ASSERT_TRUE(picture.Draw(recorder, context));
    EXPECT_GT(context.Statistics().compiledOperations,
              zorvik::engine::kMaxLeafOps - zorvik::engine::kMaxLeafLength);
    EXPECT_LE(context.Statistics().compiledOperations, zorvik::engine::kMaxLeafOps);
    EXPECT_EQ(recorder.Segments(), plain.out);
}

// Two thousand chains X -> "XF" of depth 40, each at a heading of its own, applied whole away
// from the clip box: 80 thousand effects, more than the memo holds, so it starts afresh during
// the draw, and the segments near the start and the turtle's end stay the plain ones.
TEST(TableBounds, AMemoOfEffectsStartedAfreshLeavesTheDrawExact) {
    CLSystem picture = Picture(Repeated("X+", 2000), "F", "XF", 0.1, 40);
    const Plain plain = RunPlain(picture, std::numeric_limits<std::uint64_t>::max());
    ASSERT_GT(plain.out.size(), 70000u);
    const CRect64 box{-30000, -30000, 30000, 30000};
    ClippedRecorder clipped(box);
    DrawContext context;
    ASSERT_TRUE(picture.Draw(clipped, context));
    const DrawStatistics& stats = context.Statistics();
    EXPECT_GT(stats.memoRestarts, 0u);
    EXPECT_GT(stats.expansionsSkipped, 1000u);
    EXPECT_LE(stats.effectsMemoised, zorvik::engine::kMaxEffects);
    EXPECT_EQ(clipped.Segments(), Touching(plain.out, box));
    EXPECT_EQ(picture.m_x0, 0);  // the fields are restored; the end is the device's
    EXPECT_EQ(clipped.GetCurrentPosition(), plain.out.back().to);
}

// The memo of effects outside the square keeps each number once and gives every effect back
// exactly: effects that share most numbers (as the pieces of one depth from many headings do)
// and one number of their own each, negative ones, zeros, and a last step's end that is the
// piece's end or lies elsewhere, past the size at which numbers start to be shared.
TEST(TableBounds, TheOutsideMemoGivesBackEveryEffectExactly) {
    using zorvik::engine::FarEffect;
    using zorvik::engine::FarEffectView;
    using zorvik::engine::FarMemo;
    constexpr int kShared = 64;
    constexpr int kEffects = 100000;
    constexpr int kBits = 2000;
    std::vector<mpz_class> pool;
    for (int i = 0; i < kShared; ++i) {
        pool.push_back((mpz_class{1} << kBits) * (i + 3) + i * 7919);
    }
    auto make = [&](int i) {
        FarEffect e;
        e.tx = mpz_class{i} * 1000003;  // its own
        e.ty = i % 5 == 0 ? mpz_class{0} : pool[i % kShared];
        e.minX = -pool[(i * 3) % kShared];
        e.maxX = pool[(i * 5) % kShared];
        e.minY = mpz_class{-i};
        e.maxY = pool[(i * 11) % kShared];
        e.hasStep = i % 3 != 0;
        e.lastIsEnd = e.hasStep && i % 2 == 0;
        if (e.hasStep && !e.lastIsEnd) {
            e.lastX = pool[(i * 13) % kShared];
            e.lastY = -e.tx;
        }
        e.endHeading = i;
        return e;
    };
    FarMemo memo;
    std::size_t separate = 0;
    for (int i = 0; i < kEffects; ++i) {
        const FarEffect e = make(i);
        for (const mpz_class* v : {&e.tx, &e.ty, &e.minX, &e.maxX, &e.minY, &e.maxY}) {
            separate += mpz_size(v->get_mpz_t()) * sizeof(mp_limb_t);
        }
        memo.Insert(FarMemo::Key(i % 3, i, 0), e);
    }
    ASSERT_EQ(memo.Restarts(), 0u);
    ASSERT_EQ(memo.Size(), static_cast<std::size_t>(kEffects));
    // Kept separately the shared numbers would take several times as much.
    EXPECT_LT(memo.Bytes(), separate / 3);
    for (int i = 0; i < kEffects; ++i) {
        const FarEffect e = make(i);
        FarEffectView view;
        ASSERT_TRUE(memo.Find(FarMemo::Key(i % 3, i, 0), view)) << i;
        EXPECT_EQ(mpz_cmp(view.tx, e.tx.get_mpz_t()), 0) << i;
        EXPECT_EQ(mpz_cmp(view.ty, e.ty.get_mpz_t()), 0) << i;
        EXPECT_EQ(mpz_cmp(view.minX, e.minX.get_mpz_t()), 0) << i;
        EXPECT_EQ(mpz_cmp(view.maxX, e.maxX.get_mpz_t()), 0) << i;
        EXPECT_EQ(mpz_cmp(view.minY, e.minY.get_mpz_t()), 0) << i;
        EXPECT_EQ(mpz_cmp(view.maxY, e.maxY.get_mpz_t()), 0) << i;
        EXPECT_EQ(view.hasStep, e.hasStep) << i;
        EXPECT_EQ(view.endHeading, i);
        if (e.lastIsEnd) {
            // The composition tells such an effect by its numbers being the end's own.
            EXPECT_EQ(view.lastX, view.tx) << i;
            EXPECT_EQ(view.lastY, view.ty) << i;
        } else if (e.hasStep) {
            EXPECT_EQ(mpz_cmp(view.lastX, e.lastX.get_mpz_t()), 0) << i;
            EXPECT_EQ(mpz_cmp(view.lastY, e.lastY.get_mpz_t()), 0) << i;
            EXPECT_NE(view.lastY, view.ty) << i;
        }
    }
    FarEffectView view;
    EXPECT_FALSE(memo.Find(FarMemo::Key(0, kEffects + 1, 0), view));
}

// A memo of two generations: once the young one is full the old one goes, an effect found in
// the old one comes back exactly and stays (it moves into the young one), and the memo knows
// which effects it dropped, so that a draw can tell composing an effect again from composing it
// for the first time.
TEST(TableBounds, TheOutsideMemoKeepsWhatWasUsedLatelyAndKnowsWhatItDropped) {
    using zorvik::engine::FarEffect;
    using zorvik::engine::FarEffectView;
    using zorvik::engine::FarMemo;
    constexpr std::size_t kBound = std::size_t{4} << 20;
    auto make = [](int i) {
        FarEffect e;
        const mpz_class big = (mpz_class{1} << 1000) * (i + 1);
        e.tx = big + 1;
        e.ty = -big - 2;
        e.minX = -big - 3;
        e.maxX = big + 4;
        e.minY = -big - 5;
        e.maxY = big + 6;
        e.hasStep = true;
        e.lastIsEnd = i % 2 == 0;
        if (!e.lastIsEnd) {
            e.lastX = big + 7;
            e.lastY = -big - 8;
        }
        e.endHeading = i;
        return e;
    };
    auto same = [](const FarEffectView& view, const FarEffect& e) {
        return mpz_cmp(view.tx, e.tx.get_mpz_t()) == 0 && mpz_cmp(view.ty, e.ty.get_mpz_t()) == 0 &&
               mpz_cmp(view.minX, e.minX.get_mpz_t()) == 0 &&
               mpz_cmp(view.maxX, e.maxX.get_mpz_t()) == 0 &&
               mpz_cmp(view.minY, e.minY.get_mpz_t()) == 0 &&
               mpz_cmp(view.maxY, e.maxY.get_mpz_t()) == 0 &&
               (e.lastIsEnd ? view.lastX == view.tx && view.lastY == view.ty
                            : mpz_cmp(view.lastX, e.lastX.get_mpz_t()) == 0 &&
                                  mpz_cmp(view.lastY, e.lastY.get_mpz_t()) == 0) &&
               view.endHeading == e.endHeading && view.hasStep == e.hasStep;
    };
    auto key = [](int i) { return FarMemo::Key(i % 3, i % 2000, i / 2000); };
    FarMemo memo(kBound);
    int i = 0;
    for (; memo.Restarts() == 0; ++i) {
        memo.Insert(key(i), make(i));
    }
    const int firstTurn = i - 1;  // the first effect of the second generation
    ASSERT_GT(firstTurn, 100);
    EXPECT_FALSE(memo.Dropped(key(0)));  // nothing is dropped yet: the first generation is old
    FarEffectView view;
    ASSERT_TRUE(memo.Find(key(1), view));
    EXPECT_TRUE(same(view, make(1)));
    for (; memo.Restarts() == 1; ++i) {
        memo.Insert(key(i), make(i));
    }
    EXPECT_LE(memo.Bytes(), kBound + (std::size_t{1} << 24));  // and the bits of what went
    // The first generation is gone but for the effect used since.
    for (const int gone : {0, 2, firstTurn - 1}) {
        EXPECT_FALSE(memo.Find(key(gone), view)) << gone;
        EXPECT_TRUE(memo.Dropped(key(gone))) << gone;
    }
    ASSERT_TRUE(memo.Find(key(1), view));
    EXPECT_TRUE(same(view, make(1)));
    for (const int kept : {firstTurn, i - 2, i - 1}) {
        ASSERT_TRUE(memo.Find(key(kept), view)) << kept;
        EXPECT_TRUE(same(view, make(kept))) << kept;
        EXPECT_FALSE(memo.Dropped(key(kept))) << kept;
    }
    memo.ForgetDropped();
    EXPECT_FALSE(memo.Dropped(key(0)));
}

// The snowflake's default view at depth 2000: its headings drift as doubles, so its pieces
// outside the square have about the square of the depth distinct effects (four million, of
// numbers of up to 4000 bits), far more than the memory bound holds. The draw asks for them
// level by level, so what it uses at once grows only with the depth: it ends, within the bound,
// with the picture of depth 20 (from depth 14 on the segments near the start are the same).
TEST(TableBounds, TheSnowflakesDefaultViewAtDepth2000EndsWithinTheBound) {
    auto draw = [](std::int32_t depth, DrawContext& context, DrawOutcome& outcome) {
        CLSystem picture;
        picture.m_depth = depth;
        CRasterBitmap bitmap(800, 600);
        CRasterTarget target(bitmap);
        CDC dc(&target);
        MapPictureToArea(dc, picture.m_scale, 800, 600);
        outcome = picture.Draw(dc, context);
        std::vector<std::uint8_t> pixels;
        for (int y = 0; y < bitmap.Height(); ++y) {
            pixels.insert(pixels.end(), bitmap.Row(y), bitmap.Row(y) + bitmap.Width());
        }
        return pixels;
    };
    DrawOutcome outcome = DrawOutcome::Done();
    DrawContext shallow;
    const std::vector<std::uint8_t> at20 = draw(20, shallow, outcome);
    ASSERT_EQ(outcome, DrawOutcome::Done());
    ASSERT_GT(std::count(at20.begin(), at20.end(), CRasterBitmap::kBlack), 1000);
    DrawContext deep;
    EXPECT_EQ(draw(2000, deep, outcome), at20);
    EXPECT_EQ(outcome, DrawOutcome::Done());
    EXPECT_FALSE(deep.Statistics().memoryExceeded);
    EXPECT_LE(deep.Statistics().peakTableBytes, kDrawMemoryBound);
}

// One segment in view, then a piece outside the square whose effect takes the composition of
// millions of others (the headings of X drift as doubles, so every level has new ones): a
// cancel asked for at that segment stops the composition itself. Left alone, the same draw
// ends only at the memory bound.
TEST(TableBounds, ACancelStopsTheCompositionOfAnEffect) {
    class CancelAtFirst : public ClippedRecorder {
    public:
        CancelAtFirst(CRect64 box, DrawContext* context)
            : ClippedRecorder(box), m_context(context) {}
        bool LineTo(std::int64_t x, std::int64_t y) override {
            if (m_context != nullptr) {
                m_context->RequestCancel();
            }
            return ClippedRecorder::LineTo(x, y);
        }

    private:
        DrawContext* m_context;
    };
    const std::int32_t outside = std::numeric_limits<std::int32_t>::max();
    CLSystem picture = Picture("FX", "F", "X-X++X-XF", 60, 1500);
    picture.m_x0 = outside;
    const CRect64 box{std::int64_t{outside} - 10, -10, std::int64_t{outside} + 2000, 10};

    DrawContext context;
    CancelAtFirst cancelling(box, &context);
    EXPECT_FALSE(picture.Draw(cancelling, context));
    // The loop itself looks at the flag every few thousand units of work.
    EXPECT_LT(cancelling.Segments().size(), 100u);
    EXPECT_TRUE(context.Statistics().cancelled);
    EXPECT_FALSE(context.Statistics().memoryExceeded);

    DrawContext alone;
    CancelAtFirst drawing(box, nullptr);
    EXPECT_FALSE(picture.Draw(drawing, alone));
    EXPECT_TRUE(alone.Statistics().memoryExceeded);
    EXPECT_FALSE(alone.Statistics().cancelled);
}

}  // namespace
