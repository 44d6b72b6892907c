#include "TextDocumentRender.h"

#include <charconv>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <new>
#include <system_error>

#include "ExportRequest.h"
#include "PictureFiles.h"
#include "RenderStatus.h"
#include "SegmentWriterDC.h"
#include "zorvik/core/AtomicFileWriter.h"
#include "zorvik/core/Decimal.h"
#include "zorvik/core/TextExcerpt.h"
#include "zorvik/device/CDC.h"
#include "zorvik/document/LsysDocument.h"
#include "zorvik/engine/DrawContext.h"
#include "zorvik/engine/Picture.h"
#include "zorvik/engine/TextSystem.h"
#include "zorvik/export/ExportPicture.h"
#include "zorvik/export/ImageExport.h"

namespace {

using zorvik::document::LsysDocument;
using zorvik::engine::CompiledSystem;
using zorvik::engine::ViewDefinition;

std::string Named(const std::string& path) {
    return "'" + path + "'";
}

bool ParseWhole(const std::string& text, std::int64_t& value) {
    const char* first = text.data();
    const char* last = first + text.size();
    if (first != last && *first == '+') {
        ++first;
    }
    const auto [end, error] = std::from_chars(first, last, value);
    return first != last && error == std::errc() && end == last;
}

// The system --system names (the first without it).
std::optional<std::size_t> ChooseSystem(const RenderOptions& options, const LsysDocument& document,
                                        const std::string& path, int& status) {
    if (options.systemName.empty()) {
        return 0;
    }
    if (std::optional<std::size_t> index = document.FindSystem(options.systemName)) {
        return index;
    }
    if (const auto* bad = document.FindBadEntry(options.systemName)) {
        status = RenderFailure("--system " + options.systemName + ": " +
                               zorvik::document::DescribeBadEntry(document.FileName(), *bad));
        return std::nullopt;
    }
    status = RenderFailure(Named(path) + " has no system named '" + options.systemName +
                           "' (--list prints the names)");
    return std::nullopt;
}

// --set depth and seed edit the document's text, as the window's commands do.
std::optional<int> ApplyTextAssignments(const RenderOptions& options, LsysDocument& document,
                                        std::size_t system, const std::string& path) {
    for (const RenderOptions::Assignment& assignment : options.assignments) {
        const std::string what = "--set '" + assignment.name + "=" + assignment.value + "'";
        std::int64_t value = 0;
        std::optional<std::string> problem;
        if (assignment.name != "depth" && assignment.name != "seed") {
            return UsageFailure(what + ": " + Named(path) +
                                " is a text document, which takes --set depth and --set seed only");
        }
        if (!ParseWhole(assignment.value, value)) {
            return UsageFailure(what + ": " + assignment.name + " is not a whole number");
        }
        if (assignment.name == "depth") {
            problem = document.SetDepth(system, value);
        } else if (value < 0 || value > UINT32_MAX) {
            problem = "the seed is a whole number from 0 to 4294967295";
        } else {
            problem = document.SetSeed(system, static_cast<std::uint32_t>(value));
        }
        if (problem) {
            return UsageFailure(what + ": " + *problem);
        }
    }
    return std::nullopt;
}

std::optional<int> RefuseFrcOptions(const RenderOptions& options, const std::string& path) {
    if (!options.files.settingsPath.empty()) {
        return UsageFailure("--ini: " + Named(path) +
                            " is a text document; a settings file describes .frc pictures");
    }
    if (!options.files.saveDocumentPath.empty() || !options.files.saveSettingsPath.empty()) {
        return UsageFailure("--save-frc and --save-ini write .frc pictures; " + Named(path) +
                            " is a text document, which --save-lsys writes");
    }
    return std::nullopt;
}

int PrintList(const LsysDocument& document) {
    for (const auto& system : document.Systems()) {
        std::printf("%s\n", zorvik::TerminalText(system.name).c_str());
    }
    return kExitOk;
}

std::string ErrorOf(const std::string& path, const zorvik::engine::TextSystemError& error) {
    std::string where = Named(path);
    if (error.line > 0) {
        where +=
            ", line " + std::to_string(error.line) + ", column " + std::to_string(error.column);
    }
    return where + ": " + error.message;
}

std::FILE* StatsStream(const RenderOptions& options) {
    const bool standardOutputTaken = options.printSegments || options.WritesToStandardOutput();
    return standardOutputTaken ? stderr : stdout;
}

int PrintStats(const RenderOptions& options, const CompiledSystem& system,
               const zorvik::engine::SystemDefinition& definition, const std::string& path) {
    const auto started = std::chrono::steady_clock::now();
    DrawContext context;
    const zorvik::engine::TextMeasure measure = zorvik::engine::MeasureSystem(system, context);
    if (measure.error) {
        return RenderFailure(ErrorOf(path, *measure.error));
    }
    const double milliseconds =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started)
            .count();
    std::FILE* out = StatsStream(options);
    if (options.documents.size() > 1) {
        std::fprintf(out, "document: %s\n", zorvik::TerminalText(path).c_str());
    }
    std::fprintf(out, "system: %s\n", zorvik::TerminalText(definition.name).c_str());
    std::fprintf(out, "segments: %s\n", measure.segments.ToString().c_str());
    std::fprintf(out, "moves: %s\n", measure.moves.ToString().c_str());
    if (measure.bounds) {
        using zorvik::engine::FormatSteps;
        std::fprintf(out, "bounds: x %s..%s, y %s..%s\n", FormatSteps(measure.bounds->minX).c_str(),
                     FormatSteps(measure.bounds->maxX).c_str(),
                     FormatSteps(measure.bounds->minY).c_str(),
                     FormatSteps(measure.bounds->maxY).c_str());
    } else {
        std::fprintf(out, "bounds: none\n");
    }
    if (zorvik::engine::DescribeSystem(system).contextSensitive) {
        std::fprintf(out, "word limit: %zu symbols\n", zorvik::engine::kContextWordLimit);
    }
    std::fprintf(out, "time: %s ms\n", zorvik::FixedDecimal(milliseconds, 3).c_str());
    return kExitOk;
}

