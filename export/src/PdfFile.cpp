#include <zlib.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "PathSinkDC.h"
#include "VectorOutput.h"
#include "zorvik/core/Messages.h"
#include "zorvik/core/TextExcerpt.h"
#include "zorvik/core/Version.h"
#include "zorvik/device/CRasterTarget.h"
#include "zorvik/export/VectorFile.h"

namespace {

constexpr double kMmPerInch = 25.4;
constexpr double kPointsPerInch = 72.0;
// Points of one path at most before it is stroked, so that no viewer holds an endless path.
constexpr std::uint64_t kPointsPerStroke = 4096;

std::string Fixed(double value) {
    return FixedNumber(value, 4);
}

// A pen's width as the page shows it, in points: the page's line width for width 1 (the
// hairline of every other device, made wide enough to stay dark on a screen), and for every
// unit above it what one pixel of a 96-dpi screen covers, as on the other devices.
double PenWidthPoints(const PdfPage& page, const PenStyle& pen) {
    return page.lineWidthPt + (PenDeviceWidth(pen, kScreenPixelsPerInch) - 1) *
                                  (kPointsPerInch / kScreenPixelsPerInch);
}

// The stroke's colour and width operators for a pen, the width in grid pixels.
std::string PenOperators(const PdfPage& page, const PenStyle& pen) {
    constexpr double kChannelMax = 255.0;
    return Fixed(PenWidthPoints(page, pen) * page.dpi / kPointsPerInch) + " w " +
           Fixed(pen.red / kChannelMax) + " " + Fixed(pen.green / kChannelMax) + " " +
           Fixed(pen.blue / kChannelMax) + " RG\n";
}

void AppendPadded(std::string& out, long value, int digits) {
    char buffer[24];
    char* end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
    out.append(static_cast<std::size_t>(std::max<std::ptrdiff_t>(digits - (end - buffer), 0)), '0');
    out.append(buffer, static_cast<std::size_t>(end - buffer));
}

// The moment the PDF states it was made: the page's, else SOURCE_DATE_EPOCH, else now.
std::int64_t CreationTime(const PdfPage& page, const std::optional<std::int64_t>& epoch) {
    if (page.creationTime) {
        return *page.creationTime;
    }
    return epoch ? *epoch : static_cast<std::int64_t>(std::time(nullptr));
}

// A PDF date of a moment in UTC: D:YYYYMMDDHHmmSSZ.
std::string PdfDate(std::int64_t secondsSinceEpoch) {
    const std::time_t time = static_cast<std::time_t>(secondsSinceEpoch);
    std::tm parts{};
    if (gmtime_r(&time, &parts) == nullptr) {
        return "D:19700101000000Z";
    }
    std::string date = "D:";
    AppendPadded(date, parts.tm_year + 1900L, 4);
    for (const int field :
         {parts.tm_mon + 1, parts.tm_mday, parts.tm_hour, parts.tm_min, parts.tm_sec}) {
        AppendPadded(date, field, 2);
    }
    return date + "Z";
}

// A text string of the document information: UTF-16BE with its byte order mark, in hex, so
// that any name survives whatever its bytes. Bytes that are no UTF-8 become U+FFFD.
std::string PdfTextString(const std::string& utf8) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string hex = "<FEFF";
    auto unit = [&hex](std::uint32_t u) {
        for (int shift = 12; shift >= 0; shift -= 4) {
            hex += kDigits[(u >> shift) & 0xF];
        }
    };
    constexpr std::uint32_t kReplacement = 0xFFFD;
    for (std::size_t i = 0; i < utf8.size();) {
        const auto lead = static_cast<unsigned char>(utf8[i]);
        const int length = lead < 0x80         ? 1
                           : (lead >> 5) == 6  ? 2
                           : (lead >> 4) == 14 ? 3
                           : (lead >> 3) == 30 ? 4
                                               : 0;
        std::uint32_t code = length == 1   ? lead
                             : length == 2 ? lead & 0x1F
                             : length == 3 ? lead & 0x0F
                                           : lead & 0x07;
        bool valid = length > 0 && i + static_cast<std::size_t>(length) <= utf8.size();
        for (int k = 1; valid && k < length; ++k) {
            const auto next = static_cast<unsigned char>(utf8[i + static_cast<std::size_t>(k)]);
            valid = (next & 0xC0) == 0x80;
            code = (code << 6) | (next & 0x3F);
        }
        constexpr std::uint32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
        valid = valid && code >= kSmallest[length] && code <= 0x10FFFF &&
                (code < 0xD800 || code > 0xDFFF);
        if (!valid) {
            unit(kReplacement);
            ++i;
            continue;
        }
        if (code >= 0x10000) {
            code -= 0x10000;
            unit(0xD800 + (code >> 10));
            unit(0xDC00 + (code & 0x3FF));
        } else {
            unit(code);
        }
        i += static_cast<std::size_t>(length);
    }
    return hex + ">";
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
    CPdfSinkDC(const PdfPage& page, int width, int height, const BitmapWriteFunction& write,
               const ExportProgress& progress)
        : CPathSinkDC(width, height), m_page(page), m_out(write, progress) {}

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
        m_last = from;
        m_penDown = false;
        Segment(to);
    }

    void ContinuePolyline(CPoint64, CPoint64 device) override { Segment(device); }

    // What is drawn so far is stroked with the old pen; the new one holds from here, and is
    // written when something is drawn with it (see WritePen).
    void ChangePen(const PenStyle& pen) override {
        Stroke();
        m_penDown = false;
        m_pen = pen;
        m_shift = PenGridShift(pen);
    }

