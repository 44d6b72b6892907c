/*
 * Checks how a raster bitmap becomes a BMP file, byte by byte, and what a failed export leaves
 * behind. The layout and pixel tests write a bitmap to a file or to a string and compare headers,
 * colour tables and rows with figures worked out by hand. Two outside readers, Pillow and
 * ImageMagick, then decode whole pictures and are compared with the bitmap in memory. The
 * remaining tests cover replacing an old file, targets that cannot be written, a file size limit
 * that stops the write partway, and sizes the format cannot hold. Every test that touches the disk
 * works in its own TempFolder.
 */
#include "zorvik/export/BitmapFile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <optional>

#include "ExportTestSupport.h"
#include "FileSizeLimit.h"
#include "IndependentBmpReader.h"
#include "zorvik/device/CRasterBitmap.h"
#include "zorvik/engine/CLSystem.h"
#include "zorvik/export/OffScreenPicture.h"

namespace {

// The figures hang together: rowLength is the packed row rounded up to four bytes, sizeImage is
// rowLength times height, offBits is 14 + 40 + 4 * colours, and fileSize is offBits + sizeImage. A
// new case must keep all four relations.
struct FigureCase {
    int width;
    int height;
    int screenBits;
    int bitCount;
    std::uint32_t colours;
    std::uint32_t rowLength;
    std::uint32_t sizeImage;
    std::uint32_t offBits;
    std::uint32_t fileSize;
};

// Every figure is read back from the bytes of the written file, so the test checks the file's
// layout, not only the header that was built.
TEST(BitmapFileLayout, FiguresOfTheWrittenFile) {
    // For 101 by 7 at 24 bits a row packs into 303 bytes and is filled to 304; seven rows make
    // 2128, and the 54 header bytes bring the file to 2182. A 32-bit screen is written at 24 bits,
    // and a depth between the named ones goes up to the next, so 5 becomes 8 and 17 becomes 24.
    const FigureCase cases[] = {
        {640, 480, 32, 24, 0, 1920, 921600, 54, 921654},
        {640, 480, 16, 16, 0, 1280, 614400, 54, 614454},
        {640, 480, 8, 8, 256, 640, 307200, 1078, 308278},
        {640, 480, 4, 4, 16, 320, 153600, 118, 153718},
        {640, 480, 1, 1, 2, 80, 38400, 62, 38462},
        {640, 480, 24, 24, 0, 1920, 921600, 54, 921654},
        {101, 7, 32, 24, 0, 304, 7 * 304, 54, 54 + 7 * 304},
        {3, 5, 24, 24, 0, 12, 60, 54, 114},
        // The depth table between its named depths.
        {10, 2, 2, 4, 16, 8, 16, 118, 134},
        {10, 2, 5, 8, 256, 12, 24, 1078, 1102},
        {10, 2, 15, 16, 0, 20, 40, 54, 94},
        {10, 2, 17, 24, 0, 32, 64, 54, 118},
        {10, 2, 30, 24, 0, 32, 64, 54, 118},
    };
    TempFolder folder;
    for (const FigureCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + " at " +
                     std::to_string(c.screenBits));
        // The cases share one name, so each write after the first replaces a file, sometimes a
        // longer one: 614454 bytes follow 921654. Old bytes left at the end would show in the size
        // check.
        const std::string path = folder.File("figures.bmp");
        std::string error;
        ASSERT_EQ(WriteBitmapFile(path, CRasterBitmap(c.width, c.height, c.screenBits), &error), 1)
            << error;
        const std::string b = ReadBytes(path);
        // Asserted before any field is read, because the offsets below are valid only in a file of
        // the expected length.
        ASSERT_EQ(b.size(), c.fileSize);
        EXPECT_EQ(b[0], 'B');
        EXPECT_EQ(b[1], 'M');
        EXPECT_EQ(Le32(b, 2), c.fileSize);
        EXPECT_EQ(Le16(b, 6), 0);
        EXPECT_EQ(Le16(b, 8), 0);
        EXPECT_EQ(Le32(b, 10), c.offBits);
        // The file header takes bytes 0 to 13. From here the fields belong to the information
        // header, which begins with its own size, 40.
        EXPECT_EQ(Le32(b, 14), 40u);
        EXPECT_EQ(Le32(b, 18), static_cast<std::uint32_t>(c.width));
        // The height is stored positive, which in a BMP means that the rows run from the bottom
        // up.
        EXPECT_EQ(Le32(b, 22), static_cast<std::uint32_t>(c.height));
        EXPECT_EQ(Le16(b, 26), 1);
        EXPECT_EQ(Le16(b, 28), c.bitCount);
        // Zero is BI_RGB, pixels without compression, so the image size below is plainly row
        // length times height.
        EXPECT_EQ(Le32(b, 30), 0u);
        EXPECT_EQ(Le32(b, 34), c.sizeImage);
        EXPECT_EQ(Le32(b, 38), 0u);
        EXPECT_EQ(Le32(b, 42), 0u);
        EXPECT_EQ(Le32(b, 46), c.colours);
        EXPECT_EQ(Le32(b, 50), 0u);
        // The file has no field for the row length, so it is taken from a header block built for a
        // bitmap of the same size and depth.
        std::optional<CBitmapHeaderBlock> block =
            MakeBitmapHeader(CRasterBitmap(c.width, c.height, c.screenBits));
        ASSERT_TRUE(block);
        EXPECT_EQ(block->RowLength(), c.rowLength);
    }
}

