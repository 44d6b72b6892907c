#include "zorvik/export/BitmapFile.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>
#include <new>

#include "zorvik/core/AtomicFileWriter.h"
#include "zorvik/core/Messages.h"
#include "zorvik/device/CRasterBitmap.h"
#include "zorvik/export/RasterBands.h"

namespace {

// The largest value bfSize can hold. A file within it also keeps biSizeImage and bfOffBits in
// range, since both are parts of that total.
constexpr std::uint64_t kMaxFileBytes = std::numeric_limits<std::uint32_t>::max();

// Rounds the row's bits up to whole 32-bit words, then counts bytes. Five pixels at 24 bits are
// 120 bits: (120 + 31) / 32 = 4 words, so 16 bytes, the last one padding. The arguments are 64-bit
// so that bitCount * width cannot overflow for a large int width.
std::uint64_t RowLengthFor(std::uint64_t bitCount, std::uint64_t width) {
    return ((bitCount * width + 31) / 32) * 4;
}

// Appends the lowest `bytes` bytes of value, least significant first: 0x4D42 in two bytes becomes
// 0x42, 0x4D, the letters "BM". Higher bytes are dropped, so the count must match the field's
// width in the file.
void PutLittleEndian(std::vector<std::uint8_t>& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) {
        out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
    }
}

void SetError(std::string* error, const std::string& message) {
    if (error) {
        *error = message;
    }
}

// The grey that stands for a colour at the depths of a fixed grey table: its luma (ITU-R
// BT.601), but never the white of the ground, so that every line stays visible.
std::uint8_t GreyOf(std::uint8_t index, const CRasterBitmap& bitmap) {
    // Black and white keep their bytes, and a bitmap without colours already holds greys, so only
    // the bytes of coloured pens need a luma.
    if (index == CRasterBitmap::kBlack || index == CRasterBitmap::kWhite || !bitmap.HasColours()) {
        return index;
    }
    constexpr int kRed = 299;
    constexpr int kGreen = 587;
    constexpr int kBlue = 114;
    constexpr int kWhole = kRed + kGreen + kBlue;
    const RasterColour c = bitmap.Colour(index);
    // The weights add up to 1000, and adding half of that rounds to the nearest level: pure red
    // gives (299 * 255 + 500) / 1000 = 76.
    const int luma = (kRed * c.red + kGreen * c.green + kBlue * c.blue + kWhole / 2) / kWhole;
    return static_cast<std::uint8_t>(std::min(luma, CRasterBitmap::kWhite - 1));
}

// What each of the 256 bytes of a bitmap becomes in a stored row of bitCount bits, worked out
// once a bitmap (or band) so that a row is one lookup a pixel: at 1, 4 and 8 bits the index
// into the grey ramp (a colour becomes its grey, and at 1 bit every byte but white is black),
// at 16 bits the colour in 5-5-5, at 24 bits blue, green and red.
struct RowPalette {
    // All three tables are filled whatever the depth, but PackRow reads just the one that its
    // bitCount selects.
    std::array<std::uint8_t, 256> index{};
    std::array<std::uint16_t, 256> word{};
    std::array<std::array<std::uint8_t, 3>, 256> bgr{};

    RowPalette(const CRasterBitmap& bitmap, int bitCount) {
        for (int byte = 0; byte < 256; ++byte) {
            const auto b = static_cast<std::uint8_t>(byte);
            const RasterColour c = bitmap.Colour(b);
            // One bit tests for white directly instead of shifting a grey, so a light colour still
            // becomes black. The min keeps the shift count from going negative at 16 and 24 bits,
            // where this table is not read. At 4 bits grey 128 becomes index 8, whose ramp entry
            // is 136.
            index[b] =
                bitCount == 1
                    ? (b == CRasterBitmap::kWhite ? 1 : 0)
                    : static_cast<std::uint8_t>(GreyOf(b, bitmap) >> (8 - std::min(bitCount, 8)));
            // Each channel keeps its top five bits: full red is 31 << 10 = 0x7C00.
            word[b] = static_cast<std::uint16_t>((c.blue >> 3) | ((c.green >> 3) << 5) |
                                                 ((c.red >> 3) << 10));
            bgr[b] = {c.blue, c.green, c.red};
        }
    }
};