private:
    void Segment(CPoint64 to) {
        const bool near = Near(m_last) && Near(to);
        // Points this line adds to the path: its end, and its start unless the path goes on.
        std::uint64_t points = near && m_penDown ? 1 : 2;
        if (m_strokePoints + points > kPointsPerStroke) {
            // A continuous curve goes on in a new path from the point where this one ends.
            Stroke();
            m_penDown = false;
            points = 2;
        }
        std::string& text = m_out.Text();
        if (near) {
            if (!m_penDown) {
                WritePen();
                Point(m_last);
                text += "m ";
            }
            Point(to);
            text += "l\n";
            m_penDown = true;
        } else {
            // A line that misses the page adds no point: no stroke is left without a path.
            if (!WriteClipped(m_last, to)) {
                points = 0;
            }
            m_penDown = false;
        }
        m_last = to;
        m_strokePoints += points;
        m_out.Pace();
    }

    // The part of the line inside the grid area widened by two pixels, as a path of its own;
    // the clip path of the page cuts it exactly. False when nothing of it is there.
    bool WriteClipped(CPoint64 a, CPoint64 b) {
        ClippedLine line{};
        if (!ClipToArea(a, b, 2, line)) {
            return false;
        }
        WritePen();
        m_out.Text() += Fixed(line.x1 + m_shift) + " " + Fixed(line.y1 + m_shift) + " m " +
                        Fixed(line.x2 + m_shift) + " " + Fixed(line.y2 + m_shift) + " l\n";
        return true;
    }

    // The pen's operators before the first path drawn with it, unless the pen written last is
    // the same. A pen that draws nothing (its detail inside one pixel) leaves nothing in the
    // file, so that the file and its buffer follow what the page shows, not the pen changes.
    // Paths are stroked before the pen changes, so this comes only between paths.
    void WritePen() {
        if (m_pen != m_writtenPen) {
            m_out.Text() += PenOperators(m_page, m_pen);
            m_writtenPen = m_pen;
        }
    }

    // A grid point, moved by the pen's shift: integers, halves for a pen of even width
    // (exact: a point written as it is lies within 2^22 of the area).
    void Point(CPoint64 p) {
        std::string& text = m_out.Text();
        if (m_shift == 0) {
            AppendInteger(text, p.x);
            text += ' ';
            AppendInteger(text, p.y);
        } else {
            text += ShortestNumber(static_cast<double>(p.x) + m_shift) + ' ' +
                    ShortestNumber(static_cast<double>(p.y) + m_shift);
        }
        text += ' ';
    }

    const PdfPage& m_page;
    PenStyle m_pen;         // the pen in use
    PenStyle m_writtenPen;  // the pen of the last operators in the file: the page's default
    double m_shift = 0;     // of m_pen's lines (PenGridShift): 0 for the default pen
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

