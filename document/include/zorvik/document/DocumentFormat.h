#pragma once

#include <optional>
#include <string>

// The kinds of file a document is kept in. The name's extension decides which one a save
// writes, so that no file ever receives another format's bytes; this is the one place that
// ties names to formats (opening, saving and the save dialog's proposal all ask it).
enum class DocumentFormat {
    Frc,          // the ten fields, ".frc"
    PngPicture,   // a PNG image of the picture with its text chunk, ".png"
    LsysText,     // the text of L-systems, ".lsys"
    LCollection,  // a collection of the `.l` kind: read, never written
};

// The format a name's extension (in any case: "a.PNG" is a PNG) asks for; nothing for a name
// without extension or with another one.
std::optional<DocumentFormat> DocumentFormatOfName(const std::string& path);

// The name with its extension (the part of its last component from the last dot on) replaced
// by ".frc", or ".frc" added when it has none: where a picture opened from an image is saved
// unless the user says otherwise.
std::string WithFrcExtension(const std::string& path);
// The same with ".lsys": where a document read from a `.l` collection is saved.
std::string WithLsysExtension(const std::string& path);
