#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <cstdio>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "ExportTestSupport.h"
#include "IndependentBmpReader.h"
#include "PdfContent.h"
#include "zorvik/core/Version.h"
#include "zorvik/device/CDC.h"
#include "zorvik/device/CRasterTarget.h"
#include "zorvik/device/CRecordingDC.h"
#include "zorvik/engine/CLSystem.h"
#include "zorvik/engine/PictureMapping.h"
#include "zorvik/export/ImageExport.h"
#include "zorvik/export/OffScreenPicture.h"
#include "zorvik/export/VectorFile.h"

namespace {

// A small XML reader for what the test needs: it checks that the text is well formed (every
// element closed in order, attributes quoted, one root) and collects the elements with their
// attributes in document order.
struct Element {
    std::string name;
    std::map<std::string, std::string> attributes;
};

bool ReadXml(const std::string& text, std::vector<Element>& elements, std::string& problem) {
    std::vector<std::string> open;
    std::size_t i = 0;
    int roots = 0;
    auto fail = [&](const std::string& why) {
        problem = why + " at " + std::to_string(i);
        return false;
    };
    while (i < text.size()) {
        if (text[i] != '<') {
            if (open.empty() && !std::isspace(static_cast<unsigned char>(text[i]))) {
                return fail("text outside the root");
            }
            ++i;
            continue;
        }
        if (text.compare(i, 5, "<?xml") == 0) {
            const std::size_t end = text.find("?>", i);
            if (end == std::string::npos) {
                return fail("unclosed declaration");
            }
            i = end + 2;
            continue;
        }
        if (text.compare(i, 2, "</") == 0) {
            const std::size_t end = text.find('>', i);
            if (end == std::string::npos || open.empty() ||
                text.substr(i + 2, end - i - 2) != open.back()) {
                return fail("mismatched end tag");
            }
            open.pop_back();
            i = end + 1;
            continue;
        }
        Element element;
        std::size_t j = i + 1;
        while (j < text.size() && (std::isalnum(static_cast<unsigned char>(text[j])))) {
            element.name += text[j++];
        }
        if (element.name.empty()) {
            return fail("no element name");
        }
        bool closed = false;
        while (true) {
            while (j < text.size() && std::isspace(static_cast<unsigned char>(text[j]))) {
                ++j;
            }
            if (j >= text.size()) {
                return fail("unclosed tag");
            }
            if (text[j] == '>') {
                ++j;
                break;
            }
            if (text.compare(j, 2, "/>") == 0) {
                j += 2;
                closed = true;
                break;
            }
            std::string name;
            while (j < text.size() && (std::isalnum(static_cast<unsigned char>(text[j])) ||
                                       text[j] == '-' || text[j] == ':')) {
                name += text[j++];
            }
            if (name.empty() || j + 1 >= text.size() || text[j] != '=' || text[j + 1] != '"') {
                return fail("bad attribute");
            }
            const std::size_t end = text.find('"', j + 2);
            if (end == std::string::npos) {
                return fail("unclosed attribute");
            }
            const std::string value = text.substr(j + 2, end - j - 2);
            if (value.find('<') != std::string::npos || element.attributes.count(name)) {
                return fail("bad attribute value");
            }
            element.attributes[name] = value;
            j = end + 1;
        }
        if (open.empty() && ++roots > 1) {
            return fail("a second root");
        }
        if (element.name == "style" && !closed) {
            const std::size_t end = text.find("</style>", j);
            if (end == std::string::npos) {
                return fail("unclosed style");
            }
            j = end + 8;
            closed = true;
        }
        if (!closed) {
            open.push_back(element.name);
        }
        elements.push_back(element);
        i = j;
    }
    if (!open.empty() || roots != 1) {
        return fail("unclosed elements or no root");
    }
    return true;
}

struct ParsedSvg {
    std::vector<CRecordingDC::Segment> segments;  // device pixels, with pens
    int polylines = 0;
    int paths = 0;
    std::size_t mostPointsInAPath = 0;
    std::vector<double> viewBox;
    double groupStrokeWidth = 0;  // user units
};

// The pen of a path from its stroke attributes: the group's black unless it names a colour,
// its width in pixels of the area. The group moves the lines onto the pixels' centres; a path
// of even width moves by another half pixel onto the corners its pixels share.
PenStyle PathPen(const Element& path) {
    PenStyle pen;
    if (const auto stroke = path.attributes.find("stroke"); stroke != path.attributes.end()) {
        EXPECT_EQ(stroke->second.size(), 7u) << stroke->second;
        const unsigned long rgb = std::stoul(stroke->second.substr(1), nullptr, 16);
        pen.red = static_cast<std::uint8_t>(rgb >> 16);
        pen.green = static_cast<std::uint8_t>(rgb >> 8);
        pen.blue = static_cast<std::uint8_t>(rgb);
    }
    if (const auto width = path.attributes.find("stroke-width"); width != path.attributes.end()) {
        pen.width = std::stoi(width->second);
        EXPECT_EQ(std::to_string(pen.width), width->second) << "whole pixels";
    }
    const auto transform = path.attributes.find("transform");
    if (pen.width % 2 == 0) {
        EXPECT_TRUE(transform != path.attributes.end() &&
                    transform->second == "translate(0.5 0.5)");
    } else {
        EXPECT_TRUE(transform == path.attributes.end()) << transform->second;
    }
    return pen;
}

// The segments of the paths' M and L commands. Every coordinate of a picture in view is a
// whole device pixel: the one the raster sets for that point.
ParsedSvg ParseSvg(const std::string& text) {
    ParsedSvg svg;
    std::vector<Element> elements;
    std::string problem;
    EXPECT_TRUE(ReadXml(text, elements, problem)) << problem;
    for (const Element& e : elements) {
        // Every renderer must draw the same width: a plain stroke-width, nothing that some
        // renderers honour and others do not.
        EXPECT_EQ(e.attributes.count("vector-effect"), 0u) << e.name;
        EXPECT_NE(e.name, "style");
        if (e.name == "svg") {
            std::istringstream in(e.attributes.at("viewBox"));
            double v;
            while (in >> v) {
                svg.viewBox.push_back(v);
            }
        }
        if (e.name == "g") {
            svg.groupStrokeWidth = std::stod(e.attributes.at("stroke-width"));
            EXPECT_EQ(e.attributes.at("transform"), "translate(0.5 0.5)");
        }
        if (e.name != "path") {
            continue;
        }
        ++svg.paths;
        const PenStyle pen = PathPen(e);
        std::size_t points = 0;
        std::string spaced;
        for (char c : e.attributes.at("d")) {
            if (c == 'M' || c == 'L') {
                spaced += ' ';
                spaced += c;
                spaced += ' ';
            } else {
                spaced += c;
            }
        }
        std::istringstream in(spaced);
        std::string token;
        CPoint current{};
        bool haveCurrent = false;
        auto pixel = [](const std::string& text) {
            const long long value = std::stoll(text);
            EXPECT_EQ(std::to_string(value), text) << "a whole pixel";
            return static_cast<std::int32_t>(value);
        };
        while (in >> token) {
            if (token == "M") {
                std::string x, y;
                in >> x >> y;
                current = {pixel(x), pixel(y)};
                haveCurrent = true;
                ++svg.polylines;
                ++points;
            } else if (token == "L") {
                continue;
            } else {
                EXPECT_TRUE(haveCurrent);
                std::string y;
                in >> y;
                const CPoint next{pixel(token), pixel(y)};
                svg.segments.push_back({current, next, pen});
                current = next;
                ++points;
            }
        }
        svg.mostPointsInAPath = std::max(svg.mostPointsInAPath, points);
    }
    return svg;
}

AreaPicture AreaOf(CLSystem& picture) {
    return {[&picture](CDC& dc, int w, int h) { MapPictureToArea(dc, picture.m_scale, w, h); },
            [&picture](CDC& dc) { return picture.Draw(dc); }};
}

std::string SvgOf(CLSystem& picture, int width, int height) {
    std::string text;
    std::string error;
    EXPECT_EQ(WriteSvg(
                  width, height, AreaOf(picture),
                  [&text](const void* data, std::size_t size) {
                      text.append(static_cast<const char*>(data), size);
                      return true;
                  },
                  &error),
              1)
        << error;
    return text;
}

std::vector<CRecordingDC::Segment> AllSegments(CLSystem picture) {
    CRecordingDC dc;
    picture.Draw(dc);
    return dc.Segments();
}

// The segments' ends as the raster maps them onto an area of width by height pixels.
std::vector<CRecordingDC::Segment> OnTheGrid(std::vector<CRecordingDC::Segment> segments,
                                             const AreaPicture& area, int width, int height) {
    CDC grid;
    area.map(grid, width, height);
    for (auto& s : segments) {
        const CPoint64 from = grid.LPtoDP64(s.from);
        const CPoint64 to = grid.LPtoDP64(s.to);
        s.from = {static_cast<std::int32_t>(from.x), static_cast<std::int32_t>(from.y)};
        s.to = {static_cast<std::int32_t>(to.x), static_cast<std::int32_t>(to.y)};
    }
    return segments;
}

std::vector<CRecordingDC::Segment> AllSegmentsOnTheGrid(CLSystem& picture, int width, int height) {
    return OnTheGrid(AllSegments(picture), AreaOf(picture), width, height);
}

CLSystem Tree() {
    CLSystem tree;
    tree.SetAtom("F");
    tree.SetFString("F[+F]F[-F]F");
    tree.m_angle = 25.7;
    tree.m_startAngle = 90;
    tree.m_x0 = 0;
    tree.m_y0 = -60000;
    return tree;
}

TEST(SvgExport, APictureInViewGivesEverySegmentMergedIntoPolylines) {
    struct Case {
        const char* name;
        CLSystem picture;
    } cases[] = {{"snowflake", CLSystem()}, {"tree", Tree()}};
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ParsedSvg svg = ParseSvg(SvgOf(c.picture, 800, 600));
        const auto all = AllSegments(c.picture);
        EXPECT_EQ(svg.segments, AllSegmentsOnTheGrid(c.picture, 800, 600));
        // A segment that goes on from where the last one ended continues its polyline.
        int starts = 0;
        for (std::size_t i = 0; i < all.size(); ++i) {
            starts += i == 0 || !(all[i].from == all[i - 1].to);
        }
        EXPECT_EQ(svg.polylines, starts);
        // The viewBox is the area in pixels.
        EXPECT_EQ(svg.viewBox, (std::vector<double>{0, 0, 800, 600}));
    }
}

