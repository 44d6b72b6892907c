#include "ExportRequest.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "RenderStatus.h"

ImageExportRequest CommandLineExportRequest(const RenderOptions& options,
                                            const std::string& documentPath,
                                            const std::string& systemName) {
    ImageExportRequest request;
    request.format = options.format;
    request.width = options.exportWidth;
    request.height = options.exportHeight;
    request.bitsPerPixel = options.exportBits;
    request.page = options.page;
    // The PDF's title is the system's or the document's name; the built-in picture has none.
    if (!systemName.empty()) {
        request.page.title = systemName;
    } else if (!documentPath.empty()) {
        request.page.title = std::filesystem::path(documentPath).stem().string();
    }
    // A PNG's --dpi is its stated density, and its wide pens are as wide at that resolution.
    if (options.format == ImageFormat::Png && options.dpiGiven) {
        request.logPixels = options.page.dpi;
        request.pixelsPerInch = options.page.dpi;
    }
    return request;
}

ImageExportOutcome WriteRequestedImage(const ImageExportRequest& request, const std::string& path) {
    if (path == kStandardOutput) {
        // The system's reason for the first write that failed, for the message.
        int failure = 0;
        auto toStandardOutput = [&failure](const void* data, std::size_t size) {
            errno = 0;
            if (std::fwrite(data, 1, size, stdout) == size) {
                return true;
            }
            failure = errno;
            return false;
        };
        ImageExportOutcome exported = ExportImage(request, toStandardOutput);
        // A small image is still in the stream's buffer: it is written only once it has left,
        // and a failure then is this image's, not one found at exit.
        if (exported.written) {
            errno = 0;
            if (std::fflush(stdout) != 0) {
                failure = errno;
                exported.written = false;
            }
        }
        if (!exported.written && exported.error.empty() && failure != 0) {
            exported.error = std::strerror(failure);
        }
        return exported;
    }
    // The renderer writes straight to a device or a pipe the user names (-o /dev/null).
    return ExportImageFile(path, request, zorvik::AtomicFileWriter::Devices::WriteThrough);
}

int ExportFailure(const ImageExportOutcome& exported, const std::string& path,
                  const std::string& named) {
    if (!exported.drawn.IsCompleted()) {
        return RenderFailure(DescribeOutcome(exported.drawn, named));
    }
    if (path == kStandardOutput) {
        return RenderFailure("could not write the image to standard output" +
                             (exported.error.empty() ? "" : ": " + exported.error));
    }
    return RenderFailure(exported.error);
}
