#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <string>
#include <vector>

#include "ExportTestSupport.h"
#include "IndependentBmpReader.h"
#include "PdfContent.h"
#include "zorvik/device/CDC.h"
#include "zorvik/export/ImageExport.h"
#include "zorvik/export/PngFile.h"

namespace {

constexpr int kWidth = 60;
constexpr int kHeight = 40;
constexpr PenStyle kRed{200, 30, 40, 1};
constexpr PenStyle kWideBlue{0, 0, 170, 3};
using Rgb = std::array<int, 3>;
constexpr Rgb kBlack{0, 0, 0};
constexpr Rgb kWhite{255, 255, 255};

// Three lines across the area in device units (no mapping): the default pen at row 5, a red
// one at row 15 and a wide blue one about row 25, so that with bands of 10 rows the colours
// first come in the second and third band.
void DrawPens(CDC& dc) {
    dc.MoveTo(2, 5);
    dc.LineTo(50, 5);
    dc.SetPen(kRed);
    dc.MoveTo(2, 15);
    dc.LineTo(50, 15);
    dc.SetPen(kWideBlue);
    dc.MoveTo(2, 25);
    dc.LineTo(50, 25);
}

// Only black pens: the default one set again and a wide black one.
void DrawBlackPens(CDC& dc) {
    dc.SetPen(PenStyle{});
    dc.MoveTo(2, 5);
    dc.LineTo(50, 5);
    PenStyle wide;
    wide.width = 3;
    dc.SetPen(wide);
    dc.MoveTo(2, 25);
    dc.LineTo(50, 25);
}

const int kProbeRows[] = {5, 15, 24, 25, 26, 35};

struct Seen {
    std::string mode;
    std::vector<Rgb> pixels;  // at x = 10, rows kProbeRows
};

// Pillow's mode of the file and its pixels at the probe rows, converted to RGB.
Seen ReadPixels(const std::string& path) {
    static const char* script =
        "import sys\nfrom PIL import Image\n"
        "im = Image.open(sys.argv[1]); rgb = im.convert('RGB')\n"
        "print(im.mode)\n"
        "for y in (5, 15, 24, 25, 26, 35):\n"
        "    print(*rgb.getpixel((10, y)))\n";
    int status = 0;
    const std::string out = RunAndCapture(
        "/usr/bin/python3 -c " + ShellQuote(script) + " " + ShellQuote(path) + " 2>&1", status);
    Seen seen;
    EXPECT_EQ(status, 0) << out;
    char mode[16] = {};
    std::size_t at = out.find('\n');
    if (std::sscanf(out.c_str(), "%15s", mode) != 1 || at == std::string::npos) {
        return seen;
    }
    seen.mode = mode;
    for (std::size_t i = 0; i < std::size(kProbeRows); ++i) {
        Rgb p{};
        if (std::sscanf(out.c_str() + at + 1, "%d %d %d", &p[0], &p[1], &p[2]) != 3) {
            break;
        }
        seen.pixels.push_back(p);
        at = out.find('\n', at + 1);
    }
    return seen;
}

std::string Write(ImageFormat format, int bits, void (*draw)(CDC&), const TempFolder& folder,
                  const std::string& name, int bandRows = 0) {
    ImageExportRequest request;
    request.format = format;
    request.width = kWidth;
    request.height = kHeight;
    request.bitsPerPixel = bits;
    request.picture = {[](CDC&, int, int) {},
                       [draw](CDC& dc) {
                           draw(dc);
                           return DrawOutcome::Done();
                       }};
    const std::string path = folder.File(name);
    std::string bytes;
    auto append = [&bytes](const void* data, std::size_t size) {
        bytes.append(static_cast<const char*>(data), size);
        return true;
    };
    std::string error;
    if (bandRows > 0) {
        const RasterImageSize image{kWidth, kHeight, bits, 96};
        const auto both = [draw](CDC& dc) { draw(dc); };
        EXPECT_EQ(WritePngBands(image, both, {}, append, &error, {}, bandRows), 1) << error;
    } else {
        const ImageExportOutcome exported = ExportImage(request, append);
        EXPECT_TRUE(exported.written) << ExportMessage(exported, "the PNG");
    }
    WriteBytes(path, bytes);
    return path;
}

TEST(PenFiles, EachFormatKeepsTheColoursItsBitsAllow) {
    // The grey of a colour at 4 and 8 bits is its luma: red (200, 30, 40) 82, blue 19.
    const Rgb red{200, 30, 40}, blue{0, 0, 170};
    const Rgb redGrey{82, 82, 82}, blueGrey{19, 19, 19};
    struct Case {
        const char* name;
        ImageFormat format;
        int bits;
        int bandRows;
        const char* mode;
        std::vector<Rgb> expected;  // at the probe rows
        int tolerance;
    } const cases[] = {
        {"bmp 24", ImageFormat::Bmp, 24, 0, "RGB", {kBlack, red, blue, blue, blue, kWhite}, 0},
        {"bmp from 32", ImageFormat::Bmp, 32, 0, "RGB", {kBlack, red, blue, blue, blue, kWhite}, 0},
        // 5 bits a channel: within one step of 8.
        {"bmp 16", ImageFormat::Bmp, 16, 0, "RGB", {kBlack, red, blue, blue, blue, kWhite}, 8},
        {"bmp 8",
         ImageFormat::Bmp,
         8,
         0,
         "L",
         {kBlack, redGrey, blueGrey, blueGrey, blueGrey, kWhite},
         0},
        // 16 greys, 17 apart: 82 is index 5 (85), 19 index 1 (17).
        {"bmp 4",
         ImageFormat::Bmp,
         4,
         0,
         "P",
         {kBlack, {85, 85, 85}, {17, 17, 17}, {17, 17, 17}, {17, 17, 17}, kWhite},
         0},
        {"bmp 1", ImageFormat::Bmp, 1, 0, "1", {kBlack, kBlack, kBlack, kBlack, kBlack, kWhite}, 0},
        {"png", ImageFormat::Png, 32, 0, "RGB", {kBlack, red, blue, blue, blue, kWhite}, 0},
        {"png in bands, colour from the second band",
         ImageFormat::Png,
         32,
         10,
         "RGB",
         {kBlack, red, blue, blue, blue, kWhite},
         0},
        {"png 1 bit",
         ImageFormat::Png,
         1,
         0,
         "1",
         {kBlack, kBlack, kBlack, kBlack, kBlack, kWhite},
         0},
    };
    TempFolder folder;
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path =
            Write(c.format, c.bits, &DrawPens, folder,
                  "f" + std::to_string(index++) + "." + ImageFormatExtension(c.format), c.bandRows);
        const Seen seen = ReadPixels(path);
        EXPECT_EQ(seen.mode, c.mode);
        ASSERT_EQ(seen.pixels.size(), c.expected.size());
        for (std::size_t i = 0; i < c.expected.size(); ++i) {
            for (int k = 0; k < 3; ++k) {
                EXPECT_NEAR(seen.pixels[i][k], c.expected[i][k], c.tolerance)
                    << "row " << kProbeRows[i] << " channel " << k;
            }
        }
    }
}

