/*
 * Converts between a 14-line settings text and a SettingsValues, which holds three step sizes and
 * the fields of a picture. Reading splits the text, parses each line into the variable that a
 * layout table assigns to it, and stops at the first bad line; ReadSettingsFile adds the file
 * access and the path in the message. Writing first refuses strings that would break the line
 * structure, then formats the values in the same line order and passes them to an atomic writer.
 * The last two functions carry the values to and from a CLSystem.
 */
#include "zorvik/document/SettingsFile.h"

#include <charconv>
#include <filesystem>
#include <locale>
#include <sstream>
#include <system_error>
#include <type_traits>
#include <utility>
#include <vector>

#include "zorvik/core/AtomicFileWriter.h"
#include "zorvik/core/FileBytes.h"
#include "zorvik/core/Messages.h"
#include "zorvik/core/TextExcerpt.h"
#include "zorvik/engine/CLSystem.h"

namespace {

constexpr int kLineCount = 14;

// Splits the text at LF; CRs right before a line end belong to the line end. A line end after
// the last line does not start another one.
std::vector<std::string_view> SplitLines(std::string_view text, std::size_t wanted) {
    // The views point into the caller's text, which must outlive them. Text beyond the wanted
    // number of lines is not looked at.
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    // Empty text gives no lines, while an empty line between two others is kept: "a\n\nb" gives
    // "a", "" and "b".
    while (start < text.size() && lines.size() < wanted) {
        std::size_t end = text.find('\n', start);
        const bool lastPiece = end == std::string_view::npos;
        if (lastPiece) {
            end = text.size();
        }
        std::string_view line = text.substr(start, end - start);
        // A CR is never part of a value at its end: otherwise a value read from "a\r\r\n"
        // would be written as "a\r\n" and read back as "a".
        while (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        lines.push_back(line);
        start = end + 1;
        if (lastPiece) {
            break;
        }
    }
    return lines;
}

std::string_view TrimBlanks(std::string_view text) {
    constexpr std::string_view kBlanks = " \t";
    std::size_t first = text.find_first_not_of(kBlanks);
    // A line of blanks alone becomes empty, which ParseNumber then rejects.
    if (first == std::string_view::npos) {
        return {};
    }
    std::size_t last = text.find_last_not_of(kBlanks);
    return text.substr(first, last - first + 1);
}

// The whole trimmed line must be the number: from_chars takes no '+', a text stream does.
template <typename Number>
bool ParseNumber(std::string_view line, Number& value) {
    std::string_view text = TrimBlanks(line);
    // One '+' is dropped unless a '-' follows, so "+5" reads as 5, while "+-5", "++5" and a lone
    // "+" still reach from_chars with a '+' and fail.
    if (text.size() > 1 && text.front() == '+' && text[1] != '-') {
        text.remove_prefix(1);
    }
    if (text.empty()) {
        return false;
    }
    const char* first = text.data();
    const char* last = first + text.size();
    std::from_chars_result result{};
    if constexpr (std::is_floating_point_v<Number>) {
        result = std::from_chars(first, last, value, std::chars_format::general);
    } else {
        result = std::from_chars(first, last, value);
    }
    // Both tests are needed: "12abc" parses without an error but stops at the 'a', and 3000000000
    // consumes every digit but is out of range for a 32-bit integer.
    return result.ec == std::errc() && result.ptr == last;
}

// The line number counts from 1 and is given both as a field and in the message.
SettingsReadResult Failure(int line, std::string message) {
    SettingsReadResult result;
    result.failedLine = line;
    result.error = zorvik::LocalizedMessage("line %1: %2", {std::to_string(line), message});
    return result;
}

}  // namespace

SettingsReadResult ParseSettingsText(std::string_view text) {
    // Values are gathered in a local and handed over only once all lines have passed, so a failure
    // returns none of the values read before it.
    const std::vector<std::string_view> lines = SplitLines(text, kLineCount);
    SettingsValues v;
    // Each line in the file's order, so that the first line that fails is the one reported.
    struct Line {
        // At most one of the three pointers is set, and it selects how the line is parsed. With
        // none set the line must exist, but its content is ignored.
        std::int32_t* integer = nullptr;
        double* real = nullptr;
        CString* string = nullptr;
    };
    // Lines 1 to 3 are the steps, line 4 is "endl" when the program wrote it (whatever it
    // holds has no effect), and the picture's fields take the lines the field table gives.
    Line layout[kLineCount] = {
        {&v.moveStep, nullptr, nullptr},
        {nullptr, &v.rotateStep, nullptr},
        {&v.zoomStep, nullptr, nullptr},
        {},
    };
    for (const PictureFieldInfo& field : kPictureFields) {
        Line& line = layout[field.iniLine - 1];
        // The layout keeps addresses inside v, so v must stay in place until the parsing loop has
        // ended.
        VisitPictureField(field, v.picture, [&line](auto& value) {
            using Value = std::remove_reference_t<decltype(value)>;
            if constexpr (std::is_same_v<Value, CString>) {
                line.string = &value;
            } else if constexpr (std::is_same_v<Value, double>) {
                line.real = &value;
            } else {
                line.integer = &value;
            }
        });
    }
    for (int i = 0; i < kLineCount; ++i) {
        const int number = i + 1;
        if (static_cast<std::size_t>(i) >= lines.size()) {
            return Failure(number, zorvik::LocalizedMessage("the file ends after %1 of 14 lines",
                                                            {std::to_string(lines.size())}));
        }
        const std::string_view line = lines[static_cast<std::size_t>(i)];
        const Line& kind = layout[i];
        if (kind.integer && !ParseNumber(line, *kind.integer)) {
            return Failure(number, zorvik::LocalizedMessage("'%1' is not a 32-bit integer",
                                                            {zorvik::Excerpt(line)}));
        }
        if (kind.real && !ParseNumber(line, *kind.real)) {
            return Failure(
                number, zorvik::LocalizedMessage("'%1' is not a number", {zorvik::Excerpt(line)}));
        }
        // Strings are taken untrimmed, unlike numbers: leading and trailing blanks belong to the
        // value.
        if (kind.string) {
            *kind.string = CString(line);
        }
    }
    SettingsReadResult result;
    result.ok = true;
    result.values = std::move(v);
    return result;
}

SettingsReadResult ReadSettingsFile(const std::string& path) {
    std::string bytes;
    SettingsReadResult result;
    if (!zorvik::ReadFileBytes(path, bytes, result.error)) {
        // Nothing at that name (a link to nothing included): the usual first start.
        std::error_code error;
        // The overload with an error code does not throw. A file that exists but cannot be read is
        // not reported as missing.
        result.fileMissing =
            std::filesystem::status(path, error).type() == std::filesystem::file_type::not_found;
        return result;
    }
    result = ParseSettingsText(bytes);
    if (!result.ok) {
        result.error = zorvik::LocalizedMessage("'%1': %2", {path, result.error});
    }
    return result;
}

std::string FormatSettingsText(const SettingsValues& values) {
    std::ostringstream out;
    // The classic locale keeps digit grouping and decimal commas out of the numbers, whatever the
    // global locale is; ParseNumber would reject both. Doubles get the stream's default six
    // significant digits, so 12.3456789 is written as 12.3457.
    out.imbue(std::locale::classic());
    out << values.moveStep << '\n'
        << values.rotateStep << '\n'
        << values.zoomStep << '\n'
        << "endl";
    for (const PictureFieldInfo* field : PictureFieldsInIniOrder()) {
        // The separator comes before each field, because "endl" is written without one; the text
        // therefore does not finish with a separator of its own. The order of the fields must
        // agree with their iniLine, since the reader finds values by line number alone.
        out << '\n';
        VisitPictureField(*field, values.picture, [&out](const auto& value) {
            if constexpr (std::is_same_v<std::remove_cvref_t<decltype(value)>, CString>) {
                out << value.Bytes();
            } else {
                out << value;
            }
        });
    }
    return out.str();
}

bool IsStorableSettingsString(const CString& text) {
    const std::string& bytes = text.Bytes();
    // An LF would split the value and shift every later line, and SplitLines would strip a CR at
    // the end. A CR elsewhere in the text is kept, so it is allowed.
    return bytes.find('\n') == std::string::npos && (bytes.empty() || bytes.back() != '\r');
}

bool WriteSettingsFile(const std::string& path, const SettingsValues& values, std::string& error) {
    // All strings are checked before the writer exists, so a refusal leaves the target file
    // untouched.
    for (const PictureFieldInfo* field : PictureFieldsInIniOrder()) {
        // The kind is tested first because the member pointer for strings is used only for fields
        // of that kind.
        if (field->kind == PictureFieldKind::String &&
            !IsStorableSettingsString(values.picture.*field->string)) {
            error = zorvik::LocalizedMessage(
                "cannot write '%1': the text of line %2 holds a line end, and every value must "
                "stay on its own line",
                {path, std::to_string(field->iniLine)});
            return false;
        }
    }
    const std::string text = FormatSettingsText(values);
    zorvik::AtomicFileWriter writer(path);
    // The chain stops at the first step that fails, so Commit is reached only after the whole text
    // has been written.
    if (!writer.Open() || !writer.Write(text.data(), text.size()) || !writer.Commit()) {
        error = writer.Error();
        return false;
    }
    return true;
}

// Only the picture's fields are applied; the three step sizes are not part of a CLSystem and
// remain for the caller to use.
void ApplySettingsToPicture(const SettingsValues& values, CLSystem& picture) {
    picture.SetFields(values.picture);
}

// The counterpart of ApplySettingsToPicture: the steps come as arguments because the picture does
// not hold them.
SettingsValues MakeSettingsValues(const CLSystem& picture, std::int32_t moveStep, double rotateStep,
                                  std::int32_t zoomStep) {
    SettingsValues values;
    values.moveStep = moveStep;
    values.rotateStep = rotateStep;
    values.zoomStep = zoomStep;
    values.picture = picture.Fields();
    return values;
}
