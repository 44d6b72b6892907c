// zorvik-render: draws a picture without a window and reports what was drawn.
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "PictureFiles.h"
#include "RenderOptions.h"
#include "SegmentWriterDC.h"
#include "zorvik/device/CDC.h"
#include "zorvik/document/CZorvikDoc.h"
#include "zorvik/document/PictureText.h"
#include "zorvik/engine/CLSystem.h"
#include "zorvik/engine/PictureMapping.h"
#include "zorvik/export/ImageExport.h"
#include "zorvik/export/PictureFit.h"

namespace {

constexpr int kExitOk = 0;
constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;

// The output name that stands for standard output.
constexpr const char* kStandardOutput = "-";

int UsageFailure(const std::string& message) {
    std::fprintf(stderr, "zorvik-render: %s (see --help)\n", message.c_str());
    return kExitUsage;
}

// The program's export for a client area of the requested size on a screen of the requested
// depth, in the format asked for: BMP and PNG drawn band by band, so that any size runs in the
// memory of one band; SVG and PDF streamed.
// "-" sends the file's bytes to standard output.
int ExportImage(CLSystem& picture, const RenderOptions& options, const std::string& path) {
    ImageExportRequest request;
    request.format = options.format;
    request.width = options.exportWidth;
    request.height = options.exportHeight;
    request.bitsPerPixel = options.exportBits;
    request.page = options.page;
    request.pictureText = EncodePictureText(picture);
    request.picture.map = [&picture](CDC& dc, int width, int height) {
        MapPictureToArea(dc, picture.m_scale, width, height);
    };
    if (options.fit) {
        // Measured once: every band and every format maps the same box.
        const std::optional<PictureBox> box = MeasurePictureBox(picture);
        if (box) {
            request.picture.map = [box](CDC& dc, int width, int height) {
                MapBoxToArea(dc, *box, width, height, FitMargin(width, height));
            };
        }
    }
    request.picture.draw = [&picture](CDC& dc) { picture.Draw(dc); };
    std::string error;
    if (path == kStandardOutput) {
        auto write = [](const void* data, std::size_t size) {
            return std::fwrite(data, 1, size, stdout) == size;
        };
        if (!WriteImage(request, write, &error)) {
            std::fprintf(stderr, "zorvik-render: cannot export to standard output: %s\n",
                         error.empty() ? std::strerror(errno) : error.c_str());
            return kExitFailure;
        }
        return kExitOk;
    }
    // A band is small whatever the image's size; the memory can still run out elsewhere (a
    // deep picture's tables), which is a failure to report, not an abort.
    try {
        if (!WriteImageFile(path, request, &error)) {
            std::fprintf(stderr, "zorvik-render: %s\n", error.c_str());
            return kExitFailure;
        }
    } catch (const std::bad_alloc&) {
        std::fprintf(stderr,
                     "zorvik-render: cannot export '%s': not enough memory for an image of %d by "
                     "%d pixels\n",
                     path.c_str(), options.exportWidth, options.exportHeight);
        return kExitFailure;
    }
    return kExitOk;
}

// A file that cannot be read or written: one line naming it and what is wrong.
int FileFailure(const std::string& message) {
    std::fprintf(stderr, "zorvik-render: %s\n", message.c_str());
    return kExitFailure;
}

// Expands %n of an output name for the document; an empty name stays empty.
std::string OutputName(const std::string& pattern, const std::string& documentPath) {
    return pattern.empty() ? pattern : ExpandOutputName(pattern, documentPath);
}

// One picture: the built-in one, then the document (when documentPath is not empty), the
// settings file and the --set values; then its files are written and it is drawn.
int RenderPicture(const RenderOptions& options, const std::string& documentPath) {
    PictureFiles files = options.files;
    files.documentPath = documentPath;
    files.saveDocumentPath = OutputName(files.saveDocumentPath, documentPath);
    files.saveSettingsPath = OutputName(files.saveSettingsPath, documentPath);

    CZorvikDoc document;
    CLSystem& picture = document.m_lsystem;
    ViewSteps steps;
    if (auto error = LoadPictureFiles(files, document, steps)) {
        return FileFailure(*error);
    }
    // The values were tried while the command line was read; they cannot fail here.
    for (const auto& assignment : options.assignments) {
        ApplyAssignment(assignment, picture);
    }
    if (auto error = SavePictureFiles(files, document, steps)) {
        return FileFailure(*error);
    }

    const std::string outputPath =
        options.outputPath ? ExpandOutputName(*options.outputPath, documentPath) : "";
    if (options.outputPath) {
        if (int status = ExportImage(picture, options, outputPath); status != kExitOk) {
            return status;
        }
    }
    // A run that only writes files needs no draw of its own: a deep picture would only cost
    // time here.
    const bool writesFiles =
        options.outputPath || !files.saveDocumentPath.empty() || !files.saveSettingsPath.empty();
    if (writesFiles && !options.printSegments && !options.printStats) {
        return kExitOk;
    }

    SegmentWriterDC dc(options.printSegments ? stdout : nullptr);
    auto started = std::chrono::steady_clock::now();
    picture.Draw(dc);
    auto elapsed = std::chrono::steady_clock::now() - started;
    if (!dc.Flush()) {
        std::fprintf(stderr, "zorvik-render: could not write the segments to standard output\n");
        return kExitFailure;
    }

    if (options.printStats) {
        // With --segments or an image on standard output the statistics go to stderr, so
        // stdout holds nothing but the segments or the image.
        const bool standardOutputTaken = options.printSegments || outputPath == kStandardOutput;
        std::FILE* out = standardOutputTaken ? stderr : stdout;
        if (options.documents.size() > 1) {
            std::fprintf(out, "document: %s\n", documentPath.c_str());
        }
        double milliseconds = std::chrono::duration<double, std::milli>(elapsed).count();
        std::fprintf(out, "segments: %llu\n", static_cast<unsigned long long>(dc.SegmentCount()));
        if (dc.HasPoints()) {
            const CRect64 b = dc.Bounds();
            std::fprintf(out, "bounds: x %lld..%lld, y %lld..%lld\n",
                         static_cast<long long>(b.left), static_cast<long long>(b.right),
                         static_cast<long long>(b.top), static_cast<long long>(b.bottom));
        } else {
            std::fprintf(out, "bounds: none\n");
        }
        std::fprintf(out, "time: %.3f ms\n", milliseconds);
    }
    return kExitOk;
}

int Run(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    RenderOptions options;
    if (auto error = ParseRenderOptions(args, options)) {
        return UsageFailure(error->message);
    }
    if (options.showHelp) {
        std::fputs(RenderUsage().c_str(), stdout);
        return kExitOk;
    }
    if (options.showVersion) {
        std::fputs(RenderVersion().c_str(), stdout);
        return kExitOk;
    }

    if (options.documents.empty()) {
        return RenderPicture(options, "");
    }
    // A document that cannot be read does not stop the others; the status tells of it.
    int status = kExitOk;
    for (const std::string& documentPath : options.documents) {
        if (int documentStatus = RenderPicture(options, documentPath); documentStatus != kExitOk) {
            status = documentStatus;
        }
    }
    return status;
}

// What went to standard output (the help, the statistics) must have arrived: a full disk or a
// closed file there is a failure, not a success.
int FinishOutput(int status) {
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        if (status == kExitOk) {
            std::fprintf(stderr, "zorvik-render: could not write to standard output: %s\n",
                         std::strerror(errno));
            return kExitFailure;
        }
    }
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    return FinishOutput(Run(argc, argv));
}
