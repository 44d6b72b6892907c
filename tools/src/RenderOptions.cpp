#include "RenderOptions.h"

#include <charconv>
#include <cstdint>
#include <system_error>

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

UsageError BadNumber(const RenderOptions::Assignment& assignment, const char* kind) {
    return {"--set " + assignment.name + ": '" + assignment.value + "' is not " + kind};
}

// The format of -o and the options that fit it, decided before anything is drawn or written.
std::optional<UsageError> ResolveImageFormat(RenderOptions& options) {
    if (!options.outputPath) {
        if (options.formatOption || options.pageGiven || options.dpiGiven || options.fit) {
            return UsageError{
                "--format, --fit, --page and --dpi describe the image export and need -o"};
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
    if (pdf && options.exportSizeGiven) {
        return UsageError{"--size does not apply to PDF: the page gives the size (--page)"};
    }
    if (vector && options.exportBitsGiven) {
        return UsageError{"--bits applies to BMP and PNG only"};
    }
    if (!pdf && (options.pageGiven || options.dpiGiven)) {
        return UsageError{"--page and --dpi apply to PDF only"};
    }
    if (!pdf && (options.exportWidth == 0 || options.exportHeight == 0)) {
        return UsageError{"cannot export '" + path + "': the picture area is " +
                          std::to_string(options.exportWidth) + " by " +
                          std::to_string(options.exportHeight) +
                          " pixels: an image needs at least one pixel each way"};
    }
    if (options.WritesToStandardOutput() && options.printSegments) {
        return UsageError{"-o - fills standard output with the image: --segments cannot go there"};
    }
    return std::nullopt;
}

}  // namespace

std::string RenderUsage() {
    return "usage: zorvik-render [FILE.frc] [options]\n"
           "Draws a picture without a window, from the built-in snowflake changed by the options.\n"
           "The picture is the built-in one, then FILE.frc, then --ini, then each --set.\n"
           "\n"
           "  --set NAME=VALUE  change one parameter (repeatable, applied in order); NAME is one "
           "of\n"
           "                    atom, fString, xString, yString (raw bytes), angle, startAngle\n"
           "                    (numbers), x0, y0, scale, depth (32-bit integers)\n"
           "  --segments        print every segment drawn as 'x1 y1 x2 y2' in logical units\n"
           "  --stats           print the segment count, the bounding box and the time taken\n" +
           PictureFilesUsage() +
           "  --help            show this text\n"
           "\n"
           "Image export:\n"
           "  -o OUT.bmp        write the picture as the program's BMP export does for a\n"
           "                    client area of --size on a screen of --bits\n"
           "  -o OUT.png|svg|pdf  the same picture as PNG (8-bit grey, 1-bit at --bits 1, the\n"
           "                    picture's fields in a text chunk), SVG or PDF; the format comes\n"
           "                    from the extension (any case; none: BMP)\n"
           "  -o -              write to standard output (needs --format)\n"
           "  --format F        bmp, png, svg or pdf, whatever the name says\n"
           "  --size WxH        the client area in pixels (default 800x600): BMP, PNG, SVG\n"
           "  --bits N          the screen's bits per pixel, 1 to 32 (default 32): BMP, PNG\n"
           "  --fit             fit the whole picture into the image (its box, centred)\n"
           "                    instead of the view of its start point and scale\n"
           "  --page P          PDF page: A4 (default), Letter or WxHmm; a 10 mm margin\n"
           "  --dpi N           PDF: the resolution whose pixels bound the detail (default 1200)\n"
           "\n"
           "Exit status: 0 on success, 1 when a file cannot be read or written, 2 on a usage "
           "error.\n";
}

std::optional<UsageError> ParseRenderOptions(const std::vector<std::string>& args,
                                             RenderOptions& options) {
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        auto nextValue = [&]() -> std::optional<std::string> {
            if (i + 1 >= args.size()) {
                return std::nullopt;
            }
            return args[++i];
        };
        if (arg == "--help" || arg == "-h") {
            options.showHelp = true;
        } else if (arg == "--segments") {
            options.printSegments = true;
        } else if (arg == "--stats") {
            options.printStats = true;
        } else if (arg == "--set" || arg.rfind("--set=", 0) == 0) {
            std::optional<std::string> text;
            if (arg == "--set") {
                text = nextValue();
            } else {
                text = arg.substr(6);
            }
            if (!text) {
                return UsageError{"--set needs NAME=VALUE"};
            }
            std::size_t equals = text->find('=');
            if (equals == std::string::npos || equals == 0) {
                return UsageError{"--set needs NAME=VALUE, got '" + *text + "'"};
            }
            options.assignments.push_back({text->substr(0, equals), text->substr(equals + 1)});
        } else if (arg == "-o") {
            std::optional<std::string> path = nextValue();
            if (!path || path->empty()) {
                return UsageError{"-o needs a file name"};
            }
            options.outputPath = *path;
        } else if (arg == "--size") {
            std::optional<std::string> size = nextValue();
            if (!size || !ParseSize(*size, options.exportWidth, options.exportHeight)) {
                return UsageError{"--size needs WxH with two whole numbers, got '" +
                                  size.value_or("") + "'"};
            }
            options.exportSizeGiven = true;
        } else if (arg == "--bits") {
            std::optional<std::string> bits = nextValue();
            std::int32_t value = 0;
            if (!bits || !ParseInt32(*bits, value) || value < 1 || value > 32) {
                return UsageError{"--bits needs a depth from 1 to 32, got '" + bits.value_or("") +
                                  "'"};
            }
            options.exportBits = value;
            options.exportBitsGiven = true;
        } else if (arg == "--format") {
            std::optional<std::string> name = nextValue();
            options.formatOption = name ? ImageFormatFromName(*name) : std::nullopt;
            if (!options.formatOption) {
                return UsageError{"--format needs one of " + KnownImageFormats() + ", got '" +
                                  name.value_or("") + "'"};
            }
        } else if (arg == "--fit") {
            options.fit = true;
        } else if (arg == "--page") {
            std::optional<std::string> page = nextValue();
            if (!page || !ParsePageSize(*page, options.page)) {
                return UsageError{"--page needs A4, Letter or WxHmm, got '" + page.value_or("") +
                                  "'"};
            }
            options.pageGiven = true;
        } else if (arg == "--dpi") {
            std::optional<std::string> dpi = nextValue();
            std::int32_t value = 0;
            if (!dpi || !ParseInt32(*dpi, value) || value < 1 || value > 100000) {
                return UsageError{"--dpi needs a resolution from 1 to 100000, got '" +
                                  dpi.value_or("") + "'"};
            }
            options.page.dpi = value;
            options.dpiGiven = true;
        } else if (std::string fileError;
                   TakePictureFileOption(args, i, options.files, fileError)) {
            if (!fileError.empty()) {
                return UsageError{fileError};
            }
        } else {
            return UsageError{"unknown argument '" + arg + "'"};
        }
    }
    if ((options.exportSizeGiven || options.exportBitsGiven) && !options.outputPath) {
        return UsageError{"--size and --bits describe the BMP export and need -o"};
    }
    return ResolveImageFormat(options);
}

