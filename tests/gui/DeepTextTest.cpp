// A text document deep past the window's pixels: the snowflake at depth 100 (positions of 182
// bits, 4^100 segments) is drawn in the window, the same picture as at depth 24, once its pixels
// stopped changing.
#include <QElapsedTimer>
#include <QSignalSpy>

#include <string>

#include "AppFixture.h"
#include "zorvik/engine/Picture.h"
#include "zorvik/view/CScreenDraw.h"

namespace {

constexpr int kClientWidth = 400;
constexpr int kClientHeight = 300;
// The draw takes well under a second on an idle machine; the limit only keeps a broken build
// from hanging.
constexpr int kPatienceMs = 60000;

std::string Snowflake(int depth) {
    return "lsys 1\n"
           "name: snowflake\n"
           "axiom: F++F++F\n"
           "angle: 60\n"
           "depth: " +
           std::to_string(depth) +
           "\n"
           "F -> F-F++F-F\n";
}

class DeepTextTest : public AppFixture {
protected:
    void SetUp() override {
        AppFixture::SetUp();
        ASSERT_TRUE(Start());
    }

    // Opens the snowflake at depth and waits for its draw to finish; the window's picture.
    QImage OpenAndWait(int depth, qint64& elapsedMs) {
        const std::string name = "snowflake" + std::to_string(depth) + ".lsys";
        WriteFile(name, Snowflake(depth));
        QSignalSpy finished(&View()->ScreenDraw(), &CScreenDraw::drawFinished);
        QElapsedTimer clock;
        clock.start();
        EXPECT_NE(m_app->OpenDocumentFile(WorkPath(name)), nullptr);
        SetClientSize(kClientWidth, kClientHeight);
        // A draw of the picture opened has finished, and no draw runs any more (a redraw for
        // the size may have superseded the first).
        if (finished.isEmpty()) {
            EXPECT_TRUE(finished.wait(kPatienceMs)) << "the draw did not finish";
        }
        EXPECT_TRUE(WaitUntilIdle(*View(), kPatienceMs));
        elapsedMs = clock.elapsed();
        EXPECT_FALSE(View()->ScreenDraw().DrawError());
        const auto& shown = View()->ScreenDraw().ShownPicture();
        EXPECT_TRUE(shown && shown->Depth() == depth);
        return View()->GetWidget()->grab().toImage();
    }
};

TEST_F(DeepTextTest, TheSnowflakeAtDepth100DrawsItsPicture) {
    qint64 shallowMs = 0;
    const QImage shallow = OpenAndWait(24, shallowMs);
    qint64 deepMs = 0;
    const QImage deep = OpenAndWait(100, deepMs);
    // The time from the open to the picture, for the record: a loaded machine must not turn
    // the test red (the benchmarks hold the targets).
    RecordProperty("depth24_ms", static_cast<int>(shallowMs));
    RecordProperty("depth100_ms", static_cast<int>(deepMs));
    ASSERT_EQ(deep.size(), shallow.size());
    int dark = 0;
    for (int y = 0; y < deep.height(); ++y) {
        for (int x = 0; x < deep.width(); ++x) {
            dark += qGray(deep.pixel(x, y)) < 128 ? 1 : 0;
        }
    }
    EXPECT_GT(dark, 500);
    EXPECT_EQ(deep, shallow);
}

}  // namespace
