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

}  // namespace zorvik