std::optional<UsageError> ApplyAssignment(const RenderOptions::Assignment& assignment,
                                          CLSystem& picture) {
    const std::string& name = assignment.name;
    const std::string& text = assignment.value;
    auto integer = [&](std::int32_t& field) -> std::optional<UsageError> {
        if (!ParseInt32(text, field)) {
            return BadNumber(assignment, "a 32-bit integer");
        }
        return std::nullopt;
    };
    auto number = [&](double& field) -> std::optional<UsageError> {
        if (!ParseDouble(text, field)) {
            return BadNumber(assignment, "a number");
        }
        return std::nullopt;
    };
    if (name == "atom") {
        picture.SetAtom(CString(text));
    } else if (name == "fString") {
        picture.SetFString(CString(text));
    } else if (name == "xString") {
        picture.SetXString(CString(text));
    } else if (name == "yString") {
        picture.SetYString(CString(text));
    } else if (name == "angle") {
        return number(picture.m_angle);
    } else if (name == "startAngle") {
        return number(picture.m_startAngle);
    } else if (name == "x0") {
        return integer(picture.m_x0);
    } else if (name == "y0") {
        return integer(picture.m_y0);
    } else if (name == "scale") {
        return integer(picture.m_scale);
    } else if (name == "depth") {
        return integer(picture.m_depth);
    } else {
        return UsageError{"--set: unknown parameter '" + name + "'"};
    }
    return std::nullopt;
}
