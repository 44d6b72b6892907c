#include "zorvik/core/TextExcerpt.h"

#include <cstdio>

#include "zorvik/core/Utf8.h"

namespace zorvik {

namespace {

constexpr unsigned char kFirstPrintable = 0x20;
constexpr unsigned char kDelete = 0x7F;
constexpr char32_t kFirstC1 = 0x80;
constexpr char32_t kLastC1 = 0x9F;

bool IsBidiControl(char32_t c) {
    return (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
}

bool IsContinuation(unsigned char byte) {
    return (byte & 0xC0) == 0x80;
}

void AppendHexByte(std::string& out, unsigned value) {
    char buffer[8];
    std::snprintf(buffer, sizeof buffer, "\\x%02X", value);
    out += buffer;
}

}  // namespace

std::string TerminalText(std::string_view text) {
    std::string shown;
    shown.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        char32_t c = 0;
        const std::size_t length = DecodeUtf8(text, i, c);
        if (length == 0) {
            AppendHexByte(shown, static_cast<unsigned char>(text[i]));
            ++i;
            continue;
        }
        if (c < kFirstPrintable || c == kDelete || (c >= kFirstC1 && c <= kLastC1)) {
            AppendHexByte(shown, static_cast<unsigned>(c));
        } else if (IsBidiControl(c)) {
            char buffer[16];
            std::snprintf(buffer, sizeof buffer, "\\u{%04X}", static_cast<unsigned>(c));
            shown += buffer;
        } else {
            shown.append(text.substr(i, length));
        }
        i += length;
    }
    return shown;
}

std::string Excerpt(std::string_view text, std::size_t limit) {
    if (text.size() <= limit) {
        return TerminalText(text);
    }
    // Back to the start of a character cut by the limit: a UTF-8 sequence has at most three
    // continuation bytes, and a run of stray ones is cut anywhere.
    std::size_t cut = limit;
    for (int back = 0; back < 3 && cut > 0 && IsContinuation(static_cast<unsigned char>(text[cut]));
         ++back) {
        --cut;
    }
    char32_t c = 0;
    if (cut < limit) {
        const std::size_t length = DecodeUtf8(text, cut, c);
        if (length == 0 || cut + length <= limit) {
            cut = limit;  // no character that the limit cuts: stray bytes, each shown alone
        }
    }
    return TerminalText(text.substr(0, cut)) + "...";
}

}  // namespace zorvik