// The view the picture is drawn in: the document's `view:`, or (without one, or with --fit)
// the whole picture fitted to the --size area.
std::optional<ViewDefinition> ChooseView(const RenderOptions& options, const CompiledSystem& system,
                                         const zorvik::engine::SystemDefinition& definition,
                                         const std::string& path, int& status) {
    if (definition.view && !options.fit) {
        return definition.view;
    }
    DrawContext context;
    const zorvik::engine::TextFit fit = zorvik::engine::FitSystemToArea(
        system, options.exportWidth, options.exportHeight, options.fitMargin, context);
    if (fit.error) {
        status = RenderFailure(ErrorOf(path, *fit.error));
        return std::nullopt;
    }
    if (!fit.measured) {
        if (options.fit) {
            RenderWarning("--fit: " + Named(path) + " has no segment to fit");
        }
        return ViewDefinition{0.0, 0.0, 1.0};
    }
    return fit.view;
}

// What a draw's failure is about: the document, and in a collection the system too; never
// the file being written, which the failure leaves as it was.
std::string DrawnNamed(const LsysDocument& document,
                       const zorvik::engine::SystemDefinition& definition,
                       const std::string& path) {
    if (document.Systems().size() + document.BadEntries().size() > 1) {
        return Named(path) + ", system '" + definition.name + "'";
    }
    return Named(path);
}

int ExportSystem(const RenderOptions& options, std::shared_ptr<const CompiledSystem> compiled,
                 const zorvik::engine::SystemDefinition& definition, const ViewDefinition& view,
                 const std::string& documentPath, const std::string& named,
                 const std::string& outputPath) {
    ImageExportRequest request = CommandLineExportRequest(options, documentPath, definition.name);
    const zorvik::engine::PictureChoice chosen =
        zorvik::engine::ChoosePicture(definition, compiled, view);
    if (chosen.error) {
        return RenderFailure(DescribeOutcome(*chosen.error, named));
    }
    // A PDF's area is its page: a fitted view is fitted again to the page's grid.
    DrawContext context;
    const PlacedPicture placed = PlaceForExport(chosen.picture, request,
                                                options.format == ImageFormat::Pdf && options.fit
                                                    ? ExportPlacement::Fitted
                                                    : ExportPlacement::AsItStands,
                                                options.fitMargin, context);
    // The draws (a band after the other, or the whole vector file) with one context; one that
    // fails stops the export before the file is in place.
    if (!placed.outcome.IsCompleted()) {
        return ExportFailure(ImageExportOutcome{false, placed.outcome, {}}, outputPath, named);
    }
    request.picture = AreaPictureOf(placed.picture, context);
    try {
        const ImageExportOutcome exported = WriteRequestedImage(request, outputPath);
        if (!exported.written) {
            return ExportFailure(exported, outputPath, named);
        }
    } catch (const std::bad_alloc&) {
        return RenderFailure("cannot export " + Named(outputPath) + ": not enough memory");
    }
    return kExitOk;
}

int PrintSegments(const RenderOptions& options, const CompiledSystem& system,
                  const ViewDefinition& view, const std::string& path) {
    DrawContext context;
    SegmentWriterDC dc(stdout, &context);
    zorvik::engine::MapViewToArea(dc, view, options.exportWidth, options.exportHeight);
    const zorvik::engine::TextDrawResult result =
        zorvik::engine::DrawSystem(system, dc, view, context);
    if (!dc.Flush()) {
        return RenderFailure(dc.FailureMessage());
    }
    if (result.error) {
        return RenderFailure(ErrorOf(path, *result.error));
    }
    return kExitOk;
}

int WriteText(const std::string& path, const std::string& text) {
    zorvik::AtomicFileWriter writer(path);
    if (!writer.Open() || !writer.Write(text.data(), text.size()) || !writer.Commit()) {
        return RenderFailure(writer.Error());
    }
    return kExitOk;
}

