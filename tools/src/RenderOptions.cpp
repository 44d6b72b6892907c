#include "RenderOptions.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <filesystem>
#include <system_error>
#include <type_traits>
#include <unordered_map>
#include <utility>

#include "zorvik/core/Version.h"

namespace {

bool ParseInt32(const std::string& text, std::int32_t& value) {
    const char* first = text.data();
    const char* last = first + text.size();
    if (first != last && *first == '+') {
        ++first;
    }
    auto [end, error] = std::from_chars(first, last, value);
    return error == std::errc() && end == last && first != last;
}

bool ParseDouble(const std::string& text, double& value) {
    const char* first = text.data();
    const char* last = first + text.size();
    if (first != last && *first == '+') {
        ++first;
    }
    auto [end, error] = std::from_chars(first, last, value, std::chars_format::general);
    return error == std::errc() && end == last && first != last;
}

// WxH with two non-negative integers. A zero side is left for the export to refuse, as the
// program refuses a client area without width or height.
bool ParseSize(const std::string& text, int& width, int& height) {
    std::size_t x = text.find('x');
    if (x == std::string::npos) {
        return false;
    }
    std::int32_t w = 0;
    std::int32_t h = 0;
    if (!ParseInt32(text.substr(0, x), w) || !ParseInt32(text.substr(x + 1), h) || w < 0 || h < 0 ||
        text[0] == '+' || text[x + 1] == '+') {
        return false;
    }
    width = w;
    height = h;
    return true;
}

// What is wrong with an option's value, or nothing.
using Problem = std::optional<std::string>;

std::optional<std::string> AssignmentProblem(const RenderOptions::Assignment& assignment,
                                             CLSystem& picture);

// The seed of a text document's stochastic rules: a whole number of 32 bits without sign.
std::optional<std::string> SeedProblem(const RenderOptions::Assignment& assignment) {
    std::int64_t seed = -1;
    const char* first = assignment.value.data();
    const char* last = first + assignment.value.size();
    const auto [end, error] = std::from_chars(first, last, seed);
    if (first == last || error != std::errc() || end != last || seed < 0 || seed > UINT32_MAX) {
        return "seed is a whole number from 0 to 4294967295";
    }
    return std::nullopt;
}

// A file name option: the value must not be empty.
std::optional<std::string> TakeFileName(std::string& field, const std::string& value) {
    if (value.empty()) {
        return "needs a file name";
    }
    field = value;
    return std::nullopt;
}

const char kUsageLine[] = "usage: zorvik-render [OPTION]... [FILE.frc|FILE.lsys|FILE.l]...";

std::string HelpLine(std::string left, std::string_view help) {
    constexpr std::size_t kColumn = 20;  // where the help text of every option starts
    left = "  " + left;
    std::string text;
    if (left.size() + 2 > kColumn) {
        text = left + "\n";
        left.clear();
    }
    std::size_t start = 0;
    while (start <= help.size()) {
        std::size_t end = help.find('\n', start);
        if (end == std::string_view::npos) {
            end = help.size();
        }
        left.resize(kColumn, ' ');
        text += left;
        text += help.substr(start, end - start);
        text += '\n';
        left.clear();
        start = end + 1;
    }
    return text;
}

const RenderOption* FindOption(std::string_view name) {
    for (const RenderOption& option : RenderOptionTable()) {
        if (option.name == name || (!option.alias.empty() && option.alias == name)) {
            return &option;
        }
    }
    return nullptr;
}

struct Output {
    const char* option;
    const std::string* name;
};

// Every file a run writes is written once: two documents of one base name, or two outputs of
// one document (-o x --save-frc x), would put one file over the other. One pass over a table
// of the names written so far, so that thousands of documents are checked at once. Names are
// compared after lexical normalisation ("./a.bmp" is "a.bmp"); standard output is no file.
std::optional<UsageError> CheckDistinctOutputs(const std::vector<Output>& outputs,
                                               const std::vector<std::string>& documents) {
    struct Writer {
        const Output* output;
        const std::string* document;  // nullptr: no document
    };
    std::unordered_map<std::string, Writer> written;
    const std::size_t runs = std::max<std::size_t>(documents.size(), 1);
    for (std::size_t d = 0; d < runs; ++d) {
        const std::string* document = documents.empty() ? nullptr : &documents[d];
        for (const Output& output : outputs) {
            if (*output.name == "-") {
                continue;
            }
            const std::string file =
                document ? ExpandOutputName(*output.name, *document) : *output.name;
            const std::string key = std::filesystem::path(file).lexically_normal().string();
            const auto [at, added] = written.try_emplace(key, Writer{&output, document});
            if (added) {
                continue;
            }
            const Writer& first = at->second;
            if (first.output != &output) {
                return UsageError{std::string(first.output->option) + " '" + *first.output->name +
                                  "' and " + output.option + " '" + *output.name +
                                  "' would both write '" + file + "'"};
            }
            return UsageError{std::string(output.option) + " '" + *output.name + "': '" +
                              *first.document + "' and '" + *document + "' would both write '" +
                              file + "'"};
        }
    }
    return std::nullopt;
}

// The checks that look at the whole command line, after every option was read.
std::optional<UsageError> CheckCombination(const RenderOptions& options) {
    if (options.showHelp || options.showVersion) {
        return std::nullopt;
    }
    if (options.exportSizeGiven && !options.outputPath && !options.fit) {
        return UsageError{
            "--size describes the BMP export or the fit's area and needs -o or --fit"};
    }
    if (options.exportBitsGiven && !options.outputPath) {
        return UsageError{"--bits describes the BMP export and needs -o"};
    }
    if (options.fitMarginGiven && !options.fit) {
        return UsageError{"--margin is the fit's margin and needs --fit"};
    }
    const bool toStandardOutput = options.outputPath && *options.outputPath == "-";
    if (toStandardOutput && options.printSegments) {
        return UsageError{"-o - and --segments both write to standard output"};
    }
    std::vector<Output> outputs;
    if (options.outputPath) {
        outputs.push_back({"-o", &*options.outputPath});
    }
    if (!options.files.saveDocumentPath.empty()) {
        outputs.push_back({"--save-frc", &options.files.saveDocumentPath});
    }
    if (!options.files.saveSettingsPath.empty()) {
        outputs.push_back({"--save-ini", &options.files.saveSettingsPath});
    }
    if (!options.saveLsysPath.empty()) {
        outputs.push_back({"--save-lsys", &options.saveLsysPath});
    }
    if (outputs.empty() && !options.printSegments && !options.printStats && !options.listSystems) {
        return UsageError{std::string("nothing to do: ") + kUsageLine +
                          " with -o, --segments, --stats, --list, --save-frc, --save-ini or "
                          "--save-lsys"};
    }
    if ((options.listSystems || !options.systemName.empty()) && options.documents.empty()) {
        return UsageError{
            "--list and --system concern the systems of a document, and none is "
            "given"};
    }
    const std::size_t documents = options.documents.size();
    const std::size_t fromStandardInput = static_cast<std::size_t>(
        std::count(options.documents.begin(), options.documents.end(), kStandardInputDocument));
    if (fromStandardInput > 1) {
        return UsageError{"standard input ('-') can be read as one document only"};
    }
    if (documents > 1 && options.printSegments) {
        return UsageError{"--segments prints one picture, got " + std::to_string(documents) +
                          " documents"};
    }
    for (const Output& output : outputs) {
        const std::string& name = *output.name;
        const std::string named = std::string(output.option) + " '" + name + "'";
        if (std::string_view(output.option) != "-o" && name == "-") {
            return UsageError{named + ": only -o writes to standard output"};
        }
        if (NamesTheDocument(name) && documents == 0) {
            return UsageError{named +
                              ": %n stands for a document's name, but no document is given"};
        }
        if (documents > 1 && !NamesTheDocument(name)) {
            return UsageError{named + ": with " + std::to_string(documents) +
                              " documents the name needs %n, the document's base name"};
        }
        if (fromStandardInput > 0 && NamesTheDocument(name)) {
            return UsageError{named + ": standard input ('-') has no name for %n"};
        }
    }
    return CheckDistinctOutputs(outputs, options.documents);
}

// The format of -o and the options that fit it, decided before anything is drawn or written.
std::optional<UsageError> ResolveImageFormat(RenderOptions& options) {
    if (options.showHelp || options.showVersion) {
        return std::nullopt;
    }
    if (!options.outputPath) {
        if (options.formatOption || options.pageGiven || options.dpiGiven ||
            options.lineWidthGiven) {
            return UsageError{
                "--format, --page, --dpi and --line-width describe the image export and need -o"};
        }
        return std::nullopt;
    }
    const std::string& path = *options.outputPath;
    if (options.formatOption) {
        options.format = *options.formatOption;
    } else if (options.WritesToStandardOutput()) {
        return UsageError{"-o - writes to standard output and needs --format (" +
                          KnownImageFormats() + ")"};
    } else {
        bool hasExtension = false;
        const std::optional<ImageFormat> format = ImageFormatFromPath(path, hasExtension);
        if (hasExtension && !format) {
            return UsageError{"-o '" + path + "': unknown image format '" +
                              path.substr(path.rfind('.') + 1) + "'; the known ones are " +
                              KnownImageFormats() + " (or give --format)"};
        }
        options.format = format.value_or(ImageFormat::Bmp);
    }
    const bool pdf = options.format == ImageFormat::Pdf;
    const bool vector = pdf || options.format == ImageFormat::Svg;
    if (std::string epochError; pdf && !SourceDateEpoch(&epochError) && !epochError.empty()) {
        return UsageError{epochError};
    }
    if (pdf && options.exportSizeGiven) {
        return UsageError{"--size does not apply to PDF: the page gives the size (--page)"};
    }
    if (vector && options.exportBitsGiven) {
        return UsageError{"--bits applies to BMP and PNG only"};
    }
    if (!pdf && options.pageGiven) {
        return UsageError{"--page applies to PDF only"};
    }
    if (!pdf && options.lineWidthGiven) {
        return UsageError{"--line-width applies to PDF only"};
    }
    if (options.dpiGiven && !pdf && options.format != ImageFormat::Png) {
        return UsageError{"--dpi applies to PDF and PNG only"};
    }
    if (!pdf && (options.exportWidth == 0 || options.exportHeight == 0)) {
        return UsageError{"cannot export '" + path + "': the picture area is " +
                          std::to_string(options.exportWidth) + " by " +
                          std::to_string(options.exportHeight) +
                          " pixels: an image needs at least one pixel each way"};
    }
    return std::nullopt;
}

}  // namespace

