// Feeds arbitrary bytes to the `.lsys` text reader and the compiler (TextDocumentChecks.h).
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "TextDocumentChecks.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const LsysReadResult result = zorvik::document::ReadLsysText(text, "fuzz.lsys");
    if (result.error) {
        CheckFailure(result);
    } else {
        Check(result.text == text);
        CheckDocument(result);
    }
    return 0;
}
