// Draw jobs against the draw they replace, run on the calling thread.
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "MakePicture.h"
#include "zorvik/device/CDC.h"
#include "zorvik/device/CRasterBitmap.h"
#include "zorvik/device/CRasterTarget.h"
#include "zorvik/engine/CLSystem.h"
#include "zorvik/engine/DrawCache.h"
#include "zorvik/engine/DrawContext.h"
#include "zorvik/export/OffScreenPicture.h"
#include "zorvik/view/CDrawJob.h"
#include "zorvik/view/CScreenDraw.h"
#include "zorvik/view/DrawSnapshot.h"
#include "zorvik/view/PictureCost.h"

namespace {

constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();

struct PictureCase {
    const char* name;
    CLSystem picture;
};

// A picture of one rule: X and Y stay the built-in picture's.
CLSystem Make(const char* atom, const char* f, double angle, std::int32_t depth, std::int32_t x0,
              std::int32_t y0, std::int32_t scale, double heading = 0.0) {
    const CLSystem builtIn;
    return MakePicture(atom, f, builtIn.GetXString(), builtIn.GetYString(), angle, depth, x0, y0,
                       scale, heading);
}

std::vector<PictureCase> Pictures() {
    CLSystem dragon = Make("FX", "F", 90, 9, 0, 0, 60000);
    dragon.SetXString("X+YF+");
    dragon.SetYString("-FX-Y");
    return {
        {"the built-in snowflake", CLSystem()},
        {"the snowflake at depth 6", Make("F++F++F", "F-F++F-F", 60, 6, -37000, 21000, 133000)},
        {"the dragon through X and Y", dragon},
        {"unbalanced brackets", Make("F]]F[+F[-F", "F[+F]]F[-F", 30, 4, 0, 0, 40000, 90)},
        // From a corner of the 32-bit square, a triangle whose first side (2^21 steps) runs into
        // the area and whose second leaves the square.
        {"at the top of the 32-bit range",
         Make("F++F++F", "FF", 60, 21, kMax - 2000, kMax - 3000, kMax, 225)},
        {"at the bottom of the 32-bit range",
         Make("F++F++F", "FF", 60, 22, kMin + 1000, kMin + 500, 20000, 45)},
        {"leaving the 32-bit range", Make("F", "FF", 0, 22, -1000000, 0, 2000000)},
        {"a negative scale", Make("F++F++F", "F-F++F-F", 60, 3, -37000, 21000, -133000)},
        {"the smallest scale", Make("F++F++F", "F-F++F-F", 60, 3, 0, 0, 1)},
        {"a turn angle that is not a number", Make("F+F+F", "F-F", std::nan(""), 3, 0, 0, 9000)},
    };
}

// The draw the jobs replace: on the calling thread, straight through the device.
CRasterBitmap DrawDirectly(const DrawSnapshot& snapshot) {
    CLSystem picture;
    picture.SetFields(*snapshot.picture->RecordFields());
    if (snapshot.ground == DrawSnapshot::Ground::Framed) {
        return RenderPictureBitmap(picture, snapshot.width, snapshot.height, snapshot.bitsPerPixel);
    }
    CRasterBitmap bitmap(snapshot.width, snapshot.height, snapshot.bitsPerPixel);
    CRasterTarget target(bitmap);
    CDC dc(&target);
    DrawPictureInArea(picture, dc, snapshot.width, snapshot.height);
    return bitmap;
}

bool SamePixels(const CRasterBitmap& a, const CRasterBitmap& b) {
    if (a.Width() != b.Width() || a.Height() != b.Height() ||
        a.BitsPerPixel() != b.BitsPerPixel()) {
        return false;
    }
    for (int y = 0; y < a.Height(); ++y) {
        if (!std::equal(a.Row(y), a.Row(y) + a.Width(), b.Row(y))) {
            return false;
        }
    }
    return true;
}

// The black pixels inside the one-pixel border, where the framed ground draws its frame: the
// picture's own ink.
int InkInside(const CRasterBitmap& bitmap) {
    int count = 0;
    for (int y = 1; y + 1 < bitmap.Height(); ++y) {
        count += static_cast<int>(std::count(bitmap.Row(y) + 1, bitmap.Row(y) + bitmap.Width() - 1,
                                             CRasterBitmap::kBlack));
    }
    return count;
}

struct RunningJob {
    DrawSnapshot snapshot;
    std::shared_ptr<CRasterBitmap> bitmap = std::make_shared<CRasterBitmap>();
    std::unique_ptr<CDrawJob> job;
};

// Every picture on both grounds, all jobs at once: a window's draw and an export's run side
// by side, and neither may see the other's state.
TEST(DrawJob, JobsRunningAtOnceGiveThePixelsOfTheDirectDraw) {
    std::vector<RunningJob> jobs;
    for (const PictureCase& c : Pictures()) {
        for (const auto ground : {DrawSnapshot::Ground::Plain, DrawSnapshot::Ground::Framed}) {
            RunningJob running;
            running.snapshot.picture = zorvik::engine::FrcPicture(c.picture.Fields());
            running.snapshot.width = 320;
            running.snapshot.height = 241;
            running.snapshot.bitsPerPixel = ground == DrawSnapshot::Ground::Framed ? 24 : 32;
            running.snapshot.ground = ground;
            auto work = [snapshot = running.snapshot, bitmap = running.bitmap](DrawContext& c) {
                return RenderSnapshot(snapshot, *bitmap, c);
            };
            running.job = std::make_unique<CDrawJob>(std::move(work), nullptr);
            jobs.push_back(std::move(running));
        }
    }
    for (RunningJob& running : jobs) {
        running.job->Start();
    }
    std::size_t index = 0;
    for (RunningJob& running : jobs) {
        const char* name = Pictures()[index++ / 2].name;
        if (!running.job->IsFinished()) {
            QSignalSpy finished(running.job.get(), &CDrawJob::finished);
            ASSERT_TRUE(finished.wait(60000)) << name;
        }
        EXPECT_TRUE(running.job->Completed()) << name;
        EXPECT_EQ(running.job->Progress(), 1.0) << name;
        // Every picture puts ink in the area: a job that drew nothing fails here, not only
        // through the comparison, which of two blank bitmaps would prove nothing.
        EXPECT_GT(InkInside(*running.bitmap), 0) << name;
        const CRasterBitmap expected = DrawDirectly(running.snapshot);
        EXPECT_TRUE(SamePixels(*running.bitmap, expected)) << name;
    }
}

// A zero scale leaves the mapping without a unit: the job draws the ground alone, as the
// direct draw does (a white area, framed on the framed ground), and completes.
TEST(DrawJob, AZeroScaleDrawsTheGroundAlone) {
    for (const auto ground : {DrawSnapshot::Ground::Plain, DrawSnapshot::Ground::Framed}) {
        DrawSnapshot snapshot;
        snapshot.picture =
            zorvik::engine::FrcPicture(Make("F++F++F", "F-F++F-F", 60, 3, 0, 0, 0).Fields());
        snapshot.width = 320;
        snapshot.height = 241;
        snapshot.bitsPerPixel = 24;
        snapshot.ground = ground;
        auto bitmap = std::make_shared<CRasterBitmap>();
        CDrawJob job(
            [snapshot, bitmap](DrawContext& c) { return RenderSnapshot(snapshot, *bitmap, c); },
            nullptr);
        job.Start();
        ASSERT_TRUE(job.WaitFor(60000));
        EXPECT_TRUE(job.Completed());
        EXPECT_EQ(InkInside(*bitmap), 0);
        EXPECT_EQ(bitmap->IsBlack(0, 0), ground == DrawSnapshot::Ground::Framed);
        EXPECT_FALSE(bitmap->IsBlack(1, 1));
        EXPECT_TRUE(SamePixels(*bitmap, DrawDirectly(snapshot)));
    }
}

// The next draw of the window is given the tables of the last one: it draws the same pixels.
TEST(DrawJob, ACacheHandedOnDrawsTheSamePixels) {
    auto cache = std::make_shared<DrawCache>();
    for (const PictureCase& c : Pictures()) {
        DrawSnapshot snapshot;
        snapshot.picture = zorvik::engine::FrcPicture(c.picture.Fields());
        snapshot.width = 200;
        snapshot.height = 150;
        auto bitmap = std::make_shared<CRasterBitmap>();
        CDrawJob job(
            [snapshot, bitmap](DrawContext& c) { return RenderSnapshot(snapshot, *bitmap, c); },
            cache);
        job.Start();
        ASSERT_TRUE(job.WaitFor(60000)) << c.name;
        EXPECT_TRUE(job.Completed()) << c.name;
        EXPECT_EQ(job.Cache(), cache);
        EXPECT_TRUE(SamePixels(*bitmap, DrawDirectly(snapshot))) << c.name;
    }
}

// A picture whose every segment can be seen: 3^depth of them, to and fro along one line.
DrawSnapshot BackAndForth(std::int32_t depth) {
    DrawSnapshot snapshot;
    snapshot.picture =
        zorvik::engine::FrcPicture(Make("F", "F+F+F", 180, depth, -20000, 0, 100000));
    snapshot.width = 300;
    snapshot.height = 200;
    return snapshot;
}

// A cancelled job returns soon and says that it did not complete; the cancel reaches the draw
// inside the expansion, not only between its top-level symbols (the atom is one F here).
TEST(DrawJob, ACancelledDrawReturnsIncomplete) {
    const DrawSnapshot snapshot = BackAndForth(26);
    auto bitmap = std::make_shared<CRasterBitmap>();
    CDrawJob job(
        [snapshot, bitmap](DrawContext& c) { return RenderSnapshot(snapshot, *bitmap, c); },
        nullptr);
    QSignalSpy finished(&job, &CDrawJob::finished);
    job.Start();
    EXPECT_FALSE(job.WaitFor(200)) << "3^26 segments cannot be drawn this fast";
    job.Cancel();
    ASSERT_TRUE(job.IsFinished() || finished.wait(60000));
    EXPECT_FALSE(job.Completed());
    EXPECT_TRUE(CDrawJob::WaitForAllWorkers(60000));
}

// The window's progress climbs and reaches 100 % once, with the picture; then the window is
// idle.
TEST(ScreenDraw, ProgressClimbsToOneHundredAndTheDrawEndsIdle) {
    CScreenDraw draw;
    std::vector<int> seen;
    QObject::connect(&draw, &CScreenDraw::progressChanged, &draw,
                     [&seen](int percent) { seen.push_back(percent); });
    QSignalSpy idle(&draw, &CScreenDraw::idle);
    QSignalSpy changed(&draw, &CScreenDraw::pictureChanged);
    ASSERT_TRUE(draw.Request(BackAndForth(13)));
    EXPECT_FALSE(draw.Request(BackAndForth(13))) << "the same picture is not drawn twice";
    ASSERT_TRUE(idle.count() == 1 || idle.wait(60000));
    ASSERT_FALSE(seen.empty());
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
    EXPECT_EQ(seen.back(), 100);
    EXPECT_EQ(std::count(seen.begin(), seen.end(), 100), 1);
    EXPECT_EQ(changed.count(), 1);
    ASSERT_NE(draw.Picture(), nullptr);
    DrawContext context;
    CRasterBitmap expected;
    ASSERT_TRUE(RenderSnapshot(BackAndForth(13), expected, context));
    EXPECT_TRUE(SamePixels(*draw.Picture(), expected));
    EXPECT_FALSE(draw.Request(BackAndForth(13))) << "the picture shown is not drawn again";
}

// A new picture supersedes the draw under way; the picture shown is always one that a draw
// finished, never the superseded one's.
TEST(ScreenDraw, ANewPictureSupersedesTheDrawUnderWay) {
    CScreenDraw draw;
    QSignalSpy ended(&draw, &CScreenDraw::jobEnded);
    QSignalSpy idle(&draw, &CScreenDraw::idle);
    ASSERT_TRUE(draw.Request(BackAndForth(26)));
    ASSERT_TRUE(draw.Request(BackAndForth(3)));
    ASSERT_TRUE(idle.wait(60000));
    EXPECT_EQ(ended.count(), 1) << "the superseded worker returned";
    DrawContext context;
    CRasterBitmap expected;
    ASSERT_TRUE(RenderSnapshot(BackAndForth(3), expected, context));
    ASSERT_NE(draw.Picture(), nullptr);
    EXPECT_TRUE(SamePixels(*draw.Picture(), expected));
}

// Back to the picture shown before the new one is drawn: the draw is cancelled, none started.
TEST(ScreenDraw, ReturningToThePictureShownOnlyCancels) {
    CScreenDraw draw;
    QSignalSpy idle(&draw, &CScreenDraw::idle);
    ASSERT_TRUE(draw.Request(BackAndForth(3)));
    ASSERT_TRUE(idle.count() == 1 || idle.wait(60000));
    const CRasterBitmap* shown = draw.Picture();
    ASSERT_TRUE(draw.Request(BackAndForth(26)));
    QSignalSpy ended(&draw, &CScreenDraw::jobEnded);
    EXPECT_FALSE(draw.Request(BackAndForth(3)));
    EXPECT_FALSE(draw.IsDrawing());
    EXPECT_EQ(draw.Picture(), shown);
    ASSERT_TRUE(ended.wait(60000));
    EXPECT_FALSE(draw.IsBusy());
}

// The regression of tables handed on: a completed job that is deleted after its tables went
// to the next job (its deleteLater comes after the next request) must not cancel that job's
// draw.
TEST(DrawJob, DeletingACompletedJobDoesNotCancelTheJobThatTookItsTables) {
    const DrawSnapshot snapshot = BackAndForth(3);
    auto first = std::make_unique<CDrawJob>(
        [snapshot](DrawContext& c) {
            CRasterBitmap bitmap;
            return RenderSnapshot(snapshot, bitmap, c);
        },
        nullptr);
    first->Start();
    ASSERT_TRUE(first->WaitFor(60000));
    ASSERT_TRUE(first->Completed());
    auto bitmap = std::make_shared<CRasterBitmap>();
    CDrawJob second(
        [snapshot, bitmap](DrawContext& c) { return RenderSnapshot(snapshot, *bitmap, c); },
        first->Cache());
    first.reset();
    second.Start();
    ASSERT_TRUE(second.WaitFor(60000));
    EXPECT_TRUE(second.Completed());
    EXPECT_TRUE(SamePixels(*bitmap, DrawDirectly(snapshot)));
}

// The rows that hold a black pixel.
std::vector<int> BlackRows(const CRasterBitmap& bitmap) {
    std::vector<int> rows;
    for (int y = 0; y < bitmap.Height(); ++y) {
        const std::uint8_t* row = bitmap.Row(y);
        if (std::find(row, row + bitmap.Width(), CRasterBitmap::kBlack) != row + bitmap.Width()) {
            rows.push_back(y);
        }
    }
    return rows;
}

// A draw of hours shows what it has drawn so far, handed over while the worker goes on (the
// to-and-fro picture lies on the rows of its one step whatever its depth); a stop brings back
// the last finished picture, and so does a request for it.
TEST(ScreenDraw, ALongDrawShowsWhatItHasDrawnSoFarUntilItIsCancelled) {
    CScreenDraw draw;
    QSignalSpy idle(&draw, &CScreenDraw::idle);
    DrawSnapshot snowflake = BackAndForth(3);
    snowflake.picture =
        zorvik::engine::FrcPicture(Make("F++F++F", "F-F++F-F", 60, 3, -37000, 21000, 133000));
    ASSERT_TRUE(draw.Request(snowflake));
    ASSERT_TRUE(idle.count() == 1 || idle.wait(60000));
    const CRasterBitmap* finished = draw.Picture();
    ASSERT_NE(finished, nullptr);
    const std::vector<int> lineRows = BlackRows(DrawDirectly(BackAndForth(3)));
    ASSERT_FALSE(lineRows.empty());
    ASSERT_NE(BlackRows(*finished), lineRows);

    for (const bool stop : {true, false}) {
        QSignalSpy soFar(&draw, &CScreenDraw::drawnSoFarChanged);
        // Another depth the second time: what Stop cancelled is not drawn again on request.
        ASSERT_TRUE(draw.Request(BackAndForth(stop ? 24 : 25)));
        EXPECT_EQ(draw.Picture(), finished) << "nothing is shown of a draw before a moment";
        ASSERT_TRUE(soFar.wait(60000));
        ASSERT_TRUE(draw.IsDrawing());
        ASSERT_TRUE(draw.ShowsDrawInProgress());
        ASSERT_NE(draw.Picture(), nullptr);
        EXPECT_EQ(BlackRows(*draw.Picture()), lineRows);
        // More follows while the draw goes on.
        ASSERT_TRUE(soFar.wait(60000));
        EXPECT_TRUE(draw.IsDrawing());
        const auto told = soFar.count();
        if (stop) {
            EXPECT_TRUE(draw.Stop());
        } else {
            EXPECT_FALSE(draw.Request(snowflake)) << "back to the finished picture: no draw";
        }
        EXPECT_EQ(soFar.count(), told + 1) << "the window is told to show the old picture";
        EXPECT_FALSE(draw.ShowsDrawInProgress());
        EXPECT_EQ(draw.Picture(), finished);
    }
    ASSERT_TRUE(!draw.IsBusy() || idle.wait(60000));
}

TEST(DrawSnapshot, AnyChangedFieldMakesADifferentSnapshotAndNaNEqualsItself) {
    CLSystem fields;
    fields.m_angle = std::nan("");
    DrawSnapshot base;
    base.picture = zorvik::engine::FrcPicture(fields);
    base.width = 100;
    base.height = 80;
    DrawSnapshot same = base;
    same.picture = zorvik::engine::FrcPicture(fields);  // another picture of the same fields
    EXPECT_TRUE(base.SameAs(same));
    std::vector<CLSystem> pictures(10, fields);
    pictures[0].m_x0 += 1;
    pictures[1].m_y0 += 1;
    pictures[2].m_depth += 1;
    pictures[3].m_scale += 1;
    pictures[4].m_startAngle = -0.0;  // equal to 0.0 as a number, not as bits
    pictures[5].m_angle = 60;
    pictures[6].SetAtom("F");
    pictures[7].SetFString("F");
    pictures[8].SetXString("X");
    pictures[9].SetYString("Y");
    std::vector<DrawSnapshot> changed;
    for (const CLSystem& picture : pictures) {
        changed.push_back(base);
        changed.back().picture = zorvik::engine::FrcPicture(picture);
    }
    changed.resize(15, base);
    changed[10].width = 101;
    changed[11].height = 81;
    changed[12].bitsPerPixel = 8;
    changed[13].ground = DrawSnapshot::Ground::Framed;
    changed[14].fitted = true;
    for (std::size_t i = 0; i < changed.size(); ++i) {
        EXPECT_FALSE(base.SameAs(changed[i])) << "field " << i;
    }
    DrawSnapshot empty = base;
    empty.picture.reset();
    EXPECT_FALSE(base.SameAs(empty));
    EXPECT_TRUE(empty.SameAs(empty));
}

TEST(PictureCost, TheStatusBarTellsDepthAndSegments) {
    CLSystem snowflake;
    struct Case {
        std::int32_t depth;
        std::string text;
    };
    // A `.frc` picture's count comes from its rules, whatever a draw measured.
    const zorvik::engine::PictureCount measured{DrawOutcome::Done(),
                                                zorvik::engine::ExactInteger(std::int64_t{5}),
                                                zorvik::engine::ExactInteger(std::int64_t{6})};
    for (const Case& c :
         {Case{4, "Глубина 4, отрезков: 768"}, Case{10, "Глубина 10, отрезков: 3 145 728"},
          Case{40, "Глубина 40, отрезков: более 10^18"}, Case{-2, "Глубина -2, отрезков: 3"}}) {
        snowflake.m_depth = c.depth;
        const auto picture = zorvik::engine::FrcPicture(snowflake.Fields());
        EXPECT_EQ(DescribePictureCost(*picture, std::nullopt), c.text);
        EXPECT_EQ(DescribePictureCost(*picture, measured), c.text);
    }
}

// A text system's counts take a measure: the depth alone until a draw has measured them.
TEST(PictureCost, ATextSystemTellsItsCountsOnceMeasured) {
    zorvik::engine::SystemDefinition system;
    system.name = "line";
    system.axiom.push_back(U'F');
    system.depth = 7;
    const zorvik::engine::PictureChoice chosen =
        zorvik::engine::ChoosePicture(system, nullptr, std::nullopt);
    ASSERT_FALSE(chosen.error);
    EXPECT_EQ(DescribePictureCost(*chosen.picture, std::nullopt), "Глубина 7");
    const zorvik::engine::PictureCount measured{DrawOutcome::Done(),
                                                zorvik::engine::ExactInteger(std::int64_t{1234567}),
                                                zorvik::engine::ExactInteger(std::int64_t{1000})};
    EXPECT_EQ(DescribePictureCost(*chosen.picture, measured),
              "Глубина 7, отрезков: 1 234 567, ходов: 1 000");
}

// A stochastic system tells the counts its probabilities give until a draw has measured them:
// the plant takes 5 steps with probability 0.33 and 3 otherwise, 3.66^5 = 656.8 at depth 5.
TEST(PictureCost, AStochasticSystemTellsItsExpectedCountsUntilMeasured) {
    zorvik::engine::SystemDefinition system;
    system.name = "plant";
    system.axiom = U"F";
    system.angle = 25.7;
    system.depth = 5;
    const std::pair<const char32_t*, double> rules[] = {
        {U"F[+F]F[-F]F", 0.33}, {U"F[+F]F", 0.33}, {U"F[-F]F", 0.34}};
    for (const auto& [successor, probability] : rules) {
        zorvik::engine::RuleDefinition rule;
        rule.predecessor = U'F';
        rule.successor = successor;
        rule.probability = probability;
        system.rules.push_back(rule);
    }
    const zorvik::engine::PictureChoice chosen =
        zorvik::engine::ChoosePicture(system, nullptr, std::nullopt);
    ASSERT_FALSE(chosen.error);
    EXPECT_EQ(DescribePictureCost(*chosen.picture, std::nullopt),
              "Глубина 5, отрезков: около 657, ходов: 0");
    const zorvik::engine::PictureCount measured{DrawOutcome::Done(),
                                                zorvik::engine::ExactInteger(std::int64_t{711}),
                                                zorvik::engine::ExactInteger(std::int64_t{0})};
    EXPECT_EQ(DescribePictureCost(*chosen.picture, measured), "Глубина 5, отрезков: 711, ходов: 0");
    system.depth = 40;  // 3.66^40 is past 10^18
    const auto deep = zorvik::engine::ChoosePicture(system, nullptr, std::nullopt);
    EXPECT_EQ(DescribePictureCost(*deep.picture, std::nullopt),
              "Глубина 40, отрезков: более 10^18, ходов: 0");
}

}  // namespace