// The end of the run of pixels equal to pixel[x], eight at a time while they last.
int RunEnd(const std::uint8_t* pixel, int x, int width) {
    const std::uint8_t byte = pixel[x];
    const std::uint64_t eight = 0x0101010101010101ULL * byte;
    int end = x + 1;
    while (end + 8 <= width) {
        std::uint64_t word = 0;
        std::memcpy(&word, pixel + end, 8);
        if (word != eight) {
            break;
        }
        end += 8;
    }
    while (end < width && pixel[end] == byte) {
        ++end;
    }
    return end;
}

// A row at 24 bits by runs of one byte: a run of a grey (the white ground, black lines) is one
// memset, so the row of a line drawing costs a few calls instead of a copy a pixel.
void PackRow24(const std::uint8_t* pixel, int width, const RowPalette& palette, std::uint8_t* out) {
    for (int x = 0; x < width;) {
        const int end = RunEnd(pixel, x, width);
        const std::array<std::uint8_t, 3>& bgr = palette.bgr[pixel[x]];
        if (bgr[0] == bgr[1] && bgr[1] == bgr[2]) {
            std::memset(out + 3 * static_cast<std::size_t>(x), bgr[0],
                        3 * static_cast<std::size_t>(end - x));
        } else {
            for (int i = x; i < end; ++i) {
                std::memcpy(out + 3 * static_cast<std::size_t>(i), bgr.data(), 3);
            }
        }
        x = end;
    }
}

// One stored row of the bitmap, through its palette.
void PackRow(const CRasterBitmap& bitmap, const RowPalette& palette, int y, int bitCount,
             std::uint8_t* out) {
    const std::uint8_t* pixel = bitmap.Row(y);
    const int width = bitmap.Width();
    switch (bitCount) {
        case 1:
        case 4:
        case 8: {
            const int perByte = 8 / bitCount;
            for (int x = 0; x < width; ++x) {
                // The leftmost pixel of a byte sits in its most significant bits.
                const int shift = 8 - bitCount * (x % perByte + 1);
                out[x / perByte] |= static_cast<std::uint8_t>(palette.index[pixel[x]] << shift);
            }
            break;
        }
        case 16:
            for (int x = 0; x < width; ++x) {
                const std::uint16_t word = palette.word[pixel[x]];
                out[2 * x] = static_cast<std::uint8_t>(word);
                out[2 * x + 1] = static_cast<std::uint8_t>(word >> 8);
            }
            break;
        default:  // 24: blue, green, red
            PackRow24(pixel, width, palette, out);
            break;
    }
}

// Bytes gathered into chunks of about kWriteChunkBytes before they go to the write function.
class ChunkedWrite {
public:
    static constexpr std::size_t kWriteChunkBytes = std::size_t{256} << 10;

    explicit ChunkedWrite(const BitmapWriteFunction& write) : m_write(write) {}

    // Room for size bytes at the end of the chunk, the chunk sent first when they do not fit;
    // null when that write failed.
    std::uint8_t* Room(std::size_t size) {
        if (m_used + size > std::max(kWriteChunkBytes, size) && !Flush()) {
            return nullptr;
        }
        if (m_chunk.size() < m_used + size) {
            m_chunk.resize(std::max(kWriteChunkBytes, m_used + size));
        }
        std::uint8_t* room = m_chunk.data() + m_used;
        m_used += size;
        return room;
    }
    bool Put(const std::uint8_t* data, std::size_t size) {
        std::uint8_t* room = Room(size);
        if (room != nullptr && size > 0) {
            std::memcpy(room, data, size);
        }
        return room != nullptr;
    }
    // Sends what is gathered.
    bool Flush() {
        const std::size_t used = m_used;
        m_used = 0;
        return used == 0 || m_write(m_chunk.data(), used);
    }

private:
    const BitmapWriteFunction& m_write;
    std::vector<std::uint8_t> m_chunk;
    std::size_t m_used = 0;
};

// The colour table the pixel read-out gives: entry i is i * 255 / (n - 1) on all channels.
void FillGreyRamp(CBitmapHeaderBlock& block) {
    // An empty table skips the loop and so never divides by n - 1. ChooseBitDepth gives 0, 2, 16
    // or 256 entries, never the single one that would divide by zero. With 16 entries the step is
    // 17, so entry 5 is 85.
    const std::size_t n = block.colours.size();
    for (std::size_t i = 0; i < n; ++i) {
        const auto level = static_cast<std::uint8_t>(i * 255 / (n - 1));
        block.colours[i] = RGBQUAD{level, level, level, 0};
    }
}

}  // namespace

