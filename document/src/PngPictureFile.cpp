#include "zorvik/document/PngPictureFile.h"

#include <array>
#include <cstdint>
#include <cstring>

#include "zorvik/document/PictureText.h"
#include "zorvik/engine/CLSystem.h"

namespace {

constexpr unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

std::uint32_t BigEndian32(const std::string& bytes, std::size_t at) {
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < 4; ++i) {
        value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
    }
    return value;
}

// The CRC-32 of the PNG format (the polynomial 0xEDB88320, reflected), over type and data.
std::uint32_t Crc32(const std::string& bytes, std::size_t at, std::size_t size) {
    static const std::array<std::uint32_t, 256> table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t n = 0; n < 256; ++n) {
            std::uint32_t c = n;
            for (int k = 0; k < 8; ++k) {
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            }
            t[n] = c;
        }
        return t;
    }();
    std::uint32_t crc = 0xFFFFFFFFu;
    for (std::size_t i = 0; i < size; ++i) {
        crc = table[(crc ^ static_cast<unsigned char>(bytes[at + i])) & 0xFF] ^ (crc >> 8);
    }
    return crc ^ 0xFFFFFFFFu;
}

std::string CannotOpen(const std::string& path, const std::string& why) {
    return "Невозможно открыть «" + path + "»: " + why;
}

}  // namespace

bool HasPngSignature(const std::string& bytes) {
    return bytes.size() >= sizeof kSignature &&
           std::memcmp(bytes.data(), kSignature, sizeof kSignature) == 0;
}

std::optional<std::string> ReadPngPicture(const std::string& bytes, const std::string& path,
                                          CLSystem& picture) {
    if (!HasPngSignature(bytes)) {
        return CannotOpen(path, "это не файл PNG.");
    }
    const std::string damaged = "файл PNG повреждён";
    std::size_t at = sizeof kSignature;
    while (true) {
        if (bytes.size() - at < 12) {
            return CannotOpen(path, damaged + " (он обрывается внутри блока).");
        }
        const std::uint32_t length = BigEndian32(bytes, at);
        const std::string type = bytes.substr(at + 4, 4);
        if (length > bytes.size() - at - 12) {
            return CannotOpen(path, damaged + " (блок " + type + " длиннее файла).");
        }
        if (Crc32(bytes, at + 4, 4 + length) != BigEndian32(bytes, at + 8 + length)) {
            return CannotOpen(path,
                              damaged + " (контрольная сумма блока " + type + " не сходится).");
        }
        const std::string data = bytes.substr(at + 8, length);
        at += 12 + length;
        if (type == "IEND") {
            break;
        }
        // tEXt: the keyword, a NUL, the text.
        const std::string keyword = std::string(kPictureTextKeyword) + '\0';
        if (type == "tEXt" && data.rfind(keyword, 0) == 0) {
            if (auto error = DecodePictureText(data.substr(keyword.size()), picture)) {
                return CannotOpen(path, "описание фрактала в файле повреждено: " + *error + ".");
            }
            return std::nullopt;
        }
    }
    return CannotOpen(path,
                      "это изображение PNG, записанное не программой Zorvik: в нём нет описания "
                      "фрактала.");
}
