#include "zorvik/export/PngFile.h"

#include <png.h>

#include <csetjmp>
#include <cstring>
#include <vector>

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

bool WriteHeader(png_structp png, png_infop info, int width, int height, int bitDepth,
                 png_text* texts, int textCount) {
    if (setjmp(png_jmpbuf(png))) {
        return false;
    }
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height),
                 bitDepth, PNG_COLOR_TYPE_GRAY, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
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

// One PNG row from the raster's grey bytes (0 black, 0xFF white).
void PackPngRow(const std::uint8_t* grey, int width, int bitDepth, std::uint8_t* out) {
    if (bitDepth == 8) {
        std::memcpy(out, grey, static_cast<std::size_t>(width));
        return;
    }
    std::memset(out, 0, static_cast<std::size_t>((width + 7) / 8));
    for (int x = 0; x < width; ++x) {
        if (grey[x] != CRasterBitmap::kBlack) {
            out[x / 8] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
        }
    }
}

void SetError(std::string* error, const std::string& message) {
    if (error) {
        *error = message;
    }
}

}  // namespace

int PngBitDepth(int surfaceBitsPerPixel) {
    return surfaceBitsPerPixel == 1 ? 1 : 8;
}

int WritePngBands(const RasterImageSize& image, const std::function<void(CDC&)>& draw,
                  const std::vector<PngText>& texts, const BitmapWriteFunction& write,
                  std::string* error, const ExportProgress& progress, int bandRows) {
    if (image.width <= 0 || image.height <= 0) {
        SetError(error, "the picture area is " + std::to_string(image.width) + " by " +
                            std::to_string(image.height) +
                            " pixels: an image needs at least one pixel each way");
        return 0;
    }
    PngContext context;
    context.write = &write;
    png_structp png =
        png_create_write_struct(PNG_LIBPNG_VER_STRING, &context, &OnError, &OnWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        SetError(error, "the PNG writer could not be set up");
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
    const int bitDepth = PngBitDepth(image.bitsPerPixel);
    bool ok = WriteHeader(png, info, image.width, image.height, bitDepth, chunks.data(),
                          static_cast<int>(chunks.size()));
    bool cancelled = false;
    if (ok) {
        std::vector<std::uint8_t> row(bitDepth == 8
                                          ? static_cast<std::size_t>(image.width)
                                          : static_cast<std::size_t>(image.width + 7) / 8);
        int rowsWritten = 0;
        ok = DrawInBands(
            image, bandRows > 0 ? bandRows : BandRows(image.width), false, draw,
            [&](const CRasterBitmap& band, int) {
                for (int y = 0; y < band.Height(); ++y) {
                    PackPngRow(band.Row(y), image.width, bitDepth, row.data());
                    if (!WriteRow(png, row.data())) {
                        return false;
                    }
                }
                rowsWritten += band.Height();
                if (progress && !progress(static_cast<double>(rowsWritten) / image.height)) {
                    cancelled = true;
                    return false;
                }
                return true;
            });
        ok = ok && WriteEnd(png, info);
    }
    png_destroy_write_struct(&png, &info);
    if (cancelled) {
        SetError(error, "cancelled");
    } else if (!ok && !context.writeFailed) {
        SetError(error, std::string("the PNG writer failed: ") + context.message);
    }
    return ok ? 1 : 0;
}