// The polylines drawn back through the same rasteriser give the picture's pixels:
// what was left out lay inside one pixel, and what lay outside the area was never written.
TEST(SvgExport, DetailInsideOnePixelCollapsesWithoutChangingAPixel) {
    struct Case {
        const char* name;
        CLSystem picture;
        int width, height;
    };
    CLSystem deep;
    deep.m_depth = 7;
    deep.m_scale = 133000 * 27;
    deep.m_x0 = -37000 * 27;
    deep.m_y0 = 21000 * 27;
    CLSystem close;
    close.m_scale = 20000;
    close.m_x0 = -30000;
    Case cases[] = {{"deep snowflake", deep, 80, 60},
                    {"deep snowflake, larger", deep, 640, 480},
                    {"close up", close, 300, 200},
                    {"tree", Tree(), 120, 90}};
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ParsedSvg svg = ParseSvg(SvgOf(c.picture, c.width, c.height));
        CRasterBitmap drawn(c.width, c.height, 32);
        {
            CRasterTarget target(drawn);
            CDC dc(&target);
            dc.Rectangle(0, 0, c.width, c.height);
            for (const auto& s : svg.segments) {
                dc.MoveTo(s.from.x, s.from.y);
                dc.LineTo(s.to.x, s.to.y);
            }
        }
        EXPECT_EQ(ExpectedRows(drawn),
                  ExpectedRows(RenderPictureBitmap(c.picture, c.width, c.height, 32)));
        EXPECT_LT(svg.segments.size(), AllSegments(c.picture).size());
    }
    const ParsedSvg small = ParseSvg(SvgOf(deep, 80, 60));
    EXPECT_LT(small.segments.size() * 20, AllSegments(deep).size())
        << "at 80 by 60 most of the 49152 segments fall inside a pixel";
}

