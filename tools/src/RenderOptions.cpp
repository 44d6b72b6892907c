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
           "BMP export:\n"
           "  -o OUT.bmp        write the picture as the program's BMP export does for a\n"
           "                    client area of --size on a screen of --bits\n"
           "  --size WxH        the client area in pixels (default 800x600)\n"
           "  --bits N          the screen's bits per pixel, 1 to 32 (default 32)\n"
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
    return std::nullopt;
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
