#include <zlib.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <string>
#include <system_error>
#include <vector>

#include "PathSinkDC.h"
#include "VectorOutput.h"
#include "zorvik/export/VectorFile.h"

namespace {

constexpr double kMmPerInch = 25.4;
constexpr double kPointsPerInch = 72.0;
// Points of one path at most before it is stroked, so that no viewer holds an endless path.
constexpr std::uint64_t kPointsPerStroke = 4096;

std::string Fixed(double value) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.4f", value);
    return buffer;
}

// Counts the bytes that pass, for the cross-reference table's offsets.
class CountingWriter {
public:
    explicit CountingWriter(const BitmapWriteFunction& write) : m_write(write) {}
    bool Put(const std::string& text) { return Put(text.data(), text.size()); }
    bool Put(const void* data, std::size_t size) {
        if (m_failed) {
            return false;
        }
        m_failed = !m_write(data, size);
        m_count += size;
        return !m_failed;
    }
    std::size_t Count() const { return m_count; }

private:
    const BitmapWriteFunction& m_write;
    std::size_t m_count = 0;
    bool m_failed = false;
};

// The content stream compressed as it comes (FlateDecode).
class Deflater {
public:
    explicit Deflater(CountingWriter& out) : m_out(out) {
        m_ok = deflateInit(&m_stream, Z_DEFAULT_COMPRESSION) == Z_OK;
    }
    ~Deflater() { deflateEnd(&m_stream); }
    Deflater(const Deflater&) = delete;
    Deflater& operator=(const Deflater&) = delete;

    bool Write(const void* data, std::size_t size) { return Run(data, size, Z_NO_FLUSH); }
    bool Finish() { return Run(nullptr, 0, Z_FINISH); }
    std::size_t Written() const { return m_written; }

private:
    bool Run(const void* data, std::size_t size, int flush) {
        if (!m_ok) {
            return false;
        }
        m_stream.next_in = static_cast<Bytef*>(const_cast<void*>(data));
        m_stream.avail_in = static_cast<uInt>(size);
        unsigned char buffer[1 << 15];
        int result = Z_OK;
        do {
            m_stream.next_out = buffer;
            m_stream.avail_out = sizeof buffer;
            result = deflate(&m_stream, flush);
            const std::size_t got = sizeof buffer - m_stream.avail_out;
            if (result == Z_STREAM_ERROR || (got > 0 && !m_out.Put(buffer, got))) {
                m_ok = false;
                return false;
            }
            m_written += got;
        } while (m_stream.avail_out == 0 || (flush == Z_FINISH && result != Z_STREAM_END));
        return true;
    }

    CountingWriter& m_out;
    z_stream m_stream{};
    bool m_ok = false;
    std::size_t m_written = 0;
};

class CPdfSinkDC : public CPathSinkDC {
public:
    CPdfSinkDC(int width, int height, const BitmapWriteFunction& write,
               const ExportProgress& progress)
        : CPathSinkDC(width, height), m_out(write, progress) {}

    VectorOutput& Out() { return m_out; }

    void Stroke() {
        if (m_strokePoints > 0) {
            m_out.Text() += "S\n";
            m_strokePoints = 0;
        }
    }

protected:
    // The content stream works in grid pixels (see the page's matrix), so the device points
    // are the coordinates, integers as the screen's are.
    void StartPolyline(CPoint64, CPoint64 from, CPoint64, CPoint64 to) override {
        if (m_strokePoints >= kPointsPerStroke) {
            Stroke();
        }
        m_last = from;
        m_penDown = false;
        Segment(to);
    }

    void ContinuePolyline(CPoint64, CPoint64 device) override { Segment(device); }

private:
    // Device points this far out are cut to the page before they are written: a PDF reader
    // keeps numbers to about 32 bits, and the turtle may be anywhere.
    static constexpr std::int64_t kNear = std::int64_t{1} << 24;

    bool Near(CPoint64 p) const {
        return p.x > -kNear && p.x < kNear && p.y > -kNear && p.y < kNear;
    }

    void Segment(CPoint64 to) {
        std::string& text = m_out.Text();
        if (Near(m_last) && Near(to)) {
            if (!m_penDown) {
                Point(m_last);
                text += "m ";
            }
            Point(to);
            text += "l\n";
            m_penDown = true;
        } else {
            WriteClipped(m_last, to);
            m_penDown = false;
        }
        m_last = to;
        ++m_strokePoints;
        m_out.Pace();
    }

    // The part of the line inside the grid area widened by two pixels (Liang-Barsky), as a
    // path of its own; the clip path of the page cuts it exactly.
    void WriteClipped(CPoint64 a, CPoint64 b) {
        CRect area;
        GetTarget()->GetDeviceBounds(area);
        const double x0 = static_cast<double>(a.x), y0 = static_cast<double>(a.y);
        const double dx = static_cast<double>(b.x) - x0, dy = static_cast<double>(b.y) - y0;
        double t0 = 0, t1 = 1;
        const double p[4] = {-dx, dx, -dy, dy};
        const double q[4] = {x0 - (area.left - 2), (area.right + 2) - x0, y0 - (area.top - 2),
                             (area.bottom + 2) - y0};
        for (int i = 0; i < 4; ++i) {
            if (p[i] == 0) {
                if (q[i] < 0) {
                    return;
                }
                continue;
            }
            const double t = q[i] / p[i];
            if (p[i] < 0) {
                t0 = std::max(t0, t);
            } else {
                t1 = std::min(t1, t);
            }
        }
        if (t0 > t1) {
            return;
        }
        m_out.Text() += Fixed(x0 + t0 * dx) + " " + Fixed(y0 + t0 * dy) + " m " +
                        Fixed(x0 + t1 * dx) + " " + Fixed(y0 + t1 * dy) + " l\n";
    }

