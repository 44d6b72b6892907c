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
        } else if (std::string fileError;
                   TakePictureFileOption(args, i, options.files, fileError)) {
            if (!fileError.empty()) {
                return UsageError{fileError};
            }
        } else {
            return UsageError{"unknown argument '" + arg + "'"};
        }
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
