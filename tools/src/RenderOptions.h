#pragma once

#include <optional>
#include <string>
#include <vector>

#include "PictureFiles.h"
#include "zorvik/engine/CLSystem.h"
#include "zorvik/export/ImageExport.h"

// What the command line of zorvik-render asks for.
struct RenderOptions {
    struct Assignment {
        std::string name;
        std::string value;
    };

    std::vector<Assignment> assignments;  // --set NAME=VALUE, in the order given
    bool printSegments = false;           // --segments
    bool printStats = false;              // --stats
    bool showHelp = false;                // --help

    // BMP export: -o OUT.bmp writes the file the program's export writes for a client area of
    // exportWidth by exportHeight pixels on a screen of exportBits bits per pixel.
    std::optional<std::string> outputPath;  // -o
    int exportWidth = 800;                  // --size WxH, pixels
    int exportHeight = 600;
    int exportBits = 32;  // --bits, 1 to 32
    bool exportSizeGiven = false;
    bool exportBitsGiven = false;
    // The image format: --format, else the extension of -o (no extension: BMP, the format
    // -o has always written). "-o -" writes to standard output and needs --format.
    std::optional<ImageFormat> formatOption;  // --format
    ImageFormat format = ImageFormat::Bmp;    // what is written, once parsing is done
    PdfPage page;                             // --page, --dpi: PDF
    bool fit = false;  // --fit: the view fitted to the picture's box instead of its own
    bool pageGiven = false;
    bool dpiGiven = false;
    bool WritesToStandardOutput() const { return outputPath && *outputPath == "-"; }
    PictureFiles files;  // FILE.frc, --ini, --save-frc, --save-ini
};

// A usage error: one line for stderr, exit status 2.
struct UsageError {
    std::string message;
};

// Parses argv[1..]; returns the options or the first usage error found.
std::optional<UsageError> ParseRenderOptions(const std::vector<std::string>& args,
                                             RenderOptions& options);

// Applies NAME=VALUE to the picture. NAME is one of atom, fString, xString, yString, angle, x0,
// y0, scale, startAngle, depth. Strings are taken as raw bytes; numbers must be the whole value
// (no blanks, no trailing characters) and integers must fit 32 bits.
std::optional<UsageError> ApplyAssignment(const RenderOptions::Assignment& assignment,
                                          CLSystem& picture);

std::string RenderUsage();
