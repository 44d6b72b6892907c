#include <gtest/gtest.h>
#include <ostream>

#include "zorvik/device/CDC.h"
#include "zorvik/view/PrintMapping.h"

namespace {

// A print device that only tells its pixels per inch.
class PrinterTarget : public CDrawTarget {
public:
    explicit PrinterTarget(int dpi) : m_dpi(dpi) {}
    void DrawLine(CPoint, CPoint) override {}
    void DrawRectangle(const CRect&) override {}
    bool GetDeviceBounds(CRect&) const override { return false; }
    int GetLogPixelsX() const override { return m_dpi; }
    int GetLogPixelsY() const override { return m_dpi; }

private:
    int m_dpi;
};

struct PrintCase {
    int width;
    int height;
    int dpi;
    CSize viewport;  // as asked for
    CPoint origin;
    CSize isotropicExt;  // as the isotropic mode keeps it for a square window extent
};

// Readable in the test list in place of the bytes of the case.
void PrintTo(const PrintCase& c, std::ostream* out) {
    *out << c.width << "x" << c.height << " at " << c.dpi << " ppi";
}

class PrintMappingTest : public ::testing::TestWithParam<PrintCase> {};

TEST_P(PrintMappingTest, ViewportComesFromTheWindowSizeAndTheDevicesPixelsPerInch) {
    const PrintCase& c = GetParam();
    PrinterTarget target(c.dpi);
    CDC dc(&target);
    EXPECT_EQ(ComputePrintViewport(dc, c.width, c.height), c.viewport);

    MapPictureToPrinterPage(dc, 133000, c.width, c.height);
    EXPECT_EQ(dc.GetMapMode(), MM_ISOTROPIC);
    EXPECT_EQ(dc.GetWindowExt(), (CSize{133000, 133000}));
    EXPECT_EQ(dc.GetViewportOrg(), c.origin);
    EXPECT_EQ(dc.GetViewportExt(), c.isotropicExt);
}

INSTANTIATE_TEST_SUITE_P(
    Devices, PrintMappingTest,
    ::testing::Values(
        // 800 by 600 at 600 ppi: cx 3387, cy 2540, w 86.0298, h 64.516.
        PrintCase{800, 600, 600, {5579, 5580}, {2789, 2790}, {5579, -5579}},
        // The same window at 72 ppi.
        PrintCase{800, 600, 72, {80, 80}, {40, 40}, {80, -80}},
        // 4000 pixels wide at 72 ppi: w is over 3000, so it becomes 72 and Vx is the width.
        PrintCase{4000, 600, 72, {4000, 80}, {2000, 40}, {80, -80}},
        // The window size all but cancels out while w and h stay within bounds.
        PrintCase{400, 300, 600, {5581, 5580}, {2790, 2790}, {5580, -5580}}),
    [](const ::testing::TestParamInfo<PrintCase>& info) {
        const PrintCase& c = info.param;
        return std::to_string(c.width) + "x" + std::to_string(c.height) + "at" +
               std::to_string(c.dpi) + "ppi";
    });

TEST(PrintMapping, ZeroSizedWindowFallsBackWithoutDividingByZero) {
    PrinterTarget target(600);
    CDC dc(&target);
    // w = 0 becomes 72, so Vx = 0 * 600 / 72 + 0.5 truncated: 0.
    EXPECT_EQ(ComputePrintViewport(dc, 0, 600), (CSize{0, 5580}));
}

TEST(PrintMapping, NegativeScaleIsTakenAsTheWindowExtent) {
    PrinterTarget target(72);
    CDC dc(&target);
    MapPictureToPrinterPage(dc, -133000, 800, 600);
    EXPECT_EQ(dc.GetWindowExt(), (CSize{-133000, -133000}));
}

}  // namespace

namespace {

// A page whose printable area is known, as a printer's is.
class PageTarget : public CDrawTarget {
public:
    explicit PageTarget(CRect area) : m_area(area) {}
    void DrawLine(CPoint, CPoint) override {}
    void DrawRectangle(const CRect&) override {}
    bool GetDeviceBounds(CRect& bounds) const override {
        bounds = m_area;
        return true;
    }
    int GetLogPixelsX() const override { return 600; }
    int GetLogPixelsY() const override { return 600; }

private:
    CRect m_area;
};

TEST(PrintMapping, ThePicturesSquareFitsThePrintableAreaCentred) {
    struct Case {
        CRect area;
        CPoint origin;
        CSize extent;
    } cases[] = {
        // A4 at 600 ppi without margins, portrait and landscape: the shorter side spans it.
        {{0, 0, 4960, 7016}, {2480, 3508}, {4960, -4960}},
        {{0, 0, 7016, 4960}, {3508, 2480}, {4960, -4960}},
        // An area that does not begin at the device's corner, odd sizes.
        {{100, 50, 1101, 651}, {600, 350}, {601, -601}},
    };
    for (const Case& c : cases) {
        PageTarget target(c.area);
        CDC dc(&target);
        ASSERT_TRUE(MapPictureToPrintableArea(dc, 133000));
        EXPECT_EQ(dc.GetWindowExt(), (CSize{133000, 133000}));
        EXPECT_EQ(dc.GetViewportOrg(), c.origin);
        EXPECT_EQ(dc.GetViewportExt(), c.extent);
        // The square's corners land inside the area.
        const CPoint topLeft = dc.LPtoDP({-66500, 66500});
        const CPoint bottomRight = dc.LPtoDP({66500, -66500});
        EXPECT_GE(topLeft.x, c.area.left);
        EXPECT_GE(topLeft.y, c.area.top);
        EXPECT_LE(bottomRight.x, c.area.right);
        EXPECT_LE(bottomRight.y, c.area.bottom);
    }
    PrinterTarget unbounded(600);
    CDC dc(&unbounded);
    EXPECT_FALSE(MapPictureToPrintableArea(dc, 133000));
}

}  // namespace
