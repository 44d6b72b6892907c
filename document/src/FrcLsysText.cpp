// The `frc` dialect: the ten fields of a `.frc` picture as `.lsys` text, and back.
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

#include "zorvik/document/LsysDocument.h"
#include "zorvik/engine/Picture.h"

namespace zorvik::document {

namespace {

constexpr const char* kHex = "0123456789ABCDEF";
constexpr std::uint64_t kSignBit = std::uint64_t{1} << 63;
constexpr std::uint64_t kPayloadMask = (std::uint64_t{1} << 52) - 1;
constexpr unsigned char kFirstPlain = 0x20;
constexpr unsigned char kLastPlain = 0x7E;

// A string of bytes in double quotes: printable ASCII as itself but for '\' and '"', every
// other byte as \xHH.
std::string QuotedBytes(const std::string& bytes) {
    std::string out = "\"";
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte == '\\' || byte == '"') {
            out += '\\';
            out += c;
        } else if (byte >= kFirstPlain && byte <= kLastPlain) {
            out += c;
        } else {
            out += "\\x";
            out += kHex[byte >> 4];
            out += kHex[byte & 0xF];
        }
    }
    return out + "\"";
}

}  // namespace

std::string ShortestDoubleText(double value) {
    if (std::isnan(value)) {
        std::uint64_t bits = 0;
        std::memcpy(&bits, &value, sizeof bits);
        char digits[32];
        const auto end = std::to_chars(digits, digits + sizeof digits, bits & kPayloadMask, 16).ptr;
        std::string payload(digits, end);
        for (char& c : payload) {
            if (c >= 'a' && c <= 'f') {
                c = static_cast<char>(c - 'a' + 'A');
            }
        }
        return std::string((bits & kSignBit) ? "-" : "") + "nan(0x" + payload + ")";
    }
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

std::string FrcPictureText(const PictureFields& picture) {
    std::string text = "lsys 1\n";
    text += "dialect: frc\n";
    text += "axiom: " + QuotedBytes(picture.m_atom.Bytes()) + "\n";
    text += "angle: " + ShortestDoubleText(picture.m_angle) + "\n";
    text += "heading: " + ShortestDoubleText(picture.m_startAngle) + "\n";
    text += "depth: " + std::to_string(picture.m_depth) + "\n";
    text += "start: " + std::to_string(picture.m_x0) + " " + std::to_string(picture.m_y0) + "\n";
    text += "scale: " + std::to_string(picture.m_scale) + "\n";
    text += "F -> " + QuotedBytes(picture.m_fString.Bytes()) + "\n";
    text += "X -> " + QuotedBytes(picture.m_xString.Bytes()) + "\n";
    text += "Y -> " + QuotedBytes(picture.m_yString.Bytes()) + "\n";
    return text;
}

bool PictureFieldsFromSystem(const engine::SystemDefinition& system, PictureFields& picture) {
    if (system.dialect != engine::Dialect::Frc) {
        return false;
    }
    picture = engine::FrcFieldsOf(system);
    return true;
}

}  // namespace zorvik::document
