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

    VectorOutput& Out() { return m_out; }

    void ClosePath() {
        if (m_inPath) {
            m_out.Text() += "\"/>\n";
            m_inPath = false;
        }
        m_penDown = false;
    }

protected:
    // The coordinates are the device pixels the raster sets for the points, as in the PDF, so
    // that every vertex lies on the grid of the BMP whatever a logical unit measures.
    void StartPolyline(CPoint64, CPoint64 from, CPoint64, CPoint64 to) override {
        m_last = from;
        m_penDown = false;
        Segment(to);
    }

    void ContinuePolyline(CPoint64, CPoint64 device) override { Segment(device); }

    void ChangePen(const PenStyle&) override { ClosePath(); }

private:
    void Segment(CPoint64 to) {
        const bool near = Near(m_last) && Near(to);
        // Points this line adds to the path: its end, and its start unless the path goes on.
        std::uint64_t points = near && m_penDown ? 1 : 2;
        if (m_inPath && m_pathPoints + points > kPointsPerPath) {
            // A continuous curve goes on in a new element from the point where this one ends.
            ClosePath();
            points = 2;
        }
        if (near) {
            if (!m_penDown) {
                MoveThenLine();
                Point(m_last);
                m_out.Text() += 'L';
            } else {
                Separate();
            }
            Point(to);
            m_penDown = true;
            m_pathPoints += points;
        } else {
            // Cut to the area widened by the pen's reach, so that nothing it paints is lost.
            ClippedLine line{};
            const int reach = PenDeviceWidth(GetPen(), kScreenPixelsPerInch);
            if (ClipToArea(m_last, to, 2 + reach, line)) {
                MoveThenLine();
                std::string& text = m_out.Text();
                text += ShortestNumber(line.x1) + ' ' + ShortestNumber(line.y1) + 'L' +
                        ShortestNumber(line.x2) + ' ' + ShortestNumber(line.y2);
                m_pathPoints += 2;
            }
            m_penDown = false;
        }
        m_last = to;
        m_out.Pace();
    }

    // A new subpath: its M, in a path opened for it when there is none.
    void MoveThenLine() {
        if (!m_inPath) {
            OpenPath();
        } else {
            Separate();
        }
        m_out.Text() += 'M';
    }

    // A path with the default pen takes the group's stroke; another names its own colour and
    // width, with round ends as the raster's discs have. The group's lines lie on the pixels'
    // centres; a pen of even width moves on to their corners (PenGridShift).
    void OpenPath() {
        std::string& text = m_out.Text();
        text += "<path";
        const PenStyle& pen = GetPen();
        if (!pen.IsDefault()) {
            text += " stroke=\"" + HexColour(pen) + "\"";
            const int pixels = PenDeviceWidth(pen, kScreenPixelsPerInch);
            if (pixels > 1) {
                text += " stroke-width=\"" + std::to_string(pixels) + "\" stroke-linecap=\"round\"";
                const double shift = PenGridShift(pen);
                if (shift != 0) {
                    const std::string by = ShortestNumber(shift);
                    text += " transform=\"translate(" + by + " " + by + ")\"";
                }
            }
        }
        text += " d=\"";
        m_inPath = true;
        m_pathPoints = 0;
    }

    void Separate() { m_out.Text() += m_pathPoints % kPointsPerLine == 0 ? '\n' : ' '; }

    void Point(CPoint64 p) {
        std::string& text = m_out.Text();
        AppendInteger(text, p.x);
        text += ' ';
        AppendInteger(text, p.y);
    }

    VectorOutput m_out;
    bool m_inPath = false;
    bool m_penDown = false;  // the path's data ends at m_last
    std::uint64_t m_pathPoints = 0;
    CPoint64 m_last;  // device: where the last line ended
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
    const std::string w = std::to_string(width);
    const std::string h = std::to_string(height);
    dc.Out().Text() +=
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" width=\"" +
        w + "\" height=\"" + h + "\" viewBox=\"0 0 " + w + " " + h +
        "\">\n<rect x=\"0\" y=\"0\" width=\"" + w + "\" height=\"" + h +
        "\" fill=\"white\"/>\n"
        // User units are the area's pixels, pixel i the square from i to i + 1. The raster sets
        // the pixel a line's point maps to, so the lines are moved by half a pixel onto the
        // pixels' centres: at the file's own size each line covers the pixels the BMP shows
        // instead of half of two, and in proportion at any other size. The width is a hair over
        // one pixel: Chromium's Skia draws a stroke of exactly one device pixel as a hairline
        // without joins, every corner pixel three quarters grey; 1 + 1/64 is exact in binary and
        // spills nothing a reader shows.
        "<g fill=\"none\" stroke=\"black\" stroke-width=\"1.015625\" stroke-linecap=\"butt\" "
        "stroke-linejoin=\"round\" transform=\"translate(0.5 0.5)\">\n";
    picture.draw(dc);
    dc.ClosePath();
    dc.Out().Text() += "</g>\n</svg>\n";
    return dc.Out().Finish(error);
}