const std::vector<RenderOption>& RenderOptionTable() {
    static const std::vector<RenderOption> table = {
        {"--set", "", "NAME=VALUE",
         "change one parameter (repeatable, applied in order); NAME is one of\n"
         "atom, fString, xString, yString (raw bytes), angle, startAngle\n"
         "(numbers), x0, y0, scale, depth (32-bit integers); a text\n"
         "document takes depth and seed (0 to 4294967295)",
         "",
         [](RenderOptions& o, const std::string& value) -> Problem {
             std::size_t equals = value.find('=');
             if (equals == std::string::npos || equals == 0) {
                 return "needs NAME=VALUE";
             }
             RenderOptions::Assignment assignment{value.substr(0, equals),
                                                  value.substr(equals + 1)};
             // A bad value is a usage error whatever the files hold, so it is tried at once.
             CLSystem trial;
             std::optional<std::string> problem = SeedProblem(assignment);
             if (assignment.name != "seed") {
                 problem = AssignmentProblem(assignment, trial);
             }
             if (problem) {
                 return problem;
             }
             o.assignments.push_back(std::move(assignment));
             return std::nullopt;
         }},
        {"--segments", "", "", "print every segment drawn as 'x1 y1 x2 y2' in logical units", "",
         [](RenderOptions& o, const std::string&) -> Problem {
             o.printSegments = true;
             return std::nullopt;
         }},
        {"--stats", "", "", "print the segment count, the bounding box and the time taken", "",
         [](RenderOptions& o, const std::string&) -> Problem {
             o.printStats = true;
             return std::nullopt;
         }},
        {"--ini", "", "FILE",
         "apply a settings file as the program's first paint does: lines 5\n"
         "to 14 to the picture, lines 1 to 3 to the steps",
         "",
         [](RenderOptions& o, const std::string& value) {
             return TakeFileName(o.files.settingsPath, value);
         }},
        {"--save-frc", "", "OUT", "write the picture as a document file, as Save does", "",
         [](RenderOptions& o, const std::string& value) {
             return TakeFileName(o.files.saveDocumentPath, value);
         }},
        {"--save-ini", "", "OUT",
         "write a settings file of the picture and the steps (1000, 10,\n"
         "1000 unless --ini gave them)",
         "",
         [](RenderOptions& o, const std::string& value) {
             return TakeFileName(o.files.saveSettingsPath, value);
         }},
        {"--help", "-h", "", "show this text", "",
         [](RenderOptions& o, const std::string&) -> Problem {
             o.showHelp = true;
             return std::nullopt;
         }},
        {"--version", "", "", "show the version", "",
         [](RenderOptions& o, const std::string&) -> Problem {
             o.showVersion = true;
             return std::nullopt;
         }},
        {"-o", "", "OUT.bmp",
         "write the picture as the program's BMP export does for a\n"
         "client area of --size on a screen of --bits; OUT.png, OUT.svg\n"
         "and OUT.pdf give those formats (the extension in any case;\n"
         "none: BMP); - is standard output and needs --format",
         "Image export:",
         [](RenderOptions& o, const std::string& value) -> Problem {
             if (value.empty()) {
                 return "needs a file name";
             }
             o.outputPath = value;
             return std::nullopt;
         }},
        {"--size", "", "WxH", "the client area in pixels (default 800x600)", "",
         [](RenderOptions& o, const std::string& value) -> Problem {
             if (!ParseSize(value, o.exportWidth, o.exportHeight)) {
                 return "needs WxH with two whole numbers";
             }
             o.exportSizeGiven = true;
             return std::nullopt;
         }},
        {"--bits", "", "N", "the screen's bits per pixel, 1 to 32 (default 32)", "",
         [](RenderOptions& o, const std::string& value) -> Problem {
             std::int32_t bits = 0;
             if (!ParseInt32(value, bits) || bits < 1 || bits > 32) {
                 return "needs a depth from 1 to 32";
             }
             o.exportBits = bits;
             o.exportBitsGiven = true;
             return std::nullopt;
         }},
        {"--format", "", "F",
         "bmp, png, svg or pdf, whatever the name of -o says. PNG: 8-bit\n"
         "grey (1-bit at --bits 1), the picture's fields in a text chunk;\n"
         "SVG and PDF: vector paths of what the grid of pixels can show",
         "",
         [](RenderOptions& o, const std::string& value) -> Problem {
             o.formatOption = ImageFormatFromName(value);
             if (!o.formatOption) {
                 return "needs one of " + KnownImageFormats();
             }
             return std::nullopt;
         }},
        {"--page", "", "P", "the PDF's page: A4 (default), Letter or WxHmm; 10 mm margins", "",
         [](RenderOptions& o, const std::string& value) -> Problem {
             if (!ParsePageSize(value, o.page)) {
                 return "needs A4, Letter or WxHmm";
             }
             o.pageGiven = true;
             return std::nullopt;
         }},
        {"--dpi", "", "N",
         "the PDF's grid, pixels per inch, 1 to 100000 (default 1200);\n"
         "for a PNG the density its pHYs chunk states (none by default)",
         "",
         [](RenderOptions& o, const std::string& value) -> Problem {
             std::int32_t dpi = 0;
             if (!ParseInt32(value, dpi) || dpi < 1 || dpi > 100000) {
                 return "needs a resolution from 1 to 100000";
             }
             o.page.dpi = dpi;
             o.dpiGiven = true;
             return std::nullopt;
         }},
        {"--line-width", "", "PT", "the PDF's lines, in points, above 0 and up to 72 (default 0.5)",
         "",
         [](RenderOptions& o, const std::string& value) -> Problem {
             double width = 0;
             const char* end = value.data() + value.size();
             const auto [stop, problem] = std::from_chars(value.data(), end, width);
             constexpr double kWidestPoints = 72;
             if (problem != std::errc() || stop != end || value.empty() || !(width > 0) ||
                 width > kWidestPoints) {
                 return "needs a width in points above 0 and up to 72";
             }
             o.page.lineWidthPt = width;
             o.lineWidthGiven = true;
             return std::nullopt;
         }},
        {"--fit", "", "",
         "set x0, y0 and scale so that the whole picture fills the --size\n"
         "area, centred, as the window's \"По размеру окна\" does; before\n"
         "anything is written or drawn",
         "Fit:",
         [](RenderOptions& o, const std::string&) -> Problem {
             o.fit = true;
             return std::nullopt;
         }},
        {"--margin", "", "PX", "the pixels the fit leaves free on every side (default 8)", "",
         [](RenderOptions& o, const std::string& value) -> Problem {
             std::int32_t margin = 0;
             if (!ParseInt32(value, margin) || margin < 0 || margin > 100000) {
                 return "needs a whole number of pixels from 0 to 100000";
             }
             o.fitMargin = margin;
             o.fitMarginGiven = true;
             return std::nullopt;
         }},
        {"--list", "", "", "print the names of the document's systems, one a line",
         "Text documents:",
         [](RenderOptions& o, const std::string&) -> Problem {
             o.listSystems = true;
             return std::nullopt;
         }},
        {"--system", "", "NAME",
         "draw the system of this name (ASCII letters in any case) of an\n"
         ".lsys or .l document; the first one without it",
         "",
         [](RenderOptions& o, const std::string& value) -> Problem {
             if (value.empty()) {
                 return "needs a name";
             }
             o.systemName = value;
             return std::nullopt;
         }},
        {"--save-lsys", "", "OUT",
         "write the document as .lsys text after --set and --fit; a .frc\n"
         "picture as text of the frc dialect, which draws the same pixels",
         "",
         [](RenderOptions& o, const std::string& value) {
             return TakeFileName(o.saveLsysPath, value);
         }},
    };
    return table;
}

