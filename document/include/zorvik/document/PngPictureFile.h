#pragma once

#include <optional>
#include <string>

class CLSystem;

// Reading the picture back from a PNG file the program wrote: the text of its tEXt chunk with
// the keyword "Zorvik" (see PictureText.h). The reader walks the chunks itself, checks each
// chunk's CRC and needs no image library: the pixels are never decoded.

// Whether the bytes begin with the PNG signature.
bool HasPngSignature(const std::string& bytes);

// The picture of a PNG file's "Zorvik" text chunk, read into picture (all ten fields or none).
// The message, in Russian as the program shows it, names the file: a PNG without that chunk
// (one that another program wrote), a damaged PNG, or a text that cannot be read.
std::optional<std::string> ReadPngPicture(const std::string& bytes, const std::string& path,
                                          CLSystem& picture);
