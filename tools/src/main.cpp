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
#include "RenderOptionParser.h"
#include "RenderOptions.h"
#include "RenderStatus.h"
#include "SegmentWriterDC.h"
#include "TerminalProgress.h"
#include "TextDocumentRender.h"
#include "zorvik/core/Decimal.h"
#include "zorvik/core/InterruptCleanup.h"
#include "zorvik/core/Messages.h"
#include "zorvik/core/TextExcerpt.h"
#include "zorvik/device/CDC.h"
#include "zorvik/document/CZorvikDoc.h"
#include "zorvik/document/LsysDocument.h"
#include "zorvik/document/PictureText.h"
#include "zorvik/engine/CLSystem.h"
#include "zorvik/engine/DrawContext.h"
#include "zorvik/engine/FitPicture.h"
#include "zorvik/engine/Picture.h"
#include "zorvik/engine/PictureBounds.h"
#include "zorvik/engine/PictureMapping.h"
#include "zorvik/engine/SegmentCount.h"
#include "zorvik/export/ExportPicture.h"
#include "zorvik/export/ImageExport.h"
#include "zorvik/export/RasterBands.h"

namespace {

// A picture whose draw would pass the engine's memory bound: one line, status 1.
int MemoryFailure(const std::string& documentPath) {
    const std::string named = documentPath.empty() ? "the picture" : "'" + documentPath + "'";
    return RenderFailure(named + " cannot be drawn within the engine's memory bound of " +
                         std::to_string(kDrawMemoryBound >> 20) + " MiB");
}

// The program's export for a client area of the requested size on a screen of the requested
// depth, in the format asked for: BMP and PNG drawn band by band, so that any size runs in the
// memory of one band; SVG and PDF streamed. "-" sends the file's bytes to standard output.
int ExportImage(CLSystem& picture, const RenderOptions& options, const std::string& path,
                const std::string& documentPath, DrawContext& context, TerminalProgress& progress,
                const std::string& systemName) {
    ImageExportRequest request = CommandLineExportRequest(options, documentPath, systemName);
    request.pictureText = EncodePictureText(picture);
    // --fit has fitted the picture's own fields to the --size area already, as the window's
    // command does, so a BMP, PNG or SVG of that size is what the window shows. A PDF's area is
    // its page: there the picture's box is fitted to the page's grid, measured once.
    const PlacedPicture placed = PlaceForExport(
        zorvik::engine::FrcPicture(picture.Fields()), request,
        options.fit && options.format == ImageFormat::Pdf ? ExportPlacement::Fitted
                                                          : ExportPlacement::AsItStands,
        options.fitMargin, context);
    if (placed.outcome.kind == DrawOutcome::Kind::MemoryBound) {
        return MemoryFailure(documentPath);
    }
    // One context for every band: its tables serve the next band, and its progress is the
    // bar's. A raster image's draw of one band is one band's share of the whole; a vector file
    // is one draw. A draw that stops at the memory bound stops the export: no file is written.
    request.picture = AreaPictureOf(placed.picture, context);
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
        const ImageExportOutcome exported = WriteRequestedImage(request, path);
        progress.Clear();
        if (exported.drawn.kind == DrawOutcome::Kind::MemoryBound) {
            return MemoryFailure(documentPath);
        }
        if (!exported.written) {
            return ExportFailure(exported, path,
                                 documentPath.empty() ? "" : "'" + documentPath + "'");
        }
    } catch (const std::bad_alloc&) {
        progress.Clear();
        return RenderFailure("cannot export '" + path + "': not enough memory for an image of " +
                             std::to_string(options.exportWidth) + " by " +
                             std::to_string(options.exportHeight) + " pixels");
    }
    return kExitOk;
}

// The window's fit command for an area of --size: a picture that does not fit whole, or has
// nothing to fit, is drawn all the same, with a line on stderr that says so.
// A picture whose measure stops at the memory bound is that failure: nothing is drawn.
int FitToArea(CLSystem& picture, const RenderOptions& options, const std::string& documentPath,
              DrawContext& context, TerminalProgress& progress) {
    progress.SetPhase(0.0, 1.0);
    const FitResult fit = FitPictureToArea(picture, options.exportWidth, options.exportHeight,
                                           options.fitMargin, context);
    progress.Clear();
    const std::string named = documentPath.empty() ? "the picture" : "'" + documentPath + "'";
    if (!fit.measured && context.Statistics().memoryExceeded) {
        return MemoryFailure(documentPath);
    }
    if (!fit.measured) {
        RenderWarning("--fit: " + named + " has no segment to fit");
        return kExitOk;
    }
    picture.m_x0 = fit.x0;
    picture.m_y0 = fit.y0;
    picture.m_scale = fit.scale;
    if (!fit.fits) {
        RenderWarning("--fit: " + named + " does not fit " + std::to_string(options.exportWidth) +
                      "x" + std::to_string(options.exportHeight) +
                      " whole at this depth; drawn at the largest scale");
    }
    return kExitOk;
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
    // The document is read once and its format told by its name, else by its content. A text
    // document is drawn by its own path, unless its system is a .frc picture in text.
    std::optional<TextDocumentOutcome> text;
    std::string documentBytes;
    if (!documentPath.empty()) {
        std::string error;
        files.document = ReadDocumentInput(documentPath, documentBytes, error);
        if (!files.document) {
            return RenderFailure(error);
        }
    }
    if (files.document && (files.document->format == DocumentFormat::LsysText ||
                           files.document->format == DocumentFormat::LCollection)) {
        text = RenderTextDocument(options, documentPath, *files.document);
        if (!text->frcPicture) {
            return text->status;
        }
        picture.SetFields(*text->frcPicture);
        files.documentPath.clear();
        files.document.reset();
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
        if (const int status = FitToArea(picture, options, documentPath, context, progress);
            status != kExitOk) {
            return status;
        }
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
        if (int status = ExportImage(picture, options, outputPath, documentPath, context, progress,
                                     text ? text->systemName : std::string());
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
            std::fprintf(out, "document: %s\n", zorvik::TerminalText(documentPath).c_str());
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
    // The readers, the compilers and the writers report a failed allocation themselves; this
    // is the last resort, so that no run ends in an abort. An unfinished file is removed by
    // its writer's destructor on the way here.
    try {
        return FinishOutput(Run(argc, argv));
    } catch (const std::bad_alloc&) {
        try {
            return RenderFailure(zorvik::LocalizedMessage("not enough memory"));
        } catch (const std::bad_alloc&) {
            std::fputs("zorvik-render: not enough memory\n", stderr);
            return kExitFailure;
        }
    }
}