TEST(SvgExport, NothingInViewIsStillAWellFormedPicture) {
    CLSystem away;
    away.m_x0 = 2000000000;
    CLSystem empty;
    empty.SetAtom("+-");
    for (CLSystem* picture : {&away, &empty}) {
        const std::string text = SvgOf(*picture, 64, 48);
        const ParsedSvg svg = ParseSvg(text);
        EXPECT_EQ(svg.paths, 0);
        EXPECT_EQ(svg.viewBox.size(), 4u);
        EXPECT_NE(text.find("fill=\"white\""), std::string::npos);
    }
}

// A line whose ends lie far beyond what a reader keeps is cut to the area widened by the
// pen's reach, and a line across stays on its row of pixels.
TEST(SvgExport, AFarLineIsCutToTheAreaOnItsRow) {
    constexpr std::int64_t kFar = std::int64_t{1} << 50;
    const AreaPicture far{[](CDC& dc, int w, int h) { MapPictureToArea(dc, 1000, w, h); },
                          [](CDC& dc) {
                              dc.MoveTo(-kFar, 0);
                              dc.LineTo(kFar, 0);
                              dc.MoveTo(-kFar, -kFar);
                              dc.LineTo(kFar, kFar);
                              return DrawOutcome::Done();
                          }};
    std::string text;
    ASSERT_EQ(WriteSvg(800, 600, far,
                       [&text](const void* data, std::size_t size) {
                           text.append(static_cast<const char*>(data), size);
                           return true;
                       }),
              1);
    EXPECT_NE(text.find("d=\"M-3 300L803 300 M97 603L703 -3\""), std::string::npos) << text;
}

// rsvg-convert draws the SVG file at svg into a PNG at png on white; what it said, and its status.
std::string RsvgToPng(const std::string& svg, const std::string& png, int& status) {
    return RunAndCapture(
        "rsvg-convert -b white " + ShellQuote(svg) + " -o " + ShellQuote(png) + " 2>&1", status);
}

TEST(SvgExport, RsvgDrawsWhatTheBmpShows) {
    TempFolder folder;
    CLSystem picture;
    const std::string path = folder.File("snowflake.svg");
    WriteBytes(path, SvgOf(picture, 400, 300));
    int status = 0;
    const std::string out = RsvgToPng(path, folder.File("drawn.png"), status);
    ASSERT_EQ(status, 0) << out;
    // rsvg smooths the edges: a pixel counts as drawn when it is darker than half.
    static const char* script =
        "import sys\nfrom PIL import Image\n"
        "im = Image.open(sys.argv[1]).convert('L')\n"
        "print(im.size[0], im.size[1], sum(1 for p in im.getdata() if p < 128))\n";
    const std::string seen = RunAndCapture(
        "/usr/bin/python3 -c " + ShellQuote(script) + " " + folder.File("drawn.png"), status);
    int width = 0, height = 0, dark = 0;
    ASSERT_EQ(std::sscanf(seen.c_str(), "%d %d %d", &width, &height, &dark), 3) << seen;
    EXPECT_EQ(width, 400);
    EXPECT_EQ(height, 300);
    const CRasterBitmap bitmap = RenderPictureBitmap(picture, 400, 300, 32);
    int black = -2 * (400 + 300) + 4;  // the BMP's frame, which the SVG does not have
    for (int y = 0; y < 300; ++y) {
        for (int x = 0; x < 400; ++x) {
            black += bitmap.IsBlack(x, y);
        }
    }
    EXPECT_GT(dark, black / 2) << "lines one pixel wide, not hairlines";
    EXPECT_LT(dark, black * 2) << "and not wider";
}