// Computed from the header at each call, so biBitCount and biWidth must be set first. The cast to
// 32 bits fits for any header that MakeBitmapHeader returns.
std::uint32_t CBitmapHeaderBlock::RowLength() const {
    return static_cast<std::uint32_t>(
        RowLengthFor(header.biBitCount, static_cast<std::uint32_t>(header.biWidth)));
}

std::vector<std::uint8_t> CBitmapHeaderBlock::Bytes() const {
    // The order and widths of these calls are the file layout: the eleven fields add up to the 40
    // bytes that biSize states, and the colour entries follow directly.
    std::vector<std::uint8_t> out;
    out.reserve(kInfoHeaderBytes + 4 * colours.size());
    PutLittleEndian(out, header.biSize, 4);
    PutLittleEndian(out, static_cast<std::uint32_t>(header.biWidth), 4);
    PutLittleEndian(out, static_cast<std::uint32_t>(header.biHeight), 4);
    PutLittleEndian(out, header.biPlanes, 2);
    PutLittleEndian(out, header.biBitCount, 2);
    PutLittleEndian(out, header.biCompression, 4);
    PutLittleEndian(out, header.biSizeImage, 4);
    PutLittleEndian(out, static_cast<std::uint32_t>(header.biXPelsPerMeter), 4);
    PutLittleEndian(out, static_cast<std::uint32_t>(header.biYPelsPerMeter), 4);
    PutLittleEndian(out, header.biClrUsed, 4);
    PutLittleEndian(out, header.biClrImportant, 4);
    for (const RGBQUAD& c : colours) {
        out.insert(out.end(), {c.rgbBlue, c.rgbGreen, c.rgbRed, c.rgbReserved});
    }
    return out;
}

// The test for exactly 1 must precede the one for up to 4, which would also accept it. Depths 2
// and 3 therefore give 4 bits. Zero and negative depths would land there too, which is why
// CheckBitmapSize refuses them before calling this.
BitDepthChoice ChooseBitDepth(int surfaceBitsPerPixel) {
    if (surfaceBitsPerPixel > 24) {
        return {24, 0};
    }
    if (surfaceBitsPerPixel == 1) {
        return {1, 2};
    }
    if (surfaceBitsPerPixel <= 4) {
        return {4, 16};
    }
    if (surfaceBitsPerPixel <= 8) {
        return {8, 256};
    }
    if (surfaceBitsPerPixel <= 16) {
        return {16, 0};
    }
    return {24, 0};
}

std::string CheckBitmapSize(int width, int height, int bitsPerPixel) {
    // Must come before the casts to unsigned below, where a negative side would turn into a huge
    // number.
    if (width <= 0 || height <= 0) {
        return zorvik::LocalizedMessage(
            "the picture area is %1 by %2 pixels: an image needs at least one pixel each way",
            {std::to_string(width), std::to_string(height)});
    }
    if (bitsPerPixel < 1) {
        return zorvik::LocalizedMessage("a surface of %1 bits per pixel has no pixels",
                                        {std::to_string(bitsPerPixel)});
    }
    const BitDepthChoice depth = ChooseBitDepth(bitsPerPixel);
    // The product is taken in 64 bits, which holds it even for the largest int sides. At 24 bits,
    // 40000 by 40000 pixels need 120000 * 40000 = 4.8 billion bytes and are refused; at 8 bits the
    // same image takes 1.6 billion and passes.
    const std::uint64_t image = RowLengthFor(static_cast<std::uint64_t>(depth.bitCount),
                                             static_cast<std::uint64_t>(width)) *
                                static_cast<std::uint64_t>(height);
    const std::uint64_t file = kFileHeaderBytes + kInfoHeaderBytes + 4u * depth.colourCount + image;
    if (file > kMaxFileBytes) {
        return zorvik::LocalizedMessage(
            "an image of %1 by %2 pixels at %3 bits per pixel does not fit in a BMP file (over 4 "
            "GiB)",
            {std::to_string(width), std::to_string(height), std::to_string(depth.bitCount)});
    }
    return {};
}

std::optional<CBitmapHeaderBlock> MakeBitmapHeader(const CRasterBitmap& bitmap) {
    return MakeBitmapHeader(bitmap.Width(), bitmap.Height(), bitmap.BitsPerPixel());
}

