// The draw context: cancel from the device's own calls and from another thread, progress that
// never falls and ends at 1, and two draws on two threads with a context each.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <future>
#include <thread>
#include <vector>

#include "zorvik/device/CRasterBitmap.h"
#include "zorvik/device/CRasterTarget.h"
#include "zorvik/device/CRecordingDC.h"
#include "zorvik/engine/CLSystem.h"
#include "zorvik/engine/DrawContext.h"
#include "zorvik/engine/PictureMapping.h"
#include "zorvik/engine/SegmentCount.h"

namespace {

// Counts segments, samples the progress at each, and asks for a cancel at a given segment.
class ProbeDC : public CDC {
public:
    ProbeDC(DrawContext& context, std::uint64_t cancelAt)
        : m_context(context), m_cancelAt(cancelAt) {}
    bool LineTo(std::int64_t x, std::int64_t y) override {
        ++segments;
        const double p = m_context.Progress();
        monotone = monotone && p >= last && p <= 1.0;
        last = p;
        if (segments == m_cancelAt) {
            m_context.RequestCancel();
        }
        return CDC::LineTo(x, y);
    }
    SegmentSinkInfo GetSegmentSinkInfo() const override { return {}; }

    std::uint64_t segments = 0;
    double last = 0.0;
    bool monotone = true;

private:
    DrawContext& m_context;
    std::uint64_t m_cancelAt;
};

CLSystem Picture(const char* atom, const char* f, const char* x, double angle, int depth) {
    CLSystem picture;
    picture.SetAtom(atom);
    picture.SetFString(f);
    picture.SetXString(x);
    picture.m_angle = angle;
    picture.m_depth = depth;
    return picture;
}

TEST(DrawContext, ACancelStopsTheDrawSoonAndRestoresTheFields) {
    struct Case {
        CLSystem picture;
        std::uint64_t cancelAt;
    };
    std::vector<Case> cases = {
        {Picture("F++F++F", "F-F++F-F", "", 60, 12), 1000},        // 50 million segments
        {Picture("X", "FF", "F+[[X]-X]-F[-FX]+X", 25, 11), 5000},  // brackets
        {Picture("F", "F+F-F-FF+F+F-F", "", 90, 8), 77},
    };
    for (Case& c : cases) {
        DrawContext context;
        ProbeDC dc(context, c.cancelAt);
        const CLSystem before = c.picture;
        EXPECT_EQ(c.picture.Draw(dc, context), DrawOutcome::Stopped(DrawOutcome::Kind::Cancelled));
        EXPECT_TRUE(context.Statistics().cancelled);
        // The flag is looked at every few thousand units of work.
        EXPECT_LT(dc.segments, c.cancelAt + 20000) << c.picture.GetFString().Bytes();
        EXPECT_LT(context.Progress(), 1.0);
        EXPECT_EQ(c.picture.m_x0, before.m_x0);
        EXPECT_EQ(c.picture.m_y0, before.m_y0);
        EXPECT_EQ(c.picture.m_startAngle, before.m_startAngle);
        EXPECT_TRUE(dc.monotone);

        // Still cancelled: the next draw stops at once; after a reset it runs to the end (at a
        // depth that keeps the test short), every segment of the picture.
        ProbeDC again(context, 0);
        EXPECT_EQ(c.picture.Draw(again, context),
                  DrawOutcome::Stopped(DrawOutcome::Kind::Cancelled));
        EXPECT_EQ(again.segments, 0u);
        context.ResetCancel();
        c.picture.m_depth = 5;
        ProbeDC full(context, 0);
        EXPECT_EQ(c.picture.Draw(full, context), DrawOutcome::Done());
        EXPECT_FALSE(context.Statistics().cancelled);
        EXPECT_EQ(full.segments, CountSegments(c.picture).value) << c.picture.GetFString().Bytes();
        EXPECT_EQ(context.Progress(), 1.0);
    }
}

// The draws of work made of several draws (an export's bands) keep tables of their own but see
// the job's cancel inside the draw, and tell it by their outcome; the chain at the deepest
// depth tells the memory bound.
TEST(DrawContext, ADrawFollowingAJobsCancelStopsInsideAndSaysHowItEnded) {
    DrawContext job;
    DrawContext band;
    band.FollowCancelOf(job);
    CLSystem picture = Picture("F++F++F", "F-F++F-F", "", 60, 12);
    ProbeDC dc(job, 1000);
    EXPECT_EQ(picture.Draw(dc, band), DrawOutcome::Stopped(DrawOutcome::Kind::Cancelled));
    EXPECT_LT(dc.segments, 1000u + 20000);
    EXPECT_FALSE(band.Statistics().memoryExceeded);

    CLSystem chain = Picture("X", "F", "YF", 0, 2147483647);
    chain.SetYString("XF");
    ProbeDC quiet(band, 0);
    DrawContext alone;
    EXPECT_EQ(chain.Draw(quiet, alone), DrawOutcome::Stopped(DrawOutcome::Kind::MemoryBound));
    EXPECT_EQ(chain.Draw(quiet), DrawOutcome::Stopped(DrawOutcome::Kind::MemoryBound));
    picture.m_depth = 3;
    EXPECT_EQ(picture.Draw(quiet), DrawOutcome::Done());
}

// What each outcome says, with and without a name.
TEST(DrawContext, EachOutcomeHasItsSentence) {
    struct Case {
        DrawOutcome outcome;
        const char* named;
        const char* said;
    } cases[] = {
        {DrawOutcome::Done(), "'a.frc'", ""},
        {DrawOutcome::Stopped(DrawOutcome::Kind::Cancelled), "'a.frc'", ""},
        {DrawOutcome::Stopped(DrawOutcome::Kind::MemoryBound), "'a.frc'",
         "'a.frc' cannot be drawn within the engine's memory bound of 320 MiB"},
        {DrawOutcome::Stopped(DrawOutcome::Kind::MemoryBound), "",
         "the picture cannot be drawn within the engine's memory bound of 320 MiB"},
        {DrawOutcome::Failure("too long", 3, 5), "'a.lsys'",
         "'a.lsys', line 3, column 5: too long"},
        {DrawOutcome::Failure("too long"), "'a.lsys'", "'a.lsys': too long"},
        {DrawOutcome::Failure("too long"), "", "too long"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DescribeOutcome(c.outcome, c.named), c.said);
    }
}

// A cancel from another thread: the drawing thread says when it has started (its first
// segment), the other one then asks for the cancel, and the draw of 200 million segments ends.
TEST(DrawContext, ACancelFromAnotherThreadEndsALongDraw) {
    class Started : public CDC {
    public:
        bool LineTo(std::int64_t x, std::int64_t y) override {
            if (segments++ == 0) {
                started.set_value();
            }
            return CDC::LineTo(x, y);
        }
        SegmentSinkInfo GetSegmentSinkInfo() const override { return {}; }
        std::promise<void> started;
        std::uint64_t segments = 0;
    } dc;
    CLSystem picture = Picture("F++F++F", "F-F++F-F", "", 60, 13);
    DrawContext context;
    std::future<void> started = dc.started.get_future();
    DrawOutcome finished;
    std::thread draw([&] { finished = picture.Draw(dc, context); });
    started.wait();
    context.RequestCancel();
    draw.join();
    EXPECT_EQ(finished, DrawOutcome::Stopped(DrawOutcome::Kind::Cancelled));
    EXPECT_LT(dc.segments, 201326592u);
    EXPECT_EQ(picture.m_x0, -37000);
}

TEST(DrawContext, ProgressNeverFallsAndEndsAtOne) {
    const CLSystem pictures[] = {
        Picture("F++F++F", "F-F++F-F", "", 60, 7), Picture("X", "FF", "F+[[X]-X]-F[-FX]+X", 25, 6),
        Picture("FX", "F", "X+YF+", 90, 14),  // the dragon: Y ends its own rule
    };
    int compared = 0;
    for (CLSystem picture : pictures) {
        if (picture.GetAtom() == CString("FX")) {
            picture.SetYString("-FX-Y");
        }
        DrawContext context;
        ProbeDC dc(context, 0);
        EXPECT_TRUE(picture.Draw(dc, context));
        EXPECT_TRUE(dc.monotone);
        EXPECT_GT(dc.segments, 1000u);
        EXPECT_GT(dc.last, 0.0);  // it moved during the draw
        EXPECT_EQ(context.Progress(), 1.0);
        ++compared;
    }
    EXPECT_EQ(compared, 3);
}

std::vector<std::uint8_t> Render(CLSystem picture, DrawContext& context, int width, int height) {
    CRasterBitmap bitmap(width, height);
    CRasterTarget target(bitmap);
    CDC dc(&target);
    MapPictureToArea(dc, picture.m_scale, width, height);
    picture.Draw(dc, context);
    std::vector<std::uint8_t> pixels;
    for (int y = 0; y < height; ++y) {
        pixels.insert(pixels.end(), bitmap.Row(y), bitmap.Row(y) + width);
    }
    return pixels;
}

// Each thread draws a series of views with its own context (so its tables are kept from view
// to view); both give the pixels of the same draws made one after the other with fresh
// contexts.
TEST(DrawContext, TwoThreadsWithAContextEachDrawCorrectly) {
    const CLSystem first = Picture("F++F++F", "F-F++F-F", "", 60, 9);
    const CLSystem second = Picture("X", "FF", "F+[[X]-X]-F[-FX]+X", 25, 7);
    auto views = [](CLSystem picture, int view) {
        picture.m_scale = 40000 + 30000 * view;
        picture.m_x0 -= 5000 * view;
        picture.m_depth -= view % 3;
        return picture;
    };
    constexpr int kViews = 6;
    std::vector<std::vector<std::uint8_t>> expected[2];
    for (int view = 0; view < kViews; ++view) {
        DrawContext a;
        DrawContext b;
        expected[0].push_back(Render(views(first, view), a, 320, 240));
        expected[1].push_back(Render(views(second, view), b, 320, 240));
    }
    std::vector<std::vector<std::uint8_t>> got[2];
    auto work = [&](int which) {
        DrawContext context;
        for (int round = 0; round < 3; ++round) {
            for (int view = 0; view < kViews; ++view) {
                auto pixels = Render(views(which == 0 ? first : second, view), context, 320, 240);
                if (round == 2) {
                    got[which].push_back(std::move(pixels));
                }
            }
        }
    };
    std::thread one(work, 0);
    std::thread two(work, 1);
    one.join();
    two.join();
    for (int which = 0; which < 2; ++which) {
        ASSERT_EQ(got[which].size(), static_cast<std::size_t>(kViews));
        for (int view = 0; view < kViews; ++view) {
            EXPECT_EQ(got[which][view], expected[which][view]) << which << " " << view;
        }
    }
}

}  // namespace
