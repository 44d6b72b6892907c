#include "zorvik/document/DocumentFormat.h"

#include <algorithm>
#include <cctype>
#include <string>

#include "zorvik/core/CArchive.h"
#include "zorvik/core/Messages.h"
#include "zorvik/document/PngPictureFile.h"
#include "zorvik/engine/PictureFields.h"

namespace {

constexpr std::string_view kFrcExtension = ".frc";
constexpr std::string_view kPngExtension = ".png";
constexpr std::string_view kLsysExtension = ".lsys";
constexpr std::string_view kLCollectionExtension = ".l";

// Where the extension of the name's last component begins, npos when it has none. A leading
// dot (".frc" alone, a hidden file's name) is not an extension.
std::size_t ExtensionStart(std::string_view path) {
    const std::size_t slash = path.rfind('/');
    const std::size_t nameStart = slash == std::string_view::npos ? 0 : slash + 1;
    const std::size_t dot = path.rfind('.');
    if (dot == std::string_view::npos || dot <= nameStart) {
        return std::string_view::npos;
    }
    return dot;
}

std::string LowerAscii(std::string_view text) {
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower;
}

std::string WithExtension(const std::string& path, std::string_view extension) {
    const std::size_t start = ExtensionStart(path);
    return (start == std::string::npos ? path : path.substr(0, start)) + std::string(extension);
}

// The text of L-systems begins, after a byte-order mark, blank lines and comments, with its
// `lsys N` line. A .frc file begins with the atom's length, a 32-bit number, whose bytes are
// never these letters followed by a blank in any picture the program writes.
bool LooksLikeLsysText(const std::string& bytes) {
    std::size_t at = bytes.rfind("\xEF\xBB\xBF", 0) == 0 ? 3 : 0;
    while (at < bytes.size()) {
        const std::size_t end = std::min(bytes.find('\n', at), bytes.size());
        std::string_view line(bytes.data() + at, end - at);
        const std::size_t first = line.find_first_not_of(" \t\r");
        if (first != std::string_view::npos && line[first] != '#') {
            line.remove_prefix(first);
            return line.size() > 4 && LowerAscii(line.substr(0, 4)) == "lsys" &&
                   (line[4] == ' ' || line[4] == '\t');
        }
        at = end + 1;
    }
    return false;
}

// A `.l` collection begins, after blank lines and `;` comments, with its first entry's
// `NAME {` line.
bool LooksLikeLCollection(const std::string& bytes) {
    std::size_t at = bytes.rfind("\xEF\xBB\xBF", 0) == 0 ? 3 : 0;
    while (at < bytes.size()) {
        const std::size_t end = std::min(bytes.find('\n', at), bytes.size());
        std::string_view line(bytes.data() + at, end - at);
        const std::size_t first = line.find_first_not_of(" \t\r");
        if (first != std::string_view::npos && line[first] != ';') {
            // A .frc begins with the length of its atom, a control byte in any picture of
            // fewer than 32 symbols: a name holds none.
            const std::size_t brace = line.find('{');
            const auto control = [](char c) {
                return static_cast<unsigned char>(c) < 0x20 && c != '\t' && c != '\r';
            };
            return brace != std::string_view::npos && brace > first &&
                   std::none_of(line.begin(), line.begin() + static_cast<std::ptrdiff_t>(brace),
                                control);
        }
        at = end + 1;
    }
    return false;
}

// A .frc has no signature: it is one when its ten fields read and end exactly at the file's
// end, so that random bytes, or anything with more after the fields, is not taken for one.
bool ReadsAsWholeFrc(const std::string& bytes) {
    CArchive archive = CArchive::ForLoading(bytes);
    PictureFields fields;
    for (const PictureFieldInfo& field : kPictureFields) {
        VisitPictureField(field, fields, [&archive](auto& value) { archive >> value; });
    }
    return !archive.Failed() && archive.Offset() == bytes.size();
}

}  // namespace

std::optional<DocumentFormat> DocumentFormatFromName(std::string_view path) {
    const std::size_t start = ExtensionStart(path);
    if (start == std::string_view::npos) {
        return std::nullopt;
    }
    const std::string extension = LowerAscii(path.substr(start));
    if (extension == kFrcExtension) {
        return DocumentFormat::Frc;
    }
    if (extension == kPngExtension) {
        return DocumentFormat::Png;
    }
    if (extension == kLsysExtension) {
        return DocumentFormat::LsysText;
    }
    if (extension == kLCollectionExtension) {
        return DocumentFormat::LCollection;
    }
    return std::nullopt;
}

std::vector<std::string> DocumentNameGlobs() {
    std::vector<std::string> globs;
    for (const std::string_view extension :
         {kFrcExtension, kPngExtension, kLsysExtension, kLCollectionExtension}) {
        globs.push_back("*" + std::string(extension));
    }
    return globs;
}

std::optional<DocumentFormat> DocumentFormatFromContent(const std::string& bytes) {
    if (HasPngSignature(bytes)) {
        return DocumentFormat::Png;
    }
    if (LooksLikeLsysText(bytes)) {
        return DocumentFormat::LsysText;
    }
    if (LooksLikeLCollection(bytes)) {
        return DocumentFormat::LCollection;
    }
    if (ReadsAsWholeFrc(bytes)) {
        return DocumentFormat::Frc;
    }
    return std::nullopt;
}

std::optional<DocumentFormat> DocumentFormatOf(std::string_view path, const std::string& bytes) {
    if (std::optional<DocumentFormat> named = DocumentFormatFromName(path)) {
        return named;
    }
    return DocumentFormatFromContent(bytes);
}

std::string NoDocumentFormatMessage(const std::string& name) {
    return zorvik::LocalizedMessage("'%1' is none of the document formats (.frc, .png, .lsys, .l)",
                                    {name});
}

std::string WithFrcExtension(const std::string& path) {
    return WithExtension(path, kFrcExtension);
}

std::string WithLsysExtension(const std::string& path) {
    return WithExtension(path, kLsysExtension);
}
