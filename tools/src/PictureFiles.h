#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "zorvik/document/DocumentFormat.h"

class CZorvikDoc;

// The document name that stands for standard input.
inline constexpr const char* kStandardInputDocument = "-";

// The bytes of the document on standard input, read at the first call and kept, since a run
// names "-" once and both the format's test and the reader need them; null with the reason in
// error when it cannot be read.
const std::string* StandardInputDocument(std::string& error);
// The bytes of a document and the format they are in, read once: the file's (or standard
// input's) bytes, told by the name first, then by the content (DocumentFormat.h). The message
// names the document when it cannot be read or is none of the formats.
struct DocumentInput {
    std::string name;  // what the messages call it: the path, or "standard input"
    const std::string* bytes = nullptr;
    DocumentFormat format = DocumentFormat::Frc;
};
std::optional<DocumentInput> ReadDocumentInput(const std::string& path, std::string& storage,
                                               std::string& error);

// The files zorvik-render reads the picture from and writes it to.
struct PictureFiles {
    std::string documentPath;  // FILE.frc (or "-"), read over the built-in picture
    // Its bytes and format, when the caller read them already (ReadDocumentInput).
    std::optional<DocumentInput> document;
    std::string settingsPath;      // --ini FILE, applied as the view's first paint does
    std::string saveDocumentPath;  // --save-frc OUT, written as Save does
    std::string saveSettingsPath;  // --save-ini OUT, the picture and the steps
};

// The view's three default steps, as a settings file gives them.
struct ViewSteps {
    std::int32_t moveStep = 1000;
    double rotateStep = 10.0;
    std::int32_t zoomStep = 1000;
};

// Reads FILE.frc into the document, then the settings file: lines 5 to 14 into the picture,
// lines 1 to 3 into the steps. Nothing of a file is applied unless it was read whole. The
// message names the file and what is wrong with it.
std::optional<std::string> LoadPictureFiles(const PictureFiles& files, CZorvikDoc& document,
                                            ViewSteps& steps);
// Writes --save-frc and --save-ini, each through the atomic writer.
std::optional<std::string> SavePictureFiles(const PictureFiles& files, CZorvikDoc& document,
                                            const ViewSteps& steps);
