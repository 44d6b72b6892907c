#include "ExportRequest.h"

#include <filesystem>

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
