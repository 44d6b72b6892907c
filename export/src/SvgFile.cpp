#include <cmath>
#include <cstdint>
#include <string>

#include "PathSinkDC.h"
#include "VectorOutput.h"
#include "zorvik/core/Messages.h"
#include "zorvik/device/CRasterTarget.h"
#include "zorvik/export/VectorFile.h"

namespace {

// Points of one <path> element at most, continuous curves included, so that no attribute
// grows without bound (XML readers refuse attributes of some megabytes).
constexpr std::uint64_t kPointsPerPath = 4096;
// Points on one line of a path's data: the file's lines stay a few hundred bytes long.
constexpr std::uint64_t kPointsPerLine = 12;
// The screen's pixels per inch: the SVG's area is a screen's area, so its pens are as wide as
// the window's.
constexpr int kScreenPixelsPerInch = 96;
constexpr double kHalfPixel = 0.5;

std::string HexColour(const PenStyle& pen) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string text = "#";
    for (const std::uint8_t channel : {pen.red, pen.green, pen.blue}) {
        text += kDigits[channel >> 4];
        text += kDigits[channel & 0xF];
    }
    return text;
}

class CSvgSinkDC : public CPathSinkDC {
public:
    CSvgSinkDC(int width, int height, const BitmapWriteFunction& write,
               const ExportProgress& progress)
        : CPathSinkDC(width, height), m_out(write, progress) {}

    // SVG coordinates: the logical ones with each axis turned as the mapping turns it, so that
    // the device point is the origin plus |unit| times the SVG point. unit is the device
    // pixels of one logical unit, which gives the width of a pen in user units.
    void SetAxes(int x, int y, double unit) {
        m_signX = x;
        m_signY = y;
        m_unit = unit;
    }
    VectorOutput& Out() { return m_out; }

    void ClosePath() {
        if (m_inPath) {
            m_out.Text() += "\"/>\n";
            m_inPath = false;
        }
    }

protected:
    void StartPolyline(CPoint64 from, CPoint64, CPoint64 to, CPoint64) override {
        if (m_inPath && m_pathPoints + 2 > kPointsPerPath) {
            ClosePath();
        }
        if (!m_inPath) {
            OpenPath();
        } else {
            Separate();
        }
        std::string& text = m_out.Text();
        text += 'M';
        Point(from);
        text += 'L';
        Point(to);
        m_pathPoints += 2;
        m_last = to;
        m_out.Pace();
    }

    void ContinuePolyline(CPoint64 logical, CPoint64) override {
        if (m_pathPoints >= kPointsPerPath) {
            // The curve goes on in a new element from the point where this one ends.
            ClosePath();
            OpenPath();
            m_out.Text() += 'M';
            Point(m_last);
            m_out.Text() += 'L';
            ++m_pathPoints;
        } else {
            Separate();
        }
        Point(logical);
        ++m_pathPoints;
        m_last = logical;
        m_out.Pace();
    }

    void ChangePen(const PenStyle&) override { ClosePath(); }

private:
    // A path with the default pen takes the group's stroke; another names its own colour and
    // width, with round ends as the raster's discs have.
    void OpenPath() {
        std::string& text = m_out.Text();
        text += "<path";
        const PenStyle& pen = GetPen();
        if (!pen.IsDefault()) {
            text += " stroke=\"" + HexColour(pen) + "\"";
            if (pen.width > 1) {
                const int pixels = PenDeviceWidth(pen, kScreenPixelsPerInch);
                text += " stroke-width=\"" + ShortestNumber(pixels / m_unit) +
                        "\" stroke-linecap=\"round\"";
            }
        }
        text += " d=\"";
        m_inPath = true;
        m_pathPoints = 0;
    }

    void Separate() { m_out.Text() += m_pathPoints % kPointsPerLine == 0 ? '\n' : ' '; }

    // A sign turned over at the far end of the range stays in range: the turtle's positions
    // keep well inside 64 bits.
    void Point(CPoint64 p) {
        std::string& text = m_out.Text();
        AppendInteger(text, m_signX * p.x);
        text += ' ';
        AppendInteger(text, m_signY * p.y);
    }

    VectorOutput m_out;
    bool m_inPath = false;
    std::uint64_t m_pathPoints = 0;
    CPoint64 m_last;  // logical: where the path's data ends
    int m_signX = 1;
    int m_signY = -1;
    double m_unit = 1;
};

}  // namespace

int WriteSvg(int width, int height, const AreaPicture& picture, const BitmapWriteFunction& write,
             std::string* error, const ExportProgress& progress) {
    if (width <= 0 || height <= 0) {
        SetExportError(error, zorvik::LocalizedMessage(
                                  "the picture area is %1 by %2 pixels: an image needs at least "
                                  "one pixel each way",
                                  {std::to_string(width), std::to_string(height)}));
        return 0;
    }
    CSvgSinkDC dc(width, height, write, progress);
    picture.map(dc, width, height);
    double left = 0;
    double top = 0;
    double unit = 1;
    if (dc.GetMapMode() == MM_ISOTROPIC && dc.HasValidMapping()) {
        const double kx = static_cast<double>(dc.GetViewportExt().cx) / dc.GetWindowExt().cx;
        const double ky = static_cast<double>(dc.GetViewportExt().cy) / dc.GetWindowExt().cy;
        unit = std::fabs(kx);  // the isotropic mode makes |kx| and |ky| one unit
        dc.SetAxes(kx < 0 ? -1 : 1, ky < 0 ? -1 : 1, unit);
        left = -dc.GetViewportOrg().x / unit;
        top = -dc.GetViewportOrg().y / unit;
    }
    const std::string x = ShortestNumber(left);
    const std::string y = ShortestNumber(top);
    const std::string w = ShortestNumber(width / unit);
    const std::string h = ShortestNumber(height / unit);
    dc.Out().Text() +=
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" width=\"" +
        std::to_string(width) + "\" height=\"" + std::to_string(height) + "\" viewBox=\"" + x +
        " " + y + " " + w + " " + h + "\">\n<rect x=\"" + x + "\" y=\"" + y + "\" width=\"" + w +
        "\" height=\"" + h +
        "\" fill=\"white\"/>\n"
        // One pixel of the area's grid in user units: every renderer draws that width the
        // same way, one pixel at the file's own size and in proportion at any other. The
        // raster sets the pixel whose square holds a line's point, so the lines are moved by
        // half a pixel onto the pixels' centres: at the file's own size each line covers the
        // pixels the BMP shows instead of half of two.
        "<g fill=\"none\" stroke=\"black\" stroke-width=\"" +
        ShortestNumber(1 / unit) +
        "\" stroke-linecap=\"butt\" stroke-linejoin=\"round\" transform=\"translate(" +
        ShortestNumber(kHalfPixel / unit) + " " + ShortestNumber(kHalfPixel / unit) + ")\">\n";
    picture.draw(dc);
    dc.ClosePath();
    dc.Out().Text() += "</g>\n</svg>\n";
    return dc.Out().Finish(error);
}
