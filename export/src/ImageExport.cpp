/*
 * Turns an export request into a BMP, PNG, SVG or PDF, either through a byte callback or into a
 * file that is replaced only on success. A request is checked first, then its picture is wrapped
 * so that draw outcome and cancellation are remembered while the format's writer runs. The writers
 * report only success or failure, so the wrapper's state afterwards decides whether a failure came
 * from the drawing, the user or the output. The file variant adds opening and commit around the
 * callback variant, and the message function turns the outcome into text.
 */
#include "zorvik/export/ImageExport.h"

#include <algorithm>
#include <cctype>

#include "VectorOutput.h"
#include "zorvik/core/AtomicFileWriter.h"
#include "zorvik/core/Messages.h"
#include "zorvik/device/CDC.h"
#include "zorvik/engine/PictureFields.h"
#include "zorvik/export/PngFile.h"
#include "zorvik/export/RasterBands.h"

namespace {

// Names must be lower case: the lookup lowers its input before comparing, and the same strings
// serve as file extensions and in the list of formats.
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
    // The lambda takes unsigned char because std::tolower is undefined for negative values, which
    // a plain char can hold for non-ASCII bytes.
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    for (const auto& f : kFormats) {
        if (lower == f.name) {
            return f.format;
        }
    }
    return std::nullopt;
}

