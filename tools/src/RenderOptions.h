#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "PictureFiles.h"
#include "zorvik/engine/CLSystem.h"
#include "zorvik/engine/FitPicture.h"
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
    bool showVersion = false;             // --version
    // Text documents (.lsys, .l): --list prints the names of the systems, --system NAME picks
    // one (ASCII letters without case), --save-lsys OUT writes any document as text.
    bool listSystems = false;
    std::string systemName;
    std::string saveLsysPath;

    // The documents, in the order given; each is drawn and written on its own. None: the
    // built-in picture, drawn once.
    std::vector<std::string> documents;

    // BMP export: -o OUT.bmp writes the file the program's export writes for a client area of
    // exportWidth by exportHeight pixels on a screen of exportBits bits per pixel. "-" is
    // standard output. With several documents the name holds %n (see ExpandOutputName).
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
    bool pageGiven = false;
    bool dpiGiven = false;
    bool lineWidthGiven = false;  // --line-width: PDF
    bool WritesToStandardOutput() const { return outputPath && *outputPath == "-"; }
    // --fit: before the picture is written or drawn, its start point and scale are set so that
    // it fills the --size area with margin pixels free, as the window's fit command does.
    bool fit = false;
    int fitMargin = kDefaultFitMargin;  // --margin PX
    bool fitMarginGiven = false;
    // --ini, --save-frc, --save-ini; documentPath stays empty here (see documents). The two
    // save names may hold %n as -o does.
    PictureFiles files;
};

// A usage error: one line for stderr, exit status 2.
struct UsageError {
    std::string message;
};

// One option of zorvik-render's command line: a new option is one entry of the table that
// RenderOptionTable gives, which the parser and --help both read.
//
// A long option takes its value as "--name VALUE" or "--name=VALUE"; a one-letter option as
// "-o VALUE" or "-oVALUE". The value is the next argument whatever it starts with, so "-o -"
// and "--set depth=-3" are values.
struct RenderOption {
    std::string_view name;       // "--size" or "-o"
    std::string_view alias;      // another name for the same option ("-h"), or empty
    std::string_view valueName;  // "WxH" in the help; empty for an option without a value
    std::string_view help;       // the help text; '\n' starts another line of it
    std::string_view section;    // a heading in --help before this option, or empty
    // Stores the option (value is empty for one without a value). Returns what is wrong with
    // the value; the parser puts the option's name and the value in front of it.
    std::optional<std::string> (*apply)(RenderOptions& options, const std::string& value);
};

const std::vector<RenderOption>& RenderOptionTable();

// The first line of --help, and of the message for a command line that asks for nothing.
inline constexpr char kUsageLine[] =
    "usage: zorvik-render [OPTION]... [FILE.frc|FILE.lsys|FILE.l]...";

// Applies NAME=VALUE to the picture. NAME is one of atom, fString, xString, yString, angle, x0,
// y0, scale, startAngle, depth. Strings are taken as raw bytes; numbers must be the whole value
// (no blanks, no trailing characters) and integers must fit 32 bits.
std::optional<UsageError> ApplyAssignment(const RenderOptions::Assignment& assignment,
                                          CLSystem& picture);

// An output name for one document: "%n" becomes the document's base name (its file name
// without the folder and the last extension), "%%" a single "%". Other text stays as it is.
std::string ExpandOutputName(const std::string& pattern, const std::string& documentPath);
// Whether the name holds a "%n" that ExpandOutputName replaces.
bool NamesTheDocument(const std::string& pattern);

std::string RenderUsage();
std::string RenderVersion();
