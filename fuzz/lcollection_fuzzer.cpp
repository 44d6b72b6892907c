// Feeds arbitrary bytes to the `.l` collection reader and the compiler (TextDocumentChecks.h).
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "TextDocumentChecks.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const LsysReadResult result = zorvik::document::ReadLCollectionText(text, "fuzz.l");
    if (result.error) {
        CheckFailure(result);
    } else {
        Check(result.fromCollection);
        CheckDocument(result);
    }
    return 0;
}
