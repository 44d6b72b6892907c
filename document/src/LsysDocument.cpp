#include "zorvik/document/LsysDocument.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <new>
#include <utility>

#include "LsysSyntax.h"
#include "zorvik/core/AtomicFileWriter.h"
#include "zorvik/core/FileBytes.h"
#include "zorvik/core/Messages.h"
#include "zorvik/document/DocumentFormat.h"

namespace zorvik::document {

namespace {

const char* KeyLineName(LsysKey key) {
    switch (key) {
        case LsysKey::Depth:
            return "depth";
        case LsysKey::Heading:
            return "heading";
        case LsysKey::Seed:
            return "seed";
        case LsysKey::View:
            return "view";
        case LsysKey::Start:
            return "start";
        case LsysKey::Scale:
            return "scale";
        default:
            return "";
    }
}

std::string Extension(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    const std::size_t dot = path.find_last_of('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) {
        return {};
    }
    std::string extension = path.substr(dot + 1);
    for (char& c : extension) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return extension;
}

// The line end the text uses: CR LF when its first line ends so.
std::string LineEnd(const std::string& text) {
    const std::size_t end = text.find('\n');
    return end != std::string::npos && end > 0 && text[end - 1] == '\r' ? "\r\n" : "\n";
}

}  // namespace

std::optional<LsysReadError> LsysDocument::Read(std::string_view text, const std::string& fileName,
                                                bool fromCollection) {
    LsysReadResult result =
        fromCollection ? ReadLCollectionText(text, fileName) : ReadLsysText(text, fileName);
    if (result.error) {
        return result.error;
    }
    // Everything that allocates comes before the first assignment: a read is whole or nothing.
    std::string name;
    try {
        name = fileName;
    } catch (const std::bad_alloc&) {
        return detail::MemoryReadError(fileName);
    }
    m_text = std::move(result.text);
    m_fileName = std::move(name);
    m_systems = std::move(result.systems);
    m_places = std::move(result.places);
    m_fromCollection = result.fromCollection;
    m_badEntries = std::move(result.badEntries);
    return std::nullopt;
}

std::string DescribeBadEntry(const std::string& fileName, const LsysBadEntry& entry) {
    return LocalizedMessage("'%1', line %2, column %3: the entry '%4' is left out: %5",
                            {fileName, std::to_string(entry.line), std::to_string(entry.column),
                             entry.name, entry.reason});
}

namespace {

bool SameNameUtf8(std::string_view own, std::string_view name) {
    return own.size() == name.size() &&
           std::equal(own.begin(), own.end(), name.begin(), [](char a, char b) {
               return detail::AsciiLower(static_cast<unsigned char>(a)) ==
                      detail::AsciiLower(static_cast<unsigned char>(b));
           });
}

}  // namespace

std::optional<std::size_t> LsysDocument::FindSystem(std::string_view name) const {
    for (std::size_t i = 0; i < m_systems.size(); ++i) {
        if (SameNameUtf8(m_systems[i].name, name)) {
            return i;
        }
    }
    return std::nullopt;
}

const LsysBadEntry* LsysDocument::FindBadEntry(std::string_view name) const {
    for (const LsysBadEntry& entry : m_badEntries) {
        if (SameNameUtf8(entry.name, name)) {
            return &entry;
        }
    }
    return nullptr;
}

std::optional<std::string> LsysDocument::SetKeyText(std::size_t system, LsysKey key,
                                                    const std::string& value) {
    try {
        return EditKeyText(system, key, value);
    } catch (const std::bad_alloc&) {
        // The edit works on a copy of the text: the document is as it was.
        return detail::MemoryReadError(m_fileName).message;
    }
}

std::optional<std::string> LsysDocument::EditKeyText(std::size_t system, LsysKey key,
                                                     const std::string& value) {
    if (system >= m_systems.size()) {
        return LocalizedMessage("the document has no system %1", {std::to_string(system + 1)});
    }
    const LsysSystemPlaces& places = m_places[system];
    std::string text = m_text;
    if (const auto& place = places.keys[static_cast<std::size_t>(key)]) {
        // A value left empty after its separator gets a blank before the new one.
        const bool bare = place->begin == place->end;
        text.replace(place->begin, place->end - place->begin, bare ? " " + value : value);
    } else {
        const std::string lineEnd = LineEnd(m_text);
        std::string line = std::string(KeyLineName(key)) + ": " + value + lineEnd;
        if (places.insertNeedsLineEnd) {
            line = lineEnd + line;
        }
        text.insert(places.insertAt, line);
    }
    LsysReadResult result = ReadLsysText(text, m_fileName);
    if (result.error) {
        return result.error->message;
    }
    m_text = std::move(result.text);
    m_systems = std::move(result.systems);
    m_places = std::move(result.places);
    return std::nullopt;
}

std::optional<std::string> LsysDocument::SetDepth(std::size_t system, std::int64_t depth) {
    return SetKeyText(system, LsysKey::Depth, std::to_string(depth));
}

std::optional<std::string> LsysDocument::SetHeading(std::size_t system, double degrees) {
    return SetKeyText(system, LsysKey::Heading, ShortestDoubleText(degrees));
}

std::optional<std::string> LsysDocument::SetSeed(std::size_t system, std::uint32_t seed) {
    return SetKeyText(system, LsysKey::Seed, std::to_string(seed));
}

std::optional<std::string> LsysDocument::SetView(std::size_t system,
                                                 const engine::ViewDefinition& view) {
    return SetKeyText(system, LsysKey::View,
                      ShortestDoubleText(view.centreX) + " " + ShortestDoubleText(view.centreY) +
                          " " + ShortestDoubleText(view.width));
}

std::optional<std::string> LsysDocument::SetStart(std::size_t system, std::int32_t x,
                                                  std::int32_t y) {
    return SetKeyText(system, LsysKey::Start, std::to_string(x) + " " + std::to_string(y));
}

std::optional<std::string> LsysDocument::SetScale(std::size_t system, std::int32_t scale) {
    return SetKeyText(system, LsysKey::Scale, std::to_string(scale));
}

bool IsLCollectionName(const std::string& path) {
    return Extension(path) == "l";
}

bool IsTextDocumentName(const std::string& path) {
    const std::string extension = Extension(path);
    return extension == "l" || extension == "lsys";
}

bool ReadTextDocumentFile(const std::string& path, LsysDocument& document, std::string& error) {
    std::string bytes;
    if (!ReadFileBytes(path, bytes, error)) {
        return false;
    }
    if (std::optional<LsysReadError> problem = document.Read(
            bytes, path, DocumentFormatOf(path, bytes) == DocumentFormat::LCollection)) {
        error = problem->message;
        return false;
    }
    return true;
}

bool WriteTextDocumentFile(const std::string& path, const LsysDocument& document,
                           std::string& error) {
    const std::string& text = document.Text();
    AtomicFileWriter writer(path);
    if (!writer.Open() || !writer.Write(text.data(), text.size()) || !writer.Commit()) {
        error = writer.Error();
        return false;
    }
    return true;
}

}  // namespace zorvik::document
