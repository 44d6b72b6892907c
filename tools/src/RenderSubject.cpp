#include "RenderSubject.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <new>

#include "ExportRequest.h"
#include "RenderStatus.h"
#include "SegmentWriterDC.h"
#include "TerminalProgress.h"
#include "zorvik/core/Decimal.h"
#include "zorvik/core/TextExcerpt.h"
#include "zorvik/document/PictureText.h"
#include "zorvik/engine/DrawContext.h"
#include "zorvik/export/ExportPicture.h"
#include "zorvik/export/ImageExport.h"
#include "zorvik/export/RasterBands.h"

namespace {

using zorvik::engine::Picture;
using zorvik::engine::PictureArea;

// What one document's draws share: the picture as placed now, one context (its tables serve
// every draw, its progress is the bar's) and the bar.
struct Run {
    const RenderOptions& options;
    const RenderSubject& subject;
    std::shared_ptr<const Picture> picture;
    DrawContext& context;
    TerminalProgress& progress;

    PictureArea Area() const { return PictureArea{options.exportWidth, options.exportHeight}; }
    // The document in quotes, or empty for the built-in picture.
    std::string Named() const {
        return subject.documentPath.empty() ? std::string() : "'" + subject.documentPath + "'";
    }
    // What a draw's failure is about: the document, and in a collection the system too;
    // never the file being written, which the failure leaves as it was.
    std::string FailureNamed() const {
        return subject.failureSystemName.empty()
                   ? Named()
                   : Named() + ", system '" + subject.failureSystemName + "'";
    }
    int Failure(const DrawOutcome& outcome) const {
        return RenderFailure(DescribeOutcome(outcome, FailureNamed()));
    }
};

// The window's fit command for an area of --size: a picture that does not fit whole, or has
// nothing to fit, is drawn all the same, with a line on stderr that says so. A measure that
// stops is that failure: nothing is drawn.
int FitToArea(Run& run) {
    const RenderOptions& options = run.options;
    run.progress.SetPhase(0.0, 1.0);
    const zorvik::engine::PictureFitResult fit =
        run.picture->Fit(run.Area(), options.fitMargin, run.context);
    run.progress.Clear();
    if (!fit.outcome.IsCompleted()) {
        return run.Failure(fit.outcome);
    }
    const std::string named = run.subject.documentPath.empty() ? "the picture" : run.Named();
    if (fit.nothing && options.fit) {
        RenderWarning("--fit: " + named + " has no segment to fit");
    }
    if (!fit.fitted) {
        return kExitOk;
    }
    run.picture = fit.fitted;
    if (options.fit && run.subject.storeFit) {
        if (std::optional<std::string> problem = run.subject.storeFit(fit.edit)) {
            return RenderFailure(*problem);
        }
    }
    if (!fit.whole) {
        RenderWarning("--fit: " + named + " does not fit " + std::to_string(options.exportWidth) +
                      "x" + std::to_string(options.exportHeight) +
                      " whole at this depth; drawn at the largest scale");
    }
    return kExitOk;
}

// The program's export for a client area of the requested size on a screen of the requested
// depth, in the format asked for: BMP and PNG drawn band by band, so that any size runs in the
// memory of one band; SVG and PDF streamed. "-" sends the file's bytes to standard output.
int ExportImage(Run& run, const std::string& path) {
    const RenderOptions& options = run.options;
    ImageExportRequest request =
        CommandLineExportRequest(options, run.subject.documentPath, run.subject.titleSystemName);
    // A PNG of a `.frc` record carries its fields, which the program reads back.
    if (const std::optional<PictureFields> fields = run.picture->RecordFields()) {
        request.pictureText = EncodePictureText(*fields);
    }
    // --fit has fitted the picture to the --size area already, as the window's command does,
    // so a BMP, PNG or SVG of that size is what the window shows. A PDF's area is its page:
    // there the picture's box is fitted to the page's grid, measured once.
    const PlacedPicture placed = PlaceForExport(run.picture, request,
                                                options.fit && options.format == ImageFormat::Pdf
                                                    ? ExportPlacement::Fitted
                                                    : ExportPlacement::AsItStands,
                                                options.fitMargin, run.context);
    if (!placed.outcome.IsCompleted()) {
        return run.Failure(placed.outcome);
    }
    // One context for every band: its tables serve the next band, and its progress is the
    // bar's. A raster image's draw of one band is one band's share of the whole; a vector file
    // is one draw. A draw that stops stops the export: no file is written.
    request.picture = AreaPictureOf(placed.picture, run.context);
    const bool raster = options.format == ImageFormat::Bmp || options.format == ImageFormat::Png;
    const double bandShare =
        raster ? std::min(1.0, static_cast<double>(BandRows(options.exportWidth)) /
                                   std::max(1, options.exportHeight))
               : 1.0;
    run.progress.SetPhase(0.0, bandShare);
    TerminalProgress& progress = run.progress;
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
        run.progress.Clear();
        if (!exported.written) {
            return ExportFailure(exported, path, run.FailureNamed());
        }
    } catch (const std::bad_alloc&) {
        run.progress.Clear();
        return RenderFailure("cannot export '" + path + "': not enough memory for an image of " +
                             std::to_string(options.exportWidth) + " by " +
                             std::to_string(options.exportHeight) + " pixels");
    }
    return kExitOk;
}