int RenderSystem(const RenderOptions& options, LsysDocument& document, std::size_t index,
                 const std::string& path) {
    const zorvik::engine::CompileResult compiled =
        zorvik::engine::CompileSystem(document.Systems()[index]);
    if (compiled.error) {
        return RenderFailure(ErrorOf(path, *compiled.error));
    }
    const CompiledSystem& system = *compiled.system;
    const bool draws = options.outputPath || options.printSegments;
    int status = kExitOk;
    std::optional<ViewDefinition> view;
    if (draws || (options.fit && !options.saveLsysPath.empty())) {
        view = ChooseView(options, system, document.Systems()[index], path, status);
        if (!view) {
            return status;
        }
    }
    // --fit sets the view, as the window's fit command does: the text written keeps it.
    if (options.fit && view) {
        if (std::optional<std::string> problem = document.SetView(index, *view)) {
            return RenderFailure(*problem);
        }
    }
    if (!options.saveLsysPath.empty()) {
        const std::string name = ExpandOutputName(options.saveLsysPath, path);
        if (int written = WriteText(name, document.Text()); written != kExitOk) {
            return written;
        }
    }
    if (options.outputPath) {
        const zorvik::engine::SystemDefinition& definition = document.Systems()[index];
        status = ExportSystem(options, compiled.system, definition, *view, path,
                              DrawnNamed(document, definition, path),
                              ExpandOutputName(*options.outputPath, path));
        if (status != kExitOk) {
            return status;
        }
    }
    if (options.printSegments) {
        status = PrintSegments(options, system, *view, path);
        if (status != kExitOk) {
            return status;
        }
    }
    if (options.printStats) {
        return PrintStats(options, system, document.Systems()[index], path);
    }
    return kExitOk;
}

}  // namespace

TextDocumentOutcome RenderTextDocument(const RenderOptions& options, const std::string& path,
                                       const DocumentInput& input) {
    TextDocumentOutcome outcome;
    LsysDocument document;
    if (std::optional<zorvik::document::LsysReadError> problem =
            document.Read(*input.bytes, input.name, input.format == DocumentFormat::LCollection)) {
        outcome.status = RenderFailure(problem->message);
        return outcome;
    }
    // A collection's bad entries are left out: each is named, and the rest is drawn.
    for (const zorvik::document::LsysBadEntry& bad : document.BadEntries()) {
        RenderWarning(zorvik::document::DescribeBadEntry(document.FileName(), bad));
    }
    if (options.listSystems) {
        outcome.status = PrintList(document);
        return outcome;
    }
    const std::optional<std::size_t> index = ChooseSystem(options, document, path, outcome.status);
    if (!index) {
        return outcome;
    }
    PictureFields picture;
    if (zorvik::document::PictureFieldsFromSystem(document.Systems()[*index], picture)) {
        for (const RenderOptions::Assignment& assignment : options.assignments) {
            if (assignment.name == "seed") {
                outcome.status =
                    UsageFailure("--set seed: " + Named(path) +
                                 " is of the frc dialect, which has no stochastic rules");
                return outcome;
            }
        }
        outcome.frcPicture = picture;
        outcome.frcText = document.Text();
        outcome.systemName = document.Systems()[*index].name;
        return outcome;
    }
    if (std::optional<int> refused = RefuseFrcOptions(options, path)) {
        outcome.status = *refused;
        return outcome;
    }
    if (std::optional<int> refused = ApplyTextAssignments(options, document, *index, path)) {
        outcome.status = *refused;
        return outcome;
    }
    outcome.status = RenderSystem(options, document, *index, path);
    return outcome;
}

std::optional<int> HandleFrcDocumentOptions(const RenderOptions& options,
                                            const std::string& documentPath) {
    if (options.listSystems) {
        // A `.frc` document holds one picture, listed under its file's name.
        const std::string name = documentPath.empty()
                                     ? std::string("built-in")
                                     : std::filesystem::path(documentPath).stem().string();
        std::printf("%s\n", zorvik::TerminalText(name).c_str());
        return kExitOk;
    }
    if (!options.systemName.empty()) {
        return UsageFailure(
            "--system: " + Named(documentPath) +
            " is a .frc picture; --system chooses among the systems of a text document");
    }
    for (const RenderOptions::Assignment& assignment : options.assignments) {
        if (assignment.name == "seed") {
            return UsageFailure("--set seed: " + Named(documentPath) +
                                " is a .frc picture, which has no stochastic rules");
        }
    }
    return std::nullopt;
}

std::optional<std::string> SaveFrcPictureText(const RenderOptions& options,
                                              const std::string& documentPath,
                                              const PictureFields& picture,
                                              const std::optional<TextDocumentOutcome>& source) {
    if (options.saveLsysPath.empty()) {
        return std::nullopt;
    }
    const std::string name = ExpandOutputName(options.saveLsysPath, documentPath);
    const bool unchanged = source && source->frcPicture && *source->frcPicture == picture;
    const std::string text =
        unchanged ? source->frcText : zorvik::document::FrcPictureText(picture);
    zorvik::AtomicFileWriter writer(name);
    if (!writer.Open() || !writer.Write(text.data(), text.size()) || !writer.Commit()) {
        return writer.Error();
    }
    return std::nullopt;
}
