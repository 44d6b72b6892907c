/*
 * Shortens a text to limit bytes, masks control characters and marks a cut with dots.
 */
#include "zorvik/core/TextExcerpt.h"

namespace zorvik {

namespace {

constexpr unsigned char kFirstPrintable = 0x20;
constexpr unsigned char kDelete = 0x7F;

}  // namespace

std::string Excerpt(std::string_view text, std::size_t limit) {
    std::string excerpt(text.substr(0, limit));
    for (char& c : excerpt) {
        // As a signed char, a byte from 0x80 would be negative and become '?'.
        const auto byte = static_cast<unsigned char>(c);
        if (byte < kFirstPrintable || byte == kDelete) {
            c = '?';
        }
    }
    return excerpt + (text.size() > limit ? "..." : "");
}

}  // namespace zorvik