std::optional<CBitmapHeaderBlock> MakeBitmapHeader(int width, int height, int bitsPerPixel) {
    // Only the verdict is used here; callers that want the reason call CheckBitmapSize again with
    // the same values.
    if (!CheckBitmapSize(width, height, bitsPerPixel).empty()) {
        return std::nullopt;
    }
    const BitDepthChoice depth = ChooseBitDepth(bitsPerPixel);
    CBitmapHeaderBlock block;
    BITMAPINFOHEADER& h = block.header;
    h.biSize = kInfoHeaderBytes;
    h.biWidth = width;
    h.biHeight = height;
    h.biPlanes = 1;  // every raster bitmap has one plane
    h.biBitCount = static_cast<std::uint16_t>(depth.bitCount);
    h.biCompression = 0;
    // RowLength reads the width and bit count set above, so this line has to follow them. An 800
    // by 600 image on a 32-bit surface is stored at 24 bits: 600 * 2400 = 1440000 bytes.
    h.biSizeImage = static_cast<std::uint32_t>(h.biHeight) * block.RowLength();
    h.biXPelsPerMeter = 0;
    h.biYPelsPerMeter = 0;
    h.biClrUsed = static_cast<std::uint32_t>(depth.colourCount);
    h.biClrImportant = 0;
    block.colours.assign(h.biClrUsed, RGBQUAD{});
    return block;
}

int ReadBitmapRows(const CRasterBitmap& bitmap, CBitmapHeaderBlock& block,
                   std::vector<std::uint8_t>& pixels) {
    const BITMAPINFOHEADER& h = block.header;
    // These checks tie the buffer size to the bitmap's own dimensions, so that PackRow stays
    // inside pixels. On a mismatch neither pixels nor the colour table is touched.
    if (bitmap.IsNull() || h.biWidth != bitmap.Width() || h.biHeight != bitmap.Height() ||
        h.biSizeImage != static_cast<std::uint32_t>(h.biHeight) * block.RowLength() ||
        block.colours.size() != h.biClrUsed) {
        return 0;
    }
    const std::size_t rowLength = block.RowLength();
    // The zeros serve both the OR in PackRow and the padding bytes. This allocation covers the
    // whole image and may throw std::bad_alloc, which WriteBitmapData catches.
    pixels.assign(h.biSizeImage, 0);
    const RowPalette palette(bitmap, h.biBitCount);
    for (int row = 0; row < h.biHeight; ++row) {
        PackRow(bitmap, palette, h.biHeight - 1 - row, h.biBitCount,
                pixels.data() + static_cast<std::size_t>(row) * rowLength);
    }
    FillGreyRamp(block);
    return h.biHeight;
}

BITMAPFILEHEADER MakeFileHeader(const CBitmapHeaderBlock& block) {
    BITMAPFILEHEADER f;
    // An 8-bit image has its pixels at 14 + 40 + 4 * 256 = 1078; a 24-bit one, with no table, at
    // 54.
    f.bfOffBits = static_cast<std::uint32_t>(kFileHeaderBytes) + block.header.biSize +
                  4 * block.header.biClrUsed;
    f.bfSize = f.bfOffBits + block.header.biSizeImage;
    return f;
}

std::vector<std::uint8_t> FileHeaderBytes(const BITMAPFILEHEADER& f) {
    std::vector<std::uint8_t> out;
    out.reserve(kFileHeaderBytes);
    PutLittleEndian(out, f.bfType, 2);
    PutLittleEndian(out, f.bfSize, 4);
    PutLittleEndian(out, f.bfReserved1, 2);
    PutLittleEndian(out, f.bfReserved2, 2);
    PutLittleEndian(out, f.bfOffBits, 4);
    return out;
}

