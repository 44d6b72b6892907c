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

// How an export ended. written: every byte went out (and the file is in place). Otherwise
// drawn tells a draw that stopped (cancelled, at the memory bound, failed): the export stopped
// with it and nothing more was written; a cancel through the progress is a Cancelled drawn as
// well. With drawn completed, error is the reason the writing failed, in the messages'
// language, naming the file.
struct ImageExportOutcome {
    bool written = false;
    DrawOutcome drawn;
    std::string error;
};

// Why nothing was written to path, in the messages' language, for a message box: empty when
// written or cancelled (a cancel reports nothing).
std::string ExportMessage(const ImageExportOutcome& outcome, const std::string& path);

// Writes the image through `write`. A picture's draw that does not complete stops the work:
// `write` is not called again after it, and the outcome says why.
ImageExportOutcome ExportImage(const ImageExportRequest& request, const BitmapWriteFunction& write);
// Writes the image to a temporary file beside path, renamed over it only when the picture was
// drawn whole and every byte written: a failure, a stopped draw or a cancel leaves what was
// there. With Devices::WriteThrough a character device or a FIFO at path is written directly
// (the renderer's -o /dev/null or a pipe the user named); the window refuses them.
ImageExportOutcome ExportImageFile(
    const std::string& path, const ImageExportRequest& request,
    zorvik::AtomicFileWriter::Devices devices = zorvik::AtomicFileWriter::Devices::Refuse);