// A meander of lines across and down whose steps are no whole number of pixels (18.78, as the
// Hilbert example's at 800 by 600), from a start between pixels, with a pen of some width.
AreaPicture Meander(int penWidth) {
    constexpr int kStep = 18780;  // units, 1000 a pixel on a 300-pixel side
    return {[](CDC& dc, int w, int h) { MapPictureToArea(dc, 300000, w, h); },
            [penWidth](CDC& dc) {
                if (penWidth > 1) {
                    dc.SetPen(PenStyle{0, 0, 0, penWidth});
                }
                std::int64_t x = -170333, y = -120417;
                dc.MoveTo(x, y);
                for (int row = 0; row < 13; ++row) {
                    x = row % 2 == 0 ? x + 17 * kStep : x - 17 * kStep;
                    dc.LineTo(x, y);
                    y += kStep;
                    dc.LineTo(x, y);
                }
                return DrawOutcome::Done();
            }};
}

// At the file's own size each line covers the pixels the BMP sets, whole: not half of two rows
// (a line between pixel centres), nor a pen of even width five pixels and two halves.
TEST(SvgExport, RsvgSetsThePixelsTheBmpSetsWithFewHalfTones) {
    for (const int penWidth : {1, 3, 6}) {
        SCOPED_TRACE("pen " + std::to_string(penWidth));
        TempFolder folder;
        const AreaPicture picture = Meander(penWidth);
        std::string text;
        ASSERT_EQ(WriteSvg(400, 300, picture,
                           [&text](const void* data, std::size_t size) {
                               text.append(static_cast<const char*>(data), size);
                               return true;
                           }),
                  1);
        CRecordingDC recorder;
        picture.draw(recorder);
        EXPECT_EQ(ParseSvg(text).segments, OnTheGrid(recorder.Segments(), picture, 400, 300));
        const std::string path = folder.File("meander.svg");
        WriteBytes(path, text);
        int status = 0;
        const std::string out = RsvgToPng(path, folder.File("drawn.png"), status);
        ASSERT_EQ(status, 0) << out;
        // Inked: darker than half; half-tones: between 32 and 224, a share of all that is not
        // near white; inside the BMP's frame.
        static const char* script =
            "import sys\nfrom PIL import Image\n"
            "im = Image.open(sys.argv[1]).convert('L')\n"
            "h = im.crop((1, 1, im.size[0] - 1, im.size[1] - 1)).histogram()\n"
            "print(sum(h[:128]), sum(h[32:225]), sum(h[:225]))\n";
        const std::string seen = RunAndCapture("/usr/bin/python3 -c " + ShellQuote(script) + " " +
                                                   ShellQuote(folder.File("drawn.png")),
                                               status);
        int inked = 0, half = 0, any = 0;
        ASSERT_EQ(std::sscanf(seen.c_str(), "%d %d %d", &inked, &half, &any), 3) << seen;
        const CRasterBitmap bitmap = DrawOffScreen(400, 300, 32, [&picture](CDC& dc) {
            picture.map(dc, 400, 300);
            picture.draw(dc);
        });
        int black = 0;
        for (int y = 1; y < 299; ++y) {
            for (int x = 1; x < 399; ++x) {
                black += bitmap.IsBlack(x, y);
            }
        }
        EXPECT_NEAR(inked, black, black * 0.02) << "the BMP's pixels, within 2 %";
        EXPECT_LT(half, any * 0.05) << "under 5 % half-tones";
    }
}

// Renders the PDF with poppler at 72 dpi (one pixel a point) and finds the dark pixels' box.
struct PdfView {
    double pageWidth = 0, pageHeight = 0;
    int pages = 0;
    int left = 0, top = 0, right = -1, bottom = -1;  // inclusive, -1 when nothing is dark
};

PdfView ReadPdf(const std::string& path, const std::string& folder) {
    PdfView view;
    int status = 0;
    const std::string info = RunAndCapture("pdfinfo " + ShellQuote(path) + " 2>&1", status);
    EXPECT_EQ(status, 0) << info;
    std::sscanf(info.substr(info.find("Pages:") + 6).c_str(), "%d", &view.pages);
    std::sscanf(info.substr(info.find("Page size:") + 10).c_str(), "%lf x %lf", &view.pageWidth,
                &view.pageHeight);
    const std::string out = RunAndCapture(
        "pdftoppm -r 72 -gray " + ShellQuote(path) + " " + ShellQuote(folder + "/page") + " 2>&1",
        status);
    EXPECT_EQ(status, 0) << out;
    static const char* script =
        "import sys, glob\nfrom PIL import Image\n"
        "im = Image.open(glob.glob(sys.argv[1] + '/page*.pgm')[0])\n"
        "box = im.point(lambda p: 255 if p < 160 else 0).getbbox()\n"
        "print(*(box if box else (0, 0, 0, 0)))\n";
    const std::string box = RunAndCapture(
        "/usr/bin/python3 -c " + ShellQuote(script) + " " + ShellQuote(folder), status);
    int l = 0, t = 0, r = 0, b = 0;
    EXPECT_EQ(std::sscanf(box.c_str(), "%d %d %d %d", &l, &t, &r, &b), 4) << box;
    if (r > l) {
        view.left = l;
        view.top = t;
        view.right = r - 1;
        view.bottom = b - 1;
    }
    return view;
}

