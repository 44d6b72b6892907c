// zorvik-render: draws a picture without a window and reports what was drawn.
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <new>
#include <string>
#include <vector>

#include "ExportRequest.h"
#include "PictureFiles.h"
#include "RenderOptions.h"
#include "RenderStatus.h"
#include "SegmentWriterDC.h"
#include "TerminalProgress.h"
#include "TextDocumentRender.h"
#include "zorvik/core/Decimal.h"
#include "zorvik/core/InterruptCleanup.h"
#include "zorvik/device/CDC.h"
#include "zorvik/document/CZorvikDoc.h"
#include "zorvik/document/LsysDocument.h"
#include "zorvik/document/PictureText.h"
#include "zorvik/engine/CLSystem.h"
#include "zorvik/engine/DrawContext.h"
#include "zorvik/engine/FitPicture.h"
#include "zorvik/engine/PictureBounds.h"
#include "zorvik/engine/PictureMapping.h"
#include "zorvik/engine/SegmentCount.h"
#include "zorvik/export/ImageExport.h"
#include "zorvik/export/PictureFit.h"
#include "zorvik/export/RasterBands.h"

namespace {

// A picture whose draw would pass the engine's memory bound: one line, status 1.
int MemoryFailure(const std::string& documentPath) {
    const std::string named = documentPath.empty() ? "the picture" : "'" + documentPath + "'";
    std::fprintf(stderr,
                 "zorvik-render: %s cannot be drawn within the engine's memory bound of %llu "
                 "MiB\n",
                 named.c_str(), static_cast<unsigned long long>(kDrawMemoryBound >> 20));
    return kExitFailure;
}

// Thrown out of a band's draw that stopped at the engine's memory bound: the export is given up
// and its file is not written.
struct DrawPassedMemoryBound {};

// The program's export for a client area of the requested size on a screen of the requested
// depth, in the format asked for: BMP and PNG drawn band by band, so that any size runs in the
// memory of one band; SVG and PDF streamed. "-" sends the file's bytes to standard output.
int ExportImage(CLSystem& picture, const RenderOptions& options, const std::string& path,
                const std::string& documentPath, DrawContext& context, TerminalProgress& progress) {
    ImageExportRequest request = CommandLineExportRequest(options, documentPath);
    request.pictureText = EncodePictureText(picture);
    request.picture.map = [&picture](CDC& dc, int width, int height) {
        MapPictureToArea(dc, picture.m_scale, width, height);
    };
    // --fit has fitted the picture's own fields to the --size area already, as the window's
    // command does, so a BMP, PNG or SVG of that size is what the window shows. A PDF's area is
    // its page: there the picture's box is fitted to the page's grid.
    if (options.fit && options.format == ImageFormat::Pdf) {
        // Measured once: every band maps the same box.
        PictureBox box;
        if (MeasurePictureBox(picture, context, box) && box.hasPoints) {
            const int margin = options.fitMargin;
            request.picture.map = [box, margin](CDC& dc, int width, int height) {
                MapBoxToArea(dc, box, width, height, margin);
            };
        }
    }
    // One context for every band: its tables serve the next band, and its progress is the
    // bar's. A raster image's draw of one band is one band's share of the whole; a vector file
    // is one draw.
    request.picture.draw = [&picture, &context](CDC& dc) {
        if (!picture.Draw(dc, context) && context.Statistics().memoryExceeded) {
            throw DrawPassedMemoryBound{};
        }
    };
    const bool raster = options.format == ImageFormat::Bmp || options.format == ImageFormat::Png;
    const double bandShare =
        raster ? std::min(1.0, static_cast<double>(BandRows(options.exportWidth)) /
                                   std::max(1, options.exportHeight))
               : 1.0;
    progress.SetPhase(0.0, bandShare);
    request.progress = [&progress, bandShare](double done) {
        if (done >= 0.0) {
            progress.SetPhase(done, std::min(bandShare, 1.0 - done));
        }
        return true;
    };
    // A band is small whatever the image's size; the memory can still run out elsewhere (a
    // deep picture's tables), which is a failure to report, not an abort.
    try {
        std::string error;
        if (path == kStandardOutput) {
            auto toStandardOutput = [](const void* data, std::size_t size) {
                return std::fwrite(data, 1, size, stdout) == size;
            };
            const bool written = WriteImage(request, toStandardOutput, &error);
            progress.Clear();
            if (!written) {
                std::fprintf(stderr,
                             "zorvik-render: could not write the image to standard "
                             "output%s%s\n",
                             error.empty() ? "" : ": ", error.c_str());
                return kExitFailure;
            }
        } else if (!WriteImageFile(path, request, &error)) {
            progress.Clear();
            return RenderFailure(error);
        }
    } catch (const std::bad_alloc&) {
        progress.Clear();
        std::fprintf(stderr,
                     "zorvik-render: cannot export '%s': not enough memory for an image of %d by "
                     "%d pixels\n",
                     path.c_str(), options.exportWidth, options.exportHeight);
        return kExitFailure;
    } catch (const DrawPassedMemoryBound&) {
        progress.Clear();
        return MemoryFailure(documentPath);
    }
    return kExitOk;
}

// The window's fit command for an area of --size: a picture that does not fit whole, or has
// nothing to fit, is drawn all the same, with a line on stderr that says so.
void FitToArea(CLSystem& picture, const RenderOptions& options, const std::string& documentPath,
               DrawContext& context, TerminalProgress& progress) {
    progress.SetPhase(0.0, 1.0);
    const FitResult fit = FitPictureToArea(picture, options.exportWidth, options.exportHeight,
                                           options.fitMargin, context);
    progress.Clear();
    const std::string named = documentPath.empty() ? "the picture" : "'" + documentPath + "'";
    if (!fit.measured) {
        RenderWarning("--fit: " + named + " has no segment to fit");
        return;
    }
    picture.m_x0 = fit.x0;
    picture.m_y0 = fit.y0;
    picture.m_scale = fit.scale;
    if (!fit.fits) {
        std::fprintf(stderr,
                     "zorvik-render: --fit: %s does not fit %dx%d whole at this depth; drawn at "
                     "the largest scale\n",
                     named.c_str(), options.exportWidth, options.exportHeight);
    }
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
    // A text document is drawn by its own path, unless its system is a .frc picture in text.
    std::optional<TextDocumentOutcome> text;
    if (zorvik::document::IsTextDocumentName(documentPath) || IsTextOnStandardInput(documentPath)) {
        text = RenderTextDocument(options, documentPath);
        if (!text->frcPicture) {
            return text->status;
        }
        picture.SetFields(*text->frcPicture);
        files.documentPath.clear();
    } else if (std::optional<int> status = HandleFrcDocumentOptions(options, documentPath)) {
        return *status;
    }
    if (auto error = LoadPictureFiles(files, document, steps)) {
        return RenderFailure(*error);
    }
    // The values were tried while the command line was read; they cannot fail here.
    for (const auto& assignment : options.assignments) {
        ApplyAssignment(assignment, picture);
    }
    // Every draw of this picture shares one context: its tables, and the progress that the
    // bar on a terminal shows.
    DrawContext context;
    // Segments written to the same terminal as the bar would be torn by it.
    const bool segmentsOnTerminal = options.printSegments && ::isatty(STDOUT_FILENO) == 1;
    TerminalProgress progress(context,
                              TerminalProgress::StandardErrorIsTerminal() && !segmentsOnTerminal);
    if (options.fit) {
        FitToArea(picture, options, documentPath, context, progress);
    }
    if (auto error = SavePictureFiles(files, document, steps)) {
        return RenderFailure(*error);
    }
    if (auto error = SaveFrcPictureText(options, documentPath, picture.Fields(), text)) {
        return RenderFailure(*error);
    }

    const std::string outputPath =
        options.outputPath ? ExpandOutputName(*options.outputPath, documentPath) : "";
    if (options.outputPath) {
        if (int status = ExportImage(picture, options, outputPath, documentPath, context, progress);
            status != kExitOk) {
            return status;
        }
    }
    // A run that only writes files needs no draw of its own: a deep picture would only cost
    // time here.
    const bool writesFiles = options.outputPath || !files.saveDocumentPath.empty() ||
                             !files.saveSettingsPath.empty() || !options.saveLsysPath.empty();
    if (writesFiles && !options.printSegments && !options.printStats) {
        return kExitOk;
    }

    // The statistics need no draw: the count comes from the rules and the box from the
    // bounds pass, so they cost milliseconds at any depth.
    auto started = std::chrono::steady_clock::now();
    std::uint64_t peakBytes = 0;
    if (options.printSegments) {
        SegmentWriterDC dc(stdout, &context);
        progress.SetPhase(0.0, 1.0);
        picture.Draw(dc, context);
        if (context.Statistics().memoryExceeded) {
            dc.Flush();
            return MemoryFailure(documentPath);
        }
        peakBytes = context.Statistics().peakTableBytes;
        progress.Clear();
        if (!dc.Flush()) {
            return RenderFailure(dc.FailureMessage());
        }
    }
    if (options.printStats) {
        const SegmentCount count = CountSegments(picture);
        PictureBounds bounds;
        progress.SetPhase(0.0, 1.0);
        MeasurePicture(picture, context, bounds);
        progress.Finish();
        if (context.Statistics().memoryExceeded) {
            return MemoryFailure(documentPath);
        }
        peakBytes = std::max(peakBytes, context.Statistics().peakTableBytes);
        auto elapsed = std::chrono::steady_clock::now() - started;
        // With --segments or an image on standard output the statistics go to stderr, so
        // stdout holds nothing but the segments or the image.
        const bool standardOutputTaken = options.printSegments || outputPath == kStandardOutput;
        std::FILE* out = standardOutputTaken ? stderr : stdout;
        if (options.documents.size() > 1) {
            std::fprintf(out, "document: %s\n", documentPath.c_str());
        }
        double milliseconds = std::chrono::duration<double, std::milli>(elapsed).count();
        if (count.saturated) {
            std::fprintf(out, "segments: more than %llu\n",
                         static_cast<unsigned long long>(SegmentCount::kLimit));
        } else {
            std::fprintf(out, "segments: %llu\n", static_cast<unsigned long long>(count.value));
        }
        std::fprintf(out, "moves: 0\n");  // the F/X/Y grammar has no move without a line
        if (bounds.hasPoints) {
            // Exact, of any size.
            std::fprintf(out, "bounds: x %s..%s, y %s..%s\n", bounds.exactMinX.get_str().c_str(),
                         bounds.exactMaxX.get_str().c_str(), bounds.exactMinY.get_str().c_str(),
                         bounds.exactMaxY.get_str().c_str());
        } else {
            std::fprintf(out, "bounds: none\n");
        }
        std::fprintf(out, "table bytes: %llu (bound %llu)\n",
                     static_cast<unsigned long long>(peakBytes),
                     static_cast<unsigned long long>(kDrawMemoryBound));
        std::fprintf(out, "time: %s ms\n", zorvik::FixedDecimal(milliseconds, 3).c_str());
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

    // An image's bytes in a terminal are noise at best and control sequences at worst.
    if (options.WritesToStandardOutput() && ::isatty(STDOUT_FILENO)) {
        return UsageFailure(
            "-o - writes the image's bytes to standard output, which is a "
            "terminal; redirect it to a file or a pipe");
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
    zorvik::InstallInterruptCleanup("zorvik-render");
    return FinishOutput(Run(argc, argv));
}
