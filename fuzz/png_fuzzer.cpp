// Feeds arbitrary bytes to the reader of the picture in a PNG file and to the reader of the
// picture's text. A failed read must leave the picture exactly as it was and say why; a
// successful one must give a picture whose text reads back to the same fields.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "zorvik/core/CArchive.h"
#include "zorvik/document/CZorvikDoc.h"
#include "zorvik/document/PictureText.h"
#include "zorvik/document/PngPictureFile.h"

namespace {

std::string Stored(const CLSystem& picture) {
    CZorvikDoc doc;
    doc.m_lsystem = picture;
    CArchive out = CArchive::ForStoring();
    doc.Serialize(out);
    return out.StoredBytes();
}

void Check(bool condition) {
    if (!condition) {
        std::abort();
    }
}

void CheckRead(const std::optional<std::string>& error, const CLSystem& picture,
               const std::string& before) {
    if (error) {
        Check(!error->empty());
        Check(Stored(picture) == before);
        return;
    }
    CLSystem again;
    Check(!DecodePictureText(EncodePictureText(picture), again));
    Check(Stored(again) == Stored(picture));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    CLSystem picture;
    picture.SetXString("kept X");
    picture.m_startAngle = -1.5;
    const std::string before = Stored(picture);
    CheckRead(DecodePictureText(bytes, picture), picture, before);

    CLSystem fromPng;
    fromPng.SetXString("kept X");
    fromPng.m_startAngle = -1.5;
    const std::optional<std::string> error = ReadPngPicture(bytes, "fuzz.png", fromPng);
    if (error) {
        Check(error->rfind("cannot open 'fuzz.png': ", 0) == 0);
        // Whatever the file holds, the message is one line of printable text.
        for (const char c : *error) {
            Check(static_cast<unsigned char>(c) >= 0x20 && c != 0x7F);
        }
    }
    CheckRead(error, fromPng, before);
    return 0;
}
