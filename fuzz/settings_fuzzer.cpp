// Feeds arbitrary bytes to the settings reader. A failed read names a line from 1 to 14 and
// returns nothing; a successful one, written and read again, writes the same text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "zorvik/document/SettingsFile.h"

namespace {

void Check(bool condition) {
    if (!condition) {
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    SettingsReadResult result = ParseSettingsText(text);
    if (!result.ok) {
        Check(result.failedLine >= 1 && result.failedLine <= 14);
        Check(!result.error.empty());
        Check(result.error.find('\n') == std::string::npos);
        return 0;
    }
    const std::string written = FormatSettingsText(result.values);
    SettingsReadResult again = ParseSettingsText(written);
    Check(again.ok);
    Check(FormatSettingsText(again.values) == written);
    Check(again.values.picture.m_atom == result.values.picture.m_atom);
    Check(again.values.picture.m_yString == result.values.picture.m_yString);
    Check(again.values.picture.m_depth == result.values.picture.m_depth);
    return 0;
}