// Two failures are told apart: "plot" gives no format with hasExtension false, while "plot.xyz"
// and "plot." give no format with hasExtension true.
std::optional<ImageFormat> ImageFormatFromPath(const std::string& path, bool& hasExtension) {
    const std::size_t slash = path.rfind('/');
    // Only the part after the last slash counts, so the dot in "runs.v2/plot" is not taken for an
    // extension.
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

// An empty string means the request can be exported.
std::string CheckImageRequest(const ImageExportRequest& request) {
    switch (request.format) {
        case ImageFormat::Bmp:
            return CheckBitmapSize(request.width, request.height, request.bitsPerPixel);
        case ImageFormat::Png:
        case ImageFormat::Svg:
            if (request.width <= 0 || request.height <= 0) {
                return zorvik::LocalizedMessage(
                    "the picture area is %1 by %2 pixels: an image needs at least one pixel each "
                    "way",
                    {std::to_string(request.width), std::to_string(request.height)});
            }
            return {};
        case ImageFormat::Pdf: {
            int width = 0;
            int height = 0;
            // Width and height of the request play no part for a PDF. A page 210 mm wide with
            // margins of 105 mm leaves 0 mm, hence a grid width of 0, and is refused.
            PdfGridArea(request.page, width, height);
            if (width <= 0 || height <= 0) {
                return zorvik::LocalizedMessage("the page leaves no room inside its margins");
            }
            return {};
        }
    }
    return {};
}

namespace {

// The request's picture as the writers call it: the first draw that does not complete is kept,
// every draw after it returns at once (the bands after a stop are not drawn again), and no
// byte is written any more, so that the writer stops at its next write.
struct StoppingPicture {
    // The lambdas capture this and the request is held by reference, so the object must stay where
    // it was built and the request must outlive it.
    explicit StoppingPicture(const ImageExportRequest& request) : m_request(request) {
        m_picture.map = request.picture.map;
        m_picture.draw = [this](CDC& dc) {
            if (m_drawn.IsCompleted()) {
                m_drawn = m_request.picture.draw(dc);
            }
            return m_drawn;
        };
        // Without a callback m_progress stays empty, and the writers receive an empty function.
        if (request.progress) {
            m_progress = [this](double done) {
                if (!m_request.progress(done)) {
                    // Once set, the flag stays set: a later callback that returns true cannot
                    // revive a cancelled export.
                    m_cancelled = true;
                }
                return !m_cancelled;
            };
        }
    }

    // The returned function refers to both this object and write, so neither may go before it. A
    // cancel alone does not block bytes here; it reaches the writer through the progress result.
    BitmapWriteFunction Guard(const BitmapWriteFunction& write) const {
        return [this, &write](const void* data, std::size_t size) {
            return m_drawn.IsCompleted() && write(data, size);
        };
    }
    // The draws' outcome, a cancel through the progress included.
    DrawOutcome Drawn() const {
        // A draw that stopped by itself takes precedence over a cancel, so its own reason is
        // reported.
        if (m_drawn.IsCompleted() && m_cancelled) {
            return DrawOutcome::Stopped(DrawOutcome::Kind::Cancelled);
        }
        return m_drawn;
    }

    const ImageExportRequest& m_request;
    AreaPicture m_picture;
    ExportProgress m_progress;
    DrawOutcome m_drawn;
    bool m_cancelled = false;
};

int WriteFormat(const ImageExportRequest& request, const StoppingPicture& stopping,
                const BitmapWriteFunction& write, std::string* error) {
    const RasterImageSize image{request.width, request.height, request.bitsPerPixel,
                                request.logPixels};
    const AreaPicture& picture = stopping.m_picture;
    // The raster writers take a single draw function, so mapping and drawing are joined here, in
    // that order. The draw's outcome can be dropped because the wrapper has kept it.
    const auto draw = [&picture, &image](CDC& dc) {
        picture.map(dc, image.width, image.height);
        picture.draw(dc);
    };
    const ExportProgress& progress = stopping.m_progress;
    switch (request.format) {
        case ImageFormat::Bmp:
            return WriteBitmapBands(image, draw, write, error, progress);
        case ImageFormat::Png: {
            std::vector<PngText> texts;
            if (!request.pictureText.empty()) {
                texts.push_back({kPictureTextKeyword, request.pictureText});
            }
            return WritePngBands(image, draw, texts, write, error, progress, 0,
                                 request.pixelsPerInch);
        }
        // The vector writers get the pair instead of the joined function, since they do the
        // mapping themselves; the PDF writer maps onto the page's grid, not the request's size.
        case ImageFormat::Svg:
            return WriteSvg(request.width, request.height, picture, write, error, progress);
        case ImageFormat::Pdf:
            return WritePdf(request.page, picture, write, error, progress);
    }
    return 0;
}

}  // namespace

ImageExportOutcome ExportImage(const ImageExportRequest& request,
                               const BitmapWriteFunction& write) {
    ImageExportOutcome outcome;
    if (std::string problem = CheckImageRequest(request); !problem.empty()) {
        outcome.error = std::move(problem);
        return outcome;
    }
    StoppingPicture stopping(request);
    const BitmapWriteFunction guarded = stopping.Guard(write);
    std::string error;
    const int written = WriteFormat(request, stopping, guarded, &error);
    outcome.drawn = stopping.Drawn();
    // Success needs both: a cancel on the last progress call can come when the writer still
    // returns 1.
    outcome.written = written == 1 && outcome.drawn.IsCompleted();
    // After a stopped draw the writer's error would only describe the refused write, so it is left
    // out and drawn carries the reason.
    if (!outcome.written && outcome.drawn.IsCompleted()) {
        outcome.error = std::move(error);
    }
    return outcome;
}

ImageExportOutcome ExportImageFile(const std::string& path, const ImageExportRequest& request,
                                   zorvik::AtomicFileWriter::Devices devices) {
    ImageExportOutcome outcome;
    // Checked before the file is opened, so that a bad request touches nothing on disk and its
    // message can name the path.
    if (std::string problem = CheckImageRequest(request); !problem.empty()) {
        outcome.error = zorvik::LocalizedMessage("cannot export '%1': %2", {path, problem});
        return outcome;
    }
    zorvik::AtomicFileWriter file(path, devices);
    if (!file.Open()) {
        outcome.error = file.Error();
        return outcome;
    }
    auto write = [&file](const void* data, std::size_t size) { return file.Write(data, size); };
    outcome = ExportImage(request, write);
    if (!outcome.written) {
        // The temporary file goes with the writer: what was at path stays.
        if (outcome.drawn.IsCompleted()) {
            // A writer may fail without a message when a write is refused, as the PDF writer does;
            // the reason then lies with the file.
            outcome.error =
                outcome.error.empty()
                    ? file.Error()
                    : zorvik::LocalizedMessage("cannot export '%1': %2", {path, outcome.error});
        }
        return outcome;
    }
    // Until the commit succeeds nothing is at path, so its failure takes back the success reported
    // by the export.
    if (!file.Commit()) {
        outcome.written = false;
        outcome.error = file.Error();
    }
    return outcome;
}

// Empty for a success and also for a cancel, which is no error to report; callers that must tell
// them apart look at the outcome.
std::string ExportMessage(const ImageExportOutcome& outcome, const std::string& path) {
    if (outcome.written || outcome.drawn.kind == DrawOutcome::Kind::Cancelled) {
        return {};
    }
    // The path is added here because a stopped draw leaves outcome.error empty.
    if (!outcome.drawn.IsCompleted()) {
        return zorvik::LocalizedMessage("cannot export '%1': %2",
                                        {path, DescribeOutcome(outcome.drawn, {})});
    }
    return outcome.error;
}