std::string RenderUsage() {
    std::string text = std::string(kUsageLine) +
                       "\n"
                       "Draws a picture without a window, from the built-in snowflake changed by "
                       "the options.\n"
                       "For each document the picture is the built-in one, then FILE.frc, then "
                       "--ini, then each --set.\n"
                       "\n" +
                       HelpLine("FILE.frc",
                                "start from the picture of this document file (or of a\n"
                                "PNG the image export wrote); - reads it from standard\n"
                                "input; several documents are drawn one after another") +
                       HelpLine("FILE.lsys, FILE.l",
                                "an L-system text document or a .l collection: its first\n"
                                "system (or --system), in its view: or fitted to --size");
    for (const RenderOption& option : RenderOptionTable()) {
        if (!option.section.empty()) {
            text += "\n" + std::string(option.section) + "\n";
        }
        std::string left(option.name);
        if (!option.alias.empty()) {
            left = std::string(option.alias) + ", " + left;
        }
        if (!option.valueName.empty()) {
            left += " " + std::string(option.valueName);
        }
        text += HelpLine(left, option.help);
    }
    text +=
        "\n"
        "A long option takes its value as --name VALUE or --name=VALUE; -- ends the options.\n"
        "In the names of -o and the --save options, %n stands for the document's base name\n"
        "(a.frc gives a) and %% for %; with several documents every output name needs %n.\n"
        "\n"
        "Examples:\n"
        "  zorvik-render --set depth=6 -o snowflake.bmp\n"
        "  zorvik-render star.frc --size=1920x1080 -o star.bmp\n"
        "  zorvik-render drawings/*.frc -o 'pictures/%n.bmp'\n"
        "  zorvik-render star.frc --ini fract.ini --stats\n"
        "  zorvik-render --set atom=F --set depth=0 --segments\n"
        "  zorvik-render star.frc -o - --format bmp > star.bmp\n"
        "  zorvik-render --set depth=7 --fit --size 1024x768 -o deep.png\n"
        "  zorvik-render --set depth=11 --fit -o snowflake.svg\n"
        "  zorvik-render star.frc --size 30000x30000 -o poster.png\n"
        "  zorvik-render star.frc --page Letter --dpi 600 -o star.pdf\n"
        "  zorvik-render --set depth=7 --fit --size 1024x768 -o deep.bmp\n"
        "  zorvik-render plants.lsys --list\n"
        "  zorvik-render plants.lsys --system 'Plant e' --set seed=7 --stats\n"
        "  zorvik-render star.frc --save-lsys star.lsys\n"
        "\n"
        "Exit status: 0 on success, 1 when a file cannot be read or written, 2 on a usage "
        "error.\n";
    return text;
}

