#pragma once

#include <optional>
#include <string>

#include "PictureFiles.h"
#include "RenderOptions.h"
#include "zorvik/engine/PictureFields.h"

// zorvik-render's work on text documents (`.lsys` and `.l`): listing, choosing a system,
// --set depth and seed, the view --fit stores and the text --save-lsys writes. The chosen
// system's picture is then drawn by the path of every picture (DrawSubject).

// How a text document was dealt with. A system of dialect `frc` is a `.frc` picture in text:
// it comes back as the picture's fields, for the caller to treat as it treats a `.frc`
// document (the text is kept so that an unchanged picture saves as the same text).
struct TextDocumentOutcome {
    int status = 0;
    std::optional<PictureFields> frcPicture;
    std::string frcText;
    std::string systemName;  // of the system chosen, for the PDF's title
};

// The document's bytes were read already, and told to be `.lsys` text or a `.l` collection.
TextDocumentOutcome RenderTextDocument(const RenderOptions& options, const std::string& path,
                                       const DocumentInput& input);

// The options that only text documents take, for a `.frc` document (or none): --list prints
// the document's one name and ends its work, --system and --set seed are refused. The exit
// status when the document's work ends here.
std::optional<int> HandleFrcDocumentOptions(const RenderOptions& options,
                                            const std::string& documentPath);

// --save-lsys for a `.frc` picture: the text of the frc dialect, or (when the picture came from
// such a text and was not changed) that text as it was. The message on failure.
std::optional<std::string> SaveFrcPictureText(const RenderOptions& options,
                                              const std::string& documentPath,
                                              const PictureFields& picture,
                                              const std::optional<TextDocumentOutcome>& source);
