#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class CDC;
class CRasterBitmap;

// The records of an uncompressed BMP file, with the field names of the format. They are written
// field by field in little-endian order, never as raw structs, so their layout in memory does
// not matter.
struct BITMAPFILEHEADER {
    std::uint16_t bfType = 0x4D42;  // "BM"
    std::uint32_t bfSize = 0;       // bytes in the whole file
    std::uint16_t bfReserved1 = 0;
    std::uint16_t bfReserved2 = 0;
    std::uint32_t bfOffBits = 0;  // where the pixel rows begin
};

struct BITMAPINFOHEADER {
    std::uint32_t biSize = 40;
    std::int32_t biWidth = 0;
    std::int32_t biHeight = 0;  // positive: the bottom row is stored first
    std::uint16_t biPlanes = 1;
    std::uint16_t biBitCount = 0;     // 1, 4, 8, 16 or 24
    std::uint32_t biCompression = 0;  // BI_RGB
    std::uint32_t biSizeImage = 0;    // height times the row length
    std::int32_t biXPelsPerMeter = 0;
    std::int32_t biYPelsPerMeter = 0;
    std::uint32_t biClrUsed = 0;  // entries of the colour table: 2, 16, 256 or 0
    std::uint32_t biClrImportant = 0;
};

struct RGBQUAD {
    std::uint8_t rgbBlue = 0;
    std::uint8_t rgbGreen = 0;
    std::uint8_t rgbRed = 0;
    std::uint8_t rgbReserved = 0;
    friend bool operator==(const RGBQUAD&, const RGBQUAD&) = default;
};

constexpr std::size_t kFileHeaderBytes = 14;
constexpr std::size_t kInfoHeaderBytes = 40;

// The header block: the info header and its colour table of biClrUsed entries. The table is
// left zeroed by MakeBitmapHeader; reading the pixels fills it.
struct CBitmapHeaderBlock {
    BITMAPINFOHEADER header;
    std::vector<RGBQUAD> colours;

    // Bytes of one stored row: the pixels packed at biBitCount bits, filled up with zero bytes
    // to a multiple of four.
    std::uint32_t RowLength() const;
    // The block as it is stored in the file: 40 + 4 * biClrUsed bytes.
    std::vector<std::uint8_t> Bytes() const;
};

// The file's bits per pixel and colour count for a surface of the given depth: more than 24
// gives 24 (a 32-bit screen); 1 gives 1 with 2 colours; up to 4 gives 4 with 16; up to 8 gives
// 8 with 256; up to 16 gives 16; the rest 24, the last three without a colour table.
struct BitDepthChoice {
    int bitCount;
    int colourCount;
};
BitDepthChoice ChooseBitDepth(int surfaceBitsPerPixel);

// The header block for the bitmap, or nothing when the bitmap has no pixels, no valid depth, or
// is too large for the format's 32-bit size fields.
std::optional<CBitmapHeaderBlock> MakeBitmapHeader(const CRasterBitmap& bitmap);
// The same for an image of this size and surface depth that is not held whole anywhere.
std::optional<CBitmapHeaderBlock> MakeBitmapHeader(int width, int height, int bitsPerPixel);

// Why MakeBitmapHeader gives nothing for a bitmap of this size and depth, or empty when it
// gives a header. Lets a caller refuse before it allocates the bitmap at all.
std::string CheckBitmapSize(int width, int height, int bitsPerPixel);

// The pixel read-out: the bitmap's rows, bottom row first, in the header's format, into pixels
// (resized to biSizeImage bytes), and for 1, 4 and 8 bits the colour table. The table is a grey
// ramp, entry i being i * 255 / (n - 1) on all three channels, so entry 0 is black, the last
// entry white, and a pixel of grey value v has the index v >> (8 - biBitCount); a pixel of
// another colour takes the grey of its luma (never white), and at 1 bit every pixel that is
// not white is black. At 16 bits a pixel is its colour in 5-5-5 (blue lowest, top bit 0); at
// 24 bits it is blue, green, red. Returns the number of rows read, 0 when the header does not
// describe this bitmap.
int ReadBitmapRows(const CRasterBitmap& bitmap, CBitmapHeaderBlock& block,
                   std::vector<std::uint8_t>& pixels);

// The 14-byte file header for a header block in its state after the pixel read.
BITMAPFILEHEADER MakeFileHeader(const CBitmapHeaderBlock& block);
std::vector<std::uint8_t> FileHeaderBytes(const BITMAPFILEHEADER& fileHeader);

// Sends the whole file to `write`, in this order and one call each: the 14-byte file header,
// the header block, then every pixel row, bottom row first: height + 2 calls. Stops at the
// first call that returns false. Returns 1 when every call succeeded, 0 otherwise, with the
// reason in *error (when given) unless the failing write call is the one that knows it.
using BitmapWriteFunction = std::function<bool(const void* data, std::size_t size)>;
int WriteBitmapData(const CRasterBitmap& bitmap, const BitmapWriteFunction& write,
                    std::string* error = nullptr);

// Progress of an export: the share of the work done, 0 to 1; returning false cancels it.
using ExportProgress = std::function<bool(double done)>;

struct RasterImageSize;
// The same file as WriteBitmapData of the bitmap DrawOffScreen(image, draw) would give, byte for
// byte, drawn band by band from the bottom (the file's first row) up, so that the memory is
// that of one band of bandRows rows (0: BandRows of the width). The bytes go to write in chunks
// of about 256 KiB (and what is gathered at the end of each band), not a call a row: for a
// small image the calls cost more than the packing. A cancelled progress stops the writing with
// "cancelled" in *error.
int WriteBitmapBands(const RasterImageSize& image, const std::function<void(CDC&)>& draw,
                     const BitmapWriteFunction& write, std::string* error = nullptr,
                     const ExportProgress& progress = {}, int bandRows = 0);

// Writes the bitmap as a BMP file at path. The bytes go to a temporary file in the same folder
// that replaces the target only when it is complete, so on failure an existing file is left as
// it was. Returns 1 when the whole file was written and in place, 0 on any failure, with a
// message naming the file and the reason in *error (when given).
int WriteBitmapFile(const std::string& path, const CRasterBitmap& bitmap,
                    std::string* error = nullptr);
