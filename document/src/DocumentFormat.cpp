#include "zorvik/document/DocumentFormat.h"

#include <algorithm>
#include <cctype>
#include <string>

#include "zorvik/document/PngPictureFile.h"

namespace {

// The extension after the last dot of the file's name (not of a folder), in lower case.
std::string LowerExtension(std::string_view path) {
    const std::size_t slash = path.rfind('/');
    const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    const std::size_t dot = name.rfind('.');
    if (dot == std::string_view::npos || dot == 0) {
        return {};
    }
    std::string extension(name.substr(dot + 1));
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension;
}

}  // namespace

std::optional<DocumentFormat> DocumentFormatFromName(std::string_view path) {
    const std::string extension = LowerExtension(path);
    if (extension == "frc") {
        return DocumentFormat::Frc;
    }
    if (extension == "png") {
        return DocumentFormat::Png;
    }
    if (extension == "lsys" || extension == "l") {
        return DocumentFormat::LsysText;
    }
    return std::nullopt;
}

DocumentFormat DocumentFormatFromContent(const std::string& bytes) {
    // The text documents' reader adds its own test here (before the .frc, which takes
    // whatever is left).
    return HasPngSignature(bytes) ? DocumentFormat::Png : DocumentFormat::Frc;
}

DocumentFormat DocumentFormatOf(std::string_view path, const std::string& bytes) {
    return DocumentFormatFromName(path).value_or(DocumentFormatFromContent(bytes));
}

std::string WithFrcExtension(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    const std::size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    const std::size_t dot = path.rfind('.');
    // A leading dot (".frc" alone, a hidden file's name) is no extension.
    const bool hasExtension = dot != std::string::npos && dot > nameStart;
    return (hasExtension ? path.substr(0, dot) : path) + ".frc";
}