// A square of 1000 units around the origin, the scale 1000: it fills the shorter side of the
// page's area inside the margins, centred on the page.
CLSystem CentredSquare() {
    CLSystem square;
    square.SetAtom("F+F+F+F");
    square.m_angle = 90;
    square.m_depth = 0;
    square.m_x0 = -500;
    square.m_y0 = 500;
    square.m_scale = 1000;
    return square;
}

TEST(PdfExport, OnePageOfTheSizeAskedWithThePictureCentredInsideTheMargins) {
    struct Case {
        const char* page;
        double widthPt, heightPt;
    } cases[] = {{"A4", 595.276, 841.89}, {"Letter", 612, 792}, {"150x100mm", 425.197, 283.465}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.page);
        TempFolder folder;
        PdfPage page;
        ASSERT_TRUE(ParsePageSize(c.page, page));
        page.dpi = 300;
        CLSystem square = CentredSquare();
        const std::string path = folder.File("square.pdf");
        ImageExportRequest request;
        request.format = ImageFormat::Pdf;
        request.page = page;
        request.picture = AreaOf(square);
        const ImageExportOutcome exported = ExportImageFile(path, request);
        ASSERT_TRUE(exported.written) << ExportMessage(exported, path);
        const PdfView view = ReadPdf(path, folder.Path().string());
        EXPECT_EQ(view.pages, 1);
        EXPECT_NEAR(view.pageWidth, c.widthPt, 0.01);
        EXPECT_NEAR(view.pageHeight, c.heightPt, 0.01);
        const double margin = 10 / 25.4 * 72;
        const double side = std::min(c.widthPt, c.heightPt) - 2 * margin;
        // The square's edges, to the pixel: centred both ways, inside the margins.
        EXPECT_NEAR(view.left, (c.widthPt - side) / 2, 1.5);
        EXPECT_NEAR(view.right, (c.widthPt + side) / 2, 1.5);
        EXPECT_NEAR(view.top, (c.heightPt - side) / 2, 1.5);
        EXPECT_NEAR(view.bottom, (c.heightPt + side) / 2, 1.5);
        EXPECT_GE(view.left, margin - 1);
        EXPECT_LE(view.right, c.widthPt - margin + 1);
    }
}

TEST(PdfExport, APictureLargerThanThePageIsClippedToTheMargins) {
    TempFolder folder;
    CLSystem square = CentredSquare();
    square.m_scale = 300;  // the square is three times the area's shorter side
    ImageExportRequest request;
    request.format = ImageFormat::Pdf;
    request.page.dpi = 150;
    request.picture = AreaOf(square);
    // A line through the middle that runs far beyond the page on both sides.
    square.SetAtom("F");
    square.m_x0 = -100000;
    square.m_y0 = 0;
    square.SetFString(std::string(200, 'F'));
    square.m_depth = 1;
    const std::string path = folder.File("cross.pdf");
    const ImageExportOutcome exported = ExportImageFile(path, request);
    ASSERT_TRUE(exported.written) << ExportMessage(exported, path);
    const PdfView view = ReadPdf(path, folder.Path().string());
    const double margin = 10 / 25.4 * 72;
    ASSERT_GE(view.right, view.left) << "something is drawn";
    EXPECT_GE(view.left, margin - 1);
    EXPECT_GE(view.top, margin - 1);
    EXPECT_LE(view.right, 595.276 - margin + 1);
    EXPECT_LE(view.bottom, 841.89 - margin + 1);
    EXPECT_NEAR(view.left, margin, 1.5) << "the line reaches the margin";
    EXPECT_NEAR(view.right, 595.276 - margin, 1.5);
}

TEST(PdfExport, PageSizesAreParsedStrictly) {
    PdfPage page;
    for (const char* bad : {"", "A5", "100x", "x100mm", "0x100mm", "-1x5mm", "10x10", "1e9x1mm"}) {
        EXPECT_FALSE(ParsePageSize(bad, page)) << bad;
    }
    ASSERT_TRUE(ParsePageSize("letter", page));
    EXPECT_DOUBLE_EQ(page.widthMm, 215.9);
    ASSERT_TRUE(ParsePageSize("99.5X70MM", page));
    EXPECT_DOUBLE_EQ(page.heightMm, 70);
}

// A Koch curve of 16384 segments in one continuous polyline, each segment a few pixels long
// at 6000 by 1500 (or, at scale 2400000, on an A4 page's grid of 1200 dpi), so that nothing
// collapses and all of it is in view.
CLSystem LongCurve(std::int32_t scale = 700000) {
    CLSystem koch;
    koch.SetAtom("F");
    koch.SetFString("F-F++F-F");
    koch.m_angle = 60;
    koch.m_startAngle = 0;
    koch.m_depth = 7;
    koch.m_scale = scale;
    koch.m_x0 = -1093500;
    koch.m_y0 = -330000;
    return koch;
}

