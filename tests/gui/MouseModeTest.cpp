/*
 * Chooses mouse modes by clicking their toolbar buttons, then sends presses, moves and releases to
 * the view and checks the picture's fields, the drag flag and the number of repaints. In the
 * moving mode a drag shifts the start point along with the pointer; in the zoom modes a click
 * changes the scale and the place clicked has no influence on the start point. Tests set picture
 * fields directly, which the view only shows at its next repaint, so paint counts are taken after
 * the preparation and just before the action under test. The parameterized suites repeat one drag
 * and one click over many window sizes and scales.
 */
#include <QTest>
#include <QToolButton>

#include <vector>

#include "AppFixture.h"
#include "zorvik/device/CDC.h"
#include "zorvik/engine/PictureMapping.h"
#include "zorvik/resources/resource.h"

namespace {

class MouseModeTest : public AppFixture {
protected:
    void SetUp() override {
        AppFixture::SetUp();
        ASSERT_TRUE(Start());
        // The client area is fixed after the start so that the pixel positions used below, up to
        // (700, 500), lie inside the view.
        SetClientSize(800, 600);
    }
    // Goes through the toolbar button instead of setting the view's mode, so the command's whole
    // route is exercised.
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
        // Compared only for bitmap cursors; the arrow's entry is left empty.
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
        // The shape alone says just that the cursor is a custom one, so the hot spot and the sizes
        // of bitmap and mask are compared as well.
        if (c.shape == Qt::BitmapCursor) {
            EXPECT_EQ(cursor.hotSpot(), c.hotspot);
            EXPECT_EQ(cursor.bitmap().size(), QSize(32, 32));
            EXPECT_EQ(cursor.mask().size(), QSize(32, 32));
        }
        EXPECT_EQ(Paints(), paints) << "choosing a mode does not repaint";
    }
}

struct DragCase {
    const char* name;
    int width;  // client area, pixels
    int height;
    // Given to the picture as it stands; a negative value mirrors the picture, and dragging must
    // work there too.
    std::int32_t scale;
};

// The start point's device pixel in the view as it is now.
QPoint StartPixel(const CLSystem& picture, int width, int height) {
    // Only the coordinate mapping is needed, so a separate CDC does the sum without drawing
    // anything.
    CDC dc;
    MapPictureToArea(dc, picture.m_scale, width, height);
    const CPoint p = dc.LPtoDP({picture.m_x0, picture.m_y0});
    return {p.x, p.y};
}

class DragTest : public MouseModeTest, public ::testing::WithParamInterface<DragCase> {};

// The point grabbed stays under the pointer: after every move of a drag, fast or one pixel at
// a time, the start point's pixel has moved by exactly the pointer's distance from the press.
TEST_P(DragTest, TheStartPointsPixelMovesExactlyWithThePointer) {
    const DragCase& c = GetParam();
    SetClientSize(c.width, c.height);
    ClickMode(ID_MODE_MOVE);
    Picture().m_scale = c.scale;
    Picture().m_x0 = -37011;
    Picture().m_y0 = 21007;
    // Measured after size, scale and start point are all set, because the pixel depends on each of
    // them.
    const QPoint before = StartPixel(Picture(), c.width, c.height);
    // A third of the way in, with whole-number division: 800 by 528 gives (266, 176). This leaves
    // room for the path in even the smallest window.
    const QPoint press(c.width / 3, c.height / 3);
    const int paints = Paints();
    QTest::mousePress(ViewWidget(), Qt::LeftButton, {}, press);
    // Pressing only begins the drag; the picture is repainted by the moves.
    EXPECT_EQ(Paints(), paints);
    std::vector<QPoint> path = {press + QPoint(100, 0), press + QPoint(100, -37),
                                press + QPoint(-23, 61)};
    for (int i = 1; i <= 40; ++i) {  // slowly, one pixel a move
        // x grows by one each time and y falls by one every second time, since i / 2 drops the
        // remainder: offsets run from (-22, 61) through (-21, 60) to (17, 41).
        path.push_back(press + QPoint(-23 + i, 61 - i / 2));
    }
    for (const QPoint& to : path) {
        QTest::mouseMove(ViewWidget(), to);
        // Both distances are taken from the press and not from the last move, so rounding errors
        // that pile up over many small moves would show here.
        EXPECT_EQ(StartPixel(Picture(), c.width, c.height) - before, to - press)
            << "pointer at " << to.x() << "," << to.y();
    }
    // One repaint for each move: 3 jumps and 40 single steps make 43.
    EXPECT_EQ(Paints(), paints + static_cast<int>(path.size()));
    QTest::mouseRelease(ViewWidget(), Qt::LeftButton, {}, path.back());
    EXPECT_EQ(View()->m_dragging, 0);
    const PictureFields released = Picture().Fields();
    QTest::mouseMove(ViewWidget(), QPoint(5, 5));
    EXPECT_TRUE(Picture().Fields() == released) << "a move after the release drags nothing";
    EXPECT_EQ(Picture().m_scale, c.scale);
}

