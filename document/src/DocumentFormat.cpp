#include "zorvik/document/DocumentFormat.h"

#include <algorithm>
#include <cctype>

namespace {

constexpr const char* kFrcExtension = ".frc";
constexpr const char* kPngExtension = ".png";
constexpr const char* kLsysExtension = ".lsys";
constexpr const char* kLCollectionExtension = ".l";

// Where the extension of the name's last component begins, npos when it has none. A leading
// dot (".frc" alone, a hidden file's name) is not an extension.
std::size_t ExtensionStart(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    const std::size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    const std::size_t dot = path.rfind('.');
    if (dot == std::string::npos || dot <= nameStart) {
        return std::string::npos;
    }
    return dot;
}

std::string LowerAscii(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

}  // namespace

std::optional<DocumentFormat> DocumentFormatOfName(const std::string& path) {
    const std::size_t start = ExtensionStart(path);
    if (start == std::string::npos) {
        return std::nullopt;
    }
    const std::string extension = LowerAscii(path.substr(start));
    if (extension == kFrcExtension) {
        return DocumentFormat::Frc;
    }
    if (extension == kPngExtension) {
        return DocumentFormat::PngPicture;
    }
    if (extension == kLsysExtension) {
        return DocumentFormat::LsysText;
    }
    if (extension == kLCollectionExtension) {
        return DocumentFormat::LCollection;
    }
    return std::nullopt;
}

namespace {

std::string WithExtension(const std::string& path, const char* extension) {
    const std::size_t start = ExtensionStart(path);
    return (start == std::string::npos ? path : path.substr(0, start)) + extension;
}

}  // namespace

std::string WithFrcExtension(const std::string& path) {
    return WithExtension(path, kFrcExtension);
}

std::string WithLsysExtension(const std::string& path) {
    return WithExtension(path, kLsysExtension);
}