std::string RenderVersion() {
    return std::string("zorvik-render ") + zorvik::kVersion + "\n";
}

bool NamesTheDocument(const std::string& pattern) {
    for (std::size_t i = 0; i + 1 < pattern.size(); ++i) {
        if (pattern[i] == '%') {
            if (pattern[i + 1] == 'n') {
                return true;
            }
            ++i;  // "%%" is a "%", and the character after it is not read again
        }
    }
    return false;
}

std::string ExpandOutputName(const std::string& pattern, const std::string& documentPath) {
    std::string base = std::filesystem::path(documentPath).stem().string();
    std::string name;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] == '%' && i + 1 < pattern.size() &&
            (pattern[i + 1] == 'n' || pattern[i + 1] == '%')) {
            name += pattern[i + 1] == 'n' ? base : "%";
            ++i;
        } else {
            name += pattern[i];
        }
    }
    return name;
}

std::optional<UsageError> ParseRenderOptions(const std::vector<std::string>& args,
                                             RenderOptions& options) {
    bool optionsEnded = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (!optionsEnded && arg == "--") {
            optionsEnded = true;
            continue;
        }
        // "-" alone is standard input, a document as any other.
        if (optionsEnded || (!arg.empty() && arg[0] != '-') || arg == kStandardInputDocument) {
            options.documents.push_back(arg);
            continue;
        }
        if (arg.empty()) {
            return UsageError{"an empty argument is neither an option nor a document"};
        }
        // "--name=value", "--name", "-xvalue" or "-x".
        const bool isLong = arg.rfind("--", 0) == 0;
        std::size_t nameEnd = isLong ? arg.find('=') : std::min<std::size_t>(2, arg.size());
        const std::string name = arg.substr(0, nameEnd);
        const RenderOption* option = FindOption(name);
        if (!option || (option->valueName.empty() && !isLong && arg.size() > 2)) {
            return UsageError{"unknown option '" + arg + "'"};
        }
        std::string value;
        const bool inlineValue = nameEnd != std::string::npos && nameEnd < arg.size();
        if (option->valueName.empty()) {
            if (inlineValue) {
                return UsageError{name + " takes no value, got '" + arg + "'"};
            }
        } else if (inlineValue) {
            value = arg.substr(isLong ? nameEnd + 1 : nameEnd);
        } else if (i + 1 < args.size()) {
            value = args[++i];
        } else {
            return UsageError{name + " needs " + std::string(option->valueName)};
        }
        if (std::optional<std::string> problem = option->apply(options, value)) {
            return UsageError{name + " '" + value + "': " + *problem};
        }
    }
    if (auto error = CheckCombination(options)) {
        return error;
    }
    return ResolveImageFormat(options);
}