std::optional<std::int64_t> SourceDateEpoch(std::string* error) {
    const char* value = std::getenv("SOURCE_DATE_EPOCH");
    if (value == nullptr) {
        return std::nullopt;
    }
    // The last second a PDF date's four digits of the year can state: 9999-12-31 23:59:59 UTC.
    constexpr std::int64_t kLastSecond = 253402300799;
    std::int64_t seconds = 0;
    const char* end = value + std::strlen(value);
    const auto [stop, problem] = std::from_chars(value, end, seconds);
    if (problem == std::errc() && stop == end && stop != value && *value != '-' &&
        seconds <= kLastSecond) {
        return seconds;
    }
    SetExportError(error, "SOURCE_DATE_EPOCH is '" + zorvik::Excerpt(value) +
                              "': it must be a whole number of seconds since 1970 UTC, before "
                              "the year 10000");
    return std::nullopt;
}

int WritePdf(const PdfPage& page, const AreaPicture& picture, const BitmapWriteFunction& write,
             std::string* error, const ExportProgress& progress) {
    // A date that cannot be what was asked is refused before a byte is written.
    std::string epochError;
    const std::optional<std::int64_t> epoch = SourceDateEpoch(&epochError);
    if (!page.creationTime && !epochError.empty()) {
        SetExportError(error, epochError);
        return 0;
    }
    int width = 0;
    int height = 0;
    PdfGridArea(page, width, height);
    if (width <= 0 || height <= 0 || page.dpi <= 0) {
        SetExportError(error,
                       zorvik::LocalizedMessage("the page leaves no room inside its margins"));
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
    CPdfSinkDC dc(page, width, height, compress, progress);
    // The grid's pixel i is the square from i - 1/2 to i + 1/2 about the point i, as the
    // raster's pixel holds the points that round to it: the grid area is clipped so.
    constexpr double kHalfPixel = 0.5;
    dc.Out().Text() += "q\n" + Fixed(pointsPerPixel) + " 0 0 " + Fixed(-pointsPerPixel) + " " +
                       Fixed(left + kHalfPixel * pointsPerPixel) + " " +
                       Fixed(top - kHalfPixel * pointsPerPixel) + " cm\n-0.5 -0.5 " +
                       std::to_string(width) + " " + std::to_string(height) + " re W n\n0 J 1 j " +
                       PenOperators(page, PenStyle{});
    picture.map(dc, width, height);
    picture.draw(dc);
    dc.Stroke();
    dc.Out().Text() += "Q\n";
    if (!dc.Out().Finish(error) || !deflater.Finish()) {
        return 0;
    }
    const std::size_t length = deflater.Written();
    const std::int64_t created = CreationTime(page, epoch);
    const std::string title = page.title.empty() ? std::string("Zorvik") : page.title;
    ok = out.Put("\nendstream\nendobj\n") && object(std::to_string(length)) &&
         object("<< /Producer " + PdfTextString(std::string("Zorvik ") + zorvik::kVersion) +
                " /Title " + PdfTextString(title) + " /CreationDate (" + PdfDate(created) + ") >>");
    if (!ok) {
        return 0;
    }
    const std::size_t infoObject = offsets.size();
    const std::size_t xref = out.Count();
    std::string table = "xref\n0 " + std::to_string(offsets.size() + 1) + "\n0000000000 65535 f \n";
    constexpr int kOffsetDigits = 10;
    for (const std::size_t offset : offsets) {
        AppendPadded(table, static_cast<long>(offset), kOffsetDigits);
        table += " 00000 n \n";
    }
    table += "trailer\n<< /Size " + std::to_string(offsets.size() + 1) + " /Root 1 0 R /Info " +
             std::to_string(infoObject) + " 0 R >>\nstartxref\n" + std::to_string(xref) +
             "\n%%EOF\n";
    return out.Put(table) ? 1 : 0;
}
