#include "zorvik/export/ImageExport.h"

#include <algorithm>
#include <cctype>

#include "VectorOutput.h"
#include "zorvik/core/AtomicFileWriter.h"
#include "zorvik/device/CDC.h"
#include "zorvik/engine/PictureFields.h"
#include "zorvik/export/PngFile.h"
#include "zorvik/export/RasterBands.h"

namespace {

constexpr struct {
    ImageFormat format;
    const char* name;
} kFormats[] = {{ImageFormat::Bmp, "bmp"},
                {ImageFormat::Png, "png"},
                {ImageFormat::Svg, "svg"},
                {ImageFormat::Pdf, "pdf"}};

}  // namespace

std::optional<ImageFormat> ImageFormatFromName(std::string_view name) {
    std::string lower(name);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    for (const auto& f : kFormats) {
        if (lower == f.name) {
            return f.format;
        }
    }
    return std::nullopt;
}

std::optional<ImageFormat> ImageFormatFromPath(const std::string& path, bool& hasExtension) {
    const std::size_t slash = path.rfind('/');
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    const std::size_t dot = name.rfind('.');
    // A leading dot makes a hidden name, not an extension.
    hasExtension = dot != std::string::npos && dot > 0;
    if (!hasExtension) {
        return std::nullopt;
    }
    return ImageFormatFromName(std::string_view(name).substr(dot + 1));
}

const char* ImageFormatExtension(ImageFormat format) {
    for (const auto& f : kFormats) {
        if (f.format == format) {
            return f.name;
        }
    }
    return "";
}

std::string KnownImageFormats() {
    std::string list;
    for (const auto& f : kFormats) {
        list += list.empty() ? "" : ", ";
        list += f.name;
    }
    return list;
}

std::string CheckImageRequest(const ImageExportRequest& request) {
    switch (request.format) {
        case ImageFormat::Bmp:
            return CheckBitmapSize(request.width, request.height, request.bitsPerPixel);
        case ImageFormat::Png:
        case ImageFormat::Svg:
            if (request.width <= 0 || request.height <= 0) {
                return "the picture area is " + std::to_string(request.width) + " by " +
                       std::to_string(request.height) +
                       " pixels: an image needs at least one pixel each way";
            }
            return {};
        case ImageFormat::Pdf: {
            int width = 0;
            int height = 0;
            PdfGridArea(request.page, width, height);
            if (width <= 0 || height <= 0) {
                return "the page leaves no room inside its margins";
            }
            return {};
        }
    }
    return {};
}

int WriteImage(const ImageExportRequest& request, const BitmapWriteFunction& write,
               std::string* error) {
    if (std::string problem = CheckImageRequest(request); !problem.empty()) {
        SetExportError(error, problem);
        return 0;
    }
    const RasterImageSize image{request.width, request.height, request.bitsPerPixel,
                                request.logPixels};
    const AreaPicture& picture = request.picture;
    const auto draw = [&picture, &image](CDC& dc) {
        picture.map(dc, image.width, image.height);
        picture.draw(dc);
    };
    switch (request.format) {
        case ImageFormat::Bmp:
            return WriteBitmapBands(image, draw, write, error, request.progress);
        case ImageFormat::Png: {
            std::vector<PngText> texts;
            if (!request.pictureText.empty()) {
                texts.push_back({kPictureTextKeyword, request.pictureText});
            }
            return WritePngBands(image, draw, texts, write, error, request.progress, 0,
                                 request.pixelsPerInch);
        }
        case ImageFormat::Svg:
            return WriteSvg(request.width, request.height, picture, write, error, request.progress);
        case ImageFormat::Pdf:
            return WritePdf(request.page, picture, write, error, request.progress);
    }
    return 0;
}

int WriteImageFile(const std::string& path, const ImageExportRequest& request, std::string* error,
                   zorvik::AtomicFileWriter::Devices devices) {
    if (std::string problem = CheckImageRequest(request); !problem.empty()) {
        SetExportError(error, "cannot export '" + path + "': " + problem);
        return 0;
    }
    zorvik::AtomicFileWriter file(path, devices);
    if (!file.Open()) {
        SetExportError(error, file.Error());
        return 0;
    }
    std::string dataError;
    auto write = [&file](const void* data, std::size_t size) { return file.Write(data, size); };
    if (!WriteImage(request, write, &dataError)) {
        SetExportError(
            error, dataError.empty() ? file.Error() : "cannot export '" + path + "': " + dataError);
        return 0;
    }
    if (!file.Commit()) {
        SetExportError(error, file.Error());
        return 0;
    }
    return 1;
}
