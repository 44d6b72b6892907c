#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "zorvik/document/LsysReadResult.h"
#include "zorvik/engine/PictureFields.h"
#include "zorvik/engine/SystemDefinition.h"

// A text document: the `.lsys` text of one or more named L-systems, as written, and the
// systems it states. The text is the document: the window's changes (depth, view, heading,
// seed; start and scale in the `frc` dialect) edit the key lines they concern, or add one, and
// leave every other byte as it was, so a document saved without a change is its file byte for
// byte. A `.l` collection opens as the `.lsys` text of its entries (dialect `fractint`), which
// is what saving it writes.
namespace zorvik::document {

class LsysDocument {
public:
    LsysDocument() = default;

    // Reads `.lsys` text, or (fromCollection) a `.l` collection. fileName names the file in
    // messages and gives a lone system without `name:` its name. On an error the document is
    // left exactly as it was.
    std::optional<LsysReadError> Read(std::string_view text, const std::string& fileName,
                                      bool fromCollection = false);

    const std::string& Text() const { return m_text; }
    const std::string& FileName() const { return m_fileName; }
    const std::vector<zorvik::engine::SystemDefinition>& Systems() const { return m_systems; }
    bool FromCollection() const { return m_fromCollection; }
    // Where each system's keys stand in Text(), in the systems' order.
    const std::vector<LsysSystemPlaces>& Places() const { return m_places; }
    // The entries of the `.l` collection last read that were left out, in file order; none for
    // `.lsys` text (which is strict: any error refuses it). The window's changes of key lines
    // keep them: their lines are still the text's comments.
    const std::vector<LsysBadEntry>& BadEntries() const { return m_badEntries; }
    // The bad entry of that name, compared as FindSystem does; none when there is none.
    const LsysBadEntry* FindBadEntry(std::string_view name) const;

    // The index of the system of that name, ASCII letters compared without case; none when
    // the file has no such system.
    std::optional<std::size_t> FindSystem(std::string_view name) const;

    // The window's changes to one system. Each edits the value of the system's own key line,
    // or adds a key line after its `name:` line, then reads the new text; a value the format
    // cannot hold (a seed in `frc`, a view in `frc`, a negative depth outside `frc`, ...)
    // changes nothing and returns the reason.
    std::optional<std::string> SetDepth(std::size_t system, std::int64_t depth);
    std::optional<std::string> SetHeading(std::size_t system, double degrees);
    std::optional<std::string> SetSeed(std::size_t system, std::uint32_t seed);
    std::optional<std::string> SetView(std::size_t system, const zorvik::engine::ViewDefinition&);
    std::optional<std::string> SetStart(std::size_t system, std::int32_t x, std::int32_t y);
    std::optional<std::string> SetScale(std::size_t system, std::int32_t scale);

private:
    // A failed allocation is the memory message, with the document unchanged.
    std::optional<std::string> SetKeyText(std::size_t system, LsysKey key,
                                          const std::string& value);
    std::optional<std::string> EditKeyText(std::size_t system, LsysKey key,
                                           const std::string& value);

    std::string m_text;
    std::string m_fileName;
    std::vector<zorvik::engine::SystemDefinition> m_systems;
    std::vector<LsysSystemPlaces> m_places;
    bool m_fromCollection = false;
    std::vector<LsysBadEntry> m_badEntries;
};

// "'FILE', line L, column C: the entry 'NAME' is left out: REASON" in the user's language.
std::string DescribeBadEntry(const std::string& fileName, const LsysBadEntry& entry);

// Whether a file name is that of a `.l` collection (the extension in any case).
bool IsLCollectionName(const std::string& path);
// Whether a file name is that of a text document: `.lsys` or `.l`, in any case.
bool IsTextDocumentName(const std::string& path);

// Reads a file as a text document (`.l` by its name or, under another name, by its content;
// `.lsys` otherwise). False with the
// message, which names the file; the document is then unchanged.
bool ReadTextDocumentFile(const std::string& path, LsysDocument& document, std::string& error);
// Writes the document's text atomically.
bool WriteTextDocumentFile(const std::string& path, const LsysDocument& document,
                           std::string& error);

// The `.frc` picture as the `.lsys` text of a lone system of dialect `frc`: every field
// written so that it reads back exactly (see the README, "Text documents").
std::string FrcPictureText(const PictureFields& picture);
// The picture of a system of dialect `frc`; false for another dialect.
bool PictureFieldsFromSystem(const zorvik::engine::SystemDefinition& system,
                             PictureFields& picture);

// The shortest decimal that reads back to the same double, as the `frc` dialect writes
// angles: "-0", "inf", "-inf", and a NaN as "nan(0xPAYLOAD)" ("-nan(...)" with the sign).
std::string ShortestDoubleText(double value);

}  // namespace zorvik::document
