#pragma once

#include <cstdint>
#include <optional>
#include <string>

class CZorvikDoc;

// The document name that stands for standard input.
inline constexpr const char* kStandardInputDocument = "-";

// The bytes of the document on standard input, read at the first call and kept, since a run
// names "-" once and both the format's test and the reader need them; null with the reason in
// error when it cannot be read.
const std::string* StandardInputDocument(std::string& error);
// True when path is "-" and standard input holds the text of L-systems.
bool IsTextOnStandardInput(const std::string& path);

// The files zorvik-render reads the picture from and writes it to.
struct PictureFiles {
    std::string documentPath;      // FILE.frc (or "-"), read over the built-in picture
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
