#include "zorvik/document/PictureText.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <system_error>
#include <vector>

#include "zorvik/core/TextExcerpt.h"
#include "zorvik/engine/CLSystem.h"

namespace {

constexpr const char* kHeader = "Zorvik picture 1";
constexpr const char* kHex = "0123456789ABCDEF";
constexpr const char* kNaNPrefix = "nan:";

enum class Kind { String, Integer, Double };

struct Field {
    const char* name;
    Kind kind;
};

// The .frc file's order.
constexpr Field kFields[] = {
    {"atom", Kind::String},    {"angle", Kind::Double},   {"fString", Kind::String},
    {"scale", Kind::Integer},  {"xString", Kind::String}, {"depth", Kind::Integer},
    {"yString", Kind::String}, {"x0", Kind::Integer},     {"startAngle", Kind::Double},
    {"y0", Kind::Integer},
};

std::string EscapeBytes(const std::string& bytes) {
    std::string out;
    out.reserve(bytes.size());
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte == '\\') {
            out += "\\\\";
        } else if (byte >= 0x20 && byte <= 0x7E) {
            out += c;
        } else {
            out += "\\x";
            out += kHex[byte >> 4];
            out += kHex[byte & 0xF];
        }
    }
    return out;
}

int HexValue(char c) {
    const char* at = std::strchr(kHex, c);
    return c != '\0' && at ? static_cast<int>(at - kHex) : -1;
}

bool UnescapeBytes(const std::string& text, std::string& bytes) {
    bytes.clear();
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte < 0x20 || byte > 0x7E) {
            return false;
        }
        if (byte != '\\') {
            bytes += text[i];
            continue;
        }
        if (i + 1 < text.size() && text[i + 1] == '\\') {
            bytes += '\\';
            ++i;
        } else if (i + 3 < text.size() && text[i + 1] == 'x' && HexValue(text[i + 2]) >= 0 &&
                   HexValue(text[i + 3]) >= 0) {
            bytes += static_cast<char>(HexValue(text[i + 2]) * 16 + HexValue(text[i + 3]));
            i += 3;
        } else {
            return false;
        }
    }
    return true;
}

std::string DoubleText(double value) {
    if (std::isnan(value)) {
        std::uint64_t bits = 0;
        std::memcpy(&bits, &value, sizeof bits);
        std::string out = kNaNPrefix;
        for (int shift = 60; shift >= 0; shift -= 4) {
            out += kHex[(bits >> shift) & 0xF];
        }
        return out;
    }
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

bool ParseDouble(const std::string& text, double& value) {
    if (text.rfind(kNaNPrefix, 0) == 0) {
        const std::string digits = text.substr(std::strlen(kNaNPrefix));
        if (digits.size() != 16) {
            return false;
        }
        std::uint64_t bits = 0;
        for (const char c : digits) {
            const int v = HexValue(c);
            if (v < 0) {
                return false;
            }
            bits = bits << 4 | static_cast<std::uint64_t>(v);
        }
        std::memcpy(&value, &bits, sizeof value);
        return std::isnan(value);
    }
    const char* first = text.data();
    const char* last = first + text.size();
    const auto [end, error] = std::from_chars(first, last, value);
    // from_chars would also read "nan", whose payload the text must give.
    return error == std::errc() && end == last && first != last && !std::isnan(value);
}

bool ParseInt32(const std::string& text, std::int32_t& value) {
    const char* first = text.data();
    const char* last = first + text.size();
    const auto [end, error] = std::from_chars(first, last, value);
    return error == std::errc() && end == last && first != last;
}

std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start <= text.size()) {
        const std::size_t end = text.find('\n', start);
        if (end == std::string::npos) {
            lines.push_back(text.substr(start));
            break;
        }
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

}  // namespace

std::string EncodePictureText(const CLSystem& picture) {
    const std::string values[] = {
        EscapeBytes(picture.GetAtom().Bytes()),    DoubleText(picture.m_angle),
        EscapeBytes(picture.GetFString().Bytes()), std::to_string(picture.m_scale),
        EscapeBytes(picture.GetXString().Bytes()), std::to_string(picture.m_depth),
        EscapeBytes(picture.GetYString().Bytes()), std::to_string(picture.m_x0),
        DoubleText(picture.m_startAngle),          std::to_string(picture.m_y0),
    };
    std::string text = kHeader;
    for (std::size_t i = 0; i < std::size(kFields); ++i) {
        text += '\n';
        text += kFields[i].name;
        text += '=';
        text += values[i];
    }
    text += '\n';
    return text;
}

std::optional<std::string> DecodePictureText(const std::string& text, CLSystem& picture) {
    std::vector<std::string> lines = SplitLines(text);
    // The text ends with a line end, which leaves one empty piece after the last field.
    if (!lines.empty() && lines.back().empty()) {
        lines.pop_back();
    }
    if (lines.empty() || lines[0] != kHeader) {
        return "line 1 is not '" + std::string(kHeader) + "'";
    }
    if (lines.size() != 1 + std::size(kFields)) {
        return "it has " + std::to_string(lines.size() - 1) + " fields instead of 10";
    }
    std::string strings[std::size(kFields)];
    double doubles[std::size(kFields)] = {};
    std::int32_t integers[std::size(kFields)] = {};
    for (std::size_t i = 0; i < std::size(kFields); ++i) {
        const Field& field = kFields[i];
        const std::string& line = lines[i + 1];
        const std::string lineName = "line " + std::to_string(i + 2);
        const std::string prefix = std::string(field.name) + "=";
        if (line.rfind(prefix, 0) != 0) {
            return lineName + " does not begin with '" + prefix + "'";
        }
        const std::string value = line.substr(prefix.size());
        bool ok = false;
        switch (field.kind) {
            case Kind::String:
                ok = UnescapeBytes(value, strings[i]);
                break;
            case Kind::Integer:
                ok = ParseInt32(value, integers[i]);
                break;
            case Kind::Double:
                ok = ParseDouble(value, doubles[i]);
                break;
        }
        if (!ok) {
            return lineName + ", " + field.name + ": '" + zorvik::Excerpt(value) +
                   "' cannot be read";
        }
    }
    picture.SetAtom(CString(strings[0]));
    picture.m_angle = doubles[1];
    picture.SetFString(CString(strings[2]));
    picture.m_scale = integers[3];
    picture.SetXString(CString(strings[4]));
    picture.m_depth = integers[5];
    picture.SetYString(CString(strings[6]));
    picture.m_x0 = integers[7];
    picture.m_startAngle = doubles[8];
    picture.m_y0 = integers[9];
    return std::nullopt;
}
