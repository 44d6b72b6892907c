#include "zorvik/core/Utf8.h"

namespace zorvik {

namespace {

// The first code point that needs two, three and four bytes.
constexpr char32_t kTwoBytes = 0x80;
constexpr char32_t kThreeBytes = 0x800;
constexpr char32_t kFourBytes = 0x10000;
// A continuation byte carries six bits under its marker 10xxxxxx.
constexpr int kContinuationBits = 6;
constexpr char32_t kContinuationMask = 0x3F;
constexpr unsigned kContinuationMarker = 0x80;
// The lead byte's marker for two, three and four bytes: 110xxxxx, 1110xxxx, 11110xxx.
constexpr unsigned kLeadOfTwo = 0xC0;
constexpr unsigned kLeadOfThree = 0xE0;
constexpr unsigned kLeadOfFour = 0xF0;
// The bits that tell a lead byte's length, and a continuation byte's marker.
constexpr unsigned kLeadOfTwoMask = 0xE0;
constexpr unsigned kLeadOfThreeMask = 0xF0;
constexpr unsigned kLeadOfFourMask = 0xF8;
constexpr unsigned kContinuationMarkerMask = 0xC0;
// The highest code point, and the surrogates, which UTF-8 never carries.
constexpr char32_t kLastCodePoint = 0x10FFFF;
constexpr char32_t kSurrogateFirst = 0xD800;
constexpr char32_t kSurrogateLast = 0xDFFF;

char Continuation(char32_t c, int shift) {
    return static_cast<char>(kContinuationMarker | ((c >> shift) & kContinuationMask));
}

}  // namespace

void AppendUtf8(std::string& out, char32_t c) {
    if (c < kTwoBytes) {
        out += static_cast<char>(c);
    } else if (c < kThreeBytes) {
        out += static_cast<char>(kLeadOfTwo | (c >> kContinuationBits));
        out += Continuation(c, 0);
    } else if (c < kFourBytes) {
        out += static_cast<char>(kLeadOfThree | (c >> (2 * kContinuationBits)));
        out += Continuation(c, kContinuationBits);
        out += Continuation(c, 0);
    } else {
        out += static_cast<char>(kLeadOfFour | (c >> (3 * kContinuationBits)));
        out += Continuation(c, 2 * kContinuationBits);
        out += Continuation(c, kContinuationBits);
        out += Continuation(c, 0);
    }
}

std::string Utf8(char32_t c) {
    std::string out;
    AppendUtf8(out, c);
    return out;
}

std::string Utf8(std::u32string_view text) {
    std::string out;
    for (const char32_t c : text) {
        AppendUtf8(out, c);
    }
    return out;
}

std::size_t DecodeUtf8(std::string_view text, std::size_t i, char32_t& c) {
    const auto lead = static_cast<unsigned char>(text[i]);
    std::size_t length = 0;
    char32_t minimum = 0;
    if (lead < kTwoBytes) {
        c = lead;
        return 1;
    }
    if ((lead & kLeadOfTwoMask) == kLeadOfTwo) {
        length = 2;
        c = lead & ~kLeadOfTwoMask;
        minimum = kTwoBytes;
    } else if ((lead & kLeadOfThreeMask) == kLeadOfThree) {
        length = 3;
        c = lead & ~kLeadOfThreeMask;
        minimum = kThreeBytes;
    } else if ((lead & kLeadOfFourMask) == kLeadOfFour) {
        length = 4;
        c = lead & ~kLeadOfFourMask;
        minimum = kFourBytes;
    } else {
        return 0;
    }
    if (i + length > text.size()) {
        return 0;
    }
    for (std::size_t k = 1; k < length; ++k) {
        const auto byte = static_cast<unsigned char>(text[i + k]);
        if ((byte & kContinuationMarkerMask) != kContinuationMarker) {
            return 0;
        }
        c = c << kContinuationBits | (byte & kContinuationMask);
    }
    if (c < minimum || c > kLastCodePoint || (c >= kSurrogateFirst && c <= kSurrogateLast)) {
        return 0;
    }
    return length;
}

}  // namespace zorvik