// A bitmap of two rows: the top one from a pattern, the bottom one all black.
CRasterBitmap TwoRows(const std::string& top, int bits) {
    // One character gives one pixel of the top row: 'B' is black, anything else white. The bottom
    // row differs from any pattern with a white pixel, so rows stored in the wrong order are
    // noticed.
    CRasterBitmap bitmap(static_cast<int>(top.size()), 2, bits);
    for (int x = 0; x < bitmap.Width(); ++x) {
        bitmap.SetPixel(x, 0,
                        top[static_cast<std::size_t>(x)] == 'B' ? CRasterBitmap::kBlack
                                                                : CRasterBitmap::kWhite);
        bitmap.SetPixel(x, 1, CRasterBitmap::kBlack);
    }
    return bitmap;
}

// Appends each piece in the order WriteBitmapData hands it over, so the string equals the file
// without using the disk. The result is checked with EXPECT because gtest's ASSERT macros cannot
// be used in a function that returns a value.
std::string WrittenBytes(const CRasterBitmap& bitmap) {
    std::string bytes;
    std::string error;
    const int result = WriteBitmapData(
        bitmap,
        [&bytes](const void* data, std::size_t size) {
            bytes.append(static_cast<const char*>(data), size);
            return true;
        },
        &error);
    EXPECT_EQ(result, 1) << error;
    return bytes;
}

struct PackingCase {
    int bits;
    std::vector<std::uint8_t> topRow;     // stored second: rows go bottom-up
    std::vector<std::uint8_t> bottomRow;  // stored first
};

