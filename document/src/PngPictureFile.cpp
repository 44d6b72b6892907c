#include "zorvik/document/PngPictureFile.h"

#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>
#include <string_view>

#include "zorvik/core/FileBytes.h"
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

// The data of a zlib stream, inflated: false when it is no complete stream or would inflate to
// more than a file the program reads could hold as plain text.
bool Inflate(std::string_view data, std::string& out) {
    z_stream stream{};
    if (inflateInit(&stream) != Z_OK) {
        return false;
    }
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    stream.avail_in =
        static_cast<uInt>(std::min<std::size_t>(data.size(), std::numeric_limits<uInt>::max()));
    std::size_t left = data.size() - stream.avail_in;
    int result = Z_OK;
    char buffer[1 << 15];
    while (result == Z_OK) {
        if (stream.avail_in == 0 && left > 0) {
            stream.avail_in =
                static_cast<uInt>(std::min<std::size_t>(left, std::numeric_limits<uInt>::max()));
            left -= stream.avail_in;
        }
        stream.next_out = reinterpret_cast<Bytef*>(buffer);
        stream.avail_out = sizeof buffer;
        result = inflate(&stream, Z_NO_FLUSH);
        const std::size_t got = sizeof buffer - stream.avail_out;
        if (out.size() + got > zorvik::kMaxReadFileBytes) {
            result = Z_MEM_ERROR;
            break;
        }
        out.append(buffer, got);
        if (result == Z_BUF_ERROR && stream.avail_in == 0 && left == 0) {
            break;  // the data ends before the stream does
        }
    }
    inflateEnd(&stream);
    return result == Z_STREAM_END;
}

// The picture's text when the chunk is one of the three PNG text chunks under the picture's
// keyword; nothing for any other chunk. A text that cannot be read sets `damaged`.
//   tEXt: keyword, NUL, text.
//   zTXt: keyword, NUL, compression method (0: zlib), compressed text.
//   iTXt: keyword, NUL, compression flag, method, language tag, NUL, translated keyword, NUL,
//         text (UTF-8; the picture's text is ASCII), compressed when the flag is 1.
std::optional<std::string> PictureTextOf(const std::string& type, std::string_view data,
                                         bool& damaged) {
    const std::string keyword = std::string(kPictureTextKeyword) + '\0';
    if ((type != "tEXt" && type != "zTXt" && type != "iTXt") ||
        data.substr(0, keyword.size()) != keyword) {
        return std::nullopt;
    }
    data.remove_prefix(keyword.size());
    damaged = true;
    if (type == "tEXt") {
        damaged = false;
        return std::string(data);
    }
    bool compressed = true;
    if (type == "iTXt") {
        if (data.size() < 2 || static_cast<unsigned char>(data[0]) > 1) {
            return std::string();
        }
        compressed = data[0] == 1;
        if (compressed && data[1] != 0) {
            return std::string();
        }
        data.remove_prefix(2);
        for (int field = 0; field < 2; ++field) {  // the language tag, the translated keyword
            const std::size_t end = data.find('\0');
            if (end == std::string_view::npos) {
                return std::string();
            }
            data.remove_prefix(end + 1);
        }
    } else {
        if (data.empty() || data[0] != 0) {
            return std::string();
        }
        data.remove_prefix(1);
    }
    std::string text;
    if (!compressed) {
        text = data;
    } else if (!Inflate(data, text)) {
        return std::string();
    }
    damaged = false;
    return text;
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
        bool damaged = false;
        if (const std::optional<std::string> text = PictureTextOf(type, data, damaged)) {
            if (damaged) {
                return CannotOpen(
                    path, LocalizedMessage(
                              "the PNG file is damaged (the text of chunk %1 does not inflate)",
                              {shownType}));
            }
            if (auto error = DecodePictureText(*text, picture)) {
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
