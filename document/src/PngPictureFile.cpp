/*
 * Walks the chunks of a PNG held in memory until it finds the text chunk carrying the picture's
 * description, and hands that text to DecodePictureText, which fills the caller's CLSystem. The
 * image data itself is not decoded. Each chunk must pass its bounds and checksum tests before its
 * type is looked at, so damage ahead of the description is reported as damage. ReadPngPicture
 * returns nullopt on success and otherwise a message that CannotOpen has prefixed with the path.
 */
#include "zorvik/document/PngPictureFile.h"

#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>

#include "zorvik/core/Messages.h"
#include "zorvik/core/TextExcerpt.h"
#include "zorvik/document/PictureText.h"
#include "zorvik/engine/CLSystem.h"

namespace {

constexpr unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
// A chunk: its length (4 bytes), type (4), data, CRC (4).
constexpr std::size_t kChunkFrame = 12;
constexpr std::size_t kChunkTypeBytes = 4;

std::uint32_t BigEndian32(const std::string& bytes, std::size_t at) {
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < 4; ++i) {
        // The cast keeps a byte such as 0x89 from being sign-extended over the bits already
        // gathered. The bytes 00 00 01 02 give 258.
        value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
    }
    return value;
}

// The PNG format's CRC-32 of a chunk's type and data: zlib's, fed in pieces that its 32-bit
// length can hold.
std::uint32_t ChunkCrc(const std::string& bytes, std::size_t at, std::size_t size) {
    uLong crc = crc32(0L, Z_NULL, 0);
    const auto* data = reinterpret_cast<const Bytef*>(bytes.data() + at);
    while (size > 0) {
        const uInt piece =
            static_cast<uInt>(std::min<std::size_t>(size, std::numeric_limits<uInt>::max()));
        crc = crc32(crc, data, piece);
        data += piece;
        size -= piece;
    }
    return static_cast<std::uint32_t>(crc);
}

std::string CannotOpen(const std::string& path, const std::string& why) {
    return zorvik::LocalizedMessage("cannot open '%1': %2", {path, why});
}

}  // namespace

bool HasPngSignature(const std::string& bytes) {
    // The size is tested first, so that memcmp never reads past the end of a short input.
    return bytes.size() >= sizeof kSignature &&
           std::memcmp(bytes.data(), kSignature, sizeof kSignature) == 0;
}

std::optional<std::string> ReadPngPicture(const std::string& bytes, const std::string& path,
                                          CLSystem& picture) {
    using zorvik::LocalizedMessage;
    if (!HasPngSignature(bytes)) {
        return CannotOpen(path, LocalizedMessage("it is not a PNG file"));
    }
    std::size_t at = sizeof kSignature;
    while (true) {
        // Neither this subtraction nor the one in the length test below can wrap: the signature
        // test guarantees 8 bytes, and each accepted chunk ends within the file.
        if (bytes.size() - at < kChunkFrame) {
            return CannotOpen(path,
                              LocalizedMessage("the PNG file is damaged (it ends inside a chunk)"));
        }
        const std::uint32_t length = BigEndian32(bytes, at);
        // The type is four bytes of the file: quoted as text that cannot drive a terminal.
        const std::string type = bytes.substr(at + 4, kChunkTypeBytes);
        const std::string shownType = zorvik::Excerpt(type);
        if (length > bytes.size() - at - kChunkFrame) {
            return CannotOpen(
                path, LocalizedMessage("the PNG file is damaged (chunk %1 is longer than the file)",
                                       {shownType}));
        }
        // The checksum covers type and data but not the length. For a chunk at 8 with length 5,
        // the type is at 12, the data at 16 and the CRC at 21, and the next chunk starts at 25.
        if (ChunkCrc(bytes, at + 4, kChunkTypeBytes + length) !=
            BigEndian32(bytes, at + 8 + length)) {
            return CannotOpen(
                path, LocalizedMessage(
                          "the PNG file is damaged (the checksum of chunk %1 does not match)",
                          {shownType}));
        }
        const std::string data = bytes.substr(at + 8, length);
        at += kChunkFrame + length;
        if (type == "IEND") {
            break;
        }
        // tEXt: the keyword, a NUL, the text.
        const std::string keyword = std::string(kPictureTextKeyword) + '\0';
        // The NUL is part of the comparison, so a longer keyword that merely begins with ours does
        // not match.
        if (type == "tEXt" && data.rfind(keyword, 0) == 0) {
            // The first matching chunk decides the result; whatever follows it is not examined.
            if (auto error = DecodePictureText(data.substr(keyword.size()), picture)) {
                return CannotOpen(
                    path, LocalizedMessage("the picture's description in the file is damaged: %1",
                                           {*error}));
            }
            return std::nullopt;
        }
    }
    return CannotOpen(path, LocalizedMessage("it is a PNG image that Zorvik did not write: it "
                                             "holds no description of a picture"));
}