std::size_t LongestLine(const std::string& text) {
    std::size_t longest = 0;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        longest = std::max(longest, line.size());
    }
    return longest;
}

TEST(SvgExport, AContinuousCurveIsSplitEvery4096PointsOnShortLines) {
    TempFolder folder;
    CLSystem koch = LongCurve();
    const std::string text = SvgOf(koch, 6000, 1500);
    const ParsedSvg svg = ParseSvg(text);
    const auto all = AllSegments(koch);
    ASSERT_EQ(all.size(), 16384u);
    EXPECT_EQ(svg.segments, AllSegmentsOnTheGrid(koch, 6000, 1500))
        << "each path goes on from where the last one ended";
    EXPECT_LE(svg.mostPointsInAPath, 4096u);
    EXPECT_GE(svg.paths, 5);
    EXPECT_EQ(svg.polylines, svg.paths);
    EXPECT_LE(LongestLine(text), 300u);
    // User units are the area's pixels, the lines a hair over one wide.
    EXPECT_EQ(svg.viewBox, (std::vector<double>{0, 0, 6000, 1500}));
    EXPECT_DOUBLE_EQ(svg.groupStrokeWidth, 1.015625);
    const std::string path = folder.File("koch.svg");
    WriteBytes(path, text);
    int status = 0;
    const std::string xml = RunAndCapture("xmllint --noout " + ShellQuote(path) + " 2>&1", status);
    EXPECT_EQ(status, 0) << xml;
    const std::string drawn = RunAndCapture(
        "rsvg-convert " + ShellQuote(path) + " -o " + ShellQuote(folder.File("koch.png")) + " 2>&1",
        status);
    EXPECT_EQ(status, 0) << drawn;
}

// A picture that changes pens: the square's four sides, each with a pen of its own, the first
// and the last with the default one.
struct PenPicture {
    static constexpr PenStyle kRed{200, 30, 40, 1};
    static constexpr PenStyle kWideBlue{0, 0, 170, 3};
    AreaPicture area;
    CLSystem picture = CentredSquareInView();

    static CLSystem CentredSquareInView() {
        CLSystem square;
        square.m_scale = 2000;
        return square;
    }

    PenPicture() {
        area.map = [this](CDC& dc, int w, int h) { MapPictureToArea(dc, picture.m_scale, w, h); };
        area.draw = [](CDC& dc) {
            dc.MoveTo(-500, 500);
            dc.LineTo(500, 500);
            dc.SetPen(kRed);
            dc.LineTo(500, -500);
            dc.SetPen(kRed);  // the same pen again changes nothing
            dc.LineTo(400, -500);
            dc.SetPen(kWideBlue);
            dc.LineTo(-500, -500);
            dc.SetPen(PenStyle{});
            dc.LineTo(-500, 500);
            return DrawOutcome::Done();
        };
    }

    std::vector<CRecordingDC::Segment> Recorded() const {
        CRecordingDC dc;
        area.draw(dc);
        return dc.Segments();
    }
};

TEST(SvgExport, EachPenHasPathsOfItsOwnColourAndWidth) {
    PenPicture pens;
    std::string text;
    ASSERT_EQ(WriteSvg(400, 300, pens.area,
                       [&text](const void* data, std::size_t size) {
                           text.append(static_cast<const char*>(data), size);
                           return true;
                       }),
              1);
    const ParsedSvg svg = ParseSvg(text);
    EXPECT_EQ(svg.segments, OnTheGrid(pens.Recorded(), pens.area, 400, 300));
    EXPECT_EQ(svg.paths, 4) << "default, red (twice set), wide blue, default";
    EXPECT_NE(text.find("stroke=\"#c81e28\" d="), std::string::npos) << "width 1: the group's";
}

