#include "zorvik/framework/Cp1251.h"

#include <array>
#include <unordered_map>

namespace zorvik {
namespace {

constexpr char16_t kUnmapped = 0;

// Windows-1251 bytes 0x80-0xBF; 0xC0-0xFF are U+0410-U+044F in order. 0x98 has no character.
constexpr std::array<char16_t, 64> kUpperTable = {
    0x0402,    0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021,  // 0x80
    0x20AC,    0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F,  // 0x88
    0x0452,    0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 0x90
    kUnmapped, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F,  // 0x98
    0x00A0,    0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7,  // 0xA0
    0x0401,    0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407,  // 0xA8
    0x00B0,    0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7,  // 0xB0
    0x0451,    0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457,  // 0xB8
};

bool KeptInPrivateUse(unsigned char byte) {
    return byte < 0x20 || byte == 0x7F || byte == 0x98;
}

char16_t ByteToChar(unsigned char byte) {
    if (KeptInPrivateUse(byte)) {
        return static_cast<char16_t>(kCp1251PrivateUseBase + byte);
    }
    if (byte < 0x80) {
        return byte;
    }
    if (byte >= 0xC0) {
        return static_cast<char16_t>(0x0410 + (byte - 0xC0));
    }
    return kUpperTable[byte - 0x80];
}

const std::unordered_map<char16_t, unsigned char>& UpperReverse() {
    static const std::unordered_map<char16_t, unsigned char> reverse = [] {
        std::unordered_map<char16_t, unsigned char> map;
        for (unsigned byte = 0x80; byte <= 0xBF; ++byte) {
            if (kUpperTable[byte - 0x80] != kUnmapped) {
                map.emplace(kUpperTable[byte - 0x80], static_cast<unsigned char>(byte));
            }
        }
        return map;
    }();
    return reverse;
}

char CharToByte(char16_t unit) {
    if (unit < 0x80) {
        return static_cast<char>(unit);
    }
    if (unit >= kCp1251PrivateUseBase && unit <= kCp1251PrivateUseBase + 0xFF &&
        KeptInPrivateUse(static_cast<unsigned char>(unit - kCp1251PrivateUseBase))) {
        return static_cast<char>(unit - kCp1251PrivateUseBase);
    }
    if (unit >= 0x0410 && unit <= 0x044F) {
        return static_cast<char>(0xC0 + (unit - 0x0410));
    }
    const auto& reverse = UpperReverse();
    if (const auto found = reverse.find(unit); found != reverse.end()) {
        return static_cast<char>(found->second);
    }
    return '?';
}

}  // namespace

QString Cp1251ToQString(const CString& bytes) {
    QString text;
    text.reserve(static_cast<qsizetype>(bytes.Size()));
    for (std::size_t i = 0; i < bytes.Size(); ++i) {
        text.append(QChar(ByteToChar(bytes[i])));
    }
    return text;
}

CString QStringToCp1251(const QString& text) {
    std::string bytes;
    bytes.reserve(static_cast<std::size_t>(text.size()));
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t unit = text.at(i).unicode();
        if (QChar::isHighSurrogate(unit) && i + 1 < text.size() &&
            QChar::isLowSurrogate(text.at(i + 1).unicode())) {
            ++i;  // one character outside the code page, not two
            bytes += '?';
            continue;
        }
        bytes += CharToByte(unit);
    }
    return CString(std::move(bytes));
}

}  // namespace zorvik
