#include "zorvik/document/PictureText.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <system_error>
#include <type_traits>
#include <vector>

#include "zorvik/core/TextExcerpt.h"
#include "zorvik/engine/CLSystem.h"

namespace {

constexpr const char* kHeader = "Zorvik picture 1";
constexpr const char* kHex = "0123456789ABCDEF";
constexpr const char* kNaNPrefix = "nan:";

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

std::string EncodePictureText(const PictureFields& picture) {
    std::string text = kHeader;
    for (const PictureFieldInfo& field : kPictureFields) {
        text += '\n';
        text += field.name;
        text += '=';
        text += VisitPictureField(field, picture, [](const auto& value) -> std::string {
            using Value = std::remove_cvref_t<decltype(value)>;
            if constexpr (std::is_same_v<Value, CString>) {
                return EscapeBytes(value.Bytes());
            } else if constexpr (std::is_same_v<Value, double>) {
                return DoubleText(value);
            } else {
                return std::to_string(value);
            }
        });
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
    if (lines.size() != 1 + kPictureFields.size()) {
        return "it has " + std::to_string(lines.size() - 1) + " fields instead of 10";
    }
    // Read whole into a staging record: a text that fails anywhere changes nothing.
    PictureFields staged;
    for (std::size_t i = 0; i < kPictureFields.size(); ++i) {
        const PictureFieldInfo& field = kPictureFields[i];
        const std::string& line = lines[i + 1];
        const std::string lineName = "line " + std::to_string(i + 2);
        const std::string prefix = std::string(field.name) + "=";
        if (line.rfind(prefix, 0) != 0) {
            return lineName + " does not begin with '" + prefix + "'";
        }
        const std::string value = line.substr(prefix.size());
        const bool ok = VisitPictureField(field, staged, [&value](auto& member) {
            using Value = std::remove_reference_t<decltype(member)>;
            if constexpr (std::is_same_v<Value, CString>) {
                std::string bytes;
                const bool read = UnescapeBytes(value, bytes);
                member = CString(bytes);
                return read;
            } else if constexpr (std::is_same_v<Value, double>) {
                return ParseDouble(value, member);
            } else {
                return ParseInt32(value, member);
            }
        });
        if (!ok) {
            return lineName + ", " + std::string(field.name) + ": '" + zorvik::Excerpt(value) +
                   "' cannot be read";
        }
    }
    picture.SetFields(staged);
    return std::nullopt;
}
