// Feeds arbitrary bytes to the .frc reader. A failed read must leave the document exactly as it
// was; a successful one must give a picture that is stored and read back to the same bytes.
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "zorvik/core/CArchive.h"
#include "zorvik/document/CZorvikDoc.h"

namespace {

std::string Stored(CZorvikDoc& doc) {
    CArchive out = CArchive::ForStoring();
    doc.Serialize(out);
    return out.StoredBytes();
}

void Check(bool condition) {
    if (!condition) {
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    CZorvikDoc doc;
    doc.m_lsystem.SetXString("kept X");
    doc.m_lsystem.m_startAngle = -1.5;
    const std::string before = Stored(doc);

    CArchive in = CArchive::ForLoading(bytes);
    doc.Serialize(in);
    if (in.Failed()) {
        Check(!in.Error().empty());
        Check(Stored(doc) == before);
        return 0;
    }
    Check(in.Offset() <= size);

    // Stored again and read back, the picture gives the same bytes: nothing was lost.
    const std::string again = Stored(doc);
    CZorvikDoc copy;
    CArchive reread = CArchive::ForLoading(again);
    copy.Serialize(reread);
    Check(!reread.Failed());
    Check(reread.Offset() == again.size());
    Check(Stored(copy) == again);
    return 0;
}
