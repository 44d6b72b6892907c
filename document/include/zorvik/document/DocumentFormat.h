#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The formats a document is kept in, and how the program tells which one a file holds. This is
// the one place that ties names to formats: opening, saving and the save dialog's proposal all
// ask it.
//
// The name decides first: a file named .frc, .png, .lsys or .l is read as that format or
// refused with that format's own error, never read as another (a damaged PNG is a damaged PNG,
// not a .frc whose atom starts with odd bytes), and a save writes the format its name asks for,
// so that no file ever receives another format's bytes. A name without one of these extensions
// (and standard input) is told by its content, in this order: the PNG signature, the text of
// L-systems (its `lsys N` line), a `.l` collection (its first `NAME {` line), then a .frc,
// which has no signature of its own and is taken only when its ten fields end exactly at the
// end of the bytes. Anything else is none of the formats, and refused.
enum class DocumentFormat {
    Frc,          // the ten fields of the .frc file
    Png,          // a PNG the image export wrote, its picture in a text chunk
    LsysText,     // the text of L-systems, ".lsys"
    LCollection,  // a collection of the `.l` kind: read, never written
};

// The format that the file name's extension (any case) names, or nothing.
std::optional<DocumentFormat> DocumentFormatFromName(std::string_view path);
// The names DocumentFormatFromName tells, as lower-case shell globs ("*.frc"): the documents
// the programs' completions offer.
std::vector<std::string> DocumentNameGlobs();
// The format of a document without a telling name, from its bytes; none when it is none.
std::optional<DocumentFormat> DocumentFormatFromContent(const std::string& bytes);
// The name first, then the content.
std::optional<DocumentFormat> DocumentFormatOf(std::string_view path, const std::string& bytes);
// The refusal of a document that is none of the formats, in the user's language.
std::string NoDocumentFormatMessage(const std::string& name);

// The name with its extension (the part of its last component from the last dot on) replaced
// by ".frc", or ".frc" added when it has none: where a picture opened from an image is saved
// unless the user says otherwise.
std::string WithFrcExtension(const std::string& path);
// The same with ".lsys": where a document read from a `.l` collection is saved.
std::string WithLsysExtension(const std::string& path);