// Covers wide and tall windows, a mirrored picture and the largest 32-bit scale, where one pixel
// stands for millions of picture units and overflow or rounding would show first.
INSTANTIATE_TEST_SUITE_P(Windows, DragTest,
                         ::testing::Values(DragCase{"Default800x528", 800, 528, 133000},
                                           DragCase{"Small400x200", 400, 200, 133000},
                                           DragCase{"Tall330x700", 330, 700, 133000},
                                           DragCase{"Wide1200x400", 1200, 400, 7777},
                                           DragCase{"OneUnitAPixel", 640, 480, 480},
                                           DragCase{"Mirrored", 800, 528, -133000},
                                           DragCase{"HugeScale", 500, 500, 2147483647}),
                         [](const ::testing::TestParamInfo<DragCase>& info) {
                             // The name becomes part of the test's name, so it must be unique and
                             // made of letters, digits or underscores.
                             return std::string(info.param.name);
                         });

TEST_F(MouseModeTest, DragEndsWhenTheButtonIsReleasedOutsideTheView) {
    ClickMode(ID_MODE_MOVE);
    QTest::mousePress(ViewWidget(), Qt::LeftButton, {}, QPoint(100, 100));
    // Negative coordinates lie left of and above the view; the drag goes on there, and the release
    // must still end it.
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

// Google Test finds this through the argument's type, so it has to stay in the same namespace as
// ClickCase.
void PrintTo(const ClickCase& c, std::ostream* out) {
    *out << "mode " << c.modeCommand << ", scale " << c.scaleBefore << " -> " << c.scaleAfter
         << (c.repaints ? ", repaints" : ", no repaint");
}

class ZoomClickTest : public MouseModeTest, public ::testing::WithParamInterface<ClickCase> {};

TEST_P(ZoomClickTest, ClickZoomsByTenThousandAboutTheCentre) {
    const ClickCase& c = GetParam();
    ClickMode(c.modeCommand);
    for (QPoint where : {QPoint(10, 10), QPoint(700, 500)}) {
        // Reset for each of the two places, or the second click would start from the first one's
        // result.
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

// Zooming in subtracts 10000 only from a larger scale: 10001 becomes 1, while 10000, 0 and
// negatives stay but still repaint. Zooming out adds without a limit and wraps: 2147480000 + 10000
// - 4294967296 = -2147477296.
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
                             // A minus sign is not allowed in a test name, so -50000 becomes
                             // "InAtMinus50000". The sign is changed in 64 bits because the lowest
                             // 32-bit value has no positive counterpart.
                             return std::string(mode) + "At" + (s < 0 ? "Minus" : "") +
                                    std::to_string(s < 0 ? -static_cast<std::int64_t>(s) : s);
                         });

TEST_F(MouseModeTest, MovesWithTheButtonHeldButNoDragDoNothing) {
    ClickMode(ID_MODE_ZOOM_IN);
    Picture().m_scale = 133000;
    QTest::mousePress(ViewWidget(), Qt::LeftButton, {}, QPoint(100, 100));
    // Taken after the press, which brings the zoom's own repaint; from here on neither the move
    // nor the release may add one.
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
    // 133000 is the scale the program starts with here.
    EXPECT_EQ(Picture().m_scale, 133000);
    EXPECT_EQ(Paints(), paints);
}

}  // namespace
