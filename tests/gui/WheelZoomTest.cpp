// Exploring a fitted or deep picture: the wheel zooms about the point under the pointer, which
// stays in its pixel; Ctrl with plus and minus zooms about the centre and Ctrl with an arrow
// moves by a tenth of the window, at any scale. Each of these merges with its kind in the
// history, so one Ctrl+Z takes a turn of the wheel back.
#include <QTest>
#include <QWheelEvent>
#include <cmath>

#include "AppFixture.h"
#include "zorvik/device/CDC.h"
#include "zorvik/engine/PictureMapping.h"
#include "zorvik/view/CHistory.h"

namespace {

constexpr int kWidth = 400;
constexpr int kHeight = 300;

// The snowflake as "По размеру окна" leaves it at depth 11 in a small window: a scale of
// hundreds of millions, where the keys' steps of 1000 units move nothing visible.
CLSystem DeepSnowflake() {
    CLSystem picture;
    picture.m_depth = 3;  // drawn quickly; the scale and the start point are what count here
    picture.m_scale = 211000000;
    picture.m_x0 = -105000000;
    picture.m_y0 = 61000000;
    return picture;
}

CPoint PixelOf(CPoint64 logical, std::int32_t scale) {
    CDC dc;
    MapPictureToArea(dc, scale, kWidth, kHeight);
    return dc.LPtoDP(logical);
}

// The logical point at the centre of a pixel, from the mapping's definition.
CPoint64 PointAtPixel(QPoint pixel, std::int32_t scale) {
    const double unitsPerPixel = static_cast<double>(scale) / std::min(kWidth, kHeight);
    return {std::llround((pixel.x() - kWidth / 2) * unitsPerPixel),
            std::llround((kHeight / 2 - pixel.y()) * unitsPerPixel)};
}

class WheelZoomTest : public AppFixture {
protected:
    void SetUp() override {
        AppFixture::SetUp();
        WriteFile("deep.frc", FrcBytes(DeepSnowflake()));
        ASSERT_TRUE(Start({WorkPath("deep.frc")}));
        SetClientSize(kWidth, kHeight);
        View()->RedrawWindow();
        ViewWidget()->setFocus();
    }
    // One turn of the wheel at pixel by delta (120 a notch), as the window system delivers it.
    void Wheel(QPoint pixel, int delta) {
        QWheelEvent event(QPointF(pixel), QPointF(ViewWidget()->mapToGlobal(pixel)), QPoint(),
                          QPoint(0, delta), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(ViewWidget(), &event);
    }
    void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(ViewWidget(), key, modifiers);
    }
    CHistory& History() { return View()->GetUndoStack(); }
};

// Five notches over each corner of the window magnify that corner: the picture's point under
// the pointer is still under it, in the same pixel, and the scale is 1.25^5 times finer. Five
// notches back come out again about the same point. Each turn is one step of the history.
TEST_F(WheelZoomTest, FiveNotchesOverACornerMagnifyItAndKeepItUnderThePointer) {
    const QPoint corners[] = {
        {10, 12}, {kWidth - 11, 9}, {7, kHeight - 8}, {kWidth - 3, kHeight - 2}};
    for (const QPoint pointer : corners) {
        const PictureFields start = Picture().Fields();
        const CPoint64 grabbed = PointAtPixel(pointer, start.m_scale);
        const CPoint64 offset{grabbed.x - start.m_x0, grabbed.y - start.m_y0};
        for (int notch = 0; notch < 5; ++notch) {
            Wheel(pointer, 120);
        }
        const PictureFields zoomed = Picture().Fields();
        EXPECT_NEAR(static_cast<double>(start.m_scale) / zoomed.m_scale, std::pow(1.25, 5), 1e-3);
        const CPoint64 now{zoomed.m_x0 + offset.x, zoomed.m_y0 + offset.y};
        EXPECT_EQ(PixelOf(now, zoomed.m_scale), CPoint(pointer.x(), pointer.y()))
            << pointer.x() << "," << pointer.y();
        EXPECT_EQ(History().count(), 1);

        for (int notch = 0; notch < 5; ++notch) {
            Wheel(pointer, -120);
        }
        const PictureFields back = Picture().Fields();
        EXPECT_GT(back.m_scale, zoomed.m_scale * 3);
        const CPoint64 still{back.m_x0 + offset.x, back.m_y0 + offset.y};
        EXPECT_EQ(PixelOf(still, back.m_scale), CPoint(pointer.x(), pointer.y()));

        QApplication::setActiveWindow(Window());
        Key(Qt::Key_Z, Qt::ControlModifier);
        EXPECT_TRUE(Picture().Fields() == start) << "one Ctrl+Z takes the whole turn back";
        History().clear();
    }
}

// A touchpad's small deltas add up: two halves of a notch zoom once, a third half not yet.
TEST_F(WheelZoomTest, PartsOfANotchAddUpToOneZoom) {
    const std::int32_t scale = Picture().m_scale;
    Wheel({200, 150}, 60);
    EXPECT_EQ(Picture().m_scale, scale);
    Wheel({200, 150}, 60);
    EXPECT_EQ(Picture().m_scale, ZoomedScale(scale, true));
    Wheel({200, 150}, 60);
    EXPECT_EQ(Picture().m_scale, ZoomedScale(scale, true));
}

// Ctrl with plus and minus zooms by 1.25 about the centre (the start point stays), Ctrl with an
// arrow moves the start point's pixel by a tenth of the window's side; the plain keys keep
// their steps. Keys of one kind merge with their Ctrl forms.
TEST_F(WheelZoomTest, CtrlKeysZoomAboutTheCentreAndMoveByATenthOfTheWindow) {
    const PictureFields start = Picture().Fields();
    Key(Qt::Key_Plus, Qt::ControlModifier);
    EXPECT_EQ(Picture().m_scale, ZoomedScale(start.m_scale, true));
    EXPECT_EQ(Picture().m_x0, start.m_x0);
    EXPECT_EQ(Picture().m_y0, start.m_y0);
    Key(Qt::Key_Minus, Qt::ControlModifier);
    Key(Qt::Key_Minus, Qt::ControlModifier);
    EXPECT_EQ(Picture().m_scale,
              ZoomedScale(ZoomedScale(ZoomedScale(start.m_scale, true), false), false));
    const std::int32_t zoomed = Picture().m_scale;
    Key(Qt::Key_Plus);
    EXPECT_EQ(Picture().m_scale, zoomed - View()->m_zoomStep) << "the plain key keeps its step";
    EXPECT_EQ(History().count(), 1);

    struct Move {
        Qt::Key key;
        CPoint shift;  // of the start point's pixel
    };
    const Move moves[] = {{Qt::Key_Right, {kWidth / 10, 0}},
                          {Qt::Key_Left, {-kWidth / 10, 0}},
                          {Qt::Key_Up, {0, -kHeight / 10}},
                          {Qt::Key_Down, {0, kHeight / 10}}};
    for (const Move& move : moves) {
        const PictureFields before = Picture().Fields();
        const CPoint from = PixelOf({before.m_x0, before.m_y0}, before.m_scale);
        Key(move.key, Qt::ControlModifier);
        const CPoint to = PixelOf({Picture().m_x0, Picture().m_y0}, Picture().m_scale);
        EXPECT_EQ(to.x - from.x, move.shift.x) << move.key;
        EXPECT_EQ(to.y - from.y, move.shift.y) << move.key;
    }
    const std::int32_t x0 = Picture().m_x0;
    Key(Qt::Key_Right);
    EXPECT_EQ(Picture().m_x0, x0 + View()->m_moveStep) << "the plain arrow keeps its step";
    EXPECT_EQ(History().count(), 2);
}

}  // namespace