    void Point(CPoint64 p) {
        std::string& text = m_out.Text();
        AppendInteger(text, p.x);
        text += ' ';
        AppendInteger(text, p.y);
        text += ' ';
    }

    CPoint64 m_last;
    bool m_penDown = false;
    VectorOutput m_out;
    std::uint64_t m_strokePoints = 0;
};

bool ParsePositive(const std::string& text, double& value) {
    const char* first = text.data();
    const char* last = first + text.size();
    const auto [end, error] = std::from_chars(first, last, value);
    return error == std::errc() && end == last && first != last && std::isfinite(value) &&
           value > 0;
}

}  // namespace

bool ParsePageSize(const std::string& text, PdfPage& page) {
    std::string lower = text;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (lower == "a4") {
        page.widthMm = 210.0;
        page.heightMm = 297.0;
        return true;
    }
    if (lower == "letter") {
        page.widthMm = 215.9;
        page.heightMm = 279.4;
        return true;
    }
    if (lower.size() < 3 || lower.substr(lower.size() - 2) != "mm") {
        return false;
    }
    const std::string size = lower.substr(0, lower.size() - 2);
    const std::size_t x = size.find('x');
    double w = 0;
    double h = 0;
    if (x == std::string::npos || !ParsePositive(size.substr(0, x), w) ||
        !ParsePositive(size.substr(x + 1), h) || w > 5000 || h > 5000) {
        return false;
    }
    page.widthMm = w;
    page.heightMm = h;
    return true;
}

void PdfGridArea(const PdfPage& page, int& width, int& height) {
    auto pixels = [&page](double mm) {
        const double inside = mm - 2 * page.marginMm;
        return inside <= 0 ? 0 : static_cast<int>(std::floor(inside / kMmPerInch * page.dpi));
    };
    width = pixels(page.widthMm);
    height = pixels(page.heightMm);
}

int WritePdf(const PdfPage& page, const AreaPicture& picture, const BitmapWriteFunction& write,
             std::string* error, const ExportProgress& progress) {
    int width = 0;
    int height = 0;
    PdfGridArea(page, width, height);
    if (width <= 0 || height <= 0 || page.dpi <= 0) {
        SetExportError(error, "the page leaves no room inside its margins");
        return 0;
    }
    const double pageWidth = page.widthMm / kMmPerInch * kPointsPerInch;
    const double pageHeight = page.heightMm / kMmPerInch * kPointsPerInch;
    const double pointsPerPixel = kPointsPerInch / page.dpi;
    // The grid area centred on the page; device y grows downward, the page's upward.
    const double left = (pageWidth - width * pointsPerPixel) / 2;
    const double top = pageHeight - (pageHeight - height * pointsPerPixel) / 2;

    CountingWriter out(write);
    std::vector<std::size_t> offsets;
    auto object = [&](const std::string& body) {
        offsets.push_back(out.Count());
        return out.Put(std::to_string(offsets.size()) + " 0 obj\n" + body + "\nendobj\n");
    };
    bool ok = out.Put("%PDF-1.4\n%\xE2\xE3\xCF\xD3\n") &&
              object("<< /Type /Catalog /Pages 2 0 R >>") &&
              object("<< /Type /Pages /Kids [3 0 R] /Count 1 >>") &&
              object("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 " + Fixed(pageWidth) + " " +
                     Fixed(pageHeight) + "] /Resources << >> /Contents 4 0 R >>");
    if (!ok) {
        return 0;
    }
    offsets.push_back(out.Count());
    if (!out.Put("4 0 obj\n<< /Length 5 0 R /Filter /FlateDecode >>\nstream\n")) {
        return 0;
    }
    Deflater deflater(out);
    const BitmapWriteFunction compress = [&deflater](const void* data, std::size_t size) {
        return deflater.Write(data, size);
    };
    CPdfSinkDC dc(width, height, compress, progress);
    dc.Out().Text() += "q\n" + Fixed(pointsPerPixel) + " 0 0 " + Fixed(-pointsPerPixel) + " " +
                       Fixed(left) + " " + Fixed(top) + " cm\n0 0 " + std::to_string(width) + " " +
                       std::to_string(height) + " re W n\n1 w 0 J 1 j 0 0 0 RG\n";
    picture.map(dc, width, height);
    picture.draw(dc);
    dc.Stroke();
    dc.Out().Text() += "Q\n";
    if (!dc.Out().Finish(error) || !deflater.Finish()) {
        return 0;
    }
    const std::size_t length = deflater.Written();
    ok = out.Put("\nendstream\nendobj\n") && object(std::to_string(length));
    if (!ok) {
        return 0;
    }
    const std::size_t xref = out.Count();
    std::string table = "xref\n0 " + std::to_string(offsets.size() + 1) + "\n0000000000 65535 f \n";
    for (const std::size_t offset : offsets) {
        char line[32];
        std::snprintf(line, sizeof line, "%010zu 00000 n \n", offset);
        table += line;
    }
    table += "trailer\n<< /Size " + std::to_string(offsets.size() + 1) +
             " /Root 1 0 R >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
    return out.Put(table) ? 1 : 0;
}
