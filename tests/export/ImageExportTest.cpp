/*
 * Holds the banded BMP and PNG writers to the same picture drawn in one piece, so that band
 * height, colour depth and chunking leave no trace in the file. A picture from Pictures() is drawn
 * through DrawOf into a writer, whose sink lambda gathers the bytes in a string or returns false
 * to fail a write. BMP output is compared byte for byte, while PNG output is decoded first, by
 * Pillow through a real file or by the small chunk reader here, which also exposes the filter of
 * each row. Other tests stop a draw or a write part way and count the calls, to show that nothing
 * follows the stop.
 */
#include <gtest/gtest.h>

#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "ExportTestSupport.h"
#include "IndependentBmpReader.h"
#include "zorvik/device/CDC.h"
#include "zorvik/device/CRecordingDC.h"
#include "zorvik/engine/CLSystem.h"
#include "zorvik/engine/PictureMapping.h"
#include "zorvik/export/BitmapFile.h"
#include "zorvik/export/ImageExport.h"
#include "zorvik/export/OffScreenPicture.h"
#include "zorvik/export/PngFile.h"
#include "zorvik/export/RasterBands.h"

namespace {

// The name goes into the trace of a failing check, so the picture can be told from the others in
// the loops.
struct NamedPicture {
    const char* name;
    CLSystem picture;
};

// Pictures whose lines cross band edges at every slope, leave the area, and reach coordinates
// whose device points saturate.
std::vector<NamedPicture> Pictures() {
    std::vector<NamedPicture> pictures;
    pictures.push_back({"snowflake", CLSystem()});
    CLSystem tree;
    tree.SetAtom("F");
    tree.SetFString("F[+F]F[-F]F");
    tree.m_angle = 25.7;
    tree.m_startAngle = 90;
    tree.m_x0 = 0;
    tree.m_y0 = -60000;
    pictures.push_back({"tree", tree});
    // A smaller scale makes a larger picture on the device, which is why 3000 overruns the area
    // and the 7 below overruns the integer range.
    CLSystem close = CLSystem();
    close.m_scale = 3000;  // the snowflake's lines run far beyond the area on every side
    close.m_x0 = -500;
    close.m_y0 = 300;
    pictures.push_back({"close up", close});
    CLSystem huge = CLSystem();
    huge.m_scale = 7;  // device points beyond the 32-bit range
    huge.m_depth = 2;
    pictures.push_back({"saturating", huge});
    CLSystem turned = CLSystem();
    turned.m_scale = -133000;  // both axes turned over
    pictures.push_back({"negative scale", turned});
    return pictures;
}

// The expected bytes for the band tests: the picture is rendered into a single bitmap and written
// through WriteBitmapData. The picture is taken by value, so rendering works on a copy and cannot
// disturb the one the bands are drawn from.
std::string OnePieceBmp(CLSystem picture, int width, int height, int bits) {
    const CRasterBitmap bitmap = RenderPictureBitmap(picture, width, height, bits);
    std::string bytes;
    WriteBitmapData(bitmap, [&bytes](const void* data, std::size_t size) {
        bytes.append(static_cast<const char*>(data), size);
        return true;
    });
    return bytes;
}

// The function holds the picture by reference, so the picture must outlive it. Width and height
// are those of the whole image and not of a band, because each band is a window on the same
// mapping; passing a band's height would scale the picture to the band.
std::function<void(CDC&)> DrawOf(CLSystem& picture, int width, int height) {
    return [&picture, width, height](CDC& dc) { DrawPictureInArea(picture, dc, width, height); };
}

struct Size {
    int width;
    int height;
};

// The narrow sizes matter for row padding, since BMP rows are filled up to four bytes: 37 pixels
// take 5 bytes at one bit, padded to 8, and 111 bytes at 24 bits, padded to 112.
TEST(RasterBands, TheBandedBmpIsTheOnePieceBmpByteForByte) {
    for (NamedPicture& p : Pictures()) {
        for (Size size : {Size{37, 5}, Size{101, 33}, Size{640, 480}}) {
            for (int bits : {1, 4, 8, 16, 24, 32}) {
                const std::string expected = OnePieceBmp(p.picture, size.width, size.height, bits);
                // For the height of 5 these give bands of one row, an uneven split of 3 and 2, a
                // band taller than the image (7), and the whole image at once.
                for (int rows : {1, 3, 7, size.height}) {
                    SCOPED_TRACE(std::string(p.name) + " " + std::to_string(size.width) + "x" +
                                 std::to_string(size.height) + " at " + std::to_string(bits) +
                                 " bits, bands of " + std::to_string(rows));
                    std::string banded;
                    const RasterImageSize image{size.width, size.height, bits};
                    ASSERT_EQ(WriteBitmapBands(
                                  image, DrawOf(p.picture, size.width, size.height),
                                  [&banded](const void* data, std::size_t n) {
                                      banded.append(static_cast<const char*>(data), n);
                                      return true;
                                  },
                                  nullptr, {}, rows),
                              1);
                    ASSERT_EQ(banded, expected);
                }
            }
        }
    }
}

// The rows go out in chunks: a write that fails stops the file there, whichever chunk it is
// (the headers', one in the middle of a band, the last one), and nothing is written after it.
TEST(RasterBands, AFailedWriteEndsTheBmpAtThatChunk) {
    // The file is written twice without a failure, once for its bytes and once to count its
    // chunks, and then once per failing chunk. Drawing has to be repeatable for the three runs to
    // be comparable.
    CLSystem picture;
    const RasterImageSize image{700, 500, 24};  // 1 MB of rows: several chunks in one band
    std::string whole;
    ASSERT_EQ(WriteBitmapBands(
                  image, DrawOf(picture, image.width, image.height),
                  [&whole](const void* data, std::size_t n) {
                      whole.append(static_cast<const char*>(data), n);
                      return true;
                  },
                  nullptr, {}, 0),
              1);
    int chunks = 0;
    WriteBitmapBands(
        image, DrawOf(picture, image.width, image.height),
        [&chunks](const void*, std::size_t) {
            ++chunks;
            return true;
        },
        nullptr, {}, 0);
    // More than two chunks keeps the failing indexes 0, 1 and chunks - 1 distinct. The upper limit
    // proves the gathering: 500 rows of 2100 bytes in at most 19 writes is over 55,000 bytes a
    // write on average, or some 26 rows.
    ASSERT_GT(chunks, 2);
    ASSERT_LT(chunks, 20) << "the rows are gathered, not written one by one";
    for (int failing : {0, 1, chunks - 1}) {
        SCOPED_TRACE("write " + std::to_string(failing) + " fails");
        std::string written;
        int calls = 0;
        const int result = WriteBitmapBands(
            image, DrawOf(picture, image.width, image.height),
            [&](const void* data, std::size_t n) {
                // The counter also advances on the failing call, so a final count of failing + 1
                // means the writer made no call after it.
                if (calls++ == failing) {
                    return false;
                }
                written.append(static_cast<const char*>(data), n);
                return true;
            },
            nullptr, {}, 0);
        EXPECT_EQ(result, 0);
        EXPECT_EQ(calls, failing + 1);
        // What went out before the failure must be a prefix of the complete file; for a failure at
        // write 0 that prefix is empty.
        EXPECT_EQ(written, whole.substr(0, written.size()));
    }
}

TEST(RasterBands, EachBandHoldsItsRowsOfTheWholeImageAndItsOwnClipBox) {
    CLSystem picture;
    const CRasterBitmap whole = RenderPictureBitmap(picture, 200, 150, 32);
    std::vector<int> firsts;
    const RasterImageSize image{200, 150, 32};
    // Gathers one value per band, in drawing order, to compare with the order of the bands in
    // firsts.
    std::vector<int> clipTops;
    auto draw = [&](CDC& dc) {
        DrawPictureInArea(picture, dc, 200, 150);
        CRect box;
        // The box is read after the drawing, since its logical coordinates depend on the mapping
        // the drawing has set.
        dc.GetClipBox(&box);
        clipTops.push_back(box.bottom);  // logical y upward: the band's top row
    };
    // The true asks for the bands from the bottom up, the order in which a BMP stores its rows.
    // The bands are still cut from the top, at 0, 40, 80 and 120, so the short one of 30 rows
    // comes first. Each row y of a band is row first + y of the whole image.
    DrawInBands(image, 40, true, draw, [&](const CRasterBitmap& band, int first) {
        firsts.push_back(first);
        for (int y = 0; y < band.Height(); ++y) {
            for (int x = 0; x < band.Width(); ++x) {
                if (band.Pixel(x, y) != whole.Pixel(x, first + y)) {
                    ADD_FAILURE() << "pixel " << x << "," << first + y;
                    return false;
                }
            }
        }
        return true;
    });
    EXPECT_EQ(firsts, (std::vector<int>{120, 80, 40, 0}));
    ASSERT_EQ(clipTops.size(), 4u);
    // The lowest band is drawn first and logical y grows upward, so the values rise from one band
    // to the next.
    EXPECT_LT(clipTops[0], clipTops[1]) << "each band reports the logical rows it can show";
    EXPECT_LT(clipTops[2], clipTops[3]);
}

TEST(RasterBands, AStoppedTakeStopsTheDrawing) {
    CLSystem picture;
    int draws = 0;
    // Here the bands run from the top down, starting at rows 0, 10 and 20. The take refuses the
    // third, so three bands have been drawn out of five and the result is false.
    const bool complete = DrawInBands(
        {50, 50, 32}, 10, false, [&](CDC&) { ++draws; },
        [](const CRasterBitmap&, int first) { return first < 20; });
    EXPECT_FALSE(complete);
    EXPECT_EQ(draws, 3);
}

// Pillow reads the PNG; every pixel is the grey of the one-piece bitmap, in the PNG's own
// depth: one bit for a one-bit surface, eight otherwise.
TEST(PngExport, PillowSeesTheBitmapsPixels) {
    TempFolder folder;
    for (NamedPicture& p : Pictures()) {
        for (Size size : {Size{37, 5}, Size{203, 101}}) {
            for (int bits : {1, 8, 16, 32}) {
                SCOPED_TRACE(std::string(p.name) + " " + std::to_string(size.width) + "x" +
                             std::to_string(size.height) + " at " + std::to_string(bits));
                ImageExportRequest request;
                request.format = ImageFormat::Png;
                request.width = size.width;
                request.height = size.height;
                request.bitsPerPixel = bits;
                request.pictureText = "Zorvik picture 1\n";
                // Mapping and drawing are given separately, unlike in DrawOf, because the export
                // request sets up the device with the first and draws with the second.
                request.picture.map = [&p](CDC& dc, int w, int h) {
                    MapPictureToArea(dc, p.picture.m_scale, w, h);
                };
                request.picture.draw = [&p](CDC& dc) { return p.picture.Draw(dc); };
                const std::string path = folder.File("picture.png");
                const ImageExportOutcome exported = ExportImageFile(path, request);
                ASSERT_TRUE(exported.written) << ExportMessage(exported, path);
                const ReaderView view = ReadWithPillow(path);
                ASSERT_TRUE(view.ok) << view.failure;
                EXPECT_EQ(view.mode, bits == 1 ? "1" : "L");
                EXPECT_EQ(view.width, size.width);
                // Pillow's rows hold '?' for a pixel that is neither black nor white, and the
                // expected rows never do, so a stray grey fails here. Comparing the whole vectors
                // also checks the height.
                EXPECT_EQ(view.rows, ExpectedRows(RenderPictureBitmap(p.picture, size.width,
                                                                      size.height, bits)));
            }
        }
    }
}

TEST(PngExport, AFailedWriteIsAFailureAndACancelStops) {
    CLSystem picture;
    const RasterImageSize image{300, 200, 32};
    std::size_t calls = 0;
    std::string error;
    // The sink accepts two calls and refuses the third, so a count still at 3 shows the writer
    // gave up at once.
    EXPECT_EQ(WritePngBands(
                  image, DrawOf(picture, 300, 200), {},
                  [&calls](const void*, std::size_t) { return ++calls < 3; }, &error),
              0);
    EXPECT_EQ(calls, 3u) << "nothing is written after the failed call";
    int asked = 0;
    // The progress agrees once and refuses the second time. The error string is the one the failed
    // write above was given, so this call must leave its own word in it.
    EXPECT_EQ(
        WritePngBands(
            image, DrawOf(picture, 300, 200), {}, [](const void*, std::size_t) { return true; },
            &error, [&asked](double) { return ++asked < 2; }, 50),
        0);
    EXPECT_EQ(error, "cancelled");
    EXPECT_EQ(asked, 2);
}

// hasExtension separates a path with an unknown or empty extension ("a.jpeg", "a.") from one with
// none at all. A dot in a folder's name does not count, nor does one that begins the file name, as
// in ".hidden".
TEST(ImageFormats, TheExtensionNamesTheFormatInAnyCase) {
    struct Case {
        const char* path;
        bool hasExtension;
        std::optional<ImageFormat> format;
    } cases[] = {
        {"a.bmp", true, ImageFormat::Bmp}, {"dir.x/A.PNG", true, ImageFormat::Png},
        {"a.Svg", true, ImageFormat::Svg}, {"a.b.pdf", true, ImageFormat::Pdf},
        {"a.jpeg", true, std::nullopt},    {"a.", true, std::nullopt},
        {"plain", false, std::nullopt},    {"dir.x/plain", false, std::nullopt},
        {".hidden", false, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        bool hasExtension = false;
        EXPECT_EQ(ImageFormatFromPath(c.path, hasExtension), c.format);
        EXPECT_EQ(hasExtension, c.hasExtension);
    }
}

// The rows of a PNG of 8-bit grey or 1-bit as they were filtered: each row's filter byte, and the
// bytes after undoing the filters. Only "none" and "up" are undone; another filter fails the
// read.
struct FilteredPng {
    // Stays false when the data does not inflate to the expected size or a row has another filter;
    // the rows gathered up to then are then incomplete and must not be used.
    bool ok = false;
    int width = 0;
    int bitDepth = 0;
    std::vector<int> filters;
    // Packed bytes as the PNG stores them, without the filter byte: at one bit, eight pixels share
    // a byte.
    std::vector<std::string> rows;
};

// Walks the chunks, joins the compressed data, inflates it and undoes the filters row by row. The
// chunk checksums are not compared, and the colour type is not read, so the caller must know that
// a pixel has one sample.
FilteredPng ReadFilteredPng(const std::string& file) {
    FilteredPng png;
    // PNG numbers are big-endian. The cast to an unsigned byte keeps a byte of 0x80 or more from
    // being sign-extended over the bits already gathered.
    auto number = [&file](std::size_t at) {
        std::uint32_t value = 0;
        for (int i = 0; i < 4; ++i) {
            value = value << 8 | static_cast<std::uint8_t>(file[at + static_cast<std::size_t>(i)]);
        }
        return value;
    };
    std::string idat;
    int height = 0;
    // Chunks start after the 8-byte signature. Each takes 12 bytes beside its data: length, type
    // and checksum. A header chunk with 13 bytes of data thus moves the position from 8 to 33.
    for (std::size_t at = 8; at + 12 <= file.size();) {
        const std::uint32_t size = number(at);
        const std::string type = file.substr(at + 4, 4);
        if (type == "IHDR") {
            png.width = static_cast<int>(number(at + 8));
            height = static_cast<int>(number(at + 12));
            png.bitDepth = static_cast<std::uint8_t>(file[at + 16]);
        } else if (type == "IDAT") {
            // The IDAT chunks are pieces of a single zlib stream, cut at arbitrary places, so they
            // are joined before inflating.
            idat += file.substr(at + 8, size);
        }
        at += 12 + size;
    }
    // Bytes in a row, rounded up: 300 pixels at 8 bits take 300, and 640 at one bit take 80. In
    // the inflated data each row has one byte more, its filter.
    const std::size_t stride =
        (static_cast<std::size_t>(png.width) * static_cast<std::size_t>(png.bitDepth) + 7) / 8;
    std::string raw(static_cast<std::size_t>(height) * (stride + 1), '\0');
    uLongf rawSize = static_cast<uLongf>(raw.size());
    // The buffer has exactly the size the header promises. Longer data makes uncompress fail, and
    // shorter data is caught by comparing rawSize.
    if (uncompress(reinterpret_cast<Bytef*>(raw.data()), &rawSize,
                   reinterpret_cast<const Bytef*>(idat.data()),
                   static_cast<uLong>(idat.size())) != Z_OK ||
        rawSize != raw.size()) {
        return png;
    }
    // PNG takes the row above the first one as all zeros, so "up" on row 0 leaves the bytes
    // unchanged.
    std::string above(stride, '\0');
    for (int y = 0; y < height; ++y) {
        const std::size_t at = static_cast<std::size_t>(y) * (stride + 1);
        const int filter = static_cast<std::uint8_t>(raw[at]);
        std::string row = raw.substr(at + 1, stride);
        if (filter == 2) {
            for (std::size_t i = 0; i < stride; ++i) {
                // The sum wraps modulo 256, as the filter is defined: 250 and 10 give 4.
                row[i] = static_cast<char>(row[i] + above[i]);
            }
        } else if (filter != 0) {
            return png;
        }
        png.filters.push_back(filter);
        png.rows.push_back(row);
        // The next row builds on the decoded bytes, not on the filtered ones.
        above = row;
    }
    png.ok = true;
    return png;
}

// Diagonal lines three pixels apart over the whole area, in device units: each row is the one
// above moved by a pixel, which run-length deflate cannot follow and level 6 can.
void DrawHatch(CDC& dc, int width, int height) {
    // Starting at -height lets lines that enter through the left edge fill the lower left corner:
    // at 640 by 480 the first runs from (-480, 0) to (0, 480).
    for (int x = -height; x < width; x += 3) {
        dc.MoveTo(x, 0);
        dc.LineTo(x + height, height);
    }
}

// What a case expects of its rows: a mixture with the first row unfiltered, "up" on all of them,
// or "up" on none.
enum class Filters { Both, UpOnly, NoneOnly };

// Each row takes "none" or "up" as suits it, across band edges, and the file decodes to the
// pixels of the image drawn in one piece. A large image whose first rows compress worse by run
// length (the hatch) is filtered "up" on every row; a large one of lines on white is not, nor a
// small hatch (its rows keep fewer runs unfiltered).
TEST(PngExport, EachRowTakesItsFilterAndTheFileDecodesToTheImage) {
    CLSystem snowflake;
    struct Case {
        const char* name;
        int width;
        int height;
        int bits;
        int bandRows;
        bool hatch;
        Filters filters;
    } cases[] = {
        {"snowflake", 640, 480, 32, 0, false, Filters::Both},
        {"snowflake in bands of 7", 640, 480, 32, 7, false, Filters::Both},
        {"snowflake at one bit", 640, 480, 1, 50, false, Filters::Both},
        {"large snowflake", 2400, 2000, 32, 0, false, Filters::Both},
        {"large hatch", 2400, 2000, 32, 0, true, Filters::UpOnly},
        {"small hatch", 640, 480, 32, 0, true, Filters::NoneOnly},
        {"one row", 300, 1, 32, 0, false, Filters::NoneOnly},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const RasterImageSize image{c.width, c.height, c.bits};
        std::function<void(CDC&)> draw = DrawOf(snowflake, c.width, c.height);
        if (c.hatch) {
            draw = [&c](CDC& dc) { DrawHatch(dc, c.width, c.height); };
        }
        std::vector<std::string> expected;
        // A band as high as the image gives the picture in one piece, and its rows are turned into
        // the bytes a PNG row should decode to.
        DrawInBands(image, c.height, false, draw, [&](const CRasterBitmap& band, int) {
            for (int y = 0; y < band.Height(); ++y) {
                const std::uint8_t* grey = band.Row(y);
                std::string row;
                if (c.bits == 1) {
                    row.assign(static_cast<std::size_t>(c.width + 7) / 8, '\0');
                    // A row of the bitmap has a byte per pixel here even for a one-bit surface, so
                    // it is packed: white is a set bit, and the leftmost pixel is the highest.
                    // Pixel 10 lands in byte 1 as 0x20.
                    for (int x = 0; x < c.width; ++x) {
                        if (grey[x] == CRasterBitmap::kWhite) {
                            row[static_cast<std::size_t>(x / 8)] |=
                                static_cast<char>(0x80 >> x % 8);
                        }
                    }
                } else {
                    row.assign(reinterpret_cast<const char*>(grey),
                               static_cast<std::size_t>(c.width));
                }
                expected.push_back(row);
            }
            return true;
        });
        std::string file;
        ASSERT_EQ(WritePngBands(
                      image, draw, {{"Comment", "Zorvik picture 1"}},
                      [&file](const void* data, std::size_t n) {
                          file.append(static_cast<const char*>(data), n);
                          return true;
                      },
                      nullptr, {}, c.bandRows),
                  1);
        const FilteredPng png = ReadFilteredPng(file);
        ASSERT_TRUE(png.ok);
        EXPECT_EQ(png.bitDepth, c.bits == 1 ? 1 : 8);
        EXPECT_EQ(png.rows, expected);
        // The reader refuses filters other than 0 and 2, so the rows not counted here are
        // unfiltered ones.
        const auto ups = std::count(png.filters.begin(), png.filters.end(), 2);
        switch (c.filters) {
            case Filters::UpOnly:
                EXPECT_EQ(ups, c.height);
                break;
            case Filters::NoneOnly:
                EXPECT_EQ(ups, 0);
                break;
            case Filters::Both:
                EXPECT_GT(ups, 0) << "rows that repeat the one above are filtered up";
                EXPECT_LT(ups, c.height) << "rows of their own runs are not";
                EXPECT_EQ(png.filters[0], 0);
                break;
        }
    }
}

}  // namespace
