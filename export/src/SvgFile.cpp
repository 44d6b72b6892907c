#include <charconv>
#include <cmath>
#include <cstdint>
#include <string>

#include "PathSinkDC.h"
#include "VectorOutput.h"
#include "zorvik/export/VectorFile.h"

namespace {

// Points of one <path> element at most, so that no attribute grows without bound.
constexpr std::uint64_t kPointsPerPath = 4096;

std::string Number(double value) {
    char buffer[64];
    return std::string(buffer, std::to_chars(buffer, buffer + sizeof buffer, value).ptr);
}

class CSvgSinkDC : public CPathSinkDC {
public:
    CSvgSinkDC(int width, int height, const BitmapWriteFunction& write,
               const ExportProgress& progress)
        : CPathSinkDC(width, height), m_out(write, progress) {}

    // SVG coordinates: the logical ones with each axis turned as the mapping turns it, so that
    // the device point is the origin plus |unit| times the SVG point.
    void SetAxisSigns(int x, int y) {
        m_signX = x;
        m_signY = y;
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
        if (m_inPath && m_pathPoints >= kPointsPerPath) {
            ClosePath();
        }
        std::string& text = m_out.Text();
        if (!m_inPath) {
            text += "<path vector-effect=\"non-scaling-stroke\" d=\"";
            m_inPath = true;
            m_pathPoints = 0;
        } else {
            text += ' ';
        }
        text += 'M';
        Point(from);
        text += 'L';
        Point(to);
        m_pathPoints += 2;
        m_out.Pace();
    }

    void ContinuePolyline(CPoint64 logical, CPoint64) override {
        m_out.Text() += ' ';
        Point(logical);
        ++m_pathPoints;
        m_out.Pace();
    }

private:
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
    int m_signX = 1;
    int m_signY = -1;
};

}  // namespace

int WriteSvg(int width, int height, const AreaPicture& picture, const BitmapWriteFunction& write,
             std::string* error, const ExportProgress& progress) {
    if (width <= 0 || height <= 0) {
        SetExportError(error, "the picture area is " + std::to_string(width) + " by " +
                                  std::to_string(height) +
                                  " pixels: an image needs at least one pixel each way");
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
        dc.SetAxisSigns(kx < 0 ? -1 : 1, ky < 0 ? -1 : 1);
        left = -dc.GetViewportOrg().x / unit;
        top = -dc.GetViewportOrg().y / unit;
    }
    const std::string x = Number(left);
    const std::string y = Number(top);
    const std::string w = Number(width / unit);
    const std::string h = Number(height / unit);
    dc.Out().Text() +=
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" width=\"" +
        std::to_string(width) + "\" height=\"" + std::to_string(height) + "\" viewBox=\"" + x +
        " " + y + " " + w + " " + h + "\">\n<rect x=\"" + x + "\" y=\"" + y + "\" width=\"" + w +
        "\" height=\"" + h +
        "\" fill=\"white\"/>\n"
        // One pixel at the file's size in two ways: a renderer that knows vector-effect (a
        // browser) takes 1px from the style sheet and keeps it at any zoom; one that knows
        // neither (librsvg) takes the width in user units, one pixel of the area's grid.
        "<style>@supports (vector-effect: non-scaling-stroke) { path { stroke-width: 1px } }"
        "</style>\n"
        "<g fill=\"none\" stroke=\"black\" stroke-width=\"" +
        Number(1 / unit) + "\" stroke-linecap=\"butt\" stroke-linejoin=\"round\">\n";
    picture.draw(dc);
    dc.ClosePath();
    dc.Out().Text() += "</g>\n</svg>\n";
    return dc.Out().Finish(error);
}