TEST(PdfExport, TheStrokesAreTheSegmentsOnTheGridInHalfPointLines) {
    struct Case {
        const char* name;
        CLSystem picture;
        int dpi;
    } cases[] = {
        {"snowflake", CLSystem(), 300}, {"tree", Tree(), 150}, {"koch", LongCurve(2400000), 1200}};
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        PdfPage page;
        page.dpi = c.dpi;
        std::string file;
        ASSERT_EQ(WritePdf(page, AreaOf(c.picture),
                           [&file](const void* data, std::size_t size) {
                               file.append(static_cast<const char*>(data), size);
                               return true;
                           }),
                  1);
        const PdfContent content = ReadPdfContent(file);
        ASSERT_TRUE(content.ok) << content.text.substr(0, 400);
        // The segments mapped onto the grid as the page maps them, in the order drawn.
        int width = 0, height = 0;
        PdfGridArea(page, width, height);
        CDC grid;
        MapPictureToArea(grid, c.picture.m_scale, width, height);
        std::vector<PdfStroke::Line> expected;
        for (const auto& segment : AllSegments(c.picture)) {
            const CPoint64 a = grid.LPtoDP64(segment.from);
            const CPoint64 b = grid.LPtoDP64(segment.to);
            expected.push_back({static_cast<double>(a.x), static_cast<double>(a.y),
                                static_cast<double>(b.x), static_cast<double>(b.y)});
        }
        std::vector<PdfStroke::Line> drawn;
        for (const PdfStroke& stroke : content.strokes) {
            EXPECT_LE(stroke.points, 4096u);
            EXPECT_NEAR(stroke.width, 0.5 * c.dpi / 72, 1e-4) << "half a point";
            EXPECT_EQ(stroke.rgb[0] + stroke.rgb[1] + stroke.rgb[2], 0) << "black";
            drawn.insert(drawn.end(), stroke.lines.begin(), stroke.lines.end());
        }
        ASSERT_EQ(drawn.size(), expected.size());
        for (std::size_t i = 0; i < drawn.size(); ++i) {
            ASSERT_TRUE(drawn[i].x1 == expected[i].x1 && drawn[i].y1 == expected[i].y1 &&
                        drawn[i].x2 == expected[i].x2 && drawn[i].y2 == expected[i].y2)
                << "segment " << i << ": (" << drawn[i].x1 << "," << drawn[i].y1 << ")-("
                << drawn[i].x2 << "," << drawn[i].y2 << "), expected (" << expected[i].x1 << ","
                << expected[i].y1 << ")-(" << expected[i].x2 << "," << expected[i].y2 << ")";
        }
        EXPECT_LE(content.longestLine, 100u);
        // The grid's pixel in points, y turned over.
        EXPECT_NEAR(content.matrix[0], 72.0 / c.dpi, 1e-4);
        EXPECT_NEAR(content.matrix[3], -72.0 / c.dpi, 1e-4);
    }
}

TEST(PdfExport, APenChangeStrokesWhatCameBeforeAndSetsColourAndWidth) {
    PenPicture pens;
    PdfPage page;
    page.dpi = 144;
    page.lineWidthPt = 1.25;  // --line-width
    std::string file;
    ASSERT_EQ(WritePdf(page, pens.area,
                       [&file](const void* data, std::size_t size) {
                           file.append(static_cast<const char*>(data), size);
                           return true;
                       }),
              1);
    const PdfContent content = ReadPdfContent(file);
    ASSERT_TRUE(content.ok);
    ASSERT_EQ(content.strokes.size(), 4u);
    const double pointsToGrid = 144 / 72.0;
    struct Expected {
        double width;  // points
        double rgb[3];
        std::size_t lines;
    } const expected[] = {{1.25, {0, 0, 0}, 1},
                          {1.25, {200 / 255.0, 30 / 255.0, 40 / 255.0}, 2},
                          {1.25 + 2 * 0.75, {0, 0, 170 / 255.0}, 1},  // two 96-dpi pixels more
                          {1.25, {0, 0, 0}, 1}};
    for (std::size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(content.strokes[i].width, expected[i].width * pointsToGrid, 1e-4);
        for (int k = 0; k < 3; ++k) {
            EXPECT_NEAR(content.strokes[i].rgb[k], expected[i].rgb[k], 1e-4);
        }
        EXPECT_EQ(content.strokes[i].lines.size(), expected[i].lines);
    }
    // Each new pen's path starts where the last line ended.
    EXPECT_EQ(content.strokes[1].lines[0].x1, content.strokes[0].lines[0].x2);
    EXPECT_EQ(content.strokes[2].lines[0].x1, content.strokes[1].lines[1].x2);
}

// A page whose inside is the grid of width by height 96-dpi pixels, a whole number of pixels
// (and a thousandth, against a reader's rounding) wide and high, so that at 96 dpi a reader's
// pixels are the grid's: the margins take 75.6 pixels, the page 76 beyond the grid, 38 a side.
PdfPage PageOnScreenPixels(int width, int height) {
    constexpr int kBeyondGrid = 76;
    PdfPage page;
    page.dpi = 96;
    page.widthMm = (width + kBeyondGrid + 0.001) * 25.4 / 96;
    page.heightMm = (height + kBeyondGrid + 0.001) * 25.4 / 96;
    return page;
}

