// Feeds arbitrary bytes to the text document readers, as `.lsys` text and as a `.l`
// collection. A failed read names a place and keeps nothing; a successful one keeps the text
// byte for byte, reads the same systems again, takes the window's edit of a depth, and a
// system of the frc dialect written as text again reads back to the same picture.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "zorvik/document/LsysDocument.h"

namespace {

using zorvik::document::LsysDocument;
using zorvik::document::LsysReadResult;

void Check(bool condition) {
    if (!condition) {
        std::abort();
    }
}

void CheckFailure(const LsysReadResult& result) {
    Check(result.error->line >= 1);
    Check(result.error->column >= 1);
    Check(!result.error->message.empty());
    Check(result.error->message.find('\n') == std::string::npos);
    Check(result.systems.empty());
}

void CheckDocument(const LsysReadResult& result) {
    Check(!result.systems.empty());
    Check(result.systems.size() == result.places.size());
    LsysDocument document;
    Check(!document.Read(result.text, "fuzz.lsys"));
    Check(document.Systems().size() == result.systems.size());
    for (std::size_t i = 0; i < result.systems.size(); ++i) {
        const auto& system = result.systems[i];
        Check(document.FindSystem(system.name).has_value());
        PictureFields picture;
        if (zorvik::document::PictureFieldsFromSystem(system, picture)) {
            const LsysReadResult again =
                zorvik::document::ReadLsysText(zorvik::document::FrcPictureText(picture), "f");
            Check(!again.error);
            PictureFields back;
            Check(zorvik::document::PictureFieldsFromSystem(again.systems[0], back));
            Check(back == picture);
        }
    }
    // The window's edit of a depth to the value it has always succeeds and changes only it.
    const std::int64_t depth = document.Systems()[0].depth;
    const std::size_t count = document.Systems().size();
    Check(!document.SetDepth(0, depth));
    Check(document.Systems().size() == count);
    Check(document.Systems()[0].depth == depth);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const LsysReadResult lsys = zorvik::document::ReadLsysText(text, "fuzz.lsys");
    if (lsys.error) {
        CheckFailure(lsys);
    } else {
        Check(lsys.text == text);
        CheckDocument(lsys);
    }
    const LsysReadResult collection = zorvik::document::ReadLCollectionText(text, "fuzz.l");
    if (collection.error) {
        CheckFailure(collection);
    } else {
        Check(collection.fromCollection);
        CheckDocument(collection);
    }
    return 0;
}