// Every segment of the picture on the --size area, to standard output. A write that fails
// cancels the draw (the context is made before the writer): that failure is then the reason.
int PrintSegments(Run& run) {
    SegmentWriterDC dc(stdout, &run.context);
    run.picture->Map(dc, run.Area());
    run.progress.SetPhase(0.0, 1.0);
    const DrawOutcome drawn = run.picture->Draw(dc, run.Area(), run.context);
    const bool flushed = dc.Flush();
    run.progress.Clear();
    if (!flushed && (drawn.IsCompleted() || drawn.kind == DrawOutcome::Kind::Cancelled)) {
        return RenderFailure(dc.FailureMessage());
    }
    if (!drawn.IsCompleted()) {
        return run.Failure(drawn);
    }
    return kExitOk;
}

// The statistics need no draw: the count comes from the rules and the box from the measure,
// so they cost milliseconds for most pictures at any depth.
int PrintStats(Run& run, std::chrono::steady_clock::time_point started, std::uint64_t peakBytes) {
    const RenderOptions& options = run.options;
    run.progress.SetPhase(0.0, 1.0);
    const zorvik::engine::PictureMeasure measure = run.picture->Measure(run.context);
    run.progress.Finish();
    if (!measure.outcome.IsCompleted()) {
        return run.Failure(measure.outcome);
    }
    const zorvik::engine::PictureCount count = run.picture->Count(run.context);
    if (!count.outcome.IsCompleted()) {
        return run.Failure(count.outcome);
    }
    peakBytes = std::max(peakBytes, run.context.Statistics().peakTableBytes);
    const double milliseconds =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started)
            .count();
    // With --segments or an image on standard output the statistics go to stderr, so stdout
    // holds nothing but the segments or the image.
    std::FILE* out = options.printSegments || options.WritesToStandardOutput() ? stderr : stdout;
    if (options.documents.size() > 1) {
        std::fprintf(out, "document: %s\n", zorvik::TerminalText(run.subject.documentPath).c_str());
    }
    if (!run.subject.systemName.empty()) {
        std::fprintf(out, "system: %s\n", zorvik::TerminalText(run.subject.systemName).c_str());
    }
    std::fprintf(out, "segments: %s%s\n", count.beyond ? "more than " : "",
                 count.segments.ToString().c_str());
    std::fprintf(out, "moves: %s\n", count.moves.ToString().c_str());
    if (measure.box) {
        const auto& box = *measure.box;
        std::fprintf(out, "bounds: x %s..%s, y %s..%s\n", box[0].c_str(), box[1].c_str(),
                     box[2].c_str(), box[3].c_str());
    } else {
        std::fprintf(out, "bounds: none\n");
    }
    if (measure.keepsTables) {
        std::fprintf(out, "table bytes: %llu (bound %llu)\n",
                     static_cast<unsigned long long>(peakBytes),
                     static_cast<unsigned long long>(kDrawMemoryBound));
    }
    if (measure.wordLimit) {
        std::fprintf(out, "word limit: %zu symbols\n", *measure.wordLimit);
    }
    std::fprintf(out, "time: %s ms\n", zorvik::FixedDecimal(milliseconds, 3).c_str());
    return kExitOk;
}

}  // namespace

int DrawSubject(const RenderOptions& options, const RenderSubject& subject) {
    DrawContext context;
    // Segments written to the same terminal as the bar would be torn by it.
    const bool segmentsOnTerminal = options.printSegments && ::isatty(STDOUT_FILENO) == 1;
    TerminalProgress progress(context,
                              TerminalProgress::StandardErrorIsTerminal() && !segmentsOnTerminal);
    Run run{options, subject, subject.picture, context, progress};
    const bool draws = options.outputPath || options.printSegments;
    // A picture that stands nowhere of its own (a text system without a view) is fitted to be
    // drawn.
    if (options.fit || (draws && run.picture->Placement().Empty())) {
        if (const int status = FitToArea(run); status != kExitOk) {
            return status;
        }
    }
    if (subject.saveFiles) {
        if (std::optional<std::string> problem = subject.saveFiles()) {
            return RenderFailure(*problem);
        }
    }
    if (options.outputPath) {
        const std::string path = ExpandOutputName(*options.outputPath, subject.documentPath);
        if (const int status = ExportImage(run, path); status != kExitOk) {
            return status;
        }
    }
    const auto started = std::chrono::steady_clock::now();
    std::uint64_t peakBytes = 0;
    if (options.printSegments) {
        if (const int status = PrintSegments(run); status != kExitOk) {
            return status;
        }
        peakBytes = context.Statistics().peakTableBytes;
    }
    return options.printStats ? PrintStats(run, started, peakBytes) : kExitOk;
}