// Pattern B W W B W W W W B W: at 1 bit 0110 1111 01(00 0000), the leftmost pixel in the high
// bit; at 4 bits one nibble each, the leftmost in the high nibble. Unused bits and the filling
// up to four bytes are zero.
TEST(BitmapFilePixels, PackingAtEveryDepthLeftmostPixelInTheHighBits) {
    const std::string pattern = "BWWBWWWWBW";
    // At 16 bits white is 0x7FFF, five bits for each colour, stored low byte first as FF 7F; ten
    // pixels fill 20 bytes, so nothing is added. At 8 bits the ten index bytes need two more to
    // reach 12, and at 4 bits five bytes grow to 8.
    const PackingCase cases[] = {
        {1, {0x6F, 0x40, 0, 0}, {0, 0, 0, 0}},
        {4, {0x0F, 0xF0, 0xFF, 0xFF, 0x0F, 0, 0, 0}, {0, 0, 0, 0, 0, 0, 0, 0}},
        {8,
         {0, 0xFF, 0xFF, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0xFF, 0, 0},
         {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {16,
         {0,    0,    0xFF, 0x7F, 0xFF, 0x7F, 0, 0, 0xFF, 0x7F,
          0xFF, 0x7F, 0xFF, 0x7F, 0xFF, 0x7F, 0, 0, 0xFF, 0x7F},
         std::vector<std::uint8_t>(20, 0)},
    };
    for (const PackingCase& c : cases) {
        SCOPED_TRACE("bits " + std::to_string(c.bits));
        const std::string b = WrittenBytes(TwoRows(pattern, c.bits));
        // The start of the pixels depends on the colour table: 62, 118, 1078 and 54 bytes for the
        // four cases. The size check that follows also keeps the iterator ranges inside the
        // string.
        const std::size_t offBits = Le32(b, 10);
        ASSERT_EQ(b.size(), offBits + c.topRow.size() + c.bottomRow.size());
        EXPECT_EQ(
            std::vector<std::uint8_t>(b.begin() + static_cast<long>(offBits),
                                      b.begin() + static_cast<long>(offBits + c.bottomRow.size())),
            c.bottomRow);
        EXPECT_EQ(std::vector<std::uint8_t>(b.end() - static_cast<long>(c.topRow.size()), b.end()),
                  c.topRow);
    }
}

TEST(BitmapFilePixels, TwentyFourBitsAreBlueGreenRedAndRowsAreFilledWithZeros) {
    for (int width : {101, 3}) {
        SCOPED_TRACE("width " + std::to_string(width));
        CRasterBitmap bitmap(width, 2, 24);  // all white
        bitmap.SetPixel(0, 0, CRasterBitmap::kBlack);
        const std::string b = WrittenBytes(bitmap);
        // 101 pixels take 303 bytes and one of filling; 3 pixels take 9 and three of filling. The
        // last pixel is white, so its FF bytes cannot be mistaken for the zeros after them.
        const std::size_t row = width == 101 ? 304 : 12;
        ASSERT_EQ(b.size(), 54 + 2 * row);
        for (std::size_t r = 0; r < 2; ++r) {
            const std::size_t start = 54 + r * row;
            // Here r counts rows as stored, bottom first, so the second one holds image row 0 with
            // its single black pixel.
            const bool topRow = r == 1;
            for (std::size_t i = 0; i < 3 * static_cast<std::size_t>(width); ++i) {
                const std::uint8_t expected = topRow && i < 3 ? 0x00 : 0xFF;
                ASSERT_EQ(static_cast<std::uint8_t>(b[start + i]), expected)
                    << "row " << r << " byte " << i;
            }
            for (std::size_t i = 3 * static_cast<std::size_t>(width); i < row; ++i) {
                EXPECT_EQ(b[start + i], 0) << "filling byte " << i;
            }
        }
    }
}

// A 24-bit row is packed by runs of one byte: runs of every length from 1 to 19, of colours and
// of greys, starting anywhere, each pixel is its own blue, green and red.
TEST(BitmapFilePixels, TwentyFourBitsKeepEveryPixelOfRunsOfColoursAndGreys) {
    CRasterBitmap bitmap(211, 3, 24);
    const std::uint8_t bytes[] = {bitmap.ColourIndex({200, 10, 30}), CRasterBitmap::kBlack,
                                  bitmap.ColourIndex({128, 128, 128}), CRasterBitmap::kWhite,
                                  bitmap.ColourIndex({0, 90, 255})};
    for (int y = 0; y < bitmap.Height(); ++y) {
        int x = 0;
        // Row y begins with a run of 1 + y pixels and each next run is one longer, going back to 1
        // after 19. Lengths 1 to 19 add up to 190, so a width of 211 has room for the full cycle;
        // the inner loop cuts a run at the right edge.
        for (int run = 1 + y; x < bitmap.Width(); run = run % 19 + 1) {
            const std::uint8_t byte = bytes[(x + run + y) % std::size(bytes)];
            for (int i = 0; i < run && x < bitmap.Width(); ++i, ++x) {
                bitmap.SetPixel(x, y, byte);
            }
        }
    }
    const std::string b = WrittenBytes(bitmap);
    const std::size_t row = 636;  // 211 * 3 rounded up to 4 bytes
    ASSERT_EQ(b.size(), 54 + 3 * row);
    for (int y = 0; y < bitmap.Height(); ++y) {
        // Image row y is stored at place Height - 1 - y: row 0 of the three starts at 54 + 2 * 636
        // = 1326.
        const std::size_t start = 54 + static_cast<std::size_t>(bitmap.Height() - 1 - y) * row;
        for (int x = 0; x < bitmap.Width(); ++x) {
            // The expected colour comes from the bitmap, not from the list above, so the check
            // holds whatever index ColourIndex returned.
            const RasterColour c = bitmap.PixelColour(x, y);
            const std::size_t at = start + 3 * static_cast<std::size_t>(x);
            ASSERT_EQ(static_cast<std::uint8_t>(b[at]), c.blue) << x << "," << y;
            ASSERT_EQ(static_cast<std::uint8_t>(b[at + 1]), c.green) << x << "," << y;
            ASSERT_EQ(static_cast<std::uint8_t>(b[at + 2]), c.red) << x << "," << y;
        }
    }
}

TEST(BitmapFilePixels, ColourTablesMatchThePixelValues) {
    struct Case {
        int bits;
        std::size_t entries;
    };
    for (Case c : {Case{1, 2}, Case{4, 16}, Case{8, 256}}) {
        SCOPED_TRACE("bits " + std::to_string(c.bits));
        const std::string b = WrittenBytes(TwoRows("BW", c.bits));
        ASSERT_EQ(Le32(b, 46), c.entries);
        // Entries are four bytes each, blue, green, red and a reserved zero, and start right after
        // the 54 header bytes. Entry 255 lies at 1074 to 1077, just before the pixels at 1078.
        auto entry = [&](std::size_t i) {
            auto at = [&](std::size_t k) { return static_cast<std::uint8_t>(b[54 + 4 * i + k]); };
            return RGBQUAD{at(0), at(1), at(2), at(3)};
        };
        // A black pixel is index 0 and a white one the last index.
        EXPECT_EQ(entry(0), (RGBQUAD{0, 0, 0, 0}));
        EXPECT_EQ(entry(c.entries - 1), (RGBQUAD{255, 255, 255, 0}));
        for (std::size_t i = 1; i < c.entries; ++i) {
            EXPECT_GT(entry(i).rgbRed, entry(i - 1).rgbRed) << "a grey ramp, entry " << i;
        }
    }
}

// The file goes out in height + 2 writes: the file header, the header block, one per row.
TEST(BitmapFileWrites, OneWritePerRowAfterTheTwoHeaders) {
    for (int bits : {1, 8, 16, 32}) {
        SCOPED_TRACE("bits " + std::to_string(bits));
        CRasterBitmap bitmap(37, 9, bits);
        std::vector<std::size_t> sizes;
        ASSERT_EQ(WriteBitmapData(bitmap,
                                  [&sizes](const void*, std::size_t size) {
                                      sizes.push_back(size);
                                      return true;
                                  }),
                  1);
        std::optional<CBitmapHeaderBlock> block = MakeBitmapHeader(bitmap);
        ASSERT_TRUE(block);
        // The header block goes out together with its colour table: 48 bytes at 1 bit, 1064 at 8
        // bits, and 40 where there is no table.
        std::vector<std::size_t> expected = {14, 40 + 4 * block->header.biClrUsed};
        expected.insert(expected.end(), 9, block->RowLength());
        EXPECT_EQ(sizes, expected);
    }
}

TEST(BitmapFileWrites, AFailedWriteStopsTheRest) {
    CRasterBitmap bitmap(5, 6, 24);
    int calls = 0;
    // The sink accepts the two headers and the first row, then refuses the second row. Six rows
    // would need eight calls, so a count of 4 shows that nothing is written after a refusal.
    EXPECT_EQ(WriteBitmapData(bitmap, [&calls](const void*, std::size_t) { return ++calls < 4; }),
              0);
    EXPECT_EQ(calls, 4);
}

CLSystem SmallTree() {
    CLSystem tree;
    tree.SetAtom("F");
    tree.SetFString("F[+F]F[-F]F");
    tree.m_angle = 25.7;
    tree.m_startAngle = 90;
    tree.m_x0 = 0;
    tree.m_y0 = -40000;
    tree.m_scale = 90000;
    tree.m_depth = 3;
    return tree;
}

// Readers this project did not write see the size and every pixel of the picture, at every
// depth the screen may have, at a size that needs filling at every depth.
TEST(BitmapFileReaders, PillowAndImageMagickSeeThePicture) {
    TempFolder folder;
    for (int bits : {1, 4, 8, 16, 24, 32}) {
        SCOPED_TRACE("bits " + std::to_string(bits));
        CLSystem tree = SmallTree();
        // A width of 97 leaves a gap at each depth: the packed rows are 13, 49, 97, 194 and 291
        // bytes and are filled to 16, 52, 100, 196 and 292.
        const CRasterBitmap bitmap = RenderPictureBitmap(tree, 97, 61, bits);
        const std::vector<std::string> expected = ExpectedRows(bitmap);
        const std::string path = folder.File("tree" + std::to_string(bits) + ".bmp");
        std::string error;
        ASSERT_EQ(WriteBitmapFile(path, bitmap, &error), 1) << error;

        for (const ReaderView& view : {ReadWithPillow(path), ReadWithImageMagick(path)}) {
            ASSERT_TRUE(view.ok) << view.failure;
            EXPECT_EQ(view.width, 97);
            EXPECT_EQ(view.height, 61);
            EXPECT_EQ(view.rows, expected);
        }
    }
}

TEST(BitmapFileReaders, PillowReadsThe640By480FilesAtEveryDepth) {
    TempFolder folder;
    CLSystem snowflake;
    for (int bits : {8, 16, 32}) {
        SCOPED_TRACE("bits " + std::to_string(bits));
        const CRasterBitmap bitmap = RenderPictureBitmap(snowflake, 640, 480, bits);
        const std::string path = folder.File("snowflake.bmp");
        ASSERT_EQ(WriteBitmapFile(path, bitmap), 1);
        ReaderView view = ReadWithPillow(path);
        ASSERT_TRUE(view.ok) << view.failure;
        EXPECT_EQ(view.width, 640);
        EXPECT_EQ(view.height, 480);
        EXPECT_EQ(view.rows, ExpectedRows(bitmap));
    }
}

TEST(BitmapFileReplace, ALongerFileIsReplacedWholeByAShorterOne) {
    TempFolder folder;
    const std::string path = folder.File("old.bmp");
    WriteBytes(path, std::string(100000, 'x'));
    CRasterBitmap small(3, 3, 24);
    // The new file has 54 + 3 * 12 = 90 bytes. Comparing all of them, and then the folder's names,
    // shows that neither the old tail nor a second file remains.
    ASSERT_EQ(WriteBitmapFile(path, small), 1);
    EXPECT_EQ(ReadBytes(path), WrittenBytes(small));
    EXPECT_EQ(Names(folder.Path()), std::vector<std::string>{"old.bmp"});
}

// Targets that cannot be written by anyone, root included.
TEST(BitmapFileFailures, AnUnwritableTargetIsReportedAndChangesNothing) {
    TempFolder folder;
    WriteBytes(folder.File("plain-file"), "keep");
    std::filesystem::create_directory(folder.Path() / "a-folder");
    WriteBytes(folder.File("a-folder/inside"), "keep too");
    struct Case {
        std::string path;
        std::string reason;
    } cases[] = {
        {folder.File("missing/picture.bmp"), "No such file or directory"},
        {folder.File("plain-file/picture.bmp"), "Not a directory"},
        {folder.File("a-folder"), "Is a directory"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        std::string error;
        EXPECT_EQ(WriteBitmapFile(c.path, CRasterBitmap(8, 8, 24), &error), 0);
        EXPECT_NE(error.find("'" + c.path + "'"), std::string::npos) << error;
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
    EXPECT_EQ(ReadBytes(folder.File("plain-file")), "keep");
    EXPECT_TRUE(std::filesystem::is_directory(folder.Path() / "a-folder"));
    EXPECT_EQ(ReadBytes(folder.File("a-folder/inside")).size(), 8u);
    EXPECT_EQ(Names(folder.Path()), (std::vector<std::string>{"a-folder", "plain-file"}))
        << "no temporary left";
}

// A disk that fills up during the write: the file beside the target cannot be completed, so
// the target keeps its old bytes, no temporary is left, and the reason is given. The limit on
// file sizes needs no privilege, so this holds for root and for any other user alike.
TEST(BitmapFileFailures, AWriteThatRunsOutOfSpaceKeepsTheOldFileAndTheReasonIsGiven) {
    TempFolder folder;
    const std::string path = folder.File("picture.bmp");
    WriteBytes(path, "the old picture");
    std::string error;
    int result = 0;
    {
        // The limit lives only in this block, so it is gone before the checks below run.
        const FileSizeLimit limit(100);  // below the 822 bytes of the picture
        ASSERT_TRUE(limit.Active());
        result = WriteBitmapFile(path, CRasterBitmap(16, 16, 24), &error);
    }
    EXPECT_EQ(result, 0) << "the export must fail";
    EXPECT_NE(error.find("'" + path + "'"), std::string::npos) << error;
    EXPECT_NE(error.find("File too large"), std::string::npos) << error;
    EXPECT_EQ(ReadBytes(path), "the old picture");
    EXPECT_EQ(Names(folder.Path()), std::vector<std::string>{"picture.bmp"});
}

// The disk fills up in each part of the file: the file header, the header block, a row, the
// last byte. The old file stays as it was and no temporary file is left behind.
TEST(FullDisk, TheOldFileSurvivesWhereverTheWriteStops) {
    TempFolder folder;
    const std::string path = folder.File("picture.bmp");
    const CRasterBitmap bitmap(20, 10, 8);  // 1078 + 10 * 20 bytes
    const std::size_t fileSize = 1078 + 200;
    // The 14-byte file header stops at 9, the header block with its table, bytes 14 to 1077, at
    // 100, and the third row of 20 bytes at 1123. The last value lacks a single byte.
    for (std::size_t room :
         {std::size_t{0}, std::size_t{9}, std::size_t{100}, std::size_t{1078 + 45}, fileSize - 1}) {
        SCOPED_TRACE("room for " + std::to_string(room) + " bytes");
        WriteBytes(path, "the old picture");
        std::string error;
        {
            const FileSizeLimit full(room);
            ASSERT_TRUE(full.Active());
            EXPECT_EQ(WriteBitmapFile(path, bitmap, &error), 0);
        }
        EXPECT_NE(error.find("'" + path + "'"), std::string::npos) << error;
        EXPECT_NE(error.find("File too large"), std::string::npos) << error;
        EXPECT_EQ(ReadBytes(path), "the old picture");
        EXPECT_EQ(Names(folder.Path()), std::vector<std::string>{"picture.bmp"});
    }
    // With room for exactly 1278 bytes the export must succeed, which shows that the failures
    // above came from the limit alone.
    const FileSizeLimit full(fileSize);
    EXPECT_EQ(WriteBitmapFile(path, bitmap), 1) << "exactly enough room";
    EXPECT_EQ(ReadBytes(path).size(), fileSize);
}

TEST(BitmapFileFailures, AnAreaWithoutWidthOrHeightWritesNoFile) {
    TempFolder folder;
    struct Case {
        int width;
        int height;
        const char* size;
    } cases[] = {{0, 480, "0 by 480"}, {640, 0, "640 by 0"}, {0, 0, "0 by 0"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        const CRasterBitmap bitmap(c.width, c.height, 32);
        EXPECT_FALSE(MakeBitmapHeader(bitmap));
        std::string error;
        EXPECT_EQ(WriteBitmapFile(folder.File("empty.bmp"), bitmap, &error), 0);
        EXPECT_NE(error.find(c.size), std::string::npos) << error;
        // Even a temporary file would show here, so the refusal has to leave the folder empty.
        EXPECT_TRUE(Names(folder.Path()).empty());
    }
}

TEST(BitmapFileFailures, AnImageBeyondTheFormatsFourGigabytesIsRefusedBeforeDrawing) {
    // At 24 bits a row of 37837 pixels takes 113512 bytes, and the file 4294953598, just under
    // 2^32. One pixel more each way gives rows of 113516 bytes and 4295218408 bytes of pixels, too
    // many for the 32-bit size fields. Only numbers are passed, so no huge bitmap is allocated.
    EXPECT_EQ(CheckBitmapSize(37837, 37837, 32), "") << "the largest square that fits";
    EXPECT_NE(CheckBitmapSize(37838, 37838, 32).find("does not fit in a BMP file"),
              std::string::npos);
    EXPECT_EQ(CheckBitmapSize(40000, 40000, 8), "");
    EXPECT_NE(CheckBitmapSize(100, 100, 0), "");
}

}  // namespace
