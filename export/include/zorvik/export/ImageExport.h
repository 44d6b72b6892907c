#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "zorvik/core/AtomicFileWriter.h"
#include "zorvik/export/BitmapFile.h"
#include "zorvik/export/VectorFile.h"

// The image formats the export writes, and one call that writes any of them.
enum class ImageFormat { Bmp, Png, Svg, Pdf };

// "bmp", "png", "svg", "pdf", any case; nothing for another name.
std::optional<ImageFormat> ImageFormatFromName(std::string_view name);
// The format of a file name's extension (the text after its last dot, any case). nullopt
// with known = true: the name has no extension; with known = false: an extension that is
// none of the four.
std::optional<ImageFormat> ImageFormatFromPath(const std::string& path, bool& hasExtension);
const char* ImageFormatExtension(ImageFormat format);  // "bmp", ...
// "bmp, png, svg, pdf": for messages.
std::string KnownImageFormats();

struct ImageExportRequest {
    ImageFormat format = ImageFormat::Bmp;
    int width = 800;  // pixels: BMP, PNG and SVG
    int height = 600;
    int bitsPerPixel = 32;  // the surface's: BMP and PNG
    int logPixels = 96;
    int pixelsPerInch = 0;    // PNG: the density its pHYs chunk states, none when 0
    PdfPage page;             // PDF
    std::string pictureText;  // PNG: the text of the "Zorvik" chunk, none when empty
    AreaPicture picture;
    ExportProgress progress;  // may be empty
};

// Why the request cannot be written at all (a zero side, a BMP over 4 GiB, a page without
// room), or empty. Checked before anything is written.
std::string CheckImageRequest(const ImageExportRequest& request);

// Writes the image through `write`: 1 when every byte went out, 0 otherwise with the reason in
// *error ("cancelled" when the progress said so) unless the failing write call knows it.
int WriteImage(const ImageExportRequest& request, const BitmapWriteFunction& write,
               std::string* error = nullptr);

// Writes the image to a temporary file beside path, renamed over it only when complete: a
// failure or a cancel leaves what was there. The message names the file and the reason. With
// Devices::WriteThrough a character device or a FIFO at path is written directly (the renderer's
// -o /dev/null or a pipe the user named); the window refuses them.
int WriteImageFile(
    const std::string& path, const ImageExportRequest& request, std::string* error = nullptr,
    zorvik::AtomicFileWriter::Devices devices = zorvik::AtomicFileWriter::Devices::Refuse);
