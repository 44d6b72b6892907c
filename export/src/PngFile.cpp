#include "zorvik/export/PngFile.h"

#include <png.h>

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

bool WriteRow(png_structp png, png_bytep row) {
    if (setjmp(png_jmpbuf(png))) {
        return false;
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
    // Mostly white rows of two values: the one filter "none" compresses them as well as the
    // adaptive choice does, at a fraction of the time.
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);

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
    ok = DrawInBands(image, rowsPerBand, false, draw, [&](const CRasterBitmap& band, int) {
        if (!started) {
            layout.colour = layout.bitDepth == 8 && (probed || band.HasColours());
            started = true;
            if (!WriteHeader(png, info, layout, chunks.data(), static_cast<int>(chunks.size()))) {
                return false;
            }
            row.assign(layout.colour          ? 3 * static_cast<std::size_t>(image.width)
                       : layout.bitDepth == 8 ? static_cast<std::size_t>(image.width)
                                              : static_cast<std::size_t>(image.width + 7) / 8,
                       0);
        }
        for (int y = 0; y < band.Height(); ++y) {
            PackPngRow(band, y, layout, row.data());
            if (!WriteRow(png, row.data())) {
                return false;
            }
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