// The PDF of a pen of each width, read by poppler at 96 dpi, inks the pixels the BMP sets: a
// pen of odd width lies on the pixels' centres, one of even width on their corners, as the
// raster's disc covers one pixel more right and down. Inked: darker than grey 128, inside the
// BMP's frame.
TEST(PdfExport, PopplerInksThePixelsTheBmpSetsForEveryPenWidth) {
    constexpr int kWidth = 400, kHeight = 300;
    constexpr int kOffset = 38;  // the grid's first pixel on the reader's page
    for (int penWidth = 1; penWidth <= 6; ++penWidth) {
        SCOPED_TRACE("pen " + std::to_string(penWidth));
        TempFolder folder;
        const AreaPicture picture = Meander(penWidth);
        const std::string pdf = folder.File("meander.pdf");
        std::string file;
        ASSERT_EQ(WritePdf(PageOnScreenPixels(kWidth, kHeight), picture,
                           [&file](const void* data, std::size_t size) {
                               file.append(static_cast<const char*>(data), size);
                               return true;
                           }),
                  1);
        WriteBytes(pdf, file);
        // The BMP's black pixels as a PGM, black 0 and the rest 255, for the script.
        const CRasterBitmap bitmap = DrawOffScreen(kWidth, kHeight, 32, [&picture](CDC& dc) {
            picture.map(dc, kWidth, kHeight);
            picture.draw(dc);
        });
        std::string pgm =
            "P5\n" + std::to_string(kWidth) + " " + std::to_string(kHeight) + "\n255\n";
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                pgm += static_cast<char>(bitmap.IsBlack(x, y) ? 0 : 255);
            }
        }
        WriteBytes(folder.File("bmp.pgm"), pgm);
        int status = 0;
        const std::string out =
            RunAndCapture("pdftoppm -r 96 -gray -singlefile " + ShellQuote(pdf) + " " +
                              ShellQuote(folder.File("drawn")) + " 2>&1",
                          status);
        ASSERT_EQ(status, 0) << out;
        // The BMP's inked pixels, the reader's, and the reader's that the BMP inks too.
        static const char* script =
            "import sys\nfrom PIL import Image\n"
            "w, h, o = (int(v) for v in sys.argv[3:6])\n"
            "bmp = Image.open(sys.argv[1]).crop((1, 1, w - 1, h - 1)).load()\n"
            "pdf = Image.open(sys.argv[2]).convert('L').crop((o + 1, o + 1, o + w - 1, "
            "o + h - 1)).load()\n"
            "a = b = both = 0\n"
            "for y in range(h - 2):\n"
            "    for x in range(w - 2):\n"
            "        p, q = bmp[x, y] < 128, pdf[x, y] < 128\n"
            "        a += p; b += q; both += p and q\n"
            "print(a, b, both)\n";
        const std::string seen = RunAndCapture(
            "/usr/bin/python3 -c " + ShellQuote(script) + " " + ShellQuote(folder.File("bmp.pgm")) +
                " " + ShellQuote(folder.File("drawn.pgm")) + " " + std::to_string(kWidth) + " " +
                std::to_string(kHeight) + " " + std::to_string(kOffset),
            status);
        int bmp = 0, drawn = 0, both = 0;
        ASSERT_EQ(std::sscanf(seen.c_str(), "%d %d %d", &bmp, &drawn, &both), 3) << seen;
        ASSERT_GT(bmp, 1000);
        EXPECT_NEAR(drawn, bmp, bmp * 0.01) << "as many inked pixels as the BMP, within 1 %";
        EXPECT_GE(both, bmp * 0.99) << "and the same pixels: " << both << " of " << bmp;
    }
}

// The window writes through the same writer: a SOURCE_DATE_EPOCH that cannot be a date is
// refused before a byte is written, unless the page states the moment itself.
TEST(PdfExport, ASourceDateEpochThatIsNoDateIsRefusedBeforeWriting) {
    ASSERT_EQ(setenv("SOURCE_DATE_EPOCH", "1798000000x", 1), 0);
    CLSystem picture;
    PdfPage page;
    page.dpi = 96;
    std::string file;
    std::string error;
    const BitmapWriteFunction collect = [&file](const void* data, std::size_t size) {
        file.append(static_cast<const char*>(data), size);
        return true;
    };
    EXPECT_EQ(WritePdf(page, AreaOf(picture), collect, &error), 0);
    EXPECT_EQ(error,
              "SOURCE_DATE_EPOCH is '1798000000x': it must be a whole number of seconds since "
              "1970 UTC, before the year 10000");
    EXPECT_TRUE(file.empty());
    page.creationTime = 0;
    EXPECT_EQ(WritePdf(page, AreaOf(picture), collect, &error), 1) << error;
    EXPECT_NE(file.find("/CreationDate (D:19700101000000Z)"), std::string::npos);
    unsetenv("SOURCE_DATE_EPOCH");
}

TEST(PdfExport, TheInformationNamesProducerTitleAndDateAndQpdfFindsNoFault) {
    TempFolder folder;
    CLSystem picture;
    ImageExportRequest request;
    request.format = ImageFormat::Pdf;
    request.page.dpi = 150;
    request.page.title = "Снежинка \xFF";    // not UTF-8 at the end
    request.page.creationTime = 1798000000;  // 2026-12-23 04:26:40 UTC
    request.picture = AreaOf(picture);
    const std::string path = folder.File("info.pdf");
    const ImageExportOutcome exported = ExportImageFile(path, request);
    ASSERT_TRUE(exported.written) << ExportMessage(exported, path);
    const std::string file = ReadBytes(path);
    EXPECT_NE(file.find("/CreationDate (D:20261223042640Z)"), std::string::npos);
    // UTF-16BE with its mark; the stray byte is U+FFFD.
    EXPECT_NE(file.find("/Title <FEFF0421043D043504360438043D043A04300020FFFD>"),
              std::string::npos);
    int status = 0;
    const std::string check = RunAndCapture("qpdf --check " + ShellQuote(path) + " 2>&1", status);
    EXPECT_EQ(status, 0) << check;
    const std::string info = RunAndCapture("pdfinfo " + ShellQuote(path) + " 2>&1", status);
    EXPECT_EQ(status, 0) << info;
    EXPECT_NE(info.find(std::string("Producer:        Zorvik ") + zorvik::kVersion),
              std::string::npos)
        << info;
    EXPECT_NE(info.find("Title:           Снежинка \xEF\xBF\xBD"), std::string::npos) << info;
}

}  // namespace