namespace {

// What is wrong with NAME=VALUE, or nothing when it was applied to the picture.
std::optional<std::string> AssignmentProblem(const RenderOptions::Assignment& assignment,
                                             CLSystem& picture) {
    const std::string& name = assignment.name;
    const std::string& text = assignment.value;
    const PictureFieldInfo* field = FindPictureField(name);
    if (!field) {
        return "unknown parameter '" + name + "'";
    }
    PictureFields& fields = picture;
    return VisitPictureField(*field, fields, [&](auto& member) -> Problem {
        using Value = std::remove_reference_t<decltype(member)>;
        if constexpr (std::is_same_v<Value, CString>) {
            member = CString(text);  // raw bytes
        } else if constexpr (std::is_same_v<Value, double>) {
            if (!ParseDouble(text, member)) {
                return name + " is not a number";
            }
        } else if (!ParseInt32(text, member)) {
            return name + " is not a 32-bit integer";
        }
        return std::nullopt;
    });
}

}  // namespace

std::optional<UsageError> ApplyAssignment(const RenderOptions::Assignment& assignment,
                                          CLSystem& picture) {
    if (std::optional<std::string> problem = AssignmentProblem(assignment, picture)) {
        return UsageError{"--set '" + assignment.name + "=" + assignment.value + "': " + *problem};
    }
    return std::nullopt;
}
