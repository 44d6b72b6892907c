#include "TextDocumentRender.h"

#include <charconv>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <system_error>

#include "PictureFiles.h"
#include "RenderStatus.h"
#include "RenderSubject.h"
#include "zorvik/core/AtomicFileWriter.h"
#include "zorvik/core/TextExcerpt.h"
#include "zorvik/document/LsysDocument.h"
#include "zorvik/engine/Picture.h"

namespace {

using zorvik::document::LsysDocument;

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

// The message on failure.
std::optional<std::string> WriteText(const std::string& path, const std::string& text) {
    zorvik::AtomicFileWriter writer(path);
    if (!writer.Open() || !writer.Write(text.data(), text.size()) || !writer.Commit()) {
        return writer.Error();
    }
    return std::nullopt;
}

// The chosen system's picture, in the document's `view:` (or fitted to the --size area
// without one), drawn by the one path of every picture. --fit sets the view, as the window's
// fit command does: the text written keeps it.
int RenderSystem(const RenderOptions& options, LsysDocument& document, std::size_t index,
                 const std::string& path) {
    const zorvik::engine::SystemDefinition& definition = document.Systems()[index];
    // The system's measure, taken once for its fit and its statistics.
    const zorvik::engine::PictureChoice chosen = zorvik::engine::ChoosePicture(
        definition, nullptr, definition.view, std::make_shared<zorvik::engine::PictureCache>());
    if (chosen.error) {
        return RenderFailure(DescribeOutcome(*chosen.error, Named(path)));
    }
    RenderSubject subject;
    subject.picture = chosen.picture;
    subject.documentPath = path;
    subject.systemName = definition.name;
    subject.titleSystemName = definition.name;
    if (document.Systems().size() + document.BadEntries().size() > 1) {
        subject.failureSystemName = definition.name;
    }
    subject.storeFit = [&document, index](const zorvik::engine::PictureEdit& edit) {
        return edit.view ? document.SetView(index, *edit.view) : std::nullopt;
    };
    if (!options.saveLsysPath.empty()) {
        subject.saveFiles = [&options, &document, &path]() {
            return WriteText(ExpandOutputName(options.saveLsysPath, path), document.Text());
        };
    }
    return DrawSubject(options, subject);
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
