#pragma once

#include <functional>
#include <string>

#include "zorvik/export/BitmapFile.h"
#include "zorvik/export/RasterBands.h"

// A text chunk (tEXt) of a PNG file: a keyword of 1 to 79 Latin-1 characters and a text without
// NUL bytes.
struct PngText {
    std::string keyword;
    std::string text;
};

// The PNG file's depth for a surface depth: 1-bit greyscale for a one-bit surface (whose BMP
// holds black and white only), 8-bit greyscale for every other.
int PngBitDepth(int surfaceBitsPerPixel);

// Writes the image drawn band by band (DrawInBands, top band first) as a PNG file through
// libpng: greyscale at PngBitDepth, black 0 and white the top value, so that each pixel
// decodes to the grey the BMP of the same size and depth shows (0 or 255); 8-bit RGB instead
// when a pen of a colour other than black and white drew (at one bit, every pixel that is not
// white is black). An image of more than one band is drawn once more before the first band,
// to learn that before the header. The rows stream to `write` as they are compressed, the
// texts go in tEXt chunks before the pixels, and pixelsPerInch, when positive, in a pHYs chunk.
// The rows are deflated by run length, each filtered "none" or "up" as gives it fewer runs; an
// image of 4 Mpixel or more whose first rows compress better at level 6 with "up" keeps that on
// every row.
// Returns 1 when every byte was written, 0 otherwise with the reason in *error (when given) unless
// the failing write call is the one that knows it; a cancelled progress gives "cancelled".
int WritePngBands(const RasterImageSize& image, const std::function<void(CDC&)>& draw,
                  const std::vector<PngText>& texts, const BitmapWriteFunction& write,
                  std::string* error = nullptr, const ExportProgress& progress = {},
                  int bandRows = 0, int pixelsPerInch = 0);
