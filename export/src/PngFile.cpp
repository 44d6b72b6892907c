#include "zorvik/export/PngFile.h"

#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <csetjmp>
#include <cstring>
#include <vector>

#include "zorvik/core/Messages.h"
#include "zorvik/device/CDC.h"
#include "zorvik/device/CRasterBitmap.h"

namespace {

// What libpng's callbacks need. libpng reports errors by longjmp; each call into it below sits
// in a function of its own that holds no C++ object, so the jump never skips a destructor.
struct PngContext {
    const BitmapWriteFunction* write = nullptr;
    bool writeFailed = false;
    char message[256] = {};
};

void OnError(png_structp png, png_const_charp message) {
    auto* context = static_cast<PngContext*>(png_get_error_ptr(png));
    std::strncpy(context->message, message, sizeof context->message - 1);
    png_longjmp(png, 1);
}

void OnWarning(png_structp, png_const_charp) {}

void OnWrite(png_structp png, png_bytep data, png_size_t size) {
    auto* context = static_cast<PngContext*>(png_get_io_ptr(png));
    if (!(*context->write)(data, size)) {
        context->writeFailed = true;
        png_error(png, "the file could not be written");
    }
}

void OnFlush(png_structp) {}

struct PngLayout {
    int width;
    int height;
    int bitDepth;
    bool colour;          // RGB, else greyscale
    png_uint_32 density;  // pixels per metre, none when 0
};

bool WriteHeader(png_structp png, png_infop info, const PngLayout& layout, png_text* texts,
                 int textCount) {
    if (setjmp(png_jmpbuf(png))) {
        return false;
    }
    png_set_IHDR(png, info, static_cast<png_uint_32>(layout.width),
                 static_cast<png_uint_32>(layout.height), layout.bitDepth,
                 layout.colour ? PNG_COLOR_TYPE_RGB : PNG_COLOR_TYPE_GRAY, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (layout.density > 0) {
        png_set_pHYs(png, info, layout.density, layout.density, PNG_RESOLUTION_METER);
    }
    if (textCount > 0) {
        png_set_text(png, info, texts, textCount);
    }
    png_write_info(png, info);
    return true;
}

// The filter is chosen per row: libpng keeps the row above only for the filters set when the
// first row starts, so that row goes with the set given before it (with no row above, libpng
// writes it as "none"), and each later one narrows it to its own filter.
bool WriteRow(png_structp png, png_bytep row, bool first, int filter) {
    if (setjmp(png_jmpbuf(png))) {
        return false;
    }
    if (!first) {
        png_set_filter(png, PNG_FILTER_TYPE_BASE, filter);
    }
    png_write_row(png, row);
    return true;
}

bool WriteEnd(png_structp png, png_infop info) {
    if (setjmp(png_jmpbuf(png))) {
        return false;
    }
    png_write_end(png, info);
    return true;
}

// One PNG row of the band's row y: red, green and blue for a colour file, else the grey
// bytes (0 black, 0xFF white; every pixel that is not white is black at one bit).
void PackPngRow(const CRasterBitmap& band, int y, const PngLayout& layout, std::uint8_t* out) {
    const std::uint8_t* grey = band.Row(y);
    const int width = layout.width;
    const int bitDepth = layout.bitDepth;
    if (layout.colour) {
        for (int x = 0; x < width; ++x) {
            const RasterColour c = band.Colour(grey[x]);
            out[3 * x] = c.red;
            out[3 * x + 1] = c.green;
            out[3 * x + 2] = c.blue;
        }
        return;
    }
    if (bitDepth == 8) {
        std::memcpy(out, grey, static_cast<std::size_t>(width));
        return;
    }
    std::memset(out, 0, static_cast<std::size_t>((width + 7) / 8));
    for (int x = 0; x < width; ++x) {
        if (grey[x] == CRasterBitmap::kWhite) {
            out[x / 8] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
        }
    }
}

// Run-length deflate matches only the byte before, so its output grows with the runs of equal
// bytes in a row: the filter of a row is the one of the fewer runs, "none" (a row's own runs of
// white and ink) or "up" (the change from the row above, all zero where the rows agree). The
// first row has no row above: "none".
// Eight bytes at p, in the machine's order (the same order for every load, which is all the
// counts below need).
std::uint64_t Load8(const std::uint8_t* p) {
    std::uint64_t value;
    std::memcpy(&value, p, sizeof value);
    return value;
}

constexpr std::uint64_t kHigh = 0x8080808080808080ULL;
constexpr std::uint64_t kLow7 = 0x7F7F7F7F7F7F7F7FULL;

// Bytewise x - y modulo 256, eight at once.
std::uint64_t Subtract8(std::uint64_t x, std::uint64_t y) {
    return ((x | kHigh) - (y & ~kHigh)) ^ ((x ^ ~y) & kHigh);
}

// The number of bytes of x that are not zero.
int NonZeroBytes(std::uint64_t x) {
    const std::uint64_t high = (((x & kLow7) + kLow7) | x) & kHigh;
    return static_cast<int>(((high >> 7) * 0x0101010101010101ULL) >> 56);
}

int ChooseFilter(const std::uint8_t* row, const std::uint8_t* above, std::size_t size) {
    if (above == nullptr || size == 0) {
        return PNG_FILTER_NONE;
    }
    // Counted as the places where a byte differs from the one before it, eight places a step.
    std::size_t runsNone = 0;
    std::size_t runsUp = 0;
    std::size_t i = 1;
    for (; i + 8 <= size; i += 8) {
        const std::uint64_t here = Load8(row + i);
        const std::uint64_t before = Load8(row + i - 1);
        const std::uint64_t aboveHere = Load8(above + i);
        const std::uint64_t aboveBefore = Load8(above + i - 1);
        // Most of a picture of lines is white on white: no run starts there either way.
        if (((here ^ before) | (aboveHere ^ aboveBefore)) == 0) {
            continue;
        }
        runsNone += static_cast<std::size_t>(NonZeroBytes(here ^ before));
        runsUp += static_cast<std::size_t>(
            NonZeroBytes(Subtract8(here, aboveHere) ^ Subtract8(before, aboveBefore)));
    }
    for (; i < size; ++i) {
        runsNone += row[i] != row[i - 1] ? 1 : 0;
        const auto up = static_cast<std::uint8_t>(row[i] - above[i]);
        const auto upBefore = static_cast<std::uint8_t>(row[i - 1] - above[i - 1]);
        runsUp += up != upBefore ? 1 : 0;
    }
    return runsUp < runsNone ? PNG_FILTER_UP : PNG_FILTER_NONE;
}

// The filtered row as it enters deflate: the filter byte, then the bytes.
void AppendFiltered(std::vector<std::uint8_t>& out, const std::uint8_t* row,
                    const std::uint8_t* above, std::size_t size, int filter) {
    if (filter == PNG_FILTER_UP && above != nullptr) {
        out.push_back(PNG_FILTER_VALUE_UP);
        for (std::size_t i = 0; i < size; ++i) {
            out.push_back(static_cast<std::uint8_t>(row[i] - above[i]));
        }
        return;
    }
    out.push_back(filter == PNG_FILTER_UP ? PNG_FILTER_VALUE_UP : PNG_FILTER_VALUE_NONE);
    out.insert(out.end(), row, row + size);
}

// The bytes deflate makes of data at a level and a strategy (the window and memory of libpng's
// own stream); the output is counted and dropped.
std::size_t DeflatedSize(std::vector<std::uint8_t>& data, int level, int strategy) {
    z_stream stream{};
    if (deflateInit2(&stream, level, Z_DEFLATED, 15, 8, strategy) != Z_OK) {
        return 0;
    }
    std::vector<std::uint8_t> out(64 * 1024);
    stream.next_in = data.data();
    stream.avail_in = static_cast<uInt>(data.size());
    int status = Z_OK;
    while (status == Z_OK) {
        stream.next_out = out.data();
        stream.avail_out = static_cast<uInt>(out.size());
        status = deflate(&stream, Z_FINISH);
    }
    const std::size_t size = stream.total_out;
    deflateEnd(&stream);
    return status == Z_STREAM_END ? size : 0;
}

// Run-length deflate costs a third of level 6 or less and gives about the same bytes on
// pictures of lines on white, but several times the bytes on a dense picture (a plane-filling
// curve on a poster). A large image therefore compresses its first rows both ways before the
// header and keeps level 6 with "up" on every row when run length gives more bytes there.
constexpr std::size_t kLargeImagePixels = std::size_t{4} << 20;
constexpr std::size_t kTrialPixels = std::size_t{2} << 20;

bool RunLengthPays(const CRasterBitmap& band, const PngLayout& layout, std::size_t rowBytes) {
    const int rows =
        std::min(band.Height(), static_cast<int>(std::max<std::size_t>(
                                    1, kTrialPixels / static_cast<std::size_t>(layout.width))));
    std::vector<std::uint8_t> row(rowBytes);
    std::vector<std::uint8_t> above(rowBytes);
    std::vector<std::uint8_t> runLength;
    std::vector<std::uint8_t> up;
    runLength.reserve((rowBytes + 1) * static_cast<std::size_t>(rows));
    up.reserve(runLength.capacity());
    for (int y = 0; y < rows; ++y) {
        PackPngRow(band, y, layout, row.data());
        const std::uint8_t* previous = y > 0 ? above.data() : nullptr;
        AppendFiltered(runLength, row.data(), previous, rowBytes,
                       ChooseFilter(row.data(), previous, rowBytes));
        AppendFiltered(up, row.data(), previous, rowBytes, PNG_FILTER_UP);
        row.swap(above);
    }
    return DeflatedSize(runLength, Z_DEFAULT_COMPRESSION, Z_RLE) <=
           DeflatedSize(up, 6, Z_DEFAULT_STRATEGY);
}

void SetError(std::string* error, const std::string& message) {
    if (error) {
        *error = message;
    }
}

// A target of the whole image's bounds that draws nothing and notes whether a pen of a colour
// other than black and white is set: a draw into it tells, before the first band, whether the
// file must hold colours. Skipping outside the image and the sub-pixel collapse stay allowed,
// so it costs one draw of what the image shows.
class ColourProbeTarget : public CDrawTarget {
public:
    ColourProbeTarget(int width, int height) : m_width(width), m_height(height) {}
    void DrawLine(CPoint, CPoint) override {}
    void DrawLine64(CPoint64, CPoint64) override {}
    void DrawRectangle(const CRect&) override {}
    bool GetDeviceBounds(CRect& bounds) const override {
        bounds = {0, 0, m_width, m_height};
        return true;
    }
    bool LeavesOutEndPoints() const override { return true; }
    void SetPen(const PenStyle& pen) override {
        const bool black = pen.red == 0 && pen.green == 0 && pen.blue == 0;
        const bool white = pen.red == 0xFF && pen.green == 0xFF && pen.blue == 0xFF;
        m_colour = m_colour || !(black || white);
    }
    bool SawColour() const { return m_colour; }

private:
    int m_width;
    int m_height;
    bool m_colour = false;
};

bool DrawsColours(const RasterImageSize& image, const std::function<void(CDC&)>& draw) {
    ColourProbeTarget probe(image.width, image.height);
    CDC dc(&probe);
    draw(dc);
    return probe.SawColour();
}

png_uint_32 PixelsPerMetre(int pixelsPerInch) {
    constexpr double kMetresPerInch = 0.0254;
    return pixelsPerInch > 0 ? static_cast<png_uint_32>(pixelsPerInch / kMetresPerInch + 0.5) : 0;
}

}  // namespace

int PngBitDepth(int surfaceBitsPerPixel) {
    return surfaceBitsPerPixel == 1 ? 1 : 8;
}

int WritePngBands(const RasterImageSize& image, const std::function<void(CDC&)>& draw,
                  const std::vector<PngText>& texts, const BitmapWriteFunction& write,
                  std::string* error, const ExportProgress& progress, int bandRows,
                  int pixelsPerInch) {
    if (image.width <= 0 || image.height <= 0) {
        SetError(error, zorvik::LocalizedMessage(
                            "the picture area is %1 by %2 pixels: an image needs at least one "
                            "pixel each way",
                            {std::to_string(image.width), std::to_string(image.height)}));
        return 0;
    }
    PngContext context;
    context.write = &write;
    png_structp png =
        png_create_write_struct(PNG_LIBPNG_VER_STRING, &context, &OnError, &OnWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        SetError(error, zorvik::LocalizedMessage("the PNG writer could not be set up"));
        return 0;
    }
    png_set_write_fn(png, &context, &OnWrite, &OnFlush);

    std::vector<std::string> keywords;
    std::vector<png_text> chunks(texts.size());
    for (std::size_t i = 0; i < texts.size(); ++i) {
        chunks[i].compression = PNG_TEXT_COMPRESSION_NONE;
        chunks[i].key = const_cast<char*>(texts[i].keyword.c_str());
        chunks[i].text = const_cast<char*>(texts[i].text.c_str());
        chunks[i].text_length = texts[i].text.size();
    }
    const int rowsPerBand = bandRows > 0 ? bandRows : BandRows(image.width);
    PngLayout layout{image.width, image.height, PngBitDepth(image.bitsPerPixel), false,
                     PixelsPerMetre(pixelsPerInch)};
    // One band shows at once whether a pen of a colour drew; with more, the header must say
    // it before the first band is drawn, so one draw that only watches the pens comes first.
    // A one-bit file holds black and white whatever the pens.
    const bool oneBand = image.height <= rowsPerBand;
    const bool probed = layout.bitDepth == 8 && !oneBand && DrawsColours(image, draw);
    bool ok = true;
    bool started = false;
    BandProgress bands(progress, image.height);
    std::vector<std::uint8_t> row;
    std::vector<std::uint8_t> above;
    bool chooseFilter = true;
    bool haveAbove = false;
    ok = DrawInBands(image, rowsPerBand, false, draw, [&](const CRasterBitmap& band, int) {
        if (!started) {
            layout.colour = layout.bitDepth == 8 && (probed || band.HasColours());
            started = true;
            row.assign(layout.colour          ? 3 * static_cast<std::size_t>(image.width)
                       : layout.bitDepth == 8 ? static_cast<std::size_t>(image.width)
                                              : static_cast<std::size_t>(image.width + 7) / 8,
                       0);
            above.assign(row.size(), 0);
            const std::size_t pixels =
                static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height);
            chooseFilter = pixels < kLargeImagePixels || RunLengthPays(band, layout, row.size());
            png_set_compression_level(png, 6);
            png_set_compression_strategy(png, chooseFilter ? Z_RLE : Z_DEFAULT_STRATEGY);
            // Both filters from the start: a row can then take either.
            png_set_filter(png, PNG_FILTER_TYPE_BASE,
                           chooseFilter ? PNG_FILTER_NONE | PNG_FILTER_UP : PNG_FILTER_UP);
            if (!WriteHeader(png, info, layout, chunks.data(), static_cast<int>(chunks.size()))) {
                return false;
            }
        }
        for (int y = 0; y < band.Height(); ++y) {
            PackPngRow(band, y, layout, row.data());
            const int filter =
                chooseFilter
                    ? ChooseFilter(row.data(), haveAbove ? above.data() : nullptr, row.size())
                    : PNG_FILTER_UP;
            if (!WriteRow(png, row.data(), !haveAbove, filter)) {
                return false;
            }
            haveAbove = true;
            row.swap(above);
        }
        return bands.Written(band.Height());
    });
    ok = ok && WriteEnd(png, info);
    png_destroy_write_struct(&png, &info);
    if (bands.Cancelled()) {
        SetError(error, "cancelled");
    } else if (!ok && !context.writeFailed) {
        SetError(error, zorvik::LocalizedMessage("the PNG writer failed: %1", {context.message}));
    }
    return ok ? 1 : 0;
}