TEST(PenFiles, BlackPensKeepThePngGreyAndTheWideLineIsThreePixels) {
    TempFolder folder;
    for (int bandRows : {0, 10}) {
        SCOPED_TRACE(bandRows);
        const Seen seen = ReadPixels(Write(ImageFormat::Png, 32, &DrawBlackPens, folder,
                                           "grey" + std::to_string(bandRows) + ".png", bandRows));
        EXPECT_EQ(seen.mode, "L");
        const std::vector<Rgb> expected = {kBlack, kWhite, kBlack, kBlack, kBlack, kWhite};
        EXPECT_EQ(seen.pixels, expected);
    }
}

// A pen that changes where nothing is drawn (the detail inside one pixel of the grid, as a
// deep system with colour commands gives) once put its operators into the PDF at every change
// and kept them in memory until the end: 100,000 changes made a file, and a buffer, of their
// size. A pen is written only when something is drawn with it, so the file follows what the
// page shows, as the SVG does.
TEST(PenFiles, PensThatDrawNothingLeaveNothingInTheVectorFiles) {
    constexpr int kChanges = 100000;
    // farLines: lines far outside the page too, which the PDF cuts to the page (the SVG
    // writes every line the draw sends: the engine leaves out those it cannot see).
    const auto draw = [](CDC& dc, bool farLines) {
        for (int i = 0; i < kChanges; ++i) {
            dc.SetPen(i % 2 == 0 ? kRed : kWideBlue);
            dc.MoveTo(10, 10);
            dc.LineTo(10, 10);  // inside one pixel: nothing to draw
            if (farLines) {
                constexpr std::int64_t kFar = std::int64_t{1} << 40;
                dc.MoveTo(-kFar, -kFar);
                dc.LineTo(-kFar, -kFar + 1000);  // cut to nothing
            }
        }
        dc.SetPen(kRed);  // red once more, after a blue that drew nothing
        dc.MoveTo(2, 15);
        dc.LineTo(50, 15);
        dc.SetPen(PenStyle{});  // back to the default, and nothing drawn with it
    };
    for (const ImageFormat format : {ImageFormat::Pdf, ImageFormat::Svg}) {
        SCOPED_TRACE(format == ImageFormat::Pdf ? "pdf" : "svg");
        ImageExportRequest request;
        request.format = format;
        request.width = kWidth;
        request.height = kHeight;
        const bool farLines = format == ImageFormat::Pdf;
        request.picture = {[](CDC&, int, int) {},
                           [&](CDC& dc) {
                               draw(dc, farLines);
                               return DrawOutcome::Done();
                           }};
        std::string bytes;
        auto append = [&bytes](const void* data, std::size_t size) {
            bytes.append(static_cast<const char*>(data), size);
            return true;
        };
        const ImageExportOutcome exported = ExportImage(request, append);
        ASSERT_TRUE(exported.written) << ExportMessage(exported, "the picture");
        const std::string text = format == ImageFormat::Pdf ? ReadPdfContent(bytes).text : bytes;
        ASSERT_FALSE(text.empty());
        EXPECT_LT(text.size(), 2000u);
        // The red line, and in the PDF the page's default pen before it: nothing else.
        std::size_t pens = 0;
        const std::string pen = format == ImageFormat::Pdf ? " RG" : "<path";
        for (std::size_t at = text.find(pen); at != std::string::npos;
             at = text.find(pen, at + 1)) {
            ++pens;
        }
        EXPECT_EQ(pens, format == ImageFormat::Pdf ? 2u : 1u) << text.substr(0, 400);
        if (format == ImageFormat::Pdf) {
            const PdfContent content = ReadPdfContent(bytes);
            ASSERT_EQ(content.strokes.size(), 1u);
            EXPECT_NEAR(content.strokes[0].rgb[0], kRed.red / 255.0, 1e-3);
            EXPECT_EQ(content.strokes[0].lines.size(), 1u);
        }
    }
}

}  // namespace