int WriteBitmapData(const CRasterBitmap& bitmap, const BitmapWriteFunction& write,
                    std::string* error) {
    std::optional<CBitmapHeaderBlock> block = MakeBitmapHeader(bitmap);
    if (!block) {
        SetError(error, CheckBitmapSize(bitmap.Width(), bitmap.Height(), bitmap.BitsPerPixel()));
        return 0;
    }
    std::vector<std::uint8_t> pixels;
    try {
        // Runs before the first write, so an unreadable bitmap or a lack of memory is reported
        // without a single byte sent.
        if (ReadBitmapRows(bitmap, *block, pixels) == 0) {
            SetError(error, zorvik::LocalizedMessage("the bitmap's pixels could not be read"));
            return 0;
        }
    } catch (const std::bad_alloc&) {
        SetError(error,
                 zorvik::LocalizedMessage("not enough memory for the image's %1 bytes of pixels",
                                          {std::to_string(block->header.biSizeImage)}));
        return 0;
    }
    const std::vector<std::uint8_t> fileHeader = FileHeaderBytes(MakeFileHeader(*block));
    // Must follow ReadBitmapRows, which fills the colour table; serialised earlier, every entry
    // would be black.
    const std::vector<std::uint8_t> headerBlock = block->Bytes();
    // A failed write returns without setting *error. WriteBitmapFile relies on that to tell a disk
    // failure from a problem with the image.
    if (!write(fileHeader.data(), fileHeader.size()) ||
        !write(headerBlock.data(), headerBlock.size())) {
        return 0;
    }
    const std::size_t rowLength = block->RowLength();
    for (int row = 0; row < block->header.biHeight; ++row) {
        if (!write(pixels.data() + static_cast<std::size_t>(row) * rowLength, rowLength)) {
            return 0;
        }
    }
    return 1;
}

int WriteBitmapBands(const RasterImageSize& image, const std::function<void(CDC&)>& draw,
                     const BitmapWriteFunction& write, std::string* error,
                     const ExportProgress& progress, int bandRows) {
    std::optional<CBitmapHeaderBlock> block =
        MakeBitmapHeader(image.width, image.height, image.bitsPerPixel);
    if (!block) {
        SetError(error, CheckBitmapSize(image.width, image.height, image.bitsPerPixel));
        return 0;
    }
    FillGreyRamp(*block);
    // The headers and the rows go out in chunks of about kWriteChunkBytes: one write a row
    // cost a system call each (600 for an 800 by 600 image), more than packing the rows.
    ChunkedWrite out(write);
    const std::vector<std::uint8_t> fileHeader = FileHeaderBytes(MakeFileHeader(*block));
    const std::vector<std::uint8_t> headerBlock = block->Bytes();
    if (!out.Put(fileHeader.data(), fileHeader.size()) ||
        !out.Put(headerBlock.data(), headerBlock.size())) {
        return 0;
    }
    const std::size_t rowLength = block->RowLength();
    const int bitCount = block->header.biBitCount;
    BandProgress bands(progress, image.height);
    // The file holds the bottom row first: the bands come bottom first, each read bottom up.
    const bool complete = DrawInBands(image, bandRows > 0 ? bandRows : BandRows(image.width), true,
                                      draw, [&](const CRasterBitmap& band, int) {
                                          const RowPalette palette(band, bitCount);
                                          for (int y = band.Height() - 1; y >= 0; --y) {
                                              std::uint8_t* row = out.Room(rowLength);
                                              if (row == nullptr) {
                                                  return false;
                                              }
                                              std::fill(row, row + rowLength, 0);
                                              PackRow(band, palette, y, bitCount, row);
                                          }
                                          // A band's rows are on their way before the
                                          // progress says they are written.
                                          return out.Flush() && bands.Written(band.Height());
                                      });
    if (bands.Cancelled()) {
        SetError(error, "cancelled");
    }
    return complete && out.Flush() ? 1 : 0;
}

int WriteBitmapFile(const std::string& path, const CRasterBitmap& bitmap, std::string* error) {
    // The image is checked before anything touches the disk, so a bitmap that cannot be
    // written leaves no trace there.
    std::string problem = CheckBitmapSize(bitmap.Width(), bitmap.Height(), bitmap.BitsPerPixel());
    if (!problem.empty()) {
        SetError(error, zorvik::LocalizedMessage("cannot export '%1': %2", {path, problem}));
        return 0;
    }
    zorvik::AtomicFileWriter file(path);
    if (!file.Open()) {
        SetError(error, file.Error());
        return 0;
    }
    std::string dataError;
    auto write = [&file](const void* data, std::size_t size) { return file.Write(data, size); };
    if (!WriteBitmapData(bitmap, write, &dataError)) {
        // An empty dataError means that a write call failed, so the reason lies with the file
        // writer. Otherwise the image was at fault, and the message gets the path added.
        SetError(error, dataError.empty() ? file.Error()
                                          : zorvik::LocalizedMessage("cannot export '%1': %2",
                                                                     {path, dataError}));
        return 0;
    }
    // The target is replaced only at this step; each earlier return leaves without it, so an
    // existing file stays as it was.
    if (!file.Commit()) {
        SetError(error, file.Error());
        return 0;
    }
    return 1;
}
