#include <QTest>
#include <QToolButton>

#include "AppFixture.h"
#include "zorvik/app/resource.h"

namespace {

class MouseModeTest : public AppFixture {
protected:
    void SetUp() override {
        AppFixture::SetUp();
        ASSERT_TRUE(Start());
        SetClientSize(800, 600);
    }
    void ClickMode(UINT id) {
        auto* toolBar = Window()->findChild<QToolBar*>(QStringLiteral("toolbar"));
        QTest::mouseClick(toolBar->widgetForAction(Action(id)), Qt::LeftButton);
    }
};

TEST_F(MouseModeTest, EachModeShowsItsCursorOverTheView) {
    struct CursorCase {
        UINT command;
        std::int32_t mode;
        Qt::CursorShape shape;
        QPoint hotspot;
    };
    const CursorCase cases[] = {
        {ID_MODE_MOVE, CZorvikView::MODE_MOVE, Qt::BitmapCursor, {16, 8}},
        {ID_MODE_ZOOM_IN, CZorvikView::MODE_ZOOM_IN, Qt::BitmapCursor, {9, 8}},
        {ID_MODE_ZOOM_OUT, CZorvikView::MODE_ZOOM_OUT, Qt::BitmapCursor, {9, 8}},
        {ID_MODE_OFF, CZorvikView::MODE_NONE, Qt::ArrowCursor, {}},
    };
    EXPECT_EQ(View()->m_mouseMode, CZorvikView::MODE_NONE);
    EXPECT_EQ(ViewWidget()->cursor().shape(), Qt::ArrowCursor);
    for (const CursorCase& c : cases) {
        const int paints = Paints();
        ClickMode(c.command);
        EXPECT_EQ(View()->m_mouseMode, c.mode);
        const QCursor cursor = ViewWidget()->cursor();
        EXPECT_EQ(cursor.shape(), c.shape) << c.command;
        if (c.shape == Qt::BitmapCursor) {
            EXPECT_EQ(cursor.hotSpot(), c.hotspot);
            EXPECT_EQ(cursor.bitmap().size(), QSize(32, 32));
            EXPECT_EQ(cursor.mask().size(), QSize(32, 32));
        }
        EXPECT_EQ(Paints(), paints) << "choosing a mode does not repaint";
    }
}

struct DragCase {
    std::int32_t scale;
    std::int32_t k;  // m_scale / 400, truncated before any multiplication
};

class DragTest : public MouseModeTest, public ::testing::WithParamInterface<DragCase> {};

TEST_P(DragTest, EachMoveShiftsThePictureByThePixelsTimesK) {
    const DragCase& c = GetParam();
    ClickMode(ID_MODE_MOVE);
    Picture().m_scale = c.scale;
    Picture().m_x0 = 1000;
    Picture().m_y0 = 2000;
    const int paints = Paints();
    QTest::mousePress(ViewWidget(), Qt::LeftButton, {}, QPoint(100, 100));
    EXPECT_EQ(View()->m_dragging, 1);
    EXPECT_EQ(Paints(), paints);
    QTest::mouseMove(ViewWidget(), QPoint(110, 95));
    EXPECT_EQ(Picture().m_x0, 1000 + 10 * c.k);
    EXPECT_EQ(Picture().m_y0, 2000 + 5 * c.k);
    QTest::mouseMove(ViewWidget(), QPoint(90, 120));
    EXPECT_EQ(Picture().m_x0, 1000 + 10 * c.k - 20 * c.k);
    EXPECT_EQ(Picture().m_y0, 2000 + 5 * c.k - 25 * c.k);
    EXPECT_EQ(View()->m_lastMouse, (CPoint{90, 120}));
    EXPECT_EQ(Paints(), paints + 2);
    QTest::mouseRelease(ViewWidget(), Qt::LeftButton, {}, QPoint(90, 120));
    EXPECT_EQ(View()->m_dragging, 0);
    QTest::mouseMove(ViewWidget(), QPoint(200, 200));
    EXPECT_EQ(Picture().m_x0, 1000 - 10 * c.k);
    EXPECT_EQ(Paints(), paints + 2);
    EXPECT_EQ(Picture().m_scale, c.scale);
}

INSTANTIATE_TEST_SUITE_P(Scales, DragTest,
                         ::testing::Values(DragCase{133000, 332}, DragCase{399, 0},
                                           DragCase{-399, 0}, DragCase{-133000, -332}),
                         [](const ::testing::TestParamInfo<DragCase>& info) {
                             const std::int32_t s = info.param.scale;
                             return (s < 0 ? "minus" : "") + std::to_string(s < 0 ? -s : s);
                         });

TEST_F(MouseModeTest, DragEndsWhenTheButtonIsReleasedOutsideTheView) {
    ClickMode(ID_MODE_MOVE);
    QTest::mousePress(ViewWidget(), Qt::LeftButton, {}, QPoint(100, 100));
    QTest::mouseMove(ViewWidget(), QPoint(-40, -40));
    QTest::mouseRelease(ViewWidget(), Qt::LeftButton, {}, QPoint(-40, -40));
    EXPECT_EQ(View()->m_dragging, 0);
    const std::int32_t x0 = Picture().m_x0;
    QTest::mouseMove(ViewWidget(), QPoint(300, 300));
    EXPECT_EQ(Picture().m_x0, x0);
}

struct ClickCase {
    UINT modeCommand;
    std::int32_t scaleBefore;
    std::int32_t scaleAfter;
    bool repaints;
};

class ZoomClickTest : public MouseModeTest, public ::testing::WithParamInterface<ClickCase> {};

TEST_P(ZoomClickTest, ClickZoomsByTenThousandAboutTheCentre) {
    const ClickCase& c = GetParam();
    ClickMode(c.modeCommand);
    for (QPoint where : {QPoint(10, 10), QPoint(700, 500)}) {
        Picture().m_scale = c.scaleBefore;
        const std::int32_t x0 = Picture().m_x0;
        const int paints = Paints();
        QTest::mouseClick(ViewWidget(), Qt::LeftButton, {}, where);
        EXPECT_EQ(Picture().m_scale, c.scaleAfter);
        EXPECT_EQ(Picture().m_x0, x0);
        EXPECT_EQ(Paints() - paints, c.repaints ? 1 : 0);
    }
    EXPECT_EQ(View()->m_dragging, 0);
}

INSTANTIATE_TEST_SUITE_P(Clicks, ZoomClickTest,
                         ::testing::Values(ClickCase{ID_MODE_ZOOM_IN, 10000, 10000, true},
                                           ClickCase{ID_MODE_ZOOM_IN, 10001, 1, true},
                                           ClickCase{ID_MODE_ZOOM_IN, 133000, 123000, true},
                                           ClickCase{ID_MODE_ZOOM_IN, 0, 0, true},
                                           ClickCase{ID_MODE_ZOOM_IN, -50000, -50000, true},
                                           ClickCase{ID_MODE_ZOOM_OUT, 0, 10000, true},
                                           ClickCase{ID_MODE_ZOOM_OUT, -50000, -40000, true},
                                           ClickCase{ID_MODE_ZOOM_OUT, 2147480000, -2147477296,
                                                     true},
                                           ClickCase{ID_MODE_OFF, 133000, 133000, false}),
                         [](const ::testing::TestParamInfo<ClickCase>& info) {
                             const ClickCase& c = info.param;
                             const char* mode = c.modeCommand == ID_MODE_ZOOM_IN    ? "In"
                                                : c.modeCommand == ID_MODE_ZOOM_OUT ? "Out"
                                                                                    : "Off";
                             const std::int32_t s = c.scaleBefore;
                             return std::string(mode) + "At" + (s < 0 ? "Minus" : "") +
                                    std::to_string(s < 0 ? -static_cast<std::int64_t>(s) : s);
                         });

TEST_F(MouseModeTest, MovesWithTheButtonHeldButNoDragDoNothing) {
    ClickMode(ID_MODE_ZOOM_IN);
    Picture().m_scale = 133000;
    QTest::mousePress(ViewWidget(), Qt::LeftButton, {}, QPoint(100, 100));
    const CLSystem before = Picture();
    const int paints = Paints();
    QTest::mouseMove(ViewWidget(), QPoint(150, 150));
    QTest::mouseRelease(ViewWidget(), Qt::LeftButton, {}, QPoint(150, 150));
    EXPECT_EQ(Picture().m_x0, before.m_x0);
    EXPECT_EQ(Picture().m_y0, before.m_y0);
    EXPECT_EQ(Paints(), paints);
}

TEST_F(MouseModeTest, ClickWithNoModeChosenDoesNothing) {
    const int paints = Paints();
    QTest::mouseClick(ViewWidget(), Qt::LeftButton, {}, QPoint(100, 100));
    EXPECT_EQ(Picture().m_scale, 133000);
    EXPECT_EQ(Paints(), paints);
}

}  // namespace
