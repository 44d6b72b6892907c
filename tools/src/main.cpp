// zorvik-render: draws a picture without a window and reports what was drawn.
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "PictureFiles.h"
#include "RenderOptionParser.h"
#include "RenderOptions.h"
#include "RenderStatus.h"
#include "RenderSubject.h"
#include "TextDocumentRender.h"
#include "zorvik/core/InterruptCleanup.h"
#include "zorvik/core/Messages.h"
#include "zorvik/document/CZorvikDoc.h"
#include "zorvik/document/LsysDocument.h"
#include "zorvik/engine/CLSystem.h"
#include "zorvik/engine/Picture.h"

namespace {

// Expands %n of an output name for the document; an empty name stays empty.
std::string OutputName(const std::string& pattern, const std::string& documentPath) {
    return pattern.empty() ? pattern : ExpandOutputName(pattern, documentPath);
}

// One picture: the built-in one, then the document (when documentPath is not empty), the
// settings file and the --set values; then its files are written and it is drawn. A text
// document is read by its own path, unless its system is a .frc picture in text.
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
    RenderSubject subject;
    subject.picture = zorvik::engine::FrcPicture(picture.Fields());
    subject.documentPath = documentPath;
    // A .frc picture in text is titled with its system's name, as a text system is.
    subject.titleSystemName = text ? text->systemName : std::string();
    // The record keeps the fitted start point and scale, which its files then hold.
    subject.storeFit = [&picture](const zorvik::engine::PictureEdit& edit) {
        if (edit.fields) {
            picture.m_x0 = edit.fields->m_x0;
            picture.m_y0 = edit.fields->m_y0;
            picture.m_scale = edit.fields->m_scale;
        }
        return std::optional<std::string>();
    };
    subject.saveFiles = [&]() -> std::optional<std::string> {
        if (auto error = SavePictureFiles(files, document, steps)) {
            return error;
        }
        return SaveFrcPictureText(options, documentPath, picture.Fields(), text);
    };
    return DrawSubject(options, subject);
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
